// The renderer inside the application: the viewport handed to the GUI
// manager, mode-switch requests carried out through the application, and
// snapshots written into the user data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "GraphicsTestSupport.h"
#include "core/Application.h"
#include "core/TextConversion.h"
#include "graphics/Renderer.h"
#include "support/TestSupport.h"

using namespace bf;
using platform::NullDevice;

namespace {

// A GUI manager that keeps the last viewport it was given.
class ViewportGui final : public core::CGuiManagerInterface {
public:
    // The last viewport and scale are kept apart from the call count, so a test can check both the
    // final values and how often the renderer reported them.
    CRectF view;
    CVector2 scale;
    int viewports = 0;

    void SetViewport(const CRectF& v, const CVector2& s) override {
        view = v;
        scale = s;
        ++viewports;
    }
    void Update() override {}
    int Render(core::CRendererInterface&) override { return -1; }
    void HandleWindowMessage(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) override {}
    void ReleaseMouseCapture() override {}
    void SetRootWindow(const core::CWindowPtr&) override {}
    core::CWindowPtr GetRootWindow() const override { return nullptr; }
    core::CWindowPtr GetChildWindow(const core::CWindowPtr&) const override { return nullptr; }
    void ReleaseWindows() override {}
    void OnMouseDown(const CPoint&, int, int, uint32_t) override {}
    void OnMouseUp(const CPoint&, int, int, uint32_t) override {}
    void OnMouseMove(const CPoint&, int, uint32_t) override {}
    void OnDoubleClick(const CPoint&, int) override {}
    void OnMouseWheel(const CPoint&, int, int) override {}
    void OnKeyDown(unsigned, int, platform::LParam) override {}
    void OnKeyUp(unsigned, int, platform::LParam) override {}
    void OnChar(char16_t, int, platform::LParam) override {}
    void RegisterWidgetKinds() override {}
    void ApplyCursor() override {}
    void RefreshCursor() override {}
    void DrawCursor(core::CRendererInterface&) override {}
};

// Records the screen-mode changes the renderer asks for.
class RecordingApp final : public core::CApplication {
public:
    // One line per request, in the form "fullscreen trueColour WIDTHxHEIGHT" with the flags as 0
    // or 1. The override stores the request and does nothing else, so no mode change follows from
    // it.
    std::vector<std::string> modeRequests;
    void OnBeforeScreenModeChange(bool fullscreen, bool trueColour, int width, int height) override {
        modeRequests.push_back(std::to_string(fullscreen) + " " + std::to_string(trueColour) + " " +
                               std::to_string(width) + "x" + std::to_string(height));
    }
};

// Builds a whole application around a real renderer and a recording GUI manager. The renderer and
// gui pointers only observe: the factories hand the objects over as unique_ptr, so neither pointer
// may be used once app is gone.
class RendererAppTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::unique_ptr<test::ScopedCurrentDir> cwd;
    std::unique_ptr<test::NullDeviceWindow> window;
    std::unique_ptr<RecordingApp> app;
    CRenderer* renderer = nullptr;
    ViewportGui* gui = nullptr;

    void SetUp() override {
        mkdir((dir / "data").c_str(), 0700);
        mkdir((dir / "game").c_str(), 0700);
        // Points the user data folder into the temporary directory. It is set before the
        // application is built, and it lets the snapshot test count files in a folder that nothing
        // else writes to.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ASSERT_TRUE(test::WriteFileBytes(dir / "game/game.xml",
                                         "<?xml version=\"1.0\"?>\n<settings company=\"Co\" product=\"Pr\"/>\n"));
        cwd = std::make_unique<test::ScopedCurrentDir>(dir / "game");
        window = std::make_unique<test::NullDeviceWindow>(1366, 768);
        // The factories must be in place before the application is constructed, because both
        // pointers are expected to be filled as soon as the constructor returns.
        core::CApplication::SetServiceFactories({
            [this] {
                auto r = std::make_unique<CRenderer>();
                // The raw pointer is taken before the move below, which leaves r empty.
                renderer = r.get();
                return std::unique_ptr<core::CRendererInterface>(std::move(r));
            },
            [this] {
                auto g = std::make_unique<ViewportGui>();
                gui = g.get();
                return std::unique_ptr<core::CGuiManagerInterface>(std::move(g));
            },
        });
        app = std::make_unique<RecordingApp>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override {
        // The device goes first, while the renderer and its window still exist. The factories are
        // cleared because they captured this fixture, which dies after the test. The old current
        // directory is restored before dir, a member, is destroyed.
        renderer->ReleaseDevice(false);
        app.reset();
        core::CApplication::SetServiceFactories({});
        window.reset();
        cwd.reset();
    }
};

} // namespace

TEST_F(RendererAppTest, AspectChangesReachTheGuiViewport) {
    renderer->SetSourceSize(1366, 768);
    // 1366/768 is 1.7786 and 1920/1080 is 1.7778, close enough to count as the same aspect. The
    // picture therefore fills the screen, and the vertical scale is 1080/768 = 1.40625.
    ASSERT_TRUE(renderer->SetMode(true, true, 1920, 1080));
    EXPECT_FLOAT_EQ(gui->view.width, 1920);
    EXPECT_NEAR(gui->scale.y, 1.40625f, 1e-6);
    renderer->SetPreserveAspectRatio(false);
    // 1920/960 gives the horizontal scale of 2 expected below.
    renderer->SetSourceSize(960, 540);
    EXPECT_FLOAT_EQ(gui->scale.x, 2);
    EXPECT_FLOAT_EQ(gui->view.x, 0);
    // A lower bound, so additional notifications do not break the test.
    EXPECT_GE(gui->viewports, 3);
}

TEST_F(RendererAppTest, LostFullScreenDeviceWithAPendingSwitchIsRecreatedThroughTheApplication) {
    renderer->SetSourceSize(1366, 768);
    ASSERT_TRUE(renderer->SetMode(true, true, 1920, 1080));
    renderer->RequestModeSwitch(false);
    // Forgets the calls made by SetMode, so the counts at the end cover only what happens after
    // the loss.
    NullDevice().ClearRecord();
    NullDevice().LoseDevice(0); // can be reset
    EXPECT_FALSE(renderer->BeginFrame()); // released; the application picks the size
    ASSERT_EQ(app->modeRequests.size(), 1u);
    // Full screen, not true colour, size 0x0. SetMode was given true colour, so the 0 in second
    // place comes from the false passed to RequestModeSwitch.
    EXPECT_EQ(app->modeRequests[0], "1 0 0x0");
    // The refused frame has already let the device go, which is why the next one has to create a
    // device and cannot reset the old one.
    EXPECT_EQ(CD3DDevice::GetInstance().GetDevice(), nullptr);
    ASSERT_TRUE(renderer->BeginFrame()); // a new device, not a reset
    renderer->EndFrame();
    EXPECT_EQ(NullDevice().Count("CreateDevice"), 1u);
    EXPECT_EQ(NullDevice().Count("Reset"), 0u);
    // The request is used up.
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->EndFrame();
    EXPECT_EQ(app->modeRequests.size(), 1u);
}

TEST_F(RendererAppTest, PendingSwitchInWindowedModeAsksForTheRequestedSize) {
    renderer->SetSourceSize(1366, 768);
    ASSERT_TRUE(renderer->SetMode(false, true, 1366, 768));
    // With no request pending this must not reach the application.
    renderer->ApplyPendingWindowedSwitch();
    EXPECT_TRUE(app->modeRequests.empty());
    renderer->RequestModeSwitch(true);
    app->SetWindowSize(false, true, 1280, 720);
    // Drops whatever SetWindowSize itself recorded, so that the single entry expected below can
    // only come from the pending switch.
    app->modeRequests.clear();
    renderer->ApplyPendingWindowedSwitch();
    ASSERT_EQ(app->modeRequests.size(), 1u);
    EXPECT_EQ(app->modeRequests[0], "0 1 1280x720");
    // The first call used up the request, so the second adds nothing.
    renderer->ApplyPendingWindowedSwitch();
    EXPECT_EQ(app->modeRequests.size(), 1u);
}

TEST_F(RendererAppTest, SnapshotIsWrittenToTheUserDataFolder) {
    renderer->SetSourceSize(1366, 768);
    ASSERT_TRUE(renderer->SetMode(false, true, 1366, 768));
    // Requested before BeginFrame, so the next frame is the one recorded. By the end of that frame
    // the snapshot is finished and no longer active.
    renderer->GetRenderBatch()->RequestSnapshot();
    ASSERT_TRUE(renderer->BeginFrame());
    // One quad is two triangles, the total looked for in the text below.
    renderer->FillQuad(CQuad::FromRect(0, 0, 10, 10), CColor());
    renderer->EndFrame();
    EXPECT_FALSE(renderer->GetRenderBatch()->IsSnapshotActive());

    const std::string folder = WideToUtf8(app->GetAppDataFolder());
    std::vector<std::string> names;
    // If the folder cannot be opened, names stays empty and the count check below reports it. The
    // rfind with position 0 is a "starts with" test, which also skips the "." and ".." entries.
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind("render_snapshot_at_", 0) == 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    ASSERT_EQ(names.size(), 1u);
    const std::string text = test::ReadFileBytes(folder + "/" + names[0]);
    EXPECT_EQ(text.rfind("General statistics:\n", 0), 0u);
    EXPECT_NE(text.find("Total triangles drawn: 2\n"), std::string::npos);
}
