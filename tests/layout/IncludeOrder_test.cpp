// The product's folders form layers, lowest first; a source may include a
// header of its own layer's folder or of a lower layer, never one above it
// nor one of a sibling at its own level (graphics and sound). The check
// reads every quoted #include of the product's sources and names each
// wrong arrow by file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The layers, lowest first; folders of one entry stand side by side.
const std::vector<std::vector<std::string>> kLayers = {
    {"platform"},     {"core"},           {"graphics", "sound"}, {"anim"},       {"gui"},      {"quest"},
    {"game/profile"}, {"game/ui"},        {"game/play"},         {"game/minigames"}, {"game/shell"}, {"game/app"},
};
// The folders that hold the product's sources.
const std::vector<std::string> kProductRoots = {"platform", "core", "graphics", "sound", "anim", "gui", "quest", "game"};

struct Layer {
    int level = -1;
    std::string folder;
};

// The layer of a path relative to the source root: the folder it lies in.
Layer LayerOf(const std::string& path)
{
    for (size_t level = 0; level < kLayers.size(); ++level)
        for (const std::string& folder : kLayers[level])
            if (path.compare(0, folder.size() + 1, folder + "/") == 0)
                return {int(level), folder};
    return {};
}

// Every arrow against the order under root, as "file:line: message".
std::vector<std::string> WrongArrows(const fs::path& root)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> wrong;
    for (const std::string& top : kProductRoots) {
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const Layer from = LayerOf(file);
            if (from.level < 0) {
                wrong.push_back(file + ":1: the folder is in no layer");
                continue;
            }
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                std::smatch match;
                if (!std::regex_search(text, match, include))
                    continue;
                const std::string target = match[1];
                const Layer to = LayerOf(target);
                const std::string where = file + ":" + std::to_string(line) + ": ";
                if (to.level < 0)
                    wrong.push_back(where + "\"" + target + "\" is in no layer");
                else if (to.level > from.level || (to.level == from.level && to.folder != from.folder))
                    wrong.push_back(where + from.folder + " includes \"" + target + "\" of " + to.folder);
            }
        }
    }
    std::sort(wrong.begin(), wrong.end());
    return wrong;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(IncludeOrder, NoProductSourceIncludesAHeaderAboveItsLayer)
{
    const std::vector<std::string> wrong = WrongArrows(BF_SOURCE_DIR);
    EXPECT_TRUE(wrong.empty()) << Lines(wrong);
}

// One source in a tiny tree: what the check says about its include.
struct Case {
    const char* file;
    const char* text;
    // The check's line, or empty where the arrow is allowed.
    const char* expected;
};

TEST(IncludeOrder, AnArrowAgainstTheOrderIsNamedByFileAndLine)
{
    const Case cases[] = {
        {"game/play/Panel.cpp", "#include \"game/play/Panel.h\"\n#include \"game/shell/Menu.h\"\n",
         "game/play/Panel.cpp:2: game/play includes \"game/shell/Menu.h\" of game/shell"},
        {"game/ui/Dialog.h", "#pragma once\n  #  include \"game/app/App.h\"\n",
         "game/ui/Dialog.h:2: game/ui includes \"game/app/App.h\" of game/app"},
        {"core/Files.cpp", "#include \"gui/Widget.h\"\n", "core/Files.cpp:1: core includes \"gui/Widget.h\" of gui"},
        {"graphics/Font.cpp", "#include \"sound/Sound.h\"\n",
         "graphics/Font.cpp:1: graphics includes \"sound/Sound.h\" of sound"},
        {"game/minigames/kit/Kit.cpp", "#include \"game/play/Minigame.h\"\n#include \"quest/Quest.h\"\n", ""},
        {"game/shell/Menu.cpp", "#include \"game/play/panel/Panel.h\"\n#include \"game/ui/Dialog.h\"\n", ""},
        {"game/app/App.cpp", "#include \"game/shell/Menu.h\"\n#include <vector>\n", ""},
        {"game/profile/Profile.cpp", "// #include \"game/app/App.h\"\n", ""},
        {"game/profile/Profile.cpp", "#include \"tools/Writer.h\"\n",
         "game/profile/Profile.cpp:1: \"tools/Writer.h\" is in no layer"},
        {"game/extra/Thing.cpp", "#include \"core/Log.h\"\n", "game/extra/Thing.cpp:1: the folder is in no layer"},
    };
    for (const Case& c : cases) {
        bf::test::TempDir tree;
        const fs::path file = fs::path(tree.Path()) / c.file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << c.text;
        const std::vector<std::string> wrong = WrongArrows(tree.Path());
        if (*c.expected)
            EXPECT_EQ(Lines(wrong), std::string(c.expected) + "\n") << c.file;
        else
            EXPECT_TRUE(wrong.empty()) << c.file << "\n" << Lines(wrong);
    }
}

} // namespace
