/*
 * Keeps the hovered item's name as text and draws it beside the last mouse point. The text is read
 * once when the object changes and the anchor only when the mouse moves, so drawing just combines
 * the two.
 */
#include "game/play/panel/ItemLabel.h"

#include "core/Matrix3.h"
#include "game/play/panel/PanelSupport.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"

namespace game {

namespace {
// Only the left and top insets place the text.
constexpr float kInsetLeft = 10, kInsetTop = 10;
constexpr float kPointerGap = 30;
} // namespace

CItemLabel::CItemLabel()
{
    m_Font = bf::core::CFontManager::GetInstance().FindFont("Font_predmet");
    if (m_Font)
        m_Font->m_Color.Set(255, 255, 255, 255);
}

bool CItemLabel::SetObject(const qe::CSceneObject* object)
{
    if (object == m_Object)
        return false;
    m_Object = object;
    // Null leaves the old text in place; Draw skips it because it tests the object first.
    if (object)
        ReadItemName(*object, m_Text);
    return true;
}

bool CItemLabel::Clear()
{
    if (!m_Object)
        return false;
    m_Object = nullptr;
    m_Text.clear();
    return true;
}

void CItemLabel::OnMouseMove(const bf::CPoint& point)
{
    m_MousePoint = bf::CVector2(static_cast<float>(point.x), static_cast<float>(point.y));
    // Draw scales everything by m_Scale, so the mouse point is divided by it here to land on the
    // same pixel. At scale 1 a mouse at (200, 700) gives the anchor (240, 710).
    m_Anchor = bf::CVector2(m_MousePoint.x / m_Scale + kPointerGap + kInsetLeft, m_MousePoint.y / m_Scale + kInsetTop);
}

void CItemLabel::Draw(bf::CRenderer& renderer)
{
    if (!m_Object || m_Text.empty())
        return;
    renderer.PushTransform();
    bf::CMatrix3 scale;
    scale.MakeScale(m_Scale, m_Scale);
    renderer.MultTransform(scale);
    renderer.DrawTextAt(m_Font, m_Text, m_Anchor.x, m_Anchor.y, -1, -1, 1.0f, PanelWhite(255),
                        bf::CColor::FromArgb(0));
    renderer.PopTransform();
}

} // namespace game
