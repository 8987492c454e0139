// The text layout: argument check, line breaking, the walk and its modules.
#include "graphics/TextRender.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "core/Log.h"
#include "graphics/PixelShader.h"
#include "graphics/RenderBatch.h"
#include "graphics/RenderStateStack.h"
#include "graphics/Renderer.h"
#include "graphics/RendererTextures.h"

namespace bf::graphics {

namespace {

bool IsSpace(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

// Clearing the lowest set bit leaves 0 for no bit or one bit: 0x40 & 0x3F = 0 passes, 0x60 & 0x5F
// = 0x40 fails.
bool HasOneBitAtMost(uint32_t bits) { return (bits & (bits - 1)) == 0; }

void FillRect(CRenderer* renderer, float x, float y, float width, float height, const CColor& color) {
    renderer->FillQuad(CQuad::FromRect(x, y, width, height), color);
}

} // namespace

// Builds the glyph quads during the walk and hands them to the batch at the
// end, on top of everything the other modules drew meanwhile.
class CTextRender::WalkModuleNormalRender final : public CTextRender::WalkModule {
public:
    // The colours hold for the whole walk, so they are worked out once. A font without a texture
    // or surface leaves m_Texture null; Glyph then adds no quads, while the walk goes on for the
    // other modules.
    bool Begin(WalkContext& c) override {
        m_Vertices.clear();
        const CColor& current = m_Stack->GetColor();
        m_NormalColor = c.textColor->Modulated(current).Modulated(c.font->GetColor()).ToArgb();
        m_SelectedColor = c.selectedTextColor->Modulated(current).Modulated(c.font->GetColor()).ToArgb();
        m_Texture = nullptr;
        if (CTexture* texture = c.font->GetTexture()) {
            CRendererTextures& textures = GetRendererTextures();
            if (CSurface* surface = textures.GetSurface(texture))
                m_Texture = textures.GetD3DTexture(surface);
        }
        return true;
    }
    bool Line(WalkContext& c, int, int lineY, int lineX, int lineWidth) override {
        // Drawn at once and so behind the glyphs, which wait for End; an ARGB of 0 means no
        // background.
        if (c.lineBackgroundColor->ToArgb() != 0)
            FillRect(m_Renderer, static_cast<float>(c.box->x + lineX), static_cast<float>(c.box->y + lineY),
                     static_cast<float>(lineWidth), c.lineBoxHeight, *c.lineBackgroundColor);
        return true;
    }
    bool Glyph(WalkContext& c, const GlyphInfo& g) override {
        if (!m_Texture)
            return true;
        m_Vertices.reserve(static_cast<size_t>(c.length) * 6);
        const FontGlyph& glyph = *g.glyph;
        const float left = static_cast<float>(c.box->x + g.x - c.font->GetPaddingLeft());
        const float right = left + glyph.m_Rect.width;
        const float top = static_cast<float>(c.box->y + g.y + glyph.m_TopOffset);
        const float bottom = top + glyph.m_Rect.height;
        // Both ends of the selection are included; with the default of -1 to -1 no index matches.
        const uint32_t argb =
            c.selectionStart <= g.index && g.index <= c.selectionEnd ? m_SelectedColor : m_NormalColor;
        const size_t at = m_Vertices.size();
        m_Vertices.resize(at + 6);
        CVertex* v = &m_Vertices[at];
        SetVertex(v[0], left, top, argb, glyph.m_U0, glyph.m_V0);
        SetVertex(v[1], right, top, argb, glyph.m_U1, glyph.m_V0);
        SetVertex(v[2], left, bottom, argb, glyph.m_U0, glyph.m_V1);
        SetVertex(v[3], left, bottom, argb, glyph.m_U0, glyph.m_V1);
        SetVertex(v[4], right, top, argb, glyph.m_U1, glyph.m_V0);
        SetVertex(v[5], right, bottom, argb, glyph.m_U1, glyph.m_V1);
        return true;
    }
    bool End(WalkContext&) override {
        m_Batch->SetBlendMode(m_Stack->GetBlendMode());
        CPixelShader* shader = m_Stack->GetPixelShader();
        m_Batch->SetPixelShader(shader ? shader->GetD3DShader() : nullptr);
        const bool noClip = m_Renderer->IsClippingDisabled();
        // Quads are clipped one at a time, since clipping may leave more than six vertices, or
        // fewer than three when nothing remains to draw. count goes in as 6 and comes back as the
        // number to draw.
        for (size_t i = 0; i + 6 <= m_Vertices.size(); i += 6) {
            std::copy(&m_Vertices[i], &m_Vertices[i] + 6, m_Clipped);
            uint32_t count = 6;
            m_Stack->TransformVertices(m_Clipped, count, kMaxClippedVertices, noClip);
            if (count < 3)
                continue;
            m_Batch->SetTexture(0, m_Texture);
            m_Batch->AddVertices(platform::D3DPT_TRIANGLELIST, m_Clipped, count);
        }
        return true;
    }

    CRenderer* m_Renderer = nullptr;
    CRenderBatch* m_Batch = nullptr;
    CRenderStateStack* m_Stack = nullptr;
    platform::ITexture* m_Texture = nullptr;
    std::vector<CVertex> m_Vertices;
    uint32_t m_NormalColor = 0;
    uint32_t m_SelectedColor = 0;
    // One glyph's quad and every piece clipping can make of it.
    CVertex m_Clipped[kMaxClippedVertices];
};

// Fills runs of selected characters, one run per line at most per gap.
class CTextRender::WalkModuleSelectionRender final : public CTextRender::WalkModule {
public:
    bool Begin(WalkContext&) override {
        m_Open = false;
        return true;
    }
    // Called before the new line's glyphs, so an open run ends with its own line.
    bool Line(WalkContext& c, int, int, int, int) override {
        Flush(c);
        return true;
    }
    bool Glyph(WalkContext& c, const GlyphInfo& g) override {
        const float x = static_cast<float>(c.box->x + g.x);
        if (g.index < c.selectionStart || g.index > c.selectionEnd) {
            Flush(c);
        } else if (m_Open) {
            // The width is measured from the start of the run, so kerning, gaps and justification
            // between characters are covered: a run from x 100 that reaches a glyph at 130 with
            // advance 12 is 42 wide.
            m_Run.width = x + g.glyph->m_Advance - m_Run.x;
        } else {
            m_Run = CRectF(x, static_cast<float>(c.box->y + g.y), g.glyph->m_Advance, c.lineBoxHeight);
            m_Open = true;
        }
        return true;
    }
    bool End(WalkContext& c) override {
        Flush(c);
        return true;
    }

    CRenderer* m_Renderer = nullptr;

private:
    void Flush(WalkContext& c) {
        if (!m_Open)
            return;
        FillRect(m_Renderer, m_Run.x, m_Run.y, m_Run.width, m_Run.height, *c.selectionColor);
        m_Open = false;
    }

    bool m_Open = false;
    CRectF m_Run;
};

// Notes the rectangle of each reported character and stops at the first index that is not below
// the target. A character without a glyph is not reported, so asking for it yields the next one
// that is, or the last one before it at the end of the text.
class CTextRender::WalkModuleCharPosCalculator final : public CTextRender::WalkModule {
public:
    bool Glyph(WalkContext& c, const GlyphInfo& g) override {
        *m_Out = CRect(c.box->x + g.x, c.box->y + g.y, g.glyph->m_Advance, c.font->GetPixelHeight());
        return static_cast<unsigned>(g.index) < static_cast<unsigned>(m_Target);
    }

    CRect* m_Out = nullptr;
    int m_Target = 0;
};

class CTextRender::WalkModuleHitTester final : public CTextRender::WalkModule {
public:
    bool Glyph(WalkContext& c, const GlyphInfo& g) override {
        const CPoint& p = *m_Point;
        const int w = g.glyph->m_Advance;
        const float h = c.lineBoxHeight;
        const int centre = g.x + w / 2;
        const float py = static_cast<float>(p.y), top = static_cast<float>(g.y);
        if (m_Exact) {
            if (p.x >= g.x && p.y >= g.y && p.x <= g.x + w && py <= top + h) {
                Record(c, g, centre);
                return false;
            }
            return true;
        }
        // Lines the point is not level with are ignored, so a point above or below the text finds
        // nothing.
        if (py < top || py > top + h)
            return true;
        if (g.x <= p.x && p.x <= g.x + w) {
            Record(c, g, centre);
            return false;
        }
        const uint32_t d = static_cast<uint32_t>(std::abs(p.x - centre));
        if (d < m_BestDistance) {
            Record(c, g, centre);
            m_BestDistance = d;
        }
        return true;
    }

    uint32_t m_BestDistance = 1000000;
    bool m_Exact = false;
    bool* m_LeftHalf = nullptr;
    bool* m_UpperHalf = nullptr;
    int* m_Index = nullptr;
    const CPoint* m_Point = nullptr;

private:
    // A character at x 10 with advance 9 has its centre at 10 + 9 / 2 = 14; a point at 13 is in
    // the left half, one at 14 in the right.
    void Record(const WalkContext& c, const GlyphInfo& g, int centre) {
        *m_LeftHalf = m_Point->x < centre;
        *m_UpperHalf = static_cast<float>(m_Point->y) < static_cast<float>(g.y) + c.lineBoxHeight / 2;
        *m_Index = g.index;
    }
};

// The width is that of the widest line and the height is the bottom of the lowest one, padding
// included: a last line at 40 with a line box of 24 gives 64. Text without lines leaves the size
// as it was.
class CTextRender::WalkModuleTextSizeCalculator final : public CTextRender::WalkModule {
public:
    bool Line(WalkContext& c, int, int lineY, int, int lineWidth) override {
        m_Size->x = std::max(m_Size->x, lineWidth);
        m_Size->y = std::max(m_Size->y, static_cast<int>(static_cast<float>(lineY) + c.lineBoxHeight));
        return true;
    }

    CPoint* m_Size = nullptr;
};

class CTextRender::WalkModuleUnderlineRender final : public CTextRender::WalkModule {
public:
    bool Line(WalkContext& c, int, int lineY, int lineX, int lineWidth) override {
        const float x = static_cast<float>(c.box->x + lineX);
        const float y = static_cast<float>(c.box->y + lineY + c.font->GetBaseline() + 8);
        m_Renderer->DrawLine(CVector2(x, y), CVector2(x + lineWidth, y), *c.textColor);
        return true;
    }

    CRenderer* m_Renderer = nullptr;
};

class CTextRender::WalkModuleStrikethroughRender final : public CTextRender::WalkModule {
public:
    bool Line(WalkContext& c, int, int lineY, int lineX, int lineWidth) override {
        const int baseline = c.font->GetBaseline();
        const float x = static_cast<float>(c.box->x + lineX);
        const float y = static_cast<float>(c.box->y + lineY + baseline + baseline / 3);
        m_Renderer->DrawLine(CVector2(x, y), CVector2(x + lineWidth + 30, y), *c.textColor);
        return true;
    }

    CRenderer* m_Renderer = nullptr;
};

// The context and the modules are made once and reused by each call, so an object can run one
// layout at a time.
CTextRender::CTextRender()
    : m_Context(new WalkContext),
      m_NormalRender(new WalkModuleNormalRender),
      m_SelectionRender(new WalkModuleSelectionRender),
      m_CharPos(new WalkModuleCharPosCalculator),
      m_HitTester(new WalkModuleHitTester),
      m_TextSize(new WalkModuleTextSizeCalculator),
      m_Underline(new WalkModuleUnderlineRender),
      m_Strikethrough(new WalkModuleStrikethroughRender) {}

CTextRender::~CTextRender() {
    delete m_Context;
    delete m_NormalRender;
    delete m_SelectionRender;
    delete m_CharPos;
    delete m_HitTester;
    delete m_TextSize;
    delete m_Underline;
    delete m_Strikethrough;
}

// Fills in defaults in flags and length for the caller. A null font is left to the callers to
// test.
bool CTextRender::CheckArguments(const char16_t* text, uint32_t& flags, int& length) {
    if (!text) {
        CLog::GetInstance().Print("graphics", 3, "CTextRender::RenderText - invalid string pointer");
        return false;
    }
    // 0xFE0 is the horizontal mask 0x8E0 and the vertical mask 0x700 together: measured text is
    // laid out from the top left, whatever alignment was asked for.
    if (flags & kTextMeasure)
        flags &= ~0xFE0u;
    const uint32_t h = flags & 0x8E0u;
    if (!HasOneBitAtMost(h)) {
        CLog::GetInstance().Print("graphics", 2, "Invalid horizontal text alignment");
        return false;
    }
    if (!h)
        flags |= kTextLeft;
    const uint32_t v = flags & 0x700u;
    if (!HasOneBitAtMost(v)) {
        CLog::GetInstance().Print("graphics", 2, "Invalid vertical text alignment");
        return false;
    }
    if (!v)
        flags |= kTextTop;
    if ((flags & kTextWordWrap) && (flags & (kTextNoWrap | kTextNoWrap2))) {
        CLog::GetInstance().Print("graphics", 2, "Invalid text wrapping flags");
        return false;
    }
    // Without wrapping, lines end at newlines alone, so the measured size does not depend on the
    // box.
    if (flags & kTextMeasure)
        flags = (flags | kTextNoWrap) & ~uint32_t(kTextWordWrap);
    // A length of 0 means text ended by a zero character; with another length no terminator is
    // needed.
    if (length == 0)
        while (text[length])
            ++length;
    return true;
}

// Measures one line. result is 2 when the text ran out and 1 when the line was broken; consumed is
// how far to move on and includes the newline or space at the break, which width leaves out.
// Characters without a glyph are consumed but add no width.
CTextRender::LineBreak CTextRender::BreakLine(WalkContext& context, const char16_t* from, const char16_t* to) {
    const CFont* font = context.font;
    LineBreak line;
    char16_t previous = 0;
    for (const char16_t* p = from;; ++p) {
        if (p == to) {
            ++line.words;
            line.result = 2;
            line.consumed = static_cast<int>(p - from);
            return line;
        }
        const char16_t c = *p;
        if (c == 10) {
            ++line.words;
            line.result = 1;
            line.consumed = static_cast<int>(p - from) + 1;
            return line;
        }
        if (const FontGlyph* glyph = font->FindGlyph(c)) {
            // The gap is added after the last character too. Walk advances x by the same terms, so
            // a change here has to be made there.
            line.width += font->GetKerning(glyph, previous) + glyph->m_Advance + font->GetSymbolGap();
            if (IsSpace(c))
                ++line.words;
            // With a box of 45 and characters 10 wide, "aa bb cc" reaches 50 at index 4, goes back
            // to the space at index 2 and gives width 20 with 3 consumed. A width equal to the
            // box's already breaks. Cast to unsigned, a negative box width is huge, so nothing
            // wraps.
            if ((context.flags & kTextWordWrap) &&
                static_cast<uint32_t>(line.width) >= static_cast<uint32_t>(context.box->width)) {
                // Break at the nearest whitespace at or before c; a word wider
                // than the box keeps the character that overflowed.
                const char16_t* breakAt = p;
                while (breakAt != from && !IsSpace(*breakAt))
                    --breakAt;
                // Getting back to the start means there is no space to break at, unless the first
                // character is itself the space that overflowed. An earlier leading space is not
                // used, since the line would be empty.
                if (breakAt == from && !(breakAt == p && IsSpace(*p)))
                    breakAt = p;
                const bool atSpace = IsSpace(*breakAt);
                // Wrapping is off while the shortened line is measured again, so the call goes one
                // level deep; the flag must be put back for the following lines.
                context.flags &= ~uint32_t(kTextWordWrap);
                const LineBreak measured = BreakLine(context, from, atSpace ? breakAt : breakAt + 1);
                context.flags |= kTextWordWrap;
                // words keeps the count of the outer scan: the space at the break has been counted
                // and closes the last word.
                line.width = measured.width;
                line.consumed = measured.consumed + (atSpace ? 1 : 0);
                line.result = 1;
                return line;
            }
        }
        previous = c;
    }
}

// Lays out the text and calls the modules: Begin, then for each line BeginLine, Line and a Glyph
// call per character that has a glyph. A module that returns false stops the layout for all of
// them. A character without a glyph still takes up an index.
void CTextRender::Walk() {
    WalkContext& c = *m_Context;
    const CFont* font = c.font;
    const char16_t* text = c.text;
    const char16_t* end = text + c.length;
    const int lineStep = font->GetPixelHeight() + font->GetLineGap();
    int lineY = 0, lineIndex = 0, offset = 0;
    c.lineBoxHeight = static_cast<float>(font->GetPixelHeight() + font->GetPaddingTop() + font->GetPaddingBottom());

    // A lambda, so that a return from any depth ends the layout and still reaches the End calls
    // below, where the text and an open selection run are drawn.
    auto walk = [&]() {
        for (int i = 0; i < m_ModuleCount; ++i)
            if (!m_Modules[i]->Begin(c))
                return;
        if (c.flags & (kTextVCenter | kTextBottom)) {
            int lines = 1;
            for (const char16_t* p = text;;) {
                const LineBreak line = BreakLine(c, p, end);
                if (line.result == 2)
                    break;
                ++lines;
                p += line.consumed;
            }
            const int total = lineStep * lines;
            // Three lines with a step of 20 in a box 100 high start at (100 - 60) / 2 = 20 when
            // centred and at 40 at the bottom. Text taller than the box starts at its top.
            const int vertical = c.flags & kTextVCenter ? (c.box->height - total) / 2 : c.box->height - total;
            lineY = std::max(vertical, 0);
        }
        const bool justify = (c.flags & kTextJustify) != 0;
        // BreakLine consumes at least one character of a non-empty rest, so the loop ends.
        while (text + offset != end) {
            for (int i = 0; i < m_ModuleCount; ++i)
                if (!m_Modules[i]->BeginLine(c, lineIndex, lineY))
                    return;
            const LineBreak line = BreakLine(c, text + offset, end);
            // The free width is split over the gaps between words: a box of 200, a line of 170 and
            // 4 words give 30 / 3 = 10 for each space. A remainder is dropped, and a line wider
            // than the box gets 0.
            const int extra = justify && line.words > 2 ? std::max((c.box->width - line.width) / (line.words - 1), 0) : 0;
            int lineX = c.flags & kTextCenter  ? (c.box->width - line.width) / 2
                        : c.flags & kTextRight ? c.box->width - line.width
                                               : 0;
            lineX = std::max(lineX, 0);
            for (int i = 0; i < m_ModuleCount; ++i)
                if (!m_Modules[i]->Line(c, lineIndex, lineY, lineX, line.width))
                    return;
            int x = lineX;
            char16_t previous = 0;
            // The space or newline consumed by a break is walked too, though its advance is not in
            // line.width.
            for (int k = 0; k < line.consumed; ++k) {
                const int index = offset + k;
                const char16_t ch = text[index];
                if (ch == 10) {
                    // A newline is reported without moving x, so it can be hit and its rectangle
                    // asked for.
                    const GlyphInfo info = {ch, index, x, lineY, font->GetGlyphOrEmpty(10)};
                    for (int i = 0; i < m_ModuleCount; ++i)
                        if (!m_Modules[i]->Glyph(c, info))
                            return;
                } else if (const FontGlyph* glyph = font->FindGlyph(ch)) {
                    x += font->GetKerning(glyph, previous);
                    const GlyphInfo info = {ch, index, x, lineY, glyph};
                    for (int i = 0; i < m_ModuleCount; ++i)
                        if (!m_Modules[i]->Glyph(c, info))
                            return;
                    x += glyph->m_Advance + font->GetSymbolGap();
                }
                if (justify && ch != 10 && IsSpace(ch))
                    x += extra;
                previous = ch;
            }
            ++lineIndex;
            offset += line.consumed;
            lineY += lineStep;
        }
    };
    walk();
    for (int i = 0; i < m_ModuleCount; ++i)
        m_Modules[i]->End(c);
}

// The context keeps the addresses of the box and the colours, not copies, so these objects must
// live until Walk returns; that is why the default colour is static.
void CTextRender::SetContext(const CFont* font, const char16_t* text, const CRect& box, uint32_t flags, int length) {
    static const CColor zero = CColor::FromArgb(0);
    *m_Context = WalkContext();
    m_Context->font = font;
    m_Context->text = text;
    m_Context->length = length;
    m_Context->box = &box;
    m_Context->flags = flags;
    m_Context->textColor = m_Context->lineBackgroundColor = &zero;
    m_Context->selectedTextColor = m_Context->selectionColor = &zero;
    m_Context->selectionStart = m_Context->selectionEnd = -1;
    ClearModules();
}

bool CTextRender::RenderText(CRenderer* renderer, CRenderStateStack* stack, const CFont* font, const char16_t* text,
                             const CRect& box, uint32_t flags, int length, const CColor& textColor,
                             const CColor& lineBackgroundColor, const CColor& selectedTextColor,
                             const CColor& selectionColor, int selectionStart, int selectionEnd) {
    if (!CheckArguments(text, flags, length) || !font)
        return false;
    SetContext(font, text, box, flags, length);
    m_Context->textColor = &textColor;
    m_Context->lineBackgroundColor = &lineBackgroundColor;
    m_Context->selectedTextColor = &selectedTextColor;
    m_Context->selectionColor = &selectionColor;
    m_Context->selectionStart = selectionStart;
    m_Context->selectionEnd = selectionEnd;
    m_NormalRender->m_Renderer = renderer;
    m_NormalRender->m_Batch = renderer->GetRenderBatch();
    m_NormalRender->m_Stack = stack;
    m_SelectionRender->m_Renderer = renderer;
    m_Underline->m_Renderer = renderer;
    m_Strikethrough->m_Renderer = renderer;
    // Module order matters: the selection comes first, so that its last run, filled in End, lies
    // beneath the glyphs drawn by the next module's End.
    if (selectionColor.ToArgb() != 0)
        AddModule(m_SelectionRender);
    AddModule(m_NormalRender);
    if (flags & kTextUnderline)
        AddModule(m_Underline);
    if (flags & kTextStrikethrough)
        AddModule(m_Strikethrough);
    Walk();
    return true;
}

bool CTextRender::GetCharRect(const CFont* font, const char16_t* text, const CRect& box, uint32_t flags, int length,
                              int index, CRect& out) {
    if (!CheckArguments(text, flags, length) || !font)
        return false;
    // Empty text has no character to report, so any index yields an empty rectangle at the box's
    // corner, whatever the alignment.
    if (length == 0) {
        out = CRect(box.x, box.y, 0, 0);
        return true;
    }
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(length))
        return false;
    out = CRect();
    SetContext(font, text, box, flags, length);
    m_CharPos->m_Out = &out;
    m_CharPos->m_Target = index;
    AddModule(m_CharPos);
    Walk();
    return out.x != 0 || out.y != 0 || out.width != 0 || out.height != 0;
}

bool CTextRender::HitTest(const CFont* font, const char16_t* text, const CRect& box, uint32_t flags, int length,
                          const CPoint& point, bool exact, int& index, bool& leftHalf, bool& upperHalf) {
    if (!CheckArguments(text, flags, length) || !font)
        return false;
    // A miss is told by index staying -1, not by the result; leftHalf and upperHalf are then left
    // unchanged.
    index = -1;
    SetContext(font, text, box, flags, length);
    m_HitTester->m_BestDistance = 1000000;
    m_HitTester->m_Exact = exact;
    m_HitTester->m_Index = &index;
    m_HitTester->m_LeftHalf = &leftHalf;
    m_HitTester->m_UpperHalf = &upperHalf;
    m_HitTester->m_Point = &point;
    AddModule(m_HitTester);
    Walk();
    return true;
}

bool CTextRender::MeasureText(const CFont* font, const char16_t* text, const CRect& box, uint32_t flags, int length,
                              CPoint& size) {
    // Set before CheckArguments, which drops alignment and wrapping because of it.
    flags |= kTextMeasure;
    if (!CheckArguments(text, flags, length) || !font)
        return false;
    size = CPoint(0, 0);
    SetContext(font, text, box, flags, length);
    m_TextSize->m_Size = &size;
    AddModule(m_TextSize);
    Walk();
    return true;
}

// Built at the first call and shared by its callers, so each layout replaces the context of the
// one before.
CTextRender& GetMeasuringTextRender() {
    static CTextRender render;
    return render;
}

} // namespace bf::graphics
