/*
 * Keeps one scroll value and turns track presses, drags, arrow clicks and wheel notches into
 * changes of it. They all go through SetValue, which clamps, moves the thumb and then tells the
 * parent. There is no drag flag: the thumb button's pressed state is the drag, so the press and
 * release handlers compare button states around the base call. The pointer handlers use the parts
 * unchecked, so BuildParts must have run first.
 */
#include "gui/ScrollWidget.h"

#include <algorithm>
#include <cmath>

#include "core/Settings.h"

namespace bf::gui {

namespace {

constexpr uint32_t kScrollEvents = kEventMouseMove | kEventMouseUp;

CButtonWidgetPtr MakeArrow(const CSprite& sprite) {
    return CButtonWidgetPtr(new CButtonWidget(sprite, nullptr, CPooledString(), 0, 0));
}

} // namespace

CScrollWidget::CScrollWidget()
    : CScrollWidget(CSprite(), CSprite(), CSprite(), CSprite(), true, CPooledString(), 0, 0) {}

CScrollWidget::CScrollWidget(const CSprite& track, const CSprite& thumb, const CSprite& startArrow,
                             const CSprite& endArrow, bool vertical, const CPooledString& name, int layer,
                             uint32_t eventMask)
    : CWidget(name, layer, eventMask | kScrollEvents), m_Vertical(vertical) {
    BuildParts(track, thumb, startArrow, endArrow);
}

CScrollWidget::~CScrollWidget() = default;

void CScrollWidget::BuildParts(const CSprite& track, const CSprite& thumb, const CSprite& startArrow,
                               const CSprite& endArrow) {
    if (m_Track) RemoveChild(m_Track);
    if (m_Thumb) RemoveChild(m_Thumb);
    if (m_TopButton) RemoveChild(m_TopButton);
    if (m_BottomButton) RemoveChild(m_BottomButton);
    RemoveDeadChildren();

    m_Thumb = MakeArrow(thumb);
    m_TopButton = MakeArrow(startArrow);
    m_BottomButton = MakeArrow(endArrow);
    m_Track = new CImageWidget(track, CPooledString(), 0, 0);

    const CVector2 preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    // Read back rather than taken from the preferred size, because SetSize keeps a cross-axis size
    // that is already set.
    const float w = m_Size.x, h = m_Size.y;
    const CVector2 start = m_TopButton->GetSize(), end = m_BottomButton->GetSize(), knob = m_Thumb->GetSize();
    CSprite& trackSprite = m_Track->GetSprite();
    trackSprite.SetFlags(trackSprite.GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
    if (m_Vertical) {
        m_Track->SetAnchors(kAnchorTop | kAnchorBottom);
        m_Track->SetPosition(0, start.y);
        m_Track->SetSize(w, h - start.y - end.y);
        m_Thumb->SetPosition((w - knob.x) / 2, start.y);
        m_Thumb->SetAnchors(kAnchorTop);
        m_TopButton->SetPosition((w - start.x) / 2, 0);
        m_TopButton->SetAnchors(kAnchorTop);
        m_BottomButton->SetPosition((w - end.x) / 2, start.y + TrackLength());
        m_BottomButton->SetAnchors(kAnchorBottom);
    } else {
        m_Track->SetAnchors(kAnchorLeft | kAnchorRight);
        m_Track->SetPosition(start.x, 0);
        m_Track->SetSize(w - start.x - end.x, h);
        m_Thumb->SetPosition(start.x, (h - knob.y) / 2);
        m_Thumb->SetAnchors(kAnchorLeft);
        m_TopButton->SetPosition(0, (h - start.y) / 2);
        m_TopButton->SetAnchors(kAnchorLeft);
        m_BottomButton->SetPosition(start.x + TrackLength(), (h - end.y) / 2);
        m_BottomButton->SetAnchors(kAnchorRight);
    }
    AddChild(m_Track);
    AddChild(m_Thumb);
    AddChild(m_TopButton);
    AddChild(m_BottomButton);
    // SetSize above already sized the thumb, but against the track's earlier length; this redoes
    // it with the final one and moves the thumb to the current value.
    UpdateThumbSize();
}

// ---- size, value and thumb ---------------------------------------------------

CVector2 CScrollWidget::GetPreferredSize() const {
    if (!m_Thumb) return CVector2(0, 0);
    const CVector2 start = m_TopButton->GetPreferredSize(), end = m_BottomButton->GetPreferredSize();
    const CVector2 knob = m_Thumb->GetPreferredSize(), track = TextureSize(m_Track);
    if (m_Vertical)
        return CVector2(std::max({start.x, end.x, track.x}), start.y + end.y + std::max(track.y, knob.y));
    return CVector2(start.x + end.x + std::max(track.x, knob.x), std::max({start.y, end.y, track.y}));
}

void CScrollWidget::SetSize(float width, float height) {
    if (m_Vertical && m_Size.x != 0) width = m_Size.x;
    if (!m_Vertical && m_Size.y != 0) height = m_Size.y;
    CWidget::SetSize(width, height);
    UpdateThumbSize();
}

void CScrollWidget::UpdateThumbSize() {
    if (!m_Thumb) return;
    // Page 25 of total 100 on a track of 200 gives a thumb of 50. Rounding up keeps a tiny share
    // visible: 1 of 1000 is 0.2 here and becomes 1.
    const float length = std::ceil(m_PageSize / m_TotalSize * TrackLength());
    const CVector2 size = m_Thumb->GetSize();
    if (m_Vertical)
        m_Thumb->SetSize(size.x, length);
    else
        m_Thumb->SetSize(length, size.y);
    UpdateThumbPosition();
}

void CScrollWidget::UpdateThumbPosition() {
    if (!m_Thumb) return;
    // On a track of 200 starting at 16, value 50 of 100 puts the thumb at 116. With a page of 25
    // the greatest value, 75, puts it at 166, so its length of 50 ends exactly at the track's end,
    // 216.
    const float at = TrackStart() + TrackLength() * m_Value / m_TotalSize;
    const CVector2 position = m_Thumb->GetPosition();
    if (m_Vertical)
        m_Thumb->SetPosition(position.x, at);
    else
        m_Thumb->SetPosition(at, position.y);
}

void CScrollWidget::SetValue(float value) {
    // The page never exceeds the total, so the upper bound is at least 0 and applying it last
    // cannot make the value negative. When the page equals the total, the value is 0.
    m_Value = std::min(std::max(value, 0.0f), m_TotalSize - m_PageSize);
    UpdateThumbPosition();
    OnValueChanged();
}

void CScrollWidget::SetTotalSize(float total) {
    total = std::max(total, 1.0f);
    // Needs the old total, so it comes before the assignment: going from 100 to 200 turns a value
    // of 30 into 60.
    m_Value *= total / m_TotalSize;
    m_TotalSize = total;
    m_PageSize = std::min(m_PageSize, m_TotalSize);
    UpdateThumbSize();
}

void CScrollWidget::SetPageSize(float page) {
    m_PageSize = std::min(std::max(page, 1.0f), m_TotalSize);
    UpdateThumbSize();
}

void CScrollWidget::OnValueChanged() { SendToParent("value_changed"); }

// ---- pointer -----------------------------------------------------------------

bool CScrollWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    // Saved before the base call, which may press the thumb; comparing afterwards tells a fresh
    // grab from a thumb that was already held.
    const int thumbBefore = m_Thumb->GetState();
    if (!CWidget::OnMouseDown(point, button, modifiers, broadcast)) {
        if (!m_Track->GetBoundingQuad().Contains(static_cast<float>(point.x), static_cast<float>(point.y)))
            return false;
        PlayWidgetSound(m_SoundOnSetValue);
        // A press at or past the thumb's start goes forward one page, one before it goes back:
        // from 40 with a page of 25, to 65 or 15.
        const bool towardsEnd = Along(m_Thumb->GetPosition()) <= Along(point);
        SetValue(m_Value + (towardsEnd ? m_PageSize : -m_PageSize));
        return true;
    }
    if (thumbBefore != CButtonWidget::StatePressed && IsDragging()) {
        PlayWidgetSound(m_SoundOnDragAndDrop);
        // Where along the thumb it was gripped: thumb at 66, press at 80, offset 14. Without it
        // the thumb's start would jump to the pointer on the first move.
        m_DragOffset = Along(point) - Along(m_Thumb->GetPosition());
    }
    return true;
}

bool CScrollWidget::OnMouseMove(const CPoint& point, int modifiers, bool broadcast) {
    CWidget::OnMouseMove(point, modifiers, broadcast);
    if (!IsDragging()) return false;
    const float travel = TrackLength() - Along(m_Thumb->GetSize());
    // When the page fills the total, the thumb fills the track; there is nowhere to drag, and the
    // division below would be by about zero.
    if (std::fabs(travel) < 0.01f) return false;
    // Inverts UpdateThumbPosition. With the track at 16 and 200 long, a thumb of 50, page 25 and
    // total 100, a pointer at 130 with offset 14 gives 100 * 75 / 150 = 50, which places the thumb
    // at 116, still 14 before the pointer.
    SetValue((Along(point) - m_DragOffset - TrackStart()) * (m_TotalSize - m_PageSize) / travel);
    return true;
}

bool CScrollWidget::OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) {
    const int startBefore = m_TopButton->GetState(), endBefore = m_BottomButton->GetState();
    const int thumbBefore = m_Thumb->GetState();
    // A release no part took is not the bar's: a press on an arrow let go
    // off it scrolls nothing, as a button let go off it is no press (the
    // part's pressed state still ends, in the broadcast pass).
    if (!CWidget::OnMouseUp(point, button, modifiers, broadcast))
        return false;
    const auto released = [](int before, const CButtonWidgetPtr& part) {
        return before == CButtonWidget::StatePressed && part->GetState() != before;
    };
    if (released(startBefore, m_TopButton)) {
        PlayWidgetSound(m_SoundOnButtonPress);
        SetValue(m_Value - m_ButtonValue);
    } else if (released(endBefore, m_BottomButton)) {
        PlayWidgetSound(m_SoundOnButtonPress);
        SetValue(m_Value + m_ButtonValue);
    } else if (released(thumbBefore, m_Thumb)) {
        // Only a sound, because the moves have already set the value.
        PlayWidgetSound(m_SoundOnDragAndDrop);
    }
    return true;
}

bool CScrollWidget::OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast) {
    // Positive notches go towards the start: 3 notches at factor 20 take 100 to 40. The event
    // counts as handled even when the value is already at an end.
    if (!CWidget::OnMouseWheel(point, notches, modifiers, broadcast))
        SetValue(m_Value - static_cast<float>(notches) * m_MouseWheelK);
    return true;
}

// ---- settings ----------------------------------------------------------------

void CScrollWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const core::CSettingsGroup& look = FindTemplate(templates, "scroll_template", element);
    look.GetFixedString("sound_on_drag_and_drop", m_SoundOnDragAndDrop);
    look.GetFixedString("sound_on_button_press", m_SoundOnButtonPress);
    look.GetFixedString("sound_on_set_value", m_SoundOnSetValue);
    // Read before BuildParts, which lays the parts out along this axis.
    look.ReadBool("vertical", m_Vertical);
    BuildParts(CSprite(look.GetValue("back_image").c_str()), CSprite(look.GetValue("thumb_image").c_str()),
               CSprite(look.GetValue("top_image").c_str()), CSprite(look.GetValue("bottom_image").c_str()));
    // Total, page, value in this order, as each is limited by the ones before. With the total
    // still at 1, a value of 50 would be clamped to 0.
    SetTotalSize(element.GetFloat("max_value"));
    SetPageSize(element.GetFloat("page_size"));
    SetValue(element.GetFloat("value"));
    element.ReadFloat("mouse_wheel_k", m_MouseWheelK);
    element.ReadFloat("button_value", m_ButtonValue);
    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
