/*
 * Runs the six-portrait gallery and its one-time unlock animation. ReadProfile sets the item
 * states and, when an unlock is pending, starts a countdown in m_UnlockDelay and puts the shared
 * m_View into kUnlockState. OnUpdate first runs the countdown, then starts the clips and advances
 * m_View.m_Progress, from which DrawAfterThumbnails takes the envelopes' alpha. At full progress
 * the view returns to idle.
 */
#include "game/shell/CharWindow.h"

#include <algorithm>

#include "core/TimeManager.h"
#include "game/profile/Profile.h"
#include "graphics/Renderer.h"

namespace game {

namespace {

const bf::CPoint kCorners[CCharWindow::kCount] = {{77, 137}, {366, 137}, {654, 137},
                                                      {77, 340}, {366, 340}, {654, 340}};
const CPictureGallery::Look kLook = {"char_window",     CCharWindow::kCount, kCorners,
                                         "extras_char_def_", "extras_char_sel_",  nullptr,
                                         "extras_char_big_", true,                CCharWindow::kSealedTextId};

} // namespace

CCharWindow::CCharWindow() : CPictureGallery(kLook)
{
    ReadProfile();
    SetUpThumbnails();
    // The delay is non-zero here only when ReadProfile has just started an unlock. Each clip is
    // centred on its thumbnail's rectangle.
    if (m_UnlockDelay != 0)
        for (int i = 0; i < kCount; ++i) {
            const bf::CRect& rect = m_Items[i].m_Rect;
            m_UnlockClips[i].SetPosition(bf::CVector2(static_cast<float>(rect.x) + rect.width / 2.0f,
                                                      static_cast<float>(rect.y) + rect.height / 2.0f));
        }
    FinishLayout();
}

void CCharWindow::ReadProfile()
{
    CProfile* profile = CurrentProfile();
    const bool unlocked = profile && profile->AreCharactersUnlocked();
    for (CGalleryItem& item : m_Items)
        item.m_ItemState = unlocked ? CGalleryItem::kViewable : CGalleryItem::kSealed;
    m_UnlockDelay = 0;
    if (profile && profile->HasExtrasFlag(kExtrasUnlockPending)) {
        // The profile is changed before the animation runs, so closing the window early does not
        // lose the unlock and opening it again does not replay it.
        profile->SetCharactersUnlocked(true);
        profile->ClearExtrasFlags(kExtrasUnlockPending);
        m_UnlockClipCount = kCount;
        for (int i = 0; i < kCount; ++i) {
            m_UnlockClips[i].Load("extras_unlock", true);
            m_Items[i].m_ItemState = CGalleryItem::kViewable;
        }
        m_View.m_State = kUnlockState;
        m_UnlockDelay = kUnlockDelayMs;
    }
}

void CCharWindow::OnUpdate()
{
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    if (m_UnlockDelay != 0) {
        m_UnlockDelay -= delta;
        // While the countdown runs, the base gallery is not updated either.
        if (m_UnlockDelay > 0)
            return;
        // Set to exactly zero because the test above is for non-zero: a negative rest would keep
        // the countdown going and restart the clips.
        m_UnlockDelay = 0;
        for (bf::misc::anim::CClip& clip : m_UnlockClips) {
            clip.SetTime(0);
            clip.Play();
        }
    }
    if (m_View.m_State == kUnlockState) {
        m_View.m_Progress = std::min(m_View.m_Progress + static_cast<float>(delta) / CGalleryBigView::kAnimationMs,
                                     1.0f);
        if (m_View.m_Progress >= 1.0f) {
            // Progress belongs to the shared view, so it goes back to 0 before the view is idle
            // again.
            m_View.m_Progress = 0.0f;
            m_View.m_State = CGalleryBigView::kIdle;
        }
    }
    CPictureGallery::OnUpdate();
    for (int i = 0; i < m_UnlockClipCount; ++i)
        m_UnlockClips[i].Update();
}

void CCharWindow::DrawAfterThumbnails(bf::CRenderer& renderer)
{
    for (int i = 0; i < kCount; ++i) {
        // The portraits are already viewable, so the envelopes are drawn over them: opaque at
        // progress 0, which lasts through the countdown, and at alpha 127 at progress 0.5.
        if (m_View.m_State == kUnlockState && m_EnvelopeTexture)
            renderer.DrawTextureFrameAt(m_EnvelopeTexture, static_cast<float>(m_Items[i].m_Rect.x),
                                        static_cast<float>(m_Items[i].m_Rect.y), -1,
                                        ExtrasWhite(static_cast<int>(255.0f - m_View.m_Progress * 255.0f)));
        m_UnlockClips[i].Draw(renderer);
    }
}

} // namespace game
