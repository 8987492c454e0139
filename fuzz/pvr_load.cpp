// Reads arbitrary bytes as a PVR file and as a ".pvrlzo" file: the header
// checks, and the unpacking followed by the header checks of the result.
#include <cstddef>
#include <cstdint>

#include "graphics/Pvr.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    bf::SPvrHeader header;
    if (bf::ParsePvrHeader(data, size, header)) {
        volatile uint8_t sink = data[size - 1];
        (void)sink;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size);
    uint32_t length = static_cast<uint32_t>(size);
    const uint8_t* buffer = nullptr;
    bool heap = false;
    if (size <= UINT32_MAX && bf::UnpackPvrLzo(data, length, buffer, heap)) {
        Check(buffer, length);
        if (heap)
            delete[] buffer;
    }
    return 0;
}
