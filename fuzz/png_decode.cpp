// Decodes arbitrary bytes as a PNG file.
#include "fuzz/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzImageDecode<bf::misc::imagelib::CPNGDecoder>(data, size);
}
