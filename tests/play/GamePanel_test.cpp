/*
 * Drives the game panel through its modes, scene changes, captions and save section, and judges it
 * by what its parts report. The fixture gives the panel a pointer to one shared list of strings,
 * the panel's parts append to it as they are called, and Take() turns it into a readable order and
 * empties it. A check therefore sees only what happened since the last Take() or clear(). Modes
 * form a stack over mode 1, so tests reach a mode by pushing it and leave it by popping. The load
 * tests write a section with one panel and read it into another.
 */
#include "game/play/panel/GamePanel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "quest/SceneView.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/play/PanelTestSupport.h"

namespace game::test {
namespace {

class GamePanelTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        panel = std::make_unique<CGamePanel>();
        panel->Init(nullptr, nullptr);
        panel->SetCallListener(&calls);
    }
    void TearDown() override
    {
        // The panel is destroyed first, while what the base fixture set up still stands.
        panel.reset();
        PanelFixture::TearDown();
    }
    // Keeps only the text before the first dot of each entry, so "hint.a" and "bubble.b" give
    // "hint bubble". An entry without a dot is kept whole. Emptying the list here makes the next
    // result start from nothing.
    std::string Take()
    {
        std::string joined;
        for (const std::string& call : calls)
            joined += (joined.empty() ? "" : " ") + call.substr(0, call.find('.'));
        calls.clear();
        return joined;
    }
    // Unwinds to the bottom before pushing, so the result does not depend on the mode left by an
    // earlier step. Mode 1 is the bottom itself and is reached by popping alone. A failed
    // assertion here ends only this helper; the calling test goes on.
    void EnterMode(int mode)
    {
        while (panel->GetModeDepth() > 0)
            panel->PopMode();
        if (mode != 1)
            panel->PushMode(mode);
        ASSERT_EQ(panel->GetMode(), mode);
    }

    std::vector<std::string> calls;
    std::unique_ptr<CGamePanel> panel;
};

TEST_F(GamePanelTest, EachModeOffersItsPartsInItsOrder)
{
    // Expected at the head of the update order in each tested mode; the mode's own parts follow.
    const std::string always =
        "tutorial active_object helper_button image_sequence bubble achievement_popup collect_popup diary_button";
    const std::string common = "menu_button hint helper_button collection_button bubble hint_glow active_object "
                               "achievement_popup collect_popup tutorial";
    const std::string strip = "side_textures task_list inventory diary_button map_button navigation_arrows";
    struct Case {
        int mode;
        std::string update, draw, click, hover;
    };
    // Repeated names are deliberate: mode 6 draws navigation_arrows twice, and in modes 1, 3 and 6
    // hover asks the tutorial both before and after menu_button.
    const Case cases[] = {
        {1, "task_list inventory task_button hint map_button navigation_arrows",
         "image_sequence weather " + strip + " " + common,
         "menu_button tutorial task_list bubble collection_button helper_button hint map_button diary_button "
         "inventory achievement_popup collect_popup",
         "tutorial task_list menu_button tutorial bubble map_button helper_button collection_button hint "
         "diary_button inventory"},
        {3, "hint map_button navigation_arrows",
         "image_sequence weather side_textures diary_button navigation_arrows " + common,
         "menu_button tutorial collection_button diary_button map_button bubble hint achievement_popup "
         "collect_popup",
         "tutorial menu_button tutorial bubble hint collection_button diary_button"},
        {4, "journal", "image_sequence weather bubble journal", "bubble journal", "tutorial bubble journal"},
        {5, "map", "image_sequence weather map", "map achievement_popup collect_popup", "tutorial map"},
        {6, "hog_inventory hint map_button navigation_arrows",
         "image_sequence weather side_textures navigation_arrows hog_inventory diary_button navigation_arrows " +
             common,
         "menu_button tutorial collection_button hog_inventory diary_button map_button bubble hint "
         "achievement_popup collect_popup",
         "tutorial menu_button tutorial bubble hog_inventory hint collection_button diary_button"},
        {7, "", "image_sequence weather dark_band bubble", "bubble achievement_popup collect_popup",
         "tutorial bubble"},
    };
    // At this point no part takes the mouse except in mode 4, so the logs show the whole chain of
    // parts asked. In mode 4 the call returns true and the log ends with journal.
    const bf::CPoint away(683, 100);
    for (const Case& c : cases) {
        EnterMode(c.mode);
        calls.clear();
        panel->Update();
        // Mode 7 has no update parts of its own; the check for empty keeps a trailing space out of
        // the expected text.
        EXPECT_EQ(Take(), always + (c.update.empty() ? "" : " " + c.update)) << "mode " << c.mode;
        ASSERT_TRUE(m_Renderer->BeginFrame());
        panel->Draw(*m_Renderer);
        m_Renderer->EndFrame();
        EXPECT_EQ(Take(), c.draw) << "mode " << c.mode;
        EXPECT_EQ(panel->OnClick(away), c.mode == 4) << "mode " << c.mode;
        EXPECT_EQ(Take(), c.click) << "mode " << c.mode;
        EXPECT_EQ(panel->OnMouseMove(away), c.mode == 4) << "mode " << c.mode;
        EXPECT_EQ(Take(), c.hover) << "mode " << c.mode;
    }
    // Hidden, nothing draws; with the hourglass up, clicks fall through.
    EnterMode(1);
    panel->SetHidden(true);
    ASSERT_TRUE(m_Renderer->BeginFrame());
    panel->Draw(*m_Renderer);
    m_Renderer->EndFrame();
    EXPECT_EQ(Take(), "");
    bf::CCursorManager::GetInstance().SetCursor(103);
    EXPECT_FALSE(panel->OnClick(away));
    EXPECT_EQ(Take(), "");
}

TEST_F(GamePanelTest, TheModeStackHoldsFourModesOverTheBottom)
{
    panel->PushMode(5);
    panel->PushMode(5);
    EXPECT_EQ(panel->GetModeDepth(), 1);
    panel->PushMode(4);
    panel->PushMode(3);
    panel->PushMode(6);
    ASSERT_EQ(panel->GetModeDepth(), 4);
    // The stack now reads 1, 5, 4, 3, 6 from the bottom, because the second push of 5 was ignored.
    // A push onto the full stack is dropped without replacing the top, so 6 stays current.
    panel->PushMode(7);
    EXPECT_EQ(panel->GetModeDepth(), 4);
    EXPECT_EQ(panel->GetMode(), 6);
    // Five pops against four pushed modes: the last one finds only the bottom and must leave mode
    // 1 in place.
    for (int expected : {3, 4, 5, 1, 1}) {
        panel->PopMode();
        EXPECT_EQ(panel->GetMode(), expected);
    }
    EXPECT_EQ(panel->GetModeDepth(), 0);
}

TEST_F(GamePanelTest, SceneChangesEnterAndLeaveTheNoPanelMode)
{
    qe::CSceneView view;
    view.SetScene(&Scene("Dark"));
    panel->OnSceneChanged(&view);
    EXPECT_EQ(panel->GetMode(), 7);
    EXPECT_EQ(panel->GetCurrentLabel(), &panel->GetInventory().GetLabel());
    // A close-up over it changes nothing; the held item stays.
    panel->GetActiveObject().TakeSelf(Object("key"), true);
    view.SetScene(&Scene("Closeup"));
    panel->OnSceneChanged(&view);
    EXPECT_EQ(panel->GetMode(), 7);
    EXPECT_FALSE(panel->GetActiveObject().IsEmpty());
    // An ordinary scene leaves the mode and drops the held item.
    panel->PushMode(3);
    view.SetScene(&Scene("Room"));
    // One scene change takes off one mode at most: the stack 1, 7, 3 loses 3 here and shows 7
    // again, and the second call takes off 7.
    panel->OnSceneChanged(&view);
    EXPECT_EQ(panel->GetMode(), 7);
    panel->OnSceneChanged(&view);
    EXPECT_EQ(panel->GetMode(), 1);
    EXPECT_TRUE(panel->GetActiveObject().IsEmpty());
    EXPECT_FALSE(Object("key")->HasFlag(qe::ObjectHidden));
    view.SetScene(nullptr);
}

TEST_F(GamePanelTest, MinigameScenesMapToTheirCaptions)
{
    // A later entry of a scene wins; an empty key reads 0.
    EXPECT_EQ(panel->GetMinigameCaption("Room"), 230);
    EXPECT_EQ(panel->GetMinigameCaption("Closeup"), 0);
    EXPECT_EQ(panel->GetMinigameCaption("Dark"), 0);
    panel->GetInventory().SetCaption(500);
    // Closing a minigame clears the caption the inventory was given.
    panel->OnMinigameClosed();
    EXPECT_EQ(panel->GetInventory().GetCaption(), 0);
}

TEST_F(GamePanelTest, TheSaveSectionKeepsItsDeclaredSizeAndLoadsBack)
{
    EXPECT_EQ(panel->GetStateSize(), 38479);
    panel->GetInventory().AddItem(Object("key"), false);
    qe::CStateWriter writer;
    // The buffer is allocated once from the declared size, so HasFailed() tells whether the
    // written state fits it.
    writer.Allocate(panel->GetStateSize());
    panel->SaveState(writer);
    ASSERT_FALSE(writer.HasFailed());
    CGamePanel loaded;
    qe::CStateReader reader(writer.GetData(), writer.GetLength());
    ASSERT_TRUE(loaded.LoadState(reader, *m_Quest));
    // The loaded item is the very object of the quest passed to LoadState, not a copy, hence the
    // pointer comparison.
    EXPECT_EQ(loaded.GetInventory().GetItem(0), Object("key"));
    // Twenty items still fit the section.
    for (int i = 0; i < 19; ++i)
        panel->GetInventory().AddItem(Object(("filler" + std::to_string(i)).c_str()), false);
    // Rewinding reuses the same buffer for the second save; the key and 19 fillers make the twenty
    // items.
    writer.Rewind();
    panel->SaveState(writer);
    EXPECT_FALSE(writer.HasFailed());
}

// A section refused after the compass has read its state (here the last
// part, the tutorial's, is cut short) leaves the panel as it was: the
// compass is enabled again, and a good load afterwards takes its state.
TEST_F(GamePanelTest, ARefusedLoadPutsTheCompassBack)
{
    CGamePanel source;
    source.GetMapButton().SetEnabled(false);
    qe::CStateWriter writer;
    writer.Allocate(source.GetStateSize());
    source.SaveState(writer);
    ASSERT_FALSE(writer.HasFailed());
    // Copied out because the later Rewind() and SaveState() overwrite the writer's buffer, and
    // these bytes are loaded again at the end.
    const std::vector<uint8_t> disabled(writer.GetData(), writer.GetData() + writer.GetLength());

    ASSERT_EQ(panel->GetMapButton().GetState(), CMapButton::Normal);
    qe::CStateReader cut(disabled.data(), static_cast<int>(disabled.size()) - 1);
    EXPECT_FALSE(panel->LoadState(cut, *m_Quest));
    EXPECT_EQ(panel->GetMapButton().GetState(), CMapButton::Normal);

    source.GetMapButton().SetEnabled(true);
    writer.Rewind();
    source.SaveState(writer);
    qe::CStateReader good(writer.GetData(), writer.GetLength());
    ASSERT_TRUE(panel->LoadState(good, *m_Quest));
    EXPECT_EQ(panel->GetMapButton().GetState(), CMapButton::Normal);
    // The same bytes, uncut, do disable the compass. This shows that the Normal state after the
    // cut load came from restoring it, not from data that lacked the change.
    qe::CStateReader whole(disabled.data(), static_cast<int>(disabled.size()));
    ASSERT_TRUE(panel->LoadState(whole, *m_Quest));
    EXPECT_EQ(panel->GetMapButton().GetState(), CMapButton::Disabled);
}

class MissingCaptionsTest : public GamePanelTest {
protected:
    // Replaces the fixture's caption text with something that cannot be parsed, so the inherited
    // SetUp() initialises the panel without captions.
    std::string Captions() const override { return "not xml"; }
};

TEST_F(MissingCaptionsTest, ThePanelWorksWithoutItsCaptionFile)
{
    // With readable captions this scene gives 230; without them the lookup falls back to 0 and
    // update and clicks still run.
    EXPECT_EQ(panel->GetMinigameCaption("Room"), 0);
    panel->Update();
    EXPECT_FALSE(panel->OnClick(bf::CPoint(683, 100)));
}

} // namespace
} // namespace game::test
