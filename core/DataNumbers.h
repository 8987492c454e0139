#pragma once
// Numbers read from data texts (XML attribute values, settings): always in
// the C locale, whatever the process locale is, and saturating instead of
// overflowing.
#include <string_view>

namespace bf {

// A decimal number as atoi reads it (spaces, a sign, digits up to the first
// other character; no digits give 0), saturating at the int limits.
int ParseDataInt(std::string_view text);

// A float as atof reads it (the text ends at the first character that is not
// part of a number; nothing readable gives 0). Finite values beyond the
// float range saturate. Texts are read up to 1023 characters.
float ParseDataFloat(std::string_view text);

// Up to count floats separated by white space, like sscanf with "%f %f ...":
// reading stops at the first field that cannot be read, and the fields from
// there on keep their values. Returns the number of fields read.
int ParseDataFloats(const char* text, float* out, int count);

} // namespace bf
