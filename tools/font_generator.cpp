// Renders a TrueType font into a bitmap font: a glyph atlas PNG (white,
// coverage in alpha) and the font description XML the font manager reads,
// with the font's kerning pairs.
//   font_generator <font.ttf> <pixel size> <output stem>
//                  [--padding N] [--line-gap N] [--symbol-gap N] [--width W]
// Writes <output stem>.png and <output stem>.xml. The characters are ASCII,
// Latin-1, Cyrillic and a few punctuation marks games use.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/Font.h"

namespace {

// One rendered character. Metrics and bitmap are filled while loading, in whole pixels; the atlas
// rectangle is set later by the packing loop. The glyph index is kept for the kerning lookup.
struct Glyph {
    unsigned code = 0;
    FT_UInt index = 0;
    int advance = 0;
    int bearing = 0;  // left bearing, at least 0
    int top = 0;      // bitmap top above the baseline
    int width = 0;
    int height = 0;
    // One byte per pixel, width * height in all, rows from the top with no gap between them.
    std::vector<unsigned char> coverage;
    int x = 0, y = 0;  // rectangle on the atlas (padding included)
    int rectWidth = 0, rectHeight = 0;
};

// Each code appears once, and this order becomes the order in the atlas and in the XML. The
// control codes 0x7F to 0x9F are left out.
std::vector<unsigned> CodePoints() {
    std::vector<unsigned> codes;
    for (unsigned c = 0x20; c <= 0x7E; ++c)
        codes.push_back(c);
    for (unsigned c = 0xA0; c <= 0xFF; ++c)
        codes.push_back(c);
    for (unsigned c = 0x400; c <= 0x45F; ++c)
        codes.push_back(c);
    for (unsigned c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u,
                       0x2116u, 0x20ACu})
        codes.push_back(c);
    return codes;
}

// Encodes one to three bytes, so c must be below 0x10000, which holds for the whole CodePoints
// list. For example, 0x416 becomes D0 96 and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character as XML attribute text.
std::string AttributeText(unsigned c) {
    // The attributes are written in double quotes, so an apostrophe can stay as it is.
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: break;
    }
    std::string text;
    AppendUtf8(text, c);
    return text;
}

// Expects width * height * 4 bytes, rows from the top. Returns false when the file cannot be
// opened, written or closed.
bool WritePng(const char* path, const std::vector<unsigned char>& rgba, int width, int height) {
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so this one branch cleans up after a
    // failed setup and after an error in any later png call.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(row) * width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

// A decimal argument, saturated to the int range (0 when it is no number).
int Number(const char* text) {
    // The limits are one million either way, which keeps std::abs in main from overflowing. A
    // pixel size of 5000000 becomes 1000000 and then fails the range check.
    return static_cast<int>(std::clamp<long>(std::strtol(text, nullptr, 10), -1000000, 1000000));
}

// Returns the exit status for wrong arguments, 2, so main can return the call directly; failures
// while working give 1.
int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s <font.ttf> <pixel size> <output stem> [--padding N] [--line-gap N] "
                 "[--symbol-gap N] [--width W]\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage(argv[0]);
    const char* fontPath = argv[1];
    const int pixelSize = Number(argv[2]);
    const std::string stem = argv[3];
    int padding = 1, lineGap = 2, symbolGap = 0, atlasWidth = 256;
    // Options come as name and value pairs, and a repeated option takes its last value.
    for (int i = 4; i + 1 < argc; i += 2) {
        const int value = Number(argv[i + 1]);
        if (!std::strcmp(argv[i], "--padding"))
            padding = value;
        else if (!std::strcmp(argv[i], "--line-gap"))
            lineGap = value;
        else if (!std::strcmp(argv[i], "--symbol-gap"))
            symbolGap = value;
        else if (!std::strcmp(argv[i], "--width"))
            atlasWidth = value;
        else
            return Usage(argv[0]);
    }
    const int limit = bf::graphics::kFontMetricLimit;
    if (pixelSize < 4 || pixelSize > 200 || padding < 0 || padding > 16 || atlasWidth < 64 || atlasWidth > 4096 ||
        std::abs(lineGap) > limit || std::abs(symbolGap) > limit)
        return Usage(argv[0]);

    FT_Library library;
    FT_Face face;
    // The face is opened only if the library started; both calls return nonzero on error. Index 0
    // picks the first face in the file.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath, 0, &face)) {
        std::fprintf(stderr, "font_generator: cannot open %s\n", fontPath);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));

    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline. An
    // ascender of 1184 is 18.5 and rounds up to 19; a descender of -300 becomes a depth of 5.
    int ascent = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    int descent = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));
    std::vector<Glyph> glyphs;
    // Used only when the font has no space glyph that loads.
    int spaceAdvance = pixelSize / 3;
    for (unsigned code : CodePoints()) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 means the font lacks the character; skipping it keeps the missing-glyph box out
        // of the atlas.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
            continue;
        // The slot is reused by the next FT_Load_Glyph, so everything needed later is copied out
        // of it here.
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.code = code;
        g.index = index;
        g.advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
        if (code == ' ') {
            spaceAdvance = g.advance;
            continue;  // the space is the "Space" metric
        }
        // The rectangle starts at the pen position, so a glyph that would reach left of it is
        // moved right: -1 becomes 0.
        g.bearing = std::max(0, slot->bitmap_left);
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        // A bitmap row may be longer in memory than its visible width, so rows are copied one at a
        // time by pitch.
        for (int row = 0; row < g.height; ++row)
            std::memcpy(&g.coverage[static_cast<size_t>(row) * g.width],
                        slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch, g.width);
        // Glyphs may reach beyond the font's own metrics. Growing both values keeps TopOffset from
        // going negative and each rectangle within the row height, so this must finish before
        // packing starts.
        ascent = std::max(ascent, g.top);
        descent = std::max(descent, g.height - g.top);
        glyphs.push_back(std::move(g));
    }

    // Shelf packing, rows as tall as the line.
    const int rowHeight = ascent + descent + 2 * padding;
    int x = 0, y = 0;
    for (Glyph& g : glyphs) {
        g.rectWidth = padding + g.bearing + g.width + padding;
        g.rectHeight = padding + g.height + padding;
        // With a width of 256, a rectangle 10 wide at x = 250 would end at 260 and so starts a new
        // row. The extra pixel added after each rectangle and row keeps neighbours from touching.
        if (x + g.rectWidth > atlasWidth) {
            x = 0;
            y += rowHeight + 1;
        }
        g.x = x;
        g.y = y;
        x += g.rectWidth + 1;
    }
    int atlasHeight = 16;
    // The height is a power of two: 150 used rows give 256. The width stays as requested.
    while (atlasHeight < y + rowHeight)
        atlasHeight *= 2;

    std::vector<unsigned char> rgba(static_cast<size_t>(atlasWidth) * atlasHeight * 4, 0);
    // Transparent pixels are white too, so filtering at glyph edges does not mix in a dark colour.
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const Glyph& g : glyphs) {
        // The left bearing is blank space inside the rectangle, so coverage starts after both the
        // padding and the bearing.
        const int left = g.x + padding + g.bearing, top = g.y + padding;
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                rgba[(static_cast<size_t>(top + row) * atlasWidth + left + col) * 4 + 3] =
                    g.coverage[static_cast<size_t>(row) * g.width + col];
    }

    const std::string pngPath = stem + ".png", xmlPath = stem + ".xml";
    // The image goes first, so when it fails the XML is left untouched.
    if (!WritePng(pngPath.c_str(), rgba, atlasWidth, atlasHeight)) {
        std::fprintf(stderr, "font_generator: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    FILE* xml = std::fopen(xmlPath.c_str(), "wb");
    if (!xml) {
        std::fprintf(stderr, "font_generator: cannot write %s\n", xmlPath.c_str());
        return 1;
    }
    // The rectangles include the padding; a glyph's top offset is measured from
    // the line top to its rectangle's top, so the padding sits inside the line
    // box and the baseline lies top padding + ascent below the line top.
    std::fprintf(xml, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    // Baseline carries the descent, not a distance from the top. Ascent 19, descent 5 and padding
    // 1 give PixHeight 26 and Baseline 5.
    std::fprintf(xml,
                 "<Font Padding=\"%d %d %d %d\" Space=\"%d\" PixHeight=\"%d\" Baseline=\"%d\" SymbolGap=\"%d\" "
                 "LineGap=\"%d\" Version=\"2\">\n  <Chars>\n",
                 padding, padding, padding, padding, spaceAdvance, ascent + descent + 2 * padding, descent, symbolGap,
                 lineGap);
    // Rect is left, top, right, bottom, with the last two just past the edge: a 12 x 16 rectangle
    // at 10, 0 is "10 0 22 16". With ascent 19, a glyph whose top is 14 gets TopOffset 5.
    for (const Glyph& g : glyphs)
        std::fprintf(xml, "    <Char Rect=\"%d %d %d %d\" Width=\"%d\" Code=\"%s\" TopOffset=\"%d\"/>\n", g.x, g.y,
                     g.x + g.rectWidth, g.y + g.rectHeight, g.advance, AttributeText(g.code).c_str(), ascent - g.top);
    std::fprintf(xml, "  </Chars>\n  <KernPairs>\n");
    int pairs = 0;
    if (FT_HAS_KERNING(face)) {
        // Order matters in a pair, so both "AV" and "VA" are looked up. The space is not among the
        // glyphs and gets no pairs.
        for (const Glyph& previous : glyphs)
            for (const Glyph& next : glyphs) {
                FT_Vector kern;
                if (FT_Get_Kerning(face, previous.index, next.index, FT_KERNING_DEFAULT, &kern))
                    continue;
                // Also in 1/64 pixel: -128 is written as -2. Pairs that round to 0 are left out.
                const long value = std::lround(kern.x / 64.0);
                if (value == 0)
                    continue;
                std::fprintf(xml, "    <Pair Chars=\"%s%s\" Value=\"%ld\"/>\n", AttributeText(previous.code).c_str(),
                             AttributeText(next.code).c_str(), value);
                ++pairs;
            }
    }
    std::fprintf(xml, "  </KernPairs>\n</Font>\n");
    std::fclose(xml);
    std::printf("%s: %zu glyphs, %d kerning pairs, atlas %dx%d\n", stem.c_str(), glyphs.size(), pairs, atlasWidth,
                atlasHeight);
    // The face belongs to the library, so it is released first, after the kerning lookups that
    // need it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
