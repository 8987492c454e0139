// Compiles a game folder's clip sources ("properties/clips.xml", else
// "clips/*.xml") into the clip library dump:
//   clip_compiler <game folder> [<output file>]
// The dump goes to "properties/clips.bindump" in the game folder unless an
// output file is named.
#include <cstdio>
#include <string>

#include "anim/ClipLibrary.h"
#include "core/Files.h"
#include "core/TextConversion.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <game folder> [<output file>]\n", argv[0]);
        return 2;
    }
    std::u16string output = argc == 3 ? bf::AnsiToWide(argv[2]) : std::u16string();
    if (!output.empty() && bf::IsRelativePath(output.c_str())) {
        char16_t current[bf::kCurrentDirCapacity];
        if (!bf::GetCurrentDir(current)) {
            std::fprintf(stderr, "clip_compiler: the current folder is too long\n");
            return 1;
        }
        output = bf::CombinePaths(current, output);
    }
    if (!bf::SetCurrentDir(bf::AnsiToWide(argv[1]).c_str())) {
        std::fprintf(stderr, "clip_compiler: cannot enter %s\n", argv[1]);
        return 1;
    }
    bf::CClipDeclarations library;
    library.LoadFromXml();
    const bool saved = output.empty() ? library.SaveDump() : library.SaveDumpTo(output.c_str());
    if (!saved) {
        std::fprintf(stderr, "clip_compiler: cannot write the dump\n");
        return 1;
    }
    std::printf("%u clips\n", library.GetCount());
    return 0;
}
