/*
 * Turns readings of a time source into whole milliseconds and passes them down a tree of clocks to
 * the timers hanging on them. CTimeManager::Update reads the source and updates the root clock; a
 * clock scales the delta it gets by its own speed, or zeroes it while paused, and hands the result
 * to its timers and child clocks. The manager owns clocks and timers in two sets of raw pointers,
 * so creation and destruction go through it to keep these in step with the clocks' own sets. The
 * date helpers at the end share no state with the clocks.
 */
#include "core/TimeManager.h"

#include "platform/Clock.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <vector>

namespace bf {

int g_CurrentTimeMs = 0;

namespace {

// Truncated toward zero and wrapped into a signed byte.
int8_t SpeedFromFloat(float speed) {
    // The conversion to int64_t is undefined for NaN, infinities and values outside its range, so
    // these give speed 0. Otherwise 0.5 becomes 0, -1.7 becomes -1 and 130 wraps to -126.
    if (!std::isfinite(speed) || std::fabs(speed) >= 9.0e18f) return 0;
    return static_cast<int8_t>(static_cast<int64_t>(speed));
}

// One update of a clock's or timer's own time: nothing while paused.
void Advance(uint8_t pauseCount, int8_t speed, int dt, int& time, int& delta) {
    // A pause writes a delta of 0 instead of skipping the step, so readers of the delta do not see
    // the last running frame's value again.
    delta = pauseCount != 0 ? 0 : dt * speed;
    time += delta;
}

// The test for zero keeps a surplus resume from wrapping the unsigned counter from 0 to 255, which
// would count as a deep pause.
void PauseCounter(uint8_t& counter, bool pause) {
    if (pause)
        ++counter;
    else if (counter != 0)
        --counter;
}

} // namespace

// --- sources ----------------------------------------------------------------

CHighResTimer::CHighResTimer() : m_StartMs(platform::MonotonicMs()) {}

double CHighResTimer::GetElapsedMs() { return platform::MonotonicMs() - m_StartMs; }

// --- CTimer -----------------------------------------------------------------

void CTimer::Pause(bool pause) { PauseCounter(m_PauseCount, pause); }

void CTimer::SetSpeed(float speed) { m_Speed = SpeedFromFloat(speed); }

// Uses NewTimer, which accepts a null clock, so the copy of a timer on no clock also hangs on
// none; CreateTimer would put it on the root. m_Held is not copied: the copy has no owner until a
// CTimerPtr takes it.
CTimer* CTimer::Clone(CClock* clock) {
    CTimer* copy = m_Manager->NewTimer(clock ? clock : m_Clock);
    copy->m_PauseCount = m_PauseCount;
    copy->m_Time = m_Time;
    copy->m_Delta = m_Delta;
    copy->m_Speed = m_Speed;
    return copy;
}

// Keeps both sides of the link equal: a timer is in the set of the clock that m_Clock names.
// Passing the current clock removes and reinserts the timer, which changes nothing.
void CTimer::SetClock(CClock* clock) {
    if (m_Clock) m_Clock->RemoveTimer(this);
    m_Clock = clock;
    if (clock) clock->AddTimer(this);
}

void CTimer::Destroy() { m_Manager->DestroyTimer(this); }

void CTimer::Update(int dt) { Advance(m_PauseCount, m_Speed, dt, m_Time, m_Delta); }

// --- CClock -----------------------------------------------------------------

CClock::CClock(CTimeManager* manager, const char* name) : m_Manager(manager), m_Name(name ? name : "") {}

CTimer* CClock::CreateTimer() { return m_Manager->CreateTimer(this); }

CClock* CClock::CreateChildClock(const char* name) { return m_Manager->CreateClock(name, this); }

void CClock::Destroy() { m_Manager->DestroyClock(this); }

void CClock::Pause(bool pause) { PauseCounter(m_PauseCount, pause); }

// Non-zero means the clock stands still: with own count 1, parent 0 and root 2 the depth is 3.
int CClock::GetPauseDepth() const {
    int depth = 0;
    for (const CClock* c = this; c; c = c->m_Parent) depth += c->m_PauseCount;
    return depth;
}

void CClock::SetSpeed(float speed) { m_Speed = SpeedFromFloat(speed); }

// The walk up from the new parent comes before any link is changed, so a refused call leaves the
// tree as it was. With a null parent the clock stays registered with the manager but gets no more
// updates from the root.
void CClock::SetParent(CClock* parent) {
    for (const CClock* c = parent; c; c = c->m_Parent)
        if (c == this) return;
    if (m_Parent) m_Parent->RemoveChild(this);
    m_Parent = parent;
    if (parent) parent->AddChild(this);
}

// The set is ordered by address, so among children of equal name the one found does not depend on
// the order of creation.
CClock* CClock::FindChild(const char* name) const {
    if (!name || !*name) return nullptr;
    const Name wanted(name);
    for (CClock* child : m_Children)
        if (child->m_Name.Equals(wanted)) return child;
    return nullptr;
}

CClock* CClock::Clone(CClock* parent) {
    // Taken before the copy exists: it may become one of this clock's children.
    const std::vector<CTimer*> timers(m_Timers.begin(), m_Timers.end());
    const std::vector<CClock*> children(m_Children.begin(), m_Children.end());
    // CreateClock reads a null parent as the root, so cloning the root itself puts the copy below
    // the root.
    CClock* copy = m_Manager->CreateClock("", parent ? parent : m_Parent);
    copy->m_PauseCount = m_PauseCount;
    copy->m_Time = m_Time;
    copy->m_Delta = m_Delta;
    copy->m_Speed = m_Speed;
    for (CTimer* timer : timers) timer->Clone(copy);
    for (CClock* child : children) child->Clone(copy);
    return copy;
}

// The clock advances first because its fresh m_Delta is what the level below receives. With dt 16
// and speed 2 it passes on 32, and a child at speed -1 moves by -32. A paused clock still visits
// everything below it, with 0.
void CClock::Update(int dt) {
    Advance(m_PauseCount, m_Speed, dt, m_Time, m_Delta);
    for (CTimer* timer : m_Timers) timer->Update(m_Delta);
    for (CClock* child : m_Children) child->Update(m_Delta);
}

// --- CTimerPtr --------------------------------------------------------------

CTimerPtr::CTimerPtr(const CTimerPtr& other) {
    if (other.m_Timer) Reset(other.m_Timer->Clone());
}

CTimerPtr::CTimerPtr(CTimerPtr&& other) noexcept : m_Timer(other.m_Timer) { other.m_Timer = nullptr; }

CTimerPtr& CTimerPtr::operator=(const CTimerPtr& other) {
    // Clone before letting go of the held timer: the other may hold that one.
    if (this != &other) Reset(other.m_Timer ? other.m_Timer->Clone() : nullptr);
    return *this;
}

// Emptying the other first also makes self-assignment work: m_Timer is then null when Reset runs,
// so Reset stores the timer again and destroys nothing.
CTimerPtr& CTimerPtr::operator=(CTimerPtr&& other) noexcept {
    CTimer* timer = other.m_Timer;
    other.m_Timer = nullptr;
    Reset(timer);
    return *this;
}

// Resetting to the timer already held must return early, or that timer would be destroyed while
// still referenced. Destroy reaches the manager through the old timer, so both must still exist
// here.
void CTimerPtr::Reset(CTimer* timer) {
    if (timer == m_Timer) return;
    CTimer* old = m_Timer;
    m_Timer = timer;
    if (timer) timer->m_Held = true;
    if (old) {
        old->m_Held = false;
        old->Destroy();
    }
}

// --- CTimeManager -----------------------------------------------------------

CTimeManager& CTimeManager::GetInstance() {
    static CHighResTimer* source = new CHighResTimer();
    static CTimeManager* instance = new CTimeManager(*source);
    return *instance;
}

CTimeManager::CTimeManager(CTimeSource& source) : m_Source(&source) {
    // m_Root is still null at this point, so CreateClock finds no parent to fall back on and this
    // clock becomes the top of the tree.
    m_Root = CreateClock("", nullptr);
    m_Time = static_cast<int>(m_Source->GetElapsedMs());
}

CTimeManager::~CTimeManager() {
    for (CTimer* timer : m_Timers) delete timer;
    for (CClock* clock : m_Clocks) delete clock;
}

void CTimeManager::Update() {
    // The delta comes from the double reading: a float would round it to
    // whole multiples of 2 ms and more after a few hours.
    const double now = m_Source->GetElapsedMs() - m_TimeOffset;
    // m_Time holds the last reading truncated, so the lost fraction returns in the next delta.
    // From 0, readings of 16.7 and 33.4 give deltas of 16 and 17 and a time of 33, without drift.
    const double delta = now - m_Time;
    m_Time = static_cast<int>(now);
    g_CurrentTimeMs = m_Time;
    m_Root->Update(static_cast<int>(delta));
    m_FrameDelta = m_Root->m_Delta;
}

void CTimeManager::Pause(bool pause) {
    // Only the step from paused to running rebases the offset; an inner resume of a nested pause,
    // or one too many, leaves it alone. Updates made during the pause still move m_Time, while the
    // root passes on 0.
    const bool wasPaused = m_Root->IsPaused();
    m_Root->Pause(pause);
    if (wasPaused && !m_Root->IsPaused()) {
        // Cut the paused stretch out: the time goes on from its last value.
        m_TimeOffset = m_Source->GetElapsedMs() - m_Time;
        m_Time = static_cast<int>(m_Source->GetElapsedMs() - m_TimeOffset);
    }
}

int CTimeManager::GetRootTime() const { return m_Root->m_Time; }

float CTimeManager::GetRawTime() const { return static_cast<float>(m_Source->GetElapsedMs()); }

void CTimeManager::SetTimeSource(CTimeSource& source) {
    m_Source = &source;
    // With m_Time at 500 and a new source reading 20 the offset becomes -480, so a later reading
    // of 36 gives 516. The source is not owned and must outlive its use here.
    m_TimeOffset = m_Source->GetElapsedMs() - m_Time;
}

CClock* CTimeManager::CreateClock(const char* name, CClock* parent) {
    auto* clock = new CClock(this, name);
    m_Clocks.insert(clock);
    if (!parent) parent = m_Root;
    if (parent) {
        clock->m_Parent = parent;
        parent->AddChild(clock);
    }
    return clock;
}

CTimer* CTimeManager::NewTimer(CClock* clock) {
    auto* timer = new CTimer(this);
    m_Timers.insert(timer);
    timer->SetClock(clock);
    return timer;
}

CTimer* CTimeManager::CreateTimer(CClock* clock) { return NewTimer(clock ? clock : m_Root); }

void CTimeManager::DestroyTimer(CTimer* timer) {
    // The address is looked up before the timer is read, so a pointer this manager does not list
    // is never dereferenced.
    if (m_Timers.count(timer) == 0) return;
    if (timer->m_Clock && m_Clocks.count(timer->m_Clock) != 0) timer->m_Clock->RemoveTimer(timer);
    m_Timers.erase(timer);
    delete timer;
}

void CTimeManager::DestroyClock(CClock* clock) {
    if (clock == m_Root || m_Clocks.count(clock) == 0) return;
    // Only the top clock is taken out of its parent's set. DestroyClockTree must not do this for
    // the clocks below, as it is iterating over those very sets.
    if (clock->m_Parent && m_Clocks.count(clock->m_Parent) != 0) clock->m_Parent->RemoveChild(clock);
    DestroyClockTree(clock);
}

void CTimeManager::DestroyClockTree(CClock* clock) {
    for (CTimer* timer : clock->m_Timers) {
        if (timer->m_Held) {
            // Its CTimerPtr still owns it: it stays valid on no clock.
            timer->m_Clock = nullptr;
        } else {
            // DestroyTimer would erase the timer from the clock's set during this loop and
            // invalidate the iterator, so only the manager's set is touched; the clock's is
            // cleared afterwards.
            m_Timers.erase(timer);
            delete timer;
        }
    }
    clock->m_Timers.clear();
    for (CClock* child : clock->m_Children) DestroyClockTree(child);
    m_Clocks.erase(clock);
    delete clock;
}

// --- dates --------------------------------------------------------------------

uint32_t GetTickCountMs() { return platform::TickCountMs(); }

void FormatDateTime(int64_t value, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    const time_t t = static_cast<time_t>(value);
    tm local{};
    if (!localtime_r(&t, &local)) return;
    // The fields go out unadjusted, as ParseDateTime expects them: 5 March 2024, 09:07:03 becomes
    // "0124.02.05.09.07.03".
    std::snprintf(buffer, size, "%04d.%02d.%02d.%02d.%02d.%02d", local.tm_year, local.tm_mon, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
}

bool ParseDateTime(int64_t& value, const char* text) {
    if (!text) return false;
    int fields[6];
    const char* p = text;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (*p != '.') return false;
            ++p;
        }
        char* end = nullptr;
        errno = 0;
        // Base 10 is fixed so that "08" is not taken as octal. strtol also accepts leading spaces
        // and a sign, and text after the sixth number is ignored.
        const long n = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
        fields[i] = static_cast<int>(n);
        p = end;
    }
    tm local{};
    local.tm_year = fields[0];
    local.tm_mon = fields[1];
    local.tm_mday = fields[2];
    local.tm_hour = fields[3];
    local.tm_min = fields[4];
    local.tm_sec = fields[5];
    local.tm_isdst = 0;
    const time_t t = mktime(&local);
    if (t == static_cast<time_t>(-1)) return false;
    value = static_cast<int64_t>(t);
    return true;
}

void GetCurrentTimeValue(int64_t& value) { value = static_cast<int64_t>(time(nullptr)); }

bool FormatShortDate(int32_t value, char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    buffer[0] = 0;
    // The user's date conventions come from the environment (LC_TIME, LANG).
    static locale_t userLocale = [] {
        // Runs once, so later changes to the environment have no effect. newlocale returns null
        // for a locale that is not installed, and the "C" conventions then step in.
        locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    }();
    const time_t t = static_cast<time_t>(value);
    tm local{};
    if (!localtime_r(&t, &local)) return false;
    const size_t limit = size < kShortDateSize ? size : kShortDateSize;
    const size_t written = userLocale ? strftime_l(buffer, limit, "%x", &local, userLocale)
                                      : strftime(buffer, limit, "%x", &local);
    // strftime returns 0 when the text does not fit and leaves the buffer's content unspecified,
    // so it is emptied again.
    if (written == 0) buffer[0] = 0;
    return written > 0;
}

} // namespace bf
