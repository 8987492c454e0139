#include "game/app/GameApplication.h"

#include <set>

#include "core/ApplicationTestDoubles.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/BubbleHelp.h"
#include "gui/BaseWindow.h"
#include "gui/GuiTestSupport.h"
#include "quest/SceneScriptInterface.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CGameApplication;
using game::CProfileManager;

// The game application started on the stand-in renderer and GUI manager in
// a game folder that holds only the wrong-action sound.
class GameApplication : public WindowedAppTest<CGameApplication> {
protected:
    void SetUp() override
    {
        WindowedAppTest::SetUp();
        mkdir((gameDir + "/properties").c_str(), 0755);
        mkdir((gameDir + "/sounds").c_str(), 0755);
        // The sound and its settings file must exist before Start(), because the wrong-action test
        // counts sounds that really play.
        ASSERT_TRUE(audio::WriteSound(gameDir + "/sounds/wrong.ogg", {{1.0, 0.3, 0.3}}));
        ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/sounds.xml",
                                   "<?xml version=\"1.0\"?>\n<sounds><sound id=\"wrong_action 2\" "
                                   "file=\"sounds/wrong.ogg\" group_template=\"sound\"/></sounds>\n"));
    }
    void TearDown() override
    {
        // The bubble function is global and would otherwise still be called in later tests.
        game::SetPlayBubble(nullptr);
        WindowedAppTest::TearDown();
        // The managers go after the base teardown, so they still exist while it runs.
        CProfileManager::DestroyInstance();
        sound::CAudioManager::DestroyInstance();
    }
    void Start(int edition = game::kStandardEdition)
    {
        StartWindowed(std::make_unique<CGameApplication>(edition, std::vector<std::string>{"game"}));
    }
    std::string Saves() const
    {
        // Copies the UTF-16 folder name unit by unit into chars, which is right only while the
        // path is plain ASCII.
        const std::u16string& folder = CProfileManager::GetInstance()->GetFolder();
        return std::string(folder.begin(), folder.end());
    }
};

TEST_F(GameApplication, StartsWithProfilesSoundsAndTheWrongActionReaction)
{
    Start();
    CProfileManager* profiles = CProfileManager::GetInstance();
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->GetGameMode(), 3);
    // The saves folder lies under the application data folder, or is the relative "saves" when
    // that folder's name is empty.
    EXPECT_EQ(Saves(), app->GetAppDataFolder().size() ? std::string(app->GetAppDataFolder().begin(),
                                                                     app->GetAppDataFolder().end()) + "/saves"
                                                       : "saves");
    // Without "settings.xml": full screen at the desktop size.
    EXPECT_EQ(profiles->GetScreenMode(), 1);
    EXPECT_TRUE(renderer->preserveAspect);
    // Without a profile the groups play at the defaults.
    sound::CAudioManager* audio = sound::CAudioManager::GetInstance();
    EXPECT_EQ(audio->GetGroupVolume(CFixedString<char, 88>("sound")), 70.0f);
    EXPECT_EQ(audio->GetGroupVolume(CFixedString<char, 88>("music")), 30.0f);
    EXPECT_NE(qe::GetWrongActionCallback(), nullptr);
}

TEST_F(GameApplication, CollectorsEditionIsTheBuildsValue)
{
    Start(game::kCollectorsEdition);
    EXPECT_TRUE(CProfileManager::GetInstance()->IsCeMode());
}

TEST_F(GameApplication, DesignSizeFollowsTheScreen)
{
    Start();
    // The height stays 768 and the width follows the aspect: 1280 by 800 gives 1.6 * 768 = 1228.8,
    // cut to 1228 for the renderer but kept whole for the layout. 1360 / 768 is about 1.771
    // against 1.779 for 1366 by 768, close enough to take the full 1366. At 1280 by 1024 the width
    // would be only 960; the layout stays at 1366 and the picture is letterboxed instead. In
    // windowed mode the screen's shape changes nothing.
    const struct {
        bool fullscreen;
        int width, height;
        int designWidth;    // the renderer's
        float layoutWidth;  // the windows'
        bool letterboxed;   // aspect preservation switched on
    } cases[] = {
        {true, 1920, 1080, 1366, 1366.0f, false},
        {true, 1280, 800, 1228, 1228.8f, false},
        {true, 1024, 768, 1024, 1024.0f, false},
        {true, 1280, 1024, 1000, 1366.0f, true},  // the renderer keeps what it had
        {false, 800, 600, 1366, 1366.0f, false},
        {false, 1920, 1080, 1366, 1366.0f, false},
        {true, 1360, 768, 1366, 1366.0f, false},  // within 0.01 of the design aspect
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // 1000 is a width that no computed case expects, so a renderer left untouched can be told
        // from one that was set. The flag is cleared for the same reason, as one application
        // serves all the rows.
        renderer->source = CPoint(1000, 768);
        renderer->preserveAspect = false;
        app->OnScreenModeChanged(c.fullscreen, true, c.width, c.height);
        EXPECT_EQ(renderer->source.x, c.designWidth);
        EXPECT_EQ(renderer->source.y, 768);
        EXPECT_FLOAT_EQ(app->GetLayoutWidth(), c.layoutWidth);
        EXPECT_EQ(renderer->preserveAspect, c.letterboxed);
        // The profile manager gets the real proportions in every row, even where the layout
        // ignores them: 800 by 600 in a window still reports 1.333.
        EXPECT_FLOAT_EQ(CProfileManager::GetInstance()->GetScreenAspect(), float(c.width) / float(c.height));
    }
}

TEST_F(GameApplication, AltEnterSwitchesTheModeAndSavesUnlessTheOptionsAreOpen)
{
    Start();
    CProfileManager* profiles = CProfileManager::GetInstance();
    profiles->AddProfile(u"Ann");
    ASSERT_EQ(profiles->GetScreenMode(), 1);
    Send(platform::WM_SYSCOMMAND, platform::SC_KEYMENU, platform::VK_RETURN);
    EXPECT_EQ(profiles->GetScreenMode(), 0);
    // The new mode is on disk right after the switch, without waiting for the game to quit.
    EXPECT_NE(ReadFileBytes(Saves() + "/settings.xml").find("screen_mode=\"0\""), std::string::npos);
    // Another key of the keyboard menu is not Alt+Enter.
    Send(platform::WM_SYSCOMMAND, platform::SC_KEYMENU, 'A');
    EXPECT_EQ(profiles->GetScreenMode(), 0);
    Send(platform::WM_SYSCOMMAND, platform::SC_KEYMENU, platform::VK_RETURN);
    EXPECT_EQ(profiles->GetScreenMode(), 1);

    // The options window anywhere from the topmost window to the root.
    boost::intrusive_ptr<gui::CBaseWindow> root(new gui::CBaseWindow(Name("main_menu_window")));
    boost::intrusive_ptr<gui::CBaseWindow> options(new gui::CBaseWindow(Name("options_window")));
    boost::intrusive_ptr<gui::CBaseWindow> dialog(new gui::CBaseWindow(Name("generic_dialog_with_title")));
    root->OpenChildWindow(options);
    options->OpenChildWindow(dialog);
    gui->root = root;
    // Each pair is a window and its child, which makes the dialog the topmost window and puts the
    // options in the middle of the chain. Looking only at the top or only at the root would miss
    // them.
    gui->children = {{root, options}, {options, dialog}};
    Send(platform::WM_SYSCOMMAND, platform::SC_KEYMENU, platform::VK_RETURN);
    // The mode was 1 before the message, so a switch would have made it 0.
    EXPECT_EQ(profiles->GetScreenMode(), 1);
    gui->children = {};
    root->CloseChildWindow();
    gui->root = nullptr;
}

TEST_F(GameApplication, QuittingSavesProfilesAndSettings)
{
    Start();
    game::CProfile* ann = CProfileManager::GetInstance()->AddProfile(u"Ann");
    // The path is put together before Quit(), while the profile and the manager are sure to exist.
    const std::string prf = Saves() + "/" + ann->GetUid() + ".prf";
    app->Quit();
    EXPECT_NE(ReadFileBytes(prf).find("name=\"Ann\""), std::string::npos);
    EXPECT_NE(ReadFileBytes(Saves() + "/settings.xml").find("<GameSettings"), std::string::npos);
}

// Kept at file scope so that the lambda given to SetPlayBubble can fill it without a capture.
std::vector<int> g_SaidTexts;

TEST_F(GameApplication, WrongActionNeedsAPlayWindowAndPicksOneOfThreeTexts)
{
    Start();
    sound::CAudioManager* audio = sound::CAudioManager::GetInstance();
    // The count is taken as a base, so sounds that the start itself set playing do not disturb the
    // comparisons.
    const int playing = audio->GetPlayingCount();
    qe::GetWrongActionCallback()(qe::RecordName("key"));
    EXPECT_EQ(audio->GetPlayingCount(), playing) << "no play window, no reaction";

    g_SaidTexts.clear();
    game::SetPlayBubble([](int id) { g_SaidTexts.push_back(id); });
    // Thirty calls make the check for more than one text dependable: if the three are equally
    // likely, the chance of one text coming up every time is 1 in 3 to the power of 29.
    for (int i = 0; i < 30; ++i)
        qe::GetWrongActionCallback()(qe::RecordName("key"));
    EXPECT_EQ(g_SaidTexts.size(), 30u);
    const std::set<int> said(g_SaidTexts.begin(), g_SaidTexts.end());
    for (int id : said)
        EXPECT_TRUE(id >= 386 && id <= 388) << id;
    EXPECT_GT(said.size(), 1u) << "chosen anew each time";
    // All thirty sounds must still be playing here, so the calls neither replace nor cut off one
    // another's sound.
    EXPECT_EQ(audio->GetPlayingCount(), playing + 30) << "one sound per call";
}

} // namespace
} // namespace bf::test
