#pragma once
// The body shared by the video fuzz targets: arbitrary bytes opened as a
// clip, opaque and as both halves of a colour and alpha pair, and when they
// open, seeks forward, back, to the end and back again, an update and a
// draw so that frames are decoded. Without a graphics device no surface is
// made; the decoding and conversion still run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bf::fuzz {

// Videos are read through the virtual file system relative to the current
// folder: each input is written to one file in a folder of this process,
// which is the current folder while the input is played.
inline const std::string& VideoFolder(const char* tag) {
    static const std::string folder = [tag] {
        std::string path = std::string("/tmp/bf_fuzz_") + tag + "_" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        return path;
    }();
    return folder;
}

inline bool WriteVideoInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

template <class Video>
void PlayVideo(Video& video) {
    const uint32_t duration = video.GetDuration();
    video.Seek(duration / 2);
    video.Seek(duration / 4);
    video.Seek(duration);
    video.Seek(duration - 1);
    video.SetLoop(true);
    video.Update();
    video.Seek(duration / 3);
    video.Draw(nullptr, 0, 0);
    (void)video.GetWidth();
}

template <class Opaque, class Translucent>
int FuzzVideoOpen(const char* tag, const char* name, const uint8_t* data, size_t size) {
    if (!WriteVideoInput(VideoFolder(tag) + "/" + name, data, size))
        return 0;
    char previous[4096];
    if (!getcwd(previous, sizeof(previous)) || chdir(VideoFolder(tag).c_str()) != 0)
        return 0;
    {
        Opaque video;
        if (video.Open(name))
            PlayVideo(video);
    }
    {
        Translucent video;
        if (video.Open(name, name))
            PlayVideo(video);
    }
    std::remove(name);
    if (chdir(previous) != 0)
        std::abort();
    return 0;
}

} // namespace bf::fuzz
