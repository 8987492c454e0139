/*
 * Opens the extras hub through the main menu and checks its layout, its presses and its hover
 * marks. Messages to the menu replace the hub with other windows, so each test fetches it again
 * with Open() instead of keeping an old pointer. Layout follows the renderer's source size, but
 * only once the menu is told to lay out again.
 */
#include "game/shell/ExtrasWindow.h"

#include "ExtrasTestSupport.h"
#include "game/shell/CharWindow.h"
#include "game/shell/ConceptWindow.h"
#include "game/ui/AchievementsWindow.h"

namespace bf::test {
namespace {

using game::CExtrasWindow;

using ExtrasHub = ExtrasTest;

TEST_F(ExtrasHub, CentredWithItsCloseButtonOverTheCorner)
{
    UseEdition();
    CExtrasWindow* hub = Open<CExtrasWindow>("open_extras_window");
    ASSERT_NE(hub, nullptr);
    // With 1366 by 768 this gives (178, 44).
    EXPECT_FLOAT_EQ(hub->GetPosition().x, (1366 - kWidth) / 2.0f);
    EXPECT_FLOAT_EQ(hub->GetPosition().y, (768 - kHeight) / 2.0f);
    EXPECT_FLOAT_EQ(hub->GetTransform().m00, 1.0f);
    // 1010 - 64 + 22 is 968, so the 64 pixel button reaches 22 pixels past the window's right
    // edge, and 10 above its top.
    EXPECT_EQ(hub->GetCloseButton().m_Rect.x, kWidth - 64 + 22);
    EXPECT_EQ(hub->GetCloseButton().m_Rect.y, -10);
    // A button 101 wide at x 129 anchors its caption at 129 + 50.5, truncated.
    EXPECT_EQ(hub->GetButton(1).m_Rect.x, 129);
    EXPECT_EQ(hub->GetButton(1).m_TextPos.x, 179);
    EXPECT_EQ(hub->GetButton(1).m_TextPos.y, 173 + 130);
    // A taller design area scales the window by its height over 768.
    renderer->SetSourceSize(1600, 960);
    menu->Relayout();
    // 960 / 768 is 1.25. The position below still comes from the unscaled width: (1600 - 1010) / 2
    // is 295.
    EXPECT_FLOAT_EQ(hub->GetTransform().m00, 1.25f);
    EXPECT_FLOAT_EQ(hub->GetPosition().x, (1600 - kWidth) / 2.0f);
    // The other windows of the extras area follow a new size the same way.
    auto* achievements = Open<game::CAchievementsWindow>("open_achievements_window");
    ASSERT_NE(achievements, nullptr);
    // Taken at 1600 by 960; the check afterwards asks only that the position changed, not for an
    // exact value.
    const float before = achievements->GetPosition().x;
    renderer->SetSourceSize(1366, 768);
    menu->Relayout();
    EXPECT_NE(achievements->GetPosition().x, before);
}

TEST_F(ExtrasHub, ButtonsAskTheMenuInTheBroadcastPassOnly)
{
    UseEdition();
    const struct {
        int button;
        // A pointer to one instance of the ChildIs template, so that each row can name the window
        // type its button must open.
        bool (ExtrasTest::*isChild)() const;
    } cases[] = {
        {0, &ExtrasTest::ChildIs<game::CAchievementsWindow>},
        {1, &ExtrasTest::ChildIs<game::CConceptWindow>},
        {5, &ExtrasTest::ChildIs<game::CCharWindow>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // This message brings the hub back from the window that the previous row opened.
        CExtrasWindow* hub = Open<CExtrasWindow>("menu_button");
        ASSERT_NE(hub, nullptr);
        const CPoint point = Middle(hub->GetButton(c.button).m_Rect);
        EXPECT_FALSE(hub->OnMouseDown(point, 0, 0, false));
        EXPECT_TRUE(ChildIs<CExtrasWindow>()) << "the hit-tested pass opens nothing";
        EXPECT_TRUE(hub->OnMouseDown(point, 0, 0, true));
        EXPECT_TRUE((this->*c.isChild)());
    }
    // The close button closes the hub itself.
    CExtrasWindow* hub = Open<CExtrasWindow>("open_extras_window");
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(Press(*hub, hub->GetCloseButton().m_Rect));
    // The child is checked after one update of the menu, so a close that waits for the next update
    // passes as well.
    menu->UpdateTree();
    EXPECT_EQ(menu->GetChildWindow(), nullptr);
}

TEST_F(ExtrasHub, OneButtonIsHoveredAtATime)
{
    UseEdition();
    CExtrasWindow* hub = Open<CExtrasWindow>("open_extras_window");
    ASSERT_NE(hub, nullptr);
    // Buttons 0 and 1 do not overlap here; the close button wins over all.
    EXPECT_TRUE(hub->OnMouseMove(Middle(hub->GetButton(4).m_Rect), 0, false));
    EXPECT_TRUE(hub->GetButton(4).m_Hovered);
    EXPECT_TRUE(hub->OnMouseMove(Middle(hub->GetCloseButton().m_Rect), 0, false));
    EXPECT_TRUE(hub->GetCloseButton().m_Hovered);
    EXPECT_FALSE(hub->GetButton(4).m_Hovered);
    // A point on no button is not handled, yet it must still clear the last hover mark.
    EXPECT_FALSE(hub->OnMouseMove(CPoint(5, 5), 0, false));
    EXPECT_FALSE(hub->GetCloseButton().m_Hovered);
}

} // namespace
} // namespace bf::test
