// Loads arbitrary bytes as the string table, used in place from a mounted
// pack. The first byte chooses the file they are stored as: the dump, the
// UTF-16 image or the XML source.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/GamePackWriter.h"
#include "core/StringTable.h"
#include "core/VirtualFileSystem.h"

namespace {

const char* const kFiles[] = {"properties/strings.bindump", "properties/strings.xml.bin_utf16le",
                              "properties/strings.xml"};

const std::string& PackPath() {
    static const std::string path = "/tmp/bf_fuzz_string_table_" + std::to_string(getpid()) + ".pack";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static bf::CVirtualFileSystem* files = new bf::CVirtualFileSystem;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    {
        // An aligned copy, as the loader keeps it.
        const std::vector<uint8_t> copy(data + 1, data + size);
        for (uint32_t magic : {bf::kStringDumpMagic, bf::kStringImageMagic}) {
            if (bf::CStringTable::CheckImage(copy.data(), copy.size(), magic))
                bf::CStringTable::MakeUtf32Image(copy.data(), copy.size());
        }
    }

    std::string image;
    if (!bf::BuildGamePack({{kFiles[data[0] % 3], bytes}}, image)) return 0;
    FILE* file = std::fopen(PackPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    if (!files->Mount(PackPath().c_str())) return 0;
    {
        bf::CStringTable table;
        table.Load(*files);
        if (table.IsLoaded()) {
            // The texts of the ids stored in the input (for the images), then
            // expansions of the input as UTF-16 and as narrow text.
            for (size_t at = 1 + 8; at + 4 <= size && at < 1 + 8 + 8 * 1000; at += 8) {
                int32_t id;
                std::memcpy(&id, data + at, sizeof(id));
                volatile char16_t sink = table.GetText(id)[0];
                (void)sink;
            }
            std::u16string wide;
            for (size_t i = 1; i + 1 < size; i += 2) wide += char16_t(data[i] | data[i + 1] << 8);
            table.Expand(wide);
            table.ExpandNarrow(bytes);
        }
    }
    files->Unmount(PackPath().c_str());
    std::remove(PackPath().c_str());
    return 0;
}
