// The pause menu over the play window: its placement at two screen widths,
// each button's message in both editions, and the dialogs it hosts.
#include "PlayTestSupport.h"

#include "core/StringTable.h"
#include "game/play/overlays/PauseMenu.h"
#include "game/ui/AchievementsWindow.h"
#include "game/ui/DifficulityDialog.h"
#include "game/ui/OptionsWindow.h"
#include "gui/ButtonWidget.h"
#include "gui/WidgetFactory.h"

namespace game::test {
namespace {

// Play window tests with a real pause menu built from fixture XML. The window sizes given here are
// the numbers behind the positions the tests expect.
class PauseMenu : public PlayFixture {
protected:
    std::string GuiXml() const override
    {
        // Each button's text is its own id, so a test can see whether the menu has replaced it:
        // the third reads "achievements" until the menu changes it.
        const auto button = [](const char* id, int y) {
            return std::string("<button_widget id=\"") + id + "\" button_template=\"b\" abs_pos=\"true\" x=\"50\" y=\"" +
                   std::to_string(y) + "\" width=\"300\" height=\"50\" text=\"" + id + "\"/>";
        };
        // The buttons are 50 high and 70 apart, so the last ends at 280 of the menu's 300.
        return "<GUI><window id=\"main_game_window\"/><window id=\"pause_window\" width=\"400\" height=\"300\">" +
               button("continue", 20) + button("options", 90) + button("achievements", 160) +
               button("main_menu", 230) +
               "</window><window id=\"options_window\" width=\"500\" height=\"400\"/>"
               "<window id=\"difficulity_dlg\" width=\"520\" height=\"400\"/>"
               "<window id=\"achievements_window\" width=\"900\" height=\"600\"/></GUI>";
    }
    void SetUp() override
    {
        PlayFixture::SetUp();
        bf::RegisterWidgetKinds();
        // The base SetUp has parsed the GUI element into these settings. The buttons name template
        // "b", which in turn names "l", so both are added before a menu is made.
        ASSERT_TRUE(bf::core::CApplication::GetInstance()->GetSettings().ParseXmlString(
            "<?xml version=\"1.0\"?><GUITemplates><label_template id=\"l\"/>"
            "<button_template id=\"b\" label_template=\"l\"/></GUITemplates>"));
        // Text 214 is what the third button shows in the standard edition.
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/strings.xml",
                                             "<?xml version=\"1.0\" encoding=\"utf-8\"?><strings>"
                                             "<s id=\"214\">Difficulty</s></strings>"));
        bf::CVirtualFileSystem files;
        bf::CStringTable::GetInstance().Load(files);
    }
    // The play window with its pause menu open, as the menu button opens it.
    CPauseMenu& OpenMenu()
    {
        Start();
        window->OnMessage("menu_button", nullptr);
        auto* menu = dynamic_cast<CPauseMenu*>(window->GetChildWindow().get());
        EXPECT_NE(menu, nullptr);
        EXPECT_TRUE(window->IsMenuWindowOpen());
        return *menu;
    }
    // Sends the message a pressed button would send, without the mouse; the menu tells its buttons
    // apart by the sender.
    void Press(CPauseMenu& menu, bf::gui::CBaseWidget* button)
    {
        ASSERT_NE(button, nullptr);
        menu.OnMessage("pressed", button);
    }
};

TEST_F(PauseMenu, SitsEightyAboveTheMiddleAtEveryWidth)
{
    CPauseMenu& menu = OpenMenu();
    // (1366 - 400) / 2 is 483 across, and (768 - 300) / 2 - 80 is 154 down. At 1024 wide, x
    // becomes (1024 - 400) / 2 = 312 while y stays.
    EXPECT_EQ(menu.GetPosition().x, 483.0f);
    EXPECT_EQ(menu.GetPosition().y, 154.0f);
    m_Renderer->SetSourceSize(1024, 768);
    window->UpdateLayout();
    EXPECT_EQ(menu.GetPosition().x, 312.0f);
    EXPECT_EQ(menu.GetPosition().y, 154.0f);
    m_Renderer->SetSourceSize(1366, 768);
}

TEST_F(PauseMenu, ContinueAndMainMenuTellThePlayWindow)
{
    CPauseMenu& menu = OpenMenu();
    // Read after the first frame that Start runs, so the later difference is exactly the 500 ms of
    // the frame after Continue.
    const int countdown = window->GetAutosaveCountdown();
    Frame(500);
    EXPECT_EQ(window->GetAutosaveCountdown(), countdown) << "the game is frozen";
    Press(menu, menu.GetContinueButton());
    EXPECT_FALSE(window->IsMenuWindowOpen());
    EXPECT_EQ(window->GetChildWindow(), nullptr);
    Frame(500);
    EXPECT_EQ(window->GetAutosaveCountdown(), countdown - 500);

    // The first menu was closed, so the second button is tried in a wholly new game.
    CPauseMenu& again = OpenMenu();
    Press(again, again.GetMainMenuButton());
    // The fake GUI manager keeps the root window it was handed, which is how the change to the
    // main menu is seen.
    EXPECT_NE(dynamic_cast<CMainMenuWindow*>(TakeQueuedRoot().get()), nullptr);
}

TEST_F(PauseMenu, OptionsOpenOverTheMenuAndCloseWithOkOrCancel)
{
    CPauseMenu& menu = OpenMenu();
    // Both messages are tried on the same menu, which also shows that the options can be opened a
    // second time.
    for (const char* closing : {"options_window_ok", "options_window_cancel"}) {
        SCOPED_TRACE(closing);
        Press(menu, menu.GetOptionsButton());
        auto* options = dynamic_cast<COptionsWindow*>(menu.GetChildWindow().get());
        ASSERT_NE(options, nullptr);
        // Centred 80 above the middle of the screen, in the menu's terms.
        EXPECT_FLOAT_EQ(options->GetGlobalPosition(true).y, (768.0f - 400.0f) / 2 - 80.0f);
        // Sent in place of a press inside the options window. The menu lets that window go, so the
        // pointer is not used afterwards.
        menu.OnMessage(closing, options);
        EXPECT_EQ(menu.GetChildWindow(), nullptr);
        EXPECT_EQ(window->GetChildWindow().get(), &menu) << "the pause menu stays open";
    }
}

TEST_F(PauseMenu, TheStandardEditionsThirdButtonChoosesTheDifficulty)
{
    CPauseMenu& menu = OpenMenu();
    auto* third = dynamic_cast<bf::gui::CButtonWidget*>(menu.GetAchievementsButton());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetText(), u"Difficulty");
    Press(menu, third);
    auto* dialog = dynamic_cast<CDifficulityDialog*>(menu.GetChildWindow().get());
    ASSERT_NE(dialog, nullptr);
    // (1366 - 520) / 2 is 423 and (768 - 400) / 2 is 184: this dialog sits in the exact middle,
    // without the 80 the options window is raised by.
    EXPECT_FLOAT_EQ(dialog->GetGlobalPosition(true).x, (1366.0f - 520.0f) / 2);
    EXPECT_FLOAT_EQ(dialog->GetGlobalPosition(true).y, (768.0f - 400.0f) / 2);
    EXPECT_EQ(window->GetChildWindow().get(), &menu);
}

TEST_F(PauseMenu, TheCollectorsEditionOpensTheAchievementsInItsPlace)
{
    // Chosen before the menu opens, because changing the edition replaces the profile manager and
    // its profile.
    UseEdition(kCollectorsEdition);
    CPauseMenu& menu = OpenMenu();
    auto* third = dynamic_cast<bf::gui::CButtonWidget*>(menu.GetAchievementsButton());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetText(), u"achievements");
    Press(menu, third);
    // The achievements are a child of the play window and take the menu's place there, unlike the
    // options and the difficulty dialog, which open as children of the menu. The earlier menu and
    // button pointers are not used from here on.
    auto* achievements = dynamic_cast<CAchievementsWindow*>(window->GetChildWindow().get());
    ASSERT_NE(achievements, nullptr);
    EXPECT_TRUE(window->IsMenuWindowOpen());
    // Its back button asks for the pause menu again.
    window->OnMessage("menu_button", achievements);
    EXPECT_NE(dynamic_cast<CPauseMenu*>(window->GetChildWindow().get()), nullptr);
    EXPECT_TRUE(window->IsMenuWindowOpen());
}

} // namespace
} // namespace game::test
