// The delayed-sound queue: the order and timing of delays, free entries,
// the full queue, and the play window holding it still while a cut-scene
// plays or a menu is open.
#include "PlaySoundsTestSupport.h"

#include "game/play/audio/SoundQueue.h"

namespace game::test {
namespace {

class SoundQueue : public PlaySoundFixture {
protected:
    std::vector<std::string> SoundTypes() const override { return {"a", "b", "c"}; }
    // Moves the clock by ms and updates the queue once.
    void Step(int ms)
    {
        Advance(ms);
        queue.Update();
    }

    CSoundQueue queue;
};

TEST_F(SoundQueue, ShorterDelayPlaysFirstEachWhenItRunsOut)
{
    queue.Add(CSoundQueue::Name("a"), 1000);
    queue.Add(CSoundQueue::Name("b"), 500);
    Step(499);
    EXPECT_TRUE(Started().empty());
    Step(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"b"});
    Step(499);
    EXPECT_TRUE(Started().empty());
    Step(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"a"});
    Step(2000);
    EXPECT_TRUE(Started().empty()) << "a played entry is free and never plays again";
}

TEST_F(SoundQueue, DelayZeroNeverPlaysANegativeOneAtTheNextUpdate)
{
    queue.Add(CSoundQueue::Name("a"), 0);
    Step(5000);
    EXPECT_TRUE(Started().empty());
    // The entry of delay 0 is free: the next request takes it.
    queue.Add(CSoundQueue::Name("b"), -5);
    EXPECT_EQ(queue.GetCount(), 1);
    Step(0);
    EXPECT_EQ(Started(), std::vector<std::string>{"b"});
    Step(5000);
    EXPECT_TRUE(Started().empty());
}

TEST_F(SoundQueue, ATwentyFirstWaitingRequestIsDroppedAPlayedEntryIsReused)
{
    for (int i = 0; i < 20; ++i)
        queue.Add(CSoundQueue::Name(i == 0 ? "a" : "b"), i == 0 ? 100 : 10000 + i);
    queue.Add(CSoundQueue::Name("c"), 50);
    EXPECT_EQ(queue.GetCount(), 20);
    Step(100);
    EXPECT_EQ(Started(), std::vector<std::string>{"a"}) << "the dropped request never plays";
    // Full again: the queue compacts, the waiting entries keep their order.
    queue.Add(CSoundQueue::Name("c"), 50);
    EXPECT_EQ(queue.GetCount(), 20);
    Step(50);
    EXPECT_EQ(Started(), std::vector<std::string>{"c"});
    Step(10000);
    EXPECT_EQ(Started(), std::vector<std::string>(19, "b"));
}

TEST_F(SoundQueue, ThePlayWindowHoldsItWhileACutsceneOrAMenuRuns)
{
    ASSERT_TRUE(bf::test::WriteCutscenes(gameDir, "<cutscene id=\"hold\"><video path=\"video/one.webm\"/></cutscene>"));
    Start();
    window->GetSoundQueue().Add(CSoundQueue::Name("a"), 100);
    window->GetCutscenePlayer().Play(qe::RecordName("hold"));
    Frame(200);
    EXPECT_TRUE(Started().empty());
    window->GetCutscenePlayer().Stop();
    window->OnMessage("menu_button", nullptr);
    ASSERT_TRUE(window->IsMenuWindowOpen());
    Frame(200);
    EXPECT_TRUE(Started().empty());
    window->OnMessage("ingame_menu_wnd_closed", nullptr);
    Frame(50);
    EXPECT_TRUE(Started().empty());
    Frame(50);
    EXPECT_EQ(Started(), std::vector<std::string>{"a"});
}

} // namespace
} // namespace game::test
