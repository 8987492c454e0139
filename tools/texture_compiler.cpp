// Compiles the texture declarations of a data folder into their dump:
//   texture_compiler [data folder]
// reads properties/resources.xml below the folder (the current one by
// default) and writes properties/resources.bindump beside it.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/VirtualFileSystem.h"
#include "graphics/TextureDeclarations.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [data folder]\n", argv[0]);
        return 2;
    }
    std::error_code error;
    if (argc == 2) std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "texture_compiler: cannot enter %s\n", argv[1]);
        return 1;
    }
    bf::CVirtualFileSystem files;
    bf::CTextureDeclarations declarations;
    if (!declarations.BuildFromXml(bf::CTextureDeclarations::kXmlPath, files)) {
        std::fprintf(stderr, "texture_compiler: cannot read %s\n", bf::CTextureDeclarations::kXmlPath);
        return 1;
    }
    if (!declarations.SaveDump()) {
        std::fprintf(stderr, "texture_compiler: cannot write %s\n", bf::CTextureDeclarations::kDumpPath);
        return 1;
    }
    std::printf("%u surfaces, %u groups, %u images\n", declarations.GetSurfaceCount(), declarations.GetGroupCount(),
                declarations.GetImageCount());
    return 0;
}
