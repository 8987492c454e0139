// Compiles a game folder's quest source ("properties/quest.xml") into the
// quest description and quest script dumps, with the program's own
// compilers:
//   quest_compiler <game folder> [<description dump> <script dump>]
// The dumps go to "properties/quest.bindump" and
// "properties/quest_script.bindump" in the game folder unless both output
// files are named.
#include <cstdio>
#include <string>

#include "core/Files.h"
#include "core/TextConversion.h"
#include "core/VirtualFileSystem.h"
#include "quest/QuestData.h"
#include "quest/scripts/ScriptData.h"

namespace {

// An output path made absolute before the program enters the game folder.
bool AbsolutePath(const char* path, std::u16string& out) {
    out = bf::AnsiToWide(path);
    if (!bf::IsRelativePath(out.c_str())) return true;
    char16_t current[bf::kCurrentDirCapacity];
    if (!bf::GetCurrentDir(current)) return false;
    out = bf::CombinePaths(current, out);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s <game folder> [<description dump> <script dump>]\n", argv[0]);
        return 2;
    }
    std::u16string description = u"properties/quest.bindump";
    std::u16string scripts = u"properties/quest_script.bindump";
    if (argc == 4 && (!AbsolutePath(argv[2], description) || !AbsolutePath(argv[3], scripts))) {
        std::fprintf(stderr, "quest_compiler: the current folder is too long\n");
        return 1;
    }
    if (!bf::SetCurrentDir(bf::AnsiToWide(argv[1]).c_str())) {
        std::fprintf(stderr, "quest_compiler: cannot enter %s\n", argv[1]);
        return 1;
    }
    bf::CVirtualFileSystem files;
    qe::CQuestData data;
    data.LoadFromSource(files);
    if (!data.DumpTo(description.c_str())) {
        std::fprintf(stderr, "quest_compiler: cannot write the quest description dump\n");
        return 1;
    }
    qe::scripts::CScriptData scriptData;
    scriptData.LoadFromSource(files);
    if (!scriptData.DumpTo(scripts.c_str())) {
        std::fprintf(stderr, "quest_compiler: cannot write the quest script dump\n");
        return 1;
    }
    std::printf("%i quests\n", data.GetQuestCount());
    return 0;
}
