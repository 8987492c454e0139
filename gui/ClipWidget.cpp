/*
 * Wraps an animation clip so that the widget's size, updates and drawing are forwarded to it. The
 * clip holds the size that GetPreferredSize reports, so SetSize also changes the preferred size.
 */
#include "gui/ClipWidget.h"

#include "core/Settings.h"
#include "graphics/Renderer.h"

namespace bf::gui {

CClipWidget::CClipWidget() : CClipWidget(CPooledString(), 0, 0) {}

CClipWidget::CClipWidget(const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask) {}

CClipWidget::~CClipWidget() = default;

void CClipWidget::SetParent(CBaseWidget* parent) {
    m_Clip.Stop();
    m_Clip.Play();
    CWidget::SetParent(parent);
}

void CClipWidget::SetSize(float width, float height) {
    CWidget::SetSize(width, height);
    m_Clip.SetSize(m_Size);
}

CVector2 CClipWidget::GetPreferredSize() const { return m_Clip.GetSize(); }

void CClipWidget::OnUpdate() { m_Clip.Update(); }

void CClipWidget::Draw(CRenderer& renderer) {
    CMatrix3 half;
    // For a stored size of 100x40 the origin moves by (50, 20), the middle of the rectangle.
    half.MakeTranslation(m_Clip.GetStoredSize().x / 2, m_Clip.GetStoredSize().y / 2);
    renderer.MultTransform(half);
    m_Clip.Draw(renderer);
}

void CClipWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const std::string& clip = element.GetValue("clip");
    if (!clip.empty()) m_Clip.Load(clip.c_str(), true);
    // Read after loading, so that the widget takes the new clip's size.
    const CVector2 size = GetPreferredSize();
    SetSize(size.x, size.y);
    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
