#pragma once
// A framed panel that can show one content widget: the frame is a
// nine-patch stretched over the whole box, the content is drawn inside the
// insets (clipped to them) at its own position, transform and tint, and is
// updated with the box. The content is held, not adopted: it is no child
// of the box. The box takes every pointer move and wheel event over it, and
// a press tells the parent "on_mouse_down".
//
// Main thread only.
#include "graphics/Sprite.h"
#include "gui/Widget.h"

namespace bf::gui {

class CImageBoxWidget : public CWidget {
public:
    enum StretchMode { StretchNo = 0, StretchFit = 1, StretchWidth = 2, StretchHeight = 3, StretchFill = 4 };

    // No image.
    CImageBoxWidget();
    // The frame from the named image (or a copy of the sprite) drawn as a
    // nine-patch; the box takes the sprite rectangle's size.
    CImageBoxWidget(const char* frameImage, const CPooledString& name, int layer, uint32_t eventMask);
    CImageBoxWidget(const CSprite& frame, const CPooledString& name, int layer, uint32_t eventMask);
    ~CImageBoxWidget() override;

    // The base operation; the frame covers (0, 0, width, height).
    void SetSize(float width, float height) override;
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast) override;
    // The template's "insets"; the element's "frame_image" and "stretch"; a
    // width or height still 0 takes the frame's.
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // Children, the frame over them, then the content inside the insets.
    void Draw(CRenderer& renderer) override;
    // The own hook, then the content's update pass.
    void OnUpdate() override;

    // Centres the widget (or clears with null).
    void SetContent(const CBaseWidgetPtr& content);
    const CBaseWidgetPtr& GetContent() const { return m_Content; }
    // Modes 0 ... 4 are stored; no drawing depends on the mode.
    void SetStretchMode(int mode);
    int GetStretchMode() const { return m_StretchMode; }
    const CSprite& GetFrameSprite() const { return m_FrameSprite; }

private:
    void RefreshFrame();

    CSprite m_FrameSprite;
    CBaseWidgetPtr m_Content;
    int m_StretchMode = StretchFit;
};

using CImageBoxWidgetPtr = boost::intrusive_ptr<CImageBoxWidget>;

} // namespace bf::gui
