#pragma once
// The clickable button: a strip of up to four state images (normal, over,
// pressed, disabled; "states_mask" says which the strip holds) drawn as
// nine-patch images and cross-faded on a timer when the state changes, an
// optional caption whose colour follows the state, sounds for hovering,
// pressing and pressing while disabled, an optional hit test through the
// normal image's opaque pixels, and the hand cursor while over it. It tells
// its parent "overed", "lost_over" and "pressed".
//
// The fade runs between a pair of states: while the timer runs backwards the
// "from" image fades out over the "to" image, forwards it fades back.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "core/FixedString.h"
#include "core/TimeManager.h"
#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"

namespace bf::gui {

class CButtonWidget : public CWidget {
public:
    enum State { StateNormal = 0, StateOver = 1, StatePressed = 2, StateDisabled = 3, StateCount = 4 };

    CButtonWidget();
    // State images from the sprite when it has a texture; sized to the
    // larger of the label and one frame of the strip; fading (normal, over).
    CButtonWidget(const CSprite& image, const CLabelWidgetPtr& label, const CPooledString& name, int layer,
                  uint32_t eventMask);
    ~CButtonWidget() override;

    // The base operation, then the tile step of the normal image.
    void SetSize(float width, float height) override;
    // The label's preferred size raised to a quarter of the strip's width and
    // its height.
    CVector2 GetPreferredSize() const override;
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) override;
    // A press with the left button.
    bool OnDoubleClick(const CPoint& point, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // The rectangle; with "use_alpha" also an opaque pixel of the normal
    // frame at the point (nothing outside that frame).
    bool HitTest(const CPoint& point) const override;
    // Advances the cross-fade.
    void OnUpdate() override;
    // The completed click: the press sound and "pressed".
    virtual void OnPressed();

    void SetText(const std::u16string& text);
    std::u16string GetText() const;
    void SetDisabled(bool disabled);
    int GetState() const { return m_State; }
    void SetStateColor(int state, const CColor& color);
    const CImageWidgetPtr& GetStateImage(int state) const { return m_StateImages[state]; }
    const CLabelWidgetPtr& GetLabel() const { return m_Label; }
    CTimer* GetFadeTimer() const { return m_FadeTimer.Get(); }
    float GetImageFadeTime() const { return m_ImageFadeTime; }
    // Starts fading between two states (the timer runs backwards).
    void SetFadeStates(int from, int to);

private:
    void BuildStateImages(const CSprite& sprite);
    void SetLabelColor(const CColor& color);
    void SetImageAlpha(int state, int alpha);
    bool IsOpaqueAt(const CPoint& point) const;

    int m_State = StateNormal;
    CImageWidgetPtr m_StateImages[StateCount];
    CLabelWidgetPtr m_Label;
    CColor m_StateColors[StateCount];
    float m_ImageFadeTime = 0;
    CTimerPtr m_FadeTimer;
    int m_FadeFrom = StateNormal;
    int m_FadeTo = StateOver;
    CFixedString<char, 88> m_SoundOnPress;
    CFixedString<char, 88> m_SoundOnOver;
    CFixedString<char, 88> m_SoundOnDisabledPress;
    CFixedString<char, 24> m_StatesMask{"nopd"};
    CPoint m_TileStep;
    bool m_UseAlpha = false;
    bool m_EnableCursorSwitching = true;
};

using CButtonWidgetPtr = boost::intrusive_ptr<CButtonWidget>;

} // namespace bf::gui
