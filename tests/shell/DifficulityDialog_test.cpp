/*
 * Drives the difficulty dialog through its boxes and its OK and Cancel buttons, and checks what
 * reaches the current profile and the menu. The window that opens the dialog decides what OK does:
 * from the menu it starts a new game, from the options or pause window it applies the choice and
 * closes. The first start of a run passes through a notice, remembered in static state that
 * outlives each dialog, so the fixture resets it around every test. Messages sent to the menu are
 * collected in a log that Heard() returns and empties.
 */
#include "game/ui/DifficulityDialog.h"

#include "game/ui/GenericDialog.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CDifficulityDialog;

class Difficulty : public ShellWindowsFixture {
protected:
    void SetUp() override
    {
        ShellWindowsFixture::SetUp();
        // The notice flag is static, so without this reset the outcome of a test would depend on
        // which tests ran before it. TearDown resets it again for suites that follow in the same
        // process.
        CDifficulityDialog::ResetStartNotice();
        UseProfiles({u"Ann"});
    }
    void TearDown() override
    {
        CDifficulityDialog::ResetStartNotice();
        ShellWindowsFixture::TearDown();
    }
    // A dialog opened from the window.
    boost::intrusive_ptr<CDifficulityDialog> OpenFrom(gui::CBaseWindow& opener)
    {
        // The returned pointer is a second reference beside the opener's, so a test can still
        // inspect the dialog after the opener has dropped it.
        boost::intrusive_ptr<CDifficulityDialog> dialog(new CDifficulityDialog());
        opener.OpenChildWindow(dialog);
        return dialog;
    }
    // One character per box in index order: "-x-" means that box 1 alone is checked.
    static std::string Checked(const CDifficulityDialog& dialog)
    {
        std::string marks;
        for (int i = 0; i < 3; ++i)
            marks += dialog.GetBox(i)->IsChecked() ? 'x' : '-';
        return marks;
    }
    // A box's own click: it toggles and tells the dialog.
    static void ClickBox(CDifficulityDialog& dialog, int box)
    {
        // The mark changes before the message goes out, so the dialog meets the state a real click
        // leaves. Clicking box 1 while it is checked hands over an unchecked box 1, and the dialog
        // has to check it again.
        gui::CCheckboxWidget* widget = dialog.GetBox(box);
        widget->SetChecked(!widget->IsChecked(), false);
        dialog.OnMessage("check_changed", widget);
    }
};

TEST_F(Difficulty, BoxesShowTheProfilesChoiceAndActAsOneGroup)
{
    Current()->SetDifficulty(1);
    auto dialog = OpenFrom(*menu);
    EXPECT_EQ(dialog->GetName().GetText(), std::string("difficulity_dlg"));
    EXPECT_EQ(Checked(*dialog), "-x-");
    ClickBox(*dialog, 1);  // the checked box, unchecked by its click
    EXPECT_EQ(Checked(*dialog), "-x-");
    ClickBox(*dialog, 2);
    EXPECT_EQ(Checked(*dialog), "--x");
    // A stored value outside the three leaves every box empty.
    Current()->GetOptions().m_Difficulty = 7;
    auto odd = OpenFrom(*menu);
    EXPECT_EQ(Checked(*odd), "---");
    Press(*odd, "ok_button");
    // The 7 was written straight into the options, so finding it again proves that OK with no
    // checked box writes nothing, not even a default.
    EXPECT_EQ(Current()->GetDifficulty(), 7) << "no box, no change";
}

TEST_F(Difficulty, FirstNewGameOfTheRunWaitsForTheNoticeLaterOnesStartAtOnce)
{
    auto dialog = OpenFrom(*menu);
    ClickBox(*dialog, 2);
    // Empties the log, so that the check after OK sees only what that press caused.
    Heard();
    Press(*dialog, "ok_button");
    EXPECT_EQ(Current()->GetDifficulty(), 2);
    EXPECT_EQ(Current()->GetTutorial(), 1);
    auto notice = boost::dynamic_pointer_cast<game::CGenericDialog>(dialog->GetChildWindow());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetMode(), game::CGenericDialog::kOk);
    EXPECT_TRUE(Heard().empty()) << "nothing starts before the notice is confirmed";
    // The menu replaces the dialog (and so the notice) while the notice's
    // OK is handled.
    menu->onMessage = [this](const char* message) {
        if (std::string(message) == "start_main")
            menu->CloseChildWindow();
    };
    gui::CBaseWidget* ok = notice->FindChild("ok_button", false).get();
    // Drops the test's own reference, leaving the menu's as the one that keeps the dialog. Closing
    // it from the handler then puts the dialog's destruction in the middle of the notice's OK, and
    // the start message must still arrive just once.
    dialog.reset();
    notice->OnMessage("pressed", ok);
    EXPECT_EQ(Heard(), Log{"message start_main from difficulity_dlg"});
    EXPECT_EQ(menu->GetChildWindow(), nullptr);
    notice.reset();

    // Without the handler nobody closes the dialog on "start_main", which shows below that the
    // dialog does not close itself.
    menu->onMessage = nullptr;
    auto second = OpenFrom(*menu);
    Press(*second, "ok_button");
    EXPECT_EQ(Heard(), Log{"message start_main from difficulity_dlg"});
    EXPECT_EQ(second->GetChildWindow(), nullptr) << "no second notice";
    EXPECT_EQ(menu->GetChildWindow(), second) << "the dialog stays until the menu goes";
}

TEST_F(Difficulty, ChangedLaterItClosesAppliesAndCountsOnlyLoweringFromExpert)
{
    // Only the two rows that leave 2 for a lower value are counted; 1 to 0 lowers the difficulty
    // too but adds nothing. For rows that end at 0 the tutorial column is not used: the check
    // expects 0 there, so {2, 0, 1, 1} must leave the tutorial at 0.
    const struct {
        int from, to, counted, tutorial;
    } cases[] = {
        {2, 1, 1, 1}, {2, 0, 1, 1}, {1, 0, 0, 0}, {0, 2, 0, 1}, {2, 2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        game::CProfile* profile = Current();
        *profile = game::CProfile(u"Ann", "abcdefgh");
        // The profile was overwritten in place with a fresh one, so the change count of the
        // previous row does not carry over into this one.
        game::CProfileManager::GetInstance()->SelectProfile(profile);
        profile->SetDifficulty(c.from);
        profile->SetTutorial(0);
        auto options = MakeWindow("options_window", nullptr);
        auto dialog = OpenFrom(*options);
        ClickBox(*dialog, c.to);
        Press(*dialog, "ok_button");
        EXPECT_EQ(options->GetChildWindow(), nullptr);
        EXPECT_EQ(profile->GetDifficulty(), c.to);
        EXPECT_EQ(profile->GetDifficultyChangeCount(), c.counted);
        EXPECT_EQ(profile->GetTutorial(), c.to == 0 ? 0 : c.tutorial);
    }

    // A root named as the play screen while no play screen exists: the
    // choice is stored all the same.
    app->SetRootWindow(MakeWindow("main_game_window", nullptr));
    // The opener is neither the menu nor the options window, so this also covers applying from a
    // pause window.
    auto pause = MakeWindow("pause_window", nullptr);
    auto dialog = OpenFrom(*pause);
    ClickBox(*dialog, 0);
    Press(*dialog, "ok_button");
    EXPECT_EQ(Current()->GetDifficulty(), 0);
}

TEST_F(Difficulty, CancelStoresNothingAndNoProfileStoresNothing)
{
    auto dialog = OpenFrom(*menu);
    ClickBox(*dialog, 2);
    Heard();
    Press(*dialog, "cancel_button");
    EXPECT_EQ(Current()->GetDifficulty(), 0);
    EXPECT_EQ(menu->GetChildWindow(), nullptr);
    EXPECT_TRUE(Heard().empty());

    // With no current profile the dialog falls back to box 0. Ann is still in the manager's list,
    // and her unchanged 0 at the end shows that the choice of 2 was not written to her by mistake.
    game::CProfileManager::GetInstance()->SelectProfile(nullptr);
    auto options = MakeWindow("options_window", nullptr);
    auto without = OpenFrom(*options);
    EXPECT_EQ(Checked(*without), "x--");
    ClickBox(*without, 2);
    Press(*without, "ok_button");
    EXPECT_EQ(options->GetChildWindow(), nullptr);
    EXPECT_EQ(game::CProfileManager::GetInstance()->GetProfile(0)->GetDifficulty(), 0);
}

} // namespace
} // namespace bf::test
