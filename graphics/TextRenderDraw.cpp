// The renderer's text operations: every one goes to the text render with the
// renderer and its state stack.
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"

namespace bf {

// A length of 0 stands for the text up to its terminating zero (the rule declared with
// CheckArguments), so text passed with 0 must be terminated.
bool CRenderer::DrawTextBoxRaw(const graphics::CFont* font, const char16_t* text, const CRect& box, int flags,
                               int length, const CColor& color, const CColor& backgroundColor,
                               const CColor& selectedTextColor, const CColor& selectionColor, int selectionStart,
                               int selectionEnd) {
    return m_TextRender->RenderText(this, m_StateStack, font, text, box, static_cast<uint32_t>(flags), length, color,
                                    backgroundColor, selectedTextColor, selectionColor, selectionStart, selectionEnd);
}

bool CRenderer::DrawTextBox(const graphics::CFont* font, const std::u16string& text, const CRect& box, int flags,
                            int length, const CColor& color, const CColor& backgroundColor,
                            const CColor& selectedTextColor, const CColor& selectionColor, int selectionStart,
                            int selectionEnd) {
    // The string's own size is not passed on, so with length 0 a string holding an embedded zero
    // is drawn up to that zero.
    return DrawTextBoxRaw(font, text.c_str(), box, flags, length, color, backgroundColor, selectedTextColor,
                          selectionColor, selectionStart, selectionEnd);
}

// Treats (x, y) as an anchor: hAlign 0 centres the text on x, 1 ends it at x, and other values
// start it there. vAlign works the same way on y.
void CRenderer::DrawTextAtRaw(const graphics::CFont* font, const char16_t* text, float x, float y, int hAlign,
                              int vAlign, float, const CColor& color, const CColor& backgroundColor) {
    if (!font || !text || !*text)
        return;
    // Alignment needs a box, so one is placed with its centre or edge on the anchor. For x = 300,
    // centring gives left = -200 and a centre at 300, while right alignment gives left = -700 and
    // a right edge at 300.
    constexpr int kBox = 1000;
    uint32_t flags = 0;
    float left = x, top = y;
    if (hAlign == 0) {
        flags |= graphics::kTextCenter;
        left = x - kBox / 2;
    } else if (hAlign == 1) {
        flags |= graphics::kTextRight;
        left = x - kBox;
    }
    if (vAlign == 0) {
        flags |= graphics::kTextVCenter;
        top = y - kBox / 2;
    } else if (vAlign == 1) {
        flags |= graphics::kTextBottom;
        top = y - kBox;
    }
    CRect box;
    box.SetFromFloatOrigin(left, top, kBox, kBox);
    // With both selection ends at -1 the range covers no character index, so the selection colours
    // are mere placeholders.
    const CColor none = CColor::FromArgb(0);
    m_TextRender->RenderText(this, m_StateStack, font, text, box, flags, 0, color, backgroundColor, none, none, -1,
                             -1);
}

void CRenderer::DrawTextAt(const graphics::CFont* font, const std::u16string& text, float x, float y, int hAlign,
                           int vAlign, float scale, const CColor& color, const CColor& backgroundColor) {
    DrawTextAtRaw(font, text.c_str(), x, y, hAlign, vAlign, scale, color, backgroundColor);
}

} // namespace bf
