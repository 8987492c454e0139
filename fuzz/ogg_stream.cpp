// Opens arbitrary bytes as an Ogg Vorbis sound file and, when they open,
// decodes them whole, measures them, seeks to a time taken from the input
// and decodes again from there.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GamePackWriter.h"
#include "core/VirtualFileSystem.h"
#include "sound/OggVorbisStream.h"

namespace {

const char kName[] = "sounds/input.ogg";

// The stream reads through the process's file system: each input is the one
// file of a pack mounted there.
const std::string& PackPath() {
    static const std::string path = "/tmp/bf_fuzz_ogg_stream_" + std::to_string(getpid()) + ".pack";
    return path;
}

unsigned DecodeAll(bf::sound::COggVorbisStream& stream) {
    static std::vector<short> buffer(4096);
    unsigned total = 0;
    for (int i = 0; i < 100000 && !stream.IsAtEnd(); ++i) {
        const unsigned got = stream.Read(i % 2 ? buffer.data() : nullptr, 8192 - (i % 3));
        if (got == 0) break;
        total += got;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string image;
    if (!bf::BuildGamePack({{kName, std::string(reinterpret_cast<const char*>(data), size)}}, image)) return 0;
    FILE* file = std::fopen(PackPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    bf::CVirtualFileSystem& files = bf::CVirtualFileSystem::GetInstance();
    if (!files.Mount(PackPath().c_str())) return 0;
    {
        bf::sound::COggVorbisStream stream;
        if (stream.Open(kName)) {
            DecodeAll(stream);
            const double length = stream.GetLength();
            // The seek time: the last input byte as a fraction of the length.
            const double fraction = size ? data[size - 1] / 255.0 : 0.5;
            if (stream.Seek(length * fraction)) DecodeAll(stream);
            if (stream.Rewind()) DecodeAll(stream);
        }
    }
    files.Unmount(PackPath().c_str());
    std::remove(PackPath().c_str());
    return 0;
}
