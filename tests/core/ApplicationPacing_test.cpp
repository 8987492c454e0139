// Frame pacing: at 60 frames a second the timer ticks every 16 ms and every
// frame update waits for one tick. Ticks and frames are counted; no time is
// measured.
#include "tests/core/ApplicationTestDoubles.h"

#include <atomic>
#include <thread>

#include "core/StandaloneApplicationWindows.h"

namespace bf::test {
namespace {

std::atomic<int> g_Sleeps{0};
std::atomic<int> g_WrongPeriods{0};

// The timer thread's sleep: counts the ticks and checks their period.
void CountingSleep(uint32_t ms)
{
    if (ms != 16)
        ++g_WrongPeriods;
    ++g_Sleeps;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

class FrameCounter : public core::CApplication {
public:
    void Update() override
    {
        if (++frames == 60)
            Quit();
    }
    int frames = 0;
};

using ApplicationPacing = AppTest;

TEST_F(ApplicationPacing, EachFrameWaitsForOneTickOfTheTimer)
{
    core::CFrameTimer& timer = core::CFrameTimer::GetInstance();
    timer.SetSleepFunction(&CountingSleep);
    core::CStandaloneApplicationWindows system(false);
    FrameCounter app;
    app.SetSystemIntegration(&system);
    ASSERT_TRUE(app.Init());
    app.SetFrameRate(60);
    EXPECT_EQ(timer.GetPeriod(), 16u);
    EXPECT_TRUE(timer.IsRunning());

    app.Run();
    EXPECT_EQ(app.frames, 60);
    // A frame never runs without a tick of its own (ticks may go unused
    // while a frame works, as an auto-reset event keeps only one).
    EXPECT_GE(g_Sleeps.load(), 60);
    EXPECT_EQ(g_WrongPeriods.load(), 0);

    app.SetFrameRate(0);
    EXPECT_EQ(timer.GetPeriod(), 0u);
    EXPECT_FALSE(timer.IsRunning());
    // Stopped, the wait returns at once.
    timer.Wait();
}

TEST(FrameTimer, PeriodIsAWholeNumberOfMilliseconds)
{
    core::CFrameTimer timer;
    struct Case {
        unsigned rate;
        unsigned period;
    } cases[] = {{60, 16}, {30, 33}, {1000, 1}, {2000, 0}, {0, 0}};
    for (const Case& c : cases) {
        timer.SetRate(c.rate);
        EXPECT_EQ(timer.GetPeriod(), c.period) << c.rate;
        EXPECT_EQ(timer.IsRunning(), c.period != 0) << c.rate;
    }
}

} // namespace
} // namespace bf::test
