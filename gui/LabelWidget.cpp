/*
 * Lays out and draws a text whose font scale is part of the widget's transform. Layout works in
 * text units: GetTextRect divides the widget size by the scale, MeasureText measures in that box,
 * and GetPreferredSize multiplies the result back. UpdateTextLayout then either grows the widget
 * to the text or, with auto scale, changes the scale to suit the widget. m_FontScale must match
 * the scale held in the transform, so changes to it go through SetFontScale.
 */
#include "gui/LabelWidget.h"

#include <algorithm>

#include "core/Matrix3.h"
#include "core/Settings.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"

namespace bf::gui {

namespace {

// The lower limit also keeps the divisions by m_FontScale in SetFontScale and GetTextRect away
// from zero.
constexpr float kMinFontScale = 0.1f;
constexpr float kMaxFontScale = 100.0f;

bool HasWord(const std::string& value, const char* word) { return value.find(word) != std::string::npos; }

// The first word of the list that occurs anywhere in the value gives its
// flag; none gives 0.
uint32_t FirstWordFlag(const std::string& value, std::initializer_list<std::pair<const char*, uint32_t>> words) {
    // List order decides, not the order in the value: with left listed before right, "right left"
    // gives left.
    for (const auto& word : words)
        if (HasWord(value, word.first)) return word.second;
    return 0;
}

} // namespace

CLabelWidget::CLabelWidget() : CLabelWidget(nullptr, std::u16string(), CPooledString(), 0, 0) {}

CLabelWidget::CLabelWidget(graphics::CFont* font, const std::u16string& text, const CPooledString& name, int layer,
                           uint32_t eventMask)
    : CWidget(name, layer, eventMask), m_Font(font) {
    SetText(text);
}

CLabelWidget::~CLabelWidget() = default;

// ---- text and layout ---------------------------------------------------------

void CLabelWidget::SetText(const std::u16string& text) {
    m_Text.Assign(text);
    UpdateTextLayout();
}

// No new layout follows, so size and scale stay those of the previous text.
void CLabelWidget::SetResolvedText(const std::u16string& text) { m_Text.SetResolvedText(text); }

void CLabelWidget::SetJustification(int horizontal, int vertical) {
    // Starts from no bits, so the old justification is lost on both axes: (-1, 0) gives 0x20 |
    // 0x200 = 0x220.
    uint32_t flags = 0;
    if (horizontal == -1) flags |= kJustifyLeft;
    if (horizontal == 0) flags |= kJustifyCenter;
    if (horizontal == 1) flags |= kJustifyRight;
    if (vertical == -1) flags |= kJustifyTop;
    if (vertical == 0) flags |= kJustifyMiddle;
    if (vertical == 1) flags |= kJustifyBottom;
    m_TextFlags = flags;
    UpdateTextLayout();
}

void CLabelWidget::SetAutoScale(int mode) {
    if (mode < AutoScaleNone || mode > AutoScaleMajor) return;
    m_AutoScale = mode;
    UpdateTextLayout();
}

void CLabelWidget::SetFontScale(float scale) {
    scale = std::clamp(scale, kMinFontScale, kMaxFontScale);
    CMatrix3 undo, apply;
    // The old scale is divided out before the new one goes in, which keeps the rest of the
    // transform: from 2 to 3 the factor is 1/2 * 3 = 1.5. m_FontScale is stored last because the
    // undo step needs the old value.
    undo.MakeScale(1.0f / m_FontScale, 1.0f / m_FontScale);
    apply.MakeScale(scale, scale);
    SetTransform(m_Transform.Multiply(undo).Multiply(apply));
    m_FontScale = scale;
}

void CLabelWidget::SetFontScaleFixed(float scale) {
    // Otherwise the next layout would replace the fixed scale with a computed one. The widget's
    // size is not adjusted here.
    m_AutoScale = AutoScaleNone;
    SetFontScale(scale);
}

CRect CLabelWidget::GetTextRect() const {
    const CVector2 size = GetSize();
    const CWidgetInsets insets = GetInsets();
    // The transform enlarges whatever is laid out here, so the size is divided first: without
    // insets, 200 wide at scale 2 is 100 text units.
    return CRect(RoundToInt(insets.left), RoundToInt(insets.top),
                 RoundToInt(size.x / m_FontScale - insets.right - insets.left),
                 RoundToInt(size.y / m_FontScale - insets.bottom - insets.top));
}

CVector2 CLabelWidget::MeasureText() const {
    if (!m_Font) return CVector2(0, 0);
    graphics::CTextRender& render = graphics::GetMeasuringTextRender();
    const CRect box = GetTextRect();
    const std::u16string& text = m_Text.GetResolved();
    if (m_MultiString) {
        // Wrapped text keeps the box width; its height reaches the bottom of
        // the last character (measured from the box's top).
        CRect last(box.x, box.y, 0, 0);
        // An empty text has no last character to ask for; the height then stays 0. With the box
        // top at 5 and a last character at y = 45, 20 high, the height is 60.
        if (!text.empty())
            render.GetCharRect(m_Font, text.c_str(), box, m_TextFlags | kWrapLines, 0,
                               static_cast<int>(text.size()) - 1, last);
        return CVector2(static_cast<float>(box.width), static_cast<float>(last.y + last.height - box.y));
    }
    CPoint size;
    render.MeasureText(m_Font, text.c_str(), box, m_TextFlags, 0, size);
    return CVector2(static_cast<float>(size.x), static_cast<float>(size.y));
}

CVector2 CLabelWidget::GetPreferredSize() const {
    const CWidgetInsets insets = GetInsets();
    const CVector2 measured = MeasureText();
    // Only the text is scaled, not the insets: insets 5 and 5, scale 2 and a measured width of 40
    // give 90.
    return CVector2(insets.left + insets.right + m_FontScale * measured.x,
                    insets.top + insets.bottom + m_FontScale * measured.y);
}

void CLabelWidget::FitToText(bool exact) {
    CVector2 size = GetPreferredSize();
    if (!exact) {
        const CVector2 current = GetSize();
        // A widget of 100 by 20 with a preferred size of 80 by 30 becomes 100 by 30.
        size = CVector2(std::max(size.x, current.x), std::max(size.y, current.y));
    }
    SetSize(size.x, size.y);
}

void CLabelWidget::UpdateTextLayout() {
    const CVector2 size = GetSize();
    const CWidgetInsets insets = GetInsets();
    const float contentWidth = size.x - insets.left - insets.right;
    const float contentHeight = size.y - insets.top - insets.bottom;
    if (contentWidth <= 0 || contentHeight <= 0) {
        // Without room there is no ratio to compute. The mode stays off afterwards, so auto scale
        // has to be set again once the label has a size.
        m_AutoScale = AutoScaleNone;
        FitToText(false);
        return;
    }
    if (m_AutoScale == AutoScaleNone) {
        FitToText(false);
        SetFontScale(m_FontScale);
        return;
    }
    // An axis the text does not extend on gives no ratio; with neither (no
    // font, an empty text) the scale stays as it is.
    const CVector2 measured = MeasureText();
    if (measured.x <= 0 && measured.y <= 0) return;
    // The tighter axis wins: content 200 by 30 and text 100 by 20 give ratios 2 and 1.5, so k =
    // 1.5. Minor would cut that to 1, while major keeps it.
    float k = measured.x > 0 ? contentWidth / measured.x : contentHeight / measured.y;
    if (measured.y > 0) k = std::min(k, contentHeight / measured.y);
    if (m_AutoScale == AutoScaleMinor) k = std::min(k, 1.0f);
    // Major never goes below 1, so a text larger than the content runs over it.
    if (m_AutoScale == AutoScaleMajor) k = std::max(k, 1.0f);
    SetFontScale(k);
}

// ---- settings and drawing ----------------------------------------------------

void CLabelWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const core::CSettingsGroup& look = FindTemplate(templates, "label_template", element);
    m_Font = core::CFontManager::GetInstance().FindFont(look.GetValue("font").c_str());
    look.ReadBool("label_underline", m_Underline);
    // Assigned directly rather than through SetText, which would lay out before the flags and the
    // base settings are read; the one layout comes at the end.
    m_Text.Assign(element.GetWString("text"));
    element.ReadBool("multi_string_flag", m_MultiString);

    const std::string& justification = element.GetValue("justification");
    // Each axis searches the whole value, and "center" is tried last on both. So "center" alone
    // centres both ways (0x240), while "left center" means left and middle (0x220).
    m_TextFlags = FirstWordFlag(justification, {{"left", kJustifyLeft}, {"right", kJustifyRight},
                                                {"center", kJustifyCenter}}) |
                  FirstWordFlag(justification, {{"top", kJustifyTop}, {"bottom", kJustifyBottom},
                                                {"center", kJustifyMiddle}});

    CWidget::LoadFromSettings(element, templates);

    // The element comes second, so its scale overrides the template's; values up to 0.001 are
    // passed over.
    for (const core::CSettingsGroup* from : {&look, &element}) {
        float scale = 0;
        from->ReadFloat("label_font_scale", scale);
        if (scale > 0.001f) SetFontScaleFixed(scale);
    }

    const std::string& autoScale = element.GetValue("auto_scale");
    // Must come after the scale loop, since SetFontScaleFixed switches auto scale off. Any other
    // word means none.
    m_AutoScale = autoScale == "full"    ? AutoScaleFull
                  : autoScale == "minor" ? AutoScaleMinor
                  : autoScale == "major" ? AutoScaleMajor
                                         : AutoScaleNone;
    UpdateTextLayout();
}

uint32_t CLabelWidget::DrawFlags() const {
    // Wrapping and underline are kept apart from m_TextFlags so that SetJustification cannot erase
    // them. Left and middle with wrapping give 0x220 | 0x8 = 0x228.
    return m_TextFlags | (m_MultiString ? kWrapLines : 0) | (m_Underline ? kUnderline : 0);
}

void CLabelWidget::Draw(CRenderer& renderer) {
    CWidget::Draw(renderer);
    const CRect box = GetTextRect();
    if (m_Font) {
        const CColor none = CColor::FromArgb(0);
        renderer.DrawTextBox(m_Font, m_Text.GetResolved(), box, static_cast<int>(DrawFlags()), 0,
                             CColor::FromArgb(0xFFFFFFFF), m_LineBackgroundColor, none, none, -1, -1);
    }
    // Independent of the font: a framed label without one still gets its outline, drawn around the
    // text rectangle inside the insets.
    if (m_Framed) {
        const float l = static_cast<float>(box.x), t = static_cast<float>(box.y);
        const float r = l + static_cast<float>(box.width), b = t + static_cast<float>(box.height);
        renderer.DrawLine(CVector2(l, t), CVector2(r, t), m_Color);
        renderer.DrawLine(CVector2(r, t), CVector2(r, b), m_Color);
        renderer.DrawLine(CVector2(r, b), CVector2(l, b), m_Color);
        renderer.DrawLine(CVector2(l, b), CVector2(l, t), m_Color);
    }
}

// The base hook is not called, and nothing is laid out per frame; layout happens only when a
// setter or the settings ask for it.
void CLabelWidget::OnUpdate() {}

} // namespace bf::gui
