#pragma once
// Compiles the quest scripts from the XML source into the image that
// "properties/quest_script.bindump" holds (quest/scripts/ScriptRecords.h).
//
// Every child of "Structure" is a quest; its "scene" children, and the
// children of its "group" children, each get a scene script whose blocks
// are the "scripts" of the "scene_content" with the scene's "guid" text.
// Blocks are compiled kind by kind, each kind in one pass over the children
// of "scripts" and the children of their "column" children. A named command
// takes its element's attributes in document order as its arguments, then
// the first attribute of each child element (an empty argument for a child
// without attributes, so that positions stay one per child). Main thread
// only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bf::core {
class CSettingsGroup;
}

namespace qe {
class CImageBuilder;
}

namespace qe::scripts {

class CScriptCompiler {
public:
    // The image of the settings tree into which the source was loaded (its
    // first child is the document element). Without "Structure" the image
    // is the magic alone.
    static std::vector<uint8_t> Compile(const bf::core::CSettingsGroup& settings);

private:
    CScriptCompiler(const bf::core::CSettingsGroup& document, CImageBuilder& image)
        : m_Document(document), m_Image(image) {}

    void CompileQuest(const bf::core::CSettingsGroup& quest);
    // The scene script; its block count.
    int32_t CompileSceneScript(const bf::core::CSettingsGroup& scene);
    void CompileBlock(int kind, const bf::core::CSettingsGroup& block);
    void CompileKindFields(int kind, const bf::core::CSettingsGroup& block, size_t at);
    // The GUIDs of the children of the block's child named list; their count.
    int32_t AppendGuids(const bf::core::CSettingsGroup& block, const char* list);
    // The "guid" of every child of every "column" child; their count.
    int32_t AppendMembers(const bf::core::CSettingsGroup& block);
    // The tree of the block's child named holder (its first child), when
    // there is one; whether a tree was written.
    bool AppendTreeOf(const bf::core::CSettingsGroup& block, const char* holder);
    void AppendTree(const bf::core::CSettingsGroup& node);
    // Every child named "commands" as a commands section; their count.
    int32_t AppendSections(const bf::core::CSettingsGroup& block);

    const bf::core::CSettingsGroup& m_Document;
    CImageBuilder& m_Image;
};

} // namespace qe::scripts
