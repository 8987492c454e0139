/*
 * Turns the settings tree of a quest into the binary script image that the record classes
 * describe. Compile walks the quests, then their scenes, then the blocks of each scene kind by
 * kind, and appends everything to one shared image. Sizes, counts and offsets are known only after
 * the nested data is written, so a record is appended first and patched later through its start
 * offset. The order of the append calls is therefore the file layout, and changing it means
 * changing the code that reads the records.
 */
#include "quest/scripts/ScriptCompiler.h"

#include <string>

#include "core/Settings.h"
#include "quest/ImageBuilder.h"
#include "quest/QuestGuid.h"
#include "quest/scripts/ScriptRecords.h"

namespace qe::scripts {

using bf::core::CSettingsGroup;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// Element names of the block kinds, in BlockKind order.
const char* const kBlockElements[kBlockKindCount] = {
    "action_block", "environment_block", "auto_action_block", "scene_block", "minigame_block",
    "scene_event_block", "group", "cycle", "or_block"};

bool NameIs(const CSettingsGroup& element, const char* name) {
    return bf::core::SettingsName(name).Equals(element.GetName());
}

// Visits direct children only, in sibling order; deeper levels need a nested call.
template <class Visit>
void ForEachChild(const CSettingsGroup& parent, Visit&& visit) {
    for (const CSettingsGroup* child = parent.FindFirstChild(); child; child = child->FindNextSibling()) visit(*child);
}

// The tree of the holder: its first child element, when it has one.
const CSettingsGroup* TreeOf(const CSettingsGroup& block, const char* holder) {
    // A missing holder and an empty one both give null, so callers treat them alike.
    const CSettingsGroup* element = block.FindChild(holder);
    return element ? element->FindFirstChild() : nullptr;
}

// Value-initialized first, so that bytes which the two names leave untouched are zero in the
// image.
CCommandArgument Argument(const std::string& key, const std::string& value) {
    CCommandArgument argument{};
    SetRecordName(argument.m_Key, key);
    SetRecordName(argument.m_Value, value);
    return argument;
}

// The fixed part of each kind's record, header included.
size_t FixedSize(int kind) {
    // Indexed by kind, so the order must match kBlockElements and BlockKind; a swapped pair would
    // reserve the wrong size for both kinds.
    static const size_t sizes[kBlockKindCount] = {
        sizeof(CActionBlockRecord), sizeof(CEnvironmentBlockRecord), sizeof(CAutoActionBlockRecord),
        sizeof(CSceneBlockRecord), sizeof(CMinigameBlockRecord), sizeof(CSceneEventBlockRecord),
        sizeof(CGroupBlockRecord), sizeof(CCycleBlockRecord), sizeof(COrBlockRecord)};
    return sizes[kind];
}

} // namespace

// The image starts with the magic number. A document without a "Structure" element gives an image
// that holds just that number.
std::vector<uint8_t> CScriptCompiler::Compile(const CSettingsGroup& settings) {
    CImageBuilder image;
    image.PutInt(image.Append(4), int32_t(kScriptDataMagic));
    const CSettingsGroup& document = settings.GetFirstChild();
    if (const CSettingsGroup* structure = document.FindChild("Structure")) {
        CScriptCompiler compiler(document, image);
        ForEachChild(*structure, [&](const CSettingsGroup& quest) { compiler.CompileQuest(quest); });
    }
    return image.Take();
}

void CScriptCompiler::CompileQuest(const CSettingsGroup& quest) {
    CQuestScriptRecord record{};
    SetRecordName(record.m_Name, quest.GetValue("id"));
    // Kept as an offset, which still names the record after the image has grown; the two counts
    // and the size are filled in through it below.
    const size_t at = m_Image.AppendRecord(record);
    int32_t scripts = 0;
    int32_t blocks = 0;
    ForEachChild(quest, [&](const CSettingsGroup& child) {
        if (NameIs(child, "scene")) {
            blocks += CompileSceneScript(child);
            ++scripts;
        } else if (NameIs(child, "group")) {
            // Only one level of grouping is opened, and each child of the group is compiled as a
            // scene whatever its element name.
            ForEachChild(child, [&](const CSettingsGroup& scene) {
                blocks += CompileSceneScript(scene);
                ++scripts;
            });
        }
    });
    m_Image.PutInt(at + offsetof(CQuestScriptRecord, m_SceneScriptCount), scripts);
    m_Image.PutInt(at + offsetof(CQuestScriptRecord, m_BlockCount), blocks);
    m_Image.PutSizeSince(at + offsetof(CQuestScriptRecord, m_ByteSize), at);
}

// Writes the script record of one scene and returns its number of blocks. The scene element gives
// only the GUID; the blocks come from the "scene_content" element with the same GUID. A scene
// without content or scripts still gets its record, with zero counts.
int32_t CScriptCompiler::CompileSceneScript(const CSettingsGroup& scene) {
    const std::string& guid = scene.GetValue("guid");
    CSceneScriptRecord record{};
    record.m_SceneGuid = ParseQuestGuid(guid);
    const size_t at = m_Image.AppendRecord(record);
    const CSettingsGroup* content = m_Document.FindChildByValue("scene_content", "guid", guid);
    const CSettingsGroup* scripts = content ? content->FindChild("scripts") : nullptr;
    int32_t total = 0;
    // One pass over the scripts per kind puts blocks of a kind side by side while keeping their
    // document order: action, scene, action is written as action, action, scene.
    for (int kind = 0; kind < kBlockKindCount; ++kind) {
        // Measured from the start of the script record, not of the image. For a kind without
        // blocks it is where the next kind begins.
        const size_t first = m_Image.Size() - at;
        int32_t count = 0;
        auto compile = [&](const CSettingsGroup& element) {
            if (!NameIs(element, kBlockElements[kind])) return;
            CompileBlock(kind, element);
            ++count;
        };
        if (scripts) {
            ForEachChild(*scripts, [&](const CSettingsGroup& child) {
                compile(child);
                // Blocks in the columns of a child become full records here too; the group or
                // cycle itself stores just their GUIDs. Only this one level of columns is
                // searched.
                ForEachChild(child, [&](const CSettingsGroup& column) {
                    if (NameIs(column, "column")) ForEachChild(column, compile);
                });
            });
        }
        // Action blocks come first, directly behind the fixed record, so only their count is
        // stored. Other kinds also need an offset, and their runs are numbered from zero: kind 2
        // uses m_Kinds[1].
        if (kind == BlockAction) {
            m_Image.PutInt(at + offsetof(CSceneScriptRecord, m_ActionCount), count);
        } else {
            const size_t run = at + offsetof(CSceneScriptRecord, m_Kinds) + sizeof(CSceneScriptRecord::CKindRun) * size_t(kind - 1);
            m_Image.PutInt(run + offsetof(CSceneScriptRecord::CKindRun, m_Count), count);
            m_Image.PutInt(run + offsetof(CSceneScriptRecord::CKindRun, m_Offset), int32_t(first));
        }
        total += count;
    }
    m_Image.PutSizeSince(at + offsetof(CSceneScriptRecord, m_ByteSize), at);
    return total;
}

// Reserves the fixed part before the variable data is appended behind it. The size is patched last
// so that it covers both, GUID lists and command trees included.
void CScriptCompiler::CompileBlock(int kind, const CSettingsGroup& block) {
    const size_t at = m_Image.Append(FixedSize(kind));
    CBlockRecord header{};
    header.m_Guid = ParseQuestGuid(block.GetValue("guid"));
    SetRecordName(header.m_Name, block.GetValue("id"));
    m_Image.PutBytes(at, &header, sizeof header);
    CompileKindFields(kind, block, at);
    m_Image.PutSizeSince(at + offsetof(CBlockRecord, m_ByteSize), at);
}

// Fills the fixed fields through their offsets and appends the lists and trees behind the record.
// Most appends sit inside the put call that stores their count, so swapping two put lines can also
// swap two lists in the image.
void CScriptCompiler::CompileKindFields(int kind, const CSettingsGroup& block, size_t at) {
    // Stores a field of the kind's record at its offset.
    auto put = [&](size_t offset, int32_t value) { m_Image.PutInt(at + offset, value); };
    auto putName = [&](size_t offset, const char* key) {
        RecordName name;
        SetRecordName(name, block.GetValue(key));
        m_Image.PutBytes(at + offset, &name, sizeof name);
    };
    switch (kind) {
    case BlockAction: {
        using R = CActionBlockRecord;
        putName(offsetof(R, m_Object), "object");
        putName(offsetof(R, m_ActiveObject), "active_object");
        put(offsetof(R, m_ConditionCount), AppendGuids(block, "condition_inputs"));
        put(offsetof(R, m_UnblockCount), AppendGuids(block, "unblock_inputs"));
        int32_t flags = block.GetBool("ignored_by_hint") ? R::FlagIgnoredByHint : 0;
        // Flags record which trees were written. The correct tree precedes the incorrect one, so
        // with only FlagIncorrect set the first tree is the incorrect one.
        if (AppendTreeOf(block, "correct_commands")) flags |= R::FlagCorrect;
        if (AppendTreeOf(block, "incorrect_commands")) flags |= R::FlagIncorrect;
        put(offsetof(R, m_Flags), flags);
        put(offsetof(R, m_SectionCount), AppendSections(block));
        break;
    }
    case BlockEnvironment: {
        using R = CEnvironmentBlockRecord;
        putName(offsetof(R, m_Object), "object");
        put(offsetof(R, m_UnblockCount), AppendGuids(block, "unblock_inputs"));
        put(offsetof(R, m_BlockCount), AppendGuids(block, "block_inputs"));
        put(offsetof(R, m_SectionCount), AppendSections(block));
        break;
    }
    case BlockAutoAction: {
        using R = CAutoActionBlockRecord;
        // Here the tree comes before the GUIDs, the reverse of the action and scene event blocks.
        put(offsetof(R, m_Flags), AppendTreeOf(block, "commands") ? R::FlagCommands : 0);
        put(offsetof(R, m_UnblockCount), AppendGuids(block, "unblock_inputs"));
        break;
    }
    case BlockScene: {
        using R = CSceneBlockRecord;
        putName(offsetof(R, m_Scene), "scene");
        putName(offsetof(R, m_Object), "object");
        put(offsetof(R, m_UnblockCount), AppendGuids(block, "unblock_inputs"));
        put(offsetof(R, m_BlockCount), AppendGuids(block, "block_inputs"));
        int32_t flags = AppendTreeOf(block, "preopen_commands") ? R::FlagPreOpen : 0;
        // Taken after the pre-open tree and relative to the block. It is stored even when no
        // post-open tree follows; FlagPostOpen tells whether one does.
        put(offsetof(R, m_PostOpenOffset), int32_t(m_Image.Size() - at));
        if (AppendTreeOf(block, "postopen_commands")) flags |= R::FlagPostOpen;
        put(offsetof(R, m_Flags), flags);
        break;
    }
    case BlockMinigame: {
        using R = CMinigameBlockRecord;
        putName(offsetof(R, m_Minigame), "minigame");
        int32_t arguments = 0;
        if (const CSettingsGroup* list = block.FindChild("arguments")) {
            ForEachChild(*list, [&](const CSettingsGroup& argument) {
                // The arguments lie directly behind the fixed part, ahead of both GUID lists.
                m_Image.AppendRecord(Argument(argument.GetValue("key"), argument.GetValue("value")));
                ++arguments;
            });
        }
        put(offsetof(R, m_ArgumentCount), arguments);
        put(offsetof(R, m_ConditionCount), AppendGuids(block, "condition_inputs"));
        put(offsetof(R, m_UnblockCount), AppendGuids(block, "unblock_inputs"));
        // The arguments and both GUID lists vary in length, so the start of the commands is
        // stored, relative to the block. FlagCommands tells whether a tree is there.
        put(offsetof(R, m_CommandsOffset), int32_t(m_Image.Size() - at));
        int32_t flags = block.GetBool("ignored_by_hint") ? R::FlagIgnoredByHint : 0;
        if (AppendTreeOf(block, "commands")) flags |= R::FlagCommands;
        put(offsetof(R, m_Flags), flags);
        break;
    }
    case BlockSceneEvent: {
        using R = CSceneEventBlockRecord;
        putName(offsetof(R, m_Unused), "");
        // Only the exact value "open" sets the flag; another value, or none, makes it a closing
        // event.
        int32_t flags = block.GetValue("event") == "open" ? R::FlagOpen : 0;
        put(offsetof(R, m_UnblockCount), AppendGuids(block, "unblock_inputs"));
        if (AppendTreeOf(block, "commands")) flags |= R::FlagCommands;
        put(offsetof(R, m_Flags), flags);
        break;
    }
    case BlockGroup: {
        using R = CGroupBlockRecord;
        put(offsetof(R, m_UnblockCount), AppendGuids(block, "unblock_inputs"));
        put(offsetof(R, m_BlockCount), AppendGuids(block, "block_inputs"));
        put(offsetof(R, m_MemberCount), AppendMembers(block));
        break;
    }
    case BlockCycle: {
        using R = CCycleBlockRecord;
        put(offsetof(R, m_UnblockCount), AppendGuids(block, "unblock_inputs"));
        put(offsetof(R, m_BlockCount), AppendGuids(block, "block_inputs"));
        // The loop GUIDs sit between the block inputs and the members, and must stay there for the
        // counts to find them.
        put(offsetof(R, m_LoopCount), AppendGuids(block, "loop_blocks"));
        put(offsetof(R, m_MemberCount), AppendMembers(block));
        break;
    }
    case BlockOr:
        put(offsetof(COrBlockRecord, m_InputCount), AppendGuids(block, "inputs"));
        break;
    }
}

// Appends one GUID for each child of the named list, whatever the child's element name, and
// returns how many. A missing list appends nothing and gives 0.
int32_t CScriptCompiler::AppendGuids(const CSettingsGroup& block, const char* list) {
    int32_t count = 0;
    if (const CSettingsGroup* element = block.FindChild(list)) {
        ForEachChild(*element, [&](const CSettingsGroup& input) {
            m_Image.AppendRecord(ParseQuestGuid(input.GetValue("guid")));
            ++count;
        });
    }
    return count;
}

// Flattens the columns into one GUID list: columns of 2 and 3 members give 5 GUIDs, and the column
// borders are not stored. Children that are not columns are skipped.
int32_t CScriptCompiler::AppendMembers(const CSettingsGroup& block) {
    int32_t count = 0;
    ForEachChild(block, [&](const CSettingsGroup& column) {
        if (!NameIs(column, "column")) return;
        ForEachChild(column, [&](const CSettingsGroup& member) {
            m_Image.AppendRecord(ParseQuestGuid(member.GetValue("guid")));
            ++count;
        });
    });
    return count;
}

// The result tells the caller whether to set the flag for this tree; nothing is appended when it
// is false.
bool CScriptCompiler::AppendTreeOf(const CSettingsGroup& block, const char* holder) {
    const CSettingsGroup* tree = TreeOf(block, holder);
    if (tree) AppendTree(*tree);
    return tree != nullptr;
}

// A block may hold several "commands" elements, and each becomes a section with its own size. A
// section without a tree is still written and counted, with m_HasTree at 0.
int32_t CScriptCompiler::AppendSections(const CSettingsGroup& block) {
    int32_t count = 0;
    ForEachChild(block, [&](const CSettingsGroup& section) {
        if (!NameIs(section, "commands")) return;
        CCommandsSectionRecord record{};
        SetRecordName(record.m_ActiveObject, section.GetValue("active_object"));
        const CSettingsGroup* tree = section.FindFirstChild();
        record.m_HasTree = tree ? 1 : 0;
        const size_t at = m_Image.AppendRecord(record);
        if (tree) AppendTree(*tree);
        m_Image.PutSizeSince(at + offsetof(CCommandsSectionRecord, m_ByteSize), at);
        ++count;
    });
    return count;
}

// Writes a node and, by recursion, its subtree in depth-first order. A node starts with its byte
// size, then its kind at byte 4; the size spans the whole subtree, so a reader can step over it to
// the next sibling.
void CScriptCompiler::AppendTree(const CSettingsGroup& node) {
    const bool parallel = NameIs(node, "parallel");
    if (parallel || NameIs(node, "sequence")) {
        // Size, kind and child count, 4 bytes each. An empty sequence is just these 12 bytes with
        // a count of 0.
        const size_t at = m_Image.Append(12);
        m_Image.PutInt(at + 4, parallel ? CommandParallel : CommandSequence);
        int32_t children = 0;
        ForEachChild(node, [&](const CSettingsGroup& child) {
            AppendTree(child);
            ++children;
        });
        m_Image.PutInt(at + 8, children);
        m_Image.PutSizeSince(at, at);
        return;
    }
    // The name and argument count, then the first argument slot, which is
    // there (empty) even without arguments.
    const size_t at = m_Image.Append(108);
    m_Image.PutInt(at + 4, CommandNamed);
    RecordName name;
    // The element name itself is the command name, so an element other than "parallel" or
    // "sequence" is taken as a command without a check.
    SetRecordName(name, node.GetName().GetText());
    m_Image.PutBytes(at + 8, &name, sizeof name);
    int32_t count = 0;
    auto append = [&](const std::string& key, const std::string& value) {
        m_Image.AppendRecord(Argument(key, value));
        ++count;
    };
    // The node's own values come first, then one argument per child element. A node with two
    // values and one child gets three arguments in that order.
    for (const bf::core::SettingsValue& value : node.GetValuesInDocumentOrder())
        append(value.m_Key.GetText(), value.m_Value.GetString());
    ForEachChild(node, [&](const CSettingsGroup& child) {
        const std::vector<bf::core::SettingsValue>& values = child.GetValuesInDocumentOrder();
        // A child without values still takes an argument place, so the arguments after it keep
        // their positions. From a child with several values only the first is used.
        if (values.empty()) {
            append(std::string(), std::string());
        } else {
            append(values.front().m_Key.GetText(), values.front().m_Value.GetString());
        }
    });
    // Appended directly rather than through the lambda, so the slot exists while the stored count
    // stays 0.
    if (count == 0) m_Image.AppendRecord(Argument(std::string(), std::string()));
    m_Image.PutInt(at + 104, count);
    // Covers the 108 fixed bytes and the argument slots, the empty one included.
    m_Image.PutSizeSince(at, at);
}

#pragma GCC diagnostic pop

} // namespace qe::scripts
