/*
 * Gets the quest image from the dump or the XML source and walks its records in place to find and
 * build quests. A dump passes CheckImage before it is adopted, because the later walk in
 * ForEachQuest trusts the sizes stored in the records. Lookups go from a name to an index to a
 * record, and CreateQuest turns that record into scenes first and scripts second. Quests keep
 * using the image after they are built, so it has to outlive them.
 */
#include "quest/QuestData.h"

#include <vector>

#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "quest/ImageCheck.h"
#include "quest/Quest.h"
#include "quest/QuestDataCompiler.h"
#include "quest/QuestSource.h"
#include "quest/scripts/QuestScripts.h"
#include "quest/scripts/ScriptData.h"

namespace qe {

namespace {

constexpr const char* kDumpPath = "properties/quest.bindump";

// The objects of one parent (a scene or a group) still to be checked.
struct CObjectRun {
    uint64_t end;        // where the parent ends
    uint32_t remaining;  // objects not yet checked
    uint64_t next;       // where the object after the parent starts
};

// Checks the objects of a scene, groups included (without recursion, so
// that deep nesting cannot exhaust the stack).
bool CheckObjects(const CImageCheck& image, uint64_t at, uint64_t end, uint32_t count) {
    // The stack starts with the parent's own run and gains one for each group entered; an empty
    // stack means every object was checked.
    std::vector<CObjectRun> runs{{end, count, end}};
    while (!runs.empty()) {
        CObjectRun& run = runs.back();
        // A finished run jumps to its parent's stated end, not to where the last child stopped, so
        // bytes left over inside a group are stepped over.
        if (run.remaining == 0) {
            at = run.next;
            runs.pop_back();
            continue;
        }
        // The count drops before a group can be pushed, and the end is copied out, because
        // push_back may move the runs and leave the reference dangling.
        --run.remaining;
        const uint64_t parentEnd = run.end;
        // The literal offsets here and below follow the record structs' layout, so a changed field
        // there needs a changed number here. Fits comes first, so that the reads stay inside the
        // parent.
        if (!CImageCheck::Fits(at, sizeof(CObjectRecord), parentEnd) || !image.IsName(at) || !image.IsName(at + 96))
            return false;
        const uint32_t hint = image.U32(at + 204);
        const uint32_t kind = image.U32(at + 208);
        // Sums are 64-bit, so a huge hint size cannot wrap round to a small position.
        const uint64_t record = at + sizeof(CObjectRecord) + hint;
        // The hint must be whole 32-bit words and end in a zero byte: with a size of 8, the byte
        // at its offset 7 is tested, after Fits has shown that it lies inside the parent.
        if (hint % 4 != 0 || !CImageCheck::Fits(at + sizeof(CObjectRecord), hint, parentEnd) ||
            (hint > 0 && image.Byte(record - 1) != 0))
            return false;
        switch (kind) {
        case ObjectImage:
        case ObjectClip: {
            const uint64_t size = kind == ObjectImage ? sizeof(CImageRecord) : sizeof(CClipRecord);
            if (!CImageCheck::Fits(record, size, parentEnd) || !image.IsName(record)) return false;
            at = record + size;
            break;
        }
        case ObjectVideo:
            if (!CImageCheck::Fits(record, sizeof(CVideoRecord), parentEnd) || !image.IsSafePathName(record) ||
                !image.IsSafePathName(record + 96))
                return false;
            at = record + sizeof(CVideoRecord);
            break;
        case ObjectArea: {
            if (!CImageCheck::Fits(record, sizeof(CAreaRecord), parentEnd)) return false;
            // Widened before multiplying: with 8-byte points, a count of 0x20000000 would come to
            // 0 in 32 bits and pass the test below.
            const uint64_t points = uint64_t(image.U32(record + 20)) * sizeof(bf::CVector2);
            if (!CImageCheck::Fits(record + sizeof(CAreaRecord), points, parentEnd)) return false;
            at = record + sizeof(CAreaRecord) + points;
            break;
        }
        case ObjectGroup: {
            if (!CImageCheck::Fits(record, sizeof(CGroupRecord), parentEnd)) return false;
            const uint32_t size = image.U32(record);
            if (size < sizeof(CGroupRecord) || !CImageCheck::Fits(record, size, parentEnd)) return false;
            // A group's size counts from its own record and covers its children. One at 1000 with
            // size 500 confines them below 1500, and the next sibling is read at 1500.
            runs.push_back({record + size, image.U32(record + 4), record + size});
            at = record + sizeof(CGroupRecord);
            break;
        }
        default:
            // Without a known kind the record's length is unknown too, so the walk cannot go on.
            return false;
        }
    }
    return true;
}

} // namespace

CQuestData& CQuestData::GetInstance() {
    static CQuestData data;
    return data;
}

CQuestData::CQuestData() {
    bf::CTimeManager& time = bf::CTimeManager::GetInstance();
    // Looked up first, so that a further store does not add a second clock of that name.
    if (!time.GetRootClock()->FindChild("qe_actions")) time.CreateClock("qe_actions", nullptr);
}

CQuestData::~CQuestData() = default;

bool CQuestData::CheckImage(const uint8_t* data, size_t size) {
    if (!data || size < 4) return false;
    const CImageCheck image(data, size);
    if (image.U32(0) != kQuestDataMagic) return false;
    // Each quest is at least its fixed part long and ends within the image, so the loop advances
    // and stops exactly at size. An image of the header alone passes with no quests.
    for (uint64_t at = 4; at < size;) {
        if (!CImageCheck::Fits(at, sizeof(CQuestRecord), size) || !image.IsName(at)) return false;
        const uint32_t questSize = image.U32(at + 100);
        if (questSize < sizeof(CQuestRecord) || !CImageCheck::Fits(at, questSize, size)) return false;
        const uint64_t questEnd = at + questSize;
        uint64_t scene = at + sizeof(CQuestRecord);
        // Scenes are confined to their quest as objects are to their scene. The step uses the
        // scene's stated size, which the object check does not change.
        for (uint32_t n = image.U32(at + 96); n > 0; --n) {
            if (!CImageCheck::Fits(scene, sizeof(CSceneRecord), questEnd) || !image.IsName(scene)) return false;
            const uint32_t sceneSize = image.U32(scene + 136);
            if (sceneSize < sizeof(CSceneRecord) || !CImageCheck::Fits(scene, sceneSize, questEnd)) return false;
            if (!CheckObjects(image, scene + sizeof(CSceneRecord), scene + sceneSize, image.U32(scene + 132)))
                return false;
            scene += sceneSize;
        }
        at = questEnd;
    }
    return true;
}

void CQuestData::Load() { Load(bf::CVirtualFileSystem::GetInstance()); }

void CQuestData::Load(bf::CVirtualFileSystem& files) {
    // Released before reading, so a dump that is rejected leaves the store empty rather than
    // holding the earlier quests.
    m_Image.Release();
    uint32_t size = 0;
    if (const char* data = files.ReadFile(kDumpPath, &size)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        if (CheckImage(bytes, size)) {
            // The image takes over the buffer here, while the rejected branch frees it itself. The
            // alignment is passed because records are read by casting the bytes.
            m_Image.AdoptFile(files, data, size, alignof(CQuestRecord));
        } else {
            // The version byte is the header's last; a file too short for a
            // header has none.
            bf::ShowMessageFormat("Error",
                                  "quest.bindump is corrupted or has incompatible version.Supported version %i, "
                                  "version in bindump %i.\n",
                                  kQuestDataVersion, size >= 4 ? int(bytes[3]) : 0);
            files.FreeFile(data);
        }
    } else {
        // Reached when the dump cannot be read, not when it is rejected. The source path logs its
        // own count, hence the return.
        LoadFromSource(files);
        return;
    }
    bf::CLog::GetInstance().Print("quest", 1, "Quest data: %i quests", GetQuestCount());
}

void CQuestData::LoadFromSource(bf::CVirtualFileSystem& files) {
    m_Image.Release();
    bf::core::CSettings source;
    LoadQuestSource(files, source);
    // CheckImage is not run on this image, so the compiler has to keep to the same layout rules.
    m_Image.AdoptBuilt(CQuestDataCompiler::Compile(source));
    bf::CLog::GetInstance().Print("quest", 1, "Quest data compiled from %s: %i quests", kQuestSourcePath,
                                  GetQuestCount());
}

template <class Visit>
void CQuestData::ForEachQuest(Visit&& visit) const {
    // Starts behind the 4-byte header and steps by each record's size: a first quest of 300 bytes
    // puts the second at 304.
    const uint8_t* image = m_Image.Data();
    if (!image) return;
    int index = 0;
    for (uint32_t at = 4; at < m_Image.Size(); ++index) {
        const auto* record = reinterpret_cast<const CQuestRecord*>(image + at);
        if (visit(*record, index)) return;
        at += uint32_t(record->m_ByteSize);
    }
}

int CQuestData::GetQuestCount() const {
    int count = 0;
    ForEachQuest([&](const CQuestRecord&, int) {
        ++count;
        return false;
    });
    return count;
}

// A negative index matches no record, so the -1 of FindQuestIndex can be passed straight in and
// comes out as null.
const CQuestRecord* CQuestData::GetQuestRecord(int index) const {
    const CQuestRecord* found = nullptr;
    ForEachQuest([&](const CQuestRecord& record, int n) {
        if (n == index) found = &record;
        return found != nullptr;
    });
    return found;
}

std::unique_ptr<CQuest> CQuestData::CreateQuest(const bf::CFixedStringBase<char>& name, void* gameContext,
                                                CSavableState* listener) const {
    const CQuestRecord* record = GetQuestRecord(FindQuestIndex(name));
    if (!record) return nullptr;
    auto quest = std::make_unique<CQuest>(listener);
    // Init discards scripts, so it must precede SetScripts; it also gives CreateScripts a quest
    // whose scenes already exist.
    quest->Init(*record, listener);
    quest->SetScripts(scripts::CScriptData::GetInstance().CreateScripts(*quest, gameContext));
    return quest;
}

std::unique_ptr<CQuest> CQuestData::CreateQuest(const bf::CFixedStringBase<char>& name,
                                                CSavableState* listener) const {
    return CreateQuest(name, nullptr, listener);
}

int CQuestData::FindQuestIndex(const bf::CFixedStringBase<char>& name) const {
    int found = -1;
    ForEachQuest([&](const CQuestRecord& record, int n) {
        if (record.m_Id.Equals(name)) found = n;
        return found >= 0;
    });
    return found;
}

bool CQuestData::Dump() const { return DumpTo(u"properties/quest.bindump"); }

bool CQuestData::DumpTo(const char16_t* path) const { return m_Image.SaveBuilt(path); }

} // namespace qe
