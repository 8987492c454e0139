// The log shared by several threads (also run under ThreadSanitizer).
#include "core/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using bf::CLog;

TEST(LogThreads, LinesOfManyThreadsNeverInterleave)
{
    bf::test::TempDir dir;
    std::string path = dir / "log.bflog";
    std::u16string widePath(path.begin(), path.end());
    CLog::GetInstance().Open(widePath.c_str());
    ASSERT_TRUE(CLog::GetInstance().IsOpen());

    constexpr int kThreads = 8;
    constexpr int kLines = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, because the loop changes it while the threads are running.
        threads.emplace_back([t] {
            // Every fourth line is longer than the line buffer.
            std::string body(t % 2 ? 1500 : 40, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) {
                // Narrow and wide printing alternate within each thread, so both paths compete for
                // the same log.
                if (i % 4 == 0)
                    CLog::GetInstance().Print("thread", 1, "%d %d %s.", t, i, body.c_str());
                else
                    CLog::GetInstance().PrintWide("thread", 1, u"%d %d %hs.", t, i, body.substr(0, 30).c_str());
            }
        });
    }
    // All writers must have finished before Close, or late lines would be missing from the count.
    for (std::thread& thread : threads)
        thread.join();
    CLog::GetInstance().Close();

    // regex_match has to cover the whole line, so a fragment of another line before or after it
    // fails the test.
    const std::regex shape(R"(\[\d\d:\d\d:\d\d:\d\d\d\]\[thread\]\[1\]: (\d) (\d+) ([a-h]+)\.)");
    std::vector<int> next(kThreads, 0);
    int count = 0;
    std::istringstream in(bf::test::ReadFileBytes(path));
    for (std::string line; std::getline(in, line);) {
        // Skips the lines the log writes about its own opening and closing.
        if (line.find("[log]") != std::string::npos)
            continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line.substr(0, 80);
        int t = std::stoi(m[1]);
        // Line numbers must rise by one within each thread, which catches lost, repeated and
        // reordered lines; the order between threads is free.
        EXPECT_EQ(std::stoi(m[2]), next[t]++);
        // Each thread writes a single letter, 'c' for thread 2, so a foreign letter means mixed
        // text.
        EXPECT_EQ(m[3].str(), std::string(m[3].length(), static_cast<char>('a' + t)));
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

} // namespace
