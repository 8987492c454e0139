/*
 * Loading takes the dump when it can be read and compiles the XML source only when it cannot;
 * lookups, the command visitor and dumping then work on the one image in m_Image. The checking
 * class follows the layout downwards, from quest to scene script to block to lists, trees and
 * sections, with the end of the enclosing record as the limit at each level. CheckImage runs this
 * walk to accept a dump, and ForEachCommand runs it again with a visitor. Before a load there is
 * no image, and lookups find nothing.
 */
#include "quest/scripts/ScriptData.h"

#include <vector>

#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/VirtualFileSystem.h"
#include "quest/ImageCheck.h"
#include "quest/Quest.h"
#include "quest/QuestData.h"
#include "quest/QuestSource.h"
#include "quest/scripts/QuestScripts.h"
#include "quest/scripts/ScriptCompiler.h"

namespace qe::scripts {

namespace {

constexpr const char* kDumpPath = "properties/quest_script.bindump";

// The one check of a script image: every record is walked once, each inside
// its parent, every field it needs inside the record.
class CScriptImageCheck {
public:
    explicit CScriptImageCheck(const CImageCheck& image) : m_Image(image) {}

    bool Quest(uint64_t at, uint64_t end);
    // Every named command node met by the walk goes to the visitor too, with
    // its quest's and scene script's offsets (a walk of a checked image).
    void SetVisitor(const CScriptData::CommandVisitor* visitor, const uint8_t* data) {
        m_Visitor = visitor;
        m_Data = data;
    }

private:
    bool SceneScript(uint64_t at, uint64_t end, uint64_t& blocks);
    // Checks one block of the given kind; the caller steps on by the block's own size field, which
    // is valid only after this returned true.
    bool Block(int kind, uint64_t at, uint64_t end);
    // A run of count GUIDs at at, inside end; at moves past it.
    bool Guids(uint64_t& at, uint64_t count, uint64_t end) const {
        // Counts come from 32-bit fields, widened before they are added, so 8 * count cannot wrap
        // in 64 bits.
        if (!CImageCheck::Fits(at, 8 * count, end)) return false;
        at += 8 * count;
        return true;
    }
    // count argument slots of two names each.
    bool Arguments(uint64_t& at, uint64_t count, uint64_t end) const;
    // One command tree at at, inside end; at moves past it.
    bool Tree(uint64_t& at, uint64_t end) const;
    bool Sections(uint64_t& at, uint32_t count, uint64_t end) const;
    uint32_t U32(uint64_t at) const { return m_Image.U32(at); }

    // Held by reference, so the image view must outlive the checker.
    const CImageCheck& m_Image;
    // Null during a plain check; Tree then reports no commands.
    const CScriptData::CommandVisitor* m_Visitor = nullptr;
    const uint8_t* m_Data = nullptr;
    // Offsets of the quest and scene script being walked, set on entry so that Tree can pass their
    // records to the visitor.
    uint64_t m_QuestAt = 0;
    uint64_t m_SceneAt = 0;
};

// The whole range is tested before the first name is read, so a huge count fails at once instead
// of running the loop past the end.
bool CScriptImageCheck::Arguments(uint64_t& at, uint64_t count, uint64_t end) const {
    if (!CImageCheck::Fits(at, sizeof(CCommandArgument) * count, end)) return false;
    for (uint64_t i = 0; i < count; ++i, at += sizeof(CCommandArgument)) {
        if (!m_Image.IsName(at) || !m_Image.IsName(at + sizeof(RecordName))) return false;
    }
    return true;
}

// Walks the tree depth first, each parent before its children. For a sequence of two 300-byte
// commands at offset 1000 the size is 612: the children are checked at 1012 and 1312, then the
// sequence is popped and at becomes 1612.
bool CScriptImageCheck::Tree(uint64_t& at, uint64_t end) const {
    // Composite nodes whose children are still to be checked (no recursion,
    // so that deep trees cannot exhaust the stack).
    struct Open {
        uint64_t end;
        uint32_t remaining;
    };
    std::vector<Open> open;
    uint64_t node = at;
    uint64_t parentEnd = end;
    // Zero means the root has not been read yet; no node can end at 0, because the magic occupies
    // the start of the image.
    uint64_t treeEnd = 0;
    for (;;) {
        // The size and kind must be inside the parent before they can be read; the larger minimum
        // of each kind is tested after that.
        if (!CImageCheck::Fits(node, 8, parentEnd)) return false;
        const uint32_t size = U32(node);
        const uint32_t kind = U32(node + 4);
        if (treeEnd == 0) treeEnd = node + size;
        if (kind == CommandParallel || kind == CommandSequence) {
            if (size < 12 || !CImageCheck::Fits(node, size, parentEnd)) return false;
            // The child count is read only after the size test has shown that its 4 bytes belong
            // to the node.
            open.push_back({node + size, U32(node + 8)});
            node += 12;
        } else if (kind == CommandNamed) {
            if (size < 300 || !CImageCheck::Fits(node, size, parentEnd) || !m_Image.IsName(node + 8)) return false;
            const uint32_t count = U32(node + 104);
            uint64_t argument = node + 108;
            // The first slot is present even with a count of 0, so it is checked as well. Three
            // arguments need 108 + 3 * 192 = 684 bytes.
            if (!Arguments(argument, count > 0 ? count : 1, node + size)) return false;
            // Reported only once the node's size, name and arguments have passed, so the visitor
            // can use the record's accessors.
            if (m_Visitor)
                (*m_Visitor)(*detail::At<CQuestScriptRecord>(m_Data, m_QuestAt),
                             *detail::At<CSceneScriptRecord>(m_Data, m_SceneAt), *detail::At<CCommandRecord>(m_Data, node));
            node += size;
        } else {
            return false;
        }
        // Up to the next node still to be checked.
        while (!open.empty() && open.back().remaining == 0) {
            node = open.back().end;
            open.pop_back();
        }
        if (open.empty()) break;
        --open.back().remaining;
        parentEnd = open.back().end;
    }
    at = treeEnd;
    return true;
}

// Each section is stepped over by its recorded size, so a tree may end before its section does,
// but never beyond it.
bool CScriptImageCheck::Sections(uint64_t& at, uint32_t count, uint64_t end) const {
    for (uint32_t i = 0; i < count; ++i) {
        if (!CImageCheck::Fits(at, sizeof(CCommandsSectionRecord), end) || !m_Image.IsName(at)) return false;
        const uint32_t size = U32(at + 96);
        if (size < sizeof(CCommandsSectionRecord) || !CImageCheck::Fits(at, size, end)) return false;
        uint64_t tree = at + sizeof(CCommandsSectionRecord);
        if (U32(at + 100) != 0 && !Tree(tree, at + size)) return false;
        at += size;
    }
    return true;
}

bool CScriptImageCheck::Block(int kind, uint64_t at, uint64_t end) {
    // Indexed by kind, so the order has to be that of BlockKind.
    static const uint64_t fixedSizes[kBlockKindCount] = {
        sizeof(CActionBlockRecord), sizeof(CEnvironmentBlockRecord), sizeof(CAutoActionBlockRecord),
        sizeof(CSceneBlockRecord), sizeof(CMinigameBlockRecord), sizeof(CSceneEventBlockRecord),
        sizeof(CGroupBlockRecord), sizeof(CCycleBlockRecord), sizeof(COrBlockRecord)};
    const uint64_t fixed = fixedSizes[kind];
    // The fixed part must fit before any field is read, since the size field itself lies in it.
    if (!CImageCheck::Fits(at, fixed, end)) return false;
    const uint32_t size = U32(at + 8);
    if (size < fixed || !CImageCheck::Fits(at, size, end) || !m_Image.IsName(at + 12)) return false;
    const uint64_t blockEnd = at + size;
    uint64_t p = at + fixed;
    // A tree at an offset of the block's own (after its fixed part).
    auto treeAt = [&](uint32_t offset) {
        uint64_t tree = at + offset;
        return offset >= fixed && Tree(tree, blockEnd);
    };
    switch (kind) {
    case BlockAction: {
        const uint32_t flags = U32(at + 308);
        // The order of these calls is the layout: each one moves p to the start of the next part,
        // as the accessors in CActionBlockRecord do. With 2 conditions and 1 unblock input the
        // lists end at 316 + 3 * 8 = 340, where the first tree present begins.
        return m_Image.IsName(at + 108) && m_Image.IsName(at + 204) &&
               Guids(p, uint64_t(U32(at + 300)) + U32(at + 304), blockEnd) &&
               (!(flags & CActionBlockRecord::FlagCorrect) || Tree(p, blockEnd)) &&
               (!(flags & CActionBlockRecord::FlagIncorrect) || Tree(p, blockEnd)) &&
               Sections(p, U32(at + 312), blockEnd);
    }
    case BlockEnvironment:
        return m_Image.IsName(at + 108) && Guids(p, uint64_t(U32(at + 204)) + U32(at + 208), blockEnd) &&
               Sections(p, U32(at + 212), blockEnd);
    case BlockAutoAction:
        // Here the tree precedes the list, so swapping the two calls would read GUIDs from the
        // tree.
        return (!(U32(at + 112) & CAutoActionBlockRecord::FlagCommands) || Tree(p, blockEnd)) &&
               Guids(p, U32(at + 108), blockEnd);
    case BlockScene: {
        const uint32_t flags = U32(at + 304);
        return m_Image.IsName(at + 108) && m_Image.IsName(at + 204) &&
               Guids(p, uint64_t(U32(at + 300)) + U32(at + 308), blockEnd) &&
               (!(flags & CSceneBlockRecord::FlagPreOpen) || Tree(p, blockEnd)) &&
               (!(flags & CSceneBlockRecord::FlagPostOpen) || treeAt(U32(at + 312)));
    }
    case BlockMinigame:
        // Arguments come first, then the lists; the commands are found by their offset, not
        // through p.
        return m_Image.IsName(at + 108) && Arguments(p, U32(at + 216), blockEnd) &&
               Guids(p, uint64_t(U32(at + 204)) + U32(at + 208), blockEnd) &&
               (!(U32(at + 220) & CMinigameBlockRecord::FlagCommands) || treeAt(U32(at + 212)));
    case BlockSceneEvent:
        return m_Image.IsName(at + 108) && Guids(p, U32(at + 204), blockEnd) &&
               (!(U32(at + 208) & CSceneEventBlockRecord::FlagCommands) || Tree(p, blockEnd));
    case BlockGroup:
        return Guids(p, uint64_t(U32(at + 108)) + U32(at + 112) + U32(at + 116), blockEnd);
    case BlockCycle:
        return Guids(p, uint64_t(U32(at + 108)) + U32(at + 112) + U32(at + 116) + U32(at + 120), blockEnd);
    case BlockOr:
        return Guids(p, U32(at + 108), blockEnd);
    }
    return false;
}

bool CScriptImageCheck::SceneScript(uint64_t at, uint64_t end, uint64_t& blocks) {
    m_SceneAt = at;
    if (!CImageCheck::Fits(at, sizeof(CSceneScriptRecord), end)) return false;
    const uint32_t size = U32(at + 76);
    if (size < sizeof(CSceneScriptRecord) || !CImageCheck::Fits(at, size, end)) return false;
    for (int kind = 0; kind < kBlockKindCount; ++kind) {
        // Actions have a count but no offset. The other kinds have pairs of 8 bytes from offset
        // 12: environment uses 12 and 16, the last kind 68 and 72, just before the size at 76.
        const uint32_t count = kind == BlockAction ? U32(at + 8) : U32(at + 12 + 8 * uint64_t(kind - 1));
        const uint32_t first = kind == BlockAction ? uint32_t(sizeof(CSceneScriptRecord))
                                                   : U32(at + 16 + 8 * uint64_t(kind - 1));
        // Tested even for a kind without blocks; an offset equal to size is accepted, as an empty
        // run may sit at the very end.
        if (first < sizeof(CSceneScriptRecord) || first > size) return false;
        uint64_t block = at + first;
        for (uint32_t i = 0; i < count; ++i) {
            if (!Block(kind, block, at + size)) return false;
            block += U32(block + 8);
        }
        blocks += count;
    }
    return true;
}

// Adds up the blocks its scene scripts really hold and compares the sum with the stored total.
bool CScriptImageCheck::Quest(uint64_t at, uint64_t end) {
    m_QuestAt = at;
    if (!CImageCheck::Fits(at, sizeof(CQuestScriptRecord), end) || !m_Image.IsName(at)) return false;
    const uint32_t size = U32(at + 104);
    if (size < sizeof(CQuestScriptRecord) || !CImageCheck::Fits(at, size, end)) return false;
    uint64_t blocks = 0;
    uint64_t script = at + sizeof(CQuestScriptRecord);
    for (uint32_t n = U32(at + 96); n > 0; --n) {
        if (!SceneScript(script, at + size, blocks)) return false;
        script += U32(script + 76);
    }
    // The runtime sizes its block arrays from the total.
    return blocks == U32(at + 100);
}

} // namespace

CScriptData& CScriptData::GetInstance() {
    static CScriptData* data = new CScriptData;
    return *data;
}

bool CScriptData::CheckImage(const uint8_t* data, size_t size) {
    if (!data || size < 4) return false;
    const CImageCheck image(data, size);
    if (image.U32(0) != kScriptDataMagic) return false;
    CScriptImageCheck check(image);
    // The step reads the size of a quest that has just passed, so it is at least 108 and the loop
    // advances. An image of the magic alone is valid and has no quests.
    for (uint64_t at = 4; at < size; at += image.U32(at + 104)) {
        if (!check.Quest(at, size)) return false;
    }
    return true;
}

void CScriptData::ForEachCommand(const CommandVisitor& visitor) const {
    const uint8_t* data = m_Image.Data();
    const size_t size = m_Image.Size();
    if (!data || size < 4) return;
    const CImageCheck image(data, size);
    CScriptImageCheck walk(image);
    walk.SetVisitor(&visitor, data);
    for (uint64_t at = 4; at < size; at += image.U32(at + 104)) {
        // The visitor is called during the walk, so commands met before a failing record have
        // already been reported.
        if (!walk.Quest(at, size)) return;
    }
}

std::string CScriptData::SceneNameOf(const CQuestScriptRecord& quest, int64_t sceneGuid) {
    const CQuestData& data = CQuestData::GetInstance();
    const int index = data.FindQuestIndex(quest.m_Name);
    // A negative index means the description has no such quest; that case and a missing scene both
    // end in the fallback name.
    if (const CQuestRecord* record = index >= 0 ? data.GetQuestRecord(index) : nullptr) {
        const CSceneRecord* scene = record->GetFirstScene();
        for (int i = 0; i < record->m_SceneCount; ++i, scene = scene->GetNext())
            if (scene->m_Guid == sceneGuid) return scene->m_Id.Chars();
    }
    return std::string(quest.m_Name.Chars()) + "/?";
}

void CScriptData::Load() { Load(bf::CVirtualFileSystem::GetInstance()); }

void CScriptData::Load(bf::CVirtualFileSystem& files) {
    // Released first, so a load that fails leaves no image rather than the previous one.
    m_Image.Release();
    uint32_t size = 0;
    const char* data = files.ReadFile(kDumpPath, &size);
    // Only an unreadable dump leads to the source; one that is present but rejected does not.
    if (!data) {
        LoadFromSource(files);
        return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    uint32_t magic = 0;
    // A file shorter than 4 bytes leaves magic at 0 and is reported as an incompatible version.
    if (size >= 4) std::memcpy(&magic, bytes, 4);
    if (magic != kScriptDataMagic) {
        bf::ShowMessageBox("Error", "quest_script.bindump has incompatible version.");
        files.FreeFile(data);
    } else if (!CheckImage(bytes, size)) {
        bf::ShowMessageBox("Error", "quest_script.bindump is corrupted.");
        files.FreeFile(data);
    } else {
        // The file buffer goes to the image here, so this branch does not free it as the two
        // rejecting ones do.
        m_Image.AdoptFile(files, data, size, alignof(CQuestScriptRecord));
        bf::CLog::GetInstance().Print("quest", 1, "Quest scripts loaded from %s", kDumpPath);
    }
}

void CScriptData::LoadFromSource(bf::CVirtualFileSystem& files) {
    m_Image.Release();
    bf::core::CSettings source;
    LoadQuestSource(files, source);
    m_Image.AdoptBuilt(CScriptCompiler::Compile(source));
    bf::CLog::GetInstance().Print("quest", 1, "Quest scripts compiled from %s", kQuestSourcePath);
}

// Scans the records in file order from just after the magic. The result points into the image and
// becomes invalid with the next load.
const CQuestScriptRecord* CScriptData::FindQuestScripts(const bf::CFixedStringBase<char>& name) const {
    const uint8_t* image = m_Image.Data();
    if (!image) return nullptr;
    for (uint32_t at = 4; at < m_Image.Size();) {
        const auto* record = reinterpret_cast<const CQuestScriptRecord*>(image + at);
        if (record->m_Name.Equals(name)) return record;
        at += uint32_t(record->m_ByteSize);
    }
    return nullptr;
}

std::unique_ptr<CQuestScripts> CScriptData::CreateScripts(CQuest& quest, void* gameContext) const {
    const CQuestScriptRecord* record = FindQuestScripts(quest.GetName());
    return record ? std::make_unique<CQuestScripts>(*record, quest, gameContext) : std::make_unique<CQuestScripts>(quest);
}

// The path repeats kDumpPath in UTF-16; the two must stay equal for Load to find what was dumped.
bool CScriptData::Dump() const { return DumpTo(u"properties/quest_script.bindump"); }

bool CScriptData::DumpTo(const char16_t* path) const { return m_Image.SaveBuilt(path); }

} // namespace qe::scripts
