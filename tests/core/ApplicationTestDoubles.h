/*
 * Lets tests drive a real application without a graphics device or a display. The fixture
 * registers factories that hand the application a fake renderer and a fake GUI manager, and both
 * write the calls they get into one shared journal, so a test can check order across services.
 * Media hooks can write to the same journal. Each test runs in a temporary game folder with its
 * own user data and runtime folders, which must be in place before an application is built.
 * WindowedAppTest goes on to an initialised application with an open window and feeds messages
 * straight to its window procedure.
 */
#pragma once
// Stand-ins for the renderer and the GUI manager, and a fixture that gives
// each test of the application its own folders, the headless window layer
// and a root clock the test moves by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/InputRecorder.h"
#include "core/StandaloneApplicationWindows.h"
#include "core/TimeManager.h"
#include "platform/MessageBox.h"
#include "platform/WindowHeadless.h"
#include "support/TestSupport.h"

namespace bf::test {

// What the doubles were asked, in order.
struct Journal {
    // Shared by the doubles and the media hooks. Tests clear it after their setup so that only the
    // step under test is left.
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    // Compares whole lines, so arguments count: "renderer.ReleaseDevice" alone does not match
    // "renderer.ReleaseDevice all".
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // Position of the first line, or -1.
    int Index(const std::string& line) const
    {
        // Meant for comparing two positions. An absent line gives -1, which is smaller than every
        // real position, so an order check should also make sure that the earlier line is present.
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

// Two decimals hide small float differences and give a fixed text to compare: the default viewport
// becomes "0.00,0.00,1366.00,768.00".
inline std::string Text(const CRectF& r)
{
    char buffer[96];
    snprintf(buffer, sizeof buffer, "%.2f,%.2f,%.2f,%.2f", r.x, r.y, r.width, r.height);
    return buffer;
}

// The public fields below are both the answers a test sets in advance and the results it reads
// afterwards. Plain getters leave no line in the journal, so polling them does not disturb an
// expected sequence.
class FakeRenderer : public core::CRendererInterface {
public:
    explicit FakeRenderer(Journal& journal) : m_Journal(journal) {}

    bool EnumerateDisplayModes() override
    {
        m_Journal.Add("renderer.EnumerateDisplayModes");
        return true;
    }
    const std::vector<CDisplayMode>& GetDisplayModes() const override { return modes; }
    bool IsFullscreen() const override { return fullscreen; }
    bool IsTrueColour() const override { return trueColour; }
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    // Flags are written as digits, so a windowed true colour request for 800 x 600 reads
    // "renderer.SetMode 0 1 800x600".
    bool SetMode(bool f, bool t, int w, int h) override
    {
        m_Journal.Add("renderer.SetMode " + std::to_string(f) + " " + std::to_string(t) + " " + std::to_string(w) +
                      "x" + std::to_string(h));
        // Sampled inside the call, because a pause that lasts only for the mode switch is over by
        // the time the test can look.
        rootPausedDuringSetMode = CTimeManager::GetInstance().GetRootClock()->IsPaused();
        // A refused mode is still journaled but leaves the current mode fields as they were, as if
        // the old mode stayed in force.
        if (!setModeResult)
            return false;
        fullscreen = f;
        trueColour = t;
        width = w;
        height = h;
        return true;
    }
    bool InitGraphics() override { return true; }
    void ReleaseDevice(bool keepDevice) override
    {
        m_Journal.Add(std::string("renderer.ReleaseDevice ") + (keepDevice ? "keep" : "all"));
    }
    void OnDeviceReset() override { m_Journal.Add("renderer.OnDeviceReset"); }
    // Only journaled: width, height and fullscreen change through SetMode alone.
    bool CreateOrResetDevice(int w, int h, bool f) override
    {
        m_Journal.Add("renderer.CreateOrReset " + std::to_string(w) + "x" + std::to_string(h) + " " +
                      std::to_string(f));
        return true;
    }
    void RequestModeSwitch(bool t) override { m_Journal.Add("renderer.RequestModeSwitch " + std::to_string(t)); }
    void ApplyPendingWindowedSwitch() override { m_Journal.Add("renderer.ApplyPending"); }
    bool IsDeviceLost() const override { return false; }
    bool BeginFrame() override
    {
        m_Journal.Add("renderer.BeginFrame");
        // Setting beginFrameResult to false plays a frame that cannot start; the attempt is
        // journaled either way.
        return beginFrameResult;
    }
    bool EndFrame() override
    {
        m_Journal.Add("renderer.EndFrame");
        return true;
    }
    void FillQuad(const CQuad& quad, const CColor& color) override
    {
        // Corners 0 and 2 are taken as opposite corners, which describes an upright rectangle
        // completely. For a rotated quad the journal line is not enough, and the full corners are
        // in quads.
        const CRectF box = CRectF::FromPoints(quad.corners[0], quad.corners[2]);
        m_Journal.Add("renderer.FillQuad " + Text(box));
        quads.push_back(quad);
        colors.push_back(color);
    }
    void SetSourceSize(int w, int h) override { source = CPoint(w, h); }
    void SetPreserveAspectRatio(bool preserve) override { preserveAspect = preserve; }
    bool GetPreserveAspectRatio() const override { return preserveAspect; }
    CPoint GetSourceSize() const override { return source; }
    const CVector2* GetAspectK() const override { return &aspectK; }
    CRectF GetViewportRect() const override { return viewport; }

    std::vector<CDisplayMode> modes;
    bool fullscreen = false;
    bool trueColour = false;
    int width = 0;
    int height = 0;
    bool setModeResult = true;
    bool beginFrameResult = true;
    bool rootPausedDuringSetMode = false;
    CPoint source{1366, 768};
    bool preserveAspect = true;
    CVector2 aspectK{1, 1};
    CRectF viewport{0, 0, 1366, 768};
    // Filled in step with colors: entry i of both belongs to the same FillQuad call.
    std::vector<CQuad> quads;
    std::vector<CColor> colors;

private:
    Journal& m_Journal;
};

// Input goes to events and raw window messages go to messages, not to the journal, so that mouse
// or key traffic does not break an expected order of service calls.
class FakeGuiManager : public core::CGuiManagerInterface {
public:
    explicit FakeGuiManager(Journal& journal) : m_Journal(journal) {}

    void Update() override { m_Journal.Add("gui.Update"); }
    int Render(core::CRendererInterface&) override
    {
        m_Journal.Add("gui.Render");
        return 0;
    }
    void HandleWindowMessage(platform::WindowHandle, uint32_t message, platform::WParam, platform::LParam) override
    {
        messages.push_back(message);
    }
    void ReleaseMouseCapture() override { m_Journal.Add("gui.ReleaseMouseCapture"); }
    void SetViewport(const CRectF&, const CVector2&) override {}
    void SetRootWindow(const core::CWindowPtr& window) override { root = window; }
    core::CWindowPtr GetRootWindow() const override { return root; }
    core::CWindowPtr GetChildWindow(const core::CWindowPtr& window) const override
    {
        // The first pair with this parent wins, and a window without an entry has no child. Tests
        // fill the list by hand.
        for (const auto& link : children)
            if (link.first == window)
                return link.second;
        return nullptr;
    }
    // Drops the double's own reference to the root window too, so GetRootWindow returns null
    // afterwards.
    void ReleaseWindows() override
    {
        m_Journal.Add("gui.ReleaseWindows");
        root.reset();
    }
    void OnMouseDown(const CPoint& p, int button, int modifiers, uint32_t time) override
    {
        Event("down", p, button, modifiers, time);
    }
    void OnMouseUp(const CPoint& p, int button, int modifiers, uint32_t time) override
    {
        Event("up", p, button, modifiers, time);
    }
    void OnMouseMove(const CPoint& p, int modifiers, uint32_t time) override { Event("move", p, 0, modifiers, time); }
    // The interface passes no time for double clicks and wheel steps, so both are recorded with
    // t0.
    void OnDoubleClick(const CPoint& p, int modifiers) override { Event("dblclk", p, 0, modifiers, 0); }
    // The number of steps takes the place of the button, so a turn by -1 shows as "v-1".
    void OnMouseWheel(const CPoint& p, int steps, int modifiers) override { Event("wheel", p, steps, modifiers, 0); }
    void OnKeyDown(unsigned key, int modifiers, platform::LParam lParam) override
    {
        Key("keydown", key, modifiers, lParam);
    }
    void OnKeyUp(unsigned key, int modifiers, platform::LParam lParam) override
    {
        Key("keyup", key, modifiers, lParam);
    }
    void OnChar(char16_t c, int modifiers, platform::LParam lParam) override { Key("char", c, modifiers, lParam); }
    void RegisterWidgetKinds() override { m_Journal.Add("gui.RegisterWidgetKinds"); }
    void ApplyCursor() override { m_Journal.Add("gui.ApplyCursor"); }
    void RefreshCursor() override { m_Journal.Add("gui.RefreshCursor"); }
    void DrawCursor(core::CRendererInterface&) override { m_Journal.Add("gui.DrawCursor"); }

    core::CWindowPtr root;
    std::vector<std::pair<core::CWindowPtr, core::CWindowPtr>> children;
    std::vector<uint32_t> messages; // window messages handed over
    std::vector<std::string> events; // replayed or routed events

private:
    // A press of button 1 at 10,20 with no modifiers at time 500 reads "down 10,20 v1 m0 t500".
    void Event(const char* what, const CPoint& p, int value, int modifiers, uint32_t time)
    {
        events.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " v" +
                         std::to_string(value) + " m" + std::to_string(modifiers) + " t" + std::to_string(time));
    }
    // Characters come through here as their code, so a typed 'A' with zero modifiers and lParam
    // reads "char 65 m0 l0".
    void Key(const char* what, unsigned value, int modifiers, platform::LParam lParam)
    {
        events.push_back(std::string(what) + " " + std::to_string(value) + " m" + std::to_string(modifiers) + " l" +
                         std::to_string(static_cast<long long>(lParam)));
    }

    Journal& m_Journal;
};

// The root clock under the test's hand.
inline CManualTimeSource& TestClock()
{
    // One object for the whole test program. It is not recreated between tests, so a test should
    // work with differences in time and not assume a start at zero.
    static CManualTimeSource source;
    return source;
}

class AppTest : public ::testing::Test {
protected:
    // Runs before the test body builds an application, whose constructor already looks at the
    // current folder and the user data folder.
    void SetUp() override
    {
        // First of all, so that nothing later can reach for a real display.
        platform::headless::Enable(true);
        platform::ClearRecordedMessageBoxes();
        m_Dir = std::make_unique<TempDir>();
        dataHome = *m_Dir / "data";
        runtime = *m_Dir / "run";
        gameDir = *m_Dir / "game";
        mkdir(dataHome.c_str(), 0700);
        // The XDG rules demand that a runtime folder be accessible to its owner only, hence mode
        // 0700.
        mkdir(runtime.c_str(), 0700);
        mkdir(gameDir.c_str(), 0700);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        m_Cwd = std::make_unique<ScopedCurrentDir>(gameDir);
        CTimeManager::GetInstance().SetTimeSource(TestClock());
        // An application that ended inactive left the root clock paused.
        for (int i = 0; i < 64 && RootPaused(); ++i)
            CTimeManager::GetInstance().Pause(false);
        // The factories run when an application asks for its services. Ownership goes to the
        // application, while the fixture keeps a plain pointer for looking inside.
        core::CApplication::SetServiceFactories({
            [this] {
                auto r = std::make_unique<FakeRenderer>(journal);
                renderer = r.get();
                return std::unique_ptr<core::CRendererInterface>(std::move(r));
            },
            [this] {
                auto g = std::make_unique<FakeGuiManager>(journal);
                gui = g.get();
                return std::unique_ptr<core::CGuiManagerInterface>(std::move(g));
            },
        });
    }

    // The singletons outlive the fixture, so everything a test may have left in them is undone
    // here.
    void TearDown() override
    {
        CInputReplayer::GetInstance().Stop();
        CInputRecorder::GetInstance().Stop();
        CInputRecorder::GetInstance().Clear();
        core::CFrameTimer::GetInstance().Stop();
        core::CFrameTimer::GetInstance().SetSleepFunction(nullptr);
        // These factories and the media hooks capture this fixture; left in place, they would
        // point to a destroyed object in the next test.
        core::CApplication::SetServiceFactories({});
        core::CApplication::SetMediaHooks({});
        platform::headless::ReleaseAllKeys();
        // Leaves the temporary folder before the next line deletes it.
        m_Cwd.reset();
        m_Dir.reset();
    }

    // game.xml with a "settings" element of these attributes.
    void WriteGameXml(const std::string& attributes)
    {
        // The attributes go into the XML as they are, so quotes and special characters must
        // already be escaped. A failed write ends only this helper, not the calling test.
        ASSERT_TRUE(WriteFileBytes(gameDir + "/game.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings " + attributes + "/>\n"));
    }

    // Media hooks that write to the journal.
    void InstallMediaHooks()
    {
        // The hooks are matched by position, so this order has to follow the declaration of the
        // hook structure. Flags are written as 0 or 1.
        core::CApplication::SetMediaHooks({
            [this](bool on) { journal.Add("textures.OnDemand " + std::to_string(on)); },
            [this] { journal.Add("textures.Update"); },
            [this](bool on) { journal.Add("sounds.OnDemand " + std::to_string(on)); },
            [this] { journal.Add("sounds.Update"); },
            [this](bool pause) { journal.Add("sounds.Pause " + std::to_string(pause)); },
            [this](bool pause) { journal.Add("flash.Pause " + std::to_string(pause)); },
            [this](unsigned level) { journal.Add("sounds.DebugLevel " + std::to_string(level)); },
            [this] { journal.Add("sounds.Shutdown"); },
        });
    }

    static bool RootPaused() { return CTimeManager::GetInstance().GetRootClock()->IsPaused(); }

    // The doubles hold a reference to this. It lives as long as the fixture, and so longer than an
    // application local to a test body.
    Journal journal;
    // Null until an application has created its services, and dangling once that application is
    // gone. With several applications in one test it refers to the latest.
    FakeRenderer* renderer = nullptr;
    FakeGuiManager* gui = nullptr;
    std::string dataHome;
    std::string runtime;
    std::string gameDir;

private:
    // Declared before m_Cwd, so that even without TearDown the old working folder is restored
    // before this one is removed.
    std::unique_ptr<TempDir> m_Dir;
    std::unique_ptr<ScopedCurrentDir> m_Cwd;
};

// An application of type App on a platform object, with a 1366 x 768
// window.
template <class App>
class WindowedAppTest : public AppTest {
protected:
    // The window exists only after SetWindowSize, so its handle is fetched last. A failed
    // assertion returns early and leaves window null.
    void StartWindowed(std::unique_ptr<App> application)
    {
        system = std::make_unique<core::CStandaloneApplicationWindows>(false);
        app = std::move(application);
        app->SetSystemIntegration(system.get());
        ASSERT_TRUE(app->Init());
        ASSERT_TRUE(app->SetWindowSize(false, true, 1366, 768));
        window = system->GetWindowHandle();
        ASSERT_NE(window, nullptr);
        // Tests start with an empty record, free of what Init and the window's creation produced.
        journal.lines.clear();
        gui->messages.clear();
    }
    void TearDown() override
    {
        // The application goes first because it uses the platform object, and both go before the
        // base class removes the hooks and folders that a shutdown still needs.
        app.reset();
        system.reset();
        AppTest::TearDown();
    }
    // Hands a message to the window procedure.
    platform::LResult Send(uint32_t message, platform::WParam wParam = 0, platform::LParam lParam = 0)
    {
        // Calls the procedure directly, so the effects are complete on return and no message queue
        // is involved.
        return core::CStandaloneApplicationWindows::WindowProc(window, message, wParam, lParam);
    }

    std::unique_ptr<core::CStandaloneApplicationWindows> system;
    std::unique_ptr<App> app;
    platform::WindowHandle window = nullptr;
};

} // namespace bf::test
