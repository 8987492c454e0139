// The ambient sounds of a level: scheduling by scene and close-up, loops,
// volumes, leaving, stingers, enabling, the cut-scene reset, the save
// section and the reader of the level list, heard through the audio
// manager with the generator seeded.
#include "PlaySoundsTestSupport.h"

#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "game/play/audio/BackgroundSounds.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game::test {
namespace {

// Level "L1": the main scenes "Room" and "Hall", the close-ups "Box" and
// "Jar".
std::string AmbientQuestXml()
{
    // The ids must match those in kAmbientXml, since a sound is heard only in scenes that list it
    // by id.
    const auto scene = [](const std::string& id, int flags) {
        return "<scene id=\"" + id + "\" guid=\"" + id + "\" flags=\"" + std::to_string(flags) +
               "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
    };
    return "<quest><Structure><level id=\"L1\">" + scene("Room", 1) + scene("Hall", 0) + scene("Box", 2) +
           scene("Jar", 2) + "</level></Structure></quest>";
}

// "birds" waits 2000 ms, then plays with pauses of 5000..9000 ms, quieter in
// the box and silent in the jar; "wind" and "hum" loop; "hum" starts
// disabled.
constexpr const char kAmbientXml[] =
    "<?xml version=\"1.0\"?><ambient>"
    "<level id=\"other\"><sound id=\"wind\" play_from_start=\"true\"><scene id=\"Hall\" vol=\"1\"/></sound></level>"
    "<level id=\"L1\">"
    "<sound id=\"birds\" start_delay=\"2000\" min_delay=\"5000\" max_delay=\"9000\" play_from_start=\"true\">"
    "<scene id=\"Room\" vol=\"0.8\"/><scene id=\"Box\" vol=\"0.5\"/><scene id=\"Jar\" vol=\"0\"/></sound>"
    "<sound id=\"wind\" min_delay=\"0\" max_delay=\"0\" play_from_start=\"true\"><scene id=\"Room\" vol=\"1\"/>"
    "</sound>"
    "<sound id=\"hum\" min_delay=\"-1\" max_delay=\"-1\" play_from_start=\"TRUE\"><scene id=\"Hall\" vol=\"0.3\"/>"
    "</sound>"
    "</level></ambient>";

// Holds an ambience of its own, apart from the one the play window runs, and moves it with Step on
// the test clock. Started() hands over the sounds begun since its last call, so a bare call to it
// discards earlier starts before the part a test is about.
class BackgroundSounds : public PlaySoundFixture {
protected:
    // Covers each id the tests play. "sting" is not in the level list; it is only played through
    // PlayStinger.
    std::vector<std::string> SoundTypes() const override { return {"birds", "wind", "hum", "sting"}; }
    void SetUp() override
    {
        PlaySoundFixture::SetUp();
        // The quest must be in place before the game starts, because Scene() looks the scenes up
        // in the window's quest.
        LoadQuest(AmbientQuestXml());
        Make().StartGame(false);
        ASSERT_TRUE(window->GetQuest());
        ASSERT_TRUE(Read(ambient, kAmbientXml));
    }
    // Takes the target as a parameter so that a second object can be filled from the same XML and
    // then given a saved section.
    bool Read(CBackgroundSounds& into, const std::string& xml)
    {
        bf::core::CSettings document;
        EXPECT_TRUE(document.ParseXmlString(xml));
        return into.ReadLevel(document, qe::RecordName("L1"));
    }
    qe::CScene* Scene(const char* name) { return window->GetQuest()->FindScene(qe::RecordName(name)); }
    // The clock moves by ms; the ambient sounds and the audio manager update.
    void Step(int ms)
    {
        Advance(ms);
        ambient.Update();
        sounds->Update();
    }
    // Past a stop's fade, and the update that lets the stopped sounds go.
    void Settle()
    {
        // A stop fades over 250 ms; the step of 0 is the further update after which the sound
        // counts as gone.
        Step(250);
        Step(0);
    }
    // The handle of the sound of that type now playing, or 0 when there is none. An unchanged
    // handle shows that a sound went on playing and was not restarted.
    int Playing(const char* type) { return sounds->PlayingOne(type); }
    std::vector<uint8_t> Saved(const CBackgroundSounds& from)
    {
        // The buffer is sized from GetStateSize before writing, and the bytes are copied out
        // because the writer ends with this call.
        qe::CStateWriter writer;
        writer.Allocate(from.GetStateSize());
        from.SaveState(writer);
        return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
    }
    bool Enabled(const char* id)
    {
        for (const CBackgroundSounds::Sound& sound : ambient.GetSounds())
            if (sound.m_Id == qe::RecordName(id))
                return sound.m_Enabled;
        // An unknown id fails the test, so that a misspelt one cannot pass as a disabled sound.
        ADD_FAILURE() << "no sound " << id;
        return false;
    }

    CBackgroundSounds ambient;
};

TEST_F(BackgroundSounds, StartDelayThenARandomPauseAfterEachPlay)
{
    // The same seed is set twice: the first time to draw the number the ambience will draw, the
    // second to put the generator back. No other draw may come in between. The pause is min_delay
    // plus a remainder of 4000, so it reaches 8999 at most and never max_delay itself.
    bf::SeedRandom(7);
    const int pause = 5000 + bf::Random() % 4000;
    bf::SeedRandom(7);
    ambient.SetMainScene(Scene("Room"));
    EXPECT_EQ(Started(), std::vector<std::string>{"wind"});
    Step(1999);
    EXPECT_TRUE(Started().empty());
    Step(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"birds"});
    const int birds = Playing("birds");
    ASSERT_NE(birds, 0);
    // The list gives volumes as fractions and the audio manager as percentages, so 0.8 reads back
    // as 80.
    EXPECT_FLOAT_EQ(sounds->Volume(birds), 80.0f);
    EXPECT_EQ(sounds->Audio().GetSoundRepeat(birds), 1);
    Step(3000);
    EXPECT_TRUE(Started().empty()) << "a playing sound is not started again";
    sounds->Finish(birds);
    // The step of 0 lets the ambience notice that the sound has ended and draw the pause without
    // using up any of it, so the whole pause still lies ahead.
    Step(0);
    Step(pause - 1);
    EXPECT_TRUE(Started().empty());
    Step(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"birds"});
}

TEST_F(BackgroundSounds, LoopsAreNeverRescheduled)
{
    ambient.SetMainScene(Scene("Hall"));
    EXPECT_TRUE(Started().empty()) << "hum is disabled";
    ASSERT_TRUE(ambient.Enable(qe::RecordName("hum")));
    ambient.SetMainScene(Scene("Room"));
    const int wind = Playing("wind");
    ASSERT_NE(wind, 0);
    // Repeat -1 is an endless loop. Both 0/0 (wind) and -1/-1 (hum) as minimum and maximum delay
    // lead to it, while birds, with real pauses, is played once at a time.
    EXPECT_EQ(sounds->Audio().GetSoundRepeat(wind), -1);
    Settle();
    ambient.SetMainScene(Scene("Hall"));
    const int hum = Playing("hum");
    ASSERT_NE(hum, 0);
    EXPECT_EQ(sounds->Audio().GetSoundRepeat(hum), -1);
    EXPECT_FLOAT_EQ(sounds->Volume(hum), 30.0f);
    Started();
    // A loop that ends all the same is not begun again: 20 seconds pass in the same scene without
    // a new start.
    sounds->Finish(hum);
    for (int i = 0; i < 20; ++i)
        Step(1000);
    EXPECT_TRUE(Started().empty());
}

TEST_F(BackgroundSounds, CloseupsSetTheVolumeOrSilence)
{
    ambient.SetMainScene(Scene("Room"));
    Step(2000);
    const int birds = Playing("birds");
    const int wind = Playing("wind");
    ASSERT_NE(birds, 0);
    // The volume changes inside this call, with no update between. The box lists birds at 0.5, so
    // 80 becomes 50; it does not list wind, which therefore keeps playing by the main scene's
    // entry.
    ambient.SetCloseupScene(Scene("Box"));
    EXPECT_FLOAT_EQ(sounds->Volume(birds), 50.0f) << "at once";
    EXPECT_EQ(Playing("wind"), wind) << "the main scene still lists it";
    ambient.SetCloseupScene(Scene("Jar"));
    Settle();
    EXPECT_EQ(Playing("birds"), 0) << "volume 0 in the close-up silences it";
    EXPECT_EQ(Playing("wind"), wind);
    Started();
    // Birds was stopped by the jar, so on return to the room it is treated as newly heard and
    // waits its 2000 ms again.
    ambient.ClearCloseupScene();
    Step(1999);
    EXPECT_TRUE(Started().empty()) << "it begins again with its start delay";
    Step(1);
    EXPECT_EQ(Started(), std::vector<std::string>{"birds"});
}

TEST_F(BackgroundSounds, LeavingTheListedScenesFadesTheSoundOut)
{
    ambient.SetMainScene(Scene("Room"));
    const int wind = Playing("wind");
    Started();
    ambient.SetMainScene(Scene("Hall"));
    // Half of the 250 ms fade takes wind from 100 to about 50.
    Step(125);
    EXPECT_NEAR(sounds->Volume(wind), 50.0f, 10.0f);
    Step(125);
    Step(0);
    EXPECT_EQ(Playing("wind"), 0);
    // Longer than the 2000 ms start delay birds was waiting out in the room, so a start still
    // pending would show here. Leaving the scene has to drop it.
    Step(5000);
    EXPECT_TRUE(Playing("birds") == 0 && Started().empty()) << "birds is not heard in the hall";
}

TEST_F(BackgroundSounds, EnableAndDisableByIdUnknownIdsAreRefused)
{
    ambient.SetMainScene(Scene("Hall"));
    // Enabling a sound the current scene lists starts it within the call, without waiting for an
    // update.
    EXPECT_TRUE(ambient.Enable(qe::RecordName("hum")));
    const int hum = Playing("hum");
    ASSERT_NE(hum, 0);
    EXPECT_TRUE(ambient.Disable(qe::RecordName("hum")));
    Settle();
    EXPECT_EQ(Playing("hum"), 0);
    EXPECT_FALSE(ambient.Enable(qe::RecordName("rain")));
    EXPECT_FALSE(ambient.Disable(qe::RecordName("rain")));
}

TEST_F(BackgroundSounds, NothingIsEvaluatedWithoutAMainScene)
{
    // The box lists birds, and 5000 ms is well past its start delay, yet a close-up alone starts
    // nothing.
    ambient.SetCloseupScene(Scene("Box"));
    Step(5000);
    EXPECT_TRUE(Started().empty());
}

TEST_F(BackgroundSounds, AStingerPushesTheAmbienceDownForItsTime)
{
    ambient.SetMainScene(Scene("Room"));
    Step(2000);
    const int wind = Playing("wind");
    const int birds = Playing("birds");
    Started();
    // The stinger starts at once and the ambience sinks to silence over 3000 ms: wind is at 50
    // after 1500 and at 0 after 3000. When the 4000 ms have run out, the ambience comes back over
    // 2000 ms, passing 50 after the first 1000.
    ambient.PlayStinger(qe::RecordName("sting"), 4000);
    EXPECT_EQ(Started(), std::vector<std::string>{"sting"});
    Step(1500);
    EXPECT_NEAR(sounds->Volume(wind), 50.0f, 5.0f);
    sounds->Finish(birds);
    Step(1500);
    EXPECT_NEAR(sounds->Volume(wind), 0.0f, 1.0f);
    // Brings the total to 3900 ms, 100 short of the end, so the stinger still plays and the
    // countdown has not yet reached 0.
    for (int i = 0; i < 9; ++i)
        Step(100);
    EXPECT_NE(Playing("sting"), 0);
    EXPECT_TRUE(Started().empty()) << "nothing is scheduled while the stinger counts down";
    Step(100);
    EXPECT_EQ(ambient.GetStingerCountdown(), 0);
    Step(1000);
    EXPECT_NEAR(sounds->Volume(wind), 50.0f, 5.0f);
    Step(1000);
    Step(0);
    EXPECT_NEAR(sounds->Volume(wind), 100.0f, 1.0f);
    EXPECT_EQ(Playing("sting"), 0) << "the stinger fades out with the ambience's return";
}

TEST_F(BackgroundSounds, AStingerWithoutTimeEndsAtTheNextUpdate)
{
    // A zero and a negative time must both leave the countdown at exactly 0 after one update, not
    // below it.
    for (const int time : {0, -50}) {
        SCOPED_TRACE(time);
        ambient.SetMainScene(Scene("Room"));
        const int wind = Playing("wind");
        ambient.PlayStinger(qe::RecordName("sting"), time);
        Step(16);
        EXPECT_EQ(ambient.GetStingerCountdown(), 0);
        Step(2000);
        Step(0);
        EXPECT_NEAR(sounds->Volume(wind), 100.0f, 1.0f);
        // Leaving for the hall stops wind, so the second round begins with a fresh one at full
        // volume.
        ambient.SetMainScene(Scene("Hall"));
        Settle();
    }
}

TEST_F(BackgroundSounds, AfterACutsceneTheScenesAreEvaluatedAfresh)
{
    ambient.SetMainScene(Scene("Room"));
    // Stands in for a cut-scene, which silences everything while the scene stays the same. Since
    // no scene change follows, only the reset can bring the sounds back, and birds waits its start
    // delay again from there.
    sounds->Audio().StopAllSounds(0);
    sounds->Update();
    Started();
    ambient.ResetAfterCutscene();
    EXPECT_EQ(Started(), std::vector<std::string>{"wind"});
    Step(2000);
    EXPECT_EQ(Started(), std::vector<std::string>{"birds"});
}

TEST_F(BackgroundSounds, SaveLoadSaveGivesTheSameSection)
{
    // Both flags are turned against what the XML gives, so the freshly read object below can only
    // match through the saved section.
    ambient.Disable(qe::RecordName("birds"));
    ambient.Enable(qe::RecordName("hum"));
    const std::vector<uint8_t> saved = Saved(ambient);
    // A 4-byte count, then 100 bytes for each sound: 304 for the three of them.
    EXPECT_EQ(saved.size(), 4u + 3 * 100u);
    CBackgroundSounds loaded;
    ASSERT_TRUE(Read(loaded, kAmbientXml));
    qe::CStateReader reader(saved.data(), static_cast<int>(saved.size()));
    ASSERT_TRUE(loaded.LoadState(reader));
    EXPECT_EQ(Saved(loaded), saved);
    // The sounds keep the order of the XML: 0 is birds, 2 is hum.
    EXPECT_FALSE(loaded.GetSounds()[0].m_Enabled);
    EXPECT_TRUE(loaded.GetSounds()[2].m_Enabled);
}

TEST_F(BackgroundSounds, ABadSectionIsRefusedAndChangesNothing)
{
    // One valid record for "birds", off, and one for an id the level lacks.
    qe::CStateWriter records;
    records.Allocate(1000);
    records.WriteName(qe::RecordName("birds"));
    records.WriteBool(false);
    records.WriteName(qe::RecordName("rain"));
    records.WriteBool(true);
    const std::vector<uint8_t> body(records.GetData(), records.GetData() + records.GetLength());
    // Takes the stated count apart from the number of records really present, so that the two can
    // disagree.
    const auto section = [&body](int32_t count, size_t records) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &count, 4);
        bytes.insert(bytes.end(), body.begin(), body.begin() + static_cast<long>(records * 100));
        return bytes;
    };
    const std::vector<uint8_t> before = Saved(ambient);
    // A negative count, a count above the 255 sounds a level keeps (and above the records
    // present), and a count of 2 with data for one. In the last, the first record is valid and
    // would turn birds off; the unchanged state shows that no record takes effect until the whole
    // section has been read.
    for (const auto& [count, records] : {std::pair<int32_t, size_t>{-1, 0}, {256, 2}, {2, 1}}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> bytes = section(count, records);
        qe::CStateReader reader(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_FALSE(ambient.LoadState(reader));
        EXPECT_EQ(Saved(ambient), before);
    }
    const std::vector<uint8_t> good = section(2, 2);
    qe::CStateReader reader(good.data(), static_cast<int>(good.size()));
    EXPECT_TRUE(ambient.LoadState(reader)) << "an id the level lacks is skipped";
    EXPECT_FALSE(Enabled("birds"));
    EXPECT_TRUE(Enabled("wind")) << "a sound missing from the save keeps play_from_start";
}

TEST_F(BackgroundSounds, TheReaderKeepsAtMost255SoundsAndReportsAMissingLevel)
{
    EXPECT_FALSE(Enabled("hum")) << "only exactly \"true\" enables";
    std::string many = "<?xml version=\"1.0\"?><ambient><level id=\"L1\">";
    for (int i = 0; i < 300; ++i)
        many += "<sound id=\"s" + std::to_string(i) + "\"/>";
    // Reading replaces the list that was there. Of s0 to s299 the first 255 stay, ending with
    // s254; had the three earlier sounds been kept, the last would be s251.
    ASSERT_TRUE(Read(ambient, many + "</level></ambient>"));
    ASSERT_EQ(ambient.GetSounds().size(), 255u);
    EXPECT_EQ(ambient.GetSounds().back().m_Id, qe::RecordName("s254"));

    ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/background_sounds.xml", kAmbientXml));
    platform::ClearRecordedMessageBoxes();
    // A level that is not in the file empties the list, so the sounds of the previous level do not
    // linger, and reports it in one message box.
    ambient.LoadLevel(CBackgroundSounds::kFile, qe::RecordName("L9"));
    EXPECT_TRUE(ambient.GetSounds().empty());
    const auto boxes = platform::GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Can't find level 'L9' in background_sounds.xml");
    ambient.LoadLevel(CBackgroundSounds::kFile, qe::RecordName("L1"));
    EXPECT_EQ(ambient.GetSounds().size(), 3u);
}

// Saved flags go by id: a sound without one, or a second sound with an id
// already listed, is left out when reading (with a log line naming the
// file), so each saved flag reloads onto the sound that wrote it.
TEST_F(BackgroundSounds, SoundsWithoutOrWithARepeatedIdAreLeftOut)
{
    const std::string logPath = gameDir + "/ambient.log";
    // Each byte of the path becomes one UTF-16 unit, which holds only for an ASCII path.
    bf::CLog::GetInstance().Open(std::u16string(logPath.begin(), logPath.end()).c_str());
    const std::string xml =
        "<?xml version=\"1.0\"?><ambient><level id=\"L1\">"
        "<sound id=\"birds\" play_from_start=\"false\"><scene id=\"Room\" vol=\"1\"/></sound>"
        "<sound play_from_start=\"true\"><scene id=\"Room\" vol=\"1\"/></sound>"
        "<sound id=\"wind\" play_from_start=\"true\"/>"
        "<sound id=\"birds\" play_from_start=\"true\"><scene id=\"Hall\" vol=\"1\"/></sound>"
        "<sound id=\"hum\"/>"
        "</level></ambient>";
    ASSERT_TRUE(Read(ambient, xml));
    // Closed before the file is read back, so that all lines are in it.
    bf::CLog::GetInstance().Close();
    std::vector<std::string> ids;
    for (const CBackgroundSounds::Sound& sound : ambient.GetSounds())
        ids.push_back(sound.m_Id.Chars());
    EXPECT_EQ(ids, (std::vector<std::string>{"birds", "wind", "hum"}));
    // The first birds is off and the repeated one on, so the flag tells which of them was kept.
    EXPECT_FALSE(Enabled("birds")) << "the first birds is kept";
    const std::string log = bf::test::ReadFileBytes(logPath);
    EXPECT_NE(log.find("properties/background_sounds.xml: the level \"L1\" declares a sound without an id"),
              std::string::npos) << log;
    EXPECT_NE(log.find("declares the sound \"birds\" twice"), std::string::npos) << log;

    // Both flags now differ from the XML, so a reload that missed either sound would not give the
    // same bytes.
    ambient.Enable(qe::RecordName("birds"));
    ambient.Disable(qe::RecordName("wind"));
    const std::vector<uint8_t> saved = Saved(ambient);
    CBackgroundSounds loaded;
    ASSERT_TRUE(Read(loaded, xml));
    qe::CStateReader reader(saved.data(), static_cast<int>(saved.size()));
    ASSERT_TRUE(loaded.LoadState(reader));
    EXPECT_EQ(Saved(loaded), saved);

    // A section that repeats an id gives the sound its first record.
    qe::CStateWriter repeated;
    // Birds is on at this point. The records say off and then on, so only applying the first of
    // them leaves it off.
    repeated.Allocate(1000);
    repeated.WriteInt(2);
    repeated.WriteName(qe::RecordName("birds"));
    repeated.WriteBool(false);
    repeated.WriteName(qe::RecordName("birds"));
    repeated.WriteBool(true);
    qe::CStateReader again(repeated.GetData(), static_cast<int>(repeated.GetLength()));
    ASSERT_TRUE(ambient.LoadState(again));
    EXPECT_FALSE(Enabled("birds"));
}

TEST_F(BackgroundSounds, TheOpeningSceneOfALevelBeginsItsSounds)
{
    // Written before StartGame, which loads the level's sounds from it. This test hears the play
    // window's own ambience, driven by Frame, and not the fixture's object. In L1 only the room
    // lists wind, so its start also shows which scene was opened.
    ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/background_sounds.xml", kAmbientXml));
    Started();
    Make().StartGame(false);
    EXPECT_EQ(Started(), std::vector<std::string>{"wind"});
    Frame(2000);
    EXPECT_EQ(Started(), std::vector<std::string>{"birds"});
}

} // namespace
} // namespace game::test
