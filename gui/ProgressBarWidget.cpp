/*
 * Derives the bar's picture from two stored facts, its size and its progress. Each setter records
 * its change and then calls Refresh, which recomputes the fill from both, so the setters can come
 * in any order. Loading sets the images first and settles the size last.
 */
#include "gui/ProgressBarWidget.h"

#include <algorithm>
#include <cmath>

#include "core/Settings.h"

namespace bf::gui {

CProgressBarWidget::CProgressBarWidget() : CProgressBarWidget(CPooledString(), 0, 0) {}

CProgressBarWidget::CProgressBarWidget(const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask), m_FrameImage(new CImageWidget()), m_ProgressImage(new CImageWidget()) {
    m_ProgressImage->AddFlags(kWidgetClipped);
    AddChild(m_FrameImage);
    AddChild(m_ProgressImage);
}

CProgressBarWidget::~CProgressBarWidget() = default;

void CProgressBarWidget::SetImages(const CSprite& frame, const CSprite& progress) {
    m_FrameImage->SetSprite(frame);
    m_FrameImage->GetSprite().SetFlags(CSprite::NinePatch);
    m_ProgressImage->SetSprite(progress);
    m_ProgressImage->GetSprite().SetFlags(CSprite::NinePatch);
    Refresh();
}

void CProgressBarWidget::SetProgress(float progress) {
    m_Progress = std::clamp(progress, 0.0f, 1.0f);
    Refresh();
}

void CProgressBarWidget::SetSize(float width, float height) {
    CWidget::SetSize(width, height);
    m_FrameImage->SetSize(width, height);
    Refresh();
}

void CProgressBarWidget::Refresh() {
    // The widget narrows while the sprite rectangle below stays at full width: at 200 wide and
    // progress 0.25, a widget 50 wide shows part of a picture 200 wide.
    m_ProgressImage->SetSize(m_Size.x * m_Progress, m_Size.y);
    m_ProgressImage->GetSprite().SetRect(CRectF(0, 0, m_Size.x, m_Size.y));
}

void CProgressBarWidget::LoadFromSettings(const core::CSettingsGroup& element,
                                          const core::CSettingsGroup& templates) {
    SetImages(CSprite(element.GetValue("frame").c_str()), CSprite(element.GetValue("progress").c_str()));
    CWidget::LoadFromSettings(element, templates);
    const CVector2 fill = TextureSize(m_ProgressImage);
    const CVector2 size = GetSize();
    // Each axis falls back on its own: 120 by 0 with a 64 by 16 fill becomes 120 by 16.
    SetSize(std::fabs(size.x) < 0.001f ? fill.x : size.x, std::fabs(size.y) < 0.001f ? fill.y : size.y);
}

} // namespace bf::gui
