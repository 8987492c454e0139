// The game's kept files under faults, through the file hooks of the
// platform layer (platform/TestHooks.h). A short play that saves (a saved
// game continued, the lantern taken, the program closed) is ended at every
// file operation under the data folder in turn, and each next start must
// load exactly the last save that was committed and leave nothing behind;
// the same play with each operation failing in turn goes on and leaves
// every file whole; a disk that fills keeps the previous save, and a later
// save with room succeeds; pipes and folders under the kept files' names
// neither hang nor stop the game; and a second copy on the same data folder
// ends without touching the first.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"
#include "support/TestSupport.h"

namespace bf::test {
namespace {

const std::string kFolder = "Lantern Hollow Games/Lantern Hollow/";
const std::string kSave = kFolder + "saves/abcd1234.save";
const std::string kProfile = kFolder + "saves/abcd1234.prf";
const std::string kSettings = kFolder + "saves/settings.xml";

// The clock moves 200 ms a frame: the menus and the play go through the
// same steps in far fewer frames.
constexpr int kStepMs = 200;
// The lantern in the study, taken a few seconds into the new game.
constexpr int kLanternX = 1110, kLanternClickY = 560;
// The player plays full screen, which is also what the game falls back to
// when its settings cannot be read: a fault there leaves the play's course
// as it was. The offscreen desktop's full screen is 4:3, so the recorded
// design points move left by the columns it leaves out.
constexpr int kFullScreen = 1;

ProgramRun StepRun(std::vector<std::string> records, int endMs)
{
    records.push_back(Record(600000, 2, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.frames = {FrameAt(endMs, kStepMs)};
    run.environment = {{"BF_TEST_FRAME_MS", std::to_string(kStepMs)}, {"BF_TEST_SEED", "7"}};
    return run;
}

// A new game, ended by the program's last frame: its exit hook writes the
// first save, the profile and the settings.
ProgramRun NewGame()
{
    std::vector<std::string> records;
    AppendNewGame(records);
    ProgramRun run = StepRun(Shifted(records, -kCut4x3), 18000);
    run.userFiles = NewGameUserFiles(kFullScreen);
    return run;
}

// The next start: Play continues the saved game (or, without one, offers a
// new one); the program ends soon after. With play, the lantern is taken in
// the continued game first: a new snapshot, which the end saves with the
// old save as its backup.
ProgramRun NextStart(const std::map<std::string, std::string>& files, bool play = false)
{
    std::vector<std::string> records;
    AppendPlay(records);
    if (play)
        AppendClick(records, 12500, kLanternX, kLanternClickY);
    ProgramRun run = StepRun(Shifted(records, -kCut4x3), play ? 15000 : 11000);
    for (const auto& [path, bytes] : files)
        if (path.find("log.bflog") == std::string::npos && path.find("game.lock") == std::string::npos)
            run.userFiles.emplace_back(path, bytes);
    return run;
}

bool IsTemporary(const std::string& path)
{
    return path.find(".tmp") != std::string::npos;
}

std::vector<std::string> Temporaries(const std::map<std::string, std::string>& files)
{
    std::vector<std::string> found;
    for (const auto& [path, bytes] : files)
        if (IsTemporary(path))
            found.push_back(path);
    return found;
}

// An XML file the game keeps, whole: its declaration and its one element
// closed at the end.
bool WholeXml(const std::string& text)
{
    return text.rfind("<?xml", 0) == 0 && text.size() > 4 && text.compare(text.size() - 4, 4, "/>\r\n") == 0;
}

struct Reference {
    std::map<std::string, std::string> start; // a player with the first save
    std::string firstSave;
    std::string lastSave; // after the play, with the first as its backup
    std::vector<std::string> operations; // "N op path bytes" of the play
    uint64_t bytesWritten = 0;
};

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The play that saves, after the start files.
ProgramRun ThePlay(const Reference& r)
{
    return NextStart(r.start, true);
}

// A new game gives the first save; the play, without faults, the second,
// its file operations traced.
const Reference& TheReference()
{
    static const Reference reference = [] {
        Reference r;
        const ProgramResult first = RunGame(NewGame());
        EXPECT_EQ(first.exitCode, 0) << first.output;
        r.start = first.userFiles;
        if (first.userFiles.count(kSave))
            r.firstSave = first.userFiles.at(kSave);
        TempDir trace;
        ProgramRun run = ThePlay(r);
        run.environment.emplace_back("BF_TEST_FILE_TRACE", trace / "trace.txt");
        const ProgramResult result = RunGame(run);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        if (result.userFiles.count(kSave) && result.userFiles.count(kSave + ".bp")) {
            r.lastSave = result.userFiles.at(kSave);
            EXPECT_EQ(result.userFiles.at(kSave + ".bp"), r.firstSave);
        }
        r.operations = ReadLines(trace / "trace.txt");
        for (const std::string& line : r.operations) {
            // "N op path bytes"; the path may hold spaces.
            std::istringstream fields(line);
            std::string number, op;
            fields >> number >> op;
            if (op == "write")
                r.bytesWritten += std::stoull(line.substr(line.rfind(' ') + 1));
        }
        return r;
    }();
    return reference;
}

// Runs body(n) for n = 1..count on a few threads at once.
template <class Body>
void ForEachPoint(size_t count, Body body)
{
    std::atomic<size_t> next{1};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&] {
            for (size_t n; (n = next.fetch_add(1)) <= count;)
                body(n);
        });
    for (std::thread& worker : workers)
        worker.join();
}

// The saves on disk are ones the play committed, byte for byte.
::testing::AssertionResult CommittedSaves(const std::map<std::string, std::string>& files, const Reference& r)
{
    if (files.count(kSave)) {
        const std::string& save = files.at(kSave);
        if (save != r.firstSave && save != r.lastSave)
            return ::testing::AssertionFailure() << "the save is neither committed version (" << save.size()
                                                 << " bytes)";
    }
    if (files.count(kSave + ".bp") && files.at(kSave + ".bp") != r.firstSave)
        return ::testing::AssertionFailure() << "the backup is not the first save";
    for (const std::string& xml : {kProfile, kSettings})
        if (!files.count(xml) || !WholeXml(files.at(xml)))
            return ::testing::AssertionFailure() << xml << " is missing or cut short";
    return ::testing::AssertionSuccess();
}

std::string Describe(const Reference& r, size_t n)
{
    return "at operation " + (n - 1 < r.operations.size() ? r.operations[n - 1] : std::to_string(n));
}

TEST(FileFaultProgram, EndedAtAnyFileOperationTheNextStartLoadsTheLastCommittedSave)
{
    const Reference& r = TheReference();
    ASSERT_FALSE(r.lastSave.empty()) << "the play wrote no save and backup";
    ASSERT_NE(r.firstSave, r.lastSave);
    ASSERT_GT(r.operations.size(), 15u);
    std::mutex mutex;
    ForEachPoint(r.operations.size(), [&](size_t n) {
        ProgramRun run = ThePlay(r);
        run.environment.emplace_back("BF_TEST_FILE_FAULT", "kill:" + std::to_string(n));
        const ProgramResult killed = RunGame(run);
        const ProgramResult next = RunGame(NextStart(killed.userFiles));
        std::lock_guard<std::mutex> lock(mutex);
        const std::string where = Describe(r, n);
        EXPECT_EQ(killed.exitCode, 128 + 9) << where << "\n" << killed.output;
        EXPECT_TRUE(CommittedSaves(killed.userFiles, r)) << where;
        EXPECT_EQ(next.exitCode, 0) << where << "\n" << next.output;
        EXPECT_EQ(next.log.find("is damaged"), std::string::npos) << where << "\n" << next.log;
        if (killed.userFiles.count(kSave)) {
            EXPECT_NE(next.log.find("was loaded"), std::string::npos) << where << "\n" << next.log;
            EXPECT_EQ(next.log.find("its backup was loaded"), std::string::npos) << where;
        }
        EXPECT_TRUE(Temporaries(next.userFiles).empty()) << where << ": " << Temporaries(next.userFiles).front();
    });
}

TEST(FileFaultProgram, AFailedFileOperationLeavesEveryFileWholeAndNothingBehind)
{
    const Reference& r = TheReference();
    ASSERT_GT(r.operations.size(), 15u);
    std::mutex mutex;
    ForEachPoint(r.operations.size(), [&](size_t n) {
        ProgramRun run = ThePlay(r);
        run.environment.emplace_back("BF_TEST_FILE_FAULT", "fail:" + std::to_string(n));
        const ProgramResult result = RunGame(run);
        std::lock_guard<std::mutex> lock(mutex);
        const std::string where = Describe(r, n);
        EXPECT_EQ(result.exitCode, 0) << where << "\n" << result.output;
        EXPECT_TRUE(CommittedSaves(result.userFiles, r)) << where;
        EXPECT_TRUE(Temporaries(result.userFiles).empty()) << where << ": " << Temporaries(result.userFiles).front();
    });
}

TEST(FileFaultProgram, AFullDiskKeepsThePreviousSaveAndALaterSaveWithRoomSucceeds)
{
    const Reference& r = TheReference();
    ASSERT_FALSE(r.lastSave.empty());
    // Room for exactly what the play writes: the backup costs no room.
    {
        ProgramRun run = ThePlay(r);
        run.environment.emplace_back("BF_TEST_DISK_FULL", std::to_string(r.bytesWritten));
        const ProgramResult result = RunGame(run);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        ASSERT_EQ(result.userFiles.count(kSave), 1u);
        EXPECT_EQ(result.userFiles.at(kSave), r.lastSave);
        EXPECT_EQ(result.userFiles.at(kSave + ".bp"), r.firstSave);
    }
    // Half a save too little at the end: the last save fails, the first
    // stays whole, and the log says which file and why.
    ProgramRun run = ThePlay(r);
    run.environment.emplace_back("BF_TEST_DISK_FULL", std::to_string(r.bytesWritten - r.lastSave.size() / 2));
    const ProgramResult full = RunGame(run);
    EXPECT_EQ(full.exitCode, 0) << full.output;
    ASSERT_EQ(full.userFiles.count(kSave), 1u);
    EXPECT_EQ(full.userFiles.at(kSave), r.firstSave);
    EXPECT_TRUE(LogHasLines(full.log, {"abcd1234.save", "No space left on device"}));
    EXPECT_TRUE(Temporaries(full.userFiles).empty());
    // With room again, the next start continues the first save and saves.
    const ProgramResult next = RunGame(NextStart(full.userFiles, true));
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(LogHasLines(next.log, {"The saved game", "was loaded"}));
    ASSERT_EQ(next.userFiles.count(kSave + ".bp"), 1u) << "no save was written";
    EXPECT_EQ(next.userFiles.at(kSave + ".bp"), r.firstSave);
}

// A data folder of the test's own making, for what RunGame cannot place.
struct SharedData {
    TempDir home;
    std::string Folder() const { return home / kFolder; }
    void Place(const std::vector<std::pair<std::string, std::string>>& files) const
    {
        for (const auto& [path, bytes] : files) {
            std::filesystem::create_directories(std::filesystem::path(home / path).parent_path());
            WriteFileBytes(home / path, bytes);
        }
    }
};

TEST(FileFaultProgram, PipesAndFoldersUnderKeptNamesNeitherHangNorStopTheGame)
{
    // A pipe in place of the settings and one named like a second profile:
    // opening either would wait for a writer that never comes.
    {
        SharedData data;
        data.Place(NewGameUserFiles(kFullScreen));
        std::filesystem::remove(data.home / kSettings);
        ASSERT_EQ(::mkfifo((data.home / kSettings).c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo((data.home / (kFolder + "saves/efgh5678.prf")).c_str(), 0600), 0);
        ProgramRun run = NewGame();
        run.userFiles.clear();
        run.environment.emplace_back("XDG_DATA_HOME", data.home.Path());
        run.timeoutSeconds = 300;
        const ProgramResult result = RunGame(run);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        const std::string log = ReadFileBytes(data.Folder() + "log.bflog");
        EXPECT_NE(log.find("settings.xml is not a regular file"), std::string::npos) << log;
        EXPECT_NE(log.find("efgh5678.prf is not a regular file"), std::string::npos) << log;
        EXPECT_TRUE(LogHasLines(log, {"app init complete", "app destroyed"}));
    }
    // A folder in place of the save: not read as a save but set aside as a
    // damaged one, and the game goes on.
    SharedData data;
    data.Place(NewGameUserFiles(kFullScreen));
    ASSERT_TRUE(std::filesystem::create_directory(data.home / kSave));
    ProgramRun run = NewGame();
    run.userFiles.clear();
    run.environment.emplace_back("XDG_DATA_HOME", data.home.Path());
    run.timeoutSeconds = 300;
    const ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string log = ReadFileBytes(data.Folder() + "log.bflog");
    EXPECT_TRUE(LogHasLines(log, {"abcd1234.save cannot be read: it is a folder", "abcd1234.save was kept aside as",
                                  "abcd1234.save.damaged", "app destroyed"}));
    EXPECT_TRUE(std::filesystem::is_directory(data.home / (kSave + ".damaged")));
    EXPECT_FALSE(std::filesystem::is_directory(data.home / kSave));
}

TEST(FileFaultProgram, ASecondCopyOnTheSameDataFolderEndsAndLeavesTheFirstAlone)
{
    SharedData data;
    data.Place(NewGameUserFiles());
    // Each copy has a runtime folder of its own (RunGame makes one per run),
    // so only the data folder's lock can tell them apart.
    ProgramRun first;
    first.seconds = 12;
    first.environment = {{"XDG_DATA_HOME", data.home.Path()}};
    ProgramResult firstResult;
    std::thread firstCopy([&] { firstResult = RunGame(first); });
    // The first copy holds the data folder once its lock file is there (the
    // log is written in blocks, so it tells nothing yet).
    const std::string log = data.Folder() + "log.bflog";
    for (int i = 0; i < 600 && !std::filesystem::exists(data.Folder() + "game.lock"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ProgramRun second;
    second.seconds = 60;
    second.environment = {{"XDG_DATA_HOME", data.home.Path()}};
    const ProgramResult secondResult = RunGame(second);
    const std::string during = ReadFileBytes(log);
    firstCopy.join();
    ASSERT_TRUE(std::filesystem::exists(data.Folder() + "game.lock"));
    EXPECT_EQ(secondResult.exitCode, 0) << secondResult.output;
    EXPECT_NE(secondResult.output.find("already running"), std::string::npos) << secondResult.output;
    // The first copy's log was not cut or taken over: it holds the first
    // copy's whole run and nothing of the second's.
    EXPECT_EQ(during.find("already running"), std::string::npos);
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.output;
    const std::string after = ReadFileBytes(log);
    EXPECT_TRUE(LogHasLines(after, {"app created", "log created", "app init complete", "app destroyed"}));
    EXPECT_EQ(after.find("already running"), std::string::npos);
    EXPECT_EQ(after.find("app created", after.find("app created") + 1), std::string::npos) << "two runs in the log";
}

} // namespace
} // namespace bf::test
