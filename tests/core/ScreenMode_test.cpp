// Screen-mode changes: the display-mode search and its fallback, fitting a
// window into the work area, the held root clock and the failure path.
#include "tests/core/ApplicationTestDoubles.h"

#include "core/StandaloneApplicationWindows.h"

namespace bf::test {
namespace {

using namespace platform;
using core::CApplication;
using core::CStandaloneApplicationWindows;

// Records the arguments of both hooks in call order, so a test can tell the changes that were
// announced from those that took effect.
class ModeApp : public CApplication {
public:
    void OnBeforeScreenModeChange(bool f, bool t, int w, int h) override { before.push_back(Text(f, t, w, h)); }
    void OnScreenModeChanged(bool f, bool t, int w, int h) override { changed.push_back(Text(f, t, w, h)); }
    // std::to_string turns a bool into an int, so (false, true, 1366, 768) becomes "0 1 1366x768".
    static std::string Text(bool f, bool t, int w, int h)
    {
        return std::to_string(f) + " " + std::to_string(t) + " " + std::to_string(w) + "x" + std::to_string(h);
    }
    std::vector<std::string> before;
    std::vector<std::string> changed;
};

// A platform object whose window cannot be made.
class FailingSystem : public CStandaloneApplicationWindows {
public:
    FailingSystem() : CStandaloneApplicationWindows(false) {}
    bool SetWindowMode(bool, bool, int, int) override { return false; }
};

class ScreenMode : public AppTest {
protected:
    // Takes ownership of platformObject, or makes a plain one when it is null. A failed
    // ASSERT_TRUE in here leaves only this helper; the calling test goes on.
    void Start(CStandaloneApplicationWindows* platformObject = nullptr)
    {
        system = platformObject ? platformObject : new CStandaloneApplicationWindows(false);
        ownedSystem.reset(system);
        app = std::make_unique<ModeApp>();
        app->SetSystemIntegration(system);
        ASSERT_TRUE(app->Init());
        // The order matters to the tests: an unlisted size falls back to the last entry, which is
        // also the only one without true colour.
        renderer->modes = {{1920, 1080, true}, {1280, 720, true}, {1024, 768, false}};
    }
    void TearDown() override
    {
        // The application was given a raw pointer to the platform object, so it has to go before
        // its owner is reset.
        app.reset();
        ownedSystem.reset();
        AppTest::TearDown();
    }

    // Points at the object held by ownedSystem and does not own it.
    CStandaloneApplicationWindows* system = nullptr;
    std::unique_ptr<CStandaloneApplicationWindows> ownedSystem;
    std::unique_ptr<ModeApp> app;
};

TEST_F(ScreenMode, FullScreenRequestsAreMatchedAgainstTheListedModes)
{
    struct Case {
        bool fullscreen;
        bool trueColour;
        int width;
        int height;
        const char* applied; // the mode the renderer is given
    } cases[] = {
        {true, true, 1280, 720, "renderer.SetMode 1 1 1280x720"},
        {true, true, 720, 1280, "renderer.SetMode 1 1 720x1280"},  // listed the other way round
        {true, true, 1024, 768, "renderer.SetMode 1 0 1024x768"},  // only the colour differed
        {true, false, 1280, 720, "renderer.SetMode 1 1 1280x720"}, // likewise
        {true, true, 800, 600, "renderer.SetMode 1 0 1024x768"},   // unlisted: the last mode
        {false, false, 0, 0, "renderer.SetMode 1 1 1920x1080"},    // no size: the desktop
        {true, true, 1920, 0, "renderer.SetMode 1 1 1920x1080"},
    };
    Start();
    for (const Case& c : cases) {
        // Each row starts from an empty journal and a windowed renderer of size zero, so it cannot
        // pass on what the row before left. The last two rows both end in 1920x1080.
        journal.lines.clear();
        renderer->fullscreen = false;
        renderer->width = renderer->height = 0;
        EXPECT_TRUE(app->SetWindowSize(c.fullscreen, c.trueColour, c.width, c.height));
        EXPECT_TRUE(journal.Has(c.applied)) << c.applied;
        int w = 0, h = 0;
        app->GetWindowSize(w, h);
        EXPECT_EQ(w, c.width); // the request, not the mode
        EXPECT_EQ(h, c.height);
    }
}

TEST_F(ScreenMode, WithoutListedModesTheRequestStands)
{
    Start();
    // With an empty list there is no last mode to fall back to, so 800x600 goes to the renderer as
    // asked.
    renderer->modes.clear();
    app->ChangeScreenMode(true, true, 800, 600);
    EXPECT_TRUE(journal.Has("renderer.SetMode 1 1 800x600"));
}

TEST_F(ScreenMode, WindowedSizesAreFittedIntoTheWorkArea)
{
    // In the second row the outside size shows a frame of 16 by 39. The height left is 1040 - 39 -
    // 15 = 986, and 986 * 1366 / 768 = 1753.7 is cut to 1753. In the third row 144 / 96 = 1.5
    // turns 800x600 into 1200x900.
    struct Case {
        int width;
        int height;
        int dpi;
        int fittedWidth;
        int fittedHeight;
    } cases[] = {
        {1366, 768, 96, 1366, 768},
        // 1936 x 1119 outside does not fit 1920 x 1040: the frame and 15
        // pixels come off, then the design aspect (1366 / 768) is kept.
        {1920, 1080, 96, 1753, 986},
        {800, 600, 144, 1200, 900}, // scaled by the display's 150 %
    };
    Start();
    for (const Case& c : cases) {
        headless::SetLogicalDpi(c.dpi, c.dpi);
        const CRect fitted = app->FitWindowSize(c.width, c.height);
        EXPECT_EQ(fitted.width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(fitted.height, c.fittedHeight) << c.width << "x" << c.height;
    }
    // The last row leaves 144 dpi in force, while the change below expects the result of the 96
    // dpi row.
    headless::SetLogicalDpi(96, 96);
    journal.lines.clear();
    app->ChangeScreenMode(false, true, 1920, 1080);
    EXPECT_TRUE(journal.Has("renderer.SetMode 0 1 1753x986"));
}

TEST_F(ScreenMode, AChangeHoldsTheRootClockAndReportsWhetherAnythingChanged)
{
    Start();
    EXPECT_TRUE(app->ChangeScreenMode(false, true, 1366, 768));
    // The renderer double notes the clock's state inside SetMode, since by the time
    // ChangeScreenMode returns the clock is running again.
    EXPECT_TRUE(renderer->rootPausedDuringSetMode);
    EXPECT_FALSE(RootPaused());
    EXPECT_EQ(app->before, std::vector<std::string>{"0 1 1366x768"});
    EXPECT_EQ(app->changed, std::vector<std::string>{"0 1 1366x768"});

    // The same mode again changes nothing.
    EXPECT_FALSE(app->ChangeScreenMode(false, true, 1366, 768));
    EXPECT_EQ(app->changed.size(), 1u);
    // The first hook is called for the repeated request too; the second is called only when
    // something changed.
    EXPECT_EQ(app->before.size(), 2u);
}

TEST_F(ScreenMode, LeavingFullScreenResetsTheDeviceBeforeTheWindowChanges)
{
    Start();
    ASSERT_TRUE(app->ChangeScreenMode(true, true, 1920, 1080));
    // Drops the lines of the switch to full screen, so the positions below belong to the way back.
    journal.lines.clear();
    ASSERT_TRUE(app->ChangeScreenMode(false, true, 1366, 768));
    const int release = journal.Index("renderer.ReleaseDevice keep");
    const int reset = journal.Index("renderer.OnDeviceReset");
    const int create = journal.Index("renderer.CreateOrReset 1366x768 0");
    const int setMode = journal.Index("renderer.SetMode 0 1 1366x768");
    // With release at 0 or above, the strict comparisons that follow also force the other three
    // positions to be found, not just ordered.
    ASSERT_GE(release, 0);
    EXPECT_LT(release, reset);
    EXPECT_LT(reset, create);
    EXPECT_LT(create, setMode);
}

TEST_F(ScreenMode, AFailedWindowStepLeavesTheRendererAndReleasesTheClock)
{
    Start(new FailingSystem);
    // Minimised beforehand, so the checks at the end can see that the failure path applies
    // activity again.
    app->SetMinimised(true);
    EXPECT_FALSE(app->ChangeScreenMode(true, true, 1920, 1080));
    EXPECT_FALSE(journal.Has("renderer.SetMode 1 1 1920x1080"));
    EXPECT_TRUE(app->changed.empty());
    EXPECT_FALSE(RootPaused());
    // Activity is applied again: the application is no longer minimised.
    EXPECT_FALSE(app->IsMinimised());
    EXPECT_TRUE(app->IsRunning());
}

TEST_F(ScreenMode, AFailedDeviceStepReportsNoChange)
{
    Start();
    // Here the window step succeeds and the renderer refuses the mode, so the failure comes one
    // step later than with FailingSystem.
    renderer->setModeResult = false;
    EXPECT_FALSE(app->ChangeScreenMode(false, true, 1366, 768));
    EXPECT_TRUE(app->changed.empty());
    EXPECT_FALSE(RootPaused());
}

} // namespace
} // namespace bf::test
