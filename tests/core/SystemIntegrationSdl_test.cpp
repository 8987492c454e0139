// The platform object on the real SDL window layer, under the offscreen
// video driver: the window is made, titled and sized, the loop runs frames
// and passes messages, and shutdown takes the window down.
#include "tests/core/ApplicationTestDoubles.h"

#include <dlfcn.h>
#include <link.h>

#include "core/StandaloneApplicationWindows.h"

// The GL drivers behind the offscreen window keep some allocations to the end
// of the process; they are the drivers', not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM\nleak:libgallium\nleak:libEGL_mesa\nleak:_dri.so\nleak:libglapi\n";
}

namespace bf::test {
namespace {

// Keeps the loaded libraries mapped to the end, so that a leak report can
// name the driver it came from.
void KeepLibrariesLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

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
    KeepLibrariesLoaded();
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
