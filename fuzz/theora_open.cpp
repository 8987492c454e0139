// Opens and plays arbitrary bytes as a Theora clip from a game pack (see video_open.h).
#include "fuzz/video_open.h"
#include "graphics/TheoraVideo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return bf::fuzz::FuzzVideoOpen<bf::graphics::CTheoraOpaqueVideo, bf::graphics::CTheoraTranslucentVideo>(
        "video/input.ogv", data, size);
}
