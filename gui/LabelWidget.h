#pragma once
// One localised text in one bitmap font, drawn into the widget's rectangle
// with the text-layout flags (justification, wrapping, underline), an
// optional outline and a colour behind each line. The font scale lives in
// the widget's transform; auto scale fits the text to the content size
// (full: any scale; minor: only shrinks; major: only enlarges). Without a
// font the label draws nothing and measures (0, 0). It takes no input.
//
// Every change of text, justification or auto-scale mode lays the text out
// again at once; a change of size does not. Main thread only.
#include <cstdint>
#include <string>

#include "core/StringTable.h"
#include "gui/Widget.h"

namespace bf::graphics {
class CFont;
}

namespace bf::gui {

class CLabelWidget : public CWidget {
public:
    // Text-layout flags the label sets (the text render's meaning).
    static constexpr uint32_t kJustifyLeft = 0x20;
    static constexpr uint32_t kJustifyCenter = 0x40;
    static constexpr uint32_t kJustifyRight = 0x80;
    static constexpr uint32_t kJustifyTop = 0x100;
    static constexpr uint32_t kJustifyMiddle = 0x200;
    static constexpr uint32_t kJustifyBottom = 0x400;
    static constexpr uint32_t kWrapLines = 0x8;
    static constexpr uint32_t kUnderline = 0x1000;

    enum AutoScale { AutoScaleNone = 0, AutoScaleFull = 1, AutoScaleMinor = 2, AutoScaleMajor = 3 };

    CLabelWidget();
    CLabelWidget(graphics::CFont* font, const std::u16string& text, const CPooledString& name, int layer,
                 uint32_t eventMask);
    ~CLabelWidget() override;

    // Insets plus the font scale times the measured text.
    CVector2 GetPreferredSize() const override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // Children, then the text and the outline.
    void Draw(CRenderer& renderer) override;
    void OnUpdate() override;

    // The source text ("$" references resolved), then a new layout.
    void SetText(const std::u16string& text);
    // Replaces the shown text only.
    void SetResolvedText(const std::u16string& text);
    const std::u16string& GetText() const { return m_Text.GetResolved(); }
    void SetFont(graphics::CFont* font) { m_Font = font; }
    graphics::CFont* GetFont() const { return m_Font; }
    // -1 left/top, 0 centre, 1 right/bottom; other values set no bit on that
    // axis. Replaces every text flag, then lays out again.
    void SetJustification(int horizontal, int vertical);
    uint32_t GetTextFlags() const { return m_TextFlags; }
    void SetMultiString(bool multiString) { m_MultiString = multiString; }
    bool IsMultiString() const { return m_MultiString; }
    void SetFramed(bool framed) { m_Framed = framed; }
    bool IsFramed() const { return m_Framed; }
    bool IsUnderlined() const { return m_Underline; }
    void SetLineBackgroundColor(const CColor& color) { m_LineBackgroundColor = color; }
    const CColor& GetLineBackgroundColor() const { return m_LineBackgroundColor; }
    // 0 to 3 (others are ignored), then a new layout.
    void SetAutoScale(int mode);
    int GetAutoScale() const { return m_AutoScale; }
    // Clamped to 0.1 ... 100 and applied to the transform in place of the
    // current scale.
    void SetFontScale(float scale);
    // Switches auto scale off first.
    void SetFontScaleFixed(float scale);
    float GetFontScale() const { return m_FontScale; }
    // The preferred size; not exact: each axis only grows.
    void FitToText(bool exact);
    void UpdateTextLayout();

    // The text's size in text units (before the font scale).
    CVector2 MeasureText() const;
    // Where the text is laid out, in the scaled local space.
    CRect GetTextRect() const;

private:
    uint32_t DrawFlags() const;

    CLocalizedString m_Text;
    graphics::CFont* m_Font = nullptr;
    // Transparent: no fill behind the lines unless asked for.
    CColor m_LineBackgroundColor = CColor::FromArgb(0);
    uint32_t m_TextFlags = 0;
    float m_FontScale = 1.0f;
    bool m_MultiString = false;
    bool m_Framed = false;
    bool m_Underline = false;
    int m_AutoScale = AutoScaleNone;
};

using CLabelWidgetPtr = boost::intrusive_ptr<CLabelWidget>;

} // namespace bf::gui
