// Font blobs: the dump check, the description compiler and the lookups.
#include "graphics/Font.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "core/Log.h"
#include "core/TextConversion.h"
#include "core/XmlParse.h"

namespace bf::graphics {

namespace {

// Turns an XML font description into one flat blob, validates blobs read from files, and answers
// glyph, kerning and width queries from a blob. The parser callbacks gather glyphs and pairs in a
// Description; CompileFontDescription then sizes the blob and writes header, glyph table and
// kerning entries. CFont reads glyphs straight from the blob, and its binary searches rely on the
// ascending order that iterating std::map produces. A blob from a file has to pass CheckFontDump
// before SetData, since the lookups do no bounds checks.
constexpr size_t kHeaderBytes = sizeof(FontDumpHeader);

const FontDumpHeader* Header(const void* blob) { return static_cast<const FontDumpHeader*>(blob); }

const FontGlyph* Glyphs(const void* blob) {
    return reinterpret_cast<const FontGlyph*>(static_cast<const unsigned char*>(blob) + kHeaderBytes);
}

// Ignores case. The casts keep bytes above 127 from reaching tolower as negative values, which
// would be undefined.
bool NameIs(std::string_view written, const char* name) {
    const size_t length = std::strlen(name);
    if (written.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(written[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Reads the next decimal integer of the text (saturating at the 32-bit
// limits); 0 when none is left.
int NextInt(const char*& p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == ',' || *p == '\n' || *p == '\r'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    long long value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // The cap keeps the next multiplication by ten well inside 64 bits however many digits
        // follow: 99999999999 stops at 4294967296, and the final clamp makes it 2147483647.
        value = std::min<long long>(value * 10 + (*p++ - '0'), 1LL << 32);
    }
    // Drops whatever trails the digits, so "12.5,7" yields 12 and the next call yields 7.
    while (p < end && *p != ' ' && *p != '\t' && *p != ',')
        ++p;
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int ToInt(std::string_view text) {
    const char* p = text.data();
    return NextInt(p, p + text.size());
}

int Saturate(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

bool IsSaneMetric(long long value) { return value >= -kFontMetricLimit && value <= kFontMetricLimit; }

// State shared by the parser callbacks, which receive it as their context pointer. m_Element tells
// OnAttribute whose attributes are arriving; the two maps collect results until compilation.
struct Description {
    const char* m_FontName = "";
    int m_Version = 0;
    // Wide enough for the differences of the attributes as written; clamped
    // when the blob is compiled.
    long long m_PixelHeight = 0, m_Space = 0, m_LineGap = 0, m_SymbolGap = 0, m_Baseline = 0;
    long long m_PaddingLeft = 0, m_PaddingRight = 0, m_PaddingTop = 0, m_PaddingBottom = 0;
    // The working glyph: each "Char" overwrites the fields it names.
    uint16_t m_Code = 0;
    int m_Advance = 0, m_TopOffset = 0;
    CRect m_Rect;
    std::map<uint16_t, FontGlyph> m_Glyphs;
    std::u16string m_PairText;
    std::map<std::u16string, int> m_Pairs;  // first value per "Chars" text
    enum { kNone, kFont, kChar, kPair } m_Element = kNone;
};

// Stores the value in 8 bits, clamping (and logging) what does not fit.
uint8_t ClampToByte(const Description& d, const char* what, int value, uint16_t code) {
    if (value >= 0 && value <= 255)
        return static_cast<uint8_t>(value);
    const int stored = value < 0 ? 0 : 255;
    CLog::GetInstance().Print("font", 2, "Font '%s': %s %d of character %u does not fit a byte; stored as %d",
                              d.m_FontName, what, value, code, stored);
    return static_cast<uint8_t>(stored);
}

// A metric or kerning adjustment held within kFontMetricLimit (logged when
// clamped).
int ClampMetric(const Description& d, const char* what, long long value) {
    if (IsSaneMetric(value))
        return static_cast<int>(value);
    const int stored = value < 0 ? -kFontMetricLimit : kFontMetricLimit;
    CLog::GetInstance().Print("font", 2, "Font '%s': %s %lld is out of range; stored as %d", d.m_FontName, what,
                              value, stored);
    return stored;
}

// Only the element's own name counts, not its depth or parent. An unknown name selects kNone, so
// its attributes are ignored.
void OnElementStart(void* context, XmlLevel* levels, int depth) {
    auto* d = static_cast<Description*>(context);
    const std::string_view name(levels[depth].m_Name, levels[depth].m_NameLength);
    d->m_Element = NameIs(name, "Font") ? Description::kFont
                   : NameIs(name, "Char") ? Description::kChar
                   : NameIs(name, "Pair") ? Description::kPair
                                          : Description::kNone;
}

void OnAttribute(void* context, XmlLevel*, int, const XmlText& nameText, const XmlText& valueText, bool) {
    auto* d = static_cast<Description*>(context);
    const std::string_view name(nameText.m_Begin, nameText.m_Length), value(valueText.m_Begin, valueText.m_Length);
    switch (d->m_Element) {
    case Description::kFont:
        if (NameIs(name, "Padding")) {
            const char* p = value.data();
            const char* end = p + value.size();
            d->m_PaddingLeft = NextInt(p, end);
            d->m_PaddingTop = NextInt(p, end);
            d->m_PaddingRight = NextInt(p, end);
            d->m_PaddingBottom = NextInt(p, end);
        } else if (NameIs(name, "Space")) {
            d->m_Space = ToInt(value);
        } else if (NameIs(name, "PixHeight")) {
            // Uses the paddings read so far, so Padding has to be written before PixHeight: with
            // top 2 and bottom 4, a PixHeight of 30 is stored as 24.
            d->m_PixelHeight = ToInt(value) - d->m_PaddingTop - d->m_PaddingBottom;
        } else if (NameIs(name, "Baseline")) {
            // Needs the reduced pixel height first: 24 with a Baseline of 20 stores 4.
            d->m_Baseline = d->m_PixelHeight - ToInt(value);
        } else if (NameIs(name, "SymbolGap")) {
            d->m_SymbolGap = ToInt(value);
        } else if (NameIs(name, "LineGap")) {
            d->m_LineGap = ToInt(value);
        } else if (NameIs(name, "Version")) {
            d->m_Version = ToInt(value);
        }
        break;
    case Description::kChar:
        if (NameIs(name, "Rect")) {
            const char* p = value.data();
            const char* end = p + value.size();
            // Separate declarators are evaluated left to right, so the calls consume the numbers
            // in order; as function arguments their order would be unspecified.
            const int x1 = NextInt(p, end), y1 = NextInt(p, end), x2 = NextInt(p, end), y2 = NextInt(p, end);
            // Turns two corners into position and size. Below version 2 the height gains one row:
            // "10,20,18,31" gives 8 by 12 there and 8 by 11 from version 2 on. The 0LL makes the
            // arithmetic 64-bit, so extreme corners saturate instead of overflowing.
            d->m_Rect = CRect(x1, y1, Saturate(0LL + x2 - x1), Saturate(0LL + y2 - y1 + (d->m_Version < 2 ? 1 : 0)));
        } else if (NameIs(name, "Width")) {
            const std::string number(value);
            const double advance = std::strtod(number.c_str(), nullptr);
            // NaN becomes 0 and values beyond int saturate, because converting them directly would
            // be undefined. Otherwise the fraction is cut: 7.9 becomes 7.
            d->m_Advance = advance != advance ? 0 : advance >= INT_MAX ? INT_MAX : advance <= INT_MIN ? INT_MIN : static_cast<int>(advance);
        } else if (NameIs(name, "Code")) {
            const std::u16string code = Utf8ToWide(std::string(value));
            d->m_Code = code.empty() ? 0 : code[0];
        } else if (NameIs(name, "TopOffset")) {
            d->m_TopOffset = ToInt(value);
        }
        break;
    case Description::kPair:
        // Chars has to come before Value, since a value is filed under the text seen last.
        if (NameIs(name, "Chars"))
            d->m_PairText = Utf8ToWide(std::string(value));
        else if (NameIs(name, "Value"))
            d->m_Pairs.emplace(d->m_PairText, ToInt(value));
        break;
    case Description::kNone:
        break;
    }
}

// Stores a Char only once its attributes are all in, so their order does not matter. Fields a Char
// leaves out carry over from the preceding one, and a repeated code replaces the earlier record.
void OnAttributesEnd(void* context, XmlLevel*, int) {
    auto* d = static_cast<Description*>(context);
    if (d->m_Element != Description::kChar)
        return;
    FontGlyph glyph = {};
    glyph.m_Code = d->m_Code;
    glyph.m_Advance = ClampToByte(*d, "advance", d->m_Advance, d->m_Code);
    glyph.m_TopOffset = ClampToByte(*d, "top offset", d->m_TopOffset, d->m_Code);
    glyph.m_Rect = CRect16::FromRect(d->m_Rect);
    d->m_Glyphs[d->m_Code] = glyph;
}

} // namespace

bool CheckFontDump(const void* data, size_t size) {
    // The size is tested before the header is touched, and the address must suit FontGlyph because
    // records are read in place.
    if (!data || size < kHeaderBytes || size > UINT32_MAX || reinterpret_cast<uintptr_t>(data) % alignof(FontGlyph))
        return false;
    const FontDumpHeader* header = Header(data);
    if (header->m_Magic != kFontDumpMagic || header->m_Size != size)
        return false;
    for (int32_t metric : {header->m_PixelHeight, header->m_Space, header->m_LineGap, header->m_SymbolGap,
                           header->m_Baseline, header->m_PaddingLeft, header->m_PaddingRight, header->m_PaddingTop,
                           header->m_PaddingBottom})
        if (!IsSaneMetric(metric))
            return false;
    // Computed in 64 bits, because a large glyph count times 36 would wrap in 32 bits and could
    // seem to fit.
    const uint64_t kerningStart = kHeaderBytes + uint64_t(header->m_GlyphCount) * sizeof(FontGlyph);
    if (kerningStart > size)
        return false;
    const FontGlyph* glyphs = Glyphs(data);
    for (uint32_t i = 0; i < header->m_GlyphCount; ++i) {
        const FontGlyph& g = glyphs[i];
        // FindGlyph's binary search needs ascending codes; the strict test also refuses
        // duplicates.
        if (i > 0 && glyphs[i - 1].m_Code >= g.m_Code)
            return false;
        if (g.m_KerningCount == 0)
            continue;
        // Entries must start behind the glyph table on a FontKerning boundary and end inside the
        // blob; the widened product keeps the computed end from wrapping.
        if (g.m_KerningOffset < kerningStart || g.m_KerningOffset % alignof(FontKerning) ||
            g.m_KerningOffset + uint64_t(g.m_KerningCount) * sizeof(FontKerning) > size)
            return false;
        const auto* kerning = reinterpret_cast<const FontKerning*>(static_cast<const unsigned char*>(data) +
                                                                   g.m_KerningOffset);
        for (uint32_t k = 0; k < g.m_KerningCount; ++k)
            if (!IsSaneMetric(kerning[k].m_Adjustment))
                return false;
    }
    return true;
}

void CompileFontDescription(const char* xml, size_t size, int surfaceWidth, int surfaceHeight, const char* fontName,
                            FontBlob& out) {
    Description d;
    d.m_FontName = fontName ? fontName : "";
    // The blob is built from whatever the callbacks gathered, so input without any elements still
    // yields one holding space and newline.
    XmlParse(xml, size, &d, OnElementStart, OnAttribute, OnAttributesEnd, nullptr, nullptr);

    // kern[following][previous]
    std::map<uint16_t, std::map<uint16_t, int>> kern;
    // Regroups pairs by their second character, since a glyph owns the entries for what precedes
    // it: "AV" with -2 becomes kern['V']['A'] = -2. Texts shorter than two units are dropped, and
    // units past the second are ignored.
    for (const auto& pair : d.m_Pairs)
        if (pair.first.size() >= 2)
            kern[pair.first[1]][pair.first[0]] = pair.second;

    // Space and newline are made here, replacing any Char given for codes 32 and 10. Both keep an
    // empty rectangle and get no kerning.
    FontGlyph space = {};
    space.m_Code = 32;
    const int spaceAdvance = ClampMetric(d, "space", d.m_Space);
    space.m_Advance = ClampToByte(d, "advance", spaceAdvance, 32);
    d.m_Glyphs[32] = space;
    FontGlyph newline = {};
    newline.m_Code = 10;
    d.m_Glyphs[10] = newline;

    // This count must follow the same conditions as the writing loop below, because the allocation
    // has room for exactly these entries.
    size_t entries = 0;
    for (const auto& glyph : d.m_Glyphs) {
        auto it = kern.find(glyph.first);
        if (it != kern.end() && glyph.first != 32 && glyph.first != 10)
            entries += it->second.size();
    }
    // Three glyphs with two kerning entries take 48 + 108 + 8 = 164 bytes, or 41 words. The record
    // sizes are multiples of 4, so the division by 4 loses nothing.
    const size_t total = kHeaderBytes + d.m_Glyphs.size() * sizeof(FontGlyph) + entries * sizeof(FontKerning);
    out.m_Size = static_cast<uint32_t>(total);
    out.m_Words.reset(new uint32_t[total / 4]());
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out.m_Words.get());

    FontDumpHeader header = {kFontDumpMagic,
                             out.m_Size,
                             ClampMetric(d, "pixel height", d.m_PixelHeight),
                             spaceAdvance,
                             ClampMetric(d, "line gap", d.m_LineGap),
                             ClampMetric(d, "symbol gap", d.m_SymbolGap),
                             ClampMetric(d, "baseline", d.m_Baseline),
                             ClampMetric(d, "left padding", d.m_PaddingLeft),
                             ClampMetric(d, "right padding", d.m_PaddingRight),
                             ClampMetric(d, "top padding", d.m_PaddingTop),
                             ClampMetric(d, "bottom padding", d.m_PaddingBottom),
                             uint32_t(d.m_Glyphs.size())};
    std::memcpy(bytes, &header, sizeof(header));
    FontGlyph* glyphs = reinterpret_cast<FontGlyph*>(bytes + kHeaderBytes);
    // Kerning starts right behind the glyph table, at 156 for three glyphs, and the offset runs on
    // from one glyph to the next.
    uint32_t offset = static_cast<uint32_t>(kHeaderBytes + d.m_Glyphs.size() * sizeof(FontGlyph));
    const float w = static_cast<float>(surfaceWidth), h = static_cast<float>(surfaceHeight);
    // The map yields ascending codes, the order FindGlyph depends on; the inner map does the same
    // for the previous characters that GetKerning searches.
    for (const auto& entry : d.m_Glyphs) {
        FontGlyph g = entry.second;
        if (g.m_Code != 32 && g.m_Code != 10) {
            if (surfaceWidth > 0 && surfaceHeight > 0) {
                // On a 256 by 128 surface, an 8 by 11 rectangle at 10,20 gives U 0.0390625 to
                // 0.0703125 and V 0.15625 to 0.2421875.
                g.m_U0 = g.m_Rect.x / w;
                g.m_V0 = g.m_Rect.y / h;
                g.m_U1 = (g.m_Rect.x + g.m_Rect.width) / w;
                g.m_V1 = (g.m_Rect.y + g.m_Rect.height) / h;
            }
            auto it = kern.find(g.m_Code);
            if (it != kern.end()) {
                g.m_KerningCount = static_cast<uint32_t>(it->second.size());
                g.m_KerningOffset = offset;
                for (const auto& k : it->second) {
                    const FontKerning record = {k.first, static_cast<int16_t>(ClampMetric(d, "kerning", k.second))};
                    std::memcpy(bytes + offset, &record, sizeof(record));
                    offset += sizeof(record);
                }
            }
        }
        *glyphs++ = g;
    }
}

// Reads the header at once, so the blob must be non-null and already valid, and it must outlive
// this font and its copies. Name, colour and texture are left alone.
void CFont::SetData(const void* blob) {
    m_Data = blob;
    const FontDumpHeader* h = Header(blob);
    m_PixelHeight = h->m_PixelHeight;
    m_Space = h->m_Space;
    m_LineGap = h->m_LineGap;
    m_SymbolGap = h->m_SymbolGap;
    m_Baseline = h->m_Baseline;
    m_PaddingLeft = h->m_PaddingLeft;
    m_PaddingRight = h->m_PaddingRight;
    m_PaddingTop = h->m_PaddingTop;
    m_PaddingBottom = h->m_PaddingBottom;
}

// lower_bound stops at the first code not below the wanted one, so equality still has to be
// tested. The result points into the blob.
const FontGlyph* CFont::FindGlyph(uint16_t code) const {
    if (!m_Data)
        return nullptr;
    const FontGlyph* first = Glyphs(m_Data);
    const FontGlyph* last = first + Header(m_Data)->m_GlyphCount;
    const FontGlyph* it =
        std::lower_bound(first, last, code, [](const FontGlyph& g, uint16_t c) { return g.m_Code < c; });
    return it != last && it->m_Code == code ? it : nullptr;
}

const FontGlyph* CFont::GetGlyphOrEmpty(uint16_t code) const {
    static const FontGlyph empty = {};
    const FontGlyph* glyph = FindGlyph(code);
    return glyph ? glyph : &empty;
}

// The glyph must come from this font's blob, because its kerning offset is applied to m_Data. A
// null glyph or an unlisted previous character gives 0.
int CFont::GetKerning(const FontGlyph* glyph, uint16_t previous) const {
    if (!glyph || glyph->m_KerningCount == 0)
        return 0;
    const FontKerning* first = reinterpret_cast<const FontKerning*>(static_cast<const unsigned char*>(m_Data) +
                                                                    glyph->m_KerningOffset);
    const FontKerning* last = first + glyph->m_KerningCount;
    const FontKerning* it = std::lower_bound(first, last, previous,
                                             [](const FontKerning& k, uint16_t c) { return k.m_Previous < c; });
    return it != last && it->m_Previous == previous ? it->m_Adjustment : 0;
}

// For "AV" with advances 10 and 9, symbol gap 1 and a kerning of -2 for V after A, the sum is 11 +
// 8 = 19.
unsigned CFont::GetTextWidth(const char16_t* text, size_t length) const {
    float sum = 0;
    uint16_t previous = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint16_t c = text[i];
        if (const FontGlyph* glyph = FindGlyph(c))
            sum += static_cast<float>(glyph->m_Advance + m_SymbolGap + GetKerning(glyph, previous));
        // Set even when the character has no glyph, so kerning is not applied across a missing
        // character.
        previous = c;
    }
    // Saturated: a text of hundreds of thousands of characters can exceed
    // the int range, whose conversion from float would be undefined.
    return static_cast<unsigned>(static_cast<int>(std::clamp(sum, float(INT_MIN), float(INT_MAX - 127))));
}

} // namespace bf::graphics
