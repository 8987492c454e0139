// Objects of static lifetime that the program fills only at run time are
// destroyed at exit after the lists the framework keeps, when those lists
// were first used later than the objects were constructed. Their destructors
// still reach the lists; each case runs in a child process that exits
// normally, so that the sanitizers see the whole teardown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "anim/ClipObjectTestSupport.h"
#include "graphics/Flash.h"

namespace bf::test {
namespace {

// Constructed before the program entry, so destroyed after everything first
// used later.
std::unique_ptr<graphics::CFlash> g_StaticMovie;
std::unique_ptr<CRecordingObject> g_StaticClipObject;

class StaticTeardown : public ::testing::Test {
protected:
    // The child runs the program from its start, so nothing of the parent's
    // run has touched the framework's lists before the case does.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StaticTeardown, MovieHeldByAStaticOutlivesTheMovieList)
{
    EXPECT_EXIT(
        {
            g_StaticMovie = std::make_unique<graphics::CFlash>(u"", 64, 64, CFixedString<char, 88>());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StaticTeardown, ClipObjectHeldByAStaticOutlivesTheClipSoundList)
{
    EXPECT_EXIT(
        {
            g_StaticClipObject = std::make_unique<CRecordingObject>();
            // Another object's sound is still listed when the program ends.
            static CRecordingObject* const other = new CRecordingObject;
            misc::anim::RegisterClipSound(other, 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace bf::test
