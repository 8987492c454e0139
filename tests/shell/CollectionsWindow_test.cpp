#include "game/ui/CollectionsWindow.h"

#include "ExtrasTestSupport.h"
#include "game/shell/ExtrasWindow.h"
#include "game/ui/AchievementsWindow.h"

namespace bf::test {
namespace {

using game::CCollectionsWindow;
using State = CCollectionsWindow::CStateButton;

using Collections = ExtrasTest;

// Finds every item of the collection but the ones listed.
void Find(game::CProfile& profile, int collection, std::initializer_list<int> missing = {})
{
    for (int item = 0; item < 5; ++item)
        if (std::find(missing.begin(), missing.end(), item) == missing.end())
            profile.CollectItem(collection, item);
}

TEST_F(Collections, CompleteSetsOpenOnceAndTheProfileKeepsThemOpen)
{
    game::CProfile& profile = UseEdition();
    Find(profile, 0, {3});  // four of five
    Find(profile, 1);       // complete, found last
    CCollectionsWindow* window = Open<CCollectionsWindow>("open_col_wnd");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCurrent(), 1) << "the collection found last";
    EXPECT_EQ(window->GetBox(0).m_FoundCount, 4);
    EXPECT_FALSE(window->GetBox(0).m_Items[3].m_Found);
    EXPECT_EQ(window->GetOpenButton().m_ButtonState, State::kNormal);

    // Pressing the four-item box selects it with the open button disabled.
    EXPECT_FALSE(window->OnMouseDown(CPoint(300, 150), 0, 0, false));
    EXPECT_TRUE(window->OnMouseDown(CPoint(300, 150), 0, 0, true));
    EXPECT_EQ(window->GetCurrent(), 0);
    EXPECT_EQ(window->GetOpenButton().m_ButtonState, State::kDisabled);
    EXPECT_TRUE(Press(*window, window->GetOpenButton().m_Rect));
    EXPECT_FALSE(window->GetBox(0).m_Opened);

    // The complete one opens, the effect plays over its inbox picture, and
    // a second press replays it: the button stays until another selection.
    window->SelectCollection(1);
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Press(*window, window->GetOpenButton().m_Rect));
        EXPECT_TRUE(window->GetBox(1).m_Opened);
        EXPECT_EQ(window->GetOpenButton().m_ButtonState, State::kNormal);
        EXPECT_FLOAT_EQ(window->GetOpenEffect().GetPosition().x, 626 + 55.0f);
        EXPECT_FLOAT_EQ(window->GetOpenEffect().GetPosition().y, 120 + 40.0f);
    }
    EXPECT_EQ(profile.GetCollectionState().GetChar(6), '1');
    EXPECT_EQ(profile.GetCollectionState().GetChar(0), '0');
    // Reselected (or reopened), an opened box keeps its button disabled.
    window->SelectCollection(1);
    EXPECT_EQ(window->GetOpenButton().m_ButtonState, State::kDisabled);
    window = Open<CCollectionsWindow>("open_col_wnd");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetBox(1).m_Opened);
    // A value outside 0..4 is ignored.
    window->SelectCollection(5);
    EXPECT_EQ(window->GetCurrent(), 1);

    // Closing returns to a fresh hub.
    EXPECT_TRUE(window->OnMouseDown(CPoint(1060, 40), 0, 0, true));
    EXPECT_TRUE(ChildIs<game::CExtrasWindow>());
}

TEST_F(Collections, AWiderScreenMovesTheLayoutAndThePointsAlike)
{
    UseEdition();
    renderer->SetSourceSize(1600, 768);
    CCollectionsWindow* window = Open<CCollectionsWindow>("open_col_wnd");
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->GetOffsetX(), -117.0f);
    EXPECT_FLOAT_EQ(window->GetPosition().x, 0.0f);
    EXPECT_EQ(window->ToLayout(CPoint(380, 150)).x, 263);
    // Box 0 starts at 263 in the layout: 380 on this screen.
    EXPECT_TRUE(window->OnMouseMove(CPoint(381, 150), 0, false));
    EXPECT_EQ(window->GetHoveredBox(), 0);
    EXPECT_FALSE(window->OnMouseMove(CPoint(300, 150), 0, false));
    EXPECT_EQ(window->GetHoveredBox(), -1);
    EXPECT_TRUE(window->OnMouseMove(CPoint(1050 + 117, 30), 0, false));
    EXPECT_TRUE(window->IsCloseHovered());
    // Anything else in the broadcast pass is consumed.
    EXPECT_TRUE(window->OnMouseDown(CPoint(10, 700), 0, 0, true));
}

} // namespace
} // namespace bf::test
