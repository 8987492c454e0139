// Construction of the application: game.xml, the window title, the user
// data folder and the log; initialisation and shutdown.
#include "tests/core/ApplicationTestDoubles.h"

#include "core/Files.h"
#include "core/Log.h"
#include "core/StandaloneApplicationWindows.h"
#include "core/ThreadPool.h"
#include "platform/FileSystem.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace bf::test {
namespace {

using core::CApplication;

// Keeps the low byte of each UTF-16 unit. A character beyond ASCII would come out wrong, so names
// used in these expectations must stay ASCII.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += static_cast<char>(c); // the texts here are ASCII
    return out;
}

// False for a missing path as well as for a plain file, so one check covers both that the entry
// exists and that it is a folder.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using ApplicationStartup = AppTest;

// The number splits at the hundreds, and the minor part is not padded: 205 gives 2 and 5, hence
// "2.5", and 1012 gives 10 and 12. A full_version replaces only the number after the product name,
// while a window_title replaces the whole text.
TEST_F(ApplicationStartup, WindowTitleIsComposedWhenNotGiven)
{
    struct Case {
        const char* attributes;
        const char* title;
    } cases[] = {
        {R"(product="Tide" version="205")", "Tide 2.5"},
        {R"(product="Tide" version="1012")", "Tide 10.12"},
        {R"(product="Tide" version="205" full_version="2.05 beta")", "Tide 2.05 beta"},
        {R"(product="Tide" version="205" window_title="The Tide")", "The Tide"},
        {R"(product="Tide")", "Tide 0.0"},
    };
    for (const Case& c : cases) {
        // Must come before the application is built: Init is never called here, so the title comes
        // from what the constructor reads in the current folder.
        WriteGameXml(c.attributes);
        CApplication app;
        EXPECT_EQ(Utf8(app.GetWindowTitle()), c.title) << c.attributes;
    }
}

// The constructor alone fills these values and registers the instance. The state is still
// StateCreated because Init has not run.
TEST_F(ApplicationStartup, SettingsAreReadFromGameXml)
{
    WriteGameXml(R"(debug="3" company="Harbour Lights" product="Tide" version="105")");
    CApplication app;
    EXPECT_EQ(app.GetDebugLevel(), 3u);
    EXPECT_EQ(Utf8(app.GetCompanyName()), "Harbour Lights");
    EXPECT_EQ(Utf8(app.GetProductName()), "Tide");
    EXPECT_EQ(app.GetVersion(), 105u);
    EXPECT_EQ(app.GetState(), CApplication::StateCreated);
    EXPECT_EQ(CApplication::GetInstance(), &app);
}

// Names from game.xml must not lead out of the user data folder. Each slash or backslash becomes
// an underscore, and a name that is just "." or ".." becomes a single one. Dots inside a longer
// name stay, so "x/../../y" turns into the one harmless level "x_.._.._y".
TEST_F(ApplicationStartup, DataFolderIsOneCompanyAndOneProductLevelUnderTheUserData)
{
    struct Case {
        const char* attributes;
        const char* folder; // below XDG_DATA_HOME
    } cases[] = {
        {R"(company="Harbour Lights" product="Tide")", "Harbour Lights/Tide"},
        {R"(product="Tide")", "Morvik Brenmoor/Tide"},           // absent company: the built-in one
        {R"(company="" product="Tide")", "Morvik Brenmoor/Tide"}, // empty likewise
        {R"(company="a/b\c" product="..")", "a_b_c/_"},
        {R"(company="." product="x/../../y")", "_/x_.._.._y"},
        {R"(company="Harbour")", "Harbour"}, // no product level without a product
    };
    for (const Case& c : cases) {
        WriteGameXml(c.attributes);
        CApplication app;
        const std::string expected = dataHome + "/" + c.folder;
        EXPECT_EQ(Utf8(app.GetAppDataFolder()), expected) << c.attributes;
        // Both levels exist as soon as the constructor returns, before any Init.
        EXPECT_TRUE(IsFolder(expected)) << c.attributes;
    }
}

TEST_F(ApplicationStartup, WithoutGameXmlEverySettingKeepsItsDefault)
{
    CApplication app;
    EXPECT_EQ(Utf8(app.GetCompanyName()), "Morvik Brenmoor");
    EXPECT_EQ(Utf8(app.GetProductName()), "");
    EXPECT_EQ(app.GetVersion(), 0u);
    EXPECT_EQ(app.GetDebugLevel(), 0u);
    // The leading space is what remains of "product version" when the product is empty; the absent
    // version reads as 0 and gives "0.0".
    EXPECT_EQ(Utf8(app.GetWindowTitle()), " 0.0");
    EXPECT_EQ(Utf8(app.GetAppDataFolder()), dataHome + "/Morvik Brenmoor");
    // The log opens in Init, once no other copy holds the data folder.
    EXPECT_FALSE(FileExistsW(app.GetAppDataFolder() + u"/log.bflog"));
}

// The second case leaves both attributes out and so pins the defaults: on demand is on, the debug
// level is 0.
TEST_F(ApplicationStartup, InitPreparesTheServicesWithTheOnDemandSettingAndDebugLevel)
{
    InstallMediaHooks();
    struct Case {
        const char* attributes;
        const char* onDemand;
        const char* debug;
    } cases[] = {{R"(product="Tide" all_on_demand="false" debug="3")", "0", "3"}, {R"(product="Tide")", "1", "0"}};
    for (const Case& c : cases) {
        // Without this, lines from the first case could satisfy the checks of the second.
        journal.lines.clear();
        WriteGameXml(c.attributes);
        // Declared before the application, which is given only its address. Locals are destroyed
        // in reverse order, so the platform object outlives its user.
        core::CStandaloneApplicationWindows system(false);
        CApplication app;
        app.SetSystemIntegration(&system);
        ASSERT_TRUE(app.Init());
        EXPECT_TRUE(journal.Has("renderer.EnumerateDisplayModes"));
        EXPECT_TRUE(journal.Has("gui.RegisterWidgetKinds"));
        EXPECT_TRUE(journal.Has(std::string("textures.OnDemand ") + c.onDemand)) << c.attributes;
        EXPECT_TRUE(journal.Has(std::string("sounds.OnDemand ") + c.onDemand)) << c.attributes;
        // From 3 on the audio manager writes its statistics.
        EXPECT_TRUE(journal.Has(std::string("sounds.DebugLevel ") + c.debug)) << c.attributes;
        EXPECT_NE(mt::CThreadPool::GetInstance(), nullptr);
        // The window class is registered: a second registration is refused.
        EXPECT_FALSE(system.RegisterWindowClass());
        app.Shutdown();
    }
}

// Init gets as far as opening the log, since the error is found there, but gives up before a
// thread pool exists.
TEST_F(ApplicationStartup, InitFailsWithoutAPlatformObject)
{
    CApplication app;
    EXPECT_FALSE(app.Init());
    EXPECT_EQ(mt::CThreadPool::GetInstance(), nullptr);
    // Brings buffered lines to disk, because the check below reads the file itself.
    CLog::GetInstance().Flush();
    const std::string log = ReadFileBytes(Utf8(app.GetAppDataFolder()) + "/log.bflog");
    EXPECT_NE(log.find("[app][3]: error in m_SystemIntegration->Init"), std::string::npos) << log;
}

TEST_F(ApplicationStartup, ACopyOnADataFolderAnotherHoldsIsToldAndLeavesItsLogAlone)
{
    WriteGameXml(R"(product="Tide")");
    const std::string folder = dataHome + "/Morvik Brenmoor/Tide";
    // mkdir makes one level at a time, so the company folder has to come before the product
    // folder.
    ASSERT_EQ(mkdir((dataHome + "/Morvik Brenmoor").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(WriteFileBytes(folder + "/log.bflog", "the running copy's lines\n"));
    // The running copy holds the data folder (its own runtime folder gave
    // it no other guard to meet).
    bool already = false;
    // The lock is taken in this very process, so the test also relies on a second lock attempt
    // from the same process being refused.
    platform::FolderLockHandle running = platform::LockFolder(folder, "game.lock", already);
    ASSERT_NE(running, nullptr);
    {
        core::CStandaloneApplicationWindows system(false);
        CApplication app;
        app.SetSystemIntegration(&system);
        EXPECT_FALSE(app.Init());
        const std::vector<platform::RecordedMessageBox> boxes = platform::GetRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("already running"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(mt::CThreadPool::GetInstance(), nullptr);
    }
    // Read after the inner block has ended, so it covers the destructor of the refused application
    // as well as its Init: neither truncated the file nor added to it.
    EXPECT_EQ(ReadFileBytes(folder + "/log.bflog"), "the running copy's lines\n");
    platform::UnlockFolder(running);
}

// Temporary files carry the process id of their writer, and Init deletes those whose writer is
// gone. The test plants one in the saves folder and one in the data folder itself, next to a
// finished save that must survive.
TEST_F(ApplicationStartup, InitRemovesWhatEndedWritersLeftInTheGameFolders)
{
    WriteGameXml(R"(product="Tide")");
    const std::string saves = dataHome + "/Morvik Brenmoor/Tide/saves";
    std::filesystem::create_directories(saves);
    // A writer that has ended.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string ended = std::to_string(child);
    // With a child id of 4321 the first name ends in "abcd1234.save.tmp4321_0".
    const std::string left[] = {saves + "/abcd1234.save.tmp" + ended + "_0",
                                dataHome + "/Morvik Brenmoor/Tide/log.bflog.tmp" + ended + "_1"};
    for (const std::string& path : left)
        ASSERT_TRUE(WriteFileBytes(path, "half a save"));
    ASSERT_TRUE(WriteFileBytes(saves + "/abcd1234.save", "the save"));
    core::CStandaloneApplicationWindows system(false);
    CApplication app;
    app.SetSystemIntegration(&system);
    ASSERT_TRUE(app.Init());
    for (const std::string& path : left)
        EXPECT_FALSE(FileExistsW(std::u16string(path.begin(), path.end()))) << path;
    EXPECT_EQ(ReadFileBytes(saves + "/abcd1234.save"), "the save");
    app.Shutdown();
}

// Records when the platform object is told to destroy the window.
class RecordingSystem : public core::CStandaloneApplicationWindows {
public:
    explicit RecordingSystem(Journal& journal) : CStandaloneApplicationWindows(false), m_Journal(journal) {}
    // Samples the timer and the pool at the moment of the call and only then passes it on, so the
    // journal shows what was still alive when the window went.
    void DestroyWindow() override
    {
        m_Journal.Add("system.DestroyWindow");
        m_Journal.Add(std::string("timer running ") + (core::CFrameTimer::GetInstance().IsRunning() ? "1" : "0"));
        m_Journal.Add(std::string("pool ") + (mt::CThreadPool::GetInstance() ? "1" : "0"));
        CStandaloneApplicationWindows::DestroyWindow();
    }

private:
    Journal& m_Journal;
};

// Shutdown has to let go of the windows and the device while the native window exists, and the
// timer and pool stop only after that window is destroyed.
TEST_F(ApplicationStartup, ShutdownReleasesInOrderAndOnlyOnce)
{
    WriteGameXml(R"(product="Tide")");
    InstallMediaHooks();
    RecordingSystem system(journal);
    {
        CApplication app;
        app.SetSystemIntegration(&system);
        ASSERT_TRUE(app.Init());
        // Starts the frame timer; otherwise "timer running 1" could not be observed during
        // shutdown.
        app.SetFrameRate(60);
        ASSERT_TRUE(app.SetWindowSize(false, true, 800, 600));
        ASSERT_NE(platform::GetMainWindow(), nullptr);
        // Drops the lines of startup, because the whole journal is compared below and one extra
        // line would fail it.
        journal.lines.clear();

        app.Shutdown();
        const std::vector<std::string> expected = {
            "gui.ReleaseWindows", "renderer.ReleaseDevice all", "system.DestroyWindow", "timer running 1", "pool 1",
            "sounds.Shutdown",
        };
        EXPECT_EQ(journal.lines, expected);
        EXPECT_TRUE(app.IsShutDown());
        EXPECT_EQ(app.GetState(), CApplication::StateShutDown);
        EXPECT_EQ(platform::GetMainWindow(), nullptr);
        EXPECT_FALSE(core::CFrameTimer::GetInstance().IsRunning());
        EXPECT_EQ(mt::CThreadPool::GetInstance(), nullptr);
        // The mouse must not stay confined to a window that no longer exists.
        EXPECT_FALSE(platform::headless::GetState().clipped);

        // Neither a second call nor the destructor repeats it.
        app.Shutdown();
    }
    // Counted after the block, so the explicit calls and the destructor are all included.
    EXPECT_EQ(journal.Count("gui.ReleaseWindows"), 1);
    EXPECT_EQ(journal.Count("sounds.Shutdown"), 1);
    EXPECT_EQ(CApplication::GetInstance(), nullptr);
}

// The request by itself changes nothing visible; the next FrameUpdate carries out the shutdown.
// This works even for an application that was never initialised and has no platform object.
TEST_F(ApplicationStartup, RequestedShutdownEndsTheNextFrameUpdate)
{
    CApplication app;
    app.RequestShutdown();
    EXPECT_FALSE(app.IsShutDown());
    app.FrameUpdate();
    EXPECT_TRUE(app.IsShutDown());
    EXPECT_TRUE(journal.Has("gui.ReleaseWindows"));
}

} // namespace
} // namespace bf::test
