// The platform object on the real SDL window layer, under the offscreen
// video driver: the window is made, titled and sized, the loop runs frames
// and passes messages, and shutdown takes the window down.
#include "tests/core/ApplicationTestDoubles.h"

#include "support/TestSupport.h"

#include "core/StandaloneApplicationWindows.h"


namespace bf::test {
namespace {


using namespace platform;

class Probe : public core::CApplication {
public:
    void OnWindowMessage() override
    {
        reached.push_back(GetSystemIntegration()->GetCurrentMessage().message);
        CApplication::OnWindowMessage();
    }
    void Update() override
    {
        if (++frames == 20)
            Quit();
    }
    std::vector<uint32_t> reached;
    int frames = 0;
};

class SystemIntegrationSdl : public AppTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        AppTest::SetUp();
        headless::Enable(false);
    }
};

TEST_F(SystemIntegrationSdl, AWindowOfTheOffscreenDriverRunsTheLoop)
{
    WriteGameXml(R"(product="Tide" window_title="Tide Offscreen")");
    core::CStandaloneApplicationWindows system(false);
    Probe app;
    app.SetSystemIntegration(&system);
    ASSERT_TRUE(app.Init());
    ASSERT_TRUE(app.SetWindowSize(false, true, 640, 480));
    const WindowHandle window = system.GetWindowHandle();
    ASSERT_NE(window, nullptr);
    PinLoadedLibraries();
    EXPECT_EQ(GetMainWindow(), window);
    EXPECT_EQ(GetWindowText(window), u"Tide Offscreen");
    CRect client;
    system.GetClientRect(client);
    EXPECT_EQ(client.width, 640);
    EXPECT_EQ(client.height, 480);
    EXPECT_TRUE(journal.Has("renderer.SetMode 0 1 640x480"));

    ASSERT_TRUE(PostMessage(window, WM_USER + 3, 0, 0));
    app.Run();
    EXPECT_EQ(app.frames, 20);
    EXPECT_NE(std::find(app.reached.begin(), app.reached.end(), WM_USER + 3), app.reached.end());

    app.Shutdown();
    EXPECT_EQ(GetMainWindow(), nullptr);
}

} // namespace
} // namespace bf::test
