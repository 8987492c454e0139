#pragma once
// The quest description store: the image of every quest with its scenes and
// scene objects, read from "properties/quest.bindump" or, when that file is
// absent, compiled from "properties/quest.xml". The image is kept for the
// whole run and read in place (quest/QuestRecords.h); quests, scenes and
// objects point into it, so a new Load invalidates them.
//
// A dump is checked once at load: the header, then every record (sizes at
// least their fixed part and inside their parent, counts that fit, known
// kinds, names terminated within their capacity, video paths that stay in
// the game's folders). A dump that fails shows the message box "Error" and
// is not used; no quest is then available. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "anim/DeclarationParsing.h"
#include "core/FixedString.h"
#include "quest/QuestRecords.h"

namespace bf {
class CVirtualFileSystem;
}

namespace qe {

class CQuest;
class CSavableState;

class CQuestData {
public:
    // Created on first use, destroyed at exit.
    static CQuestData& GetInstance();

    // Empty; makes sure the clock "qe_actions" exists under the root clock.
    CQuestData();
    ~CQuestData();
    CQuestData(const CQuestData&) = delete;
    CQuestData& operator=(const CQuestData&) = delete;

    // Discards the image held, then loads the dump or compiles the source,
    // through the process's file system or the given one.
    void Load();
    void Load(bf::CVirtualFileSystem& files);
    // The source half of Load: discards the image held and compiles
    // "properties/quest.xml" whether or not a dump exists (the quest
    // compiler's way in).
    void LoadFromSource(bf::CVirtualFileSystem& files);

    // Quest records; 0 and null without an image or out of range.
    int GetQuestCount() const;
    const CQuestRecord* GetQuestRecord(int index) const;
    // Index of the first quest record with that id; -1 when none.
    int FindQuestIndex(const bf::CFixedStringBase<char>& name) const;
    // A new quest built from the first record with that id, its snapshots
    // taken by the listener, with the script runtime of the script store's
    // record of that id (none without one), which hands the game context to
    // every command; null when none or without an image.
    std::unique_ptr<CQuest> CreateQuest(const bf::CFixedStringBase<char>& name, void* gameContext,
                                        CSavableState* listener) const;
    std::unique_ptr<CQuest> CreateQuest(const bf::CFixedStringBase<char>& name, CSavableState* listener) const;

    // Writes an image compiled from the source to "properties/quest.bindump"
    // (or the given path), replacing it safely; false for an image read from
    // the dump, without an image, or when the file cannot be written.
    bool Dump() const;
    bool DumpTo(const char16_t* path) const;

    const uint8_t* GetImage() const { return m_Image.Data(); }
    uint32_t GetLength() const { return m_Image.Size(); }
    // The image was compiled from the source (and is owned here).
    bool IsCompiled() const { return m_Image.IsBuilt(); }

    // True when the bytes form a well-formed image (see above).
    static bool CheckImage(const uint8_t* data, size_t size);

private:
    // Calls visit(record, index) for each quest record until it returns true.
    template <class Visit>
    void ForEachQuest(Visit&& visit) const;

    bf::CDeclarationImage m_Image;
};

} // namespace qe
