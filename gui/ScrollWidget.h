#pragma once
// A scroll bar, vertical or horizontal: a track image, a thumb button whose
// length shows the visible share of the content, and an arrow button at
// each end. Its value runs from 0 to total - page in content units; every
// set of the value tells the parent "value_changed" (each drag step
// included, also when the clamped value stays). The thumb is dragged while
// the thumb button is pressed; a press on the track pages towards the
// point, an arrow moves by the button value once per release, the wheel by
// its factor per notch. Moves and releases reach it in the broadcast pass
// (its event mask), so a drag goes on outside the bar.
//
// The setters keep total >= 1 and 1 <= page <= total; only SetValue clamps
// the value, so after a change of total or page it may lie beyond
// total - page until the next SetValue.
//
// Main thread only.
#include "core/FixedString.h"
#include "graphics/Sprite.h"
#include "gui/ButtonWidget.h"
#include "gui/ImageWidget.h"

namespace bf::gui {

class CScrollWidget : public CWidget {
public:
    // Vertical, no images.
    CScrollWidget();
    CScrollWidget(const CSprite& track, const CSprite& thumb, const CSprite& startArrow, const CSprite& endArrow,
                  bool vertical, const CPooledString& name, int layer, uint32_t eventMask);
    ~CScrollWidget() override;

    // The cross-axis size stays unless it is 0; the thumb follows.
    void SetSize(float width, float height) override;
    // Arrows and thumb by their preferred sizes, the track by its texture
    // (a missing texture counts as 0 by 0): across, the widest part; along,
    // both arrows plus the longer of track and thumb.
    CVector2 GetPreferredSize() const override;
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // "value_changed" to the parent.
    virtual void OnValueChanged();

    // Clamped to 0 ... total - page; the change event always runs.
    void SetValue(float value);
    float GetValue() const { return m_Value; }
    // Below 1 becomes 1; the value scales with the total (no message); a
    // page larger than the new total shrinks to it.
    void SetTotalSize(float total);
    float GetTotalSize() const { return m_TotalSize; }
    // Kept within 1 ... total; the value is not clamped.
    void SetPageSize(float page);
    float GetPageSize() const { return m_PageSize; }
    void SetButtonValue(float value) { m_ButtonValue = value; }
    float GetButtonValue() const { return m_ButtonValue; }
    void SetMouseWheelFactor(float factor) { m_MouseWheelK = factor; }
    float GetMouseWheelFactor() const { return m_MouseWheelK; }
    bool IsVertical() const { return m_Vertical; }
    bool IsDragging() const { return m_Thumb->GetState() == CButtonWidget::StatePressed; }

    const CButtonWidgetPtr& GetThumb() const { return m_Thumb; }
    const CButtonWidgetPtr& GetStartArrow() const { return m_TopButton; }
    const CButtonWidgetPtr& GetEndArrow() const { return m_BottomButton; }
    const CImageWidgetPtr& GetTrack() const { return m_Track; }

private:
    // Drops the current parts, builds new ones, sizes the bar to its
    // preferred size and places them.
    void BuildParts(const CSprite& track, const CSprite& thumb, const CSprite& startArrow, const CSprite& endArrow);
    // The along-axis component of a point or vector.
    float Along(const CVector2& v) const { return m_Vertical ? v.y : v.x; }
    float Along(const CPoint& p) const { return static_cast<float>(m_Vertical ? p.y : p.x); }
    float TrackStart() const { return Along(m_Track->GetPosition()); }
    float TrackLength() const { return Along(m_Track->GetSize()); }
    void UpdateThumbSize();
    void UpdateThumbPosition();

    CButtonWidgetPtr m_Thumb;
    CButtonWidgetPtr m_TopButton;
    CButtonWidgetPtr m_BottomButton;
    CImageWidgetPtr m_Track;
    float m_DragOffset = 0;
    float m_Value = 0;
    float m_TotalSize = 1;
    float m_PageSize = 1;
    float m_ButtonValue = 1;
    float m_MouseWheelK = 1;
    bool m_Vertical = true;
    CFixedString<char, 88> m_SoundOnDragAndDrop;
    CFixedString<char, 88> m_SoundOnButtonPress;
    CFixedString<char, 88> m_SoundOnSetValue;
};

using CScrollWidgetPtr = boost::intrusive_ptr<CScrollWidget>;

} // namespace bf::gui
