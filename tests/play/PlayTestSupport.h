#pragma once
// The play suites' kit: an application whose GUI manager records the root
// window it is handed, a real renderer on the null device (which records
// every draw), the audio library on its null output, the cursor manager,
// the fixture levels' files (achievements, empty item-panel lists),
// the time manager on a hand-moved clock, a profile in the game folder, and
// fixture quests compiled from XML into the process's quest and script
// stores, with the game's commands and a few of the suites' own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/ApplicationTestDoubles.h"
#include "core/TextConversion.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "game/play/GameWindow.h"
#include "game/profile/ProfileManager.h"
#include "game/shell/MainMenuWindow.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "platform/MessageBox.h"
#include "platform/NullDevice.h"
#include "quest/Quest.h"
#include "quest/QuestData.h"
#include "quest/Scene.h"
#include "quest/scripts/CommandRegistry.h"
#include "quest/scripts/GameServices.h"
#include "quest/scripts/ScriptData.h"
#include "sound/AudioManager.h"
#include "sound/AudioTestSupport.h"
#include "support/TestSupport.h"
#include "tests/anim/ClipTestSupport.h"

namespace game::test {

// The achievement indices and the quick-solve period as the game's rules fix
// them.
namespace achievement {
constexpr int kQuickSolve = 10;
constexpr int kAllCollections = 13;
constexpr int kNoMinigameSkip = 14;
constexpr int kHogNoHint = 15;
constexpr int kNoHogHint = 16;
constexpr int kLongPlay = 17;
constexpr int kQuickSolveTime = 60000;
} // namespace achievement

// Set before the audio library's first use, as the program starts.
inline const std::string g_PlayNullAudio = bf::test::audio::ConfigureOutput("null");

// What the suites' commands did, in order.
inline std::vector<std::string>& PlayCommandLog()
{
    static std::vector<std::string> log;
    return log;
}

// "mark": logs "mark <value>", done at once.
class MarkCommand : public qe::scripts::CCommandBase {
public:
    MarkCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* context)
        : CCommandBase(scene, context)
    {
        PlayCommandLog().push_back(std::string("mark ") + GetArgument(node, 0));
        SetDone();
    }
    void Update() override {}
};

// "wait": keeps the scripts busy until its n-th update (n its argument).
class WaitCommand : public qe::scripts::CCommandBase {
public:
    WaitCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* context)
        : CCommandBase(scene, context), m_Left(GetIntArgument(node, 0))
    {
    }
    void Update() override
    {
        if (--m_Left <= 0)
            SetDone();
    }

private:
    int m_Left;
};

// A rectangular area object of a fixture scene.
inline std::string Area(const std::string& id, const std::string& guid, int x, int y, int w, int h)
{
    const auto p = [](int px, int py) { return "<point offset=\"" + std::to_string(px) + " " + std::to_string(py) + "\"/>"; };
    return "<area id=\"" + id + "\" guid=\"" + guid + "\" offset=\"" + std::to_string(x + w / 2) + " " +
           std::to_string(y + h / 2) + "\" size=\"" + std::to_string(w) + " " + std::to_string(h) + "\">" + p(x, y) +
           p(x + w, y) + p(x + w, y + h) + p(x, y + h) + "</area>";
}

// An action block running the commands when the object is clicked with no
// item held.
inline std::string OnClick(const std::string& guid, const std::string& object, const std::string& commands)
{
    return "<action_block guid=\"" + guid + "\" id=\"" + guid + "\" object=\"" + object +
           "\" active_object=\"\"><correct_commands>" + commands + "</correct_commands></action_block>";
}

// The fixture quest: levels "L1", "L2" and "L3" (and "CE" when asked), each
// with a start scene "S<n>" of 1366 x 768 and a second scene "T<n>". In
// every start scene, 100-pixel squares in a row from x = 0: "finish"
// completes the level, "busy" keeps the scripts busy for 50 frames,
// "mark" logs "mark <n>", "door" opens "T<n>"; the clip "HOG" stands in
// L1's start scene. "T<n>" has the square "tk_coin" at x = 0 that logs
// "mark coin".
inline std::string FixtureQuestXml(bool withBonus = false)
{
    std::vector<std::string> levels = {"L1", "L2", "L3"};
    if (withBonus)
        levels.push_back("CE");
    std::string structure;
    std::string content;
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string n = levels[i];
        const std::string start = "S" + n;
        const std::string second = "T" + n;
        structure += "<level id=\"" + n + "\"><scene id=\"" + start + "\" guid=\"" + start +
                     "\" flags=\"1\" size=\"1366 768\" work_area=\"0 0 1366 768\"/><scene id=\"" + second +
                     "\" guid=\"" + second + "\" flags=\"0\" size=\"1366 768\" work_area=\"0 0 1366 768\"/></level>";
        std::string objects = Area("finish", start + "f", 0, 0, 100, 100) + Area("busy", start + "b", 100, 0, 100, 100) +
                              Area("mark", start + "m", 200, 0, 100, 100) + Area("door", start + "d", 300, 0, 100, 100);
        if (i == 0)
            objects += "<clip id=\"HOG\" guid=\"" + start + "h\" clip_id=\"no_such_clip\" offset=\"683 600\" "
                       "size=\"40 40\" color=\"#255 255 255 255\"/>";
        content += "<scene_content guid=\"" + start + "\"><objects>" + objects + "</objects><scripts>" +
                   OnClick(start + "F", "finish", "<complete_level/>") +
                   OnClick(start + "B", "busy", "<wait n=\"50\"/>") +
                   OnClick(start + "M", "mark", "<mark v=\"" + n + "\"/>") +
                   "<scene_block guid=\"" + start + "D\" id=\"" + start + "D\" object=\"door\" scene=\"" + second +
                   "\"/></scripts></scene_content>";
        content += "<scene_content guid=\"" + second + "\"><objects>" + Area("tk_coin", second + "c", 0, 0, 100, 100) +
                   "</objects><scripts>" + OnClick(second + "C", "tk_coin", "<mark v=\"coin\"/>") +
                   "</scripts></scene_content>";
    }
    return "<quest><Structure>" + structure + "</Structure>" + content + "</quest>";
}

// The clips the play window's panel loads when it is made, empty: the hint
// button's looks and glows and the nine navigation arrows. A suite that
// wants no message of the panel declares them.
inline std::string PanelClipsXml()
{
    std::string clips;
    for (const char* name : {"ahint_normal", "ahint_normal_over", "ahint_normal_apply", "ahint_normal_refreshing",
                             "ahint_tutu", "skip_normal", "skip_normal_over", "skip_apply", "skip_normal_refreshing",
                             "hint_glow", "hint_glow_pacan", "hint_glow_pacan2", "hint_glow_pacan3"})
        clips += std::string("<Clip id=\"") + name + "\" w=\"40\" h=\"30\"/>";
    for (int i = 0; i < 9; ++i)
        clips += "<Clip id=\"arrow_" + std::to_string(i) + "\" w=\"40\" h=\"40\"/>";
    return "<clips>" + clips + "</clips>";
}

// The design-size play screen's surroundings; the window itself is the
// test's to make (Make). The fixture levels have no navigation arrows.
class PlayFixture : public bf::test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bf::core::CApplication::SetServiceFactories({
            [this] {
                auto r = std::make_unique<bf::CRenderer>();
                m_Renderer = r.get();
                return std::unique_ptr<bf::core::CRendererInterface>(std::move(r));
            },
            [this] {
                auto g = std::make_unique<bf::test::FakeGuiManager>(journal);
                gui = g.get();
                return std::unique_ptr<bf::core::CGuiManagerInterface>(std::move(g));
            },
        });
        if (!GameSettings().empty())
            WriteGameXml(GameSettings());
        m_Screen = std::make_unique<bf::test::NullDeviceWindow>(1366, 768);
        m_App = std::make_unique<bf::core::CApplication>();
        bf::CTextureManager::GetInstance().ResetForTests();
        m_Renderer->SetSourceSize(1366, 768);
        ASSERT_TRUE(m_Renderer->SetMode(false, true, 1366, 768));
        ASSERT_TRUE(m_App->GetSettings().ParseXmlString("<?xml version=\"1.0\"?>" + GuiXml()));
        platform::ClearRecordedMessageBoxes();
        std::filesystem::create_directories(gameDir + "/properties");
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/achievements.xml",
                                             "<?xml version=\"1.0\"?>\n<Achievements/>\n"));
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/navigation_arrows.xml",
                                             "<?xml version=\"1.0\"?>\n<n><level id=\"L1\"/><level id=\"L2\"/>"
                                             "<level id=\"L3\"/><level id=\"CE\"/></n>\n"));

        // The fixture levels have no hidden-object item panel lists.
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/hogs.xml",
                                             "<?xml version=\"1.0\"?>\n<hogs><level id=\"L1\"/><level id=\"L2\"/>"
                                             "<level id=\"L3\"/><level id=\"CE\"/></hogs>\n"));
        UseEdition(kStandardEdition);
        qe::scripts::RegisterGameCommands();
        auto& registry = qe::scripts::CCommandRegistry::GetInstance();
        registry.Register("mark", &qe::scripts::CCommandRegistry::Make<MarkCommand>);
        registry.Register("wait", &qe::scripts::CCommandRegistry::Make<WaitCommand>);
        PlayCommandLog().clear();
        bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
        // The menus the play window goes back to show no splash.
        CMainMenuWindow::SetFirstConstruction(false);
        SetMainMenuMaker(&MakeMainMenuWindow);
        Advance(10);
    }
    void TearDown() override
    {
        window.reset();
        LoadQuest("<quest/>");
        PlayCommandLog().clear();
        CProfileManager::DestroyInstance();
        bf::sound::CAudioManager::DestroyInstance();
        m_Renderer->ReleaseDevice(false);
        bf::CTextureManager::GetInstance().ResetForTests();
        m_App.reset();
        m_Screen.reset();
        CMainMenuWindow::SetFirstConstruction(true);
        SetMainMenuMaker(nullptr);
        platform::ClearRecordedMessageBoxes();
        AppTest::TearDown();
    }

    // The attributes of game.xml's "settings" (none by default).
    virtual std::string GameSettings() const { return ""; }
    // The application's "GUI" element: the play window's own by default.
    virtual std::string GuiXml() const { return "<GUI><window id=\"main_game_window\"/></GUI>"; }
    // A fresh profile manager of the edition with the profile "Ann" chosen.
    void UseEdition(int edition)
    {
        CProfileManager::DestroyInstance();
        CProfileManager::Create(bf::Utf8ToWide(gameDir + "/saves").c_str(), edition);
        CProfileManager::GetInstance()->SelectProfile(CProfileManager::GetInstance()->AddProfile(u"Ann"));
    }
    CProfile& Profile() { return *CProfileManager::GetInstance()->GetCurrentProfile(); }
    // The current profile's save file.
    std::string SaveFile()
    {
        char16_t path[1024];
        EXPECT_TRUE(CProfileManager::GetInstance()->GetSaveFilePath(&Profile(), path, 1024));
        return bf::WideToUtf8(path);
    }

    // Compiles the quest XML (without its declaration) into the process's
    // quest and script stores.
    void LoadQuest(const std::string& xml)
    {
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/quest.xml",
                                             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + xml));
        bf::CVirtualFileSystem files;
        qe::scripts::CScriptData::GetInstance().LoadFromSource(files);
        qe::CQuestData::GetInstance().LoadFromSource(files);
    }
    // A new play window (the old one goes first).
    CGameWindow& Make()
    {
        window.reset();
        window = new CGameWindow();
        return *window;
    }
    // A new play window on the fixture quest, its game started.
    CGameWindow& Start(bool bonus = false)
    {
        LoadQuest(FixtureQuestXml(bonus));
        Make().StartGame(bonus);
        Frame();
        return *window;
    }
    // Moves the clock and updates the time manager.
    void Advance(int ms)
    {
        bf::test::TestClock().Advance(ms);
        bf::CTimeManager::GetInstance().Update();
    }
    // One frame of the play window, as the GUI manager runs it.
    void Frame(int ms = 16)
    {
        Advance(ms);
        window->UpdateTree();
    }
    // Frames until a scene change through black is over.
    void FinishTransition()
    {
        for (int i = 0; i < 100 && window->IsTransitionRunning(); ++i)
            Frame(100);
    }
    // A press of the left (0) or right (1) button, both passes; the first
    // pass's answer.
    bool Click(int x, int y, int button = 0)
    {
        const bool taken = window->OnMouseDown(bf::CPoint(x, y), button, 0, false);
        window->OnMouseDown(bf::CPoint(x, y), button, 0, true);
        return taken;
    }
    void Hover(int x, int y)
    {
        window->OnMouseMove(bf::CPoint(x, y), 0, false);
        window->OnMouseMove(bf::CPoint(x, y), 0, true);
    }
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(PlayCommandLog());
        return log;
    }
    // The name of the scene the play window shows on top.
    std::string TopScene()
    {
        qe::CScene* scene = window->GetTopView().GetScene();
        return scene ? scene->GetName().Chars() : "";
    }
    // The root window queued with the application since the last look.
    bf::core::CWindowPtr TakeQueuedRoot()
    {
        bf::core::CWindowPtr root = gui->root;
        gui->root.reset();
        return root;
    }
    int Cursor() const { return bf::CCursorManager::GetInstance().GetCursor(); }

    boost::intrusive_ptr<CGameWindow> window;
    bf::CRenderer* m_Renderer = nullptr;

private:
    std::unique_ptr<bf::test::NullDeviceWindow> m_Screen;
    std::unique_ptr<bf::core::CApplication> m_App;
};

} // namespace game::test
