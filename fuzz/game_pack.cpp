// Mounts arbitrary bytes as a game pack and, when the mount accepts them,
// looks every entry up again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/GamePack.h"

namespace {

// The raw bytes go through the image check, then into a temporary file, because the pack is
// mounted by path. Enumerating the mounted pack hands each path to Touch, which looks it up again
// in the same pack. The process id in the file name keeps fuzzers running side by side from
// overwriting each other's pack.
const std::string& PackPath() {
    static const std::string path = "/tmp/bf_fuzz_game_pack_" + std::to_string(getpid()) + ".pack";
    return path;
}

void Touch(void* context, const char* path) {
    const auto* pack = static_cast<const bf::CGamePack*>(context);
    uint32_t size = 0;
    const char* data = pack->ReadFile(path, &size);
    if (data && size) {
        // The volatile sink keeps the compiler from dropping these reads, which touch both ends of
        // the returned range.
        volatile char sink = data[0];
        sink = data[size - 1];
        (void)sink;
    }
    pack->LocalizedExists(path);
    pack->FindRange(path, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::CGamePack::CheckImage(data, size);
    FILE* file = std::fopen(PackPath().c_str(), "wb");
    if (!file) return 0;
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        // The inner scope destroys the pack before its file is removed.
        bf::CGamePack pack(PackPath().c_str(), "de", true);
        if (pack.IsValid()) {
            pack.Enumerate("", &Touch, &pack);
            pack.Enumerate("!langs/", &Touch, &pack);
            pack.SetLanguage("fr");
            pack.ReadFile("missing", nullptr);
        }
    }
    std::remove(PackPath().c_str());
    return 0;
}
