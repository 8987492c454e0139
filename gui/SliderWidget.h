#pragma once
// A horizontal slider: a track stretched to the widget's width and a thumb
// that the user drags, or moves by pressing the track. Its value runs from 0
// to 1; the thumb travels between the insets. It tells its parent
// "value_changed" whenever the value is set with notification, every step
// of a drag included. Moves and releases reach it even outside (its event
// mask), presses only when they hit it.
//
// Main thread only.
#include "core/FixedString.h"
#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"

namespace bf::gui {

class CSliderWidget : public CWidget {
public:
    // No images.
    CSliderWidget();
    CSliderWidget(const CSprite& track, const CSprite& thumb, const CPooledString& name, int layer,
                  uint32_t eventMask);
    ~CSliderWidget() override;

    // The width as given, the height always the preferred one; the thumb
    // follows.
    void SetSize(float width, float height) override;
    // The track texture's width, the larger of the two textures' heights (a
    // missing texture counts as 0 by 0).
    CVector2 GetPreferredSize() const override;
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // "value_changed" to the parent.
    virtual void OnValueChanged();

    // Clamped to 0 ... 1; with notify the change event runs even when the
    // value stays.
    void SetValue(float value, bool notify);
    float GetValue() const { return m_Value; }
    bool IsDragging() const { return m_Dragging; }
    const CImageWidgetPtr& GetTrackImage() const { return m_TrackImage; }
    const CImageWidgetPtr& GetThumbImage() const { return m_ThumbImage; }

private:
    void SetImages(const CSprite& track, const CSprite& thumb);
    // The thumb's way: the width less the insets and the thumb.
    float GetTravel() const;
    void UpdateThumb();
    // The pointer holds the thumb by its middle.
    void SetValueFromPoint(int x);

    float m_Value = 0;
    CImageWidgetPtr m_ThumbImage;
    CImageWidgetPtr m_TrackImage;
    bool m_Dragging = false;
    CFixedString<char, 88> m_Sound;
};

using CSliderWidgetPtr = boost::intrusive_ptr<CSliderWidget>;

} // namespace bf::gui
