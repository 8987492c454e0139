// The tutorial inside the play window: which states it takes in each
// edition and once the profile is done with it, the opening question and
// the game standing still behind it, the delay and fade after a scene
// change, the set-up of each state (target, arrow, bubble) and the click on
// its target, the waiting states, the skip label, right clicks and its save
// block.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/play/overlays/Tutorial.h"
#include "game/play/panel/GamePanel.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GenericDialog.h"
#include "gui/WidgetFactory.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/play/PanelTestSupport.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {
namespace {

// The arrow is 80 x 60 (one image over the whole clip), the bubble 400 x 200.
constexpr float kAw = 80, kAh = 60;
constexpr int kBw = 400, kBh = 200;

std::string Scene(const std::string& id, const std::string& flags)
{
    return "<scene id=\"" + id + "\" guid=\"" + id + "\" flags=\"" + flags +
           "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
}

std::string Content(const std::string& guid, const std::string& objects, const std::string& scripts = "")
{
    return "<scene_content guid=\"" + guid + "\"><objects>" + objects + "</objects><scripts>" + scripts +
           "</scripts></scene_content>";
}

// The first scenes by the tutorial's names, each object a 100-pixel
// square; the wire to take lies in "KP_provolka".
std::string TutorialQuest()
{
    return "<quest><Structure><level id=\"L1\">" + Scene("Back_1", "1") + Scene("Back1_reg4", "0") +
           Scene("KP_provolka", "0") + Scene("Back_1_reg_1", "0") + Scene("Back_5", "0") +
           Scene("back_5_HOG", "0") + Scene("Back_3_reg_1", "0") + Scene("Elsewhere", "0") +
           "</level></Structure>" +
           Content("Back_1", Area("area_back_1_reg_4", "a1", 400, 300, 100, 100) +
                                 "<clip id=\"block_door\" guid=\"bd\" clip_id=\"none\" object_flags=\"2\" "
                                 "offset=\"900 200\" size=\"40 40\"/>" +
                                 Area("area_door", "ad", 850, 150, 100, 100) +
                                 Area("mark", "mk", 0, 0, 100, 100),
                   OnClick("mkb", "mark", "<mark v=\"study\"/>")) +
           Content("Back1_reg4", Area("tk_area_provod", "a4", 600, 200, 100, 50)) +
           Content("KP_provolka", Area("for_tut", "a6", 300, 300, 100, 100) +
                                      "<image id=\"provoloka\" guid=\"w\" offset=\"50 50\" size=\"10 10\"/>") +
           Content("Back_1_reg_1", "<image id=\"key3\" guid=\"k3\" offset=\"700 400\" size=\"10 10\"/>") +
           Content("Back_5", Area("area_hog5", "a9", 200, 200, 100, 100)) +
           Content("back_5_HOG", Area("tk_area_pila", "a20", 500, 200, 100, 100) +
                                     Area("area_reg4", "a21", 800, 300, 100, 100)) +
           Content("Back_3_reg_1", Area("tk_area_coll", "a30", 300, 400, 100, 100)) + Content("Elsewhere", "") +
           "</quest>";
}

class TutorialTest : public PlayFixture {
protected:
    static void SetUpTestSuite()
    {
        bf::test::LoadClipDeclarations(
            "<Clip id=\"Strelka_up\" w=\"80\" h=\"60\"><image id=\"a\" i_id=\"arrow\" vis=\"true\">"
            "<kp t=\"0\" p=\"40 30\" py=\"-40 -30 40 -30 40 30 -40 30\" c=\"-1\"/>"
            "<kp t=\"2000\" p=\"40 30\" py=\"-40 -30 40 -30 40 30 -40 30\" c=\"-1\"/></image></Clip>");
    }
    void SetUp() override
    {
        PlayFixture::SetUp();
        bf::RegisterWidgetKinds();
        m_Blob = bf::test::MakeBlob({{"img/bkg.png", kBw, kBh}, {"img/arrow.png", 80, 60}, {"img/glyphs.png", 256, 256}},
                                    {{"ach_bkg", 0}, {"arrow", 1}, {"glyphs", 2}});
        m_Textures = std::make_unique<bf::CTextureDeclarations>(m_Blob.data(), uint32_t(m_Blob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Textures);
        // The bubble's text is drawn: its font takes this test's glyph
        // texture from the texture manager, loaded again for every test.
        ASSERT_TRUE(bf::test::LoadGridFont("font_interface", nullptr));
        LoadQuest(TutorialQuest());
        Make().StartGame(false);
        Frame();
    }
    std::string GuiXml() const override
    {
        return "<GUI><window id=\"main_game_window\"/><window id=\"generic_dialog_without_title\" width=\"520\" "
               "height=\"300\"><button_widget id=\"yes_button\" width=\"150\" height=\"50\"/>"
               "<button_widget id=\"no_button\" width=\"150\" height=\"50\"/></window></GUI>";
    }
    CGamePanel& Panel() { return window->GetGamePanel(); }
    CTutorial& Tutorial() { return Panel().GetTutorial(); }
    void Go(const char* scene)
    {
        window->OpenSceneByName(qe::RecordName(scene));
        FinishTransition();
    }
    // Frames until the appearance delay and the fade-in are over.
    void Settle()
    {
        for (int i = 0; i < 100 && (Tutorial().GetDelay() > 0 || Tutorial().GetFade() != 0); ++i)
            Frame(16);
    }
    // Presses a button of the question dialog.
    void Answer(const char* button)
    {
        auto* dialog = dynamic_cast<CGenericDialog*>(window->GetChildWindow().get());
        ASSERT_NE(dialog, nullptr);
        const bf::gui::CWidgetPtr pressed = dialog->FindChild(button, true);
        ASSERT_TRUE(pressed);
        dialog->OnMessage("pressed", pressed.get());
        Frame();
    }
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;
};

TEST_F(TutorialTest, StatesTakenByEditionAndByTheProfilesDoneFlag)
{
    struct Case {
        int edition;
        bool done;
        int state;
        int expected;
    };
    const Case cases[] = {
        {kStandardEdition, false, 2, 2},    {kStandardEdition, false, 30, 0},
        {kStandardEdition, false, 31, 0},   {kCollectorsEdition, false, 30, 30},
        {kStandardEdition, true, 2, 101},   {kStandardEdition, true, 50, 50},
        {kCollectorsEdition, true, 31, 31}, {kCollectorsEdition, true, 8, 101},
    };
    for (const Case& c : cases) {
        UseEdition(c.edition);
        Profile().SetTutorial(c.done ? 1 : 0);
        Tutorial().OnLevelStart();
        EXPECT_EQ(Tutorial().GetState(), c.done ? 101 : 0);
        Tutorial().SetState(c.state, true);
        EXPECT_EQ(Tutorial().GetState(), c.expected) << c.edition << " " << c.done << " " << c.state;
    }
    // 30 and its kin hide the skip label and have two pages.
    EXPECT_FALSE(Tutorial().IsSkipShown());
    EXPECT_EQ(Tutorial().GetPageCount(), 2);
}

TEST_F(TutorialTest, TheQuestionStopsTheGameUntilAnswered)
{
    const int countdown = window->GetAutosaveCountdown();
    Tutorial().SetState(1, true);
    ASSERT_TRUE(Tutorial().IsQuestionOpen());
    for (int i = 0; i < 5; ++i)
        Frame(100);
    EXPECT_EQ(window->GetAutosaveCountdown(), countdown);
    // Nothing is drawn for the question's state, and the dialog takes the
    // clicks first.
    Answer("yes_button");
    EXPECT_EQ(Tutorial().GetState(), 0);
    EXPECT_FALSE(Tutorial().IsQuestionOpen());
    EXPECT_EQ(Profile().GetTutorial(), 0);
    Frame(100);
    EXPECT_LT(window->GetAutosaveCountdown(), countdown);

    Tutorial().SetState(1, true);
    Answer("no_button");
    EXPECT_EQ(Tutorial().GetState(), 101);
    EXPECT_EQ(Profile().GetTutorial(), 1);
    // From then on every level starts finished.
    Tutorial().OnLevelStart();
    EXPECT_EQ(Tutorial().GetState(), 101);
}

TEST_F(TutorialTest, TheQuestionEnteredElsewhereWaitsForItsSceneWithoutStoppingTheGame)
{
    Go("Elsewhere");
    const int countdown = window->GetAutosaveCountdown();
    Tutorial().SetState(1, true);
    EXPECT_FALSE(Tutorial().IsQuestionOpen());
    Frame(100);
    EXPECT_LT(window->GetAutosaveCountdown(), countdown);
    Go("Back_1");
    Settle();
    EXPECT_TRUE(Tutorial().IsQuestionOpen());
}

TEST_F(TutorialTest, AfterASceneChangeTheBubbleWaitsHalfASecondThenFadesIn)
{
    Tutorial().SetState(3, true);
    // State 3 has no delay: it shows at once, fading in.
    EXPECT_TRUE(Tutorial().IsVisible());
    EXPECT_EQ(Tutorial().GetDelay(), 0);
    EXPECT_EQ(Tutorial().GetFade(), 1);
    Go("Elsewhere");
    EXPECT_FALSE(Tutorial().IsVisible());
    // Away from its scene the tutorial lets every click through.
    EXPECT_FALSE(Panel().OnClick(bf::CPoint(10, 10)));
    window->OpenSceneByName(qe::RecordName("Back_1"));
    for (int i = 0; i < 200 && TopScene() != "Back_1"; ++i)
        Frame(10);
    EXPECT_TRUE(Tutorial().IsVisible());
    ASSERT_GT(Tutorial().GetDelay(), 0);
    EXPECT_TRUE(Panel().OnClick(bf::CPoint(450, 350)));
    EXPECT_EQ(Tutorial().GetState(), 3);
    int waited = 0;
    while (Tutorial().GetDelay() > 0 && waited < 2000) {
        Frame(10);
        waited += 10;
    }
    EXPECT_GE(waited, 480);
    EXPECT_LE(waited, 500);
    // The set-up at the delay's end starts the fade, which that frame moves on.
    EXPECT_GT(Tutorial().GetFade(), 0);
    EXPECT_LE(Tutorial().GetFade(), 11);
    int faded = 0;
    while (Tutorial().GetFade() != 0 && faded < 2000) {
        Frame(10);
        faded += 10;
    }
    EXPECT_GE(faded, 240);
    EXPECT_LE(faded, 260);
}

// Each state's set-up in its scene, and the click at its target's centre.
TEST_F(TutorialTest, EachStatePlacesTargetArrowAndBubbleAndItsTargetLeadsOn)
{
    struct Case {
        int state;
        const char* scene;
        bf::CVector2 arrow;
        float angle;
        bf::CPoint bubble;
        bf::CPoint click;
        int next;
    };
    const float quarter = 3.1415f / 4;
    // P of an area is its centre; A and the bubble as the table gives them.
    const Case cases[] = {
        {3, "Back_1", {450 - kAw / 4, 350 - kAh / 4}, 3 * quarter, {430 - 20 - kBw, 335 - 15 - kBh}, {450, 350}, 4},
        {4, "Back1_reg4", {650 - kAw / 4, 225 + kAh / 4}, quarter, {630 - 20 - kBw + 250, 240 + 15}, {650, 225}, 5},
        {8, "Back_1", {450 - kAw / 4, 350 - kAh / 4}, 3 * quarter, {10, 120}, {450, 350}, 0},
        {9, "Back_5", {250 + kAw / 4, 250 + kAh / 4}, quarter, {270 + 20, 265 + 15}, {250, 250}, 0},
        {20, "back_5_HOG", {550 - kAw / 4, 250 + kAh / 4}, quarter, {530 - 20 - kBw, 265 + 15}, {550, 250}, 21},
        {40, "Back_3_reg_1", {350 - kAw / 4, 450 - kAh / 4}, 3 * quarter, {330 - 20 - kBw + 250, 435 - 15 - kBh},
         {350, 450}, 41},
        {41, "Elsewhere", {1155.5f - kAw / 3, 754 - kAh / 3}, 3 * quarter, {1128 - 20 - kBw, 734 - 15 - kBh},
         {1155, 754}, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Profile().SetTutorial(0);
        Tutorial().OnLevelStart();
        // A state bound to a scene shows once the player comes there.
        Tutorial().SetState(c.state, true);
        Go(c.scene);
        Settle();
        EXPECT_NEAR(Tutorial().GetArrowPosition().x, c.arrow.x, 0.01);
        EXPECT_NEAR(Tutorial().GetArrowPosition().y, c.arrow.y, 0.01);
        EXPECT_NEAR(Tutorial().GetArrowAngle(), c.angle, 1e-5);
        EXPECT_EQ(Tutorial().GetBubblePosition().x, c.bubble.x);
        EXPECT_EQ(Tutorial().GetBubblePosition().y, c.bubble.y);
        // Elsewhere the click is swallowed; on the target it goes on to the
        // scene as well.
        EXPECT_TRUE(Panel().OnClick(bf::CPoint(c.click.x + 300, 700)));
        EXPECT_EQ(Tutorial().GetState(), c.state);
        EXPECT_FALSE(Panel().OnClick(c.click));
        EXPECT_EQ(Tutorial().GetState(), c.next);
    }
    EXPECT_EQ(Profile().GetTutorial(), 1);
}

TEST_F(TutorialTest, TheTaskButtonThenAnyClick)
{
    Tutorial().SetState(2, true);
    const bf::CRect task = Panel().GetTaskButton().GetRect();
    EXPECT_EQ(Tutorial().GetTargetRect().x, task.x);
    EXPECT_NEAR(Tutorial().GetArrowPosition().y, 658 - kAh / 4, 0.01);
    EXPECT_NEAR(Tutorial().GetArrowAngle(), -3 * 3.1415f / 4, 1e-5);
    Tutorial().OnClick(bf::CPoint(task.x + task.width / 2, task.y + task.height / 2));
    EXPECT_EQ(Tutorial().GetPage(), 1);
    // Page 1 hides the bubble, lets hover through and takes any click.
    EXPECT_FALSE(Tutorial().OnMouseMove(bf::CPoint(5, 5)));
    EXPECT_FALSE(Tutorial().OnClick(bf::CPoint(5, 5)));
    EXPECT_EQ(Tutorial().GetState(), 3);
}

TEST_F(TutorialTest, TheFoundBoxAndTheHeldWireAreWaitedFor)
{
    qe::CSceneObject* wire = window->GetQuest()->FindObjectByPath("KP_provolka/provoloka");
    ASSERT_NE(wire, nullptr);
    ASSERT_TRUE(Panel().GetInventory().AddItem(wire, true));
    ASSERT_TRUE(Panel().GetInventory().IsFoundBoxShown());
    // The wire's state follows a shown one.
    Tutorial().SetState(3, true);
    Tutorial().SetState(5, true);
    Frame();
    EXPECT_EQ(Tutorial().GetPage(), 0);
    Click(10, 10);
    Frame();
    ASSERT_FALSE(Panel().GetInventory().IsFoundBoxShown());
    EXPECT_EQ(Tutorial().GetPage(), 1);
    // Page 1 waits its half second, then points at cell 0.
    Settle();
    const bf::CPoint cell = Panel().GetInventory().GetCellPoint(0);
    EXPECT_EQ(Tutorial().GetTargetRect().x, cell.x - 40);
    EXPECT_EQ(Tutorial().GetTargetRect().width, 80);
    EXPECT_FALSE(Tutorial().OnClick(cell));
    EXPECT_EQ(Tutorial().GetState(), 6);

    Tutorial().SetState(7, true);
    Go("Back_1_reg_1");
    Settle();
    EXPECT_EQ(Tutorial().GetPage(), 0);
    ASSERT_TRUE(Panel().GetActiveObject().TakeSelf(wire, false));
    Frame();
    EXPECT_EQ(Tutorial().GetPage(), 1);
    EXPECT_EQ(Tutorial().GetFade(), 0);
    EXPECT_EQ(Tutorial().GetTargetRect().x, 700 - 100);
    // Dropping the wire goes back to page 0 without a new set-up.
    Panel().GetActiveObject().Release();
    Frame();
    EXPECT_EQ(Tutorial().GetPage(), 0);
    EXPECT_EQ(Tutorial().GetTargetRect().x, 600);
    // Page 0's target does nothing; page 1's ends the state.
    EXPECT_FALSE(Tutorial().OnClick(bf::CPoint(650, 350)));
    EXPECT_EQ(Tutorial().GetState(), 7);
    Panel().GetActiveObject().TakeSelf(wire, false);
    Frame();
    EXPECT_FALSE(Tutorial().OnClick(bf::CPoint(700, 400)));
    EXPECT_EQ(Tutorial().GetState(), 0);
}

TEST_F(TutorialTest, TheWireCloseupCountsThreeClicks)
{
    Tutorial().SetState(6, true);
    Go("KP_provolka");
    Settle();
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(Tutorial().GetPage(), page);
        EXPECT_TRUE(Tutorial().OnClick(bf::CPoint(100, 700)));
        EXPECT_FALSE(Tutorial().OnClick(bf::CPoint(600, 300)));
    }
    EXPECT_EQ(Tutorial().GetState(), 7);
}

TEST_F(TutorialTest, TheHelperPagesShowTheDoorAndEndDirectly)
{
    Tutorial().SetState(51, true);
    const bf::CRect helper = Panel().GetHelperButton().GetRect();
    EXPECT_EQ(Tutorial().GetTargetRect().x, helper.x);
    Tutorial().OnClick(bf::CPoint(helper.x + 1, helper.y + 1));
    EXPECT_EQ(Tutorial().GetPage(), 1);
    qe::CSceneObject* door = window->GetQuest()->FindObjectByPath("Back_1/block_door");
    EXPECT_FALSE(door->HasFlag(qe::ObjectHidden));
    EXPECT_EQ(Tutorial().GetBubblePosition().x, static_cast<int>(900 + kAw / 3));
    EXPECT_FALSE(Tutorial().OnClick(bf::CPoint(900, 200)));
    // Set directly: finished, but the profile is not marked.
    EXPECT_EQ(Tutorial().GetState(), 101);
    EXPECT_EQ(Profile().GetTutorial(), 0);
}

TEST_F(TutorialTest, TheSkipLabelEndsTheTutorialAndRightClicksAreSwallowed)
{
    qe::CSceneObject* wire = window->GetQuest()->FindObjectByPath("KP_provolka/provoloka");
    Panel().GetInventory().AddItem(wire, false);
    Tutorial().SetState(3, true);
    Settle();
    const bf::CRect skip = Tutorial().GetSkipRect();
    ASSERT_GT(skip.width, 0);
    EXPECT_EQ(skip.x, Tutorial().GetBubblePosition().x + 30);
    EXPECT_EQ(skip.y, Tutorial().GetBubblePosition().y + kBh - 25 - 24);
    // A right click does not drop what is held while the tutorial runs.
    Panel().GetActiveObject().TakeSelf(wire, false);
    Panel().GetActiveObject().SetSourceCell(0);
    EXPECT_TRUE(Click(700, 500, 1));
    EXPECT_FALSE(Panel().GetActiveObject().IsEmpty());
    Panel().GetActiveObject().Release();

    Hover(skip.x + 1, skip.y + 1);
    EXPECT_EQ(Cursor(), bf::kCursorHand);
    EXPECT_TRUE(Click(skip.x + 1, skip.y + 1));
    EXPECT_EQ(Tutorial().GetState(), 101);
    EXPECT_EQ(Profile().GetTutorial(), 1);
}

// After the skip nothing of the tutorial is drawn, and clicks and right
// clicks reach the game again.
TEST_F(TutorialTest, AfterTheSkipTheBubbleAndArrowAreGoneAndClicksReachTheScene)
{
    // The images the tutorial draws in one frame, by the names of the
    // textures they come from.
    const auto tutorialDraws = [&] {
        EXPECT_TRUE(m_Renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
        Tutorial().Draw(*m_Renderer);
        m_Renderer->Flush();
        std::set<std::string> drawn;
        for (const char* image : {"ach_bkg", "glyphs", "arrow"}) {
            const bf::CTexture* texture = bf::CTextureManager::GetInstance().GetTexture(image);
            const std::string name = platform::NullDevice().NameOf(texture->GetSurface()->PeekD3DTexture());
            for (const platform::NullDraw& draw : platform::NullDevice().Draws())
                if (draw.texture0 == name)
                    drawn.insert(image);
        }
        m_Renderer->EndFrame();
        return drawn;
    };
    Tutorial().SetState(3, true);
    Settle();
    ASSERT_EQ(tutorialDraws(), (std::set<std::string>{"ach_bkg", "arrow", "glyphs"}))
        << "the bubble, its text and the arrow are drawn";
    EXPECT_TRUE(Click(50, 50));
    EXPECT_TRUE(TakeLog().empty()) << "the tutorial keeps the click from the scene";
    const bf::CRect skip = Tutorial().GetSkipRect();
    Hover(skip.x + 1, skip.y + 1);
    ASSERT_TRUE(Click(skip.x + 1, skip.y + 1));
    ASSERT_EQ(Tutorial().GetState(), 101);
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_FALSE(Tutorial().IsActive());
    EXPECT_TRUE(tutorialDraws().empty()) << "neither bubble nor arrow";
    EXPECT_TRUE(Click(50, 50));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"mark study"});
    // A right click sends a held item back again.
    qe::CSceneObject* wire = window->GetQuest()->FindObjectByPath("KP_provolka/provoloka");
    Panel().GetInventory().AddItem(wire, false);
    Panel().GetActiveObject().TakeSelf(wire, false);
    Panel().GetActiveObject().SetSourceCell(0);
    EXPECT_TRUE(Click(700, 500, 1));
    EXPECT_TRUE(Panel().GetActiveObject().IsEmpty());
}

TEST_F(TutorialTest, TheSaveBlockRoundTripsAndRefusesBadPages)
{
    Tutorial().SetState(6, true);
    qe::CStateWriter writer;
    writer.Allocate(Tutorial().GetStateSize());
    Tutorial().SaveState(writer);
    ASSERT_EQ(writer.GetLength(), 12);
    const std::vector<uint8_t> saved(writer.GetData(), writer.GetData() + writer.GetLength());
    Tutorial().OnLevelStart();
    qe::CStateReader reader(saved.data(), int(saved.size()));
    ASSERT_TRUE(Tutorial().LoadState(reader));
    EXPECT_EQ(Tutorial().GetState(), 6);
    EXPECT_EQ(Tutorial().GetPageCount(), 3);

    struct Bad {
        int32_t page, pageCount;
    };
    for (const Bad& bad : {Bad{0, 6}, Bad{5, 2}, Bad{-1, 2}, Bad{0, -1}}) {
        const int32_t words[3] = {2, bad.page, bad.pageCount};
        qe::CStateReader badReader(reinterpret_cast<const uint8_t*>(words), 12);
        EXPECT_FALSE(Tutorial().LoadState(badReader)) << bad.page << " " << bad.pageCount;
        EXPECT_EQ(Tutorial().GetState(), 6);
    }
    qe::CStateReader shortReader(saved.data(), 8);
    EXPECT_FALSE(Tutorial().LoadState(shortReader));
    EXPECT_EQ(Tutorial().GetPageCount(), 3);
}

} // namespace
} // namespace game::test
