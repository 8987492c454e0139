#pragma once
// The one XML tokenizer of every loader: walks a document held in memory
// once, builds no tree, and reports elements, attributes and texts to
// callbacks as slices of the caller's buffer. Bytes are not converted; the
// callbacks learn whether the document declared UTF-8 and convert for
// themselves.
#include <cstddef>
#include <cstdint>

namespace bf {

// A slice of bytes, not zero-terminated. Points into the document or into
// the parser's scratch buffer; valid only during the callback receiving it.
struct XmlText {
    const char* m_Begin;
    uint32_t m_Length;
};

// What the parser keeps for one nesting level.
struct XmlLevel {
    const char* m_Name;       // first byte of the element's name in the document
    uint32_t m_NameLength;
    // Free for the callbacks; the parser never reads or writes them.
    uintptr_t m_User[3];
    // Content just after the start tag's '>'; null when the element has child
    // elements or comments, or has not been opened.
    const char* m_Text;
    uint32_t m_TextLength;    // set when the end tag is met
};

constexpr int kXmlMaxLevels = 64;  // depths 0 to 63

typedef void (*XmlElementStartCallback)(void* context, XmlLevel* levels, int depth);
typedef void (*XmlAttributeCallback)(void* context, XmlLevel* levels, int depth, const XmlText& name,
                                     const XmlText& value, bool utf8);
typedef void (*XmlAttributesEndCallback)(void* context, XmlLevel* levels, int depth);
typedef void (*XmlElementEndCallback)(void* context, XmlLevel* levels, int depth);
// levels[depth].m_Text / m_TextLength hold the content (entities decoded).
typedef void (*XmlTextCallback)(void* context, XmlLevel* levels, int depth, bool utf8);

// Parses the document, calling the callbacks that are not null. Per element:
// start, attributes in document order, attributes end, its content, text
// (only for content without child elements or comments), end.
//
// False when the document has no '>' at all, its first tag does not contain
// "xml" (no callback is called then), or elements nest deeper than
// kXmlMaxLevels. A stray end tag at depth 0 is ignored. Other malformed
// markup is not reported; a document ending inside a tag, comment or quoted
// value ends the parse with true.
bool XmlParse(const char* data, std::size_t length, void* context, XmlElementStartCallback elementStart,
              XmlAttributeCallback attribute, XmlAttributesEndCallback attributesEnd,
              XmlElementEndCallback elementEnd, XmlTextCallback text);

} // namespace bf
