#pragma once
// Text layout: lays a UTF-16 text out in a rectangle with a bitmap font and
// walks the result line by line and glyph by glyph, handing each step to a
// short list of walk modules. The modules in the list decide what a request
// does (draw, give a character's rectangle, hit test, measure), so carets,
// clicks and drawn glyphs always agree. Main thread only; one walk at a time.
#include <cstdint>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "graphics/D3DDevice.h"
#include "graphics/Font.h"

namespace bf {
class CRenderer;
class CRenderBatch;
class CRenderStateStack;
} // namespace bf

namespace bf::graphics {

// Layout flags.
enum : uint32_t {
    kTextMeasure = 0x1,
    kTextNoWrap = 0x2,
    kTextNoWrap2 = 0x4,
    kTextWordWrap = 0x8,
    kTextLeft = 0x20,
    kTextCenter = 0x40,
    kTextRight = 0x80,
    kTextTop = 0x100,
    kTextVCenter = 0x200,
    kTextBottom = 0x400,
    kTextJustify = 0x800,
    kTextUnderline = 0x1000,
    kTextStrikethrough = 0x2000,
};

class CTextRender {
public:
    struct WalkContext {
        const CFont* font = nullptr;
        const char16_t* text = nullptr;
        int length = 0;
        const CRect* box = nullptr;
        uint32_t flags = 0;
        const CColor* textColor = nullptr;
        const CColor* lineBackgroundColor = nullptr;
        const CColor* selectedTextColor = nullptr;
        const CColor* selectionColor = nullptr;
        int selectionStart = 0;
        int selectionEnd = 0;
        float lineBoxHeight = 0;
    };

    struct GlyphInfo {
        char16_t character;
        int index;
        int x;  // pen position inside the box, kerning of this glyph included
        int y;  // top of the line inside the box
        const FontGlyph* glyph;
    };

    // Receives the steps of a walk; false from any operation stops it.
    class WalkModule {
    public:
        virtual bool Begin(WalkContext&) { return true; }
        virtual bool BeginLine(WalkContext&, int /*lineIndex*/, int /*lineY*/) { return true; }
        virtual bool Line(WalkContext&, int /*lineIndex*/, int /*lineY*/, int /*lineX*/, int /*lineWidth*/) {
            return true;
        }
        virtual bool Glyph(WalkContext&, const GlyphInfo&) { return true; }
        virtual bool End(WalkContext&) { return true; }

    protected:
        ~WalkModule() = default;
    };

    class WalkModuleNormalRender;
    class WalkModuleSelectionRender;
    class WalkModuleCharPosCalculator;
    class WalkModuleHitTester;
    class WalkModuleTextSizeCalculator;
    class WalkModuleUnderlineRender;
    class WalkModuleStrikethroughRender;

    // What BreakLine found.
    struct LineBreak {
        int result = 0;  // 1: the line ends before the text does; 2: end of text
        int width = 0;
        int consumed = 0;
        int words = 0;
    };

    CTextRender();
    ~CTextRender();
    CTextRender(const CTextRender&) = delete;
    CTextRender& operator=(const CTextRender&) = delete;

    // Validates and normalises the flags; a length of 0 becomes the text's
    // length up to its terminating zero.
    static bool CheckArguments(const char16_t* text, uint32_t& flags, int& length);

    bool RenderText(CRenderer* renderer, CRenderStateStack* stack, const CFont* font, const char16_t* text,
                    const CRect& box, uint32_t flags, int length, const CColor& textColor,
                    const CColor& lineBackgroundColor, const CColor& selectedTextColor, const CColor& selectionColor,
                    int selectionStart, int selectionEnd);
    bool GetCharRect(const CFont* font, const char16_t* text, const CRect& box, uint32_t flags, int length, int index,
                     CRect& out);
    // The point is relative to the box origin.
    bool HitTest(const CFont* font, const char16_t* text, const CRect& box, uint32_t flags, int length,
                 const CPoint& point, bool exact, int& index, bool& leftHalf, bool& upperHalf);
    bool MeasureText(const CFont* font, const char16_t* text, const CRect& box, uint32_t flags, int length,
                     CPoint& size);

    // Measures one line of the context's text from `from` up to `to`.
    static LineBreak BreakLine(WalkContext& context, const char16_t* from, const char16_t* to);
    void Walk();

private:
    void ClearModules() { m_ModuleCount = 0; }
    void AddModule(WalkModule* module) { m_Modules[m_ModuleCount++] = module; }
    void SetContext(const CFont* font, const char16_t* text, const CRect& box, uint32_t flags, int length);

    WalkContext* m_Context;
    WalkModuleNormalRender* m_NormalRender;
    WalkModuleSelectionRender* m_SelectionRender;
    WalkModuleCharPosCalculator* m_CharPos;
    WalkModuleHitTester* m_HitTester;
    WalkModuleTextSizeCalculator* m_TextSize;
    WalkModuleUnderlineRender* m_Underline;
    WalkModuleStrikethroughRender* m_Strikethrough;
    WalkModule* m_Modules[8] = {};
    int m_ModuleCount = 0;
};

// The one text engine that measures outside the frame's drawing (text
// objects, widget sizes), made on first use. Main thread only.
CTextRender& GetMeasuringTextRender();

} // namespace bf::graphics
