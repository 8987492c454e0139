#pragma once
// The records of the compiled quest scripts, read in place for the whole run.
//
// The image is the magic "QSC" 1 followed by quest script records; each
// holds its scene scripts, and each scene script its blocks grouped by kind
// in the order of BlockKind. A block record starts with CBlockRecord, then
// its kind's fixed fields, then its GUID lists, command trees and commands
// sections as the kind lays them out. Every size and offset is in bytes from
// the start of its own record. Values are little-endian and 4-byte aligned;
// the 64-bit GUIDs sit at 4-byte offsets, so the records are packed to 4 and
// GUID lists are read through CGuidList.
//
// The accessors trust the image: CScriptData checks every record once at
// load, and only a checked image is ever handed out.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quest/QuestRecords.h"

namespace qe::scripts {

using qe::RecordName;

constexpr uint32_t kScriptDataMagic = 0x01435351u;  // "QSC" 1

// Block kinds in the order the scene script holds them.
enum BlockKind : int {
    BlockAction = 0,
    BlockEnvironment,
    BlockAutoAction,
    BlockScene,
    BlockMinigame,
    BlockSceneEvent,
    BlockGroup,
    BlockCycle,
    BlockOr,
    kBlockKindCount
};

// Command node kinds.
enum CommandKind : int32_t { CommandParallel = 0, CommandSequence = 1, CommandNamed = 2 };

namespace detail {
template <class T>
const T* At(const void* record, size_t offset) {
    return reinterpret_cast<const T*>(static_cast<const uint8_t*>(record) + offset);
}
} // namespace detail

// A run of 8-byte GUIDs inside a record.
class CGuidList {
public:
    CGuidList(const uint8_t* data, int32_t count) : m_Data(data), m_Count(count) {}
    int32_t GetCount() const { return m_Count; }
    int64_t operator[](int32_t index) const {
        int64_t guid;
        std::memcpy(&guid, m_Data + 8 * size_t(index), sizeof guid);
        return guid;
    }
    // Where the list ends.
    const uint8_t* End() const { return m_Data + 8 * size_t(m_Count); }

private:
    const uint8_t* m_Data;
    int32_t m_Count;
};

#pragma pack(push, 4)

struct CCommandArgument {
    RecordName m_Key;
    RecordName m_Value;
};

// One node of a command tree: a composite node (12 bytes: size, kind, child
// count, then its children) or a named command (300 bytes: size, kind, name,
// argument count, the first argument slot, then the further arguments).
struct CCommandRecord {
    int32_t m_ByteSize;  // with all children or arguments
    int32_t m_Kind;      // CommandKind

    bool IsComposite() const { return m_Kind != CommandNamed; }
    int32_t GetChildCount() const { return *detail::At<int32_t>(this, 8); }
    const CCommandRecord* GetFirstChild() const { return detail::At<CCommandRecord>(this, 12); }
    const RecordName& GetName() const { return *detail::At<RecordName>(this, 8); }
    int32_t GetArgumentCount() const { return *detail::At<int32_t>(this, 104); }
    // The arguments in order; the first slot exists even without arguments.
    const CCommandArgument* GetArguments() const { return detail::At<CCommandArgument>(this, 108); }
    // The next sibling node.
    const CCommandRecord* GetNext() const { return detail::At<CCommandRecord>(this, size_t(m_ByteSize)); }
};

// A reaction of an action or environment block to one held item.
struct CCommandsSectionRecord {
    RecordName m_ActiveObject;  // empty: a plain click
    int32_t m_ByteSize;
    int32_t m_HasTree;

    const CCommandRecord* GetCommands() const {
        return m_HasTree ? detail::At<CCommandRecord>(this, sizeof(*this)) : nullptr;
    }
    const CCommandsSectionRecord* GetNext() const {
        return detail::At<CCommandsSectionRecord>(this, size_t(m_ByteSize));
    }
};

struct CBlockRecord {
    int64_t m_Guid;
    int32_t m_ByteSize;  // the whole block record
    RecordName m_Name;

    const CBlockRecord* GetNext() const { return detail::At<CBlockRecord>(this, size_t(m_ByteSize)); }

protected:
    CGuidList Guids(const uint8_t* at, int32_t count) const { return CGuidList(at, count); }
    const uint8_t* Tail(size_t fixedSize) const { return detail::At<uint8_t>(this, fixedSize); }
};

struct CActionBlockRecord : CBlockRecord {
    enum Flags : int32_t { FlagCorrect = 1, FlagIncorrect = 2, FlagIgnoredByHint = 4 };
    RecordName m_Object;
    RecordName m_ActiveObject;  // empty: a plain click
    int32_t m_ConditionCount;
    int32_t m_UnblockCount;
    int32_t m_Flags;
    int32_t m_SectionCount;

    CGuidList GetConditionInputs() const { return Guids(Tail(sizeof(*this)), m_ConditionCount); }
    CGuidList GetUnblockInputs() const { return Guids(GetConditionInputs().End(), m_UnblockCount); }
    // Null when the tree is absent.
    const CCommandRecord* GetCorrectCommands() const;
    const CCommandRecord* GetIncorrectCommands() const;
    const CCommandsSectionRecord* GetFirstSection() const;
};

struct CEnvironmentBlockRecord : CBlockRecord {
    RecordName m_Object;
    int32_t m_UnblockCount;
    int32_t m_BlockCount;
    int32_t m_SectionCount;

    CGuidList GetUnblockInputs() const { return Guids(Tail(sizeof(*this)), m_UnblockCount); }
    CGuidList GetBlockInputs() const { return Guids(GetUnblockInputs().End(), m_BlockCount); }
    const CCommandsSectionRecord* GetFirstSection() const {
        return reinterpret_cast<const CCommandsSectionRecord*>(GetBlockInputs().End());
    }
};

struct CAutoActionBlockRecord : CBlockRecord {
    enum Flags : int32_t { FlagCommands = 1 };
    int32_t m_UnblockCount;
    int32_t m_Flags;

    // The only kind whose tree comes before its list; null without a tree.
    const CCommandRecord* GetCommands() const {
        return (m_Flags & FlagCommands) ? detail::At<CCommandRecord>(this, sizeof(*this)) : nullptr;
    }
    CGuidList GetUnblockInputs() const {
        const CCommandRecord* tree = GetCommands();
        return Guids(tree ? reinterpret_cast<const uint8_t*>(tree->GetNext()) : Tail(sizeof(*this)), m_UnblockCount);
    }
};

struct CSceneBlockRecord : CBlockRecord {
    enum Flags : int32_t { FlagPreOpen = 1, FlagPostOpen = 2 };
    RecordName m_Object;  // the scene object that is the link
    RecordName m_Scene;   // the scene it opens
    int32_t m_UnblockCount;
    int32_t m_Flags;
    int32_t m_BlockCount;
    int32_t m_PostOpenOffset;

    CGuidList GetUnblockInputs() const { return Guids(Tail(sizeof(*this)), m_UnblockCount); }
    CGuidList GetBlockInputs() const { return Guids(GetUnblockInputs().End(), m_BlockCount); }
    const CCommandRecord* GetPreOpenCommands() const {
        return (m_Flags & FlagPreOpen) ? reinterpret_cast<const CCommandRecord*>(GetBlockInputs().End()) : nullptr;
    }
    const CCommandRecord* GetPostOpenCommands() const {
        return (m_Flags & FlagPostOpen) ? detail::At<CCommandRecord>(this, size_t(m_PostOpenOffset)) : nullptr;
    }
};

struct CMinigameBlockRecord : CBlockRecord {
    enum Flags : int32_t { FlagCommands = 1, FlagIgnoredByHint = 2 };
    RecordName m_Minigame;  // the registered minigame type
    int32_t m_ConditionCount;
    int32_t m_UnblockCount;
    int32_t m_CommandsOffset;
    int32_t m_ArgumentCount;
    int32_t m_Flags;

    const CCommandArgument* GetArguments() const { return detail::At<CCommandArgument>(this, sizeof(*this)); }
    CGuidList GetConditionInputs() const {
        return Guids(reinterpret_cast<const uint8_t*>(GetArguments() + m_ArgumentCount), m_ConditionCount);
    }
    CGuidList GetUnblockInputs() const { return Guids(GetConditionInputs().End(), m_UnblockCount); }
    const CCommandRecord* GetCommands() const {
        return (m_Flags & FlagCommands) ? detail::At<CCommandRecord>(this, size_t(m_CommandsOffset)) : nullptr;
    }
};

struct CSceneEventBlockRecord : CBlockRecord {
    enum Flags : int32_t { FlagCommands = 1, FlagOpen = 2 };
    RecordName m_Unused;  // always empty
    int32_t m_UnblockCount;
    int32_t m_Flags;

    CGuidList GetUnblockInputs() const { return Guids(Tail(sizeof(*this)), m_UnblockCount); }
    const CCommandRecord* GetCommands() const {
        return (m_Flags & FlagCommands) ? reinterpret_cast<const CCommandRecord*>(GetUnblockInputs().End()) : nullptr;
    }
    // The event is the opening of the scene (else its closing).
    bool IsOpenEvent() const { return (m_Flags & FlagOpen) != 0; }
};

struct CGroupBlockRecord : CBlockRecord {
    int32_t m_UnblockCount;
    int32_t m_BlockCount;
    int32_t m_MemberCount;

    CGuidList GetUnblockInputs() const { return Guids(Tail(sizeof(*this)), m_UnblockCount); }
    CGuidList GetBlockInputs() const { return Guids(GetUnblockInputs().End(), m_BlockCount); }
    CGuidList GetMembers() const { return Guids(GetBlockInputs().End(), m_MemberCount); }
};

struct CCycleBlockRecord : CBlockRecord {
    int32_t m_UnblockCount;
    int32_t m_BlockCount;
    int32_t m_LoopCount;
    int32_t m_MemberCount;

    CGuidList GetUnblockInputs() const { return Guids(Tail(sizeof(*this)), m_UnblockCount); }
    CGuidList GetBlockInputs() const { return Guids(GetUnblockInputs().End(), m_BlockCount); }
    CGuidList GetLoopInputs() const { return Guids(GetBlockInputs().End(), m_LoopCount); }
    CGuidList GetMembers() const { return Guids(GetLoopInputs().End(), m_MemberCount); }
};

struct COrBlockRecord : CBlockRecord {
    int32_t m_InputCount;

    CGuidList GetInputs() const { return Guids(Tail(sizeof(*this)), m_InputCount); }
};

struct CSceneScriptRecord {
    struct CKindRun {
        int32_t m_Count;
        int32_t m_Offset;  // of the kind's first block
    };
    int64_t m_SceneGuid;
    int32_t m_ActionCount;  // the action blocks follow the record directly
    CKindRun m_Kinds[kBlockKindCount - 1];  // environment ... or
    int32_t m_ByteSize;

    int32_t GetBlockCount(BlockKind kind) const {
        return kind == BlockAction ? m_ActionCount : m_Kinds[kind - 1].m_Count;
    }
    const CBlockRecord* GetFirstBlock(BlockKind kind) const {
        return detail::At<CBlockRecord>(this, kind == BlockAction ? sizeof(*this) : size_t(m_Kinds[kind - 1].m_Offset));
    }
    const CSceneScriptRecord* GetNext() const { return detail::At<CSceneScriptRecord>(this, size_t(m_ByteSize)); }
};

struct CQuestScriptRecord {
    RecordName m_Name;  // the quest id
    int32_t m_SceneScriptCount;
    int32_t m_BlockCount;  // of all its scene scripts together
    int32_t m_ByteSize;

    const CSceneScriptRecord* GetFirstSceneScript() const { return detail::At<CSceneScriptRecord>(this, sizeof(*this)); }
};

#pragma pack(pop)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(CCommandArgument) == 192 && sizeof(CCommandsSectionRecord) == 104, "argument and section layout");
static_assert(sizeof(CBlockRecord) == 108 && offsetof(CBlockRecord, m_Name) == 12, "block header layout");
static_assert(sizeof(CActionBlockRecord) == 316 && offsetof(CActionBlockRecord, m_ConditionCount) == 300,
              "action block layout");
static_assert(sizeof(CEnvironmentBlockRecord) == 216 && sizeof(CAutoActionBlockRecord) == 116, "block layout");
static_assert(sizeof(CSceneBlockRecord) == 316 && offsetof(CSceneBlockRecord, m_PostOpenOffset) == 312,
              "scene block layout");
static_assert(sizeof(CMinigameBlockRecord) == 224 && offsetof(CMinigameBlockRecord, m_Flags) == 220,
              "minigame block layout");
static_assert(sizeof(CSceneEventBlockRecord) == 212 && sizeof(CGroupBlockRecord) == 120 &&
                  sizeof(CCycleBlockRecord) == 124 && sizeof(COrBlockRecord) == 112,
              "block layout");
static_assert(sizeof(CSceneScriptRecord) == 80 && offsetof(CSceneScriptRecord, m_ByteSize) == 76,
              "scene script layout");
static_assert(sizeof(CQuestScriptRecord) == 108, "quest script layout");
#pragma GCC diagnostic pop

} // namespace qe::scripts
