#pragma once
// The hub of the extras area, shown over the main menu: six picture buttons
// with captions that ask the main menu, by message, for the achievements
// window and the five galleries, and a close button over its top right
// corner that closes the hub. Presses act in the broadcast pass. Main thread
// only.
#include "game/ui/ExtrasParts.h"
#include "gui/Window.h"

namespace bf::graphics {
class CFont;
}

namespace game {

class CExtrasWindow : public bf::gui::CWindow {
public:
    using CButton = CExtrasButton;
    static constexpr int kButtonCount = 6;

    CExtrasWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;

    // The extras layout rule.
    void UpdateLayout();

    const CButton& GetButton(int index) const { return m_Buttons[index]; }
    const CButton& GetCloseButton() const { return m_Close; }
    // The message a press on that button sends to the parent.
    static const char* GetButtonMessage(int index);

private:
    bf::graphics::CFont* m_Font = nullptr;
    CButton m_Buttons[kButtonCount];
    CButton m_Close;
};

} // namespace game
