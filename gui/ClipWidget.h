#pragma once
// An animation clip as a widget. The clip starts again from its beginning
// every time the widget is attached to a parent, so a clip moved to another
// window replays. The clip is drawn about the middle of its rectangle; the
// widget's children are not drawn.
//
// Main thread only.
#include "anim/Clip.h"
#include "gui/Widget.h"

namespace bf::gui {

class CClipWidget : public CWidget {
public:
    // No clip.
    CClipWidget();
    CClipWidget(const CPooledString& name, int layer, uint32_t eventMask);
    ~CClipWidget() override;

    // The base operation; the clip takes the size.
    void SetSize(float width, float height) override;
    // The clip's declared size.
    CVector2 GetPreferredSize() const override;
    // The element's "clip" (loaded with reset when not empty), sized to it.
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    void Draw(CRenderer& renderer) override;
    void OnUpdate() override;
    // Restarts the clip, then attaches.
    void SetParent(CBaseWidget* parent) override;

    misc::anim::CClip& GetClip() { return m_Clip; }

private:
    misc::anim::CClip m_Clip;
};

using CClipWidgetPtr = boost::intrusive_ptr<CClipWidget>;

} // namespace bf::gui
