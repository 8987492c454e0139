#include "core/Assert.h"

#include "core/Log.h"
#include "core/MessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Outside any anonymous namespace so that its name is exported and shows in
// call stacks. The store after the call keeps an optimised build from making
// the call a jump (a tail call), which would leave this frame off the stack.
__attribute__((noinline)) void AssertTestCaller()
{
    static volatile int calls = 0;
    bf::AssertFailedW(u"count == %d", u"widgets.cpp", 77, 3);
    calls = calls + 1;
}

namespace {

class AssertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Path = m_Dir / "log.bflog";
        std::u16string wide(m_Path.begin(), m_Path.end());
        bf::CLog::GetInstance().Open(wide.c_str());
    }
    void TearDown() override
    {
        bf::CLog::GetInstance().Close();
        bf::SetSilentMessages(false);
    }
    std::string OnDisk() { return bf::test::ReadFileBytes(m_Path); }

    bf::test::TempDir m_Dir;
    std::string m_Path;
};

TEST_F(AssertTest, NarrowReportIsLoggedWithCutExpression)
{
    bf::AssertFailed("index < %d", "list.cpp", 12, 5);
    EXPECT_NE(OnDisk().find("[assert][3]: assertion failed \"index < 5\", file \"list.cpp\" line 12\n"),
              std::string::npos);
    std::string longExpression(150, 'e');
    bf::AssertFailed("%s", "list.cpp", 13, longExpression.c_str());
    EXPECT_NE(OnDisk().find("assertion failed \"" + std::string(99, 'e') + "\", file"), std::string::npos);
}

TEST_F(AssertTest, WideReportWithSilentMessagesLogsStackAndReturns)
{
    bf::SetSilentMessages(true);
    testing::internal::CaptureStderr();
    AssertTestCaller();
    std::string stack = testing::internal::GetCapturedStderr();
    EXPECT_NE(OnDisk().find("[assert][3]: assertion failed \"count == 3\", file \"widgets.cpp\" line 77\n"),
              std::string::npos);
    EXPECT_EQ(stack.rfind("Backtrace() returned ", 0), 0u) << stack;
    // The innermost frame shown is the caller of the assertion handler.
    size_t firstFrame = stack.find('\n') + 1;
    EXPECT_NE(stack.find("AssertTestCaller()", firstFrame), std::string::npos) << stack;
    EXPECT_LT(stack.find("AssertTestCaller()", firstFrame), stack.find('\n', firstFrame)) << stack;
}

TEST(AssertDeathTest, WideReportEndsTheProcessUnlessSilent)
{
    bf::SetSilentMessages(false);
    EXPECT_DEATH(AssertTestCaller(), "Assertion failed: count == 3, file widgets.cpp, line 77");
}

} // namespace
