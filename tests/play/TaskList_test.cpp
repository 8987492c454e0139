// The task list and its button on the panel kit's clock: the slide, the
// close on any click, the notices, and the saved task names.
#include "game/play/panel/TaskList.h"

#include <gtest/gtest.h>

#include "anim/Clip.h"
#include "game/play/panel/TaskButton.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/play/PanelTestSupport.h"

namespace game::test {
namespace {

// Tasks 200 x 40 and their notices 300 x 60.
const char kTaskClips[] = R"(
<Clip id="task_a" w="200" h="40"/>
<Clip id="task_b" w="200" h="60"/>
<Clip id="task_c" w="200" h="40"/>
<Clip id="task_d" w="200" h="40"/>
<Clip id="task_e" w="200" h="40"/>
<Clip id="task_a_new" w="300" h="60"/>
<Clip id="task_a_end" w="300" h="60"/>
)";

// The button works on the list through a plain pointer, while the fixture owns both. The tests can
// therefore replace the list, as long as they hand the new one to the button.
class TaskListTest : public PanelFixture {
protected:
    static void SetUpTestSuite() { bf::test::LoadClipDeclarations(kTaskClips); }
    void SetUp() override
    {
        PanelFixture::SetUp();
        list = std::make_unique<CTaskList>();
        button = std::make_unique<CTaskButton>();
        button->SetTaskList(list.get());
        button->SetPosition(683 - 325, 636);
    }
    void TearDown() override
    {
        // The button goes first because it points at the list, and both go before the base fixture
        // takes down what they were built on.
        button.reset();
        list.reset();
        PanelFixture::TearDown();
    }
    // The clock moves before the two updates, so the list and the button see the same time in each
    // step.
    void OnFrame(int ms) override
    {
        Frame(ms);
        list->Update();
        button->Update();
    }
    bf::CPoint ButtonPoint() const { return bf::CPoint(683 - 325 + 10, 646); }

    std::unique_ptr<CTaskList> list;
    std::unique_ptr<CTaskButton> button;
};

// Closed, the top is at 670. It rises by 100 and half of each task's height: with no tasks to 570,
// with heights of 40 and 60 to 670 - 100 - 20 - 30 = 520.
TEST_F(TaskListTest, TheFormRisesByHalfEachTaskPlusAHundredIn250Ms)
{
    struct Case {
        std::vector<const char*> tasks;
        int openTop;
    };
    for (const Case& c : {Case{{}, 570}, Case{{"task_a", "task_b"}, 520}}) {
        // This destroys the list the button still points at, so the button gets the new one before
        // anything else is done.
        list = std::make_unique<CTaskList>();
        button->SetTaskList(list.get());
        for (const char* task : c.tasks)
            list->AddTask(task);
        // Drops the sounds made so far, leaving only the click's own for the check.
        TakeSounds();
        ASSERT_TRUE(button->OnClick(ButtonPoint()));
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"take_paper"});
        Run(240);
        EXPECT_TRUE(list->IsMoving());
        // A press during the slide does nothing.
        EXPECT_TRUE(button->OnClick(ButtonPoint()));
        // 240 + 10 ms complete the slide. The press in between has neither restarted nor reversed
        // it, or the list would not be open now.
        Run(10);
        EXPECT_EQ(list->GetState(), CTaskList::Open);
        EXPECT_EQ(list->GetTop(), c.openTop);
        // For the two tasks the centres are 520 + 20 = 540 and 540 + 30 = 570. The empty case has
        // no clips to ask for.
        if (!c.tasks.empty()) {
            // Laid out from the top down, each at its centre, half a clip apart.
            EXPECT_FLOAT_EQ(list->GetTask(0).GetPosition().y, float(c.openTop + 20));
            EXPECT_FLOAT_EQ(list->GetTask(1).GetPosition().y, float(c.openTop + 20 + 30));
        }
        // Any click closes the open list and is taken.
        EXPECT_TRUE(list->OnClick(bf::CPoint(5, 5)));
        EXPECT_EQ(list->GetState(), CTaskList::Closing);
        Run(250);
        EXPECT_EQ(list->GetState(), CTaskList::Closed);
        EXPECT_EQ(list->GetTop(), 670);
        // Once closed, the list lets clicks through to whatever else wants them.
        EXPECT_FALSE(list->OnClick(bf::CPoint(5, 5)));
    }
}

// A name without a clip is not added, but a repeated one is: the list holds a, b, a. Removing
// "task_a" takes the first match only, which leaves b, a. Removing an unknown name changes
// nothing.
TEST_F(TaskListTest, TasksComeAndGoByName)
{
    list->AddTask("task_a");
    list->AddTask("no_such_task");
    list->AddTask("task_b");
    list->AddTask("task_a");
    list->RemoveTask("task_a");
    list->RemoveTask("never_added");
    ASSERT_EQ(list->GetTaskCount(), 2);
    EXPECT_STREQ(list->GetTask(0).GetName().Chars(), "task_b");
    EXPECT_STREQ(list->GetTask(1).GetName().Chars(), "task_a");
}

TEST_F(TaskListTest, NoticesStackUpwardAndLeaveInOrderAfterSixSeconds)
{
    TakeSounds();
    button->ShowTaskEffect("task_a_new");
    button->ShowTaskEffect("task_a_end");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"task_take", "task_take"}));
    ASSERT_EQ(button->GetEffectCount(), 2);
    // Each notice is 60 high and goes up by half of that: the centres are at 628 and 598.
    EXPECT_FLOAT_EQ(button->GetEffectClip(0).GetPosition().y, 768 - 110 - 30);
    EXPECT_FLOAT_EQ(button->GetEffectClip(1).GetPosition().y, 768 - 110 - 60);
    Run(3000);
    button->ShowTaskEffect("task_a_new");
    // The first two are now 5990 ms old and the third 2990, so all three are still there. 20 ms
    // later only the third is left, and it goes once its own six seconds are over.
    Run(2990);
    EXPECT_EQ(button->GetEffectCount(), 3);
    Run(20);
    EXPECT_EQ(button->GetEffectCount(), 1);
    Run(3000);
    EXPECT_EQ(button->GetEffectCount(), 0);
}

TEST_F(TaskListTest, SavedNamesLoadBackPastTheReserveIntoAnEmptiedList)
{
    for (const char* task : {"task_a", "task_b", "task_c", "task_d", "task_e"})
        list->AddTask(task);
    // The section's reserve holds four names; the whole buffer bounds the save.
    qe::CStateWriter writer;
    // Five names need 4 + 5 * 96 = 484 bytes, but GetStateSize() reports 4 + 4 * 96 = 388. The
    // extra 200 make room for the fifth.
    writer.Allocate(list->GetStateSize() + 200);
    list->SaveState(writer);
    ASSERT_FALSE(writer.HasFailed());
    EXPECT_EQ(list->GetStateSize(), 388);
    EXPECT_EQ(writer.GetLength(), 4 + 5 * 96);

    CTaskList loaded;
    // Loading must replace this task, not add to it: five tasks are expected afterwards, not six.
    loaded.AddTask("task_c");
    qe::CStateReader reader(writer.GetData(), writer.GetLength());
    ASSERT_TRUE(loaded.LoadState(reader));
    ASSERT_EQ(loaded.GetTaskCount(), 5);
    EXPECT_STREQ(loaded.GetTask(0).GetName().Chars(), "task_a");
    EXPECT_EQ(loaded.GetState(), CTaskList::Closed);
    qe::CStateWriter again;
    again.Allocate(writer.GetLength());
    loaded.SaveState(again);
    // Saving the loaded list again must give the same bytes, which checks all five names and their
    // order at once.
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetLength()),
              std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength()));

    // A too small buffer refuses the save instead of writing past it.
    qe::CStateWriter small;
    // 388 bytes are too few for the 484 needed, so the writer has to report the failure.
    small.Allocate(list->GetStateSize());
    list->SaveState(small);
    EXPECT_TRUE(small.HasFailed());
}

TEST_F(TaskListTest, ABadCountOrAVanishedClipFailsTheLoad)
{
    // The buffer holds one count and one name. A negative count, one slightly too high and a huge
    // one must each be refused, although the name itself is good.
    for (int count : {-1, 3, 1000000}) {
        qe::CStateWriter writer;
        writer.Allocate(4 + 96);
        writer.WriteInt(count);
        writer.WriteName(qe::RecordName("task_a"));
        qe::CStateReader reader(writer.GetData(), writer.GetLength());
        CTaskList loaded;
        EXPECT_FALSE(loaded.LoadState(reader)) << count;
    }
    qe::CStateWriter writer;
    writer.Allocate(4 + 96);
    // Here the count and the length are right, so only the missing clip can fail the load.
    // AddTask() merely skips such a name.
    writer.WriteInt(1);
    writer.WriteName(qe::RecordName("gone_task"));
    qe::CStateReader reader(writer.GetData(), writer.GetLength());
    CTaskList loaded;
    EXPECT_FALSE(loaded.LoadState(reader));
}

} // namespace
} // namespace game::test
