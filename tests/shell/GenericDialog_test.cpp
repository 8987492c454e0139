/*
 * Checks the game's dialogs, the notices about damaged or unsaved files and the replacing file
 * copy. The fixture builds an application whose settings come from an XML string, and an opener
 * window. A test makes a dialog, opens it as the opener's child and hands it by hand the messages
 * its buttons would send. A press marks the dialog as removed, and UpdateTree runs on the opener
 * before it is expected to be free again. The copy test uses only the game folder.
 */
#include "game/ui/GenericDialog.h"

#include "core/ApplicationTestDoubles.h"
#include "core/Settings.h"
#include "game/profile/FileCopy.h"
#include "game/profile/FileNotices.h"
#include "game/shell/CorruptProfileDlg.h"
#include "gui/GuiTestSupport.h"
#include "gui/WidgetFactory.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CGenericDialog;

// The help button is in no mode's row; its press serves as the case that must run neither
// callback.
constexpr const char* kButtons =
    "<button_widget id=\"ok_button\" abs_pos=\"true\" width=\"150\" height=\"50\"/>"
    "<button_widget id=\"cancel_button\" abs_pos=\"true\" width=\"150\" height=\"50\"/>"
    "<button_widget id=\"yes_button\" abs_pos=\"true\" width=\"150\" height=\"50\"/>"
    "<button_widget id=\"no_button\" abs_pos=\"true\" width=\"150\" height=\"50\"/>"
    "<button_widget id=\"help_button\" abs_pos=\"true\" width=\"10\" height=\"10\"/>";

// An application on the stand-in renderer whose settings hold the dialogs'
// windows (no looks: the widgets have their sizes from the elements).
class Dialogs : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterWidgetKinds();
        app = std::make_unique<core::CApplication>();
        const std::string gui = std::string("<?xml version=\"1.0\"?><GUI>") +
                                "<window id=\"generic_dialog_without_title\" width=\"520\" height=\"300\">" +
                                "<label_widget id=\"message_label\" width=\"400\" height=\"40\"/>" + kButtons +
                                "</window><window id=\"corrupt_dlg\" width=\"400\" height=\"200\">"
                                "<vbox><button_widget id=\"ok_button\" width=\"150\" height=\"50\"/></vbox>"
                                "</window></GUI>";
        // If the text does not parse, this fatal failure leaves SetUp and the test body is not
        // run, so no test meets a null opener.
        ASSERT_TRUE(app->GetSettings().ParseXmlString(gui));
        opener = new gui::CBaseWindow(Name("opener"));
        // Away from the origin, so that a dialog centred on the opener and one centred on the
        // design area would give different positions.
        opener->SetPosition(100, 50);
    }
    void TearDown() override
    {
        // The opener and the dialogs it holds go first, while the application they were made under
        // still exists.
        opener.reset();
        app.reset();
        AppTest::TearDown();
    }
    // Gives a raw pointer that is good only while the window keeps the child, and null when there
    // is none of that name. False is enough here because these buttons lie directly in the window;
    // the one inside a vbox below is looked up with true.
    static gui::CBaseWidget* Child(gui::CBaseWidget& window, const char* name)
    {
        return window.FindChild(name, false).get();
    }

    std::unique_ptr<core::CApplication> app;
    boost::intrusive_ptr<gui::CBaseWindow> opener;
};

// The row is centred in the window's 520. One button stands at (520 - 150) / 2 = 185. Two with 25
// between them take 325, so the first is at (520 - 325) / 2 = 97.5 and the second 175 further, at
// 272.5.
TEST_F(Dialogs, EachModeShowsItsButtonsInACentredRow)
{
    const struct {
        int mode;
        std::vector<const char*> shown;
        std::vector<float> x;  // of the shown buttons
    } cases[] = {
        {CGenericDialog::kOk, {"ok_button"}, {185}},
        {CGenericDialog::kOkCancel, {"ok_button", "cancel_button"}, {97.5f, 272.5f}},
        {CGenericDialog::kYesNo, {"yes_button", "no_button"}, {97.5f, 272.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        game::CGenericDialogPtr dialog = CGenericDialog::Create(c.mode);
        dialog->UpdateTree();  // drops the buttons the mode does not use
        opener->OpenChildWindow(dialog);
        for (const char* name : {"ok_button", "cancel_button", "yes_button", "no_button"}) {
            // Compared as strings, since two equal literals need not share an address. The
            // iterator's distance from the start then picks the expected x.
            const auto it = std::find_if(c.shown.begin(), c.shown.end(),
                                         [&](const char* shown) { return std::string(shown) == name; });
            gui::CBaseWidget* button = Child(*dialog, name);
            EXPECT_EQ(button != nullptr, it != c.shown.end()) << name;
            if (button && it != c.shown.end()) {
                EXPECT_FLOAT_EQ(button->GetPosition().x, c.x[size_t(it - c.shown.begin())]) << name;
                EXPECT_FLOAT_EQ(button->GetPosition().y, 200) << name;
            }
        }
        // Centred on the design area, whatever the opener's place.
        EXPECT_FLOAT_EQ(dialog->GetPosition().x, (1366 - 520) / 2.0f - 100);
        // The position is relative to the opener at (100, 50): 423 - 100 = 323 across and 234 - 50
        // = 184 down.
        EXPECT_FLOAT_EQ(dialog->GetPosition().y, (768 - 300) / 2.0f - 50);
        opener->CloseChildWindow();
    }
}

TEST_F(Dialogs, ButtonsCallBackAndClose)
{
    int positive = 0, negative = 0;
    void* seen = nullptr;
    int data = 7;
    // A new dialog for each press, because a press closes it whichever button was used.
    for (const char* pressed : {"yes_button", "no_button", "help_button"}) {
        SCOPED_TRACE(pressed);
        game::CGenericDialogPtr dialog = CGenericDialog::Create(CGenericDialog::kYesNo);
        dialog->SetYesCallback([&](CGenericDialog&, void* user) { ++positive, seen = user; })
            .SetNoCallback([&](CGenericDialog&, void*) { ++negative; })
            .SetUserData(&data)
            .SetTitle(3);
        opener->OpenChildWindow(dialog);
        dialog->OnMessage("overed", Child(*dialog, pressed));
        EXPECT_FALSE(dialog->GetFlags() & gui::kWidgetRemoved) << "only presses count";
        dialog->OnMessage("pressed", Child(*dialog, pressed));
        EXPECT_TRUE(dialog->GetFlags() & gui::kWidgetRemoved);
        // The removed flag alone is not relied on to free the opener; its tree is updated before
        // the child is looked for.
        opener->UpdateTree();
        EXPECT_EQ(opener->GetChildWindow(), nullptr);
    }
    // One call each over three presses: the help button closed its dialog without counting as a
    // yes or a no.
    EXPECT_EQ(positive, 1);
    EXPECT_EQ(negative, 1);
    EXPECT_EQ(seen, &data);
}

// The callback drops the last reference while the dialog is still inside OnMessage, so the dialog
// has to stay alive by itself until that call returns.
TEST_F(Dialogs, ACallbackMayCloseTheWindowThatHoldsTheDialog)
{
    game::CGenericDialogPtr dialog = CGenericDialog::Create(CGenericDialog::kOk);
    gui::CBaseWindow* raw = opener.get();
    dialog->SetOkCallback([raw](CGenericDialog&, void*) { raw->CloseChildWindow(); });
    opener->OpenChildWindow(dialog);
    gui::CBaseWidget* ok = Child(*dialog, "ok_button");
    // Valid only through the opener's reference. Once OnMessage returns it may dangle, so the
    // check below asks the opener alone.
    CGenericDialog* held = dialog.get();
    dialog.reset();  // the opener holds the only reference now
    held->OnMessage("pressed", ok);
    EXPECT_EQ(opener->GetChildWindow(), nullptr);
}

TEST_F(Dialogs, CorruptProfileNoticeReportsItsOk)
{
    // Records the messages in place of the base class's handling, so the test sees exactly what
    // the notice sends to its opener.
    struct Opener : gui::CBaseWindow {
        Opener() : CBaseWindow(Name("menu")) {}
        void OnMessage(const char* message, gui::CBaseWidget*) override { heard.push_back(message); }
        std::vector<std::string> heard;
    };
    boost::intrusive_ptr<Opener> menu(new Opener);
    boost::intrusive_ptr<game::CCCorruptProfileDlg> notice(new game::CCCorruptProfileDlg);
    EXPECT_TRUE(bf::core::SettingsName("corrupt_dlg").Equals(notice->GetName()));
    menu->OpenChildWindow(notice);
    gui::CBaseWidget* ok = notice->FindChild("ok_button", true).get();
    ASSERT_NE(ok, nullptr);
    // A press that comes from anything but the OK button, here the notice itself, is not reported.
    notice->OnMessage("pressed", notice.get());
    EXPECT_TRUE(menu->heard.empty());
    notice->OnMessage("pressed", ok);
    EXPECT_EQ(menu->heard, std::vector<std::string>{"corrupt_dlg_ok"});
    EXPECT_TRUE(notice->GetFlags() & gui::kWidgetRemoved);
}

TEST_F(Dialogs, FileNoticesOpenOneAtATimeWhenTheWindowIsFree)
{
    game::CFileNotices& notices = game::CFileNotices::GetInstance();
    // The notices are one shared instance, so what another test left in it must go first.
    notices.Reset();
    EXPECT_FALSE(game::ShowNextFileNotice(*opener)) << "nothing to tell";
    notices.Report(1, u"a.prf", u"a.prf.damaged");
    EXPECT_TRUE(notices.ReportFailedSave(u"/x/saves/b.save"));
    EXPECT_FALSE(notices.ReportFailedSave(u"/x/saves/c.save")) << "once a session";

    // Another child window keeps the notice waiting.
    opener->OpenChildWindow(CGenericDialog::Create(CGenericDialog::kYesNo));
    // A refusal must not use the notice up: the same call succeeds once the child is closed.
    EXPECT_FALSE(game::ShowNextFileNotice(*opener));
    opener->CloseChildWindow();
    ASSERT_TRUE(game::ShowNextFileNotice(*opener));
    auto* first = dynamic_cast<CGenericDialog*>(opener->GetChildWindow().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMode(), CGenericDialog::kOk);
    EXPECT_FALSE(game::ShowNextFileNotice(*opener)) << "the second waits for the first";
    opener->CloseChildWindow();
    ASSERT_TRUE(game::ShowNextFileNotice(*opener));
    // Two notices were shown and none is left, so the refused report for c.save was not queued.
    EXPECT_FALSE(notices.HasPending());
    EXPECT_EQ(game::CFileNotices::FileName(u"/x/saves/b.save"), u"b.save");
}

TEST_F(Dialogs, CopyFileReplacingKeepsTheTargetOnFailure)
{
    ASSERT_TRUE(WriteFileBytes(gameDir + "/save", "new progress"));
    ASSERT_TRUE(WriteFileBytes(gameDir + "/save.bp", "old"));
    EXPECT_TRUE(game::CopyFileReplacing(u"save", u"save.bp"));
    EXPECT_EQ(ReadFileBytes(gameDir + "/save.bp"), "new progress");
    // The good copy made above must outlive a source that cannot be read.
    EXPECT_FALSE(game::CopyFileReplacing(u"missing", u"save.bp"));
    EXPECT_EQ(ReadFileBytes(gameDir + "/save.bp"), "new progress");
    EXPECT_FALSE(game::CopyFileReplacing(u"save", u"no/such/folder/x"));
    // The full listing also shows that neither failure left a partial file or a new folder behind.
    EXPECT_EQ(ListFolder(gameDir), (std::vector<std::string>{"save", "save.bp"}));
}

} // namespace
} // namespace bf::test
