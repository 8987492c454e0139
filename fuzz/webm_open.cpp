// Opens and plays arbitrary bytes as a WebM clip from a game pack (see video_open.h).
#include "fuzz/video_open.h"
#include "graphics/WebmVideo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return bf::fuzz::FuzzVideoOpen<bf::graphics::CWebMOpaqueVideo, bf::graphics::CWebMTranslucentVideo>(
        "video/input.webm", data, size);
}
