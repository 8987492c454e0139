#pragma once
// Helpers shared by the clip and particle declaration loaders: numbers read
// from attribute texts in the C locale, bounded attribute copies, and the
// check of fixed-string images found in compiled dumps.
#include <cstddef>
#include <cstdint>

#include "core/FixedString.h"
#include "core/XmlParse.h"

namespace bf {

// One float as the standard string-to-float conversion reads it, in the C
// locale whatever the process locale is; 0 when nothing is readable.
float ParseDataFloat(const char* text);
// Up to count floats separated by white space, like sscanf with "%f %f ...":
// reading stops at the first field that cannot be read, and the fields from
// there on keep their values. Returns the number of fields read.
int ParseDataFloats(const char* text, float* out, int count);

// Copies an attribute value into buffer (capacity bytes, terminator
// included). A longer value is cut and logged on the channel under the
// attribute's name.
void CopyAttributeValue(const XmlText& name, const XmlText& value, char* buffer, std::size_t capacity,
                        const char* channel);

// Assigns text to a fixed string and computes its hash; text that does not
// fit is cut and logged on the channel.
void AssignDataString(CFixedStringBase<char>& target, const char* text, const char* channel);

// True when a fixed-string image read from a file holds the given capacity,
// a length below it, a terminator at that length, and either no cached hash
// or the right one. Such an image can be compared, hashed and copied.
bool IsValidFixedStringImage(const CFixedStringBase<char>& image, uint16_t capacity);

// Whether an XML name slice equals a keyword exactly.
bool XmlNameIs(const char* name, uint32_t length, const char* keyword);

} // namespace bf
