// Opens arbitrary bytes as a Theora clip (see video_open.h).
#include "fuzz/video_open.h"
#include "graphics/TheoraVideo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return bf::fuzz::FuzzVideoOpen<bf::graphics::CTheoraOpaqueVideo, bf::graphics::CTheoraTranslucentVideo>(
        "theora_open", "input.ogv", data, size);
}
