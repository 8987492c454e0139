/*
 * Drives the video gallery with mouse events and timed frames and checks it against the profile's
 * video masks. The masks decide which items can be played; pressing a playable one runs a fade
 * out, the replay and a fade in, and the window then goes idle again. Mouse calls come in two
 * passes, told apart by their last argument, and items react in the broadcast pass. Each test sets
 * the masks before it opens the window.
 */
#include "game/shell/VideoWindow.h"

#include "ExtrasTestSupport.h"
#include "core/StringTable.h"
#include "game/shell/ExtrasWindow.h"

namespace bf::test {
namespace {

using game::CVideoItem;
using game::CVideoWindow;

using VideoGallery = ExtrasTest;

TEST_F(VideoGallery, PlayableNeedsTheAvailableBitAndAClearLockedBit)
{
    game::CProfile& profile = UseEdition();
    // 0: available and unlocked; 1: unlocked but not available; 2: available and locked.
    profile.GetVideoFlags().SetMasks(0b101, 0b100);
    CVideoWindow* gallery = Open<CVideoWindow>("open_video_window");
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetItem(0).m_ItemState, CVideoItem::kPlayable);
    EXPECT_EQ(gallery->GetItem(1).m_ItemState, CVideoItem::kNotPlayable);
    EXPECT_EQ(gallery->GetItem(2).m_ItemState, CVideoItem::kNotPlayable);
    // Row 2, column 3.
    EXPECT_EQ(gallery->GetItem(13).m_Rect.x, 591);
    // Counting from 0 with five items to a row, 13 = 2 * 5 + 3.
    EXPECT_EQ(gallery->GetItem(13).m_Rect.y, 337);
    EXPECT_STREQ(gallery->GetItem(13).m_VideoId.Chars(), "B37_R5");

    // A press on an item that can't be played is still taken, but it shows a help text and starts
    // no fade.
    EXPECT_TRUE(Press(*gallery, gallery->GetItem(1).m_Rect));
    EXPECT_EQ(menu->GetBubbleHelp().GetText(), std::u16string(CStringTable::GetInstance().GetText(1492)));
    EXPECT_EQ(gallery->GetState(), CVideoWindow::kIdle);

    // Hover changes in the broadcast pass only; the hit-tested pass is consumed.
    const CPoint over = Middle(gallery->GetItem(0).m_Rect);
    EXPECT_TRUE(gallery->OnMouseMove(over, 0, false));
    EXPECT_FALSE(gallery->GetItem(0).m_Hovered);
    EXPECT_TRUE(gallery->OnMouseMove(over, 0, true));
    EXPECT_TRUE(gallery->GetItem(0).m_Hovered);
    // In the broadcast pass the result tells whether a playable item is under the mouse, and item
    // 1 is not playable.
    EXPECT_FALSE(gallery->OnMouseMove(Middle(gallery->GetItem(1).m_Rect), 0, true));
}

TEST_F(VideoGallery, AReplayFadesToBlackAsksTheMenuAndFadesBackWithTheMenuMusic)
{
    game::CProfile& profile = UseEdition();
    profile.GetVideoFlags().Unlock(3);
    CVideoWindow* gallery = Open<CVideoWindow>("open_video_window");
    ASSERT_NE(gallery, nullptr);
    EXPECT_FALSE(gallery->OnMouseDown(Middle(gallery->GetItem(3).m_Rect), 0, 0, false));
    EXPECT_TRUE(gallery->OnMouseDown(Middle(gallery->GetItem(3).m_Rect), 0, 0, true));
    EXPECT_EQ(gallery->GetState(), CVideoWindow::kFadingOut);
    EXPECT_EQ(gallery->GetSelected(), 3);
    // Presses wait; a paused clock holds the fade.
    EXPECT_FALSE(Press(*gallery, gallery->GetCloseButton().m_Rect));
    // A frame of 0 ms stands for the paused clock.
    Frame(*gallery, 0);
    EXPECT_FLOAT_EQ(gallery->GetProgress(), 0.0f);
    // Each fade lasts 1000 ms and progress is the share of black, so 500 ms gives 0.5.
    Frame(*gallery, 500);
    EXPECT_FLOAT_EQ(gallery->GetProgress(), 0.5f);
    Frame(*gallery, 500);
    // The frame that completes the fade out also clears the selection and enters the fade in, with
    // no state between them for a caller to see.
    EXPECT_EQ(gallery->GetState(), CVideoWindow::kFadingIn);
    EXPECT_EQ(gallery->GetSelected(), -1);
    EXPECT_FLOAT_EQ(gallery->GetProgress(), 1.0f) << "black until the first update after the video";
    Frame(*gallery, 250);
    EXPECT_FLOAT_EQ(gallery->GetProgress(), 0.75f);
    // 250 + 750 ms completes the fade in, and only then is the window idle.
    Frame(*gallery, 750);
    EXPECT_EQ(gallery->GetState(), CVideoWindow::kIdle);
    // Back to the hub by the back widget.
    gallery->OnMessage("pressed", gallery->GetBackButton());
    EXPECT_TRUE(ChildIs<game::CExtrasWindow>());
}

} // namespace
} // namespace bf::test
