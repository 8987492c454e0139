// The saved game: the snapshot and its refusals, the file's header, length
// and checksum, writing with the backup, and loading with the fallback to
// the backup, including damaged and truncated files.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/play/panel/GamePanel.h"
#include "game/profile/FileNotices.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The checksum as the save format defines it: the reflected table of
// 0xEDB88320, register from 0, no inversion.
uint32_t Checksum(const uint8_t* data, size_t size)
{
    // The table is computed here from the polynomial alone, so the expected value does not come
    // from the code being tested. Each entry is its index after eight shifts: entry 0 stays 0 and
    // entry 1 becomes 0x77073096.
    uint32_t table[256];
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    // With a start of 0 and no final inversion the result differs from zlib's crc32 for the same
    // bytes, and leading zero bytes leave the register at 0.
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Reads four bytes in the machine's own byte order. The copy allows offsets that are not multiples
// of 4; the caller must keep at + 4 within the file.
int32_t Int(const Bytes& bytes, size_t at)
{
    int32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// The counterpart of Int, with the same bounds to keep. It leaves the checksum as it was, so an
// edit meant to pass the checksum test needs Resigned afterwards.
void PutInt(Bytes& bytes, size_t at, int32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// Level "L1" and the levels "NICE" and "CE" of the same shape. The start
// scene "S1": "coin" (x 0) goes into the inventory, "busy" (x 100) keeps the
// scripts busy, "gem" is an image to hold, "reg" (x 1000) opens the
// close-up "Back_25_fs_reg2", "door" (x 1200) the scene "T1", whose "back"
// (x 1200) leads back; a probe minigame counts the clicks offered to it.
std::string SaveQuestXml(const std::string& extraBlocks = "", const std::string& extraObjects = "")
{
    std::string structure, content;
    for (const std::string level : {"L1", "NICE", "CE"}) {
        // The prefix keeps scene names and GUIDs apart between the levels: "L1" has "S1" and "T1",
        // while "NICE" has "NICES1" and "NICET1". The fixed names in the tests therefore mean the
        // scenes of "L1".
        const std::string p = level == "L1" ? "" : level;
        structure += "<level id=\"" + level + "\">"
                     "<scene id=\"" + p + "S1\" guid=\"" + p + "S1\" flags=\"1\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
                     "<scene id=\"" + p + "T1\" guid=\"" + p + "T1\" flags=\"0\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
                     "<scene id=\"" + p + "Back_25_fs_reg2\" guid=\"" + p + "R\" flags=\"2\" size=\"600 400\" "
                     "work_area=\"0 0 600 400\"/></level>";
        const std::string s = p + "S1";
        content += "<scene_content guid=\"" + p + "T1\"><objects>" + Area("back", p + "T1b", 1200, 0, 100, 100) +
                   "</objects><scripts><scene_block guid=\"" + p + "T1B\" id=\"" + p + "T1B\" object=\"back\" scene=\"" +
                   s + "\"/></scripts></scene_content>";
        // The GUID here has to equal that of the scene in the structure above, as it ties the
        // content to its scene. Extra objects and blocks go into the start scene of "L1" alone, so
        // the other two levels keep the plain shape.
        content += "<scene_content guid=\"" + s + "\"><objects>" + Area("coin", s + "c", 0, 0, 100, 100) +
                   Area("busy", s + "b", 100, 0, 100, 100) + Area("reg", s + "r", 1000, 0, 100, 100) +
                   Area("door", s + "d", 1200, 0, 100, 100) +
                   "<image id=\"gem\" guid=\"" + s + "g\" image_id=\"plain\" offset=\"700 300\" size=\"10 10\"/>" +
                   (level == "L1" ? extraObjects : "") + "</objects><scripts>" +
                   OnClick(s + "C", "coin", "<take_silent object=\"coin\"/>") +
                   OnClick(s + "B", "busy", "<wait n=\"50\"/>") +
                   "<scene_block guid=\"" + s + "R\" id=\"" + s + "R\" object=\"reg\" scene=\"" + p + "Back_25_fs_reg2\"/>"
                   "<scene_block guid=\"" + s + "D\" id=\"" + s + "D\" object=\"door\" scene=\"" + p + "T1\"/>" +
                   ProbeBlock(s + "M", Argument("takes", "0")) + (level == "L1" ? extraBlocks : "") +
                   "</scripts></scene_content>";
    }
    return "<quest><Structure>" + structure + "</Structure>" + content + "</quest>";
}

// The tests rely on this layout: level name at 0, scene name at 96, four section sizes at 192,
// 196, 200 and 204, and the quest state at 208. Panel state, minigames, ambient count and checksum
// follow without gaps. The panel and minigame sizes are reserves, so what they leave unused ends
// up as filler behind the checksum.
class SaveGame : public MinigameFixture {
protected:
    void StartSaveQuest(const std::string& blocks = "", const std::string& objects = "")
    {
        // An ASSERT in a helper returns from the helper alone; the calling test runs on with the
        // failure recorded.
        StartQuest(SaveQuestXml(blocks, objects));
        ASSERT_TRUE(window->GetQuest());
    }
    // Clicks and lets the scripts and the scene change run out.
    void Play(int x, int y)
    {
        ASSERT_TRUE(Click(x, y));
        // The limit of 120 frames ends the loop even if a script never finishes. It is well above
        // the 50 of the "busy" script's wait.
        for (int i = 0; i < 120 && (window->GetQuest()->IsBusy() || window->IsTransitionRunning()); ++i)
            Frame();
        Frame();
    }
    // The coin in the inventory, three clicks counted, the scene "T1" shown
    // for the second time (a scene counts its first two visits, and the load
    // shows it once more).
    void PlayALittle()
    {
        // Four clicks follow: coin, door, back, door. The last three use one point because door
        // and back lie at the same place in their scenes. The probe belongs to "S1" and ends at 3,
        // the number of clicks made while that scene shows.
        Play(50, 50);
        Play(1250, 50);
        Play(1250, 50);
        Play(1250, 50);
        ASSERT_EQ(TopScene(), "T1");
        ASSERT_EQ(window->GetGamePanel().GetInventory().GetCount(), 1);
        ASSERT_EQ(static_cast<CProbeMinigame*>(Manager().GetHeld(0))->GetClicks(), 3);
    }
    // Saving takes two steps: SaveState puts a snapshot into memory and WriteSaveFile puts the
    // latest snapshot on disk. Tests of refusals and failed writes call the steps separately.
    Bytes Save()
    {
        EXPECT_TRUE(window->SaveState());
        window->WriteSaveFile();
        return File(SaveFile());
    }
    Bytes File(const std::string& path)
    {
        const std::string text = bf::test::ReadFileBytes(path);
        return Bytes(text.begin(), text.end());
    }
    void Put(const std::string& path, const Bytes& bytes)
    {
        ASSERT_TRUE(bf::test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
    }
    std::u16string Path(const std::string& path) { return bf::Utf8ToWide(path); }
    // Where the checksum of a save of this window's level lies.
    size_t ChecksumOffset(const Bytes& file)
    {
        // The header holds the reserved sizes, not the used ones, so the panel and the minigames
        // are written once more to measure them. The window must still be in the state it was
        // saved in. The final 4 is the ambient count, which suffices as long as no ambient sound
        // is stored.
        qe::CStateWriter panel;
        panel.Allocate(window->GetGamePanel().GetStateSize());
        window->GetGamePanel().SaveState(panel);
        qe::CStateWriter minigames;
        minigames.Allocate(Manager().GetStateSize());
        Manager().SaveState(minigames);
        return size_t(208 + Int(file, 192) + panel.GetLength() + minigames.GetLength() + 4);
    }
    // The file with its checksum made right again.
    Bytes Resigned(Bytes file, size_t checksumAt)
    {
        // The checksum covers all bytes from the start of the file up to its own place, so the
        // edits have to be made before this call.
        PutInt(file, checksumAt, int32_t(Checksum(file.data(), checksumAt)));
        return file;
    }
    std::string Name(const Bytes& file, size_t at)
    {
        qe::RecordName name;
        // The name is stored as the raw bytes of a RecordName. The cast to void* tells the
        // compiler that overwriting a class object bytewise is intended.
        std::memcpy(static_cast<void*>(&name), &file[at], sizeof name);
        return name.Chars();
    }
};

TEST_F(SaveGame, ASaveLoadsIntoANewWindowAndSavesTheSameBytes)
{
    StartSaveQuest();
    PlayALittle();
    const Bytes first = Save();
    const qe::CQuest& quest = *window->GetQuest();
    const int q = quest.GetStateSize(), p = window->GetGamePanel().GetStateSize();
    // The file has the full reserved size whatever is in use: the header of 208, the four sections
    // and 4 bytes for the checksum.
    ASSERT_EQ(first.size(), size_t(208 + q + p + 13204 + 25504 + 4));
    EXPECT_EQ(Name(first, 0), "L1");
    EXPECT_EQ(Name(first, 96), "T1");
    EXPECT_EQ(Int(first, 192), q);
    EXPECT_EQ(Int(first, 196), p);
    EXPECT_EQ(Int(first, 200), 13204);
    EXPECT_EQ(Int(first, 204), 25504);
    // Measured before Make replaces the window, since the helper reads the live panel and
    // minigames.
    const size_t at = ChecksumOffset(first);
    EXPECT_EQ(uint32_t(Int(first, at)), Checksum(first.data(), at));
    EXPECT_EQ(int(first.size()), window->GetStateSize());

    // From here on the window is a new one, so the scene, coin and click count can come only from
    // the file.
    Make();
    ASSERT_EQ(window->LoadSavedGame(), CGameWindow::kSaveLoaded);
    EXPECT_TRUE(window->IsGameStarted());
    EXPECT_EQ(TopScene(), "T1");
    ASSERT_EQ(window->GetGamePanel().GetInventory().GetCount(), 1);
    EXPECT_EQ(window->GetGamePanel().GetInventory().GetItem(0)->GetName(), qe::RecordName("coin"));
    ASSERT_EQ(Manager().GetHeldCount(), 1);
    EXPECT_EQ(static_cast<CProbeMinigame*>(Manager().GetHeld(0))->GetClicks(), 3);
    // The comparison takes in the whole file, filler included. It fails if a value is not
    // restored, or if unused bytes are written differently from one save to the next.
    EXPECT_EQ(Save(), first);
    // The game goes on from there.
    Frame();
    EXPECT_EQ(TopScene(), "T1");
}

TEST_F(SaveGame, ARefusedSnapshotKeepsThePreviousOne)
{
    StartSaveQuest();
    Play(50, 50);
    // Each case brings about one reason for a refusal and then removes it, so that the next case
    // is refused for its own reason. The completed level has nothing to undo and therefore stands
    // last.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void()> undo;
    } cases[] = {
        {"an item held",
         [&] { ASSERT_TRUE(window->GetGamePanel().GetActiveObject().TakeSelf(
                   window->GetQuest()->FindObjectByPath("S1/gem"), false)); },
         [&] { window->GetGamePanel().GetActiveObject().Release(); }},
        {"busy scripts", [&] { ASSERT_TRUE(Click(150, 50)); },
         [&] { for (int i = 0; i < 60; ++i) Frame(); }},
        {"a scene without snapshots on top", [&] { Play(1050, 50); ASSERT_EQ(TopScene(), "Back_25_fs_reg2"); },
         [&] { window->GetSceneStack().CloseAll(); Frame(); }},
        {"the level complete", [&] { window->SetLevelComplete(); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        // The last snapshot taken before the refusal is the one written.
        window->WriteSaveFile();
        // Read after set, because getting into the state may itself involve a newer snapshot, as a
        // change of scene can.
        const Bytes before = File(SaveFile());
        EXPECT_FALSE(window->SaveState());
        // Writing again shows what is in memory: had the refused call cleared or partly
        // overwritten the snapshot, the file would now differ.
        window->WriteSaveFile();
        EXPECT_EQ(File(SaveFile()), before);
        c.undo();
    }
    Make();
    EXPECT_FALSE(window->SaveState()) << "no quest";
}

TEST_F(SaveGame, LoadResultsWithAndWithoutTheBackup)
{
    StartSaveQuest();
    PlayALittle();
    const Bytes good = Save();
    std::filesystem::remove(SaveFile() + ".bp");
    Bytes damaged = good;
    // Offset 218 lies inside the quest state. The file keeps its length and its header stays
    // valid, so it takes the checksum to notice the change.
    damaged[208 + 10] ^= 0x55;
    const std::string save = SaveFile(), backup = SaveFile() + ".bp";
    // A null pointer means that the file does not exist, before the load for save and backup and
    // after it for the other three.
    struct Case {
        const char* what;
        const Bytes* save;
        const Bytes* backup;
        int result;
        const Bytes* saveAfter;
        const Bytes* keptSave;   // what is set aside as save + ".damaged"
        const Bytes* keptBackup; // and as backup + ".damaged"
    } cases[] = {
        {"no files", nullptr, nullptr, CGameWindow::kNoSave, nullptr, nullptr, nullptr},
        // Nothing usable: what exists is set aside before a new game
        // takes its place.
        {"damaged, no backup", &damaged, nullptr, CGameWindow::kSaveDamaged, nullptr, &damaged, nullptr},
        {"damaged, damaged backup", &damaged, &damaged, CGameWindow::kSaveDamaged, nullptr, &damaged, &damaged},
        {"no save, damaged backup", nullptr, &damaged, CGameWindow::kSaveDamaged, nullptr, nullptr, &damaged},
        {"damaged, good backup", &damaged, &good, CGameWindow::kSaveLoaded, &good, nullptr, nullptr},
        {"no save, good backup", nullptr, &good, CGameWindow::kSaveLoaded, &good, nullptr, nullptr},
        {"good, damaged backup", &good, &damaged, CGameWindow::kSaveLoaded, &good, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ".damaged" files are cleared as well, since one left by an earlier case would pass
        // for a result of this one. Removing a file that does not exist is no error.
        for (const std::string& path : {save, backup, save + ".damaged", backup + ".damaged"})
            std::filesystem::remove(path);
        if (c.save)
            Put(save, *c.save);
        if (c.backup)
            Put(backup, *c.backup);
        Make();
        EXPECT_EQ(window->LoadSavedGame(), c.result);
        // A failed load must leave no quest behind, while a successful one must have built it.
        EXPECT_EQ(window->GetQuest() != nullptr, c.result == CGameWindow::kSaveLoaded);
        // When the backup was the source, the save has to exist again afterwards with the backup's
        // bytes. When nothing was usable its place has to be empty.
        EXPECT_EQ(std::filesystem::exists(save), c.saveAfter != nullptr);
        if (c.saveAfter) {
            EXPECT_EQ(File(save), *c.saveAfter);
        }
        EXPECT_EQ(std::filesystem::exists(save + ".damaged"), c.keptSave != nullptr);
        if (c.keptSave)
            EXPECT_EQ(File(save + ".damaged"), *c.keptSave);
        if (c.keptBackup)
            EXPECT_EQ(File(backup + ".damaged"), *c.keptBackup);
        // The player's notice goes with files being set aside: a damaged save replaced from a good
        // backup gives none.
        EXPECT_EQ(window->GetLoadNotice().empty(), !c.keptSave && !c.keptBackup);
        if (c.result == CGameWindow::kSaveLoaded) {
            EXPECT_EQ(TopScene(), "T1");
            EXPECT_EQ(window->GetGamePanel().GetInventory().GetCount(), 1);
        }
    }
}

// The refusal has to hold at each layer: the length, then the checksum, then the ranges of the
// values. Short files are tried at each length up to 300, which covers the header of 208, and in
// steps of 97 beyond it.
TEST_F(SaveGame, DamagedFilesAreRefusedWholeAndNeverCrash)
{
    StartSaveQuest();
    PlayALittle();
    const Bytes good = Save();
    // Has to come before the first load, which changes the window that the offset is measured
    // from.
    const size_t checksumAt = ChecksumOffset(good);
    const size_t quest = 208, panel = quest + size_t(Int(good, 192));
    // One probe is held, so the minigame block takes 16 bytes: the count at 0, the GUID at 4 and
    // the click count at 12. The ambient count's 4 bytes lie between it and the checksum.
    const size_t minigames = checksumAt - 4 - 16;
    const std::u16string path = Path(SaveFile() + ".test");
    // A path of its own keeps the real save and its backup out of the test. The result is 1 for a
    // refused file and 2 for a loaded one.
    const auto load = [&](const Bytes& bytes) {
        Put(SaveFile() + ".test", bytes);
        return window->LoadGameFile(path);
    };

    // Every shorter file, and one byte more.
    for (size_t size = 0; size < good.size(); size += size < 300 ? 1 : 97)
        ASSERT_EQ(load(Bytes(good.begin(), good.begin() + long(size))), 1) << size;
    // The length has to match exactly: a surplus byte is refused although the filler before it is
    // not looked at.
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_EQ(load(longer), 1);

    // One changed byte in each part of the file.
    const std::pair<const char*, size_t> flips[] = {
        {"level name", 4},      {"level name's length", 0}, {"scene name", 100}, {"quest size", 192},
        {"panel size", 196},    {"minigame size", 200},     {"quest state", quest + 8},
        {"panel state", panel}, {"minigame count", minigames}, {"minigame GUID", minigames + 4},
        {"minigame state", minigames + 12}, {"ambient count", checksumAt - 4}, {"checksum", checksumAt},
    };
    for (const auto& [what, at] : flips) {
        Bytes bytes = good;
        // The exclusive or changes the byte whatever its value was. The checksum is left alone, so
        // it no longer matches the file.
        bytes[at] ^= 0x41;
        EXPECT_EQ(load(bytes), 1) << what;
    }
    // The filler after the checksum is not read.
    Bytes filler = good;
    // The last byte is filler because the reserves for minigames and ambient sounds are far larger
    // than what is used here.
    filler.back() ^= 0x41;
    EXPECT_EQ(load(filler), 2);

    // Counts and sizes out of range with a checksum that matches.
    struct Edit {
        const char* what;
        size_t at;
        int32_t value;
    } edits[] = {
        {"a negative quest size", 192, -1},
        {"a negative ambient size", 204, -25504},
        {"a huge ambient size", 204, 0x7fffff00},
        {"more minigames", minigames, 2},
        {"a negative minigame count", minigames, -1},
        {"a GUID of no minigame", minigames + 4, 12345},
        {"a negative click count", minigames + 12, -5},
        {"too many ambient sounds", checksumAt - 4, 256},
        {"a negative ambient count", checksumAt - 4, -1},
    };
    // With the checksum made right, the range checks have to refuse the file by themselves. The
    // huge ambient size, 0x7fffff00, also tests the sum of the sizes: adding 208 and 13204 to it
    // exceeds the largest 32-bit int.
    for (const Edit& e : edits) {
        Bytes bytes = good;
        PutInt(bytes, e.at, e.value);
        EXPECT_EQ(load(Resigned(bytes, checksumAt)), 1) << e.what;
        // Some of the bad values lie behind the quest and panel states, so a refusal there has to
        // discard what was already read.
        EXPECT_EQ(window->GetQuest(), nullptr);
        EXPECT_EQ(Manager().GetHeldCount(), 0) << e.what;
    }
    // The unedited file still loads after all the refusals, which also shows that Resigned puts
    // the checksum in the right place.
    EXPECT_EQ(load(Resigned(good, checksumAt)), 2);
}

TEST_F(SaveGame, WritingKeepsTheOldSaveAsTheBackupAndAFailureKeepsBoth)
{
    StartSaveQuest();
    const Bytes first = Save();
    Play(50, 50);
    const Bytes second = Save();
    ASSERT_NE(first, second);
    EXPECT_EQ(File(SaveFile() + ".bp"), first);
    // The third state exists as a snapshot in memory only, with the second on disk and the first
    // as the backup.
    Play(1250, 50);
    ASSERT_TRUE(window->SaveState());

    // A disk that takes no more than a kilobyte a file.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with EFBIG, the "File too large" expected below.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The hard limit stays as it was, because a process without privileges could not raise it
    // again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    game::CFileNotices::GetInstance().Reset();
    std::string reason;
    const bool written = window->WriteSaveFile(&reason);
    // The limit applies to the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written) << "a failed save is never reported as success";
    EXPECT_NE(reason.find("File too large"), std::string::npos) << reason;
    EXPECT_EQ(game::CFileNotices::GetInstance().TakeNext().empty(), false) << "the first failure is told";
    EXPECT_EQ(File(SaveFile()), second);
    EXPECT_EQ(File(SaveFile() + ".bp"), first);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SaveFile()).parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    // Once the disk takes it again, the same snapshot is written.
    EXPECT_TRUE(window->WriteSaveFile());
    // There was no new SaveState: the failed write kept the snapshot, and the second save moves to
    // the backup only now that the third is written.
    EXPECT_EQ(File(SaveFile() + ".bp"), second);
    EXPECT_NE(File(SaveFile()), second);
}

TEST_F(SaveGame, ASaveThatCannotBeOpenedIsSetAsideNotTakenForNone)
{
    StartSaveQuest();
    Save();
    const std::string save = SaveFile();
    game::CFileNotices::GetInstance().Reset();
    // A folder in the save's place, with no backup.
    std::filesystem::remove(save);
    std::filesystem::remove(save + ".bp");
    ASSERT_TRUE(std::filesystem::create_directory(save));
    // The file inside keeps the folder from being deleted like an empty one, so setting it aside
    // has to move it with its content.
    ASSERT_TRUE(bf::test::WriteFileBytes(save + "/inside", "x"));
    Make();
    EXPECT_EQ(window->LoadSavedGame(), CGameWindow::kSaveDamaged) << "no new game is offered over it as if none";
    EXPECT_TRUE(std::filesystem::is_directory(save + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_FALSE(window->GetLoadNotice().empty());

    // The new game's saves no longer fail at the backup.
    StartSaveQuest();
    EXPECT_TRUE(window->SaveState());
    EXPECT_TRUE(window->WriteSaveFile());
    // The first write finds no save in place; the second has to turn the first into the backup,
    // which is the step a leftover folder would block.
    Play(50, 50);
    EXPECT_TRUE(window->SaveState());
    EXPECT_TRUE(window->WriteSaveFile());
    EXPECT_TRUE(std::filesystem::is_regular_file(save + ".bp"));
    EXPECT_FALSE(game::CFileNotices::GetInstance().HasPending());

    // A folder in its place with a good backup: the backup is loaded and
    // copied into the save's place.
    const Bytes good = File(save);
    // Needs remove_all, as the folder set aside earlier still contains its file.
    std::filesystem::remove_all(save + ".damaged");
    std::filesystem::remove(save);
    Put(save + ".bp", good);
    ASSERT_TRUE(std::filesystem::create_directory(save));
    Make();
    EXPECT_EQ(window->LoadSavedGame(), CGameWindow::kSaveLoaded);
    EXPECT_EQ(File(save), good);
    EXPECT_TRUE(std::filesystem::is_directory(save + ".damaged"));
}

TEST_F(SaveGame, AWorstCaseSnapshotFitsAndOneThatWouldNotIsRefused)
{
    // A full inventory and fifty minigames at their largest state.
    std::string blocks, objects;
    // Each item has its own block that takes it without a click, so the inventory fills by itself
    // during the frames below.
    for (int i = 0; i < 20; ++i) {
        const std::string id = "item" + std::to_string(i);
        objects += Area(id, "I" + std::to_string(i), 10 * i, 200, 10, 10);
        blocks += "<auto_action_block guid=\"A" + std::to_string(i) + "\" id=\"A" + std::to_string(i) +
                  "\"><commands><take_silent object=\"" + id + "\"/></commands></auto_action_block>";
    }
    // These 49 and the probe that "S1" has anyway make the fifty.
    for (int i = 0; i < 49; ++i)
        blocks += ProbeBlock("P" + std::to_string(i), Argument("takes", "0") + Argument("extra", "252"));
    StartSaveQuest(blocks, objects);
    for (int i = 0; i < 30; ++i)
        Frame();
    ASSERT_EQ(window->GetGamePanel().GetInventory().GetCount(), 20);
    ASSERT_EQ(Manager().GetHeldCount(), 50);
    const Bytes full = Save();
    EXPECT_EQ(int(full.size()), window->GetStateSize());

    // Minigames writing eight times their reserve do not fit the buffer.
    std::string large;
    // The extra of 2000 against the 252 above is what makes them too large.
    for (int i = 0; i < 49; ++i)
        large += ProbeBlock("P" + std::to_string(i), Argument("takes", "0") + Argument("extra", "2000"));
    StartSaveQuest(large);
    // Whatever is on disk at this point must survive both the refused snapshot and the write after
    // it.
    const Bytes before = File(SaveFile());
    EXPECT_FALSE(window->SaveState());
    window->WriteSaveFile();
    EXPECT_EQ(File(SaveFile()), before);
}

TEST_F(SaveGame, OnlyTheLevelNamedCeIsTheBonusChapter)
{
    // "NICE" ends in "CE", so a comparison of the ending or a search within the name would take it
    // for the bonus chapter.
    for (const char* level : {"NICE", "CE"}) {
        SCOPED_TRACE(level);
        StartSaveQuest();
        ASSERT_TRUE(window->StartLevel(qe::RecordName(level)));
        Save();
        // Set to the main story before loading, so that the value found for "CE" must come from
        // the load itself.
        Profile().SetCurrentLevel(kMainStoryRunning);
        Make();
        ASSERT_EQ(window->LoadSavedGame(), CGameWindow::kSaveLoaded);
        EXPECT_EQ(Profile().GetCurrentLevel(), std::string(level) == "CE" ? kBonusRunning : kMainStoryRunning);
    }
}

} // namespace
} // namespace game::test
