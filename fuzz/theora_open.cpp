// Opens arbitrary bytes as a Theora clip, opaque and as both halves of a
// colour and alpha pair, and when they open seeks forward, back and to the
// end so that the frames are decoded. Without a graphics device no surface
// is made; the decoding and conversion still run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/TheoraVideo.h"

namespace {

const char kName[] = "input.ogv";

// Videos are read through the virtual file system relative to the current
// folder: each input is written to one file in a folder of this process,
// which is the current folder while the input is played.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string path = "/tmp/bf_fuzz_theora_open_" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        return path;
    }();
    return folder;
}

bool WriteInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen((Folder() + "/" + kName).c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

template <class Video>
void Play(Video& video) {
    const uint32_t duration = video.GetDuration();
    video.Seek(duration / 2);
    video.Seek(duration / 4);
    video.Seek(duration);
    video.SetLoop(true);
    video.Draw(nullptr, 0, 0);
    (void)video.GetWidth();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size))
        return 0;
    char previous[4096];
    if (!getcwd(previous, sizeof(previous)) || chdir(Folder().c_str()) != 0)
        return 0;
    {
        bf::graphics::CTheoraOpaqueVideo video;
        if (video.Open(kName))
            Play(video);
    }
    {
        bf::graphics::CTheoraTranslucentVideo video;
        if (video.Open(kName, kName))
            Play(video);
    }
    std::remove(kName);
    if (chdir(previous) != 0)
        std::abort();
    return 0;
}
