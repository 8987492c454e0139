/*
 * Drives the window that names a profile and the window that lists profiles as a player would, by
 * typing and by pressing buttons, over a real profile manager. The name window creates its profile
 * on opening, so OK only settles the name while cancel has to take the profile away again. The
 * list opens it, or a yes/no question, as a child window and catches up with the outcome in
 * UpdateTree, which is why the tests call that before looking at the list again. Results are read
 * from the manager, the messages heard by the parent window and the files in the saves folder.
 */
#include "game/shell/EditProfileWindow.h"
#include "game/shell/ProfilesWindow.h"

#include "core/StringTable.h"
#include "core/VirtualFileSystem.h"
#include "game/ui/GenericDialog.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CEditProfileWindow;
using game::CProfilesWindow;

class ProfileWindows : public ShellWindowsFixture {
protected:
    // String 11 is the name a new profile is offered, so the tests can expect "Player" whatever
    // the game's own texts say.
    void SetUp() override
    {
        ShellWindowsFixture::SetUp();
        ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/strings.xml",
                                   "<?xml version=\"1.0\"?><strings><s id=\"11\">Player</s></strings>"));
        CVirtualFileSystem files;
        CStringTable::GetInstance().Load(files);
    }
    void TearDown() override
    {
        CStringTable::GetInstance().Unload();
        ShellWindowsFixture::TearDown();
    }
    // Sends the characters one at a time to the window, not to the edit field, so they take the
    // path of real key input through focus and filtering. SetText on the field goes around that
    // path.
    static void Type(gui::CBaseWindow& window, const std::u16string& text)
    {
        for (char16_t c : text)
            window.OnChar(c, 0, 0, false);
    }
    // Returns copies, so a result stays valid when the list is filled again.
    static std::vector<std::u16string> Lines(const CProfilesWindow& window)
    {
        std::vector<std::u16string> lines;
        for (int i = 0; i < window.GetList()->GetCount(); ++i)
            lines.push_back(window.GetList()->GetString(i));
        return lines;
    }
    // The profile must not be null; Current() gives null when none is selected.
    static std::u16string Name(const game::CProfile* profile) { return profile->GetName().Chars(); }
    static bool Disabled(const gui::CButtonWidget* button)
    {
        return button->GetState() == gui::CButtonWidget::StateDisabled;
    }
    // The menu becomes the parent and so hears the list's messages. The returned pointer keeps the
    // list readable after OK has marked it as removed.
    boost::intrusive_ptr<CProfilesWindow> OpenList()
    {
        boost::intrusive_ptr<CProfilesWindow> list(new CProfilesWindow());
        menu->OpenChildWindow(list);
        return list;
    }
};

// With no profile to go back to, the window must end with one, so cancel is off and a usable name
// is already filled in.
TEST_F(ProfileWindows, FirstProfileTakesTheDefaultNameSelectedAndCannotBeRefused)
{
    UseProfiles({});
    auto window = CEditProfileWindow::CreateNew();
    menu->OpenChildWindow(window);
    game::CProfileManager& profiles = *game::CProfileManager::GetInstance();
    EXPECT_EQ(profiles.GetProfileCount(), 1) << "made at once";
    EXPECT_EQ(window->GetEdit()->GetText(), u"Player");
    EXPECT_EQ(window->GetEdit()->GetSelStart(), 0);
    // 0 to 6 spans all six letters of "Player", so the first key typed replaces the whole name.
    EXPECT_EQ(window->GetEdit()->GetSelEnd(), 6);
    EXPECT_EQ(window->GetFocusedWidget(), window->GetEdit());
    EXPECT_TRUE(Disabled(window->GetCancelButton()));
    EXPECT_EQ(window->GetEdit()->GetMaxChars(), 12u);
    // Typed over the selection: the space never arrives.
    Type(*window, u"ann lee");
    EXPECT_EQ(window->GetEdit()->GetText(), u"annlee");
    // Reading the messages empties the record; the result is dropped so that the next call returns
    // only what OK sends.
    Heard();
    Press(*window, "ok");
    // Opened over the menu, the window reports a changed current profile; opened over a list, as
    // in the next test, it reports "profiles_modified".
    EXPECT_EQ(Heard(), Log{"message current_profile_changed from edit_profile"});
    EXPECT_TRUE(window->GetFlags() & gui::kWidgetRemoved);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Name(Current()), u"annlee");
}

// An empty name blocks OK at once, whereas a name in use is noticed only when OK is pressed, and a
// dialog then tells of it.
TEST_F(ProfileWindows, OkNeedsTextAndANameNoOtherProfileHas)
{
    UseProfiles({u"Ann"});
    // Takes the place of the real list as parent, so the message can be checked without a list
    // reacting to it.
    auto list = MakeWindow("profiles_list_stand_in", &messages);
    auto window = CEditProfileWindow::CreateNew();
    list->OpenChildWindow(window);
    EXPECT_FALSE(Disabled(window->GetCancelButton()));
    window->GetEdit()->SetText(u"");
    EXPECT_TRUE(Disabled(window->GetOkButton()));
    // The press must have no effect while the button is disabled, so the window stays open.
    Press(*window, "ok");
    EXPECT_FALSE(window->GetFlags() & gui::kWidgetRemoved);
    window->GetEdit()->SetText(u"aNN");
    EXPECT_FALSE(Disabled(window->GetOkButton()));
    Press(*window, "ok");
    auto taken = boost::dynamic_pointer_cast<game::CGenericDialog>(window->GetChildWindow());
    ASSERT_NE(taken, nullptr) << "the name is taken in another letter case";
    EXPECT_FALSE(window->GetFlags() & gui::kWidgetRemoved);
    // The dialog has to go before the name window can be used again; the window itself stayed open
    // for another try.
    window->CloseChildWindow();
    window->GetEdit()->SetText(u"bob");
    Heard();
    Press(*window, "ok");
    EXPECT_EQ(Heard(), Log{"message profiles_modified from edit_profile"});
    EXPECT_EQ(Name(Current()), u"bob");
}

TEST_F(ProfileWindows, NamesAreSanitisedAndComparedWithoutCase)
{
    // The dollar sign is replaced by a letter, not dropped, so the length stays the same. The next
    // line cuts 16 letters down to the 12 the edit field allows.
    EXPECT_EQ(std::u16string(CEditProfileWindow::SanitizeName(u"$5").Chars()), u"S5");
    EXPECT_EQ(std::u16string(CEditProfileWindow::SanitizeName(u"abcdefghijklmnop").Chars()), u"abcdefghijkl");
    // The pairs reach beyond ASCII. Upper and lower case lie 0x20 apart for U+00C9 and U+00E9 but
    // only 1 apart for U+0141 and U+0142, so no single offset will do. U+00D7 and U+00F7 are also
    // 0x20 apart, yet they are the signs for times and divide, not two cases of a letter, and must
    // stay different.
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool same;
    } cases[] = {
        {u"Ann", u"aNN", true},       {u"Ann", u"Anna", false},  {u"\u00c9mile", u"\u00e9MILE", true},
        {u"\u0141ukasz", u"\u0142ukasz", true}, {u"\u0410\u043d\u044f", u"\u0430\u041d\u042f", true},
        {u"\u00d7", u"\u00f7", false}, {u"ann", u"anm", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEditProfileWindow::SameName(c.a, c.b), c.same) << std::string(c.a, c.a + 3).size();
}

// The count of 2 before the press shows that the profile already exists while its name is being
// typed; cancel deletes it and the earlier profile is current again.
TEST_F(ProfileWindows, CancelRemovesTheNewProfile)
{
    UseProfiles({u"Ann"});
    auto window = CEditProfileWindow::CreateNew();
    menu->OpenChildWindow(window);
    EXPECT_EQ(game::CProfileManager::GetInstance()->GetProfileCount(), 2);
    Press(*window, "cancel");
    EXPECT_EQ(game::CProfileManager::GetInstance()->GetProfileCount(), 1);
    EXPECT_EQ(Name(Current()), u"Ann");
    EXPECT_TRUE(window->GetFlags() & gui::kWidgetRemoved);
}

// Goes through the list's normal use: showing the current profile, adding one, choosing another
// and choosing none.
TEST_F(ProfileWindows, ListCreatesChoosesAndSaves)
{
    UseProfiles({u"ann", u"bob"});
    game::CProfileManager& profiles = *game::CProfileManager::GetInstance();
    // The second profile is made current so that a list that just selects its first line would
    // fail.
    profiles.SelectProfile(profiles.GetProfile(1));
    auto list = OpenList();
    EXPECT_EQ(Lines(*list), (std::vector<std::u16string>{u"ann", u"bob"}));
    EXPECT_EQ(list->GetList()->GetSelectedIndex(), 1);
    // New: a name window over the list; its OK refreshes the list.
    Press(*list, "new");
    auto name = boost::dynamic_pointer_cast<CEditProfileWindow>(list->GetChildWindow());
    ASSERT_NE(name, nullptr);
    name->GetEdit()->SetText(u"cid");
    Press(*name, "ok");
    // After its OK the name window is only marked as removed. This pass lets the list drop it, so
    // the child is expected to be gone only now.
    list->UpdateTree();
    EXPECT_EQ(list->GetChildWindow(), nullptr);
    EXPECT_EQ(Lines(*list), (std::vector<std::u16string>{u"ann", u"bob", u"cid"}));
    EXPECT_EQ(list->GetList()->GetSelectedIndex(), 2);
    // OK chooses the selected line, saves and tells the menu.
    list->GetList()->SetSelectedIndex(0, false);
    Heard();
    Press(*list, "ok");
    EXPECT_EQ(Name(Current()), u"ann");
    EXPECT_EQ(Heard(), Log{"message current_profile_changed from user_profiles"});
    EXPECT_TRUE(list->GetFlags() & gui::kWidgetRemoved);
    // The saves folder holds no ".bp" files yet, since a first save has nothing to keep; hence
    // exactly four.
    EXPECT_EQ(ListFolder(saves).size(), 4u) << "three profiles and the settings";
    // With no line selected no profile is current.
    auto again = OpenList();
    // An index of -1 stands for no selection, and OK turns it into no current profile instead of
    // keeping the old one.
    again->GetList()->SetSelectedIndex(-1, false);
    Press(*again, "ok");
    EXPECT_EQ(Current(), nullptr);
}

// Nine is the most the manager holds, so New is switched off and pressing it must not open a name
// window that could get no profile.
TEST_F(ProfileWindows, NewIsRefusedAtNineProfiles)
{
    UseProfiles({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i"});
    auto list = OpenList();
    EXPECT_TRUE(Disabled(list->GetNewButton()));
    EXPECT_FALSE(Disabled(list->GetOkButton()));
    Press(*list, "new");
    EXPECT_EQ(list->GetChildWindow(), nullptr);
}

TEST_F(ProfileWindows, DeletingRemovesTheFilesAndTheLastOneAsksForANewProfile)
{
    UseProfiles({u"ann", u"bob"});
    game::CProfileManager& profiles = *game::CProfileManager::GetInstance();
    // Writes the profiles first, so that the deletion has files to remove and the check of the
    // folder proves something.
    profiles.SaveAll();
    // Built while ann is still current, as her uid is needed after she has been deleted.
    const std::string annSave = saves + "/" + Current()->GetUid() + ".save";
    ASSERT_TRUE(WriteFileBytes(annSave, "save"));
    ASSERT_TRUE(WriteFileBytes(annSave + ".bp", "backup"));
    auto list = OpenList();
    // Delete asks first; No keeps everything.
    Press(*list, "delete");
    auto question = boost::dynamic_pointer_cast<game::CGenericDialog>(list->GetChildWindow());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMode(), game::CGenericDialog::kYesNo);
    Press(*question, "no_button");
    // Clears away the answered question, so that the next press of Delete can open a new one.
    list->UpdateTree();
    EXPECT_EQ(profiles.GetProfileCount(), 2);
    // Yes deletes the current profile with its save and backup; the first
    // remaining profile becomes current and its line is selected.
    Press(*list, "delete");
    question = boost::dynamic_pointer_cast<game::CGenericDialog>(list->GetChildWindow());
    Press(*question, "yes_button");
    list->UpdateTree();
    EXPECT_EQ(list->GetChildWindow(), nullptr);
    EXPECT_EQ(Lines(*list), std::vector<std::u16string>{u"bob"});
    EXPECT_EQ(Name(Current()), u"bob");
    EXPECT_EQ(list->GetList()->GetSelectedIndex(), 0);
    for (const std::string& name : ListFolder(saves))
        EXPECT_EQ(name.find(annSave.substr(saves.size() + 1, 8)), std::string::npos) << name;
    // The last one: the question's Yes replaces the question by a name
    // window while the question is still handling its press.
    Press(*list, "delete");
    question = boost::dynamic_pointer_cast<game::CGenericDialog>(list->GetChildWindow());
    gui::CBaseWidget* yes = question->FindChild("yes_button", false).get();
    game::CGenericDialog* raw = question.get();
    // Gives up the test's own reference, which would otherwise keep the question alive and hide a
    // premature release. From here on only the windows hold it.
    question.reset();
    // Calls the handler through the plain pointer, because the question may lose its owner during
    // the call. Neither raw nor yes may be used afterwards.
    raw->OnMessage("pressed", yes);
    list->UpdateTree();
    auto name = boost::dynamic_pointer_cast<CEditProfileWindow>(list->GetChildWindow());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetMode(), CEditProfileWindow::kNewProfile);
    // Same rule as for the very first profile: with none left to return to, the new name cannot be
    // cancelled.
    EXPECT_TRUE(Disabled(name->GetCancelButton()));
    EXPECT_TRUE(Disabled(list->GetDeleteButton()));
    EXPECT_TRUE(Lines(*list).empty());
}

} // namespace
} // namespace bf::test
