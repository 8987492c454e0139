// The single-instance guard across processes, its folder and its names.
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "platform/WindowBackend.h"
#include "platform/WindowHeadless.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Runs the body in a child process; its return value is the exit status.
template <typename Body>
int InChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> FilesIn(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

LResult Proc(WindowHandle, uint32_t, WParam, LParam)
{
    return 0;
}

// Pumps the queue until a message comes or the time has passed.
bool PeekWithin(Message& m, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (PeekMessage(m))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        chmod(m_Runtime.Path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_Runtime.Path().c_str(), 1);
        headless::Enable();
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // Under /tmp, not the build folder: a socket's path is limited to 107
    // bytes, and a deep checkout would leave no room for the names tested.
    bf::test::TempDir m_Runtime{"/tmp"};
};

} // namespace

TEST_F(SingleInstance, SecondProcessIsRefusedAndWakesTheFirst)
{
    WindowClass c;
    c.name = u"GuardTest";
    c.proc = Proc;
    ASSERT_TRUE(RegisterWindowClass(c));
    WindowHandle w = CreateMainWindow(u"GuardTest", u"", WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(w, nullptr);
    const uint32_t wake = RegisterWindowMessage(u"NotifyGame");

    bool already = true;
    InstanceLockHandle lock = CreateInstanceLock(u"GameMutexBF", wake, already);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(already);

    // 0: refused and woke the first; 1: not refused; 2: no wake-up.
    const int child = InChild([] {
        bool childAlready = false;
        InstanceLockHandle second = CreateInstanceLock(u"GameMutexBF", 1, childAlready);
        if (second || !childAlready)
            return 1;
        return WakeInstance(u"GameMutexBF") ? 0 : 2;
    });
    ASSERT_EQ(child, 0);

    Message m;
    ASSERT_TRUE(PeekWithin(m, 1000));
    EXPECT_EQ(m.window, w);
    EXPECT_EQ(m.message, wake);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_FALSE(PeekWithin(m, 300)) << "one wake-up, one message";

    // Once released, the next process gets the guard; nobody listens to
    // wake-ups any more.
    CloseInstanceLock(lock);
    EXPECT_FALSE(WakeInstance(u"GameMutexBF"));
    EXPECT_EQ(InChild([] {
                  bool childAlready = true;
                  InstanceLockHandle l = CreateInstanceLock(u"GameMutexBF", 0, childAlready);
                  return l && !childAlready ? 0 : 1;
              }),
              0);

    DestroyWindow(w);
    UnregisterWindowClass(u"GuardTest");
}

TEST_F(SingleInstance, TheQueueLooksForWakeUpsAtMostEveryTenthOfASecond)
{
    WindowClass c;
    c.name = u"PollTest";
    c.proc = Proc;
    ASSERT_TRUE(RegisterWindowClass(c));
    WindowHandle w = CreateMainWindow(u"PollTest", u"", WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(w, nullptr);
    const uint32_t wake = RegisterWindowMessage(u"NotifyPoll");
    bool already = true;
    InstanceLockHandle lock = CreateInstanceLock(u"PollMutexBF", wake, already);
    ASSERT_NE(lock, nullptr);

    // Frames pumping the queue as fast as they can make no call to the
    // system for each pump: a look at the socket every 100 ms at most.
    Message m;
    const unsigned before = detail::InstanceAcceptPasses();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i)
        PeekMessage(m);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(detail::InstanceAcceptPasses() - before, unsigned(ms / 100) + 1) << ms << " ms";

    // A wake-up still arrives.
    ASSERT_EQ(InChild([] { return WakeInstance(u"PollMutexBF") ? 0 : 1; }), 0);
    ASSERT_TRUE(PeekWithin(m, 1000));
    EXPECT_EQ(m.message, wake);

    CloseInstanceLock(lock);
    DestroyWindow(w);
    UnregisterWindowClass(u"PollTest");
}

TEST_F(SingleInstance, NamesStayInsideThePrivateFolder)
{
    EXPECT_EQ(GetInstanceFolder(), m_Runtime.Path());
    bool already = true;
    InstanceLockHandle lock = CreateInstanceLock(u"../up/../../Game \u00e9", 0, already);
    ASSERT_NE(lock, nullptr);
    const std::set<std::string> files = FilesIn(m_Runtime.Path());
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& name : files)
        EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_TRUE(files.count("%2E%2E%2Fup%2F%2E%2E%2F%2E%2E%2FGame%20%C3%A9.lock"));
    CloseInstanceLock(lock);

    // A second lock of the same name in this process is refused too.
    lock = CreateInstanceLock(u"Game", 0, already);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(CreateInstanceLock(u"Game", 0, already), nullptr);
    EXPECT_TRUE(already);
    CloseInstanceLock(lock);

    EXPECT_EQ(CreateInstanceLock(u"", 0, already), nullptr);
    EXPECT_FALSE(already);
}

TEST_F(SingleInstance, RuntimeFolderOthersCanEnterIsNotUsed)
{
    chmod(m_Runtime.Path().c_str(), 0755);
    const std::string folder = GetInstanceFolder();
    EXPECT_NE(folder, m_Runtime.Path());
    ASSERT_FALSE(folder.empty());
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, getuid());
}
