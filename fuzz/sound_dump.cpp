// Arbitrary bytes as the sound declarations: checked as a dump, parsed as the
// XML source, and loaded through the file system as the first byte chooses
// (the dump or the XML file, the one file of a pack); every record of a
// loaded table is read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/GamePackWriter.h"
#include "core/VirtualFileSystem.h"
#include "sound/SoundDeclarations.h"

namespace {

const char* const kFiles[] = {"properties/sounds.bindump", "properties/sounds.xml"};

const std::string& PackPath() {
    static const std::string path = "/tmp/bf_fuzz_sound_dump_" + std::to_string(getpid()) + ".pack";
    return path;
}

unsigned g_Sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        // The checker over an exact-size copy, and the XML builder, whose
        // blocks always pass the checker.
        const std::vector<uint8_t> copy(data, data + size);
        g_Sink += bf::sound::CSoundDeclarations::CheckDump(copy.data(), copy.size());
        std::vector<uint8_t> block;
        bf::sound::CSoundDeclarations::BuildFromXml(reinterpret_cast<const char*>(copy.data()), copy.size(), block);
        if (!bf::sound::CSoundDeclarations::CheckDump(block.data(), block.size())) std::abort();
    }

    if (size == 0) return 0;
    static bf::CVirtualFileSystem* files = new bf::CVirtualFileSystem;
    std::string image;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!bf::BuildGamePack({{kFiles[data[0] % 2], bytes}}, image)) return 0;
    FILE* file = std::fopen(PackPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    if (!files->Mount(PackPath().c_str())) return 0;
    {
        bf::sound::CSoundDeclarations declarations;
        declarations.Load(*files);
        for (uint32_t i = 0; i < declarations.GetCount(); ++i) {
            const bf::sound::SoundDeclaration& record = declarations.GetDeclaration(i);
            g_Sink += record.m_Id.CachedOrComputedHash() + record.m_File.CachedOrComputedHash() +
                      record.m_Group.CachedOrComputedHash() + unsigned(record.m_Repeat) + record.m_Flags;
        }
    }
    files->Unmount(PackPath().c_str());
    std::remove(PackPath().c_str());
    return 0;
}
