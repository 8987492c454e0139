#pragma once
// Compiles the quest description from the XML source into the image that
// "properties/quest.bindump" holds (quest/QuestRecords.h).
//
// Under the document element, every child of "Structure" is a quest; its
// "scene" children, and the children of its "group" children, are its
// scenes. A scene's objects are the children of "objects" in the
// "scene_content" element (a child of the document element) whose "guid"
// text equals the scene's. Elements that are not one of the five object
// kinds are skipped and logged; an area's points are its "point" children.
// A video path that is absolute or climbs out with ".." is refused (a
// message box "Error" names it) and stored empty. Main thread only.
#include <cstdint>
#include <vector>

namespace bf::core {
class CSettingsGroup;
}

namespace qe {

class CImageBuilder;

class CQuestDataCompiler {
public:
    // The image of the settings tree into which the source was loaded (its
    // first child is the document element). Without "Structure" the image
    // is the header alone.
    static std::vector<uint8_t> Compile(const bf::core::CSettingsGroup& settings);

private:
    explicit CQuestDataCompiler(const bf::core::CSettingsGroup& document, CImageBuilder& image)
        : m_Document(document), m_Image(image) {}

    void CompileQuest(const bf::core::CSettingsGroup& quest);
    void CompileScene(const bf::core::CSettingsGroup& scene);
    // False, nothing written, for an element of no known kind.
    bool CompileObject(const bf::core::CSettingsGroup& object);
    void CompileKindRecord(int32_t kind, const bf::core::CSettingsGroup& object);
    // Compiles every child that is an object; their count.
    int32_t CompileChildObjects(const bf::core::CSettingsGroup& parent);

    const bf::core::CSettingsGroup& m_Document;
    CImageBuilder& m_Image;
};

} // namespace qe
