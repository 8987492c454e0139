// The whole program: the application runs a root window built here, with
// the real GUI manager; a recorded click replayed through the frames, and a
// click posted to the main window, reach the widget under the point.
#include <gtest/gtest.h>

#include "core/ApplicationTestDoubles.h"
#include "gui/GuiManager.h"
#include "GuiTestSupport.h"

using namespace bf;
using namespace bf::gui;
using bf::test::CProbe;
using bf::test::Log;

namespace {

class GuiApplication : public bf::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        core::CApplication::SetServiceFactories({
            [this] {
                auto r = std::make_unique<bf::test::FakeRenderer>(journal);
                renderer = r.get();
                return std::unique_ptr<core::CRendererInterface>(std::move(r));
            },
            [this] {
                auto g = std::make_unique<CGuiManager>();
                manager = g.get();
                return std::unique_ptr<core::CGuiManagerInterface>(std::move(g));
            },
        });
    }

    // Frames until the replay has run to its end.
    void RunReplay(core::CApplication& app) {
        for (int frame = 0; frame < 100 && CInputReplayer::GetInstance().IsActive(); ++frame) {
            bf::test::TestClock().Advance(4);
            app.FrameUpdate();
        }
        EXPECT_FALSE(CInputReplayer::GetInstance().IsActive());
    }

    CGuiManager* manager = nullptr;
};

boost::intrusive_ptr<CProbe> Button(const char* name, Log* log, float x, float y) {
    auto button = bf::test::MakeProbe(name, log, 0, kEventMouseDown);
    button->SetPosition(x, y);
    button->SetSize(200, 50);
    button->answer = true;
    return button;
}

} // namespace

TEST_F(GuiApplication, RecordedAndPostedClicksReachTheWidgetUnderThePoint) {
    core::CStandaloneApplicationWindows system(false);
    core::CApplication app;
    app.SetSystemIntegration(&system);
    ASSERT_TRUE(app.Init());
    ASSERT_TRUE(app.SetWindowSize(false, true, 1366, 768));
    ASSERT_NE(manager, nullptr);
    // What the renderer tells the manager for a 1366 x 768 window.
    manager->SetViewport(CRectF(0, 0, 1366, 768), CVector2(1, 1));

    Log log;
    auto menu = bf::test::MakeWindow("menu", &log);
    menu->SetSize(1366, 768);
    menu->AddChild(Button("play", &log, 100, 100));
    menu->AddChild(Button("quit", &log, 100, 200));
    app.SetRootWindow(menu);
    EXPECT_FALSE(app.GetRootWindow());
    app.FrameUpdate();
    ASSERT_EQ(app.GetRootWindow(), core::CWindowPtr(menu));
    EXPECT_EQ(app.GetTopmostWindow(), core::CWindowPtr(menu));

    // A recorded press on "quit", replayed with the recorded timing.
    CInputRecorder& recorder = CInputRecorder::GetInstance();
    recorder.Start();
    recorder.OnMouseDown(CPoint(150, 220), 0, 0);
    recorder.Stop();
    ASSERT_TRUE(recorder.Save(u"click.rec"));
    ASSERT_TRUE(CInputReplayer::GetInstance().Load(u"click.rec"));
    log.clear();
    CInputReplayer::GetInstance().Start();
    // The window's own input is silent during the replay.
    ASSERT_TRUE(platform::PostMessage(system.GetWindowHandle(), platform::WM_LBUTTONDOWN, 0,
                                      platform::MakeLParam(150, 120)));
    platform::Message message;
    while (platform::PeekMessage(message)) platform::DispatchMessage(message);
    RunReplay(app);
    Log presses;
    for (const std::string& line : log)
        if (line.find(" down ") != std::string::npos) presses.push_back(line);
    EXPECT_EQ(presses, (Log{"quit down 50,20 hit", "quit down 50,20 broadcast", "play down 50,120 broadcast"}));

    // A press posted to the main window goes through the window procedure.
    log.clear();
    ASSERT_TRUE(platform::PostMessage(system.GetWindowHandle(), platform::WM_LBUTTONDOWN, 0,
                                      platform::MakeLParam(150, 120)));
    while (platform::PeekMessage(message)) platform::DispatchMessage(message);
    EXPECT_EQ(log, (Log{"play down 50,20 hit", "quit down 50,-80 broadcast", "play down 50,20 broadcast"}));
}
