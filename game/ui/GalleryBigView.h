#pragma once
// The big view of the picture galleries and the guide: a picture grows in
// 250 ms from its thumbnail's rectangle to (60, 72, 888, 500) over a
// darkened screen, stays until a press, and shrinks back the same way.
// States: 0 idle, 1 opening, 2 open, 3 closing (a gallery may use further
// states of its own, which the view leaves alone). Main thread only.
#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
namespace gui {
class CBaseWidget;
}
} // namespace bf

namespace game {

struct CGalleryBigView {
    enum EState { kIdle = 0, kOpening = 1, kOpen = 2, kClosing = 3 };
    static constexpr float kAnimationMs = 250.0f;
    static constexpr float kDarkening = 191.25f;

    int m_State = kIdle;
    float m_Progress = 0.0f;
    int m_Selected = -1;
    bf::CRectF m_ViewRect;
    bf::CRect m_StartRect;
    bf::CRect m_TargetRect{60, 72, 888, 500};

    // Starts growing the picture of that index from the rectangle; the
    // progress is 0 after every completed closing.
    void Open(int index, const bf::CRect& from);
    // A press while the picture is open starts the closing: true then.
    bool CloseOnPress();
    // Moves the opening or closing on by the frame time.
    void Update(int deltaMs);
    bool IsShown() const { return m_Selected >= 0 && m_State >= kOpening && m_State <= kClosing; }
    // The darkening over the design area and the picture stretched into the
    // view rectangle, in the window's coordinates.
    void Draw(bf::CRenderer& renderer, const bf::gui::CBaseWidget& window, bf::CTexture* picture) const;
};

} // namespace game
