// The sharks-and-dolphins game in a play window on the hand-moved clock:
// the start button and the countdown, waves that grow and stop before the
// end, hits on dolphins and sharks (the score never below 0, the masks in
// front of the lanes, animals already hit), both endings, long frames, a
// game loaded mid-countdown and the quick-solve achievement. The lanes
// stand 100 units apart; each animal's top lies above its lane's mask when
// it is at rest, its bottom behind the mask. A block after the puzzle logs
// "mark won".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Random.h"
#include "game/minigames/SharksAndDolphins.h"
#include "quest/GroupObject.h"
#include "quest/Scene.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/play/PlaySoundsTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;
using Game = CSharksAndDolphins;

constexpr int kFrame = 50;
constexpr int kDolphinY = 300, kSharkY = 310, kMaskTop = 330;
constexpr int kAnimalHeight = 80;
const bf::CPoint kStart(650, 625);

std::string Images(const std::string& prefix, const std::string& guid, int count, int first, int x, int y, int w,
                   int h, int step)
{
    std::string images;
    for (int n = first; n < first + count; ++n)
        images += Image(Numbered(prefix, n), Numbered(guid, n), x + step * (n - first), y, w, h);
    return images;
}

std::string SharksScene()
{
    std::string objects;
    const char* digits[4] = {"Cifra1", "Cifra2", "3", "4"};
    for (int d = 0; d < 4; ++d)
        objects += Group(digits[d], Numbered("SDg", d), Images("", Numbered("SDd", d, "_"), 10, 0, 20 + 60 * d, 10, 40, 50, 0));
    objects += Image("tochki", "SDt", 300, 10, 20, 50) + Image("1", "SDl", 350, 10, 40, 50) +
               Group("2", "SDgm", Image("0", "SDz0", 400, 10, 40, 50) + Image("1", "SDz1", 400, 10, 40, 50)) +
               Image("minus", "SDmi", 450, 10, 40, 50);
    std::string animals;
    for (int k = 1; k <= Game::kLanes; ++k) {
        const int x = 100 * k;
        animals += Image(Numbered("m", k), Numbered("SDm", k), x - 10, kMaskTop, 80, 60) +
                   Image(Numbered("delfin", k), Numbered("SDf", k), x, kDolphinY - kAnimalHeight / 2, 60, kAnimalHeight) +
                   Image(Numbered("akula", k), Numbered("SDa", k), x, kSharkY - kAnimalHeight / 2, 60, kAnimalHeight);
    }
    objects += Group("zveri", "SDgz", animals);
    objects += Group("buttons", "SDgb",
                     Image("button_ready", "SDbr", 600, 600, 100, 50) + Image("button_ingame", "SDbi", 600, 600, 100, 50));
    objects += Group("krusnie", "SDgk", Images("", "SDk", 15, 1, 20, 700, 10, 10, 20)) +
               Group("zelenie", "SDgg", Images("", "SDe", 13, 1, 20, 720, 10, 10, 20)) +
               Group("zheltye", "SDgy", Images("", "SDy", 10, 1, 20, 740, 10, 10, 20));
    return objects;
}

const std::string kSounds =
    Argument("sound_out", "sd_out") + Argument("my_sound_ok", "sd_ok") + Argument("sound_fail_2", "sd_fail");

class SharksTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
        UseEdition(kCollectorsEdition);
        bf::SeedRandom(58);
        StartPuzzle("back_58_mg", kSounds, SharksScene());
    }
    Game& Sharks() { return First<Game>(); }
    qe::CScene& Scene() { return *window->GetTopView().GetScene(); }
    qe::CSceneObject* Button(const char* name) { return Scene().GetGroupObject("buttons")->GetImageObject(name); }
    bool Drawn(const char* name) { return Scene().GetImageObject(name)->IsDrawn(); }
    bool Achieved() { return Profile().GetAchievements().IsUnlocked(achievement::kQuickSolve); }
    void PressStart()
    {
        EXPECT_FALSE(ClickScene(kStart.x, kStart.y)) << "the click goes on to the scene";
        ASSERT_TRUE(Sharks().IsCountingDown());
    }
    // The lane of an animal of the kind resting at its height, not hit;
    // -1 for none.
    int Resting(bool dolphin)
    {
        for (int i = 0; i < Game::kLanes; ++i) {
            const Game::CLane& lane = Sharks().GetLane(i);
            if (lane.IsUp() && lane.hit < 0 && lane.dolphin == dolphin && lane.life > 550 && lane.life < 950)
                return i;
        }
        return -1;
    }
    // Frames until an animal of the kind rests; its lane.
    int WaitForResting(bool dolphin)
    {
        for (int t = 0; t < 20000 && Sharks().IsCountingDown(); t += kFrame) {
            Frame(kFrame);
            const int lane = Resting(dolphin);
            if (lane >= 0)
                return lane;
        }
        ADD_FAILURE() << "no " << (dolphin ? "dolphin" : "shark") << " came to rest";
        return 0;
    }
    // A click dy units below the top of the lane's animal.
    void ClickAnimal(int lane, int dy = 3)
    {
        const bf::CVector2 at = Sharks().GetLane(lane).animal->GetPosition();
        EXPECT_FALSE(ClickScene(int(at.x), int(at.y) - kAnimalHeight / 2 + dy));
    }
    // Plays the countdown to its end, hitting resting dolphins until the
    // score is reached; with reactivateAt, the scene is shown afresh when
    // that much time is left.
    void PlayTo(int score, int reactivateAt = -1)
    {
        while (Sharks().IsCountingDown() && Sharks().GetRemaining() > 0 && !Sharks().IsFinishing()) {
            const int before = Sharks().GetRemaining();
            Frame(kFrame);
            if (before > reactivateAt && Sharks().GetRemaining() <= reactivateAt)
                Reactivate();
            const int lane = Resting(true);
            if (Sharks().GetScore() < score && lane >= 0)
                ClickAnimal(lane);
        }
        ASSERT_EQ(Sharks().GetScore(), score);
    }
    // The sounds of hits started since the last look (waves left out).
    static Log HitSounds(PlaySounds& sounds)
    {
        Log hits;
        for (const std::string& name : sounds.Started())
            if (name != "sd_out")
                hits.push_back(name);
        return hits;
    }
    bool AnyAnimalUp()
    {
        for (int i = 0; i < Game::kLanes; ++i)
            if (Sharks().GetLane(i).IsUp())
                return true;
        return false;
    }
    // The waiting game: start button, nothing else of the game drawn.
    void ExpectWaiting()
    {
        EXPECT_FALSE(Sharks().IsCountingDown());
        EXPECT_TRUE(Button("button_ready")->IsDrawn());
        EXPECT_FALSE(Button("button_ingame")->IsDrawn());
        for (const char* name : {"tochki", "1", "minus"})
            EXPECT_FALSE(Drawn(name)) << name;
        for (const char* name : {"0", "1"})
            EXPECT_FALSE(Scene().GetGroupObject("2")->GetImageObject(name)->IsDrawn()) << name;
        for (const char* group : {"Cifra1", "Cifra2", "3", "4"})
            for (int n = 0; n < 10; ++n)
                EXPECT_FALSE(Scene().GetGroupObject(group)->GetImageObject(NumberedName("", n))->IsDrawn()) << group;
        for (int i = 0; i < Game::kLanes; ++i) {
            EXPECT_FALSE(Sharks().GetLane(i).dolphinImage->IsDrawn()) << i;
            EXPECT_FALSE(Sharks().GetLane(i).sharkImage->IsDrawn()) << i;
        }
        for (const char* group : {"krusnie", "zelenie", "zheltye"})
            EXPECT_EQ(Scene().GetGroupObject(group)->GetImageObject("1")->GetAlpha(), 0) << group;
    }
    // The digit groups' shown values: score tens and units, clock tens and units.
    std::vector<int> Digits()
    {
        std::vector<int> shown;
        for (const char* group : {"Cifra1", "Cifra2", "3", "4"}) {
            int value = -1;
            for (int n = 0; n < 10; ++n)
                if (Scene().GetGroupObject(group)->GetImageObject(NumberedName("", n))->IsDrawn())
                    value = value == -1 ? n : -2;
            shown.push_back(value);
        }
        return shown;
    }
};

TEST_F(SharksTest, TheStartButtonBeginsTheCountdownAndTheFirstWaveOfTwo)
{
    EXPECT_EQ(Sharks().GetOutSound(), qe::RecordName("sd_out"));
    EXPECT_EQ(Sharks().GetOkSound(), qe::RecordName("sd_ok"));
    EXPECT_EQ(Sharks().GetFailSound(), qe::RecordName("sd_fail"));
    ExpectWaiting();
    EXPECT_EQ(Sharks().GetHintObject(qe::RecordName()), Scene().GetImageObject("tochki"));
    // Beside the button nothing starts.
    EXPECT_FALSE(ClickScene(kStart.x, 580));
    Frame(kFrame);
    EXPECT_FALSE(Sharks().IsCountingDown());

    PlaySounds sounds({"sd_out"});
    PressStart();
    EXPECT_EQ(Sharks().GetRemaining(), Game::kCountdown);
    EXPECT_FALSE(Button("button_ready")->IsDrawn());
    EXPECT_TRUE(Button("button_ingame")->IsDrawn());
    EXPECT_EQ(Digits(), (std::vector<int>{0, 0, 5, 9}));
    EXPECT_TRUE(Drawn("1"));
    EXPECT_TRUE(Scene().GetGroupObject("2")->GetImageObject("0")->IsDrawn());
    const int firstWave = Sharks().GetNextWaveDelay();
    EXPECT_GE(firstWave, 1000);
    EXPECT_LT(firstWave, 2000);

    // The separator blinks with the half seconds and the lights fade.
    Frame(kFrame);
    EXPECT_TRUE(Drawn("tochki"));
    EXPECT_NE(Scene().GetGroupObject("krusnie")->GetImageObject("1")->GetAlpha(), 0);
    Frame(250);
    EXPECT_FALSE(Drawn("tochki"));
    int elapsed = 300;
    while (elapsed < firstWave) {
        EXPECT_FALSE(AnyAnimalUp());
        Frame(kFrame);
        elapsed += kFrame;
    }
    EXPECT_EQ(sounds.Started(), (Log{"sd_out"}));
    int up = 0;
    for (int i = 0; i < Game::kLanes; ++i) {
        const Game::CLane& lane = Sharks().GetLane(i);
        if (!lane.IsUp())
            continue;
        ++up;
        // Just below its resting height, rising.
        EXPECT_TRUE(lane.animal->IsDrawn());
        EXPECT_FALSE((lane.dolphin ? lane.sharkImage : lane.dolphinImage)->IsDrawn());
        EXPECT_GT(lane.animal->GetPosition().y, lane.Base() + 60);
    }
    EXPECT_EQ(up, 2);
    // The clock counts down.
    Frame(1000);
    EXPECT_EQ(Digits()[2], 5);
    EXPECT_EQ(Digits()[3], Sharks().GetRemaining() / 1000 % 10);
}

TEST_F(SharksTest, HitsScoreBehindTheMasksOnceEachAndNeverBelowZero)
{
    PlaySounds sounds({"sd_out", "sd_ok", "sd_fail"});
    PressStart();
    for (int hits = 0; hits < 2; ++hits) {
        const int lane = WaitForResting(true);
        sounds.Started();
        // The animal's lower part behind the water's edge takes no click.
        ClickAnimal(lane, kAnimalHeight - 6);
        EXPECT_EQ(Sharks().GetScore(), hits);
        ClickAnimal(lane);
        EXPECT_EQ(Sharks().GetScore(), hits + 1);
        EXPECT_EQ(HitSounds(sounds), (Log{"sd_ok"}));
        EXPECT_EQ(Sharks().GetLane(lane).hit, Game::kHitTime);
        // An animal already hit counts no more.
        Frame(kFrame);
        ClickAnimal(lane);
        EXPECT_EQ(Sharks().GetScore(), hits + 1);
        EXPECT_TRUE(HitSounds(sounds).empty());
    }
    EXPECT_EQ(Digits()[0], 0);
    EXPECT_EQ(Digits()[1], 2);
    const int shark = WaitForResting(false);
    sounds.Started();
    ClickAnimal(shark);
    EXPECT_EQ(Sharks().GetScore(), 0);
    EXPECT_EQ(HitSounds(sounds), (Log{"sd_fail"}));
    EXPECT_EQ(Digits()[1], 0);
    // The hit animal goes down within its second and its lane is free.
    for (int t = 0; t < 1000; t += kFrame)
        Frame(kFrame);
    EXPECT_FALSE(Sharks().GetLane(shark).IsUp());
    EXPECT_FALSE(Sharks().GetLane(shark).sharkImage->IsDrawn());
    EXPECT_EQ(Sharks().GetLane(shark).sharkImage->GetPosition().y, kSharkY);
    EXPECT_EQ(Sharks().GetLane(shark).sharkImage->GetAngle(), 0);
}

TEST_F(SharksTest, WavesGrowComeTwoToThreeSecondsApartAndStopBeforeTheEnd)
{
    PlaySounds sounds({"sd_out"});
    PressStart();
    std::vector<int> waves;
    int delay = Sharks().GetNextWaveDelay();
    while (Sharks().IsCountingDown()) {
        Frame(kFrame);
        if (Sharks().GetNextWaveDelay() <= delay) {
            delay = Sharks().GetNextWaveDelay();
            continue;
        }
        delay = Sharks().GetNextWaveDelay();
        const int remaining = Sharks().GetRemaining();
        waves.push_back(remaining);
        int fresh = 0;
        for (int i = 0; i < Game::kLanes; ++i)
            fresh += Sharks().GetLane(i).IsUp() && Sharks().GetLane(i).life > Game::kLife - 2 * kFrame;
        const int elapsed = Game::kCountdown - remaining;
        EXPECT_GE(fresh, elapsed * 8 / 100000 + 2) << remaining;
        EXPECT_LE(fresh, elapsed * 12 / 100000 + 2) << remaining;
    }
    ASSERT_GE(waves.size(), 15u);
    EXPECT_EQ(sounds.Started(), Log(waves.size(), "sd_out"));
    for (size_t i = 1; i < waves.size(); ++i) {
        EXPECT_GE(waves[i - 1] - waves[i], 2000) << i;
        EXPECT_LT(waves[i - 1] - waves[i], 3000 + kFrame) << i;
    }
    // The last wave is the one after which another would come too late.
    EXPECT_GT(waves.back(), Game::kLastWaveMargin - kFrame);
    EXPECT_LT(waves.back() - Game::kLastWaveMargin, 3000 + kFrame);
}

TEST_F(SharksTest, ALongFrameCountsAsThreeHundredMilliseconds)
{
    PressStart();
    Frame(1000);
    EXPECT_EQ(Sharks().GetRemaining(), Game::kCountdown - Game::kMaxFrame);
    Frame(5000);
    EXPECT_EQ(Sharks().GetRemaining(), Game::kCountdown - 2 * Game::kMaxFrame);
}

TEST_F(SharksTest, TwentyPointsSolveASecondAfterTheEndButNotAsAQuickSolve)
{
    PressStart();
    PlayTo(Game::kWinningScore);
    ASSERT_TRUE(Sharks().IsFinishing());
    EXPECT_EQ(Sharks().GetHintObject(qe::RecordName()), nullptr);
    for (int t = kFrame; t < Game::kFinishDelay; t += kFrame) {
        Frame(kFrame);
        ASSERT_FALSE(Sharks().IsSolved()) << t;
    }
    Frame(kFrame);
    EXPECT_TRUE(Sharks().IsSolved());
    EXPECT_TRUE(Won());
    // The countdown and its last second took more than a minute.
    EXPECT_FALSE(Achieved());
}

TEST_F(SharksTest, AWinWithinAMinuteOfTheLastActivationIsAQuickSolve)
{
    PressStart();
    PlayTo(Game::kWinningScore, 30000);
    for (int t = 0; t < Game::kFinishDelay; t += kFrame)
        Frame(kFrame);
    EXPECT_TRUE(Won());
    EXPECT_TRUE(Achieved());
}

TEST_F(SharksTest, NineteenPointsGoBackToTheStartOnceTheLastAnimalIsDown)
{
    PressStart();
    PlayTo(Game::kWinningScore - 1);
    EXPECT_FALSE(Sharks().IsFinishing());
    while (Sharks().IsCountingDown()) {
        EXPECT_FALSE(Button("button_ready")->IsDrawn());
        Frame(kFrame);
    }
    EXPECT_FALSE(AnyAnimalUp());
    EXPECT_TRUE(Button("button_ready")->IsDrawn());
    EXPECT_FALSE(Button("button_ingame")->IsDrawn());
    EXPECT_EQ(Digits(), (std::vector<int>{1, 9, 0, 0}));
    for (int i = 0; i < 20; ++i)
        Frame(kFrame);
    EXPECT_FALSE(Sharks().IsSolved());
    EXPECT_FALSE(Won());
    // Another try starts from 0.
    PressStart();
    EXPECT_EQ(Sharks().GetScore(), 0);
    EXPECT_EQ(Digits(), (std::vector<int>{0, 0, 5, 9}));
}

TEST_F(SharksTest, AGameSavedMidCountdownLoadsWaitingAtItsStartButton)
{
    PressStart();
    ClickAnimal(WaitForResting(true));
    ASSERT_EQ(Sharks().GetScore(), 1);
    // Leaving and coming back keeps the countdown.
    const int remaining = Sharks().GetRemaining();
    Reactivate();
    EXPECT_EQ(Sharks().GetRemaining(), remaining);
    EXPECT_TRUE(Button("button_ingame")->IsDrawn());

    ASSERT_TRUE(window->SaveState());
    window->WriteSaveFile();
    Make();
    ASSERT_EQ(window->LoadSavedGame(), CGameWindow::kSaveLoaded);
    Frame();
    ASSERT_EQ(Manager().GetActiveCount(), 1);
    ExpectWaiting();
    EXPECT_EQ(Sharks().GetScore(), 0);
    PressStart();
    EXPECT_TRUE(Button("button_ingame")->IsDrawn());
}

TEST_F(SharksTest, ASkipInTheLastSecondSolvesOnceWithoutTheAchievement)
{
    PressStart();
    PlayTo(Game::kWinningScore, 30000);
    ASSERT_TRUE(Sharks().IsFinishing());
    Skip();
    EXPECT_TRUE(Sharks().IsSolved());
    EXPECT_TRUE(Won());
    for (int i = 0; i < 40; ++i)
        Frame(kFrame);
    EXPECT_FALSE(Achieved());
    EXPECT_TRUE(TakeLog().empty());
}

} // namespace
} // namespace game::test
