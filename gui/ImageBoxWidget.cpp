/*
 * Draws a nine-patch frame around one held widget. The frame's rectangle is derived from m_Size,
 * so SetSize stores the size first and refreshes the frame after it. As the content is not a
 * child, the update and draw passes here must forward to it themselves. Its position is worked out
 * once, in SetContent; a later resize leaves it alone.
 */
#include "gui/ImageBoxWidget.h"

#include "core/Settings.h"
#include "graphics/Renderer.h"

namespace bf::gui {

CImageBoxWidget::CImageBoxWidget() : CImageBoxWidget(CSprite(), CPooledString(), 0, 0) {}

CImageBoxWidget::CImageBoxWidget(const char* frameImage, const CPooledString& name, int layer, uint32_t eventMask)
    : CImageBoxWidget(CSprite(frameImage), name, layer, eventMask) {}

CImageBoxWidget::CImageBoxWidget(const CSprite& frame, const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask), m_FrameSprite(frame) {
    m_FrameSprite.SetFlags(CSprite::NinePatch);
    SetSize(m_FrameSprite.GetRect().width, m_FrameSprite.GetRect().height);
}

CImageBoxWidget::~CImageBoxWidget() = default;

void CImageBoxWidget::SetSize(float width, float height) {
    CWidget::SetSize(width, height);
    RefreshFrame();
}

void CImageBoxWidget::RefreshFrame() { m_FrameSprite.SetRect(CRectF(0, 0, m_Size.x, m_Size.y)); }

void CImageBoxWidget::SetContent(const CBaseWidgetPtr& content) {
    m_Content = content;
    if (m_Content) {
        const CVector2 size = m_Content->GetSize();
        // Centred on the whole box, insets not counted: a box 200 wide and content 80 wide give x
        // = 60. Wider content gets a negative x and is cut by the clip in Draw.
        m_Content->SetPosition(m_Size.x / 2 - size.x / 2, m_Size.y / 2 - size.y / 2);
    }
    RefreshFrame();
}

void CImageBoxWidget::SetStretchMode(int mode) {
    if (mode >= StretchNo && mode <= StretchFill) m_StretchMode = mode;
    RefreshFrame();
}

// ---- input and passes --------------------------------------------------------

bool CImageBoxWidget::OnMouseMove(const CPoint&, int, bool) { return true; }

bool CImageBoxWidget::OnMouseWheel(const CPoint&, int, int, bool) { return true; }

bool CImageBoxWidget::OnMouseDown(const CPoint&, int, int, bool) {
    SendToParent("on_mouse_down");
    return true;
}

void CImageBoxWidget::OnUpdate() {
    CWidget::OnUpdate();
    if (m_Content) m_Content->UpdateTree();
}

void CImageBoxWidget::Draw(CRenderer& renderer) {
    CWidget::Draw(renderer);
    m_FrameSprite.Draw(renderer);
    if (!m_Content) return;
    // The clip lasts until the render-state scope of this widget ends.
    const CWidgetInsets insets = GetInsets();
    // Pushed after the frame is drawn, so the frame itself is not cut. A width of 200 with insets
    // 10 and 20 leaves 170 from x = 10.
    renderer.PushClip(CQuad::FromRect(insets.left, insets.top, m_Size.x - insets.left - insets.right,
                                      m_Size.y - insets.top - insets.bottom));
    m_Content->Render(renderer);
}

// ---- settings ----------------------------------------------------------------

void CImageBoxWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const core::CSettingsGroup& look = FindTemplate(templates, "imagebox_template", element);
    SetInsets(ReadInsetsGroup(look, "insets"));
    m_FrameSprite.SetTexture(element.GetValue("frame_image").c_str(), true);
    // Loading the texture puts back the sprite's defaults, so the nine-patch flag is set again.
    m_FrameSprite.SetFlags(CSprite::NinePatch);
    static const char* const kStretchWords[] = {"no", "fit", "width", "height", "fill"};
    const std::string& stretch = element.GetValue("stretch");
    // The words stand in enum order, so the index is the mode; an unknown word keeps the current
    // one.
    for (int mode = StretchNo; mode <= StretchFill; ++mode)
        if (stretch == kStretchWords[mode]) m_StretchMode = mode;
    const CVector2 size = GetSize();
    // Each axis falls back alone: size (120, 0) with a 64 by 32 frame gives 120 by 32.
    SetSize(size.x != 0 ? size.x : m_FrameSprite.GetRect().width,
            size.y != 0 ? size.y : m_FrameSprite.GetRect().height);
    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
