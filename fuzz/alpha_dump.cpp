// Arbitrary bytes as the alpha-mask dump, loaded through the file system
// (the one file of a pack) and hit-tested at points inside, outside and on
// the edges of every entry; then as one mask image, whose built dump always
// passes the checker and answers with the mask's own pixels.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/GamePackWriter.h"
#include "core/VirtualFileSystem.h"
#include "graphics/AlphaMask.h"

namespace {

const std::string& PackPath() {
    static const std::string path = "/tmp/bf_fuzz_alpha_dump_" + std::to_string(getpid()) + ".pack";
    return path;
}

unsigned g_Sink;

void HitTestEveryEntry(const bf::CTextureAlphaMasks& masks) {
    const uint8_t* blob = masks.GetData();
    uint32_t count;
    std::memcpy(&count, blob + 4, 4);
    const auto* entries = reinterpret_cast<const bf::AlphaMaskEntry*>(blob + bf::CTextureAlphaMasks::kHeaderSize);
    for (uint32_t i = 0; i < count; ++i) {
        const int w = entries[i].m_Width, h = entries[i].m_Height;
        const int points[][2] = {{0, 0}, {w - 1, h - 1}, {w, h}, {-1, 0}, {0, -1}, {w / 2, h / 2}, {-70000, 70000}};
        for (const auto& p : points) g_Sink += masks.IsOpaqueAt(entries[i].m_Id, p[0], p[1]);
    }
}

// Loads the bytes as the dump file, the one file of a mounted pack, and
// hands the database to use while the pack is mounted.
template <class Use>
void WithLoadedDump(const std::string& bytes, Use use) {
    static bf::CVirtualFileSystem* files = new bf::CVirtualFileSystem;
    std::string image;
    if (!bf::BuildGamePack({{bf::CTextureAlphaMasks::kDumpPath, bytes}}, image)) return;
    FILE* file = std::fopen(PackPath().c_str(), "wb");
    if (!file) return;
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    if (files->Mount(PackPath().c_str())) {
        bf::CTextureAlphaMasks masks;
        if (masks.Load(*files)) use(masks);
        masks.Unload();
        files->Unmount(PackPath().c_str());
    }
    std::remove(PackPath().c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WithLoadedDump(std::string(reinterpret_cast<const char*>(data), size), HitTestEveryEntry);

    // The bytes as a mask: two bytes of size, then one byte a pixel.
    if (size < 2) return 0;
    bf::AlphaMaskImage mask;
    mask.m_Id = "m";
    mask.m_Width = uint16_t(data[0] % 64);
    mask.m_Height = uint16_t(data[1] % 64);
    mask.m_Opaque.assign(data + 2, data + size);
    mask.m_Opaque.resize(std::size_t(mask.m_Width) * mask.m_Height, 0);
    const std::vector<uint8_t> dump = bf::BuildAlphaDump({mask});
    if (!bf::CTextureAlphaMasks::CheckDump(dump.data(), dump.size())) std::abort();
    bool loaded = false;
    WithLoadedDump(std::string(dump.begin(), dump.end()), [&mask, &loaded](const bf::CTextureAlphaMasks& masks) {
        loaded = true;
        const bf::CFixedString<char, 88> id("m");
        for (int y = 0; y < mask.m_Height; ++y)
            for (int x = 0; x < mask.m_Width; ++x)
                if (masks.IsOpaqueAt(id, x, y) != (mask.m_Opaque[std::size_t(y) * mask.m_Width + x] != 0)) std::abort();
    });
    if (!loaded) std::abort();
    return 0;
}
