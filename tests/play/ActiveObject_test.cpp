/*
 * Tests the item held on the cursor. Taking a scene object records its path and picture and, if
 * asked, hides the object in its scene; a plain release or the next take shows it again. A take
 * that fails must leave the held item and both objects as they were. The held item also remembers
 * the inventory cell it came from, and the inventory needs that number to fly the item back before
 * the release clears it.
 */
#include "game/play/panel/ActiveObject.h"

#include <gtest/gtest.h>

#include "game/play/panel/Inventory.h"
#include "graphics/Renderer.h"
#include "tests/play/PanelTestSupport.h"

namespace game::test {
namespace {

using ActiveObjectTest = PanelFixture;

TEST_F(ActiveObjectTest, ATakeHidesItsSourceUntilReleasedOrReplaced)
{
    CActiveObject held;
    qe::CSceneObject* key = Object("key");
    qe::CSceneObject* coin = Object("coin");
    ASSERT_TRUE(held.TakeSelf(key, true));
    EXPECT_TRUE(key->HasFlag(qe::ObjectHidden));
    EXPECT_EQ(held.GetItemPath(), qe::RecordName("Room/key"));
    EXPECT_EQ(held.GetSourceCell(), -1);

    // The next take shows the first item again; one taken unhidden leaves
    // its scene alone.
    ASSERT_TRUE(held.TakeSelf(coin, false));
    EXPECT_FALSE(key->HasFlag(qe::ObjectHidden));
    EXPECT_FALSE(coin->HasFlag(qe::ObjectHidden));
    held.SetSourceCell(3);
    held.Release();
    EXPECT_TRUE(held.IsEmpty());
    EXPECT_EQ(held.GetItemPath(), qe::RecordName());
    EXPECT_EQ(held.GetSourceCell(), -1);
    EXPECT_FALSE(coin->HasFlag(qe::ObjectHidden));

    // A group is held by its look; dropping by path leaves the item hidden.
    qe::CSceneObject* lamp = Object("lamp");
    ASSERT_TRUE(held.TakeSelf(lamp, true));
    EXPECT_EQ(held.GetPicture()->GetName(), qe::RecordName("__inv"));
    EXPECT_FALSE(held.ReleaseIfSamePath(key));
    EXPECT_TRUE(held.ReleaseIfSamePath(lamp));
    EXPECT_TRUE(held.IsEmpty());
    EXPECT_TRUE(lamp->HasFlag(qe::ObjectHidden));
}

TEST_F(ActiveObjectTest, APictureThatCannotBeDrawnChangesNothing)
{
    CActiveObject held;
    qe::CSceneObject* key = Object("key");
    ASSERT_TRUE(held.TakeSelf(key, true));
    struct Case {
        const char* item;
        const char* message;
    };
    // Both items are refused, but only the group without an __inv child reports it; "spot" fails
    // with no message box. The key stays held and hidden in either case, so the new picture has to
    // be found before the old item is let go.
    for (const Case& c : {Case{"bare", "Error: Group 'bare' doesn't contain __inv child."}, Case{"spot", nullptr}}) {
        platform::ClearRecordedMessageBoxes();
        qe::CSceneObject* item = Object(c.item);
        EXPECT_FALSE(held.TakeSelf(item, true)) << c.item;
        EXPECT_EQ(held.GetItem(), key) << c.item;
        EXPECT_TRUE(key->HasFlag(qe::ObjectHidden)) << c.item;
        EXPECT_FALSE(item->HasFlag(qe::ObjectHidden)) << c.item;
        EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.item;
    }
    EXPECT_FALSE(held.Take(Object("coin"), nullptr, true));
    EXPECT_FALSE(Object("coin")->HasFlag(qe::ObjectHidden));
}

TEST_F(ActiveObjectTest, TheCursorIsKeptInsideTheLetterboxedView)
{
    ASSERT_TRUE(m_Renderer->SetMode(true, true, 1366, 968));
    const bf::CRectF view = m_Renderer->GetViewportRect();
    ASSERT_GT(view.y, 0);
    struct Case {
        bf::CPoint client, design;
    };
    // The view is 768 high in a window of 968, so the bar above it is 100: client y 484 gives 384.
    // Points outside are clamped, with both far edges included: (2000, 990) becomes 890 down and
    // ends at (1366, 768), and (-40, 10) ends at (0, 0).
    for (const Case& c : {Case{{683, 484}, {683, 384}}, Case{{-40, 10}, {0, 0}}, Case{{2000, 990}, {1366, 768}},
                          Case{{10, 100}, {10, 0}}}) {
        const bf::CPoint design = CActiveObject::ClientToDesign(c.client, *m_Renderer);
        EXPECT_EQ(design.x, c.design.x) << c.client.x << " " << c.client.y;
        EXPECT_EQ(design.y, c.design.y) << c.client.x << " " << c.client.y;
    }
}

TEST_F(ActiveObjectTest, ARightClickFliesTheItemBackIntoItsCell)
{
    CActiveObject held;
    CInventory inventory;
    inventory.Init(&held, nullptr);
    inventory.AddItem(Object("key"), false);
    inventory.AddItem(Object("coin"), false);
    // This point lies in the second cell. The click below passes (0, 0) and still takes cell 1,
    // because the inventory goes by the last mouse move.
    inventory.OnMouseMove(bf::CPoint(inventory.GetOrigin().x + 60 + 98 + 48, inventory.GetOrigin().y + 88));
    inventory.OnClick(bf::CPoint(0, 0));
    ASSERT_EQ(held.GetSourceCell(), 1);
    // What the play window does with a right click.
    inventory.OnMouseMove(bf::CPoint(600, 300));
    // The cell number is read before Release, which resets it to -1. The flight starts from the
    // last mouse position, x 600.
    inventory.ReturnToCell(held.GetSourceCell());
    held.Release();
    EXPECT_TRUE(held.IsEmpty());
    EXPECT_TRUE(inventory.GetCell(1).returning);
    EXPECT_EQ(inventory.GetFlightSlot(0).start.x, 600.0f);
    for (int t = 0; t < 52; ++t) {
        Frame(10);
        inventory.Update();
    }
    EXPECT_FALSE(inventory.GetCell(1).returning);
}

} // namespace
} // namespace game::test
