#pragma once
// Gzip packing and unpacking of whole files. The output is written to a
// temporary file beside the destination and renamed over it only when every
// write and the close succeeded, so a failure never leaves a partial file.
#include <string>

namespace bf {

// Packs source into a gzip file at destination (compression level 6).
// False when the source cannot be read or the destination written.
bool GzipFile(const char16_t* source, const std::u16string& destination);
// Unpacks the gzip file source into destination. False when the source is
// missing, not a gzip stream, corrupt or truncated, or when the
// destination cannot be written.
bool GunzipFile(const std::u16string& source, const char16_t* destination);

} // namespace bf
