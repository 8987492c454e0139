/*
 * The chooser reads the chapter and the extras flags from the current profile and decides what its
 * main and bonus buttons do. A press sends a start message to the menu below, opens a notice as
 * the chooser's own child, or leaves a locked bonus to the menu's bubble. The tests set the
 * profile, open the chooser, press, and then look at the messages heard and at the child window.
 * The unlock animation runs on the test clock, so it is stepped by Frame.
 */
#include "game/shell/PlayWindow.h"

#include "game/shell/MainMenuWindow.h"
#include "game/ui/GenericDialog.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CPlayWindow;

// The chooser over the main menu stand-in. Without pictures the buttons
// have no size, so each test gives them their places.
class Chooser : public ShellWindowsFixture {
protected:
    void SetUp() override
    {
        ShellWindowsFixture::SetUp();
        UseProfiles({u"ann"}, game::kCollectorsEdition);
        Advance(16);
    }
    boost::intrusive_ptr<CPlayWindow> Open(int chapter, int flags)
    {
        // The profile is filled in before the chooser is made, because the constructor takes no
        // arguments and the state can reach it only this way.
        Current()->SetCurrentLevel(chapter);
        Current()->SetExtrasFlags(flags);
        boost::intrusive_ptr<CPlayWindow> chooser(new CPlayWindow());
        menu->OpenChildWindow(chooser);
        // The getters give const references; the cast lets the test write the rectangles that
        // missing pictures leave empty. The two do not overlap: one ends at x 296, the other
        // starts at 351.
        auto& main = const_cast<CPlayWindow::SimpleButton&>(chooser->GetMainButton());
        auto& bonus = const_cast<CPlayWindow::SimpleButton&>(chooser->GetBonusButton());
        main.rect = CRect(46, 72, 250, 300);
        bonus.rect = CRect(351, 72, 250, 300);
        return chooser;
    }
    // A press in both passes, with the button given.
    static bool Press(CPlayWindow& chooser, const CRect& rect, int button = 0)
    {
        const CPoint point(rect.x + 10, rect.y + 10);
        chooser.OnMouseDown(point, button, 0, false);
        // The answer of the second, broadcast pass is the one the tests check.
        return chooser.OnMouseDown(point, button, 0, true);
    }
    static void Frame(CPlayWindow& chooser, int ms)
    {
        // The clock moves first, so that the update sees the elapsed time.
        Advance(ms);
        chooser.UpdateTree();
    }
    static bool ShowsInfo(const CPlayWindow& chooser)
    {
        // Without a child, or with one of another type, the cast gives null and the answer is
        // false.
        auto info = boost::dynamic_pointer_cast<game::CGenericDialog>(chooser.GetChildWindow());
        return info && info->GetMode() == game::CGenericDialog::kOk;
    }
};

TEST_F(Chooser, EachChapterStateLeadsWhereItShould)
{
    const struct {
        int chapter, flags;
        bool unlocked;
        const char* main;   // message, or null for the notice
        const char* bonus;  // message, null for the notice, "" for locked
    } cases[] = {
        {game::kMainStoryRunning, 0, false, "start_se", ""},
        {game::kBonusRunning, 0, true, nullptr, "start_ce"},
        {game::kBonusFinished, game::kExtrasBonusUnlocked, true, nullptr, nullptr},
        {game::kMainStoryFinished, game::kExtrasBonusUnlocked, true, nullptr, "start_bonus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chapter);
        *Current() = game::CProfile(u"ann", "abcdefgh");
        // Each button gets a chooser of its own, since a press may leave a notice open over the
        // first one.
        for (const char* which : {"main", "bonus"}) {
            const bool isMain = std::string(which) == "main";
            auto chooser = Open(c.chapter, c.flags);
            // The bonus counts as unlocked in the running bonus chapter even with no flags set, so
            // the chapter alone can decide it.
            EXPECT_EQ(chooser->IsBonusUnlocked(), c.unlocked);
            // Drops what was heard while opening, so that only the press is judged.
            Heard();
            // The right button presses as the left one does.
            EXPECT_TRUE(Press(*chooser, isMain ? chooser->GetMainButton().rect : chooser->GetBonusButton().rect, 1));
            const char* expected = isMain ? c.main : c.bonus;
            // Null is tested before the first character is read. A null then demands the notice,
            // and an empty string demands neither message nor notice.
            if (expected && *expected) {
                EXPECT_EQ(Heard(), Log{std::string("message ") + expected + " from nobody"}) << which;
            } else {
                EXPECT_TRUE(Heard().empty()) << which;
                EXPECT_EQ(ShowsInfo(*chooser), expected == nullptr) << which;
            }
            menu->CloseChildWindow();
        }
    }
}

TEST_F(Chooser, TheNoticesOkClosesTheChooserWhileItIsHandled)
{
    auto chooser = Open(game::kBonusFinished, game::kExtrasBonusUnlocked);
    Press(*chooser, chooser->GetMainButton().rect);
    ASSERT_TRUE(ShowsInfo(*chooser));
    auto info = boost::dynamic_pointer_cast<game::CGenericDialog>(chooser->GetChildWindow());
    gui::CBaseWidget* ok = info->FindChild("ok_button", false).get();
    // The test lets go of its own references to the dialog and the chooser, so the window tree
    // alone keeps them. The OK press then closes the chooser from inside a call on its child, the
    // situation this test is about.
    game::CGenericDialog* raw = info.get();
    info.reset();
    chooser.reset();
    raw->OnMessage("pressed", ok);
    menu->UpdateTree();
    EXPECT_EQ(menu->GetChildWindow(), nullptr);
}

TEST_F(Chooser, TheUnlockPlaysOnceAndIgnoresPressesMeanwhile)
{
    auto chooser = Open(game::kMainStoryFinished, game::kExtrasBonusAnimation | game::kExtrasBonusUnlocked);
    EXPECT_FALSE(Current()->HasExtrasFlag(game::kExtrasBonusAnimation)) << "shown once";
    EXPECT_TRUE(chooser->IsBonusUnlocked());
    EXPECT_EQ(chooser->GetUnlockDelay(), 500);
    EXPECT_EQ(chooser->GetBonusButton().state, 2) << "the disabled look until the pointer moves";
    Heard();
    // During the delay presses do nothing and the pointer lights nothing.
    EXPECT_TRUE(Press(*chooser, chooser->GetBonusButton().rect));
    const CRect bonus = chooser->GetBonusButton().rect;
    EXPECT_TRUE(chooser->OnMouseMove(CPoint(bonus.x + 10, bonus.y + 10), 0, true));
    // The first pointer move ends the disabled look, 2, but during the delay it gives the normal
    // look, 0, and not the lit one, 1.
    EXPECT_EQ(chooser->GetBonusButton().state, 0);
    Frame(*chooser, 300);
    EXPECT_EQ(chooser->GetUnlockDelay(), 200);
    Frame(*chooser, 250);
    EXPECT_EQ(chooser->GetUnlockDelay(), 0);
    // 250 ms against the 200 left: the delay stops at 0 and the extra 50 ms are not taken from the
    // animation, which keeps its full 1500.
    EXPECT_EQ(chooser->GetUnlockTime(), 1500);
    // The animation: presses still do nothing, but the pointer lights.
    EXPECT_TRUE(Press(*chooser, chooser->GetMainButton().rect));
    EXPECT_TRUE(chooser->OnMouseMove(CPoint(bonus.x + 10, bonus.y + 10), 0, true));
    EXPECT_EQ(chooser->GetBonusButton().state, 1);
    Frame(*chooser, 1000);
    EXPECT_EQ(chooser->GetUnlockTime(), 500);
    Frame(*chooser, 1000);
    // Only 500 ms were left, so the 1000 ms frame stops at 0 and does not go negative.
    EXPECT_EQ(chooser->GetUnlockTime(), 0);
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(Press(*chooser, chooser->GetBonusButton().rect));
    EXPECT_EQ(Heard(), Log{"message start_bonus from nobody"});
    // The next opening shows the bonus unlocked at once.
    menu->CloseChildWindow();
    // Opened with no flags at all: the finished main story is enough to show the bonus unlocked,
    // and without the animation flag there is no delay.
    auto again = Open(game::kMainStoryFinished, 0);
    EXPECT_EQ(again->GetUnlockDelay(), 0);
    EXPECT_TRUE(again->IsBonusUnlocked());
}

TEST_F(Chooser, PlacedAndScaledOnTheDesignArea)
{
    auto chooser = Open(game::kMainStoryRunning, 0);
    EXPECT_FLOAT_EQ(chooser->GetPosition().x, (1366 - 700) / 2.0f);
    EXPECT_FLOAT_EQ(chooser->GetPosition().y, (768 - 420) / 2.0f);
    app->GetRenderer()->SetSourceSize(2048, 1152);
    chooser->Relayout();
    // The scale follows the height: 1152 / 768 is exactly 1.5, while 2048 / 1366 is slightly less.
    EXPECT_FLOAT_EQ(chooser->GetTransform().m00, 1.5f);
    EXPECT_FLOAT_EQ(chooser->GetPosition().x, (2048 - 700 * 1.5f) / 2);
    // The window's width is scaled to 1050, but the 22 beyond its edge is not, which gives 1072.
    EXPECT_EQ(chooser->GetCloseButton().rect.x, static_cast<int>(700 * 1.5f + 22));
    app->GetRenderer()->SetSourceSize(1366, 768);
}

// The locked bonus chapter answers in the main menu's bubble.
TEST_F(Chooser, LockedBonusSpeaksThroughTheMenusBubble)
{
    // The main menu reads its layout while being built, so the file comes first; an empty layout
    // will do, as no menu button is used.
    ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/mm_layout.xml", "<?xml version=\"1.0\"?><Layout/>"));
    game::CMainMenuWindow::SetFirstConstruction(false);
    boost::intrusive_ptr<game::CMainMenuWindow> mainMenu(new game::CMainMenuWindow());
    // The flag is static and outlives this test, so it is put back as soon as the menu is built.
    game::CMainMenuWindow::SetFirstConstruction(true);
    Current()->SetCurrentLevel(game::kMainStoryRunning);
    boost::intrusive_ptr<CPlayWindow> chooser(new CPlayWindow());
    mainMenu->OpenChildWindow(chooser);
    auto& bonus = const_cast<CPlayWindow::SimpleButton&>(chooser->GetBonusButton());
    bonus.rect = CRect(351, 72, 250, 300);
    EXPECT_TRUE(Press(*chooser, bonus.rect));
    EXPECT_TRUE(mainMenu->GetBubbleHelp().IsShown());
    EXPECT_EQ(mainMenu->GetChildWindow(), chooser) << "nothing else happens";
}

} // namespace
} // namespace bf::test
