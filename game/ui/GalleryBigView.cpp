/*
 * Animates one picture between its thumbnail and the large rectangle, driven by a progress from 0
 * to 1. Open and CloseOnPress only switch the state; Update, called with each frame's time, moves
 * the progress and the view rectangle and ends the opening or closing. Draw takes both the
 * darkness and the picture's place from what Update left.
 */
#include "game/ui/GalleryBigView.h"

#include <algorithm>

#include "game/ui/ExtrasParts.h"
#include "graphics/Renderer.h"

namespace game {

namespace {

float Between(int from, int to, float t)
{
    return static_cast<float>(from) + static_cast<float>(to - from) * t;
}

} // namespace

void CGalleryBigView::Open(int index, const bf::CRect& from)
{
    m_State = kOpening;
    m_Selected = index;
    m_StartRect = from;
}

bool CGalleryBigView::CloseOnPress()
{
    // A press during the opening or closing is refused, so the caller may still pass it on.
    if (m_State != kOpen)
        return false;
    m_State = kClosing;
    return true;
}

void CGalleryBigView::Update(int deltaMs)
{
    // The share of the whole animation: 50 ms gives 0.2, five such frames open the view. The
    // clamps below keep a long frame from overshooting.
    const float step = static_cast<float>(deltaMs) / kAnimationMs;
    if (m_State == kOpening) {
        m_Progress = std::min(m_Progress + step, 1.0f);
        m_ViewRect = bf::CRectF(Between(m_StartRect.x, m_TargetRect.x, m_Progress),
                                Between(m_StartRect.y, m_TargetRect.y, m_Progress),
                                Between(m_StartRect.width, m_TargetRect.width, m_Progress),
                                Between(m_StartRect.height, m_TargetRect.height, m_Progress));
        if (m_Progress >= 1.0f)
            m_State = kOpen;
    } else if (m_State == kClosing) {
        m_Progress = std::max(m_Progress - step, 0.0f);
        // Turns the falling progress into the way back: at 0.75 the picture has gone a quarter of
        // the way to its thumbnail.
        const float back = 1.0f - m_Progress;
        m_ViewRect = bf::CRectF(Between(m_TargetRect.x, m_StartRect.x, back),
                                Between(m_TargetRect.y, m_StartRect.y, back),
                                Between(m_TargetRect.width, m_StartRect.width, back),
                                Between(m_TargetRect.height, m_StartRect.height, back));
        if (m_Progress <= 0.0f) {
            m_State = kIdle;
            m_Selected = -1;
        }
    }
}

void CGalleryBigView::Draw(bf::CRenderer& renderer, const bf::gui::CBaseWidget& window, bf::CTexture* picture) const
{
    if (!IsShown())
        return;
    bf::CColor dark;
    // Fades with the progress: alpha 95 halfway, 191 when fully open.
    dark.Set(static_cast<int>(m_Progress * kDarkening), 0, 0, 0);
    CoverDesignArea(renderer, window, dark);
    if (picture)
        renderer.DrawTextureFrame(picture, m_ViewRect, -1, ExtrasWhite(255));
}

} // namespace game
