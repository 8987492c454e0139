// Builds the opacity masks of the declared images of a data folder:
//   alpha_compiler [data folder]
// reads the texture declarations (properties/resources.bindump, else
// properties/resources.xml) and their image files below the folder (the
// current one by default) and writes properties/texturesalpha.bindump.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/Files.h"
#include "core/VirtualFileSystem.h"
#include "graphics/AlphaMask.h"
#include "graphics/TextureDeclarations.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [data folder]\n", argv[0]);
        return 2;
    }
    std::error_code error;
    if (argc == 2) std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "alpha_compiler: cannot enter %s\n", argv[1]);
        return 1;
    }
    bf::CVirtualFileSystem files;
    bf::CTextureDeclarations declarations;
    if (!declarations.Load(files)) {
        std::fprintf(stderr, "alpha_compiler: no texture declarations\n");
        return 1;
    }
    const auto masks = bf::BuildAlphaMasksFromDeclarations(declarations, files);
    const auto dump = bf::BuildAlphaDump(masks);
    if (!bf::WriteFileSafely(bf::CTextureAlphaMasks::kDumpPath, std::string(dump.begin(), dump.end()))) {
        std::fprintf(stderr, "alpha_compiler: cannot write %s\n", bf::CTextureAlphaMasks::kDumpPath);
        return 1;
    }
    std::printf("%u masks of %u images\n", unsigned(masks.size()), declarations.GetImageCount());
    return 0;
}
