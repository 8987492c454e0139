/*
 * Drives the item strip of the play window without a window of its own: items go in, the mouse
 * moves and clicks at computed points, and time passes in frames. An item enters a cell at once,
 * while its flight from the found box to that cell is tracked apart in a flight slot. Hiding,
 * scrolling and flights advance only as frames run, so many checks sit just before and just after
 * a time limit. The strip works with a held item for the cursor, with a scene stack for close-ups,
 * and with a state writer and reader for its saved section.
 */
#include "game/play/panel/Inventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/panel/ActiveObject.h"
#include "game/play/scene/SceneStack.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/play/PanelTestSupport.h"

namespace game::test {
namespace {

// The strip here starts with no scene stack, which is enough for everything but opening close-ups.
// The test that needs one calls Init again with a real stack.
class InventoryTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        inventory.emplace();
        inventory->Init(&held, nullptr);
        // Complaints recorded during setup are dropped here, so a test that compares Messages()
        // sees only what it caused itself.
        platform::ClearRecordedMessageBoxes();
    }
    void TearDown() override
    {
        // The strip goes first because its cells point at scene objects that it does not own.
        inventory.reset();
        PanelFixture::TearDown();
    }
    void OnFrame(int ms) override
    {
        // Update takes no time argument, so the frame of ms has to be run before it.
        Frame(ms);
        inventory->Update();
    }
    qe::CSceneObject* Filler(int i) { return Object(("filler" + std::to_string(i)).c_str()); }
    // Adds fillers from up to from + count - 1, without found box or flight: AddSilently(2, 8)
    // adds fillers 8 and 9. A failed ASSERT leaves only this helper, and the calling test goes on.
    void AddSilently(int count, int from = 0)
    {
        for (int i = from; i < from + count; ++i)
            ASSERT_TRUE(inventory->AddItem(Filler(i), false));
    }
    // A point over the visible cell index (0..6 from the window's left).
    bf::CPoint OverCell(int visible) const
    {
        const bf::CPoint origin = inventory->GetOrigin();
        // The cells start 60 right of the origin and repeat every 98; 48 is half a cell's width of
        // 96. Visible cell 6 gives 60 + 588 + 48 = 696. This matches the cell's own index only
        // while the strip is scrolled to its start.
        return bf::CPoint(origin.x + 60 + visible * 98 + 48, origin.y + 88);
    }
    // Lists all 20 cells, with null for the free ones, so a comparison also proves that nothing is
    // left behind the last item.
    std::vector<qe::CSceneObject*> Items() const
    {
        std::vector<qe::CSceneObject*> items;
        for (int i = 0; i < 20; ++i)
            items.push_back(inventory->GetCell(i).item);
        return items;
    }
    std::vector<uint8_t> Save() const
    {
        qe::CStateWriter writer;
        // Room for a full strip: 8 bytes plus 20 cells of 396 make 7928.
        writer.Allocate(8000);
        inventory->SaveState(writer);
        EXPECT_FALSE(writer.HasFailed());
        return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
    }

    // Declared before the strip, which keeps its address from Init, so it is destroyed after it.
    CActiveObject held;
    std::optional<CInventory> inventory;
};

TEST_F(InventoryTest, ATakenItemWaitsInTheFoundBoxThenFliesToItsCell)
{
    qe::CSceneObject* key = Object("key");
    // Set beforehand so that the check below proves AddItem clears the flag.
    key->SetFlag(qe::ObjectHidden);
    ASSERT_TRUE(inventory->AddItem(key, true));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_to_hand"});
    EXPECT_EQ(inventory->GetCount(), 1);
    EXPECT_TRUE(inventory->IsFoundBoxShown());
    EXPECT_TRUE(inventory->GetCell(0).arriving);
    EXPECT_FALSE(key->HasFlag(qe::ObjectHidden));

    // The box holds the flight and takes every click: inside it nothing happens.
    Run(1000);
    // A second has passed, yet the flight has not begun: its time counts only from the closing of
    // the box.
    EXPECT_EQ(inventory->GetFlightSlot(0).progress, 0.0f);
    const bf::CRect box = inventory->GetFoundBoxRect();
    EXPECT_TRUE(inventory->OnClick(bf::CPoint(box.x + 5, box.y + 5)));
    EXPECT_TRUE(inventory->IsFoundBoxShown());
    const bf::CRect button = inventory->GetFoundBoxButton();
    EXPECT_TRUE(inventory->OnClick(bf::CPoint(button.x + 1, button.y + 1)));
    EXPECT_FALSE(inventory->IsFoundBoxShown());
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_item"});

    Run(250);
    const CInventory::FlightSlot slot = inventory->GetFlightSlot(0);
    EXPECT_EQ(slot.object, key);
    // A flight lasts about 500 ms, so 250 ms bring it halfway. The further 260 ms below make 510,
    // enough to land, which frees the slot and clears the cell's arriving mark.
    EXPECT_NEAR(slot.progress, 0.5f, 0.02f);
    EXPECT_EQ(slot.target.x, float(inventory->GetOrigin().x + 60 + 48));
    EXPECT_TRUE(inventory->GetCell(0).arriving);
    Run(260);
    EXPECT_EQ(inventory->GetFlightSlot(0).object, nullptr);
    EXPECT_FALSE(inventory->GetCell(0).arriving);
}

TEST_F(InventoryTest, TheWindowFollowsAnItemTakenPastItsRightEdge)
{
    AddSilently(7);
    EXPECT_EQ(inventory->GetArrowState(false), CInventory::ArrowHidden);
    ASSERT_TRUE(inventory->AddItem(Filler(7), true));
    // The new item sits in cell 7 and seven cells are visible, so the first visible one becomes 7
    // - 6 = 1.
    EXPECT_EQ(inventory->GetFirstVisible(), 1);
    const bf::CVector2 target = inventory->GetFlightSlot(0).target;
    // The flight aims at where the cell will be once the scroll has ended, the last visible place,
    // not at where it is now.
    EXPECT_EQ(target.x, float(inventory->GetOrigin().x + 60 + 6 * 98 + 48));
    Run(160);
    // The scroll runs while the found box is still open, unlike the flight.
    EXPECT_EQ(inventory->GetScrollOffset(), -98);
    inventory->OnClick(bf::CPoint(0, 0));  // closes the box
    inventory->OnMouseMove(bf::CPoint(683, inventory->GetOrigin().y + 30));
    EXPECT_EQ(inventory->GetArrowState(false), CInventory::ArrowNormal);
    // False asks for the left arrow, true for the right. Cells 1 to 7 are in view and 7 is the
    // last item, so there is nothing further right.
    EXPECT_EQ(inventory->GetArrowState(true), CInventory::ArrowHidden);

    // Ten items seen from cell 0: the eleventh scrolls four cells in 150 ms.
    AddSilently(2, 8);
    const bf::CRect left = inventory->GetArrowRect(false);
    EXPECT_TRUE(inventory->OnClick(bf::CPoint(left.x + 1, left.y + 1)));
    Run(160);
    EXPECT_EQ(inventory->GetFirstVisible(), 0);
    EXPECT_EQ(inventory->GetScrollOffset(), 0);
    // The left arrow at cell 0 takes the click and changes nothing.
    EXPECT_TRUE(inventory->OnClick(bf::CPoint(left.x + 1, left.y + 1)));
    EXPECT_EQ(inventory->GetFirstVisible(), 0);
    ASSERT_TRUE(inventory->AddItem(Filler(10), true));
    // Cell 10 has to be the last visible one: 10 - 6 = 4. The offset then ends at -4 * 98 = -392,
    // in the same time that one cell took above.
    EXPECT_EQ(inventory->GetFirstVisible(), 4);
    Run(160);
    EXPECT_EQ(inventory->GetScrollOffset(), -4 * 98);
}

// There are four flight slots and no queue. When slot 0 is taken over, the cell it served must
// lose its arriving mark, since no flight is left to land there and clear it.
TEST_F(InventoryTest, AFifthFlightTakesTheFirstSlotAndItsItemShowsAtOnce)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(inventory->AddItem(Filler(i), true));
    // The first four still fly (no time passed); the fifth reused slot 0.
    EXPECT_FALSE(inventory->GetCell(0).arriving);
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(inventory->GetCell(i).arriving) << i;
    EXPECT_EQ(inventory->GetFlightSlot(0).object, Filler(4));
    EXPECT_EQ(inventory->GetFlightSlot(0).cell, 4);
}

TEST_F(InventoryTest, TheStripHidesAfterThreeSecondsAwayAndComesBackFromTheBottomEdge)
{
    AddSilently(1);
    inventory->OnMouseMove(OverCell(0));
    inventory->OnMouseMove(bf::CPoint(683, 100));
    // Leaving the strip starts the countdown. The runs below stop at 2990 ms, still shown, and at
    // 3010 ms, already hiding.
    EXPECT_EQ(inventory->GetHideTimer(), 3000);
    Run(2990);
    EXPECT_EQ(inventory->GetSlideState(), CInventory::SlideShown);
    Run(20);
    EXPECT_EQ(inventory->GetSlideState(), CInventory::SlideHiding);
    Run(520);
    EXPECT_EQ(inventory->GetSlideState(), CInventory::SlideHidden);
    // The hidden strip has moved by 93, so 42 of its 135 stay out of the slide.
    EXPECT_EQ(inventory->GetSlideOffset(), 135 - 42);
    // Hidden, it takes no clicks, and the bottom 30 pixels bring it back.
    EXPECT_FALSE(inventory->OnClick(OverCell(0)));
    EXPECT_FALSE(inventory->OnMouseMove(bf::CPoint(683, 700)));
    EXPECT_TRUE(inventory->OnMouseMove(bf::CPoint(683, 750)));
    EXPECT_EQ(inventory->GetSlideState(), CInventory::SlideShowing);
    Run(520);
    EXPECT_EQ(inventory->GetSlideState(), CInventory::SlideShown);
    EXPECT_EQ(inventory->GetSlideOffset(), 0);

    // Locked, it stays whatever the mouse does.
    const bf::CRect lock = inventory->GetLockRect();
    EXPECT_TRUE(inventory->OnClick(bf::CPoint(lock.x + 1, lock.y + 1)));
    EXPECT_TRUE(inventory->IsLocked());
    inventory->OnMouseMove(bf::CPoint(683, 100));
    Run(4000);
    EXPECT_EQ(inventory->GetSlideState(), CInventory::SlideShown);

    // A caption brings a hidden strip up and keeps it there.
    inventory->OnClick(bf::CPoint(lock.x + 1, lock.y + 1));
    inventory->OnMouseMove(bf::CPoint(683, 100));
    // Long enough for the 3000 ms wait and the slide after it, which took no more than 520 ms
    // above.
    Run(3600);
    ASSERT_EQ(inventory->GetSlideState(), CInventory::SlideHidden);
    inventory->SetCaption(500);
    EXPECT_EQ(inventory->GetSlideState(), CInventory::SlideShowing);
    // Well past the 3000 ms that would otherwise hide the strip.
    Run(5000);
    EXPECT_EQ(inventory->GetSlideState(), CInventory::SlideShown);
    // The strip's cells take nothing while the caption shows.
    EXPECT_TRUE(inventory->OnMouseMove(OverCell(0)));
    EXPECT_EQ(inventory->GetHoveredCell(), -1);
}

// Items close up without gaps when one leaves, and their order is kept. The cells themselves stay
// in place, so cell 2 is still at 60 + 196 = 256 after another item has moved into it.
TEST_F(InventoryTest, RemovingAnItemMovesTheLaterOnesForward)
{
    AddSilently(5);
    ASSERT_TRUE(inventory->RemoveItem(Filler(2)));
    EXPECT_EQ(inventory->GetCount(), 4);
    std::vector<qe::CSceneObject*> expected = {Filler(0), Filler(1), Filler(3), Filler(4)};
    expected.resize(20, nullptr);
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(inventory->GetCell(2).x, 60 + 2 * 98) << "cells 96 wide, 2 apart";
    EXPECT_EQ(inventory->GetPitch(), 98);
    EXPECT_FALSE(inventory->RemoveItem(Filler(2)));

    // Fillers 5 to 20 join the four that are left and fill all 20 cells, so the next item is
    // refused with a message.
    AddSilently(16, 5);
    ASSERT_EQ(inventory->GetCount(), 20);
    EXPECT_FALSE(inventory->AddItem(Filler(21), false));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error: No free cells left in inventory."});
    ASSERT_TRUE(inventory->RemoveItem(Filler(0)));
    // Removing from a full strip must free the last cell; a shift that only copied items forward
    // would leave the last one there twice.
    EXPECT_TRUE(inventory->GetCell(19).IsFree());
    EXPECT_EQ(inventory->GetFirstVisible(), 0);
}

// The flight starts towards cell 2, but removing filler 0 moves its item to cell 1. The slot's
// cell number has to move along, or the landing would clear the mark of the wrong cell and leave
// the item arriving for good.
TEST_F(InventoryTest, AFlightLandsInTheCellItsItemMovedTo)
{
    AddSilently(2);
    ASSERT_TRUE(inventory->AddItem(Object("key"), true));
    inventory->OnClick(bf::CPoint(0, 0));
    ASSERT_TRUE(inventory->RemoveItem(Filler(0)));
    EXPECT_EQ(inventory->GetCell(1).item, Object("key"));
    Run(600);
    EXPECT_FALSE(inventory->GetCell(1).arriving);
    EXPECT_TRUE(inventory->GetCell(2).IsFree());
}

TEST_F(InventoryTest, CellsGiveTheirItemToTheCursorAndTakeItBack)
{
    AddSilently(2);
    ASSERT_TRUE(inventory->OnMouseMove(OverCell(1)));
    EXPECT_EQ(inventory->GetHoveredCell(), 1);
    EXPECT_EQ(bf::CCursorManager::GetInstance().GetCursor(), 5);
    // Drops the sounds recorded so far, so that the next check sees only the click's own.
    TakeSounds();
    EXPECT_TRUE(inventory->OnClick(OverCell(1)));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_to_hand"});
    EXPECT_EQ(held.GetItem(), Filler(1));
    EXPECT_EQ(held.GetSourceCell(), 1);
    EXPECT_FALSE(Filler(1)->HasFlag(qe::ObjectHidden));
    // A click on the held item's (translucent) cell puts it back.
    inventory->OnMouseMove(OverCell(1));
    EXPECT_TRUE(inventory->OnClick(OverCell(1)));
    EXPECT_TRUE(held.IsEmpty());
    // Removing the held item frees the cursor.
    inventory->OnMouseMove(OverCell(0));
    inventory->OnClick(OverCell(0));
    ASSERT_EQ(held.GetItem(), Filler(0));
    inventory->RemoveItem(Filler(0));
    // Otherwise the cursor would go on holding an item that the strip no longer has.
    EXPECT_TRUE(held.IsEmpty());
}

TEST_F(InventoryTest, PartItemsCountTheirPartsAndTurnComplex)
{
    qe::CSceneObject* part = Object("part", "Closeup");
    ASSERT_TRUE(inventory->AddPartItem(Object("coin"), part, 5, false));
    // Adding the same item again raises its part count instead of using another cell.
    ASSERT_TRUE(inventory->AddPartItem(Object("coin"), part, 5, false));
    EXPECT_EQ(inventory->GetCount(), 1);
    EXPECT_EQ(inventory->GetCell(0).partsCollected, 2);
    EXPECT_FALSE(inventory->IsCellComplete(0));
    // With 2 parts of 5 the cell takes the mouse and shows its label, but it does not become the
    // hovered cell until all five are there.
    EXPECT_TRUE(inventory->OnMouseMove(OverCell(0)));
    EXPECT_EQ(inventory->GetHoveredCell(), -1);
    EXPECT_EQ(inventory->GetLabel().GetText(), u"Gold coin");
    for (int i = 0; i < 3; ++i)
        inventory->AddPartItem(Object("coin"), part, 5, false);
    EXPECT_TRUE(inventory->IsCellComplete(0));
    inventory->OnMouseMove(OverCell(0));
    EXPECT_EQ(inventory->GetHoveredCell(), 0);

    // A part item made complex stands for its close-up.
    ASSERT_TRUE(inventory->AddPartItem(Object("key"), part, 3, false));
    // One part of three was collected. Turning complex replaces the counts with 1 of 1, so the
    // cell no longer waits for the other two.
    inventory->SetPartComplex(Object("key"), "Closeup");
    const CInventory::Cell& complex = inventory->GetCell(1);
    EXPECT_TRUE(complex.complex);
    EXPECT_EQ(complex.partsTotal, 1);
    EXPECT_EQ(complex.partsCollected, 1);
    qe::RecordName scene;
    EXPECT_TRUE(inventory->GetComplexScene(1, scene));
    EXPECT_EQ(scene, qe::RecordName("Closeup"));
    EXPECT_TRUE(inventory->IsComplexPending(1));
    ASSERT_TRUE(inventory->AddComplexItem(Object("lamp"), "Closeup", false));
    EXPECT_EQ(inventory->GetCell(2).picture->GetName(), qe::RecordName("__inv"));
}

TEST_F(InventoryTest, AGroupWithoutItsLookIsReportedAndDrawsNothing)
{
    // Taking still succeeds without the picture, so the item is not lost; the cell just has a null
    // picture.
    ASSERT_TRUE(inventory->AddItem(Object("bare"), true));
    EXPECT_EQ(inventory->GetCell(0).picture, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error: __inv state is not found in group 'bare'."});
}

TEST_F(InventoryTest, TheSectionLoadsBackToTheSameBytes)
{
    AddSilently(2);
    inventory->AddItem(Object("lamp"), false);
    inventory->AddPartItem(Object("coin"), Object("key"), 4, false);
    inventory->SetPartComplex(Object("coin"), "Closeup");
    const bf::CRect lock = inventory->GetLockRect();
    inventory->OnClick(bf::CPoint(lock.x + 1, lock.y + 1));
    const std::vector<uint8_t> saved = Save();
    // An 8-byte head, which includes the count, then 396 bytes for each occupied cell: 1592 for
    // four. Free cells are not written.
    EXPECT_EQ(saved.size(), size_t(8 + 4 * 396));
    EXPECT_EQ(inventory->GetStateSize(), 7865);

    CInventory loaded;
    qe::CStateReader reader(saved.data(), int(saved.size()));
    // Items and pictures come back by name through the quest, so loading needs no Init before it.
    ASSERT_TRUE(loaded.LoadState(reader, *m_Quest));
    EXPECT_EQ(reader.GetPosition(), int(saved.size()));
    EXPECT_TRUE(loaded.IsLocked());
    EXPECT_EQ(loaded.GetCount(), 4);
    EXPECT_EQ(loaded.GetCell(2).picture->GetName(), qe::RecordName("__inv"));
    EXPECT_TRUE(loaded.GetCell(3).complex);
    // A new strip makes sure that the second save can only come from what was loaded.
    inventory.emplace();
    qe::CStateReader again(saved.data(), int(saved.size()));
    ASSERT_TRUE(inventory->LoadState(again, *m_Quest));
    EXPECT_EQ(Save(), saved);
}

// Each case spoils a good section of one item, and the load must fail before it replaces anything.
// The target already holds another item, so a partial load would show.
TEST_F(InventoryTest, ABadSectionFailsAndChangesNothing)
{
    AddSilently(1);
    const std::vector<uint8_t> good = Save();
    struct Case {
        const char* what;
        int count;
        // Null spoils only the count, an empty path cuts the section short, and any other path
        // replaces the item's name.
        const char* path;
    };
    for (const Case& c : {Case{"negative count", -1, nullptr}, Case{"count past the cells", 21, nullptr},
                          Case{"unknown item", 1, "Room/nothing"}, Case{"cut short", 1, ""}}) {
        std::vector<uint8_t> bad = good;
        // The count is at byte 4 and the first cell's entry at byte 8, opening with the item's
        // name in 96 bytes.
        std::memcpy(&bad[4], &c.count, 4);
        if (c.path && *c.path) {
            qe::CStateWriter name;
            name.Allocate(96);
            name.WriteName(qe::RecordName(c.path));
            std::memcpy(&bad[8], name.GetData(), 96);
        }
        if (c.path && !*c.path)
            bad.resize(100);
        CInventory target;
        target.AddItem(Filler(3), false);
        qe::CStateReader reader(bad.data(), int(bad.size()));
        EXPECT_FALSE(target.LoadState(reader, *m_Quest)) << c.what;
        EXPECT_EQ(target.GetCount(), 1) << c.what;
        EXPECT_EQ(target.GetItem(0), Filler(3)) << c.what;
    }
}

} // namespace
} // namespace game::test

namespace game::test {
namespace {

// Counts the scene changes the stack reports, so the test can tell that its host was told.
class CountingHost : public CSceneStackHost {
public:
    void OnSceneChanged() override { ++changes; }
    void ClearCloseupScene() override {}
    int changes = 0;
};

TEST_F(InventoryTest, AComplexItemOpensItsCloseUpAndClosesItAgain)
{
    CSceneStack stack;
    CountingHost host;
    stack.Init(m_Quest.get(), &host);
    stack.OpenScene(&Scene("Room"));
    // Replaces the null stack given in SetUp; the strip needs a real one to open the close-up.
    inventory->Init(&held, &stack);
    ASSERT_TRUE(inventory->AddComplexItem(Object("key"), "Closeup", false));
    inventory->OnMouseMove(OverCell(0));
    EXPECT_TRUE(inventory->OnClick(OverCell(0)));
    // A click on a complex item opens its close-up instead of giving the item to the cursor.
    EXPECT_TRUE(held.IsEmpty());
    ASSERT_EQ(stack.GetCloseupCount(), 1u);
    EXPECT_EQ(stack.GetTopView().GetScene(), &Scene("Closeup"));
    // Opening may have raised the count already, so closing is measured from here.
    const int before = host.changes;
    inventory->OnMouseMove(OverCell(0));
    EXPECT_TRUE(inventory->OnClick(OverCell(0)));
    EXPECT_EQ(stack.GetCloseupCount(), 0u);
    EXPECT_GT(host.changes, before);
}

} // namespace
} // namespace game::test
