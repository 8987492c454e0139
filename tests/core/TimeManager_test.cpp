/*
 * Checks the tree of clocks and the timers on them with a time source moved by hand, then the
 * process-wide manager, the date functions and the real system clocks. Update turns the movement
 * of the source into a frame delta in whole milliseconds, which passes down from the root clock,
 * multiplied by the speed of each clock and finally of the timer. Destroying a clock takes its
 * subtree and loose timers along, while timers held by a CTimerPtr live on without a clock. The
 * date tests switch the time zone of the whole process and leave it at UTC.
 */
#include "core/TimeManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace bf {
namespace {

// A manager on a hand-driven source. The manager starts 20 ms behind the
// source, so the first Step is shortened by 20 ms; Settle absorbs that.
class TimeManagerTest : public ::testing::Test {
protected:
    TimeManagerTest() : m_Manager(m_Source) {}
    // Yields a delta of 0, so that a following Step(10) moves the root clock by exactly 10.
    void Settle() { Step(20); }
    void Step(double ms) {
        m_Source.Advance(ms);
        m_Manager.Update();
    }
    CClock* Root() { return m_Manager.GetRootClock(); }

    // Declared before the manager, which is constructed on it: members are built in this order and
    // destroyed in reverse.
    CManualTimeSource m_Source{1000};
    CTimeManager m_Manager;
};

TEST_F(TimeManagerTest, FirstUpdateIsShortenedByTheOffsetAndTimeFollowsTheSource) {
    EXPECT_EQ(m_Manager.GetTime(), 1000);
    EXPECT_EQ(m_Manager.GetFrameDelta(), 0);
    EXPECT_FLOAT_EQ(m_Manager.GetRawTime(), 1000.f);
    Step(100);
    // 100 ms of source time less the 20 ms offset.
    EXPECT_EQ(m_Manager.GetFrameDelta(), 80);
    EXPECT_EQ(m_Manager.GetTime(), 1080);
    // Update also publishes the time in this global.
    EXPECT_EQ(g_CurrentTimeMs, 1080);
    EXPECT_EQ(m_Manager.GetRootTime(), 80);
    // Fractions carry over instead of being lost: 3 x 16.5 ms gives 16, 17, 16.
    Step(16.5);
    EXPECT_EQ(m_Manager.GetFrameDelta(), 16);
    // Less the offset, the source stands at 1096.5, 1113 and 1129.5 after the three steps. Cut to
    // whole milliseconds and counted from 1080, that makes 16, 17 and 16.
    Step(16.5);
    EXPECT_EQ(m_Manager.GetFrameDelta(), 17);
    Step(16.5);
    EXPECT_EQ(m_Manager.GetFrameDelta(), 16);
    EXPECT_EQ(m_Manager.GetRootTime(), 80 + 49);
}

TEST_F(TimeManagerTest, FrameDeltasStayExactAfterManyHours) {
    // Past 2^24 ms a float holds only even milliseconds; the deltas must not
    // inherit that.
    Settle();
    const double base = 40.0 * 3600 * 1000; // 40 hours: floats are 16 ms apart here
    // One large update brings the manager here, and its delta is left out of the total.
    m_Source.SetMs(base);
    m_Manager.Update();
    int total = 0;
    for (int i = 1; i <= 6; ++i) {
        // Each position is computed from base, so rounding errors do not add up. The offsets cut
        // to 16, 33, 50, 66, 83 and 100, which gives deltas of 16, 17, 17, 16, 17 and 17.
        m_Source.SetMs(base + i * 100.0 / 6);
        m_Manager.Update();
        total += m_Manager.GetFrameDelta();
        EXPECT_TRUE(m_Manager.GetFrameDelta() == 16 || m_Manager.GetFrameDelta() == 17) << m_Manager.GetFrameDelta();
    }
    EXPECT_EQ(total, 100);
    EXPECT_FLOAT_EQ(m_Manager.GetRawTime(), static_cast<float>(40.0 * 3600 * 1000 + 100));
}

TEST_F(TimeManagerTest, PauseCutsTheGapOutOfTheTime) {
    Settle();
    Step(50);
    const int before = m_Manager.GetTime();
    const int rootBefore = m_Manager.GetRootTime();
    m_Manager.Pause(true);
    m_Manager.Pause(true); // nests
    Step(16);              // the time moves on, the root clock does not
    EXPECT_EQ(m_Manager.GetFrameDelta(), 0);
    EXPECT_EQ(m_Manager.GetTime(), before + 16);
    // The depth goes from two to one. Only the call that brings it to zero resumes, and it must
    // take the source's position of that moment as the new base, or the 5000 ms would show up in
    // the next delta.
    m_Manager.Pause(false); // still paused once
    m_Source.Advance(5000); // no updates while away
    m_Manager.Pause(false);
    EXPECT_EQ(m_Manager.GetTime(), before + 16); // goes on from the last update
    Step(30);
    EXPECT_EQ(m_Manager.GetFrameDelta(), 30);
    EXPECT_EQ(m_Manager.GetTime(), before + 16 + 30);
    // The root misses the 16 ms that passed while it was paused, although GetTime counted them.
    EXPECT_EQ(m_Manager.GetRootTime(), rootBefore + 30);
    m_Manager.Pause(false); // resuming an unpaused root changes nothing
    Step(5);
    EXPECT_EQ(m_Manager.GetFrameDelta(), 5);
}

TEST_F(TimeManagerTest, PauseCountersNestAndDoNotUnderflow) {
    // A null parent places the clock directly under the root.
    CClock* clock = m_Manager.CreateClock("c", nullptr);
    CTimer* timer = clock->CreateTimer();
    // The same sequence runs on the clock first and then on the timer.
    for (auto pausable : {0, 1}) {
        auto pause = [&](bool p) { pausable ? timer->Pause(p) : clock->Pause(p); };
        auto paused = [&] { return pausable ? timer->IsPaused() : clock->IsPaused(); };
        // If this took the counter to -1, the two pauses and one release below would end at 0, and
        // the first paused() check would fail.
        pause(false); // unpaused: stays unpaused, no underflow
        EXPECT_FALSE(paused());
        pause(true);
        pause(true);
        pause(false);
        EXPECT_TRUE(paused());
        pause(false);
        EXPECT_FALSE(paused());
    }
}

TEST_F(TimeManagerTest, SpeedsTruncateAndWrapIntoASignedByte) {
    CTimer* timer = m_Manager.CreateTimer(nullptr);
    // The speed is kept as a whole number in a signed byte: the fraction is cut towards zero, then
    // the value wraps by 256. So 200 becomes -56, and both 0.5 and 256 become 0, which stands
    // still.
    const struct {
        float in;
        float out;
    } cases[] = {{2.7f, 2}, {0.5f, 0}, {-1.f, -1}, {-1.9f, -1}, {127.f, 127}, {128.f, -128}, {200.f, -56}, {256.f, 0}};
    for (const auto& c : cases) {
        timer->SetSpeed(c.in);
        EXPECT_EQ(timer->GetSpeed(), c.out) << c.in;
        Root()->SetSpeed(c.in);
        EXPECT_EQ(Root()->GetSpeed(), c.out) << c.in;
    }
}

TEST_F(TimeManagerTest, SpeedsMultiplyDownTheTreeAndTimersRunBackwards) {
    Settle();
    CClock* fast = m_Manager.CreateClock("fast", nullptr);
    fast->SetSpeed(2);
    CClock* faster = fast->CreateChildClock("faster");
    faster->SetSpeed(3);
    CTimer* onFaster = faster->CreateTimer();
    CTimer* backwards = m_Manager.CreateTimer(nullptr);
    backwards->SetSpeed(-1);
    // The time is a plain field and can be set directly; the following updates add to it or, as
    // here, subtract.
    backwards->m_Time = 100;
    CTimer* frozen = fast->CreateTimer();
    frozen->SetSpeed(0.5f);
    Step(10);
    // 10 ms at speed 2 give 20 on this clock, and its child at speed 3 gets 20 * 3 = 60. The timer
    // set to 0.5 has speed 0 and does not move.
    EXPECT_EQ(fast->GetDelta(), 20);
    EXPECT_EQ(faster->GetTime(), 60);
    EXPECT_EQ(onFaster->m_Delta, 60);
    EXPECT_EQ(backwards->m_Time, 90);
    EXPECT_EQ(backwards->m_Delta, -10);
    EXPECT_EQ(frozen->m_Time, 0);
    Step(5);
    // Five more milliseconds at 2 * 3 add 30 to the 60.
    EXPECT_EQ(onFaster->m_Time, 90);
    EXPECT_EQ(backwards->m_Time, 85);
}

TEST_F(TimeManagerTest, PausedAncestorStopsChildClocksAndTheirTimers) {
    Settle();
    CClock* parent = m_Manager.CreateClock("parent", nullptr);
    CClock* child = parent->CreateChildClock("child");
    CTimer* timer = child->CreateTimer();
    timer->SetSpeed(2);
    Step(10);
    EXPECT_EQ(timer->m_Time, 20);
    parent->Pause(true);
    Step(10);
    EXPECT_EQ(timer->m_Delta, 0);
    EXPECT_EQ(timer->m_Time, 20);
    EXPECT_EQ(child->GetTime(), 10);
    // IsPaused looks at the clock's own counter only, while the pause depth adds up the counters
    // from the clock to the root. A clock can therefore stand still without being paused itself.
    EXPECT_FALSE(child->IsPaused());
    EXPECT_EQ(child->GetPauseDepth(), 1);
    Root()->Pause(true);
    child->Pause(true);
    // One pause each on the root, the parent and the clock itself. All three have to be released
    // before the clock moves again.
    EXPECT_EQ(child->GetPauseDepth(), 3);
    Root()->Pause(false);
    child->Pause(false);
    parent->Pause(false);
    Step(10);
    EXPECT_EQ(timer->m_Time, 40);
    // A paused timer on a running clock stands still; its clock goes on.
    timer->Pause(true);
    Step(10);
    EXPECT_EQ(timer->m_Time, 40);
    // The child ran in three of the four steps: it missed the one with its parent paused, but not
    // the one where only the timer was.
    EXPECT_EQ(child->GetTime(), 30);
}

TEST_F(TimeManagerTest, FindChildAndReparenting) {
    CClock* audio = m_Manager.CreateClock("AudioManager", nullptr);
    CClock* actions = m_Manager.CreateClock("qe_actions", nullptr);
    CClock* inner = audio->CreateChildClock("inner");
    EXPECT_EQ(Root()->FindChild("AudioManager"), audio);
    EXPECT_EQ(Root()->FindChild("qe_actions"), actions);
    EXPECT_EQ(Root()->FindChild("inner"), nullptr); // direct children only
    EXPECT_EQ(Root()->FindChild(""), nullptr);
    EXPECT_EQ(Root()->FindChild(nullptr), nullptr);
    EXPECT_EQ(audio->GetName().Compare("AudioManager"), 0);
    EXPECT_TRUE(Root()->GetName().IsEmpty());

    inner->SetParent(actions);
    EXPECT_EQ(audio->FindChild("inner"), nullptr);
    EXPECT_EQ(actions->FindChild("inner"), inner);
    EXPECT_EQ(inner->GetParent(), actions);
    // Loops are refused.
    actions->SetParent(inner);
    // The first call would hang actions below its own descendant, the second below itself. Either
    // would cut the branch off from the root, so both leave the parent as it was.
    actions->SetParent(actions);
    EXPECT_EQ(actions->GetParent(), Root());
    Step(20);
    Step(10);
    // The time now reaches inner through actions, its new parent.
    EXPECT_EQ(inner->GetTime(), 10);

    CTimer* timer = audio->CreateTimer();
    // The timer leaves audio for inner and must advance once per update, by 10, not once for each
    // clock.
    timer->SetClock(inner);
    Step(10);
    EXPECT_EQ(timer->m_Time, 10);
    EXPECT_EQ(timer->GetClock(), inner);
}

TEST_F(TimeManagerTest, CloneCopiesStateTimersAndSubtree) {
    CClock* original = m_Manager.CreateClock("orig", nullptr);
    original->SetSpeed(2);
    original->Pause(true);
    CClock* child = original->CreateChildClock("kid");
    CTimer* timer = original->CreateTimer();
    timer->m_Time = 77;
    timer->SetSpeed(3);
    CTimer* onChild = child->CreateTimer();
    onChild->m_Time = 5;

    CClock* copy = original->Clone();
    // Without an argument the copy becomes a sibling of the original. Names are not copied, so
    // looking up "orig" cannot find the copy.
    EXPECT_EQ(copy->GetParent(), Root());
    EXPECT_TRUE(copy->GetName().IsEmpty());
    EXPECT_TRUE(copy->IsPaused());
    EXPECT_EQ(copy->GetSpeed(), 2);
    // The pause was copied as state, not shared: releasing the copy leaves the original paused.
    copy->Pause(false);
    Settle();
    Step(10);
    EXPECT_EQ(copy->GetTime(), 20);
    EXPECT_EQ(original->GetTime(), 0); // still paused
    ASSERT_EQ(copy->GetChildren().size(), 1u);
    CClock* copiedChild = *copy->GetChildren().begin();
    EXPECT_NE(copiedChild, child);
    EXPECT_TRUE(copiedChild->GetName().IsEmpty());
    ASSERT_EQ(copy->GetTimers().size(), 1u);
    ASSERT_EQ(copiedChild->GetTimers().size(), 1u);
    // The copied clock advances by 10 * 2 = 20 and its timer, at speed 3, by 60. The timer on the
    // copied child runs at speed 1 and gets the plain 20.
    EXPECT_EQ((*copy->GetTimers().begin())->m_Time, 77 + 60);
    EXPECT_EQ((*copiedChild->GetTimers().begin())->m_Time, 5 + 20);

    // Cloning a clock under itself copies its subtree once.
    CClock* nested = copiedChild->Clone(copiedChild);
    // The new clock lands inside the subtree that is being copied. It must not be copied in turn,
    // so there is one child and that child is empty.
    EXPECT_EQ(nested->GetParent(), copiedChild);
    EXPECT_EQ(copiedChild->GetChildren().size(), 1u);
    EXPECT_TRUE(nested->GetChildren().empty());

    // Destroying the copies leaves the original and its timers running.
    copy->Destroy();
    // The copied child and the nested clone go with their parent, which leaves the original alone
    // under the root.
    EXPECT_EQ(Root()->GetChildren().size(), 1u);
    original->Pause(false);
    Step(10);
    EXPECT_EQ(timer->m_Time, 77 + 60);
    EXPECT_EQ(onChild->m_Time, 5 + 20);
}

TEST_F(TimeManagerTest, DestroyingUnknownThingsAndTheRootIsIgnored) {
    CTimer* timer = m_Manager.CreateTimer(nullptr);
    timer->Destroy();
    // The pointer is stale at this point, so the manager can only compare it with the timers it
    // knows.
    m_Manager.DestroyTimer(timer);   // no longer registered
    m_Manager.DestroyTimer(nullptr);
    m_Manager.DestroyClock(nullptr);
    m_Manager.DestroyClock(Root()); // the manager needs its root
    CClock* clock = m_Manager.CreateClock("gone", nullptr);
    clock->Destroy();
    m_Manager.DestroyClock(clock);
    Settle();
    Step(10);
    EXPECT_EQ(m_Manager.GetRootTime(), 10);
}

TEST_F(TimeManagerTest, TimerPtrClonesOnCopyAndDestroysOnReset) {
    Settle();
    CClock* clock = m_Manager.CreateClock("sprites", nullptr);
    CTimerPtr a(clock->CreateTimer());
    a->m_Time = 40;
    a->SetSpeed(2);
    CTimerPtr b(a);
    ASSERT_TRUE(b);
    // Two handles never share a timer, since each destroys its own. The copy is a new timer on the
    // same clock with the same time and speed.
    EXPECT_NE(b.Get(), a.Get());
    EXPECT_EQ(b->GetClock(), clock);
    EXPECT_EQ(b->m_Time, 40);
    EXPECT_EQ(b->GetSpeed(), 2);

    // An assignment that first destroyed the old timer would have nothing left to clone from.
    b = b; // self-assignment keeps a live timer
    CTimer* held = b.Get();
    Step(10);
    EXPECT_EQ(held->m_Time, 60);

    CTimerPtr c;
    c = a; // clones
    EXPECT_NE(c.Get(), a.Get());
    // Assigning an empty handle releases the timer held so far.
    c = CTimerPtr(); // destroys the clone
    EXPECT_FALSE(c);
    CTimerPtr empty(c);
    EXPECT_FALSE(empty);

    CTimer* moved = a.Get();
    // Moving hands over the very same timer and leaves the source empty, so no clone is made.
    CTimerPtr d(std::move(a));
    EXPECT_EQ(d.Get(), moved);
    EXPECT_FALSE(a);
    // Reset normally destroys the held timer, but here that would leave the handle pointing at a
    // destroyed one.
    d.Reset(d.Get()); // its own timer: kept
    Step(10);
    // Two steps of 10 ms at speed 2 were added to the initial 40.
    EXPECT_EQ(d->m_Time, 40 + 20 + 20);
}

TEST_F(TimeManagerTest, DestroyingAClockDetachesTimersThatPtrsHold) {
    Settle();
    CClock* clock = m_Manager.CreateClock("video", nullptr);
    CClock* child = clock->CreateChildClock("frames");
    CTimerPtr onClock(clock->CreateTimer());
    CTimerPtr onChild(child->CreateTimer());
    CTimer* loose = clock->CreateTimer(); // not held: destroyed with the clock
    (void)loose;
    Step(10);
    clock->Destroy();
    ASSERT_TRUE(onClock);
    // A held timer can lose its clock at any time this way, so users of GetClock have to expect
    // null. The timer on the child clock is treated alike.
    EXPECT_EQ(onClock->GetClock(), nullptr);
    EXPECT_EQ(onChild->GetClock(), nullptr);
    Step(10);
    EXPECT_EQ(onClock->m_Time, 10); // no longer runs
    EXPECT_EQ(onChild->m_Time, 10);

    // A copy of a detached timer is detached too; a new timer may reuse the
    // freed addresses without being touched by the old handles.
    CTimerPtr copy(onClock);
    EXPECT_EQ(copy->GetClock(), nullptr);
    EXPECT_EQ(copy->m_Time, 10);
    CTimerPtr fresh(m_Manager.CreateTimer(nullptr));
    onClock.Reset();
    onChild.Reset();
    copy.Reset();
    Step(10);
    // The old handles are gone, and the new timer still runs under the root.
    EXPECT_EQ(fresh->m_Time, 10);
}

TEST(TimeManagerInstanceTest, ProcessWideManagerAndSourceSwap) {
    CTimeManager& manager = CTimeManager::GetInstance();
    EXPECT_EQ(&manager, &CTimeManager::GetInstance());
    EXPECT_GE(manager.GetRawTime(), 0.f);
    CManualTimeSource source(5);
    manager.Update();
    const int time = manager.GetTime();
    manager.SetTimeSource(source);
    // The new source starts at 5, far from what the old one showed. The swap takes over its
    // position as a base, so the manager's time does not jump.
    EXPECT_EQ(manager.GetTime(), time);
    source.Advance(25);
    manager.Update();
    // The whole step counts: the 20 ms offset belongs to a new manager, not to a new source.
    EXPECT_EQ(manager.GetFrameDelta(), 25);
    EXPECT_EQ(manager.GetTime(), time + 25);
    // The manager outlives the test: the source it is left with must too.
    static CHighResTimer* real = new CHighResTimer;
    manager.SetTimeSource(*real);
}

class DateTest : public ::testing::Test {
protected:
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again.
        tzset();
    }
    void TearDown() override { UseZone("UTC"); }
};

TEST_F(DateTest, FormatUsesTheBrokenDownFieldsAsTheyAre) {
    UseZone("UTC");
    char text[32];
    FormatDateTime(1705314645, text, sizeof text); // 2024-01-15 10:30:45 UTC
    // The C library counts years from 1900 and months from 0, so 2024 is written as 0124 and
    // January as 00.
    EXPECT_STREQ(text, "0124.00.15.10.30.45");
    FormatDateTime(0, text, sizeof text);
    EXPECT_STREQ(text, "0070.00.01.00.00.00");
    char small[8];
    // Eight bytes hold seven characters and the terminator.
    FormatDateTime(1705314645, small, sizeof small); // cut, terminated
    EXPECT_STREQ(small, "0124.00");
}

TEST_F(DateTest, ParseReadsTheFormatBackAndIgnoresDaylightSaving) {
    // The rule is spelled out in POSIX form: one hour ahead of UTC, with daylight saving time from
    // the last Sunday in March to the last Sunday in October. No zone database is needed.
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    char text[32];
    int64_t back = 0;
    const int64_t winter = 1705314645; // January: standard time
    FormatDateTime(winter, text, sizeof text);
    ASSERT_TRUE(ParseDateTime(back, text));
    EXPECT_EQ(back, winter);
    const int64_t summer = 1721035845; // July: daylight saving time
    FormatDateTime(summer, text, sizeof text);
    ASSERT_TRUE(ParseDateTime(back, text));
    // The text says 11:30:45 in summer time. Taken as standard time, that is a moment one hour
    // later.
    EXPECT_EQ(back, summer + 3600); // read as standard time

    const char* bad[] = {"", "0124.00.15", "0124.00.15.10.30", "x124.00.15.10.30.00", "0124-00-15-10-30-00",
                         "99999999999.0.1.0.0.0"};
    for (const char* t : bad) {
        // A marker value: a failed parse must leave the output untouched. The texts lack fields,
        // start with a letter, use another separator or have a year too large for an int.
        back = 7;
        EXPECT_FALSE(ParseDateTime(back, t)) << t;
        EXPECT_EQ(back, 7);
    }
    EXPECT_FALSE(ParseDateTime(back, nullptr));
}

TEST_F(DateTest, ShortDateAndClocks) {
    UseZone("UTC");
    setenv("LC_ALL", "C", 1); // read once, on the first call
    char text[kShortDateSize];
    ASSERT_TRUE(FormatShortDate(1705314645, text, sizeof text));
    EXPECT_STREQ(text, "01/15/24");
    char tiny[4];
    // The eight characters do not fit. Here the result is false and an empty text, whereas
    // FormatDateTime cuts its output.
    EXPECT_FALSE(FormatShortDate(1705314645, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");

}

// Seconds since the system started, as the kernel counts them (suspended
// time included), to a hundredth.
double UptimeSeconds() {
    // Stays negative when the file cannot be opened or read, which the test's check for a value of
    // at least 0 catches.
    double seconds = -1;
    if (FILE* file = std::fopen("/proc/uptime", "r")) {
        if (std::fscanf(file, "%lf", &seconds) != 1)
            seconds = -1;
        std::fclose(file);
    }
    return seconds;
}

TEST(SystemClockTest, TheCalendarTimeTheTickCountAndTheHighResolutionClockTellTheRealTime) {
    // The calendar time in seconds: what the C library says, read around it.
    const time_t before = time(nullptr);
    int64_t now = 0;
    GetCurrentTimeValue(now);
    EXPECT_GE(now, int64_t(before));
    // Reading the C library's time before and after brackets the value, so a second that ticks
    // over in between does no harm.
    EXPECT_LE(now, int64_t(time(nullptr)));

    // The tick count is milliseconds since the system started.
    const double up = UptimeSeconds();
    ASSERT_GE(up, 0);
    const uint32_t tick = GetTickCountMs();
    // The two values are read one after the other, so a second of difference is allowed.
    EXPECT_NEAR(double(tick), up * 1000, 1000);

    // The high-resolution clock counts from its construction, and every
    // source follows a real pause of 60 ms.
    CHighResTimer timer;
    const double start = timer.GetElapsedMs();
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 50);
    CTimeManager manager(timer);
    manager.Update();
    // Taken after the first Update, so that the start offset does not distort the measured span.
    const int managerStart = manager.GetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const double elapsed = timer.GetElapsedMs() - start;
    // sleep_for waits at least the given time but may take longer on a busy machine, hence the
    // exact lower and the wide upper bound.
    EXPECT_GE(elapsed, 60);
    EXPECT_LT(elapsed, 60 + 2000);
    // Unsigned subtraction gives the right distance even if the counter wraps around between the
    // readings.
    const uint32_t ticks = GetTickCountMs() - tick;
    EXPECT_GE(ticks, 59u) << "whole milliseconds, either end cut";
    EXPECT_LT(ticks, 60u + 2000);
    manager.Update();
    EXPECT_GE(manager.GetTime() - managerStart, 59);
    // There was a single Update since managerStart, so its delta is the entire advance.
    EXPECT_EQ(manager.GetFrameDelta(), manager.GetTime() - managerStart);
}

} // namespace
} // namespace bf
