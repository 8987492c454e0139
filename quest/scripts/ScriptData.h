#pragma once
// The quest script store: the image of every quest's scripts, read from
// "properties/quest_script.bindump" or, when that file is absent, compiled
// from "properties/quest.xml". The image is kept for the whole run and read
// in place (quest/scripts/ScriptRecords.h); script runtimes point into it,
// so a new Load is only safe while none exists.
//
// A dump is checked once at load: the magic, then every record (sizes at
// least their fixed part and inside their parent, counts that fit, each
// quest's block total equal to its scene scripts' blocks, command nodes of
// their kind's minimum size, names terminated within their capacity). A dump
// that fails shows the message box "Error" and is not used; quests then run
// without scripts. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "anim/DeclarationParsing.h"
#include "core/FixedString.h"
#include "quest/scripts/ScriptRecords.h"

namespace bf {
class CVirtualFileSystem;
}

namespace qe {
class CQuest;
}

namespace qe::scripts {

class CQuestScripts;

class CScriptData {
public:
    // Created empty on first use, never destroyed.
    static CScriptData& GetInstance();

    CScriptData() = default;
    ~CScriptData() = default;
    CScriptData(const CScriptData&) = delete;
    CScriptData& operator=(const CScriptData&) = delete;

    // Releases the image held, then loads the dump or compiles the source,
    // through the process's file system or the given one.
    void Load();
    void Load(bf::CVirtualFileSystem& files);
    // The source half of Load: compiles "properties/quest.xml" whether or
    // not a dump exists (the quest compiler's way in).
    void LoadFromSource(bf::CVirtualFileSystem& files);

    // The first quest script record with that name; null when none or
    // without an image.
    const CQuestScriptRecord* FindQuestScripts(const bf::CFixedStringBase<char>& name) const;
    // A new script runtime for the quest from the record named like it,
    // handing the game context to every command; an empty runtime (no scene
    // scripts, a state of 4 bytes) when there is no such record or no image,
    // so every quest saves the same layout.
    std::unique_ptr<CQuestScripts> CreateScripts(CQuest& quest, void* gameContext) const;

    // Writes an image compiled from the source unchanged to
    // "properties/quest_script.bindump" (or the given path), replacing it
    // safely; false for an image from a dump, without an image, or when the
    // file cannot be written.
    bool Dump() const;
    bool DumpTo(const char16_t* path) const;

    // Every named command node of the image in file order, with the quest
    // and scene script that hold it.
    using CommandVisitor =
        std::function<void(const CQuestScriptRecord&, const CSceneScriptRecord&, const CCommandRecord&)>;
    void ForEachCommand(const CommandVisitor& visitor) const;
    // The name of the scene a scene script of the quest belongs to, from the
    // quest description; "<quest>/?" when the description has no such scene.
    static std::string SceneNameOf(const CQuestScriptRecord& quest, int64_t sceneGuid);

    const uint8_t* GetImage() const { return m_Image.Data(); }
    uint32_t GetLength() const { return m_Image.Size(); }
    // The image was compiled here (and is owned).
    bool IsCompiled() const { return m_Image.IsBuilt(); }

    static bool CheckImage(const uint8_t* data, size_t size);

private:
    bf::CDeclarationImage m_Image;
};

} // namespace qe::scripts
