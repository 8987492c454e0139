// The pack the build makes from the demo data: every source file is in it
// unchanged (generator scripts left out), and the compiled dumps in it are
// what the program's own builders make from those sources.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "anim/ClipLibrary.h"
#include "core/VirtualFileSystem.h"
#include "game/app/MinigameTable.h"
#include "graphics/TextureDeclarations.h"
#include "quest/QuestData.h"
#include "quest/scripts/ScriptData.h"
#include "quest/scripts/ScriptRecords.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

// Mounts the built pack for each test and makes an empty folder the current one, so a file absent
// from the pack cannot be answered by a loose copy on disk.
class DemoPack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(BF_DEMO_PACK)) << BF_DEMO_PACK;
        ASSERT_TRUE(m_Files.Mount(BF_DEMO_PACK));
    }

    // Returns a packed file's bytes as a string of its own, so the buffer can go back to FreeFile
    // before returning. The length comes from the size ReadFile reports, which keeps zero bytes
    // inside binary files. A file that cannot be read gives the text "<missing>", so a comparison
    // fails with a message instead of the test crashing.
    std::string ReadPacked(const std::string& path) {
        uint32_t size = 0;
        const char* data = m_Files.ReadFile(path.c_str(), &size);
        if (!data)
            return "<missing>";
        std::string bytes(data, size);
        m_Files.FreeFile(data);
        return bytes;
    }

    // An empty folder as the current one, so only the pack answers.
    TempDir m_Empty;
    // Must stay declared after m_Empty: members are initialised in declaration order, and this one
    // needs the folder's path. Destruction runs in reverse, so it also ends before the folder
    // object does.
    ScopedCurrentDir m_InEmpty{m_Empty.Path()};
    CVirtualFileSystem m_Files;
};

// Walks the source tree rather than the pack, so it proves that nothing is missing or changed;
// apart from the generators, it does not look for extra files in the pack.
TEST_F(DemoPack, HoldsEverySourceFileUnchanged) {
    const std::filesystem::path source = BF_DEMO_SOURCE;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file())
            continue;
        // The path is made relative to the source root and written with forward slashes, which is
        // the form the pack is asked for.
        const std::string relative = std::filesystem::relative(entry.path(), source).generic_string();
        // Generators (scripts and Python's byte-code caches) stay out of the pack.
        const bool generator = entry.path().extension() == ".sh" || entry.path().extension() == ".py" ||
                               relative.find("__pycache__") != std::string::npos;
        if (generator) {
            EXPECT_FALSE(m_Files.FileExists(relative.c_str())) << relative;
            continue;
        }
        // The comparison sits inside EXPECT_TRUE so that a mismatch prints the path, not the whole
        // contents of two binary files.
        EXPECT_TRUE(ReadPacked(relative) == ReadFileBytes(entry.path().string())) << relative;
        ++files;
    }
    // An empty source folder would skip the loop and pass without having compared a file.
    EXPECT_GT(files, 0);
}

TEST_F(DemoPack, TextureDumpMatchesWhatTheSourcesBuild) {
    CTextureDeclarations fromDump;
    ASSERT_TRUE(fromDump.LoadFile(CTextureDeclarations::kDumpPath, m_Files));
    EXPECT_FALSE(fromDump.IsOwned());
    CTextureDeclarations fromXml;
    ASSERT_TRUE(fromXml.BuildFromXml(CTextureDeclarations::kXmlPath, m_Files));
    // The sizes must agree before the memcmp, which reads fromXml's size from both buffers.
    ASSERT_EQ(fromDump.GetSize(), fromXml.GetSize());
    EXPECT_EQ(std::memcmp(fromDump.GetData(), fromXml.GetData(), fromXml.GetSize()), 0);
    EXPECT_GT(fromDump.GetImageCount(), 0u);
    EXPECT_TRUE(m_Files.FileExists("properties/texturesalpha.bindump"));
}

// The quest compiler's dumps in the pack are what the program compiles from
// the quest source at load.
TEST_F(DemoPack, QuestDumpsMatchWhatTheSourceCompiles) {
    qe::CQuestData fromDump;
    fromDump.Load(m_Files);
    // The dump must really have been loaded here. Had the data been compiled from the source, the
    // comparison below would set two compiled results against each other and say nothing about the
    // dump.
    ASSERT_FALSE(fromDump.IsCompiled());
    qe::CQuestData fromSource;
    fromSource.LoadFromSource(m_Files);
    ASSERT_EQ(fromDump.GetLength(), fromSource.GetLength());
    EXPECT_EQ(std::memcmp(fromDump.GetImage(), fromSource.GetImage(), fromSource.GetLength()), 0);
    EXPECT_GT(fromDump.GetQuestCount(), 0);

    qe::scripts::CScriptData scriptsFromDump;
    scriptsFromDump.Load(m_Files);
    // The same condition as for the quest data: only a loaded dump makes the byte comparison
    // meaningful.
    ASSERT_FALSE(scriptsFromDump.IsCompiled());
    qe::scripts::CScriptData scriptsFromSource;
    scriptsFromSource.LoadFromSource(m_Files);
    ASSERT_EQ(scriptsFromDump.GetLength(), scriptsFromSource.GetLength());
    EXPECT_EQ(std::memcmp(scriptsFromDump.GetImage(), scriptsFromSource.GetImage(), scriptsFromSource.GetLength()), 0);
}

// The demo level has the scenes the code names, every kind of scene object
// and script block, and every texture, clip and video it names exists.
TEST_F(DemoPack, QuestNamesOnlyWhatTheDemoHas) {
    qe::CQuestData quest;
    quest.Load(m_Files);
    qe::scripts::CScriptData scripts;
    scripts.Load(m_Files);
    CTextureDeclarations textures;
    ASSERT_TRUE(textures.LoadFile(CTextureDeclarations::kDumpPath, m_Files));
    CClipDeclarations clips;
    clips.Load(m_Files);
    const qe::CQuestRecord* level = quest.GetQuestRecord(0);
    ASSERT_NE(level, nullptr);

    std::set<std::string> scenes;
    std::set<int> kinds;
    std::set<std::string> startObjects;
    int closeups = 0;
    // A std::function because the lambda calls itself for the children of a group. The count ends
    // the walk, not a null pointer, so it has to belong to the same list as the first object. The
    // scene's name is handed down unchanged, so an object nested in a group of Back_1 still counts
    // as one of that scene's objects.
    std::function<void(const qe::CObjectRecord*, int, const char*)> walk = [&](const qe::CObjectRecord* object,
                                                                              int count, const char* scene) {
        for (int i = 0; i < count; ++i, object = object->GetNext()) {
            kinds.insert(object->m_Kind);
            if (std::string(scene) == "Back_1") startObjects.insert(object->m_Id.m_Chars);
            // An object is checked by the first of these records it has. One with none of them,
            // such as an area, only adds its kind to the set.
            if (const qe::CImageRecord* image = object->GetImage()) {
                EXPECT_NE(textures.FindImage(image->m_ImageId), nullptr) << image->m_ImageId.m_Chars;
            } else if (const qe::CClipRecord* clip = object->GetClip()) {
                EXPECT_NE(clips.Find(clip->m_ClipId), nullptr) << clip->m_ClipId.m_Chars;
            } else if (const qe::CVideoRecord* video = object->GetVideo()) {
                EXPECT_TRUE(m_Files.FileExists(video->m_VideoId.m_Chars)) << video->m_VideoId.m_Chars;
            } else if (const qe::CGroupRecord* group = object->GetGroup()) {
                walk(group->GetFirstChild(), group->m_ChildCount, scene);
            }
        }
    };
    const qe::CSceneRecord* scene = level->GetFirstScene();
    for (int i = 0; i < level->m_SceneCount; ++i, scene = scene->GetNext()) {
        scenes.insert(scene->m_Id.m_Chars);
        // The flags are compared as a whole, not masked, so a scene that combined the close-up
        // flag with another would not be counted.
        if (scene->m_Flags == qe::SceneCloseup) ++closeups;
        if (std::string(scene->m_Id.m_Chars) == "Back_1") {
            EXPECT_EQ(scene->m_Flags, qe::SceneStart);
        }
        walk(scene->GetFirstObject(), scene->m_ObjectCount, scene->m_Id.m_Chars);
    }
    for (const char* name : {"Back_1", "Back_2", "Back_22"}) EXPECT_EQ(scenes.count(name), 1u) << name;
    EXPECT_GE(closeups, 1);
    EXPECT_EQ(startObjects.count("pacan"), 1u);
    // Comparing whole sets fails both when a kind is absent from the demo and when an object has a
    // kind outside these five.
    EXPECT_EQ(kinds, (std::set<int>{qe::ObjectGroup, qe::ObjectArea, qe::ObjectImage, qe::ObjectClip, qe::ObjectVideo}));

    const qe::scripts::CQuestScriptRecord* levelScripts = scripts.FindQuestScripts(level->m_Id);
    ASSERT_NE(levelScripts, nullptr);
    // Starts at zero and sums over all scenes of the level. A kind with no block in one scene and
    // one block in another ends at 1 and passes, so no single scene needs every kind.
    int blocksOfKind[qe::scripts::kBlockKindCount] = {};
    const qe::scripts::CSceneScriptRecord* script = levelScripts->GetFirstSceneScript();
    for (int i = 0; i < levelScripts->m_SceneScriptCount; ++i, script = script->GetNext()) {
        for (int kind = 0; kind < qe::scripts::kBlockKindCount; ++kind)
            blocksOfKind[kind] += script->GetBlockCount(qe::scripts::BlockKind(kind));
    }
    for (int kind = 0; kind < qe::scripts::kBlockKindCount; ++kind) EXPECT_GT(blocksOfKind[kind], 0) << kind;
}

// Compares the minigame names used in the scripts with the table of the program, so a block cannot
// name a type that has no factory.
TEST_F(DemoPack, EveryMinigameBlockNamesABuiltMinigameType) {
    qe::scripts::CScriptData scripts;
    scripts.Load(m_Files);
    std::set<std::string> built;
    // An entry without a factory is left out of the set, so a block naming it fails just like one
    // with an unknown name.
    for (const game::MinigameEntry& entry : game::GetMinigameTable())
        if (entry.factory) built.insert(entry.name);
    int blocks = 0;
    const uint8_t* image = scripts.GetImage();
    ASSERT_NE(image, nullptr);
    // Quest records start at byte 4 of the image and follow one another, each giving its own
    // length in m_ByteSize. A first record of 100 bytes puts the next one at 104. The loop ends
    // when the offset reaches the image's length, so it relies on every size being above zero.
    for (uint32_t at = 4; at < scripts.GetLength();) {
        const auto& quest = *reinterpret_cast<const qe::scripts::CQuestScriptRecord*>(image + at);
        const qe::scripts::CSceneScriptRecord* script = quest.GetFirstSceneScript();
        for (int s = 0; s < quest.m_SceneScriptCount; ++s, script = script->GetNext()) {
            const qe::scripts::CBlockRecord* block = script->GetFirstBlock(qe::scripts::BlockMinigame);
            const int count = script->GetBlockCount(qe::scripts::BlockMinigame);
            for (int b = 0; b < count; ++b, block = block->GetNext(), ++blocks) {
                // The cast holds because the block comes from the list fetched for BlockMinigame;
                // blocks of other kinds are not minigame records.
                const char* type = static_cast<const qe::scripts::CMinigameBlockRecord*>(block)->m_Minigame.Chars();
                EXPECT_EQ(built.count(type), 1u)
                    << type << " in " << qe::scripts::CScriptData::SceneNameOf(quest, script->m_SceneGuid);
            }
        }
        at += uint32_t(quest.m_ByteSize);
    }
    // Without this, scripts holding no minigame block would pass with nothing checked.
    EXPECT_GT(blocks, 0);
}

// Blocks and objects are found, unblocked and saved by their guids: two
// sharing one would make one of them unreachable.
TEST_F(DemoPack, NoTwoBlocksOrObjectsShareAGuid) {
    qe::scripts::CScriptData scripts;
    scripts.Load(m_Files);
    // One map serves all quests, scenes and block kinds, so a guid may not recur even between two
    // different quests. The value is the scene's name, kept for the failure message.
    std::map<int64_t, std::string> blocks;
    const uint8_t* image = scripts.GetImage();
    ASSERT_NE(image, nullptr);
    for (uint32_t at = 4; at < scripts.GetLength();) {
        const auto& quest = *reinterpret_cast<const qe::scripts::CQuestScriptRecord*>(image + at);
        const qe::scripts::CSceneScriptRecord* script = quest.GetFirstSceneScript();
        for (int s = 0; s < quest.m_SceneScriptCount; ++s, script = script->GetNext()) {
            const std::string scene = qe::scripts::CScriptData::SceneNameOf(quest, script->m_SceneGuid);
            for (int kind = 0; kind < qe::scripts::kBlockKindCount; ++kind) {
                const qe::scripts::CBlockRecord* block = script->GetFirstBlock(qe::scripts::BlockKind(kind));
                const int count = script->GetBlockCount(qe::scripts::BlockKind(kind));
                for (int b = 0; b < count; ++b, block = block->GetNext()) {
                    // Copied out: the packed record's guid may lie unaligned.
                    const int64_t guid = block->m_Guid;
                    // When the guid is already present, emplace inserts nothing and returns the
                    // earlier entry, so first->second names the scene that had the guid first.
                    const auto [first, added] = blocks.emplace(guid, scene);
                    EXPECT_TRUE(added) << "a block in " << scene << " has the guid of one in " << first->second;
                }
            }
        }
        at += uint32_t(quest.m_ByteSize);
    }
    EXPECT_FALSE(blocks.empty());

    qe::CQuestData quest;
    quest.Load(m_Files);
    for (int q = 0; q < quest.GetQuestCount(); ++q) {
        // Made anew for each quest, so object guids have to be unique within one quest only,
        // unlike the block guids above.
        std::map<int64_t, std::string> objects;
        std::function<void(const qe::CObjectRecord*, int)> walk = [&](const qe::CObjectRecord* object, int count) {
            for (int i = 0; i < count; ++i, object = object->GetNext()) {
                const int64_t guid = object->m_Guid;
                const auto [first, added] = objects.emplace(guid, object->m_Id.m_Chars);
                EXPECT_TRUE(added) << object->m_Id.m_Chars << " has the guid of " << first->second;
                if (const qe::CGroupRecord* group = object->GetGroup())
                    walk(group->GetFirstChild(), group->m_ChildCount);
            }
        };
        const qe::CQuestRecord* level = quest.GetQuestRecord(q);
        ASSERT_NE(level, nullptr);
        const qe::CSceneRecord* scene = level->GetFirstScene();
        for (int i = 0; i < level->m_SceneCount; ++i, scene = scene->GetNext())
            walk(scene->GetFirstObject(), scene->m_ObjectCount);
    }
}

// The ids of one kind in a declarations file are unique: a second entry
// of an id would silently stand for the first.
TEST_F(DemoPack, NoIdIsDeclaredTwice) {
    // Each search text ends with the quote that opens the id, so the id starts right behind it.
    // The match is plain text: an entry with another attribute before its id, or with different
    // spacing, is not seen.
    const struct {
        const char* file;
        const char* element;
    } kinds[] = {
        {"properties/strings.xml", "<s id=\""},
        {"properties/sounds.xml", "<sound id=\""},
        {"properties/clips.xml", "<Clip id=\""},
        {"properties/resources.xml", "<image id=\""},
    };
    for (const auto& kind : kinds) {
        const std::string text = ReadPacked(kind.file);
        std::set<std::string> ids;
        const std::string element = kind.element;
        // For <s id="19" found at 100, the search text is 7 characters long, so begin is 107; the
        // closing quote lies at 109 and the id is the 2 characters between. The next search starts
        // at 101, past the start of this match.
        for (size_t at = text.find(element); at != std::string::npos; at = text.find(element, at + 1)) {
            const size_t begin = at + element.size();
            const std::string id = text.substr(begin, text.find('"', begin) - begin);
            EXPECT_TRUE(ids.insert(id).second) << id << " twice in " << kind.file;
        }
        // Also catches a file absent from the pack: ReadPacked then returns "<missing>", in which
        // no id is found.
        EXPECT_FALSE(ids.empty()) << kind.file;
    }
}

} // namespace
} // namespace bf::test
