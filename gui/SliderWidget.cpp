/*
 * Keeps a value from 0 to 1 as the single source of the thumb's position and turns pointer
 * positions back into it. A press on the thumb only begins a drag; a press on the track sets the
 * value at once. While dragging, moves and the release go through SetValueFromPoint to SetValue,
 * which places the thumb before telling the parent.
 */
#include "gui/SliderWidget.h"

#include <algorithm>

#include "core/Settings.h"

namespace bf::gui {

namespace {

constexpr uint32_t kSliderEvents = kEventMouseMove | kEventMouseUp;

float CentredY(float outer, const CImageWidgetPtr& image) { return (outer - image->GetSize().y) / 2; }

} // namespace

CSliderWidget::CSliderWidget() : CWidget(CPooledString(), 0, kSliderEvents) {}

CSliderWidget::CSliderWidget(const CSprite& track, const CSprite& thumb, const CPooledString& name, int layer,
                             uint32_t eventMask)
    : CWidget(name, layer, eventMask | kSliderEvents) {
    SetImages(track, thumb);
}

CSliderWidget::~CSliderWidget() = default;

// Adds the new images without detaching earlier ones, so a caller that replaces images removes
// those first, as LoadFromSettings does.
void CSliderWidget::SetImages(const CSprite& track, const CSprite& thumb) {
    m_TrackImage = new CImageWidget(track, CPooledString(), 0, 0);
    m_TrackImage->SetAnchors(kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom);
    CSprite& trackSprite = m_TrackImage->GetSprite();
    trackSprite.SetFlags(trackSprite.GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
    m_ThumbImage = new CImageWidget(thumb, CPooledString(), 0, 0);
    m_ThumbImage->SetAnchors(kAnchorLeft | kAnchorTop);
    CSprite& thumbSprite = m_ThumbImage->GetSprite();
    thumbSprite.SetFlags(thumbSprite.GetFlags() | CSprite::SnapToPixels);
    const CVector2 size = TextureSize(m_TrackImage);
    // Both images must exist by now, as SetSize takes the height from their textures. The centring
    // below uses that height: a track 10 high with a thumb 24 high sits at y 7.
    SetSize(size.x, size.y);
    m_TrackImage->SetPosition(0, CentredY(m_Size.y, m_TrackImage));
    m_ThumbImage->SetPosition(0, CentredY(m_Size.y, m_ThumbImage));
    AddChild(m_TrackImage);
    AddChild(m_ThumbImage);
    // The thumb was just placed at x 0; this returns it to the current value.
    UpdateThumb();
}

// ---- size and value ----------------------------------------------------------

CVector2 CSliderWidget::GetPreferredSize() const {
    const CVector2 track = TextureSize(m_TrackImage), thumb = TextureSize(m_ThumbImage);
    return CVector2(track.x, std::max(track.y, thumb.y));
}

void CSliderWidget::SetSize(float width, float height) {
    (void)height;
    CWidget::SetSize(width, GetPreferredSize().y);
    UpdateThumb();
}

float CSliderWidget::GetTravel() const {
    const CWidgetInsets insets = GetInsets();
    const float thumb = m_ThumbImage ? m_ThumbImage->GetSize().x : 0;
    // A width of 200, insets of 10 on both sides and a thumb of 20 leave 160. A narrow widget can
    // give zero or less, which SetValueFromPoint handles.
    return GetSize().x - insets.left - insets.right - thumb;
}

void CSliderWidget::UpdateThumb() {
    if (!m_ThumbImage) return;
    m_ThumbImage->SetPosition(GetInsets().left + GetTravel() * m_Value, m_ThumbImage->GetPosition().y);
}

void CSliderWidget::SetValue(float value, bool notify) {
    m_Value = std::clamp(value, 0.0f, 1.0f);
    UpdateThumb();
    if (notify) OnValueChanged();
}

void CSliderWidget::SetValueFromPoint(int x) {
    const float travel = GetTravel();
    // No room to move: the value becomes 0, the parent is still told, and the division by the
    // travel is avoided.
    if (travel <= 0) {
        SetValue(0, true);
        return;
    }
    const float thumb = m_ThumbImage ? m_ThumbImage->GetSize().x : 0;
    // With insets of 10, a thumb of 20 and a travel of 160, x 100 gives 80 and so a value of 0.5.
    // Points over the insets clamp to 0 or 1.
    const float d = std::clamp(static_cast<float>(x) - GetInsets().left - thumb / 2, 0.0f, travel);
    SetValue(d / travel, true);
}

void CSliderWidget::OnValueChanged() { SendToParent("value_changed"); }

// ---- pointer -----------------------------------------------------------------

bool CSliderWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    CWidget::OnMouseDown(point, button, modifiers, broadcast);
    const auto inside = [&point](const CVector2& at, const CVector2& size) {
        return point.x >= at.x && point.x < at.x + size.x && point.y >= at.y && point.y < at.y + size.y;
    };
    // Tested before the track, because the thumb overlaps it.
    if (m_ThumbImage && inside(m_ThumbImage->GetPosition(), m_ThumbImage->GetSize())) {
        m_Dragging = true;
    } else if (m_TrackImage && inside(CVector2(0, m_TrackImage->GetPosition().y),
                                      CVector2(GetSize().x, m_TrackImage->GetSize().y))) {
        // m_Dragging stays false here, so moves after a track press change nothing.
        SetValueFromPoint(point.x);
    } else {
        return false;
    }
    PlayWidgetSound(m_Sound);
    return true;
}

bool CSliderWidget::OnMouseMove(const CPoint& point, int modifiers, bool broadcast) {
    CWidget::OnMouseMove(point, modifiers, broadcast);
    if (!m_Dragging) return false;
    SetValueFromPoint(point.x);
    return true;
}

bool CSliderWidget::OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) {
    CWidget::OnMouseUp(point, button, modifiers, broadcast);
    if (!m_Dragging) return false;
    SetValueFromPoint(point.x);
    PlayWidgetSound(m_Sound);
    // Cleared last, so IsDragging is still true while the parent hears of the final value.
    m_Dragging = false;
    return true;
}

// ---- settings ----------------------------------------------------------------

void CSliderWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const core::CSettingsGroup& look = FindTemplate(templates, "slider_template", element);
    look.GetFixedString("sound", m_Sound);
    // Set before SetImages, which places the thumb by the insets.
    SetInsets(ReadInsetsGroup(look, "insets"));
    if (m_TrackImage) RemoveChild(m_TrackImage);
    if (m_ThumbImage) RemoveChild(m_ThumbImage);
    RemoveDeadChildren();
    SetImages(CSprite(look.GetValue("slider_image").c_str()), CSprite(look.GetValue("thumb_image").c_str()));
    SetValue(element.GetFloat("value"), true);
    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
