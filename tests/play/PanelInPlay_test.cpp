// The panel inside the play window: a take through the scene's script, the
// strip's cell given to the cursor and sent back by a right click, and what
// busy scripts keep from the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/play/panel/GamePanel.h"
#include "tests/play/PanelTestSupport.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {
namespace {

// Two clickable squares and one item: a click in x 0 to 100 runs the take of "key", and a click in
// x 100 to 200 starts a wait of 50 updates that keeps the scripts busy.
std::string PanelLevel()
{
    return "<quest><Structure><level id=\"L1\"><scene id=\"S1\" guid=\"1\" flags=\"1\" size=\"1366 768\" "
           "work_area=\"0 0 1366 768\"/></level></Structure><scene_content guid=\"1\"><objects>"
           "<image id=\"key\" guid=\"ok\" offset=\"650 350\" size=\"100 100\" object_flags=\"0\"/>" +
           Area("grab", "og", 0, 0, 100, 100) + Area("busy", "ob", 100, 0, 100, 100) + "</objects><scripts>" +
           OnClick("bk", "grab", "<take object=\"key\"/>") + OnClick("bb", "busy", "<wait n=\"50\"/>") +
           "</scripts></scene_content></quest>";
}

class PanelInPlayTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        // The strip is as large as its back picture.
        m_TextureBlob = PanelTextureBlob();
        // PlayFixture::SetUp resets the texture manager, so the textures are declared after it,
        // and before Make, because the strip gets its size from them.
        m_Textures = std::make_unique<bf::CTextureDeclarations>(m_TextureBlob.data(), uint32_t(m_TextureBlob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Textures);
        LoadQuest(PanelLevel());
        Make().StartGame(false);
        Frame();
    }
    CGamePanel& Panel() { return window->GetGamePanel(); }
    CInventory& Inventory() { return Panel().GetInventory(); }
    qe::CSceneObject* Key() { return window->GetQuest()->FindObjectByPath("S1/key"); }
    // The middle of a strip cell in window coordinates, counted from 0 at the left. Cells are 98
    // apart, so cell 0 gives the origin plus (108, 88) and cell 2 the origin plus (304, 88).
    bf::CPoint Cell(int visible)
    {
        const bf::CPoint origin = Inventory().GetOrigin();
        return bf::CPoint(origin.x + 60 + visible * 98 + 48, origin.y + 88);
    }
    // Declared before m_Textures, which is built on a pointer to these bytes and so is destroyed
    // first.
    std::vector<uint8_t> m_TextureBlob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
};

TEST_F(PanelInPlayTest, ATakenItemGoesToTheCursorAndARightClickSendsItBack)
{
    ASSERT_TRUE(Click(50, 50));
    Frames(2);
    ASSERT_EQ(Inventory().GetItem(0), Key());
    EXPECT_TRUE(Key()->HasFlag(qe::ObjectHidden));
    ASSERT_TRUE(Inventory().IsFoundBoxShown());
    // The found box takes the click wherever it lies; then the item flies.
    EXPECT_TRUE(Click(10, 10));
    EXPECT_FALSE(Inventory().IsFoundBoxShown());
    // Forty frames of 16 ms give the flight 640 ms to end.
    Frames(40);
    EXPECT_FALSE(Inventory().GetCell(0).arriving);

    Hover(Cell(0).x, Cell(0).y);
    EXPECT_TRUE(Click(Cell(0).x, Cell(0).y));
    EXPECT_EQ(Panel().GetActiveObject().GetItem(), Key());
    EXPECT_EQ(window->GetHeldItemPath(), qe::RecordName("S1/key"));
    // The source cell is remembered while the item is held; the right click below sends the item
    // back there.
    EXPECT_EQ(Panel().GetActiveObject().GetSourceCell(), 0);

    Hover(600, 300);
    EXPECT_TRUE(Click(600, 300, 1));
    EXPECT_TRUE(Panel().GetActiveObject().IsEmpty());
    EXPECT_TRUE(Inventory().GetCell(0).returning);
    Frames(40);
    EXPECT_FALSE(Inventory().GetCell(0).returning);
}

TEST_F(PanelInPlayTest, BusyScriptsKeepTheHeldItemUndrawnAndTheHoverUntaken)
{
    // The test runs no Frame after this click, so the wait never counts down and the scripts stay
    // busy to the end.
    ASSERT_TRUE(Click(150, 50));
    ASSERT_TRUE(window->GetQuest()->IsBusy());
    // Puts the item on the cursor directly, without a take or a click on the strip.
    Panel().GetActiveObject().TakeSelf(Key(), false);
    std::vector<std::string> calls;
    Panel().SetCallListener(&calls);
    ASSERT_TRUE(m_Renderer->BeginFrame());
    window->Draw(*m_Renderer);
    m_Renderer->EndFrame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "active_object.draw"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "inventory.draw"), 1);
    // Emptied so that the check after the move sees nothing left over from drawing.
    calls.clear();
    EXPECT_FALSE(Panel().OnMouseMove(Cell(0)));
    EXPECT_TRUE(calls.empty());
    // A click still reaches the panel.
    Click(Cell(0).x, Cell(0).y);
    // Click sends two passes, yet the strip logs one click.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "inventory.click"), 1);
    // The listener points to a local vector, while the window lives until TearDown.
    Panel().SetCallListener(nullptr);
}

} // namespace
} // namespace game::test
