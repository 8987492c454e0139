// Decodes arbitrary bytes as a JPEG file.
#include "fuzz/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzImageDecode<bf::misc::imagelib::CJPEGDecoder>(data, size);
}
