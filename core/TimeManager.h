#pragma once
// Frame time: a manager that advances once per frame from a high-resolution
// source and hands the elapsed milliseconds down a tree of named clocks, with
// timers hanging on the clocks; plus small date and time helpers.
//
// Main thread only.
#include "core/FixedString.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace bf {

class CClock;
class CTimeManager;

// Where the manager reads the time.
class CTimeSource {
public:
    virtual ~CTimeSource() = default;
    // Milliseconds since the source started. A double, so that differences
    // stay exact however long the program runs.
    virtual double GetElapsedMs() = 0;
};

// The monotonic high-resolution clock, counting from its construction.
class CHighResTimer : public CTimeSource {
public:
    CHighResTimer();
    double GetElapsedMs() override;

private:
    double m_StartMs; // the clock's reading at construction
};

// A source that moves only when told to, for exact tests.
class CManualTimeSource : public CTimeSource {
public:
    explicit CManualTimeSource(double startMs = 0) : m_Ms(startMs) {}
    double GetElapsedMs() override { return m_Ms; }
    void SetMs(double ms) { m_Ms = ms; }
    void Advance(double ms) { m_Ms += ms; }

private:
    double m_Ms;
};

// The manager's time of its last update, for the textures' last-use stamps.
extern int g_CurrentTimeMs;

// Accumulates the time of the clock it hangs on. A timer whose clock was
// destroyed while a CTimerPtr held it hangs on no clock and no longer runs.
class CTimer {
public:
    // Pausing nests; resuming an unpaused timer does nothing.
    void Pause(bool pause);
    bool IsPaused() const { return m_PauseCount != 0; }
    // Truncated toward zero and kept in a signed byte: 1 normal, 0 frozen,
    // -1 backwards, 2 double speed.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    // A new timer on the clock (null: this timer's clock) with this timer's
    // pause count, time, delta and speed.
    CTimer* Clone(CClock* clock = nullptr);
    // Leaves the current clock and joins the given one (null: none).
    void SetClock(CClock* clock);
    CClock* GetClock() const { return m_Clock; }
    // CTimeManager::DestroyTimer on this timer.
    void Destroy();
    void Update(int dt);

    // Accumulated milliseconds and those of the last update; owners read and
    // set them directly.
    int m_Time = 0;
    int m_Delta = 0;

private:
    friend class CTimeManager;
    friend class CTimerPtr;
    explicit CTimer(CTimeManager* manager) : m_Manager(manager) {}
    ~CTimer() = default;
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    CTimeManager* m_Manager;
    CClock* m_Clock = nullptr;
    uint8_t m_PauseCount = 0;
    int8_t m_Speed = 1;
    bool m_Held = false; // owned by a CTimerPtr: detached, not deleted, with its clock
};

// A named node of the clock tree. Children run at the product of the speeds
// along their path and stand still while any ancestor is paused.
class CClock {
public:
    using Name = CFixedString<char, 24>;

    // CTimeManager::CreateTimer on this clock.
    CTimer* CreateTimer();
    // CTimeManager::CreateClock under this clock.
    CClock* CreateChildClock(const char* name);
    // CTimeManager::DestroyClock on this clock.
    void Destroy();

    // Pausing nests; resuming an unpaused clock does nothing.
    void Pause(bool pause);
    // Its own pause count only.
    bool IsPaused() const { return m_PauseCount != 0; }
    // Its own pause count plus those of all its ancestors.
    int GetPauseDepth() const;
    // As CTimer::SetSpeed.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    // Leaves the old parent and joins the new one (null: none). A parent
    // that is this clock or one of its descendants is refused, as the tree
    // would become a loop.
    void SetParent(CClock* parent);
    CClock* GetParent() const { return m_Parent; }
    // The first direct child of that name; null for an empty name.
    CClock* FindChild(const char* name) const;
    // A new unnamed clock under the parent (null: this clock's parent) with
    // clones of this clock's timers and, recursively, of its child clocks;
    // pause count, time, delta and speed copied.
    CClock* Clone(CClock* parent = nullptr);
    void Update(int dt);

    const Name& GetName() const { return m_Name; }
    const std::set<CClock*>& GetChildren() const { return m_Children; }
    const std::set<CTimer*>& GetTimers() const { return m_Timers; }
    int GetTime() const { return m_Time; }
    int GetDelta() const { return m_Delta; }

    // Set maintenance used by the manager.
    void AddTimer(CTimer* timer) { m_Timers.insert(timer); }
    void RemoveTimer(CTimer* timer) { m_Timers.erase(timer); }
    void AddChild(CClock* child) { m_Children.insert(child); }
    void RemoveChild(CClock* child) { m_Children.erase(child); }

private:
    friend class CTimeManager;
    CClock(CTimeManager* manager, const char* name);
    ~CClock() = default;
    CClock(const CClock&) = delete;
    CClock& operator=(const CClock&) = delete;

    CTimeManager* m_Manager;
    Name m_Name;
    std::set<CClock*> m_Children;
    std::set<CTimer*> m_Timers;
    int m_Time = 0;
    int m_Delta = 0;
    uint8_t m_PauseCount = 0;
    int8_t m_Speed = 1;
    CClock* m_Parent = nullptr;
};

// Owns one timer (or none); copies clone the timer onto its own clock.
class CTimerPtr {
public:
    CTimerPtr() = default;
    explicit CTimerPtr(CTimer* timer) { Reset(timer); }
    CTimerPtr(const CTimerPtr& other);
    CTimerPtr(CTimerPtr&& other) noexcept;
    CTimerPtr& operator=(const CTimerPtr& other);
    CTimerPtr& operator=(CTimerPtr&& other) noexcept;
    ~CTimerPtr() { Reset(nullptr); }

    // Destroys the held timer and takes ownership of the given one.
    void Reset(CTimer* timer = nullptr);
    CTimer* Get() const { return m_Timer; }
    CTimer* operator->() const { return m_Timer; }
    CTimer& operator*() const { return *m_Timer; }
    explicit operator bool() const { return m_Timer != nullptr; }

private:
    CTimer* m_Timer = nullptr;
};

class CTimeManager {
public:
    // The process-wide manager on the high-resolution clock, created on first
    // use and never destroyed.
    static CTimeManager& GetInstance();

    // A manager of its own on the given source (tests). Destroying it deletes
    // its clocks and timers: drop the CTimerPtrs on them first.
    explicit CTimeManager(CTimeSource& source);
    ~CTimeManager();
    CTimeManager(const CTimeManager&) = delete;
    CTimeManager& operator=(const CTimeManager&) = delete;

    // Advances the time and the clock tree; once per frame.
    void Update();
    // Pauses or resumes the root clock (nesting). The last resume rebases the
    // time so that GetTime goes on from its value at the last update.
    void Pause(bool pause);
    int GetTime() const { return m_Time; }
    // The root clock's delta of the last update (0 while it is paused).
    int GetFrameDelta() const { return m_FrameDelta; }
    // The root clock's accumulated time (stands still while it is paused).
    int GetRootTime() const;
    // Milliseconds since the source started, as a float.
    float GetRawTime() const;
    CClock* GetRootClock() const { return m_Root; }
    // Reads the time from another source from now on, the time going on from
    // its current value (tests).
    void SetTimeSource(CTimeSource& source);

    // A new clock under the parent (the root when null).
    CClock* CreateClock(const char* name, CClock* parent);
    // A new timer on the clock (the root when null).
    CTimer* CreateTimer(CClock* clock);
    // Ignored for timers this manager does not know.
    void DestroyTimer(CTimer* timer);
    // Ignored for clocks this manager does not know and for the root clock.
    // Destroys the clock's timers and, recursively, its child clocks; timers
    // held by a CTimerPtr are only taken off the clock.
    void DestroyClock(CClock* clock);

private:
    friend class CTimer;
    friend class CClock;
    CTimer* NewTimer(CClock* clock);
    void DestroyClockTree(CClock* clock);

    CTimeSource* m_Source;
    std::set<CTimer*> m_Timers;
    std::set<CClock*> m_Clocks;
    CClock* m_Root = nullptr;
    int m_Time = 0;             // source time less the offset, truncated
    double m_TimeOffset = 20.0; // ms
    int m_FrameDelta = 0;
};

// Milliseconds since the system started.
uint32_t GetTickCountMs();
// Local time as "yyyy.mm.dd.hh.mm.ss" of the broken-down time's fields: years
// since 1900, month from 0, day, hour, minute, second. Empty text when the
// value has no local time.
void FormatDateTime(int64_t value, char* buffer, size_t size);
// Reads the six numbers of FormatDateTime back as local time outside
// daylight saving; false when the text does not hold them or they convert
// to no time value.
bool ParseDateTime(int64_t& value, const char* text);
// The current calendar time in seconds.
void GetCurrentTimeValue(int64_t& value);
// The date in the user's short date format; false when nothing was written.
constexpr size_t kShortDateSize = 64;
bool FormatShortDate(int32_t value, char* buffer, size_t size);

} // namespace bf
