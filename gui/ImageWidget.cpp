/*
 * Keeps a sprite's rectangle fitted to the widget's size. SetSize, SetImage and SetSprite end in
 * ApplyFitMode, which reads the rectangle's present size and writes a new one, so the result of
 * one fit is the input of the next. SetFitMode only stores the mode; it shows after the next
 * ApplyFitMode.
 */
#include "gui/ImageWidget.h"

#include <algorithm>

#include "core/Settings.h"

namespace bf::gui {

CVector2 TextureSize(const CImageWidget* image) {
    const CPoint size = image ? image->GetSprite().GetSize() : CPoint(0, 0);
    return CVector2(static_cast<float>(size.x), static_cast<float>(size.y));
}

CImageWidget::CImageWidget() : CImageWidget("", CPooledString(), 0, 0) {}

CImageWidget::CImageWidget(const char* image, const CPooledString& name, int layer, uint32_t eventMask)
    : CImageWidget(CSprite(image), name, layer, eventMask) {}

CImageWidget::CImageWidget(const CSprite& sprite, const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask), m_Sprite(sprite) {
    // Assigned, not added: flags the base constructor may have set are replaced.
    m_Flags = kWidgetInactive;
    SetSize(m_Sprite.GetRect().width, m_Sprite.GetRect().height);
}

CImageWidget::~CImageWidget() = default;

void CImageWidget::SetSize(float width, float height) {
    CWidget::SetSize(width, height);
    ApplyFitMode();
}

CVector2 CImageWidget::GetPreferredSize() const {
    if (m_FitMode != FitCentre) return CWidget::GetPreferredSize();
    return CVector2(m_Sprite.GetRect().width, m_Sprite.GetRect().height);
}

void CImageWidget::SetImage(const char* image) {
    m_Sprite.SetTexture(image, true);
    ApplyFitMode();
}

void CImageWidget::SetSprite(const CSprite& sprite) {
    m_Sprite = sprite;
    ApplyFitMode();
}

void CImageWidget::ApplyFitMode() {
    const float w = m_Size.x, h = m_Size.y;
    const float rw = m_Sprite.GetRect().width, rh = m_Sprite.GetRect().height;
    int mode = m_FitMode;
    // Shrink resolves to one of two other modes. A 200 by 50 sprite in a 100 by 50 widget is too
    // wide, so k = min(0.5, 1) = 0.5 and the rectangle becomes 100 by 25 at (0, 12.5).
    if (mode == FitShrink) mode = (w < rw || h < rh) ? FitKeepAspect : FitCentre;
    // A zero side would be a divisor below.
    if (mode == FitKeepAspect && (rw == 0 || rh == 0)) mode = FitCentre;
    switch (mode) {
    case FitKeepAspect: {
        const float k = std::min(w / rw, h / rh);
        m_Sprite.SetRect(CRectF((w - k * rw) / 2, (h - k * rh) / 2, k * rw, k * rh));
        break;
    }
    case FitCentre:
        m_Sprite.SetRect(CRectF((w - rw) / 2, (h - rh) / 2, rw, rh));
        break;
    // Stretch, and also unknown numbers, since SetFitMode does not check them.
    default:
        m_Sprite.SetRect(CRectF(0, 0, w, h));
        break;
    }
}

void CImageWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    CWidget::LoadFromSettings(element, templates);
    m_Sprite.SetTexture(element.GetValue("image").c_str(), true);
    const CVector2 size = GetSize();
    // SetSize is called even when the size stays the same, because it is what fits the new
    // texture's rectangle.
    SetSize(size.x != 0 ? size.x : m_Sprite.GetRect().width, size.y != 0 ? size.y : m_Sprite.GetRect().height);
}

void CImageWidget::Draw(CRenderer& renderer) {
    m_Sprite.Draw(renderer);
    CWidget::Draw(renderer);
}

} // namespace bf::gui
