#pragma once
// What the extras windows share beside the shell's window kit: the picture
// button they draw themselves, the extras layout rule
// (a uniform scale by the design height over 768, centred by the window's
// own size, the close button over the top right corner), the way back to
// the hub and the main menu's speech bubble. Main thread only.
#include <string>

#include "core/Color.h"
#include "core/Geometry.h"
#include "game/ui/WindowKit.h"

namespace bf {
class CRenderer;
class CTexture;
} // namespace bf

namespace game {

class CProfile;

// A picture button drawn by its window, not a widget: its size is that of
// its normal texture (0 x 0 without one, so it is never hit).
struct CExtrasButton {
    bf::CRect m_Rect;
    bf::CTexture* m_NormalTexture = nullptr;
    bf::CTexture* m_HoverTexture = nullptr;
    bool m_Hovered = false;
    bool m_Enabled = true;
    bf::CPoint m_TextPos;
    std::u16string m_Text;

    // Takes both textures; the size follows the normal one.
    void SetTextures(const std::string& normal, const std::string& hover);
    bool Contains(const bf::CPoint& point) const { return m_Rect.Contains(point.x, point.y); }
    // The hover or normal texture at the rectangle's corner.
    void Draw(bf::CRenderer& renderer) const;
};

// The texture of that name, null when it is not declared.
bf::CTexture* ExtrasTexture(const std::string& name);
bf::CColor ExtrasWhite(int alpha);
// The current profile, null when there is none.
CProfile* CurrentProfile();
// The close button's two textures and size.
void SetupCloseButton(CExtrasButton& close);
// The extras layout rule for the window and its close button.
void ApplyExtrasLayout(bf::gui::CBaseWidget& window, CExtrasButton& close);
// The design area in the window's own coordinates, whatever its width: what
// the windows darken or cover.
bf::CRectF DesignAreaInWindow(const bf::gui::CBaseWidget& window);
// Fills the design area, in the window's coordinates, with that colour.
void CoverDesignArea(bf::CRenderer& renderer, const bf::gui::CBaseWidget& window, const bf::CColor& color);

// Asks the parent, the main menu, to bring the extras hub back.
void ReturnToHub(bf::gui::CBaseWindow& window);
// The main menu's speech bubble says the text; nothing when the parent is
// not the main menu.
void SayInMenuBubble(bf::gui::CBaseWindow& window, int textId);

} // namespace game
