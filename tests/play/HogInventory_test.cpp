/*
 * Tests the panel that lists the items to find, using a CHogInventory of the fixture's own. A test
 * writes properties/hogs.xml, has the panel read it against a small quest, selects a list and then
 * takes and removes objects. A list's cells come in two parts: the first ones, as many as the list
 * shows, are on screen, and those after them form a queue that refills what is removed. Saving is
 * checked by loading into a second panel, and loading also by damaged bytes.
 */
#include "game/play/panel/HogInventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Log.h"
#include "game/play/panel/ActiveObject.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/play/PanelTestSupport.h"

namespace game::test {
namespace {

// Scene "Hog" holds the groups "g0" .. "g2" with their "__shdw" and "__inv"
// looks, the group "noshadow" without a shadow, and the images "i0" ..
// "i24" (each its own shadow and picture).
std::string HogQuestXml()
{
    std::string objects;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        objects += "<group id=\"g" + n + "\" guid=\"G" + n + "\">" + "<image id=\"__shdw\" guid=\"GS" + n +
                   "\" image_id=\"plain\" offset=\"0 0\" size=\"10 10\" hint=\"$215\"/>" + "<image id=\"__inv\" guid=\"GI" +
                   n + "\" image_id=\"plain\" offset=\"" + std::to_string(100 + 50 * i) +
                   " 300\" size=\"10 10\" hint=\"$215\"/></group>";
    }
    objects += "<group id=\"noshadow\" guid=\"NS\"><image id=\"__inv\" guid=\"NSI\" image_id=\"plain\" offset=\"0 0\" "
               "size=\"10 10\"/></group>";
    for (int i = 0; i < 25; ++i)
        objects += "<image id=\"i" + std::to_string(i) + "\" guid=\"I" + std::to_string(i) +
                   "\" image_id=\"plain\" offset=\"" + std::to_string(20 + i * 20) + " 500\" size=\"10 10\"/>";
    // "Other" has no objects, and the files written here give it no list, which makes it the scene
    // to switch away to.
    return R"(<q><Structure><level id="L1">
  <scene id="Hog" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
  <scene id="Other" guid="2" flags="1" size="1366 768" work_area="0 0 1366 768"/>
  </level></Structure>
  <scene_content guid="1"><objects>)" +
           objects + R"(</objects></scene_content>
  <scene_content guid="2"><objects/></scene_content>
</q>)";
}

constexpr const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Gives each name the path "Hog/" + name. Cells() and the random test cut these four characters
// off again, so the prefix has to keep its length.
std::string Items(const std::vector<std::string>& names)
{
    std::string items;
    for (const std::string& name : names)
        items += "<item id=\"Hog/" + name + "\"/>";
    return items;
}

class HogInventoryTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The quest is initialised from a record that lies inside m_Description, four bytes in, so
        // the old quest goes before that buffer is replaced.
        m_Quest.reset();
        m_Description = qe::test::CompileQuestXml(HogQuestXml());
        m_Quest = std::make_unique<qe::CQuest>(nullptr);
        m_Quest->Init(*reinterpret_cast<const qe::CQuestRecord*>(m_Description.data() + 4), nullptr);
        panel.emplace();
        panel->Init(&hand, nullptr);
        platform::ClearRecordedMessageBoxes();
    }
    void TearDown() override
    {
        // The hand and the panel hold pointers to quest objects, so both let go before the base
        // teardown.
        hand.Release();
        panel.reset();
        PanelFixture::TearDown();
    }
    void OnFrame(int ms) override
    {
        // This panel belongs to the fixture, so it is updated by hand after the frame.
        Frame(ms);
        panel->Update();
    }
    // Reads a level of those lists and selects "Hog".
    void Load(const std::string& lists, bool select = true)
    {
        // The empty level "L0" stands before "L1", so taking simply the first level of the file
        // would find no lists.
        ASSERT_TRUE(bf::test::WriteFileBytes(CHogInventory::kFile, std::string(kDeclaration) + "<hogs><level id=\"L0\"/><level id=\"L1\">" +
                                                                        lists + "</level></hogs>"));
        // Made anew after the file is written and before the panel reads it; keep these steps in
        // order.
        m_Files.emplace();
        panel->LoadLevel(*m_Quest);
        if (select)
            panel->SelectHog(Scene("Hog"));
    }
    // Three cells are shown, g0, g1 and i0, while i1, i2 and i3 wait in the queue behind them.
    void LoadDefault() { Load("<hog id=\"Hog\" number=\"3\">" + Items({"g0", "g1", "i0", "i1", "i2", "i3"}) + "</hog>"); }
    qe::CSceneObject* Get(const std::string& name) { return Object(name.c_str(), "Hog"); }
    // Reads the selected list, so a test has to select one first.
    const CHogInventory::Cell& Cell(int i) const { return panel->GetCurrentRecord()->cells[size_t(i)]; }
    // The item path of each cell, "-" for an empty one, "+" marking a taken item.
    std::string Cells(int count = 8) const
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const CHogInventory::Cell& cell = Cell(i);
            text += (text.empty() ? "" : " ") +
                    (cell.IsEmpty() ? std::string("-") : (cell.taken ? "+" : "") + std::string(cell.path.Chars() + 4));
        }
        return text;
    }
    std::vector<uint8_t> Save() const
    {
        qe::CStateWriter writer;
        writer.Allocate(panel->GetSavedSize());
        panel->SaveState(writer);
        EXPECT_FALSE(writer.HasFailed());
        // The buffer is allocated with the size the panel promised, so that size has to match what
        // is written to the byte.
        EXPECT_EQ(writer.GetLength(), panel->GetSavedSize());
        return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
    }
    bf::CPoint OverCell(int i) const
    {
        const bf::CVector2 centre = panel->GetCellScreenPosition(i);
        return bf::CPoint(static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    // Hovers and then clicks at the same point. Both must be taken, even by a cell that is still
    // waiting for its item.
    void ClickCell(int i)
    {
        ASSERT_TRUE(panel->OnMouseMove(OverCell(i)));
        ASSERT_TRUE(panel->OnClick(OverCell(i)));
    }

    // Declared before the panel, which is given a pointer to it, so it is also destroyed after the
    // panel.
    CActiveObject hand;
    std::optional<CHogInventory> panel;
};

TEST_F(HogInventoryTest, ReadsTheLevelsListsWithinTheirLimits)
{
    std::vector<std::string> many;
    for (int i = 0; i < 22; ++i)
        many.push_back("i" + std::to_string(i));
    // The lists are read whatever their element is called; the id is what names them.
    Load("<hog id=\"Hog\" number=\"3\">" + Items({"g0", "noshadow", "g1", "i0"}) + "</hog>" +
             "<big id=\"Big\" number=\"30\">" + Items(many) + "</big><one id=\"One\">" + Items({"i5"}) +
             "</one><empty id=\"Empty\" number=\"4\"/>",
         false);
    // The group without its shadow is reported and left out; 21 and 22 of
    // the long list too.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Error: __shdw state is not found in group 'noshadow'.",
                              "Error: Hog 'Big' in properties/hogs.xml lists more than 20 items; the rest are left out.",
                          }));
    ASSERT_NE(panel->FindRecord("Hog"), nullptr);
    EXPECT_EQ(panel->FindRecord("Hog")->itemCount, 3);
    EXPECT_EQ(panel->FindRecord("Hog")->cells[0].shadow, static_cast<qe::CGroupObject*>(Get("g0"))->FindChild(qe::RecordName("__shdw")));
    EXPECT_EQ(panel->FindRecord("Hog")->cells[2].shadow, Get("i0"));
    EXPECT_EQ(panel->FindRecord("Big")->itemCount, 20);
    // The number 30 is cut to the 20 items kept. "One" gives no number and shows one cell for its
    // single item.
    EXPECT_EQ(panel->FindRecord("Big")->shown, 20);
    EXPECT_EQ(panel->FindRecord("One")->shown, 1);
    EXPECT_TRUE(panel->HasHog("Hog"));
    EXPECT_FALSE(panel->HasHog("Empty"));
    EXPECT_FALSE(panel->HasHog("Other"));

    // One cell has no gap; a scene the file does not list gets six cells.
    panel->SelectHog(Scene("Other"));
    EXPECT_EQ(panel->GetShownCount(), 6);
    // Six cells of 96 take 576 of the 808 - 130 = 678 available; the 102 left over are shared by
    // five gaps, which makes 20 each in whole numbers.
    EXPECT_EQ(panel->GetGap(), (808 - 130 - 6 * 96) / 5);
    Load("<one id=\"Hog\" number=\"0\">" + Items({"i5"}) + "</one>");
    // The number 0 is raised to one cell. With one cell there is no gap to divide by, so the gap
    // is 0.
    EXPECT_EQ(panel->GetShownCount(), 1);
    EXPECT_EQ(panel->GetGap(), 0);
}

TEST_F(HogInventoryTest, BadFilesAreReportedAndLeaveNoLists)
{
    struct Case {
        const char* file;
        std::vector<std::string> messages;
        // Lists left in the panel afterwards, including the one in which reading broke off.
        int lists;
    } cases[] = {
        {nullptr, {"Error: Can't load 'properties/hogs.xml'"}, 0},
        {"<hogs><level id=\"L2\"/></hogs>", {"Error: HogInventory: can't find level 'L1' in properties/hogs.xml"}, 0},
        // Reading stops at the first unknown path; the lists before stay.
        {"<hogs><level id=\"L1\"><a id=\"A\" number=\"2\"><i id=\"Hog/i0\"/></a><b id=\"B\" number=\"2\"><i "
         "id=\"Hog/i1\"/><i id=\"Hog/nothing\"/><i id=\"Hog/i2\"/></b><c id=\"C\"/></level></hogs>",
         {"Error: Can't find object 'Hog/nothing' in hog 'B' "},
         2},
    };
    for (const Case& c : cases) {
        // Removed first, so the case without a file really finds none, whatever stood there
        // before.
        std::filesystem::remove(CHogInventory::kFile);
        if (c.file) {
            ASSERT_TRUE(bf::test::WriteFileBytes(CHogInventory::kFile, std::string(kDeclaration) + c.file));
        }
        m_Files.emplace();
        platform::ClearRecordedMessageBoxes();
        panel->LoadLevel(*m_Quest);
        EXPECT_EQ(Messages(), c.messages) << (c.file ? c.file : "no file");
        EXPECT_EQ(static_cast<int>(panel->GetRecords().size()), c.lists);
    }
    // Looks at the last case, whose lists are still loaded: B keeps i1, read before the unknown
    // path, while i2 and the list C after it are not read.
    EXPECT_EQ(panel->FindRecord("B")->itemCount, 1);
}

TEST_F(HogInventoryTest, TakenItemsFlyIntoTheirCellsAndAFifthFlightLandsTheOldest)
{
    std::vector<std::string> images;
    for (int i = 0; i < 6; ++i)
        images.push_back("i" + std::to_string(i));
    // All six cells are on screen, which is more than the four flights that can run at once.
    Load("<hog id=\"Hog\" number=\"6\">" + Items(images) + "</hog>");
    TakeSounds();
    // A take that is not animated fills its cell at once, with the sound.
    ASSERT_TRUE(panel->Take(Get("i5"), false));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_item"});
    EXPECT_FALSE(Cell(5).flying);
    EXPECT_EQ(Cell(5).picture, Get("i5"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(panel->Take(Get("i" + std::to_string(i)), true));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Cell(i).flying) << i;
    Run(250);
    // A flight lasts about 500 ms, so 250 ms is half the way; the tolerance allows for the frame
    // steps.
    EXPECT_NEAR(panel->GetFlight(0).progress, 0.5f, 0.05f);
    EXPECT_TRUE(panel->Take(Get("i4"), true));
    // All four flights were in use, so i0, which started first, is put down in its cell at once,
    // and its flight 0 now carries i4 to cell 4.
    EXPECT_FALSE(Cell(0).flying);
    EXPECT_TRUE(Cell(4).flying);
    EXPECT_EQ(panel->GetFlight(0).cell, 4);
    // Half a second in all lands every flight.
    Run(520);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(Cell(i).flying) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel->GetFlight(i).object, nullptr);
    // An object without a waiting cell changes nothing.
    platform::ClearRecordedMessageBoxes();
    EXPECT_FALSE(panel->Take(Get("i9"), true));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error: No suitable cells left in inventory."});
}

TEST_F(HogInventoryTest, RemovalMovesTheChosenQueuedItemInWithAllItHolds)
{
    LoadDefault();
    EXPECT_EQ(Cells(), "g0 g1 i0 i1 i2 i3 - -");
    // g1 is in a shown cell and i1 in the queue at index 3, so the removal below has to move a
    // taken item whose flight is under way.
    ASSERT_TRUE(panel->Take(Get("g1"), false));
    // A queued item taken already moves in still taken, with its flight.
    ASSERT_TRUE(panel->Take(Get("i1"), true));
    EXPECT_EQ(Cells(), "g0 +g1 i0 +i1 i2 i3 - -");
    EXPECT_TRUE(panel->Remove(Get("g1")));
    // i1 goes from index 3 into the freed cell 1 and the queue closes up behind it: i2 moves from
    // 4 to 3 and i3 from 5 to 4.
    EXPECT_EQ(Cells(), "g0 +i1 i0 i2 i3 - - -");
    // The running flight follows its item: its cell and its end point both change to cell 1, or it
    // would land where i1 no longer is.
    EXPECT_EQ(panel->GetFlight(0).cell, 1);
    EXPECT_EQ(panel->GetFlight(0).end.x, panel->GetCellScreenPosition(1).x);
    Run(520);
    EXPECT_FALSE(Cell(1).flying);
    EXPECT_EQ(panel->GetCurrentRecord()->itemCount, 5);

    // "set_next_object" chooses which queued item comes next, once.
    panel->SetNextObject("Hog/i3");
    EXPECT_EQ(panel->GetNextQueued(), 4);
    panel->SetNextObject("Hog/g0");
    // g0 is in a shown cell and not in the queue, so the choice stays with i3 at index 4.
    EXPECT_EQ(panel->GetNextQueued(), 4);
    EXPECT_TRUE(panel->Remove(Get("i1")));
    EXPECT_EQ(Cells(), "g0 i3 i0 i2 - - - -");
    // The refill has used up the choice, so the next item is again the head of the queue, i2 at
    // index 3.
    EXPECT_EQ(panel->GetNextQueued(), 3);
    // Queued and unknown objects are in no shown cell.
    EXPECT_FALSE(panel->Remove(Get("i2")));
    EXPECT_FALSE(panel->Remove(Get("i9")));
    // With the queue empty a freed cell stays empty, and an emptied list
    // shows the ordinary panel again.
    for (const char* name : {"g0", "i3", "i0"})
        ASSERT_TRUE(panel->Take(Get(name), false));
    // i2 is still queued here and moves into the freed cell, not yet taken. The queue is empty
    // after that, so the three removals below refill nothing.
    EXPECT_TRUE(panel->Remove(Get("i0")));
    EXPECT_EQ(Cells(), "+g0 +i3 i2 - - - - -");
    ASSERT_TRUE(panel->Take(Get("i2"), false));
    for (const char* name : {"g0", "i3", "i2"})
        EXPECT_TRUE(panel->Remove(Get(name)));
    EXPECT_FALSE(panel->HasHog("Hog"));
}

TEST_F(HogInventoryTest, RandomTakesRemovalsAndChoicesLoseNothingAndSaveAlike)
{
    std::vector<std::string> names = {"g0", "g1", "g2"};
    for (int i = 0; i < 9; ++i)
        names.push_back("i" + std::to_string(i));
    // The seed also picks the number of shown cells, from 2 to 5: seed 1 gives 3, seed 3 gives 5
    // and seed 4 gives 2. A seed repeats the same steps, so the one printed on a failure brings it
    // back.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Load("<hog id=\"Hog\" number=\"" + std::to_string(2 + seed % 4) + "\">" + Items(names) + "</hog>");
        std::mt19937 random(seed);
        std::vector<std::string> removed;
        for (int step = 0; step < 60; ++step) {
            const std::string& name = names[random() % names.size()];
            // Two of the four outcomes are takes, one is a removal and one a choice of the next
            // item. The panel may refuse any of them; what counts is what it holds afterwards.
            switch (random() % 4) {
            case 0:
            case 1:
                // No cell waits for a removed item any more, so it is not taken again.
                if (std::find(removed.begin(), removed.end(), name) == removed.end())
                    panel->Take(Get(name), random() % 2 == 0);
                break;
            case 2:
                // Remove returns false for a queued item or one already gone, so a name enters the
                // list at most once.
                if (panel->Remove(Get(name)))
                    removed.push_back(name);
                break;
            default: panel->SetNextObject(("Hog/" + name).c_str()); break;
            }
            // Time passes after only about a third of the steps, so removals and choices also meet
            // flights still under way.
            if (random() % 3 == 0)
                Run(100);
            // Every item is in exactly one cell or removed.
            std::map<std::string, int> seen;
            int filled = 0;
            for (const CHogInventory::Cell& cell : panel->GetCurrentRecord()->cells) {
                if (cell.IsEmpty())
                    continue;
                ++filled;
                ++seen[cell.path.Chars() + 4];
                // A cell's path and its taken object have to move together when the queue shifts.
                if (cell.taken) {
                    ASSERT_EQ(cell.taken, Get(cell.path.Chars() + 4)) << "seed " << seed;
                }
            }
            for (const std::string& gone : removed)
                ++seen[gone];
            // Twelve different names, each counted once, mean that no item was lost, stands in two
            // cells, or is both removed and still in a cell.
            ASSERT_EQ(static_cast<int>(seen.size()), static_cast<int>(names.size())) << "seed " << seed;
            for (const auto& entry : seen)
                ASSERT_EQ(entry.second, 1) << entry.first << " seed " << seed;
            ASSERT_EQ(panel->GetCurrentRecord()->itemCount, filled);
        }
        // Whatever the random steps left behind is saved, loaded into a fresh panel and saved
        // again. Equal bytes mean that loading changes nothing a save holds.
        const std::vector<uint8_t> saved = Save();
        qe::CStateReader reader(saved.data(), static_cast<int>(saved.size()));
        CHogInventory loaded;
        ASSERT_TRUE(loaded.LoadState(reader, *m_Quest));
        qe::CStateWriter again;
        again.Allocate(loaded.GetSavedSize());
        loaded.SaveState(again);
        ASSERT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetLength()), saved) << seed;
    }
}

TEST_F(HogInventoryTest, CellsPutTheirItemsInTheHandAndSwapThem)
{
    LoadDefault();
    // The clicks aim at cell positions, so the layout is worked out before the first one.
    panel->UpdateLayout();
    ASSERT_TRUE(panel->Take(Get("g0"), false));
    ASSERT_TRUE(panel->Take(Get("i0"), false));
    TakeSounds();
    ClickCell(0);
    EXPECT_EQ(hand.GetItem(), Get("g0"));
    // For a group the hand shows the "__inv" child as the picture, while the item it holds is the
    // group itself.
    EXPECT_EQ(hand.GetPicture(), static_cast<qe::CGroupObject*>(Get("g0"))->FindChild(qe::RecordName("__inv")));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_to_hand"});
    ClickCell(2);
    // Clicking another filled cell swaps directly; g0 does not have to be put back first.
    EXPECT_EQ(hand.GetItem(), Get("i0"));
    // The cell of the held item puts it back.
    ClickCell(2);
    EXPECT_TRUE(hand.IsEmpty());
    // A cell waiting for its item, and the panel around the cells, take
    // the click and leave the hand alone.
    ClickCell(1);
    EXPECT_TRUE(hand.IsEmpty());
    EXPECT_TRUE(panel->OnMouseMove(bf::CPoint(panel->GetOrigin().x + 20, panel->GetOrigin().y + 40)));
    EXPECT_TRUE(panel->OnClick(bf::CPoint(panel->GetOrigin().x + 20, panel->GetOrigin().y + 40)));
    EXPECT_FALSE(panel->OnMouseMove(bf::CPoint(10, 10)));
    EXPECT_FALSE(panel->OnClick(bf::CPoint(10, 10)));
    // Removing the held item empties the hand.
    ClickCell(0);
    EXPECT_TRUE(panel->Remove(Get("g0")));
    EXPECT_TRUE(hand.IsEmpty());
}

TEST_F(HogInventoryTest, LoadingRefusesBadCountsAndGivesTakenItemsTheirShadows)
{
    LoadDefault();
    ASSERT_TRUE(panel->Take(Get("g1"), false));
    panel->AddHintUse();
    const std::vector<uint8_t> saved = Save();
    CHogInventory loaded;
    platform::ClearRecordedMessageBoxes();
    {
        qe::CStateReader reader(saved.data(), static_cast<int>(saved.size()));
        ASSERT_TRUE(loaded.LoadState(reader, *m_Quest));
    }
    loaded.SelectHog(Scene("Hog"));
    const CHogInventory::Cell& cell = loaded.GetCurrentRecord()->cells[1];
    EXPECT_EQ(cell.taken, Get("g1"));
    // This panel has not read the level's lists, so the shadow is found from the save and the
    // quest alone.
    EXPECT_EQ(cell.shadow, static_cast<qe::CGroupObject*>(Get("g1"))->FindChild(qe::RecordName("__shdw")));
    EXPECT_EQ(loaded.GetHintUses(), 1);
    // A take of the object again finds its cell.
    EXPECT_TRUE(loaded.Take(Get("g1"), false));

    // Counts outside 0..20, a path the quest lacks and a cut section fail
    // and keep what was there.
    const auto patched = [&saved](size_t at, int32_t value) {
        // Works on a copy, so each patched save differs from the good one in a single number.
        std::vector<uint8_t> bytes = saved;
        qe::test::SetIntAt(bytes, at, value);
        return bytes;
    };
    std::vector<uint8_t> unknown = saved;
    qe::CStateWriter missing;
    missing.Allocate(96);
    missing.WriteName(qe::RecordName("Hog/zz"));
    // The first item's path starts at byte 116: 4 bytes for the number of lists, 96 for the list's
    // name, 12 and then 4 more before the path, which is itself 96 bytes long.
    std::copy(missing.GetData(), missing.GetData() + 96, unknown.begin() + 4 + 96 + 12 + 4);
    // The first two spoil the number of lists and the next two a count right after the first
    // list's name. The last save is one byte short.
    const std::vector<std::vector<uint8_t>> bad = {
        patched(0, 21), patched(0, -1), patched(4 + 96, 21), patched(4 + 96, -2), unknown,
        std::vector<uint8_t>(saved.begin(), saved.end() - 1),
    };
    for (const std::vector<uint8_t>& bytes : bad) {
        qe::CStateReader reader(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_FALSE(loaded.LoadState(reader, *m_Quest));
        ASSERT_NE(loaded.FindRecord("Hog"), nullptr);
        // A load that fails, even at the very last byte, must not have touched the lists already
        // held.
        EXPECT_EQ(loaded.FindRecord("Hog")->cells[1].taken, Get("g1"));
    }
    // Six saves are refused but only the unknown path is reported; the bad counts and the cut save
    // fail without a message.
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Error: CHogInventory::LoadState can't found object 'Hog/zz' number '1' from hog 'Hog'."});
}

// A list is saved under an 88-byte name: an id longer than 87 characters,
// or one holding a NUL, is left out with a log line, so that what is saved
// loads back as itself instead of merging into the list its name cuts to.
TEST_F(HogInventoryTest, IdsASaveCannotHoldAreLeftOut)
{
    const std::string logPath = m_Dir.Path() + "/hogs.log";
    bf::CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());
    // 87 characters and the closing NUL fill the 88 bytes exactly. The longer id, cut to fit,
    // would come back as this same name.
    const std::string fits(87, 'h');
    const std::string longer = fits + "h";
    // The last id holds a NUL after "Hog"; read up to there, it would be the name of the first
    // list.
    Load("<hog id=\"Hog\" number=\"3\">" + Items({"g0"}) + "</hog><hog id=\"" + fits + "\">" + Items({"i5"}) +
         "</hog><hog id=\"" + longer + "\">" + Items({"i6"}) + "</hog><hog id=\"Hog&#0;x\">" + Items({"i7"}) +
         "</hog>", false);
    // Closed before the file is read below, so that its lines are complete.
    bf::CLog::GetInstance().Close();
    ASSERT_EQ(panel->GetRecords().size(), 2u);
    ASSERT_NE(panel->FindRecord(fits), nullptr);
    const std::string log = bf::test::ReadFileBytes(logPath);
    EXPECT_NE(log.find("properties/hogs.xml: the level \"L1\" has a hog \"" + longer + "\""), std::string::npos) << log;
    EXPECT_NE(log.find("has a hog \"Hog\" whose id"), std::string::npos) << log;

    const std::vector<uint8_t> saved = Save();
    CHogInventory loaded;
    qe::CStateReader reader(saved.data(), static_cast<int>(saved.size()));
    ASSERT_TRUE(loaded.LoadState(reader, *m_Quest));
    ASSERT_EQ(loaded.GetRecords().size(), 2u);
    EXPECT_EQ(std::string(loaded.FindRecord("Hog")->cells[0].path.Chars()), "Hog/g0");
    EXPECT_EQ(std::string(loaded.FindRecord(fits)->cells[0].path.Chars()), "Hog/i5");
}

// At most 20 lists are read, the count a saved game takes back: the 21st is
// reported and left out, and the 20 kept save and load back.
TEST_F(HogInventoryTest, ATwentyFirstListIsReportedAndLeftOut)
{
    std::string lists;
    // Two digits each, from "h00" to "h20", so the last one is the list that has to be left out.
    for (int i = 0; i < 21; ++i)
        lists += "<hog id=\"h" + std::to_string(i / 10) + std::to_string(i % 10) + "\">" + Items({"i0"}) + "</hog>";
    Load(lists, false);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Error: Level 'L1' in properties/hogs.xml has more than 20 hogs; 'h20' and the rest are "
                              "left out."});
    EXPECT_EQ(panel->GetRecords().size(), 20u);
    EXPECT_EQ(panel->FindRecord("h20"), nullptr);
    const std::vector<uint8_t> saved = Save();
    CHogInventory loaded;
    qe::CStateReader reader(saved.data(), static_cast<int>(saved.size()));
    ASSERT_TRUE(loaded.LoadState(reader, *m_Quest));
    EXPECT_EQ(loaded.GetRecords().size(), 20u);
}

// Choosing another list lands the flights into the list being left: its
// found item shows its picture when the player comes back, and no flight
// lands in a cell of the other list.
TEST_F(HogInventoryTest, ChoosingAnotherListLandsTheRunningFlights)
{
    LoadDefault();
    ASSERT_TRUE(panel->Take(Get("i0"), true));
    // About a fifth of the way, so the flight is still running when the other list is chosen.
    Run(100);
    ASSERT_TRUE(Cell(2).flying);
    panel->SelectHog(Scene("Other"));
    for (int i = 0; i < CHogInventory::kFlightCount; ++i)
        EXPECT_EQ(panel->GetFlight(i).object, nullptr) << i;
    // Looked up by name, because the current list is now the one for "Other".
    EXPECT_FALSE(panel->FindRecord("Hog")->cells[2].flying);
    // Longer than a whole flight, so one left running would have landed by now.
    Run(600);
    panel->SelectHog(Scene("Hog"));
    EXPECT_FALSE(Cell(2).flying);
    EXPECT_EQ(Cell(2).picture, Get("i0"));
}

TEST_F(HogInventoryTest, NearlyCompleteAndTheHintsQuestions)
{
    Load("<hog id=\"Hog\" number=\"2\">" + Items({"i0", "i1"}) + "</hog>");
    panel->UpdateLayout();
    EXPECT_FALSE(panel->IsNearlyComplete());
    ASSERT_TRUE(panel->Take(Get("i0"), false));
    // Cell 0 holds a taken item, cell 1 is still waiting for its own and index 25 is beyond the 20
    // items a list can have; the last two both give null.
    EXPECT_EQ(panel->GetTakenObject(0), Get("i0"));
    EXPECT_EQ(panel->GetTakenObject(1), nullptr);
    EXPECT_EQ(panel->GetTakenObject(25), nullptr);
    EXPECT_EQ(panel->GetTakenPaths(), std::vector<qe::RecordName>{qe::RecordName("Hog/i0")});
    EXPECT_TRUE(panel->Remove(Get("i0")));
    // One item is left in the list, and it counts as nearly complete though that item is not taken
    // yet.
    EXPECT_TRUE(panel->IsNearlyComplete());
    const bf::CVector2 cell = panel->GetCellScreenPosition(1);
    // With two cells the single gap takes all the width left, 808 - 130 - 192 = 486. The panel
    // starts at 683 - 404 = 279 and the first centre lies 113 further on, at 392; cell 1 follows
    // at 392 + 486 + 96 = 974. The height is 768 - 135 + 83 = 716. The layout still counts two
    // cells after the removal.
    EXPECT_EQ(cell.x, static_cast<float>(1366 / 2 - 404 + 113 + (808 - 130 - 2 * 96) + 96));
    EXPECT_EQ(cell.y, static_cast<float>(768 - 135 + 83));
}

} // namespace
} // namespace game::test
