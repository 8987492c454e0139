// Cursor manager: the built-in table, the cursor set by id, system and
// custom modes, pointer moves, and the 32-entry table.
#include <gtest/gtest.h>

#include "core/StandaloneApplicationWindows.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "tests/gui/GuiTestSupport.h"
#include "platform/WindowHeadless.h"

using namespace bf;

namespace {

// The process-wide manager back at its built-in table and defaults, on a
// headless platform object that records the system cursor.
class CursorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::Enable(true);
        system = std::make_unique<core::CStandaloneApplicationWindows>(false);
        CCursorManager& m = manager();
        m.ReplaceCursors(CCursorSet());
        m.SetCustomCursor(false);
        m.SetHidden(false);
        m.SetFrozen(false);
        m.SetCursor(kCursorPointer);
    }
    void TearDown() override { system.reset(); }
    static CCursorManager& manager() { return CCursorManager::GetInstance(); }
    static int ShownCursor() { return platform::headless::GetState().cursorId; }

    std::unique_ptr<core::CStandaloneApplicationWindows> system;
};

} // namespace

TEST_F(CursorManagerTest, BuiltInEntriesAreLoadedFromTheStart) {
    const CCursorSet& table = manager().GetCursors();
    ASSERT_EQ(table.GetCount(), 4);
    const struct {
        int id;
        const char* image;
        int system;
    } expected[] = {{100, "gui_cursors_pointer", platform::IDC_ARROW},
                    {101, "gui_cursors_hand", platform::IDC_HAND},
                    {102, "gui_cursors_text", platform::IDC_IBEAM},
                    {103, "gui_cursors_hourglass", platform::IDC_WAIT}};
    for (int i = 0; i < 4; ++i) {
        const CCursorDescriptor& entry = table.GetEntry(i);
        EXPECT_EQ(entry.id, expected[i].id);
        EXPECT_STREQ(entry.imageName.Chars(), expected[i].image);
        EXPECT_EQ(entry.systemCursor.id, expected[i].system);
        EXPECT_TRUE(entry.loaded);
        // No texture manager yet: the image is missing and has no size.
        EXPECT_STREQ(entry.image.name.Chars(), expected[i].image);
        EXPECT_EQ(entry.image.GetSize().x, 0);
    }
}

TEST_F(CursorManagerTest, SystemModeShowsTheEntrysCursorAndKeepsItsIcon) {
    manager().SetCursor(kCursorHand);
    EXPECT_EQ(manager().GetCursor(), kCursorHand);
    manager().Apply();
    EXPECT_EQ(ShownCursor(), platform::IDC_HAND);

    CCursorSet game;
    game.Add(test::CursorEntry(2, "gui_cursors_magnifier", "gui_cursors_icon_magnifier"));
    manager().AddCursors(game);
    manager().SetCursor(2);
    manager().Refresh();
    EXPECT_EQ(ShownCursor(), platform::IDC_ARROW);
    ASSERT_NE(manager().GetIconImage(), nullptr);
    EXPECT_STREQ(manager().GetIconImage()->name.Chars(), "gui_cursors_icon_magnifier");

    // Hidden: no system cursor, the icon stays chosen.
    manager().SetHidden(true);
    manager().Apply();
    EXPECT_EQ(ShownCursor(), 0);
    EXPECT_STREQ(manager().GetIconImage()->name.Chars(), "gui_cursors_icon_magnifier");

    // Frozen, or an id without entry: nothing changes.
    manager().SetHidden(false);
    manager().SetFrozen(true);
    manager().Apply();
    EXPECT_EQ(ShownCursor(), 0);
    manager().SetFrozen(false);
    manager().SetCursor(77);
    manager().Apply();
    EXPECT_EQ(ShownCursor(), 0);
}

TEST_F(CursorManagerTest, PointerMovesResetToThePointerExceptHiddenOrHourglass) {
    manager().SetCursor(kCursorText);
    manager().OnMouseMove(CPoint(12, 34));
    EXPECT_EQ(manager().GetCursor(), kCursorPointer);
    EXPECT_EQ(manager().GetMousePosition().x, 12);
    EXPECT_EQ(manager().GetMousePosition().y, 34);

    manager().SetCursor(kCursorHourglass);
    manager().OnMouseMove(CPoint(0, 0));
    EXPECT_EQ(manager().GetCursor(), kCursorHourglass);

    manager().SetCursor(kCursorHand);
    manager().SetHidden(true);
    manager().OnMouseMove(CPoint(0, 0));
    EXPECT_EQ(manager().GetCursor(), kCursorHand);
}

TEST_F(CursorManagerTest, CustomModeDrawsTheEntrysImageFromTheNextApply) {
    manager().SetCursor(kCursorHand);
    manager().Apply();
    EXPECT_EQ(ShownCursor(), platform::IDC_HAND);
    manager().SetCustomCursor(true);
    EXPECT_EQ(ShownCursor(), platform::IDC_HAND); // only the next apply changes it
    manager().Apply();
    EXPECT_EQ(ShownCursor(), 0);
    ASSERT_NE(manager().GetDrawImage(), nullptr);
    EXPECT_STREQ(manager().GetDrawImage()->name.Chars(), "gui_cursors_hand");

    // A missing texture draws nothing, in either mode.
    CRenderer renderer;
    manager().Draw(renderer);
    manager().SetCustomCursor(false);
    manager().Draw(renderer);
}

TEST_F(CursorManagerTest, TheTableHoldsThirtyTwoEntries) {
    CCursorSet many;
    for (int id = 0; id < CCursorSet::kCapacity; ++id) EXPECT_TRUE(many.Add(test::CursorEntry(id, "image", "")));
    EXPECT_FALSE(many.Add(test::CursorEntry(99, "image", "")));
    EXPECT_EQ(many.GetCount(), 32);

    // After the four built-ins only 28 fit.
    manager().AddCursors(many);
    EXPECT_EQ(manager().GetCursors().GetCount(), 32);
    EXPECT_EQ(manager().GetCursors().GetEntry(31).id, 27);

    // Replacing takes the whole set, built-ins gone.
    manager().ReplaceCursors(many);
    EXPECT_EQ(manager().GetCursors().GetEntry(0).id, 0);
    manager().SetCursor(kCursorPointer);
    manager().Apply();
    EXPECT_EQ(manager().GetIconImage(), nullptr);
}
