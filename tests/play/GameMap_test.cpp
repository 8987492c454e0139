// The travel map inside the play window: its pages, signs and sub-scenes
// from the settings file, the pin and the act signs against the scenes'
// answers, the check box, travel by a sign, fades, pages, gallery unlocks,
// the layout of a narrower screen, its save block and oversized files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Log.h"
#include "game/play/overlays/GameMap.h"
#include "game/play/panel/GamePanel.h"
#include "game/profile/ProfileManager.h"
#include "platform/MessageBox.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/play/CommandTestSupport.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {
namespace {

// Sign i of page 0: location (100 + 200 i, 100, 100, 100), label under it.
std::string Sign(int i, const std::string& id, const std::string& children = "")
{
    // Sign 2, for example, lies at x 500 and ends at 600.
    const std::string x = std::to_string(100 + 200 * i);
    return "<Scene id=\"" + id + "\" TextId=\"1\"><loc TexID=\"none\" x=\"" + x +
           "\" y=\"100\" W=\"100\" H=\"100\"/><lab TexID=\"none\" x=\"" + x + "\" y=\"210\" W=\"100\" H=\"30\"/>" +
           children + "</Scene>";
}

// Page 1 comes before page 0 in the file on purpose, so a page has to be placed by its Id and not
// by its position. "Nowhere" has a sign but no quest scene, and "Missing" is a sub-scene that the
// quest does not have either.
std::string MapSettings()
{
    return "<?xml version=\"1.0\"?><map CaseCount=\"2\">"
           "<Case Id=\"1\" BackTex=\"none\" ScenesCount=\"1\">" + Sign(0, "Back_3") + "</Case>"
           "<Case Id=\"0\" BackTex=\"none\" ScenesCount=\"4\">" + Sign(0, "Back_1") +
           Sign(1, "Back_2", "<Child id=\"Closeup\"/>") +
           Sign(2, "Back_22", "<Child id=\"Inner\"/><Other id=\"Missing\"/>") + Sign(3, "Nowhere") + "</Case>"
           "<SimpleObject TexID=\"gui_map_chb_act_check_back\" x=\"1\" y=\"1\" W=\"20\" H=\"20\"/>"
           "<SimpleObject TexID=\"gui_map_chb_ask_check_back\" x=\"300\" y=\"600\" W=\"20\" H=\"20\"/>"
           "<SimpleObject TexID=\"gui_map_legend_act\" x=\"0\" y=\"0\" W=\"30\" H=\"40\"/>"
           "<SimpleObject TexID=\"gui_map_legend_pin\" x=\"246\" y=\"700\" W=\"30\" H=\"40\"/>"
           "</map>";
}

// "Back_1" (the start) has a key to take; "Back_2" leads to the close-up
// "Closeup" with a part to take; "Back_22" leads to the inner scene
// "Inner" with a thing to take; "Back_3" has a lock that wants the key.
std::string MapQuest()
{
    // The id doubles as the guid, and a scene's content is tied to it by that same string, so the
    // names passed to content below must match these.
    const auto scene = [](const char* id, const char* flags) {
        return std::string("<scene id=\"") + id + "\" guid=\"" + id + "\" flags=\"" + flags +
               "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
    };
    const auto content = [](const char* guid, const std::string& objects, const std::string& scripts) {
        return std::string("<scene_content guid=\"") + guid + "\"><objects>" + objects + "</objects><scripts>" +
               scripts + "</scripts></scene_content>";
    };
    // Makes a click on the object lead to the target scene. These links are what the map has to
    // follow to find the part in "Closeup" and the thing in "Inner".
    const auto link = [](const char* guid, const char* object, const char* target) {
        return std::string("<scene_block guid=\"") + guid + "\" id=\"" + guid + "\" object=\"" + object +
               "\" scene=\"" + target + "\"/>";
    };
    // The flags decide the kind of scene: "1" is the start and "2" a close-up. The lock of
    // "Back_3" asks for "Back_1/key" as the active object, so that scene has something to do only
    // once the key is held.
    return "<quest><Structure><level id=\"L1\">" + scene("Back_1", "1") + scene("Back_2", "0") +
           scene("Closeup", "2") + scene("Back_22", "0") + scene("Inner", "0") + scene("Back_3", "0") +
           "</level></Structure>" +
           content("Back_1", Area("key", "k", 0, 0, 100, 100), OnClick("kb", "key", "<take object=\"key\"/>")) +
           content("Back_2", Area("door", "d2", 0, 0, 100, 100), link("l2", "door", "Closeup")) +
           content("Closeup", Area("part", "p", 0, 0, 100, 100), OnClick("pb", "part", "<mark v=\"part\"/>")) +
           content("Back_22", Area("door", "d22", 0, 0, 100, 100), link("l22", "door", "Inner")) +
           content("Inner", Area("thing", "t", 0, 0, 100, 100), OnClick("tb", "thing", "<mark v=\"thing\"/>")) +
           content("Back_3", Area("lock", "lk", 0, 0, 100, 100),
                   "<action_block guid=\"lb\" id=\"lb\" object=\"lock\" active_object=\"Back_1/key\">"
                   "<correct_commands><mark v=\"lock\"/></correct_commands></action_block>") +
           "</quest>";
}

// Puts the player in "Back_1" with page 0 of the map shown and its signs still closed. A test
// opens signs with Map().OpenScene or OpenAll, shows the map with OpenMap and works it through
// clicks at SignPoint.
class GameMapTest : public PlayFixture {
protected:
    // The settings have to be on disk before the window is made, since a missing file is already
    // reported during the start.
    void SetUp() override
    {
        PlayFixture::SetUp();
        WriteSettings(MapSettings());
        LoadQuest(MapQuest());
        Make().StartGame(false);
        Frame();
    }
    void WriteSettings(const std::string& xml)
    {
        // A failed assertion here leaves only this helper; the test is marked as failed, but SetUp
        // goes on.
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/map_settings.xml", xml));
    }
    CGamePanel& Panel() { return window->GetGamePanel(); }
    CGameMap& Map() { return Panel().GetMap(); }
    void OpenAll()
    {
        // OpenScene looks for a sign on the current page, so this works while page 0 is set.
        for (const char* id : {"Back_1", "Back_2", "Back_22", "Nowhere"})
            Map().OpenScene(qe::RecordName(id));
    }
    // Opens the map and runs its fade-in.
    void OpenMap()
    {
        Map().Open();
        // At most 30 frames of 16 ms, 480 ms in all, so a fade that never ends is left to the
        // checks of the test.
        for (int i = 0; i < 30 && Map().GetState() == CGameMap::FadingIn; ++i)
            Frame(16);
    }
    // One flag for each sign in use, in file order, for the given page, which need not be the
    // current one.
    std::vector<bool> ActFlags(int page = 0)
    {
        std::vector<bool> flags;
        const CGameMap::MapPage& shown = Map().GetMapPage(page);
        for (int i = 0; i < shown.signCount; ++i)
            flags.push_back(shown.signs[i].act);
        return flags;
    }
    // The middle of the sign's location: sign 2 covers x 500 to 600 and y 100 to 200, which gives
    // (550, 150).
    static bf::CPoint SignPoint(int i) { return bf::CPoint(150 + 200 * i, 150); }
    std::vector<uint8_t> m_Record;
};

TEST_F(GameMapTest, PagesSignsAndSubScenesComeFromTheFile)
{
    EXPECT_EQ(Map().GetPageCount(), 2);
    EXPECT_EQ(Map().GetPage(), 0);
    const CGameMap::MapPage& page = Map().GetMapPage(0);
    ASSERT_EQ(page.signCount, 4);
    EXPECT_EQ(page.signs[1].id, qe::RecordName("Back_2"));
    // Sign 1 starts at 100 + 200 x 1.
    EXPECT_EQ(page.signs[1].location.rect.x, 300);
    EXPECT_EQ(page.signs[1].label.rect.y, 210);
    EXPECT_EQ(Map().GetMapPage(1).signs[0].id, qe::RecordName("Back_3"));
    EXPECT_EQ(Map().GetSubSceneOwner(qe::RecordName("Closeup")), qe::RecordName("Back_2"));
    // Every element after "Child" names a sub-scene too.
    EXPECT_EQ(Map().GetSubSceneOwner(qe::RecordName("Missing")), qe::RecordName("Back_22"));
    // An empty name means that the scene is no sub-scene; a scene with a sign of its own does not
    // count as its own owner.
    EXPECT_TRUE(Map().GetSubSceneOwner(qe::RecordName("Back_1")).IsEmpty());
    // The check box keeps its element's size at its fixed place.
    EXPECT_EQ(Map().GetActCheckBox().x, 215);
    EXPECT_EQ(Map().GetActCheckBox().y, 680);
    EXPECT_EQ(Map().GetActCheckBox().width, 20);
}

TEST_F(GameMapTest, ThePinAndTheActSignsDescribeTheMomentTheMapOpens)
{
    OpenAll();
    OpenMap();
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeMap);
    EXPECT_EQ(Map().GetState(), CGameMap::Shown);
    // The player stands in "Back_1", which has a key to take; "Back_2" has
    // a close-up with a part; "Back_22" a linked inner scene with a thing;
    // no quest scene is called "Nowhere".
    EXPECT_EQ(Map().GetCurrentSign(), 0);
    EXPECT_EQ(ActFlags(), (std::vector<bool>{true, true, true, false}));

    // A closed sign is neither pinned nor marked.
    Map().CloseNow();
    Map().CloseScene(qe::RecordName("Back_1"));
    OpenMap();
    // No sign is pinned, although the player is still in "Back_1". The mark of "Back_2" does not
    // depend on it.
    EXPECT_EQ(Map().GetCurrentSign(), -1);
    EXPECT_EQ(ActFlags()[1], true);
}

TEST_F(GameMapTest, AnInventoryItemMarksTheSceneThatWantsIt)
{
    // The page comes first: with page 0 set, opening "Back_3" would do nothing.
    Map().SetPage(1);
    Map().OpenScene(qe::RecordName("Back_3"));
    OpenMap();
    // The sign is open, but the lock wants a key that is not in the inventory yet.
    EXPECT_EQ(ActFlags(1), std::vector<bool>{false});
    Map().CloseNow();
    // The key goes straight into the strip without a click in the scene, so the inventory is the
    // only thing that differs between the two openings.
    ASSERT_TRUE(Panel().GetInventory().AddItem(window->GetQuest()->FindObjectByPath("Back_1/key"), false));
    OpenMap();
    EXPECT_EQ(ActFlags(1), std::vector<bool>{true});
}

TEST_F(GameMapTest, StandingInASubScenePinsItsOwner)
{
    OpenAll();
    window->OpenSceneByName(qe::RecordName("Back_22"));
    FinishTransition();
    // "Missing" stands under the sign of "Back_22" in the settings, but no quest scene has that
    // name, and "Back_22" is still the top scene at the end. Its sign, number 2, is the one
    // pinned.
    window->OpenSceneByName(qe::RecordName("Missing"));
    OpenMap();
    EXPECT_EQ(Map().GetCurrentSign(), 2);
    // A click on the pinned sign only closes the map.
    EXPECT_TRUE(Click(SignPoint(2).x, SignPoint(2).y));
    EXPECT_EQ(Map().GetState(), CGameMap::FadingOut);
    // Fading out it takes no click.
    EXPECT_FALSE(Map().OnClick(SignPoint(0)));
    for (int i = 0; i < 30 && Map().IsShown(); ++i)
        Frame(16);
    EXPECT_EQ(Map().GetState(), CGameMap::Hidden);
    // The panel leaves the map mode once the fade-out is over.
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeNormal);
    EXPECT_EQ(TopScene(), "Back_22");
}

TEST_F(GameMapTest, ASignTravelsAndTheSceneChangeClosesTheMap)
{
    OpenAll();
    window->OpenSceneByName(qe::RecordName("Back_2"));
    FinishTransition();
    Map().Open();
    // One frame of 16 ms is too short to finish the fade-in, which the next check confirms.
    Frame(16);
    // A click while fading in is handled: a closed sign takes it and does
    // nothing, an open one travels.
    ASSERT_EQ(Map().GetState(), CGameMap::FadingIn);
    Map().CloseScene(qe::RecordName("Nowhere"));
    EXPECT_TRUE(Click(SignPoint(3).x, SignPoint(3).y));
    // The click was taken, yet no travel is pending, so a closed sign also keeps the click from
    // whatever lies below it.
    EXPECT_TRUE(window->GetPendingSceneName().IsEmpty());
    // 80 below the middle is y 230. The location ends at 200 and the label runs from 210 to 240,
    // so this click is on the label, which travels just like the picture.
    EXPECT_TRUE(Click(SignPoint(0).x, SignPoint(0).y + 80));
    EXPECT_EQ(window->GetPendingSceneName(), qe::RecordName("Back_1"));
    // The click only names the pending scene. The transition then changes the scene, and that
    // closes the map.
    FinishTransition();
    EXPECT_EQ(TopScene(), "Back_1");
    EXPECT_FALSE(Map().IsShown());
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeNormal);
}

TEST_F(GameMapTest, TheCheckBoxAndTheCloseButton)
{
    OpenMap();
    const bf::CRect box = Map().GetActCheckBox();
    EXPECT_TRUE(Click(box.x + 5, box.y + 5));
    // The box starts checked, so the first click turns it off.
    EXPECT_FALSE(Map().IsActCheck());
    Hover(box.x + 5, box.y + 5);
    EXPECT_EQ(Cursor(), bf::kCursorHand);

    const bf::CRect close = Map().GetCloseButton();
    Hover(close.x + 10, close.y + 10);
    // State 1 is the button under the mouse, and 2 follows once it is clicked.
    EXPECT_EQ(Map().GetCloseButtonState(), 1);
    EXPECT_TRUE(Click(close.x + 10, close.y + 10));
    EXPECT_EQ(Map().GetCloseButtonState(), 2);
    EXPECT_EQ(Map().GetState(), CGameMap::FadingOut);
    // Hovering an open sign hides the cursor and shows the arrow.
    Map().CloseNow();
    OpenAll();
    OpenMap();
    Hover(SignPoint(1).x, SignPoint(1).y);
    EXPECT_TRUE(Map().IsArrowShown());
    EXPECT_TRUE(bf::CCursorManager::GetInstance().IsHidden());
    // A point below the signs, whose labels end at y 240. The cursor must come back when the arrow
    // goes, or the player would be left without either.
    Hover(700, 500);
    EXPECT_FALSE(Map().IsArrowShown());
    EXPECT_FALSE(bf::CCursorManager::GetInstance().IsHidden());
}

TEST_F(GameMapTest, PagesOpenOnlyTheirOwnSignsAndUnlockGalleryItems)
{
    CProfile& profile = Profile();
    // The tests below rely on a profile in which nothing is unlocked yet.
    ASSERT_TRUE(profile.GetConceptFlags().IsLocked(0));
    ASSERT_TRUE(profile.GetWallpaperFlags().IsLocked(0));
    // "Back_3" lies on page 1: on page 0 nothing opens.
    Map().OpenScene(qe::RecordName("Back_3"));
    EXPECT_FALSE(Map().GetMapPage(1).signs[0].opened);
    Map().OpenScene(qe::RecordName("Back_2"));
    EXPECT_TRUE(Map().GetMapPage(0).signs[1].opened);
    // "Back_2" gives a concept item and no wallpaper, while "Back_11" further down gives one of
    // each. The two kinds are kept apart.
    EXPECT_FALSE(profile.GetConceptFlags().IsLocked(0));
    EXPECT_TRUE(profile.GetWallpaperFlags().IsLocked(0));
    // Gallery items unlock even for a scene the page has no sign for.
    Map().OpenScene(qe::RecordName("Back_11"));
    EXPECT_FALSE(profile.GetConceptFlags().IsLocked(1));
    EXPECT_FALSE(profile.GetWallpaperFlags().IsLocked(1));

    // The page numbers end at 6, so 7 is the first one too high. All three values are ignored and
    // page 0 stays set.
    for (const int page : {7, -1, 100}) {
        Map().SetPage(page);
        EXPECT_EQ(Map().GetPage(), 0) << page;
    }
    Map().SetPage(1);
    Map().OpenScene(qe::RecordName("Back_3"));
    EXPECT_TRUE(Map().GetMapPage(1).signs[0].opened);
    // A level start closes every sign and keeps the page.
    Panel().OnLevelStart();
    EXPECT_FALSE(Map().GetMapPage(1).signs[0].opened);
    EXPECT_FALSE(Map().GetMapPage(0).signs[1].opened);
    EXPECT_EQ(Map().GetPage(), 1);
}

TEST_F(GameMapTest, TheScriptCommandsDriveTheMapAndItsButton)
{
    // Builds the command from a record with a single unnamed argument, as a script block would,
    // and expects it to be done at once. The pointer is tested first, so an unregistered name
    // fails the check instead of crashing.
    const auto run = [this](const char* name, const char* value) {
        m_Record = Record(name, {{"", value}});
        auto command = qe::scripts::CCommandRegistry::GetInstance().Create(
            *reinterpret_cast<const qe::scripts::CCommandRecord*>(m_Record.data()),
            window->GetQuest()->GetStartScene(), window.get());
        EXPECT_TRUE(command && command->IsDone()) << name;
    };
    run("map_scene_open", "Back_2");
    EXPECT_TRUE(Map().GetMapPage(0).signs[1].opened);
    run("map_scene_close", "Back_2");
    EXPECT_FALSE(Map().GetMapPage(0).signs[1].opened);
    run("map_set_page", "1");
    EXPECT_EQ(Map().GetPage(), 1);
    // One past the last page: the command leaves the page as it is.
    run("map_set_page", "7");
    EXPECT_EQ(Map().GetPage(), 1);
    // 100 is not treated as a page: the command switches the compass button off and the page stays
    // 1.
    run("map_set_page", "100");
    EXPECT_EQ(Panel().GetMapButton().GetState(), CMapButton::Disabled);
    EXPECT_EQ(Map().GetPage(), 1);
    // The compass opens the map once it is enabled again.
    run("map_set_page", "0");
    const bf::CRect compass = Panel().GetMapButton().GetRect();
    EXPECT_TRUE(Click(compass.x + 5, compass.y + 5));
    EXPECT_EQ(Map().GetState(), CGameMap::FadingIn);
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeMap);
}

TEST_F(GameMapTest, ANarrowerScreenShowsTheMiddleOfTheMap)
{
    m_Renderer->SetSourceSize(1024, 768);
    window->UpdateLayout();
    // The map is 1366 wide and the screen 1024. The 342 left over are shared by both sides, which
    // leaves 171 on the left.
    EXPECT_EQ(Map().GetOffset(), 171);
    EXPECT_EQ(Map().ToMapPoint(bf::CPoint(0, 5)).x, 171);
    OpenAll();
    OpenMap();
    // Sign 1's location starts at map x 300: design x 129.
    EXPECT_TRUE(Click(130, 150));
    EXPECT_EQ(window->GetPendingSceneName(), qe::RecordName("Back_2"));
    m_Renderer->SetSourceSize(1366, 768);
}

TEST_F(GameMapTest, TheSaveBlockRoundTripsAndRefusesAPageOutOfRange)
{
    // One open sign on each of two pages, with the page set before each, since a scene opens only
    // on the current one. The block has to keep the signs of both pages and not just those of the
    // page on show.
    Map().SetPage(1);
    Map().OpenScene(qe::RecordName("Back_3"));
    Map().SetPage(0);
    Map().OpenScene(qe::RecordName("Back_22"));
    OpenMap();
    // Turns the act check box off, so the saved value differs from the one a new map starts with.
    Click(Map().GetActCheckBox().x + 1, Map().GetActCheckBox().y + 1);
    Map().CloseNow();
    EXPECT_EQ(Map().GetStateSize(), 110);

    qe::CStateWriter writer;
    // The writer needs its full size before anything is saved. The length checked below equals it,
    // so the map fills the block exactly.
    writer.Allocate(428);
    Map().SaveState(writer);
    ASSERT_FALSE(writer.HasFailed());
    ASSERT_EQ(writer.GetLength(), 428);
    const std::vector<uint8_t> saved(writer.GetData(), writer.GetData() + writer.GetLength());

    // Closes the signs but keeps the page, so the page is moved to 1 as well. Loading then has to
    // bring back both the signs and page 0.
    Panel().OnLevelStart();
    Map().SetPage(1);
    qe::CStateReader reader(saved.data(), int(saved.size()));
    ASSERT_TRUE(Map().LoadState(reader));
    EXPECT_EQ(Map().GetPage(), 0);
    EXPECT_FALSE(Map().IsActCheck());
    EXPECT_TRUE(Map().GetMapPage(1).signs[0].opened);
    EXPECT_TRUE(Map().GetMapPage(0).signs[2].opened);
    // Saving again and comparing the bytes covers the signs that are not checked one by one.
    qe::CStateWriter again;
    again.Allocate(428);
    Map().SaveState(again);
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetLength()), saved);

    // A page outside 0..6, or a short block, leaves the map as it was.
    for (const int32_t page : {7, -1}) {
        std::vector<uint8_t> bad = saved;
        // The page is the first four bytes of the block; 7 and -1 are the nearest values outside
        // the range.
        std::memcpy(bad.data(), &page, 4);
        bad[8] = 0;
        qe::CStateReader badReader(bad.data(), int(bad.size()));
        EXPECT_FALSE(Map().LoadState(badReader)) << page;
        EXPECT_TRUE(Map().GetMapPage(0).signs[0].opened == false);
        // Left over from the good load above: a refused block must not close what was open.
        EXPECT_TRUE(Map().GetMapPage(1).signs[0].opened);
    }
    // 100 of the 428 bytes: enough for the page number, but not for all the signs, so the map must
    // not keep the part that could be read.
    qe::CStateReader shortReader(saved.data(), 100);
    EXPECT_FALSE(Map().LoadState(shortReader));
    EXPECT_TRUE(Map().GetMapPage(1).signs[0].opened);
}

TEST_F(GameMapTest, AWholeGameSaveCarriesTheMap)
{
    // Opened while page 0 is still set; the page changes afterwards, so the file has to carry an
    // open sign on a page that is not the current one.
    Map().OpenScene(qe::RecordName("Back_2"));
    Map().SetPage(1);
    ASSERT_TRUE(window->SaveState());
    window->WriteSaveFile();
    // A new window with a new map, so what the checks find can only come from the save file.
    Make();
    ASSERT_EQ(window->LoadSavedGame(), CGameWindow::kSaveLoaded);
    EXPECT_EQ(Map().GetPage(), 1);
    EXPECT_TRUE(Map().GetMapPage(0).signs[1].opened);
}

// Starts from a settings file with more pages and signs than the map can hold. It calls
// PlayFixture::SetUp and leaves out that of GameMapTest, so its own file is in place when the
// window is first made.
class OversizedMapTest : public GameMapTest {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        std::string pages;
        // 9 pages of 18 signs each. Page 0 even announces 40, more than it lists, so the stated
        // count can't be trusted as a size either.
        for (int k = 0; k < 9; ++k) {
            std::string signs;
            for (int i = 0; i < 18; ++i)
                signs += Sign(i % 6, "S" + std::to_string(k) + "_" + std::to_string(i));
            pages += "<Case Id=\"" + std::to_string(k) + "\" BackTex=\"none\" ScenesCount=\"" +
                     std::to_string(k == 0 ? 40 : 18) + "\">" + signs + "</Case>";
        }
        WriteSettings("<?xml version=\"1.0\"?><map CaseCount=\"9\">" + pages + "</map>");
        LoadQuest(MapQuest());
        Make().StartGame(false);
        Frame();
    }
};

// At most 7 pages of 15 signs are kept, and they are the first ones: index 14 is the last sign
// that fits, and pages 7 and 8 are dropped.
TEST_F(OversizedMapTest, PagesAndSignsBeyondTheLimitsAreCut)
{
    EXPECT_EQ(Map().GetPageCount(), 7);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(Map().GetMapPage(k).signCount, 15) << k;
        EXPECT_EQ(Map().GetMapPage(k).signs[14].id, qe::RecordName(("S" + std::to_string(k) + "_14").c_str()));
    }
    // The last page and the last sign within the limits must work like the others.
    Map().SetPage(6);
    Map().OpenScene(qe::RecordName("S6_14"));
    EXPECT_TRUE(Map().GetMapPage(6).signs[14].opened);
}

// Sets up the game without writing the settings file. It goes around the SetUp of GameMapTest,
// which would write one.
class MissingMapTest : public GameMapTest {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        LoadQuest(MapQuest());
        Make().StartGame(false);
        Frame();
    }
};

TEST_F(MissingMapTest, AMissingFileIsReportedAndTheMapStillOpensAndCloses)
{
    const std::vector<platform::RecordedMessageBox> boxes = platform::GetRecordedMessageBoxes();
    // Checked before back() is called, which needs at least one element.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, "Error");
    EXPECT_EQ(boxes.back().text, "Can't load 'properties/map_settings.xml'");
    // With no file there are no pages or signs, but the fade, the close button and the return to
    // the normal mode must still work, or the player would be stuck in the map.
    OpenMap();
    const bf::CRect close = Map().GetCloseButton();
    EXPECT_TRUE(Click(close.x + 5, close.y + 5));
    for (int i = 0; i < 30 && Map().IsShown(); ++i)
        Frame(16);
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeNormal);
}

} // namespace
} // namespace game::test
