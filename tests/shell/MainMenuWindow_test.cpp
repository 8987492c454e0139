/*
 * Drives the main menu through its states, buttons and messages without a real window. The fixture
 * writes a layout file; a test adds link.xml or cutscenes where it needs them, creates the profile
 * manager and only then constructs the menu. It then sends mouse passes, messages and updates by
 * hand and reads the result from the menu or from the platform layer's records of message boxes
 * and web addresses. The profile manager, those records and the first-construction flag outlive a
 * menu, so they are reset between tests and, where needed, between cases.
 */
#include "game/shell/MainMenuWindow.h"

#include "game/profile/ProfileManager.h"
#include "platform/MessageBox.h"
#include "platform/WebAddress.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CMainMenuWindow;
using game::CProfileManager;

// Options begins at y 140 while Play reaches 150, so a point between them lies in both. Extras and
// Guide share one rectangle, so (150, 420) hits the fourth button in either edition.
constexpr const char* kLayout =
    "<?xml version=\"1.0\"?>\n<Layout>\n"
    "<Button id=\"Play\" pos=\"100 100\" rect=\"100 100 200 50\"/>\n"
    "<Button id=\"Options\" pos=\"100 140\" rect=\"100 140 200 50\"/>\n"  // overlaps Play
    "<Button id=\"Profiles\" pos=\"100 300\" rect=\"100 300 200 50\"/>\n"
    "<Button id=\"Extras\" pos=\"100 400\" rect=\"100 400 200 50\"/>\n"
    "<Button id=\"Guide\" pos=\"100 400\" rect=\"100 400 200 50\"/>\n"
    "<Button id=\"Exit\" pos=\"100 500\" rect=\"100 500 200 50\"/>\n</Layout>\n";

// A menu in a game folder with the layout above and no pictures; the
// profile manager of the edition and the headless window layer's records.
class MainMenu : public ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        ASSERT_TRUE(WriteFileBytes(m_Dir / "properties/mm_layout.xml", kLayout));
        platform::ClearRecordedMessageBoxes();
        platform::ClearOpenedWebAddresses();
        // With the flag off a menu starts in kMenu at once; only the splash test turns it on
        // again.
        CMainMenuWindow::SetFirstConstruction(false);
    }
    void TearDown() override
    {
        // Put back to true, so that this fixture does not leave its own setting to tests that
        // follow in the same process.
        CMainMenuWindow::SetFirstConstruction(true);
        CProfileManager::DestroyInstance();
        ShellScreenFixture::TearDown();
    }
    // Creates the shared manager, so a test that goes through several editions must destroy it
    // before the next call. With a profile, Ann is added and selected, which a press on Guide
    // needs.
    void UseEdition(int edition, bool withProfile)
    {
        CProfileManager::Create(Wide(m_Saves).c_str(), edition);
        if (withProfile)
            CProfileManager::GetInstance()->SelectProfile(CProfileManager::GetInstance()->AddProfile(u"Ann"));
    }
    // The attributes go into the element as they stand, without escaping, so the caller has to
    // supply well-formed ones. Call it before the menu is constructed: the fourth button's
    // visibility is already settled then.
    void WriteLink(const std::string& attributes)
    {
        ASSERT_TRUE(WriteFileBytes(m_Dir / "link.xml", "<?xml version=\"1.0\"?>\n<link " + attributes + "/>\n"));
    }
    // Sends both passes of one press, first with the last argument false and then true, so that a
    // test does not depend on which of them the menu acts in.
    static void Click(CMainMenuWindow& menu, int x, int y)
    {
        menu.OnMouseDown(CPoint(x, y), 0, 0, false);
        menu.OnMouseDown(CPoint(x, y), 0, 0, true);
    }
};

TEST_F(MainMenu, FirstStartRunsSplashThenClickToContinueThenTheMenu)
{
    UseEdition(game::kStandardEdition, false);
    // Must come before the constructor, which picks the starting state from it.
    CMainMenuWindow::SetFirstConstruction(true);
    boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
    EXPECT_EQ(menu->GetState(), CMainMenuWindow::kSplash);
    // No logo files: the splash is done at its first update and goes.
    menu->UpdateTree();
    // Checked only after a second update, which gives the menu a turn once the splash has gone.
    menu->UpdateTree();
    EXPECT_EQ(menu->GetState(), CMainMenuWindow::kClickToContinue);
    // The move is consumed although (150, 120) lies on Play and Play stays unlit.
    EXPECT_TRUE(menu->OnMouseMove(CPoint(150, 120), 0, false));
    EXPECT_EQ(menu->GetButton(CMainMenuWindow::kPlay).state, 0) << "no hover before the menu";
    // The click starts the intro video; without the file the menu shows at once.
    menu->OnMouseDown(CPoint(10, 10), 0, 0, false);
    EXPECT_EQ(menu->GetState(), CMainMenuWindow::kMenu);
    // A later menu has no splash.
    boost::intrusive_ptr<CMainMenuWindow> again(new CMainMenuWindow());
    EXPECT_EQ(again->GetState(), CMainMenuWindow::kMenu);
}

// The collector's edition shows the button without any file. The standard edition needs guide set
// to 1 or true in link.xml; an address alone does not show it, and a missing address does not hide
// it.
TEST_F(MainMenu, FourthButtonByEditionAndLinkFile)
{
    const struct {
        int edition;
        const char* link;  // null: no link.xml
        bool shown;
    } cases[] = {
        {game::kStandardEdition, nullptr, false},
        {game::kStandardEdition, "guide=\"false\" guide_link=\"https://example.org\"", false},
        {game::kStandardEdition, "guide=\"1\" guide_link=\"https://example.org\"", true},
        {game::kStandardEdition, "guide=\"true\"", true},
        {game::kCollectorsEdition, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link ? c.link : "no link.xml");
        // Drops the file of the case before. The result is ignored because there may be none.
        std::remove((m_Dir / "link.xml").c_str());
        if (c.link)
            WriteLink(c.link);
        UseEdition(c.edition, false);
        boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
        EXPECT_EQ(!menu->GetButton(CMainMenuWindow::kExtrasOrGuide).hidden, c.shown);
        // Hidden or not, the pointer over it highlights it.
        menu->OnMouseMove(CPoint(150, 420), 0, false);
        EXPECT_EQ(menu->GetButton(CMainMenuWindow::kExtrasOrGuide).state, 1);
        CProfileManager::DestroyInstance();
    }
}

TEST_F(MainMenu, HoverTakesTheFirstButtonInOrderAndFollowsTheOffset)
{
    UseEdition(game::kStandardEdition, false);
    boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
    // Play covers y 100 to 150 and Options 140 to 190, so 145 is in both and the earlier one is
    // lit.
    menu->OnMouseMove(CPoint(150, 145), 0, false);  // inside Play and Options
    EXPECT_EQ(menu->GetButton(CMainMenuWindow::kPlay).state, 1);
    EXPECT_EQ(menu->GetButton(CMainMenuWindow::kOptions).state, 0);
    // A design area 1600 wide centres the picture: the offset is negative.
    menu->SetSize(1600, 768);
    menu->Relayout();
    // The design width is 1366, so the offset is (1366 - 1600) / 2 = -117. Adding it to a screen x
    // gives the menu's x: 267 - 117 = 150.
    EXPECT_FLOAT_EQ(menu->GetOffset(), -117.0f);
    EXPECT_EQ(menu->ScreenToMenu(CPoint(267, 310)).x, 150);
    menu->OnMouseMove(CPoint(267, 310), 0, false);
    EXPECT_EQ(menu->GetButton(CMainMenuWindow::kPlay).state, 0);
    EXPECT_EQ(menu->GetButton(CMainMenuWindow::kProfiles).state, 1);
}

TEST_F(MainMenu, GuideOpensOnlyWebAddresses)
{
    platform::headless::Enable(true);
    // The scheme is matched without regard to case. A blank or a control character refuses the
    // whole address; it is not cut off at that point.
    const struct {
        const char* link;
        bool opened;
    } cases[] = {
        {"https://example.org/guide?page=1", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\x01", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        platform::ClearOpenedWebAddresses();
        WriteLink(std::string("guide=\"1\" guide_link=\"") + c.link + "\"");
        // With a profile, since otherwise the press would only be kept for later and even a good
        // address would not open.
        UseEdition(game::kStandardEdition, true);
        boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
        Click(*menu, 150, 420);
        const std::vector<std::string> opened = platform::GetOpenedWebAddresses();
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
        // The size check above does not stop the test, so the empty case is guarded before the
        // first element is read. The address must arrive unchanged, capitals included.
        if (c.opened && !opened.empty()) {
            EXPECT_EQ(opened[0], c.link);
        }
        CProfileManager::DestroyInstance();
    }
}

// Without a profile the press opens nothing but is remembered. The message about the changed
// profile carries it out and clears it, so a second such message opens nothing more.
TEST_F(MainMenu, PendingCommandWaitsForAProfileAndRunsOnce)
{
    platform::headless::Enable(true);
    WriteLink("guide=\"1\" guide_link=\"https://example.org\"");
    UseEdition(game::kStandardEdition, false);
    boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
    EXPECT_FALSE(menu->IsGreetingShown());
    Click(*menu, 150, 420);  // Guide needs a profile first
    EXPECT_TRUE(platform::GetOpenedWebAddresses().empty());
    CProfileManager* profiles = CProfileManager::GetInstance();
    profiles->SelectProfile(profiles->AddProfile(u"Ann"));
    // Sent by hand here; the menu is expected to act on the message, and the checks come after it.
    menu->OnMessage("current_profile_changed", nullptr);
    EXPECT_EQ(platform::GetOpenedWebAddresses().size(), 1u);
    EXPECT_TRUE(menu->IsGreetingShown());
    EXPECT_EQ(menu->GetGreetingName(), u"Ann");
    menu->OnMessage("current_profile_changed", nullptr);
    EXPECT_EQ(platform::GetOpenedWebAddresses().size(), 1u) << "dispatched once";
}

TEST_F(MainMenu, UnreadableLayoutSaysSoAndLeavesNoButtons)
{
    // The fixture has just written the layout, so it is taken away before the menu is constructed
    // and tries to read it.
    ASSERT_EQ(std::remove((m_Dir / "properties/mm_layout.xml").c_str()), 0);
    UseEdition(game::kCollectorsEdition, false);
    boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
    const auto boxes = platform::GetRecordedMessageBoxes();
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Can't load 'properties/mm_layout.xml'");
    EXPECT_EQ(boxes.back().caption, "Error");
    for (int i = 0; i < CMainMenuWindow::kButtonCount; ++i)
        EXPECT_EQ(menu->GetButton(i).rect.width, 0);
    // The point lies where Exit would be, at y 500 to 550; with empty rectangles there is nothing
    // to hit.
    EXPECT_FALSE(menu->OnMouseDown(CPoint(150, 520), 0, 0, true));
}

TEST_F(MainMenu, AGalleryCutscenePlaysInPlaceOfTheMenuUntilItEnds)
{
    UseEdition(game::kStandardEdition, false);
    // The clip has to be declared before the menu is made, and it is then started by its id.
    ASSERT_TRUE(WriteCutscenes(m_Dir.Path(), "<cutscene id=\"clip\"><video path=\"video/one.webm\"/></cutscene>"));
    boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
    menu->PlayGalleryCutscene("clip");
    EXPECT_EQ(menu->GetState(), CMainMenuWindow::kGalleryCutscene);
    EXPECT_TRUE(menu->GetCutscenePlayer().IsFromGallery());
    // Neither pass of a press is consumed; the menu's buttons do not see it.
    EXPECT_FALSE(menu->OnMouseDown(CPoint(150, 120), 0, 0, false));
    EXPECT_FALSE(menu->OnMouseDown(CPoint(150, 120), 0, 0, true));
    EXPECT_TRUE(menu->OnMouseMove(CPoint(150, 120), 0, false));
    EXPECT_EQ(menu->GetButton(CMainMenuWindow::kPlay).state, 0);
    // Nine steps of 100 ms leave the clip playing at 900 ms; the tenth brings it to 1000 ms and
    // the menu returns. An update follows every step because the state changes only when the menu
    // is updated.
    for (int i = 0; i < 9; ++i) {
        Advance(100);
        menu->UpdateTree();
    }
    EXPECT_EQ(menu->GetState(), CMainMenuWindow::kGalleryCutscene);
    Advance(100);
    menu->UpdateTree();
    EXPECT_EQ(menu->GetState(), CMainMenuWindow::kMenu);
}

TEST_F(MainMenu, BlinkSpritesSwingBetweenTheirTargets)
{
    CMainMenuWindow::BlinkSprite sprite;
    sprite.speed = 0.8f;  // 1.25 s a fade
    // Two updates of 625 ms make one fade, as 0.8 x 1.25 = 1. The first fade reaches full 1.0;
    // after that the sprite swings between 0.45 and 0.95. Each fade takes the same time however
    // far the alpha has to go.
    const float expected[] = {1.0f, 0.45f, 0.95f, 0.45f};
    for (float alpha : expected) {
        sprite.Update(625);
        sprite.Update(625);
        EXPECT_NEAR(sprite.alpha, alpha, 1e-5f);
    }
    UseEdition(game::kStandardEdition, false);
    boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
    // Fatal, so that the indices 2 and 9 below are known to exist.
    ASSERT_EQ(menu->GetBlinkSprites().size(), 20u);
    EXPECT_FLOAT_EQ(menu->GetBlinkSprites()[2].point.x, 620);
    EXPECT_FLOAT_EQ(menu->GetBlinkSprites()[9].speed, 0.8f);
}

} // namespace
} // namespace bf::test
