// The panel and text commands on hand-built records in a play window on the
// fixture quest: their argument rules and what reaches the task list, the
// helper button, the image-sequence overlay, the bubble and the stand-ins
// of the parts still to come.
#include "game/play/commands/PanelCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim/Clip.h"
#include "game/play/GameWindow.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "quest/scripts/CommandRegistry.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/graphics/TextureBlob.h"
#include "tests/play/CommandTestSupport.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {
namespace {

// The task "find_key" needs three clips: its own, and the ones ending in _new and _end for the
// notices of its arrival and its removal.
const char kClips[] = R"(
<Clip id="find_key" w="200" h="40"/>
<Clip id="find_key_new" w="300" h="60"/>
<Clip id="find_key_end" w="300" h="60"/>
)";

// A static list, because the sound observer is a lambda without captures. The tests share it, so
// SetUp empties it.
std::vector<std::string>& Sounds()
{
    static std::vector<std::string> sounds;
    return sounds;
}

class PanelCommandsTest : public PlayFixture {
protected:
    static void SetUpTestSuite() { bf::test::LoadClipDeclarations(kClips); }
    void SetUp() override
    {
        PlayFixture::SetUp();
        // Frames "spin01" .. "spin03" and "spin05" (a gap at 04), 20 x 10.
        m_Blob = bf::test::MakeBlob({{"img/frame.png", 20, 10}},
                                    {{"spin01", 0}, {"spin02", 0}, {"spin03", 0}, {"spin05", 0}});
        m_Textures = std::make_unique<bf::CTextureDeclarations>(m_Blob.data(), uint32_t(m_Blob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Textures);
        // The textures are built before the window starts, and the observer is set after it, so
        // start-up sounds are not recorded.
        Start();
        Sounds().clear();
        SetPanelSoundObserver([](const char* sound) { Sounds().push_back(sound); });
    }
    void TearDown() override
    {
        // The observer goes first, so nothing in the base tear-down can report to it.
        SetPanelSoundObserver(nullptr);
        PlayFixture::TearDown();
    }
    CGamePanel& Panel() { return window->GetGamePanel(); }
    // Hands back the command so a test can go on updating it. m_Record is a member so that the
    // record's bytes are still there then; the next Run reuses it.
    std::unique_ptr<qe::scripts::CCommandBase> Run(const char* name, const Arguments& arguments)
    {
        return MakeCommand(*window, "SL1", name, arguments, m_Record);
    }
    static std::vector<std::string> TakeSounds()
    {
        std::vector<std::string> sounds;
        sounds.swap(Sounds());
        return sounds;
    }

    std::vector<uint8_t> m_Record;
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;
};

TEST_F(PanelCommandsTest, TasksComeAndGoWithTheirNotices)
{
    // Both commands are finished when Run returns them. No frame runs in between, so the two
    // notices are still on the button, oldest first.
    EXPECT_TRUE(Run("add_task", {{"", "find_key"}})->IsDone());
    ASSERT_EQ(Panel().GetTaskList().GetTaskCount(), 1);
    EXPECT_TRUE(Run("remove_task", {{"", "find_key"}})->IsDone());
    EXPECT_EQ(Panel().GetTaskList().GetTaskCount(), 0);
    CTaskButton& button = Panel().GetTaskButton();
    ASSERT_EQ(button.GetEffectCount(), 2);
    EXPECT_STREQ(button.GetEffectClip(0).GetName().Chars(), "find_key_new");
    EXPECT_STREQ(button.GetEffectClip(1).GetName().Chars(), "find_key_end");
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"task_take", "task_take"}));
    // Exactly one argument, or nothing happens.
    EXPECT_TRUE(Run("add_task", {{"", "find_key"}, {"", "x"}})->IsDone());
    EXPECT_TRUE(Run("add_task", {})->IsDone());
    EXPECT_EQ(Panel().GetTaskList().GetTaskCount(), 0);
    EXPECT_EQ(button.GetEffectCount(), 2);
}

TEST_F(PanelCommandsTest, EnableHelperTakesKindsZeroToThreeOnly)
{
    struct Case {
        const char* value;
        int kind;
    };
    // The order matters: the refused 4 and -1 follow the 2 and must leave it in place. A word is
    // read as 0, a valid kind, so "abc" replaces the 3.
    for (const Case& c : {Case{"2", 2}, Case{"4", 2}, Case{"-1", 2}, Case{"0", 0}, Case{"3", 3}, Case{"abc", 0}}) {
        EXPECT_TRUE(Run("enable_helper", {{"kind", c.value}})->IsDone());
        EXPECT_EQ(Panel().GetHelperButton().GetKind(), c.kind) << c.value;
    }
}

TEST_F(PanelCommandsTest, ImageSequenceWaitsForItsLastFrameBeforeTheGap)
{
    // The first argument is the time of a frame in ms and the second the start of the texture
    // names, to which 01, 02 and so on are added.
    std::unique_ptr<qe::scripts::CCommandBase> command =
        Run("img_sequence", {{"", "100"}, {"", "spin"}, {"", "400"}, {"", "300"}});
    ASSERT_FALSE(command->IsDone());
    EXPECT_TRUE(Panel().GetImageSequence().IsActive());
    int elapsed = 0;
    // The window's frame moves the sequence on, then the command looks whether it has ended. The
    // limit of 2000 ms keeps a sequence that does not end from hanging the test.
    while (!command->IsDone() && elapsed < 2000) {
        Frame(10);
        command->Update();
        elapsed += 10;
    }
    // 01, 02 and 03 for 100 ms each; 04 is missing, so 05 never shows.
    EXPECT_GE(elapsed, 300);
    // Three frames of 100 ms end at 300, with 30 ms allowed for the steps in which the end is
    // noticed; a fourth frame would reach 400.
    EXPECT_LE(elapsed, 330);

    // Three arguments: nothing starts. A missing first frame: done at the
    // first update.
    EXPECT_TRUE(Run("img_sequence", {{"", "100"}, {"", "spin"}, {"", "400"}})->IsDone());
    EXPECT_FALSE(Panel().GetImageSequence().IsActive());
    command = Run("img_sequence", {{"", "100"}, {"", "none"}, {"", "400"}, {"", "300"}});
    ASSERT_FALSE(command->IsDone());
    command->Update();
    EXPECT_TRUE(command->IsDone());
}

TEST_F(PanelCommandsTest, TextJournalAndTutorialCommandsForwardTheirArguments)
{
    EXPECT_TRUE(Run("say", {{"", "1"}, {"", "2"}})->IsDone());
    EXPECT_FALSE(Panel().GetBubbleHelp().IsShown());
    EXPECT_TRUE(Run("say_bubble", {{"", "1"}})->IsDone());
    EXPECT_FALSE(Panel().GetBubbleHelp().IsShown());
    // Drops the earlier commands' sounds, so the list below holds only the one named by sound_id.
    TakeSounds();
    EXPECT_TRUE(Run("say_down", {{"sound_id", "door_creak"}, {"sre_id", "1"}, {"delay", "5"}})->IsDone());
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"door_creak"}));

    EXPECT_TRUE(Run("add_note", {{"", "note_3"}})->IsDone());
    // add_note takes exactly one argument; this call has two and adds nothing, so the count stays
    // at 1.
    EXPECT_TRUE(Run("add_note", {{"", "note_4"}, {"", "x"}})->IsDone());
    ASSERT_EQ(Panel().GetJournal().GetNoteCount(), 1);
    EXPECT_STREQ(Panel().GetJournal().GetNote(0).Chars(), "note_3");
    EXPECT_TRUE(Panel().GetDiaryButton().HasNewNote());
    EXPECT_TRUE(Run("set_tutorial_state", {{"state", "7"}})->IsDone());
    EXPECT_EQ(Panel().GetTutorial().GetState(), 7);
    EXPECT_TRUE(Panel().GetTutorial().IsSkipShown());
    EXPECT_EQ(Panel().GetTutorial().GetPageCount(), 2);
}

} // namespace
} // namespace game::test
