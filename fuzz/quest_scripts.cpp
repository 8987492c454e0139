// Loads arbitrary bytes as the quest scripts (quest_image.h): a dump through
// a pack, or the XML source compiled; every block of an accepted image is
// then walked by the records' own accessors, trees and sections included.
#include "quest/scripts/ScriptData.h"

#include <cstdint>

#include "quest_image.h"

namespace {

using namespace qe::scripts;

// Volatile, so each store must really happen and the compiler can't drop the record reads whose
// results end up here.
volatile uint32_t g_Sink;

// Depth-first and recursive, so the stack grows with the nesting of the commands. A null node is
// accepted, which lets WalkBlock pass on a block's trees without testing them first. Composites
// only lead to their children; leaves have their name and argument values read.
void WalkTree(const CCommandRecord* node) {
    if (!node) return;
    if (node->IsComposite()) {
        const CCommandRecord* child = node->GetFirstChild();
        // The step runs before the count is tested, so GetNext is also called on the last child;
        // the pointer it gives is never followed.
        for (int i = 0; i < node->GetChildCount(); ++i, child = child->GetNext()) WalkTree(child);
        return;
    }
    uint32_t sum = node->GetName().GetLength();
    for (int i = 0; i < node->GetArgumentCount(); ++i) sum += node->GetArguments()[i].m_Value.GetLength();
    g_Sink = sum;
}

void WalkSections(const CCommandsSectionRecord* section, int count) {
    for (int i = 0; i < count; ++i, section = section->GetNext()) WalkTree(section->GetCommands());
}

// Stores inside the loop, so every element is read and not just the last.
void WalkList(const CGuidList& list) {
    for (int i = 0; i < list.GetCount(); ++i) g_Sink = uint32_t(list[i]);
}

// The casts are unchecked: kind must be that of the list the block was taken from, as it is in
// Walk.
void WalkBlock(int kind, const CBlockRecord* block) {
    switch (kind) {
    case BlockAction: {
        const auto* b = static_cast<const CActionBlockRecord*>(block);
        WalkList(b->GetUnblockInputs());
        WalkTree(b->GetCorrectCommands());
        WalkTree(b->GetIncorrectCommands());
        WalkSections(b->GetFirstSection(), b->m_SectionCount);
        break;
    }
    case BlockEnvironment: {
        const auto* b = static_cast<const CEnvironmentBlockRecord*>(block);
        WalkList(b->GetBlockInputs());
        WalkSections(b->GetFirstSection(), b->m_SectionCount);
        break;
    }
    case BlockAutoAction: {
        const auto* b = static_cast<const CAutoActionBlockRecord*>(block);
        WalkTree(b->GetCommands());
        WalkList(b->GetUnblockInputs());
        break;
    }
    case BlockScene: {
        const auto* b = static_cast<const CSceneBlockRecord*>(block);
        WalkList(b->GetBlockInputs());
        WalkTree(b->GetPreOpenCommands());
        WalkTree(b->GetPostOpenCommands());
        break;
    }
    case BlockMinigame: {
        const auto* b = static_cast<const CMinigameBlockRecord*>(block);
        for (int i = 0; i < b->m_ArgumentCount; ++i) g_Sink = b->GetArguments()[i].m_Key.GetLength();
        WalkList(b->GetUnblockInputs());
        WalkTree(b->GetCommands());
        break;
    }
    case BlockSceneEvent: {
        const auto* b = static_cast<const CSceneEventBlockRecord*>(block);
        WalkList(b->GetUnblockInputs());
        WalkTree(b->GetCommands());
        break;
    }
    case BlockGroup:
        WalkList(static_cast<const CGroupBlockRecord*>(block)->GetMembers());
        break;
    case BlockCycle:
        WalkList(static_cast<const CCycleBlockRecord*>(block)->GetMembers());
        break;
    case BlockOr:
        WalkList(static_cast<const COrBlockRecord*>(block)->GetInputs());
        break;
    }
}

// Quest records lie back to back from byte 4, each giving its own size. With a length of 104, a
// first record of 100 bytes moves at from 4 to 104 and ends the loop. Nothing here checks bounds,
// so the walk depends on the sizes in an image the store accepted.
void Walk(const CScriptData& data) {
    for (uint32_t at = 4; at < data.GetLength();) {
        const auto* quest = reinterpret_cast<const CQuestScriptRecord*>(data.GetImage() + at);
        // Each record reached by offset must also be found by name. Only a null result aborts, so
        // the lookup may return another record of the same name.
        if (!data.FindQuestScripts(quest->m_Name)) std::abort();
        const CSceneScriptRecord* script = quest->GetFirstSceneScript();
        for (int s = 0; s < quest->m_SceneScriptCount; ++s, script = script->GetNext()) {
            for (int kind = 0; kind < kBlockKindCount; ++kind) {
                // Fetched even when the kind has no blocks; the count of 0 then keeps it from
                // being followed.
                const CBlockRecord* block = script->GetFirstBlock(BlockKind(kind));
                for (int b = 0; b < script->GetBlockCount(BlockKind(kind)); ++b, block = block->GetNext())
                    WalkBlock(kind, block);
            }
        }
        // A size of 0 would leave at in place and the loop would not end.
        at += uint32_t(quest->m_ByteSize);
    }
}

} // namespace

// Walk is called while the store and its mounted pack still exist, so the record pointers it
// follows stay valid throughout.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzQuestImage<CScriptData>(data, size, "properties/quest_script.bindump", Walk);
}
