// What a minigame asks of the play screen, seen through a recording host:
// the standard shape's notices of opening and closing, and the quick-solve
// achievement, which a win within a minute of the activation asks for and
// a skip rules out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(HostedMinigameTest, TheStandardShapeTellsItsHostOfOpeningClosingAndAQuickWinOnce)
{
    struct Case {
        const char* name;
        int wait;
        bool skip;
        Calls calls;
    };
    const Case cases[] = {
        {"quick win", achievement::kQuickSolveTime - 1, false, {"opened", "closed", "achievement 10"}},
        {"a minute", achievement::kQuickSolveTime, false, {"opened", "closed"}},
        {"quick skip", 0, true, {"opened", "closed"}},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        CProbeMinigame probe;
        Hosted(probe);
        Advance(c.wait);
        if (c.skip)
            probe.Skip();
        probe.ReportSolved();
        probe.ReportSolved();
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_TRUE(probe.IsSolved()) << c.name;
    }
}

TEST_F(HostedMinigameTest, AMinigameWithoutAHostAsksNothing)
{
    CProbeMinigame probe;
    probe.Activate(view);
    probe.ReportSolved();
    EXPECT_TRUE(probe.IsSolved());
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
} // namespace game::test
