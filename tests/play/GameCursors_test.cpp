/*
 * Checks which mouse cursor the play window shows and that the game's own cursors are added to the
 * cursor set. The first test needs no window: it puts a table of target states, object names and
 * helper flags through PickCursor. The second makes the play window twice and looks at the cursor
 * set, which belongs to the process and so outlives both windows.
 */
#include "game/play/scene/GameCursors.h"

#include "PlayTestSupport.h"

namespace game::test {
namespace {

TEST(GameCursorRule, PicksByTargetStateNamePrefixAndHelperItem)
{
    const struct {
        int state;
        const char* name;
        bool helper;
        int cursor;
    } cases[] = {
        {0, "", false, bf::kCursorPointer},
        {1, "door", false, CGameCursors::kNeedsItem},
        {2, "door", false, CGameCursors::kAcceptsItem},
        {3, "tk_key", false, CGameCursors::kTake},
        {3, "tp_book", false, CGameCursors::kTake},
        {3, "lp_window", false, CGameCursors::kLook},
        {3, "ev_clock", false, bf::kCursorPointer},
        {3, "lamp", false, bf::kCursorHand},
        {3, "tk_", false, CGameCursors::kTake},
        // Names shorter than a prefix have none.
        {3, "tk", false, bf::kCursorHand},
        {3, "t", false, bf::kCursorHand},
        {3, "", false, bf::kCursorHand},
        {3, "TK_key", false, bf::kCursorHand},
        {4, "to_hall", false, CGameCursors::kNavigationArrows},
        {5, "box_zone", false, CGameCursors::kLook},
        // The helper's item wins over every state.
        {0, "", true, CGameCursors::kHelperItem},
        {2, "door", true, CGameCursors::kHelperItem},
        {3, "tk_key", true, CGameCursors::kHelperItem},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGameCursors::PickCursor(c.state, c.name, c.helper), c.cursor)
            << "state " << c.state << " name '" << c.name << "' helper " << c.helper;
}

class GameCursorsTest : public PlayFixture {};

TEST_F(GameCursorsTest, TheSixCursorsAreAddedOncePerProcess)
{
    LoadQuest(FixtureQuestXml());
    Make();
    const bf::CCursorSet& table = bf::CCursorManager::GetInstance().GetCursors();
    // Taken after the first window, so the test does not depend on how many cursors were there
    // before. The second window must leave this number as it is.
    const int count = table.GetCount();
    ASSERT_TRUE(CGameCursors::IsRegistered());
    // Find is not a const member, hence the cast; the set is only read here.
    for (int id = 0; id <= 5; ++id)
        ASSERT_NE(const_cast<bf::CCursorSet&>(table).Find(id), nullptr) << id;
    EXPECT_EQ(std::string(const_cast<bf::CCursorSet&>(table).Find(4)->imageName.Chars()), "gui_cursors_magic");
    EXPECT_EQ(std::string(const_cast<bf::CCursorSet&>(table).Find(3)->iconName.Chars()), "");
    Make();
    EXPECT_EQ(bf::CCursorManager::GetInstance().GetCursors().GetCount(), count);
}

} // namespace
} // namespace game::test
