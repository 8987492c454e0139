// The main menu's routes into the windows it opens: a profile first, the
// difficulty before a new main story, the profile list.
#include "game/shell/MainMenuWindow.h"

#include "game/shell/EditProfileWindow.h"
#include "game/shell/ProfilesWindow.h"
#include "game/ui/DifficulityDialog.h"
#include "game/ui/GenericDialog.h"
#include "game/ui/OptionsWindow.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CMainMenuWindow;

constexpr const char* kLayout =
    "<?xml version=\"1.0\"?>\n<Layout>\n"
    "<Button id=\"Play\" pos=\"100 100\" rect=\"100 100 200 50\"/>\n"
    "<Button id=\"Options\" pos=\"100 200\" rect=\"100 200 200 50\"/>\n"
    "<Button id=\"Profiles\" pos=\"100 300\" rect=\"100 300 200 50\"/>\n"
    "<Button id=\"Exit\" pos=\"100 500\" rect=\"100 500 200 50\"/>\n</Layout>\n";

class MenuRoutes : public ShellWindowsFixture {
protected:
    void SetUp() override
    {
        ShellWindowsFixture::SetUp();
        ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/mm_layout.xml", kLayout));
        CMainMenuWindow::SetFirstConstruction(false);
        game::CDifficulityDialog::ResetStartNotice();
    }
    void TearDown() override
    {
        mainMenu.reset();
        CMainMenuWindow::SetFirstConstruction(true);
        game::CDifficulityDialog::ResetStartNotice();
        ShellWindowsFixture::TearDown();
    }
    boost::intrusive_ptr<CMainMenuWindow> MakeMenu()
    {
        mainMenu = new CMainMenuWindow();
        return mainMenu;
    }
    void Click(int x, int y)
    {
        mainMenu->OnMouseDown(CPoint(x, y), 0, 0, false);
        mainMenu->OnMouseDown(CPoint(x, y), 0, 0, true);
    }
    template <class Window>
    boost::intrusive_ptr<Window> Child() const
    {
        return boost::dynamic_pointer_cast<Window>(mainMenu->GetChildWindow());
    }

    boost::intrusive_ptr<CMainMenuWindow> mainMenu;
};

TEST_F(MenuRoutes, FirstPlayAsksForANameThenTheDifficultyThenTheNotice)
{
    UseProfiles({});
    MakeMenu();
    Click(150, 120);
    auto name = Child<game::CEditProfileWindow>();
    ASSERT_NE(name, nullptr);
    name->GetEdit()->SetText(u"ann");
    game::CEditProfileWindow* named = name.get();
    name.reset();
    Press(*named, "ok");
    EXPECT_EQ(mainMenu->GetGreetingName(), u"ann");
    // The deferred Play replaced the name window while it was telling the
    // menu: a new main story asks for the difficulty first.
    auto difficulty = Child<game::CDifficulityDialog>();
    ASSERT_NE(difficulty, nullptr);
    mainMenu->UpdateTree();
    EXPECT_EQ(Child<game::CDifficulityDialog>(), difficulty);
    EXPECT_FLOAT_EQ(difficulty->GetPosition().x, (1366 - 500) / 2.0f);
    Press(*difficulty, "ok_button");
    auto notice = boost::dynamic_pointer_cast<game::CGenericDialog>(difficulty->GetChildWindow());
    ASSERT_NE(notice, nullptr);
    // Its OK begins the game, which closes the difficulty dialog and with
    // it the notice that is still handling the press.
    gui::CBaseWidget* ok = notice->FindChild("ok_button", false).get();
    game::CGenericDialog* raw = notice.get();
    notice.reset();
    difficulty.reset();
    raw->OnMessage("pressed", ok);
    mainMenu->UpdateTree();
    EXPECT_EQ(mainMenu->GetChildWindow(), nullptr);
}

TEST_F(MenuRoutes, OptionsAfterANewProfileReplaceTheNameWindowAndFollowResizes)
{
    UseProfiles({});
    MakeMenu();
    Click(150, 220);
    auto name = Child<game::CEditProfileWindow>();
    ASSERT_NE(name, nullptr);
    game::CEditProfileWindow* raw = name.get();
    name.reset();
    Press(*raw, "ok");
    auto options = Child<game::COptionsWindow>();
    ASSERT_NE(options, nullptr);
    mainMenu->UpdateTree();
    EXPECT_EQ(Child<game::COptionsWindow>(), options);
    // A wider design area: the open options window is centred again.
    app->GetRenderer()->SetSourceSize(1600, 768);
    mainMenu->SetSize(1600, 768);
    mainMenu->Relayout();
    EXPECT_FLOAT_EQ(options->GetPosition().x, (1600 - options->GetSize().x) / 2);
    app->GetRenderer()->SetSourceSize(1366, 768);
}

TEST_F(MenuRoutes, ProfilesButtonOpensTheList)
{
    UseProfiles({u"ann", u"bob"});
    MakeMenu();
    Click(150, 320);
    auto list = Child<game::CProfilesWindow>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetList()->GetCount(), 2);
    list->GetList()->SetSelectedIndex(1, false);
    Press(*list, "ok");
    EXPECT_EQ(mainMenu->GetGreetingName(), u"bob");
    // OK with no line selected hides the greeting.
    Click(150, 320);
    list = Child<game::CProfilesWindow>();
    ASSERT_NE(list, nullptr);
    list->GetList()->SetSelectedIndex(-1, false);
    Press(*list, "ok");
    EXPECT_FALSE(mainMenu->IsGreetingShown());
}

} // namespace
} // namespace bf::test
