/*
 * Gives the extras windows their shared drawing, layout and messages to the parent.
 * ApplyExtrasLayout scales and places a window and its close button, and DesignAreaInWindow undoes
 * that same scale and position so that CoverDesignArea can fill the whole design area from inside
 * the window. The two must therefore keep the same scale rule. A button has to get its textures
 * before the layout runs, since its width decides where it goes.
 */
#include "game/ui/ExtrasParts.h"

#include "core/Matrix3.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/BubbleHelp.h"
#include "game/ui/MainMenuLink.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "gui/Window.h"

namespace game {

namespace {

} // namespace

void CExtrasButton::SetTextures(const std::string& normal, const std::string& hover)
{
    // Either texture may be null; without a normal one the size falls back to 0 x 0.
    m_NormalTexture = ExtrasTexture(normal);
    m_HoverTexture = ExtrasTexture(hover);
    m_Rect.width = m_NormalTexture ? m_NormalTexture->GetWidth() : 0;
    m_Rect.height = m_NormalTexture ? m_NormalTexture->GetHeight() : 0;
}

void CExtrasButton::Draw(bf::CRenderer& renderer) const
{
    if (bf::CTexture* texture = m_Hovered ? m_HoverTexture : m_NormalTexture)
        renderer.DrawTextureFrameAt(texture, static_cast<float>(m_Rect.x), static_cast<float>(m_Rect.y), -1,
                                    ExtrasWhite(255));
}

bf::CTexture* ExtrasTexture(const std::string& name)
{
    return bf::CTextureManager::GetInstance().GetTexture(name.c_str());
}

bf::CColor ExtrasWhite(int alpha)
{
    bf::CColor color;
    color.Set(alpha, 255, 255, 255);
    return color;
}

CProfile* CurrentProfile()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

void SetupCloseButton(CExtrasButton& close)
{
    close.SetTextures("gui_gamepanel_gamepanel_closereg_button_def", "gui_gamepanel_gamepanel_closereg_button_sel");
}

void ApplyExtrasLayout(bf::gui::CBaseWidget& window, CExtrasButton& close)
{
    const bf::CPoint design = DesignSize();
    const float scale = static_cast<float>(design.y) / static_cast<float>(kDesignHeight);
    bf::CMatrix3 transform;
    transform.MakeScale(scale, scale);
    window.SetTransform(transform);
    const bf::CVector2 size = window.GetSize();
    window.SetPosition((static_cast<float>(design.x) - size.x) / 2, (static_cast<float>(design.y) - size.y) / 2);
    const int closeWidth = close.m_NormalTexture ? close.m_NormalTexture->GetWidth() : 0;
    // In window coordinates the button reaches 22 past the right edge and 10 above the top: a
    // window 1000 wide with a button 50 wide gives x = 972, so the button ends at 1022.
    close.m_Rect.x = static_cast<int>(size.x) - closeWidth + 22;
    close.m_Rect.y = -10;
}

bf::CRectF DesignAreaInWindow(const bf::gui::CBaseWidget& window)
{
    const bf::CPoint design = DesignSize();
    const float scale = static_cast<float>(design.y) / static_cast<float>(kDesignHeight);
    const bf::CVector2& position = window.GetPosition();
    // Holds only for a window placed by ApplyExtrasLayout. With a design area of 2048 x 1536 the
    // scale is 2, and a window at (100, 0) gets the area (-50, 0, 1024, 768).
    return bf::CRectF(-position.x / scale, -position.y / scale, static_cast<float>(design.x) / scale,
                      static_cast<float>(design.y) / scale);
}

void CoverDesignArea(bf::CRenderer& renderer, const bf::gui::CBaseWidget& window, const bf::CColor& color)
{
    const bf::CRectF area = DesignAreaInWindow(window);
    renderer.FillQuad(bf::CQuad::FromRect(area.x, area.y, area.width, area.height), color);
}

void ReturnToHub(bf::gui::CBaseWindow& window)
{
    if (bf::gui::CBaseWindow* parent = window.GetParentWindow())
        parent->OnMessage("open_extras_window", nullptr);
}

void SayInMenuBubble(bf::gui::CBaseWindow& window, int textId)
{
    // The cast finds out whether the parent owns a bubble; a null or different parent makes the
    // call do nothing.
    if (auto* menu = dynamic_cast<CMenuBubbleOwner*>(window.GetParentWindow()))
        menu->GetBubbleHelp().SayText(textId);
}

} // namespace game
