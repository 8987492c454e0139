/*
 * The concept and character galleries share one big-picture view that goes from idle to opening,
 * open, closing and back to idle. Presses start the opening and the closing, and the time given to
 * Frame carries them through. Which pieces can be opened comes from the profile, and a piece that
 * cannot be opened answers through the menu's bubble instead. The character gallery adds a state
 * of its own, in which a pending unlock waits and then fades before presses count. Open hands out
 * raw pointers, so a gallery must not be touched once another window has replaced it.
 */
#include "game/shell/CharWindow.h"
#include "game/shell/ConceptWindow.h"

#include "ExtrasTestSupport.h"
#include "core/StringTable.h"
#include "game/shell/ExtrasWindow.h"

namespace bf::test {
namespace {

using game::CCharWindow;
using game::CConceptWindow;
using game::CGalleryBigView;
using game::CGalleryItem;

using PictureGallery = ExtrasTest;

// Expected wording is looked up by id, so the tests do not depend on the text itself.
std::u16string Text(int id)
{
    return CStringTable::GetInstance().GetText(id);
}

TEST_F(PictureGallery, APressGrowsThePictureAndAnyPressShrinksIt)
{
    game::CProfile& profile = UseEdition();
    // Only the locked bit counts: piece 2 is viewable with its available bit clear.
    profile.GetConceptFlags().SetMasks(0, 0x1FFu & ~(1u << 2));
    // The second mask comes to 0x1FB, nine bits set except bit 2, so piece 2 is the only unlocked
    // one.
    CConceptWindow* gallery = Open<CConceptWindow>("open_concept_window");
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetItems()[2].m_ItemState, CGalleryItem::kViewable);
    EXPECT_EQ(gallery->GetItems()[3].m_ItemState, CGalleryItem::kDisabled);
    // Piece 4 starts at x 366 and piece 2, used for the growth below, at 654; both are 270 wide.
    EXPECT_EQ(gallery->GetItems()[4].m_Rect.x, 366);
    EXPECT_EQ(gallery->GetItems()[4].m_Rect.width, 270);

    // A locked piece only makes the menu's bubble speak.
    EXPECT_TRUE(Press(*gallery, gallery->GetItems()[3].m_Rect));
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kIdle);
    EXPECT_EQ(menu->GetBubbleHelp().GetText(), Text(1492));

    // Only viewable pieces are hovered.
    EXPECT_FALSE(gallery->OnMouseMove(Middle(gallery->GetItems()[3].m_Rect), 0, true));
    EXPECT_TRUE(gallery->OnMouseMove(Middle(gallery->GetItems()[2].m_Rect), 0, true));
    EXPECT_TRUE(gallery->GetItems()[2].m_Hovered);

    EXPECT_TRUE(Press(*gallery, gallery->GetItems()[2].m_Rect));
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kOpening);
    EXPECT_EQ(gallery->GetBigView().m_Selected, 2);
    // A paused clock freezes the growth; a press while it grows does nothing.
    Frame(*gallery, 0);
    EXPECT_FLOAT_EQ(gallery->GetBigView().m_Progress, 0.0f);
    EXPECT_FALSE(Press(*gallery, gallery->GetItems()[0].m_Rect));
    Frame(*gallery, 125);
    // Growth is linear over 250 ms, so 125 ms is exactly halfway between the small and the big
    // rectangle: x is (654 + 60) / 2 = 357 and the width (270 + 888) / 2 = 579.
    EXPECT_FLOAT_EQ(gallery->GetBigView().m_ViewRect.x, (654 + 60) / 2.0f);
    EXPECT_FLOAT_EQ(gallery->GetBigView().m_ViewRect.width, (270 + 888) / 2.0f);
    // The second half completes the 250 ms, and the state changes in that same frame.
    Frame(*gallery, 125);
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kOpen);
    EXPECT_TRUE(gallery->OnMouseMove(Middle(gallery->GetItems()[2].m_Rect), 0, true));
    EXPECT_FALSE(gallery->GetItems()[2].m_Hovered) << "nothing is hovered under the big picture";

    // The hit-tested pass of a press starts the closing; its broadcast pass
    // then does nothing, even on the close button.
    const CPoint close = Middle(gallery->GetCloseButton().m_Rect);
    EXPECT_TRUE(gallery->OnMouseDown(close, 0, 0, false));
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kClosing);
    EXPECT_FALSE(gallery->OnMouseDown(close, 0, 0, true));
    // Although the press landed on the close button, it only shrank the picture. The gallery is
    // left by a later press, made when the view is idle again.
    EXPECT_TRUE(ChildIs<CConceptWindow>());
    // More time than the shrinking needs: the view ends idle, and -1 means that no piece is
    // selected.
    Frame(*gallery, 300);
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kIdle);
    EXPECT_EQ(gallery->GetBigView().m_Selected, -1);

    // The close button goes back to the hub.
    EXPECT_TRUE(Press(*gallery, gallery->GetCloseButton().m_Rect));
    EXPECT_TRUE(ChildIs<game::CExtrasWindow>());
}

TEST_F(PictureGallery, TheDarkeningCoversTheWholeDesignArea)
{
    UseEdition();
    renderer->SetSourceSize(1600, 768);
    CConceptWindow* gallery = Open<CConceptWindow>("open_concept_window");
    ASSERT_NE(gallery, nullptr);
    const CRectF area = game::DesignAreaInWindow(*gallery);
    // The window is kWidth wide and centred in 1600, so in its own coordinates the design area
    // begins to its left, at a negative x.
    EXPECT_FLOAT_EQ(area.x, -(1600 - kWidth) / 2.0f);
    EXPECT_FLOAT_EQ(area.width, 1600.0f);
    EXPECT_FLOAT_EQ(area.height, 768.0f);
    // Scaled, in window coordinates.
    renderer->SetSourceSize(1366 * 2, 768 * 2);
    // The window must take its new place and scale before the area is asked for again.
    gallery->UpdateLayout();
    const CRectF scaled = game::DesignAreaInWindow(*gallery);
    // At scale 2, window coordinates count half: x times 2 plus the window's position must land on
    // the screen's left edge, 0, and the 2732 units of width come out as 1366.
    EXPECT_FLOAT_EQ(scaled.x * 2 + gallery->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(scaled.width, 1366.0f);
}

TEST_F(PictureGallery, CharactersStaySealedUntilTheProfileUnlocksThem)
{
    game::CProfile& profile = UseEdition();
    CCharWindow* gallery = Open<CCharWindow>("open_char_window");
    ASSERT_NE(gallery, nullptr);
    for (const CGalleryItem& item : gallery->GetItems())
        EXPECT_EQ(item.m_ItemState, CGalleryItem::kSealed);
    // A sealed piece takes the press, as a locked concept piece does, but the bubble shows another
    // text.
    EXPECT_TRUE(Press(*gallery, gallery->GetItems()[1].m_Rect));
    EXPECT_EQ(menu->GetBubbleHelp().GetText(), Text(1577));
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kIdle);
    // The back widget goes to the hub as well.
    gallery->OnMessage("pressed", gallery->GetBackButton());
    EXPECT_TRUE(ChildIs<game::CExtrasWindow>());

    profile.SetCharactersUnlocked(true);
    gallery = Open<CCharWindow>("open_char_window");
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetItems()[5].m_ItemState, CGalleryItem::kViewable);
    // Unlocked directly, without the pending flag, so there is nothing to animate and the pieces
    // open at the first press.
    EXPECT_EQ(gallery->GetUnlockClipCount(), 0);
    EXPECT_TRUE(Press(*gallery, gallery->GetItems()[5].m_Rect));
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kOpening);
}

TEST_F(PictureGallery, APendingUnlockIsKeptAtOnceAndAnimatedAfterHalfASecond)
{
    game::CProfile& profile = UseEdition();
    // Only the pending flag is set; the characters themselves are still locked in the profile at
    // this point.
    profile.SetExtrasFlags(game::kExtrasUnlockPending);
    CCharWindow* gallery = Open<CCharWindow>("open_char_window");
    ASSERT_NE(gallery, nullptr);
    // Opening the gallery already turns the flag into the stored unlock, before the first frame.
    // Leaving during the animation therefore does not lose it.
    EXPECT_TRUE(profile.AreCharactersUnlocked());
    EXPECT_FALSE(profile.HasExtrasFlag(game::kExtrasUnlockPending));
    EXPECT_EQ(gallery->GetState(), CCharWindow::kUnlockState);
    EXPECT_EQ(gallery->GetUnlockClipCount(), 6);
    EXPECT_EQ(gallery->GetItems()[0].m_ItemState, CGalleryItem::kViewable);
    // Presses wait for the animation.
    EXPECT_FALSE(Press(*gallery, gallery->GetItems()[0].m_Rect));
    Frame(*gallery, 400);
    EXPECT_EQ(gallery->GetUnlockDelay(), 100);
    EXPECT_FLOAT_EQ(gallery->GetBigView().m_Progress, 0.0f) << "nothing moves in the first 500 ms";
    // The frame that ends the wait starts the fade with its whole time.
    Frame(*gallery, 100);
    EXPECT_EQ(gallery->GetUnlockDelay(), 0);
    // The 100 ms that used up the delay count for the fade as well: 100 of 250 is 0.4. The next
    // 150 ms finish it, and the progress returns to 0 for the big picture.
    EXPECT_FLOAT_EQ(gallery->GetBigView().m_Progress, 0.4f);
    Frame(*gallery, 150);
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kIdle);
    EXPECT_FLOAT_EQ(gallery->GetBigView().m_Progress, 0.0f);
    EXPECT_TRUE(Press(*gallery, gallery->GetItems()[0].m_Rect));
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kOpening);
    // Reopened, the gallery no longer animates.
    gallery = Open<CCharWindow>("open_char_window");
    ASSERT_NE(gallery, nullptr);
    // The pending flag was cleared by the first opening, so this one starts idle.
    EXPECT_EQ(gallery->GetState(), CGalleryBigView::kIdle);
}

} // namespace
} // namespace bf::test
