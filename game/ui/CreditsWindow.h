#pragma once
// Six credit pages, each a clip ("crp1" to "crp6") shown as it stands
// right after loading, turned with a left and a right arrow that wrap
// around; a close button at the top right corner. The window draws its
// arrows and close button itself and scales with the design height. Main
// thread only.
#include "anim/Clip.h"
#include "core/Geometry.h"
#include "gui/Window.h"

namespace bf {
class CTexture;
}

namespace game {

class CCreditsWindow : public bf::gui::CWindow {
public:
    static constexpr int kPageCount = 6;

    struct PageButton {
        bf::CRect rect;
        bf::CTexture* textures[2] = {nullptr, nullptr}; // default, highlighted
        bf::CPoint point;
        bool highlighted = false;
        bool visible = true;
    };

    CCreditsWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;

    // Scale, the pages' places, the close button's place; the page index
    // brought back into 0..5.
    void Relayout();

    int GetPage() const { return m_Page; }
    const PageButton& GetLeftArrow() const { return m_Left; }
    const PageButton& GetRightArrow() const { return m_Right; }
    const PageButton& GetCloseButton() const { return m_Close; }
    const bf::misc::anim::CClip& GetPageClip(int page) const { return m_Pages[page]; }

private:
    void TurnPage(int by);

    PageButton m_Right;
    PageButton m_Left;
    PageButton m_Close;
    bf::misc::anim::CClip m_Pages[kPageCount];
    int m_Page = 0;
};

} // namespace game
