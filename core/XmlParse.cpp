#include "core/XmlParse.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace bf {
namespace {

// Character classes: name characters are the ASCII letters, digits and '_'.
enum : uint8_t { kName = 1, kAttrStop = 2 };

struct CharClasses {
    uint8_t m_Class[256];
    uint8_t m_Utf8Length[256];
    CharClasses() {
        for (int c = 0; c < 256; ++c) {
            const bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            m_Class[c] = name ? kName : 0;
            if (name || c == '/' || c == '>') m_Class[c] |= kAttrStop;
            m_Utf8Length[c] = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 1;
        }
    }
};
const CharClasses kClasses;

inline uint8_t Byte(const char* p) { return static_cast<uint8_t>(*p); }
inline bool IsName(const char* p) { return kClasses.m_Class[Byte(p)] & kName; }

// Finds needle (of needleLength bytes) inside [begin, end); null when absent.
const char* FindBytes(const char* begin, const char* end, const char* needle, std::size_t needleLength) {
    while (static_cast<std::size_t>(end - begin) >= needleLength) {
        const char* hit = static_cast<const char*>(std::memchr(begin, needle[0], end - begin - needleLength + 1));
        if (!hit) return nullptr;
        if (std::memcmp(hit, needle, needleLength) == 0) return hit;
        begin = hit + 1;
    }
    return nullptr;
}

inline bool StartsWith(const char* p, const char* end, const char* prefix, std::size_t length) {
    return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, prefix, length) == 0;
}

class CParser {
public:
    CParser(const char* data, std::size_t length, void* context)
        : m_Pos(data), m_End(data + length), m_Context(context) {}

    bool Run(XmlElementStartCallback elementStart, XmlAttributeCallback attribute,
             XmlAttributesEndCallback attributesEnd, XmlElementEndCallback elementEnd, XmlTextCallback text);

private:
    // Position of the next byte of the value quoted by quote at or after p,
    // stepping over whole UTF-8 sequences when the document declared UTF-8;
    // null when the document ends first.
    const char* FindQuote(const char* p, char quote) const {
        if (!m_Utf8) return static_cast<const char*>(std::memchr(p, quote, m_End - p));
        while (p < m_End) {
            const uint8_t b = Byte(p);
            if (b == static_cast<uint8_t>(quote)) return p;
            p += kClasses.m_Utf8Length[b];
        }
        return nullptr;
    }

    // Whether [begin, end) holds an '&' at a character start.
    bool HasAmpersand(const char* begin, const char* end) const {
        if (!m_Utf8) return std::memchr(begin, '&', end - begin) != nullptr;
        for (const char* p = begin; p < end; p += kClasses.m_Utf8Length[Byte(p)]) {
            if (*p == '&') return true;
        }
        return false;
    }

    // Decodes the entities of [begin, end) into the scratch buffer, appends a
    // zero byte and returns the decoded length (without the terminator).
    uint32_t Decode(const char* begin, const char* end);

    const char* m_Pos;
    const char* m_End;
    void* m_Context;
    int m_Depth = 0;
    bool m_Utf8 = false;
    std::vector<char> m_Scratch;
    XmlLevel m_Levels[kXmlMaxLevels] = {};
};

uint32_t CParser::Decode(const char* begin, const char* end) {
    const std::size_t need = static_cast<std::size_t>(end - begin) + 1;
    if (m_Scratch.size() < need) m_Scratch.resize(need);
    char* out = m_Scratch.data();
    const char* p = begin;
    while (p < end) {
        if (*p != '&') {
            std::size_t step = m_Utf8 ? kClasses.m_Utf8Length[Byte(p)] : 1;
            if (step > static_cast<std::size_t>(end - p)) step = end - p;
            std::memcpy(out, p, step);
            out += step;
            p += step;
            continue;
        }
        if (StartsWith(p, end, "&lt;", 4)) { *out++ = '<'; p += 4; continue; }
        if (StartsWith(p, end, "&gt;", 4)) { *out++ = '>'; p += 4; continue; }
        if (StartsWith(p, end, "&amp;", 5)) { *out++ = '&'; p += 5; continue; }
        if (StartsWith(p, end, "&quot;", 6)) { *out++ = '"'; p += 6; continue; }
        if (StartsWith(p, end, "&apos;", 6)) { *out++ = '\''; p += 6; continue; }
        // Any other '&' is a one-byte numeric reference: "&#x" and up to two
        // hexadecimal digits, or "&#" and up to two decimal digits, then one
        // byte (the ';', not checked) that is skipped.
        ++p;
        if (p < end && *p == '#') ++p;
        unsigned value = 0;
        if (p < end && *p == 'x') {
            ++p;
            for (int digits = 0; digits < 2 && p < end; ++digits, ++p) {
                const char c = *p;
                if (c >= '0' && c <= '9') value = value * 16 + (c - '0');
                else if (c >= 'A' && c <= 'F') value = value * 16 + (c - 'A' + 10);
                else break;
            }
        } else {
            for (int digits = 0; digits < 2 && p < end && *p >= '0' && *p <= '9'; ++digits, ++p) {
                value = value * 10 + (*p - '0');
            }
        }
        if (p < end) ++p;
        *out++ = static_cast<char>(value);
    }
    *out = 0;
    return static_cast<uint32_t>(out - m_Scratch.data());
}

bool CParser::Run(XmlElementStartCallback elementStart, XmlAttributeCallback attribute,
                  XmlAttributesEndCallback attributesEnd, XmlElementEndCallback elementEnd,
                  XmlTextCallback text) {
    const char* const begin = m_Pos;
    // The first tag must be a declaration mentioning "xml"; it also tells
    // whether the document is UTF-8 (exactly "utf-8" or "UTF-8").
    const char* firstClose = static_cast<const char*>(std::memchr(begin, '>', m_End - begin));
    if (!firstClose) return false;
    const char* firstEnd = firstClose + 1;
    if (!FindBytes(begin, firstEnd, "xml", 3)) return false;
    m_Utf8 = FindBytes(begin, firstEnd, "utf-8", 5) || FindBytes(begin, firstEnd, "UTF-8", 5);
    m_Pos = firstEnd;

    XmlLevel* const levels = m_Levels;
    const char* p = m_Pos;
    const char* const end = m_End;
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '<', end - p));
        if (!p) return true;
        const char* const tagOpen = p;
        if (++p >= end) return true;

        if (*p == '/') {
            // End tag; its name is not compared with the start tag.
            if (m_Depth == 0) {
                // Nothing is open: a stray end tag is skipped.
                p = static_cast<const char*>(std::memchr(p, '>', end - p));
                if (!p) return true;
                ++p;
                continue;
            }
            --m_Depth;
            XmlLevel& level = levels[m_Depth];
            if (p + 1 < end && p[1] != '>') {
                if (level.m_Text) {
                    level.m_TextLength = static_cast<uint32_t>(tagOpen - level.m_Text);
                    if (text) {
                        if (HasAmpersand(level.m_Text, tagOpen)) {
                            const char* raw = level.m_Text;
                            const uint32_t rawLength = level.m_TextLength;
                            level.m_TextLength = Decode(raw, tagOpen);
                            level.m_Text = m_Scratch.data();
                            text(m_Context, levels, m_Depth, m_Utf8);
                            level.m_Text = raw;
                            level.m_TextLength = rawLength;
                        } else {
                            text(m_Context, levels, m_Depth, m_Utf8);
                        }
                    }
                }
            }
            if (elementEnd) elementEnd(m_Context, levels, m_Depth);
            p = static_cast<const char*>(std::memchr(p, '>', end - p));
            if (!p) return true;
            ++p;
            continue;
        }

        // Any child element or comment means the parent reports no text.
        if (m_Depth > 0) levels[m_Depth - 1].m_Text = nullptr;

        if (*p == '!' && p + 2 < end && p[1] == '-' && p[2] == '-') {
            p = FindBytes(p + 3, end, "-->", 3);
            if (!p) return true;
            p += 3;
            continue;
        }

        // Start tag: bytes before the name that are not name characters
        // (a '?' or '!', spaces) are skipped.
        while (p < end && !IsName(p)) ++p;
        const char* name = p;
        while (p < end && IsName(p)) ++p;
        if (p >= end) return true;
        if (m_Depth >= kXmlMaxLevels) return false;
        XmlLevel& level = levels[m_Depth];
        level.m_Name = name;
        level.m_NameLength = static_cast<uint32_t>(p - name);
        if (elementStart) elementStart(m_Context, levels, m_Depth);

        // Attributes.
        for (;;) {
            while (p < end && !(kClasses.m_Class[Byte(p)] & kAttrStop)) ++p;
            if (p >= end) return true;
            if (*p == '/' || *p == '>') break;
            XmlText attrName{p, 0};
            while (p < end && IsName(p)) ++p;
            attrName.m_Length = static_cast<uint32_t>(p - attrName.m_Begin);
            while (p < end && *p != '"' && *p != '\'') ++p;
            if (p >= end) return true;
            const char quote = *p++;
            const char* valueEnd = FindQuote(p, quote);
            if (!valueEnd) return true;
            if (attribute) {
                XmlText value{p, static_cast<uint32_t>(valueEnd - p)};
                if (HasAmpersand(p, valueEnd)) {
                    value.m_Length = Decode(p, valueEnd);
                    value.m_Begin = m_Scratch.data();
                }
                attribute(m_Context, levels, m_Depth, attrName, value, m_Utf8);
            }
            p = valueEnd + 1;
        }
        if (attributesEnd) attributesEnd(m_Context, levels, m_Depth);

        if (*p == '/') {
            if (p + 1 >= end) return true;
            if (p[1] != '>') return true;  // a '/' not closing the tag ends the parse
            if (elementEnd) elementEnd(m_Context, levels, m_Depth);
            p += 2;
        } else {
            ++p;
            level.m_Text = p;
            ++m_Depth;
            if (m_Depth < kXmlMaxLevels) levels[m_Depth].m_Text = nullptr;
        }
    }
}

} // namespace

bool XmlParse(const char* data, std::size_t length, void* context, XmlElementStartCallback elementStart,
              XmlAttributeCallback attribute, XmlAttributesEndCallback attributesEnd,
              XmlElementEndCallback elementEnd, XmlTextCallback text) {
    if (!data || length == 0) return false;
    CParser parser(data, length, context);
    return parser.Run(elementStart, attribute, attributesEnd, elementEnd, text);
}

} // namespace bf
