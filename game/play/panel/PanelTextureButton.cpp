/*
 * Implements a rectangular button with two pictures: OnMouseMove keeps the hover flag by which
 * Draw picks the texture, and OnClick tests the same rectangle before it calls the derived class's
 * Press.
 */
#include "game/play/panel/PanelTextureButton.h"

#include "game/play/panel/PanelSupport.h"
#include "graphics/Renderer.h"

namespace game {

CPanelTextureButton::CPanelTextureButton(const char* normal, const char* hover, const bf::CRect& rect)
    : m_Rect(rect), m_Normal(PanelTexture(normal)), m_HoverTexture(PanelTexture(hover))
{
}

void CPanelTextureButton::Draw(bf::CRenderer& renderer)
{
    if (!m_Enabled)
        return;
    // The two textures do not stand in for each other: a hovered button without a hover texture
    // draws nothing.
    if (bf::CTexture* texture = m_Hover ? m_HoverTexture : m_Normal)
        renderer.DrawTextureFrameAt(texture, static_cast<float>(m_Rect.x), static_cast<float>(m_Rect.y), -1,
                                    PanelWhite(255));
}

bool CPanelTextureButton::OnClick(const bf::CPoint& point)
{
    if (!m_Enabled || !m_Rect.Contains(point.x, point.y))
        return false;
    Press();
    return true;
}

bool CPanelTextureButton::OnMouseMove(const bf::CPoint& point)
{
    // The enabled flag is part of the value, so a move over a disabled button also clears an
    // earlier hover.
    m_Hover = m_Enabled && m_Rect.Contains(point.x, point.y);
    return m_Hover;
}

int CPanelTextureButton::GetTextureWidth() const
{
    return m_Normal ? TextureSize(m_Normal).x : m_Rect.width;
}

void CPanelTextureButton::SetPosition(int x, int y)
{
    m_Rect.x = x;
    m_Rect.y = y;
}

} // namespace game
