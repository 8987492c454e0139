// Arbitrary bytes as game packs mounted together in the virtual file
// system: the input is one pack image, or two separated by "\n#pack\n". With
// the packs mounted, every entry is enumerated and read back through every
// lookup (whole reads, existence with and without the language folder, the
// packed range and a read of it from the opened pack file) in two
// languages, then a few paths that must not be found, and paths out of the
// game's folders, which must never be read.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

unsigned g_Sink;

void Touch(void* context, const char* path) {
    auto& files = *static_cast<bf::CVirtualFileSystem*>(context);
    uint32_t size = 0;
    if (const char* data = files.ReadFile(path, &size)) {
        if (files.GetFileSize(data) != size)
            __builtin_trap();  // the block's recorded size differs from the read's
        if (size)
            g_Sink += unsigned(data[0]) + unsigned(data[size - 1]);
        files.FreeFile(data);
    }
    g_Sink += unsigned(files.FileExists(path)) + unsigned(files.LocalizedFileExists(path));
    uint32_t packedSize = 0;
    g_Sink += unsigned(files.FindPackedFile(path, &packedSize));
    uint32_t offset = 0;
    if (FILE* pack = files.OpenPackedFile(path, &offset, &packedSize)) {
        char buffer[256];
        if (std::fseek(pack, long(offset), SEEK_SET) == 0)
            g_Sink += unsigned(std::fread(buffer, 1, packedSize < sizeof buffer ? packedSize : sizeof buffer, pack));
        std::fclose(pack);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bf::CVirtualFileSystem* const files = new bf::CVirtualFileSystem;
    const std::vector<std::string> images = bf::fuzz::SplitInput(data, size, "\n#pack\n", 2);
    {
        bf::fuzz::CScopedPack first(*files, images[0]);
        bf::fuzz::CScopedPack second(*files, images[1]);
        for (const char* language : {"de", "fr"}) {
            files->SetLanguage(language);
            files->EnumerateFiles("", &Touch, files);
            files->EnumerateFiles("!langs/", &Touch, files);
        }
        for (const char* path : {"", "/", "missing", "!langs/de/", "../x"})
            Touch(files, path);
        // A path out of the game's folders is never read, whatever is mounted.
        if (files->ReadFile("../../../../../../../../../../etc/passwd"))
            __builtin_trap();
        if (files->FileExists("/etc/passwd"))
            __builtin_trap();
    }
    files->SetLanguage("en");
    return 0;
}
