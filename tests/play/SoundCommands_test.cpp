// The sound commands as the quest's scripts run them: a delayed sound, a
// type stopped with a fade, ambient sounds switched on and off, and a
// stinger.
#include "PlaySoundsTestSupport.h"

#include "game/play/audio/BackgroundSounds.h"

namespace game::test {
namespace {

// One area per command in a row of 100-pixel squares along the top of the
// start scene "Room", each running its command when clicked.
const std::vector<std::pair<std::string, std::string>> kButtons = {
    {"delay", "<play_sound_delay a=\"1000\" b=\"chime\"/>"},
    {"stop", "<stop_sound sound=\"chime\" duration=\"-5\"/>"},
    {"stop_bare", "<stop_sound sound=\"chime\"/>"},
    {"on", "<set_enable_bg_sound SoundId=\"hum\" Value=\"2\"/>"},
    {"off", "<set_enable_bg_sound SoundId=\"hum\" Value=\"-1\"/>"},
    {"sting", "<play_stinger Time=\"4000\" id=\"sting\"/>"},
};

// A command's index in kButtons gives its ids and its place: "sting" is entry 5, with object "o5",
// script "b5" and the square from x = 500. Run() works out its click from the same index, here
// (550, 50), so the two must change together.
std::string CommandQuestXml()
{
    std::string objects;
    std::string scripts;
    for (size_t i = 0; i < kButtons.size(); ++i) {
        objects += Area(kButtons[i].first, "o" + std::to_string(i), static_cast<int>(i) * 100, 0, 100, 100);
        scripts += OnClick("b" + std::to_string(i), kButtons[i].first, kButtons[i].second);
    }
    return "<quest><Structure><level id=\"L1\"><scene id=\"Room\" guid=\"Room\" flags=\"1\" size=\"1366 768\" "
           "work_area=\"0 0 1366 768\"/></level></Structure><scene_content guid=\"Room\"><objects>" +
           objects + "</objects><scripts>" + scripts + "</scripts></scene_content></quest>";
}

class SoundCommands : public PlaySoundFixture {
protected:
    std::vector<std::string> SoundTypes() const override { return {"chime", "hum", "sting"}; }
    void SetUp() override
    {
        PlaySoundFixture::SetUp();
        // There is no play_from_start here, so "hum" stays silent until a command switches it on.
        // With both delays at 0 it then starts without a wait the tests would have to allow for.
        ASSERT_TRUE(bf::test::WriteFileBytes(
            gameDir + "/properties/background_sounds.xml",
            "<?xml version=\"1.0\"?><ambient><level id=\"L1\"><sound id=\"hum\" min_delay=\"0\" max_delay=\"0\">"
            "<scene id=\"Room\" vol=\"1\"/></sound></level></ambient>"));
        LoadQuest(CommandQuestXml());
        Make().StartGame(false);
        Frame();
    }
    // Clicks the command's square; the command is done in the same frame.
    void Run(const std::string& name)
    {
        for (size_t i = 0; i < kButtons.size(); ++i) {
            if (kButtons[i].first == name) {
                ASSERT_TRUE(Click(static_cast<int>(i) * 100 + 50, 50)) << name;
            }
        }
        // No time passes while the script runs, so a delay or a stinger begun by the command still
        // has its full length when Run() returns.
        Frame(0);
        sounds->Update();
        EXPECT_FALSE(window->GetQuest()->IsBusy()) << name << " finishes at once";
    }
};

TEST_F(SoundCommands, ADelayedSoundPlaysAfterItsFrameTime)
{
    Run("delay");
    EXPECT_TRUE(Started().empty());
    // 999 + 1 ms: the sound must be silent one millisecond before its 1000 are over and start
    // exactly at the end.
    Frame(999);
    EXPECT_TRUE(Started().empty());
    Frame(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"chime"});
}

TEST_F(SoundCommands, StopSoundWithANegativeDurationStopsAtOnceAndNeedsItsDuration)
{
    sounds->Audio().PlaySound(PlaySounds::Name("chime"));
    // The bare command runs first, while the chime still plays. The other order would leave
    // nothing to show that it is ignored.
    Run("stop_bare");
    EXPECT_NE(sounds->PlayingOne("chime"), 0) << "without \"duration\" nothing is stopped";
    Run("stop");
    sounds->Update();
    // Only frames of 0 ms have passed since the command, so a negative duration cannot have been
    // turned into a fade.
    EXPECT_EQ(sounds->PlayingOne("chime"), 0);
}

TEST_F(SoundCommands, AmbientSoundsAreSwitchedOnAndOff)
{
    EXPECT_EQ(sounds->PlayingOne("hum"), 0) << "hum is not played from the start";
    // The script passes 2 to switch on and -1 to switch off, so values other than 1 and 0 are
    // covered as well.
    Run("on");
    EXPECT_NE(sounds->PlayingOne("hum"), 0);
    Run("off");
    // Switching off fades the sound, so the whole fade has to pass before it can be gone.
    Frame(CBackgroundSounds::kStopFade);
    sounds->Update();
    sounds->Update();
    EXPECT_EQ(sounds->PlayingOne("hum"), 0);
}

TEST_F(SoundCommands, AStingerHoldsTheAmbienceDownForItsTime)
{
    Run("on");
    const int hum = sounds->PlayingOne("hum");
    Run("sting");
    // "hum" is in the list too because nothing has read it since "on" ran.
    EXPECT_EQ(Started(), (std::vector<std::string>{"hum", "sting"}));
    // 39 frames of 100 ms stop at 3900 of the stinger's 4000, where the ambience is still held
    // down. The single frame after the loop brings the countdown to exactly 0.
    for (int i = 0; i < 39; ++i) {
        Frame(100);
        sounds->Update();
    }
    EXPECT_NEAR(sounds->Volume(hum), 0.0f, 1.0f);
    EXPECT_GT(window->GetBackgroundSounds().GetStingerCountdown(), 0);
    Frame(100);
    EXPECT_EQ(window->GetBackgroundSounds().GetStingerCountdown(), 0);
    // The hum does not jump back when the countdown ends; 2100 ms are enough for it to return to
    // full volume, within 1 of 100.
    for (int i = 0; i < 21; ++i) {
        Frame(100);
        sounds->Update();
    }
    EXPECT_NEAR(sounds->Volume(hum), 100.0f, 1.0f);
}

} // namespace
} // namespace game::test
