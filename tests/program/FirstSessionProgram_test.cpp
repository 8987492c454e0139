// A new player's first session in the game program, through the input
// replayer, as someone who never read the demo's data would play it: no
// profile yet, so Play asks for a name, then the difficulty; the tutorial is
// declined; the study's key opens the hall, whose fireplace only earns a
// remark; the storeroom's twelve things are found and its doorway still
// leads out; the cellar is entered and left; in the puzzle hall each
// close-up is solved by what its own rule and clue say; every puzzle room
// off it is entered and left; the box's coin opens the way to the garden,
// whose signpost leads back to the hall; the garden gate opens with the
// number from the journal, which ends the first level; the coin in the
// dusk garden ends the story with the credits. The collector's edition's
// chooser then opens the bonus chapter. No run shows an "Error" box or logs
// a file it could not find. Frame N is at 16 N ms of the game's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MenuLayout.h"
#include "support/ProgramRun.h"
#include "support/Recording.h"

namespace bf::test {
namespace {

constexpr int kMouseMove = 2;
constexpr int kChar = 7;

// A screen point of a scene point in a framed close-up of w x h, which is
// centred in the area between the top band of 50 and the panel's 180.
struct At {
    int x, y;
};
At InCloseup(int w, int h, int x, int y)
{
    return {683 - w / 2 + x, 50 + (768 - 50 - 180) / 2 - h / 2 + y};
}
At Puzzle(int x, int y)
{
    return InCloseup(600, 400, x, y);
}

// What a frame must show before a step's click: a picture of the demo drawn
// with its middle at a design point (more than 0.6 of it), or, when
// `absent`, not shown there (less than 0.3); no picture: nothing to look for.
struct Look {
    const char* picture = nullptr;
    int x = 0, y = 0;
    bool absent = false;
};

struct Step {
    int time;
    int x, y;
    const char* what;
    Look look;
};

// Every log line that would tell a player or a developer that something of
// the data is missing or wrong.
void ExpectCleanLog(const std::string& log)
{
    for (const char* bad : {"caption: Error", "not found", "can't find", "Can't find"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << " in\n" << log;
}

// Plays the steps, the frame before each step and `extra` frames captured,
// and checks each step's look.
ProgramResult PlaySteps(std::vector<std::string> records, const std::vector<Step>& steps,
                        const std::vector<std::pair<int, Look>>& extra, const char* dumpVariable,
                        const std::string& prefix, std::vector<std::pair<std::string, std::string>> userFiles,
                        bool collectorsEdition)
{
    std::vector<uint32_t> frames;
    for (const Step& step : steps) {
        if (step.x >= 0)
            AppendPress(records, step.time, step.x, step.y);
        frames.push_back(FrameAt(step.time - 50));
    }
    for (const auto& [time, look] : extra)
        frames.push_back(FrameAt(time));
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    records.push_back(Record(600000, kMouseMove, 0, 0, Point(10, 10)));
    ProgramRun run;
    run.recording = RecordingFile(records);
    run.userFiles = std::move(userFiles);
    run.collectorsEdition = collectorsEdition;
    run.frames = frames;
    // Minutes of play: on a loaded machine, and in the sanitizer build,
    // far longer than a suite's usual run.
    run.timeoutSeconds = 1700;
    ProgramResult result = RunGame(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.frames.size(), run.frames.size()) << result.output;
    if (const char* dir = std::getenv(dumpVariable))
        for (const auto& [number, frame] : result.frames)
            WritePng(std::string(dir) + "/" + prefix + "-" + std::to_string(number) + ".png", frame);
    const auto check = [&](int time, const Look& look, const char* what) {
        if (!look.picture)
            return;
        const auto frame = result.frames.find(FrameAt(time));
        if (frame == result.frames.end()) {
            ADD_FAILURE() << "no frame at " << time << " (" << what << ")";
            return;
        }
        const double share = ShareShowing(frame->second, ReadDemoPicture(look.picture), look.x, look.y);
        if (look.absent)
            EXPECT_LT(share, 0.3) << what << " at " << time << " ms: " << look.picture << " still shown";
        else
            EXPECT_GT(share, 0.6) << what << " at " << time << " ms: " << look.picture << " frame " << frame->first;
    };
    for (const Step& step : steps)
        check(step.time - 50, step.look, step.what);
    for (const auto& [time, look] : extra)
        check(time, look, "after");
    ExpectCleanLog(result.log);
    return result;
}

TEST(FirstSessionProgram, ANewPlayerFindsHisWayFromTheNameToTheCredits)
{
    std::vector<std::string> records;
    // The logos and the intro clicked through; Play on the menu asks for a
    // name (no profile yet), typed; the difficulty's OK and the notice's.
    for (int i = 0; i < 5; ++i)
        AppendClick(records, 300 + 200 * i, 683, 384);
    AppendClick(records, 1800, 683, 384);
    const Button play = LayoutButton(ReadFileBytes(FixturePath("../../data/properties/mm_layout.xml")), "Play");
    AppendPress(records, 9600, play.left + 20, play.top + 20);
    int typed = 10400;
    for (char16_t c : std::u16string(u"Mira"))
        records.push_back(Record(typed += 80, kChar, 0, c, 0));
    const int nameOkX = (1366 - 520) / 2 + 80 + 75, nameOkY = (768 - 300) / 2 + 200 + 25;
    // The tutorial's question (520 x 300 in the middle, Yes and No 150 x 50
    // in a row 100 above its bottom, 25 apart): No.
    const int noX = 423 + 260 - 12 - 75 + 175, noY = 234 + 200 + 25;

    const At wheel[3] = {Puzzle(174, 182), Puzzle(284, 182), Puzzle(394, 182)};
    const At intercom[5] = {Puzzle(182, 332), Puzzle(102, 128), Puzzle(182, 128), Puzzle(262, 128), Puzzle(102, 196)};
    const At lamp[4] = {Puzzle(136, 196), Puzzle(246, 196), Puzzle(356, 196), Puzzle(466, 196)};
    const At roll[2] = {Puzzle(244, 182), Puzzle(354, 182)};
    const At book[3] = {Puzzle(215, 200), Puzzle(305, 200), Puzzle(395, 200)};
    const At button[4] = {Puzzle(172, 202), Puzzle(262, 202), Puzzle(352, 202), Puzzle(442, 202)};
    const At phone2 = Puzzle(292, 102), phone0 = Puzzle(292, 312), phone4 = Puzzle(212, 172);
    const At coin = InCloseup(900, 480, 450, 300);
    const At wheelsRule = Puzzle(300, 318);

    std::vector<Step> steps = {
        {12500, nameOkX, nameOkY, "the name's OK", {}},
        {15500, kDifficultyOkX, kDifficultyOkY, "the difficulty's OK", {}},
        {18500, kNoticeOkX, kNoticeOkY, "the notice's OK", {}},
        {22500, noX, noY, "no tutorial", {}},
        // The study.
        {25000, 420, 600, "the key", {"items/obj_key.png", 420, 600}},
        {27000, kFoundBoxOkX, kFoundBoxOkY, "the found box", {}},
        {28300, 683, 760, "the strip", {}},
        {29000, kStripCellX, kStripCellY, "the key from the strip", {}},
        {31000, 1100, 335, "the door", {}},
        // The hall.
        {34500, 940, 460, "the fireplace", {"puzzles/pz_door.png", 1128, 370}},
        {37500, 770, 435, "the storeroom", {"puzzles/pz_door.png", 1128, 370}},
    };
    // The storeroom's twelve things, then its doorway.
    const At things[12] = {{420, 88},  {830, 70},  {1100, 220}, {600, 208},  {760, 372}, {1120, 363},
                           {640, 466}, {390, 230}, {950, 470},  {1140, 62}, {1000, 86}, {520, 360}};
    int time = 41000;
    steps.push_back({time - 1000, -1, 0, "the storeroom", {"items/hog_cup.png", 420, 88}});
    for (const At& thing : things) {
        steps.push_back({time, thing.x, thing.y, "a thing in the storeroom", {}});
        time += 900;
    }
    const std::vector<Step> rest = {
        {54000, 240, 355, "the storeroom's doorway after the list", {}},
        {57500, 540, 570, "the cellar", {"puzzles/pz_door.png", 1128, 370}},
        {61000, 683, 215, "the cellar's ladder", {"items/obj_key.png", 950, 414}},
        {64500, 1128, 370, "the puzzle hall", {"puzzles/pz_door.png", 1128, 370}},
        // The wheels: three, nought, five.
        {68000, 230, 290, "the wheels", {"puzzles/pw_to_workshop.png", 683, 110}},
        {70000, wheel[0].x, wheel[0].y, "wheel 1", {"puzzles/pz_rule_wheels.png", wheelsRule.x, wheelsRule.y}},
        {70500, wheel[0].x, wheel[0].y, "wheel 1", {}},
        {71000, wheel[0].x, wheel[0].y, "wheel 1", {}},
        {71500, wheel[2].x, wheel[2].y, "wheel 3", {}},
        {72000, wheel[2].x, wheel[2].y, "wheel 3", {}},
        {72500, wheel[2].x, wheel[2].y, "wheel 3", {}},
        {73000, wheel[2].x, wheel[2].y, "wheel 3", {}},
        {73500, wheel[2].x, wheel[2].y, "wheel 3", {}},
        // The intercom: the garden gate's number from the journal.
        {76000, 340, 290, "the intercom", {"puzzles/pz_lamp_on.png", 230, 431}},
        {78000, intercom[1].x, intercom[1].y, "1", {"puzzles/pz_rule_intercom.png", Puzzle(440, 200).x, Puzzle(440, 200).y}},
        {78700, intercom[2].x, intercom[2].y, "2", {"puzzles/pz_key_0_up.png", intercom[0].x, intercom[0].y}},
        {79400, intercom[3].x, intercom[3].y, "3", {}},
        {80100, intercom[4].x, intercom[4].y, "4", {}},
        // The toggles: lit, dark, lit, dark.
        {83000, 450, 290, "the toggles", {"puzzles/pz_lamp_on.png", 340, 431}},
        {85000, lamp[0].x, lamp[0].y, "lamp 1", {"puzzles/pz_rule_toggles.png", wheelsRule.x, wheelsRule.y}},
        {85700, lamp[2].x, lamp[2].y, "lamp 3", {}},
        // The rolls: two and four.
        {88500, 560, 290, "the rolls", {"puzzles/pz_lamp_on.png", 450, 431}},
        {90500, roll[0].x, roll[0].y, "roll 1", {"puzzles/pz_rule_rolls.png", wheelsRule.x, wheelsRule.y}},
        {91200, roll[0].x, roll[0].y, "roll 1", {}},
        {91900, roll[1].x, roll[1].y, "roll 2", {}},
        {92600, roll[1].x, roll[1].y, "roll 2", {}},
        {93300, roll[1].x, roll[1].y, "roll 2", {}},
        {94000, roll[1].x, roll[1].y, "roll 2", {}},
        // The books: the middle one, the right, the left.
        {97000, 670, 290, "the books", {"puzzles/pz_lamp_on.png", 560, 431}},
        {99000, book[1].x, book[1].y, "book 2", {"puzzles/pz_rule_books.png", Puzzle(300, 344).x, Puzzle(300, 344).y}},
        {99800, book[2].x, book[2].y, "book 3", {}},
        {100600, book[0].x, book[0].y, "book 1", {}},
        // The sequence: 3 1 4 2.
        {103500, 780, 290, "the sequence", {"puzzles/pz_lamp_on.png", 670, 431}},
        {105500, button[2].x, button[2].y, "key 3", {"puzzles/pz_rule_sequence.png", wheelsRule.x, wheelsRule.y}},
        {106200, button[0].x, button[0].y, "key 1", {}},
        {106900, button[3].x, button[3].y, "key 4", {}},
        {107600, button[1].x, button[1].y, "key 2", {}},
        // The phone: the number scribbled beside it.
        {110500, 890, 290, "the phone", {"puzzles/pz_lamp_on.png", 780, 431}},
        {112500, phone2.x, phone2.y, "2", {"puzzles/pz_rule_phone.png", Puzzle(500, 210).x, Puzzle(500, 210).y}},
        {113200, phone0.x, phone0.y, "0", {}},
        {113900, phone2.x, phone2.y, "2", {}},
        {114600, phone4.x, phone4.y, "4", {}},
        // The rooms off the puzzle hall, each entered and left.
        {117500, 683, 545, "the walkers' hatch", {"puzzles/pz_lamp_on.png", 890, 431}},
        {121000, 240, 310, "back from the walkers", {"puzzles/pw_to_workshop.png", 683, 110, true}},
        {124500, 278, 585, "the annex", {"puzzles/pw_to_workshop.png", 683, 110}},
        {128000, 955, 305, "the clock", {"puzzles/pw_to_workshop.png", 683, 110, true}},
        {131000, 1334, 32, "out of the clock", {"puzzles/pz_rule_clock.png", 320, 312}},
        {134000, 1130, 320, "back from the annex", {"puzzles/pz_rule_clock.png", 320, 312, true}},
        {137500, 683, 110, "the workshop", {"puzzles/pw_to_workshop.png", 683, 110}},
        {141000, 1142, 325, "back from the workshop", {"puzzles/pw_to_workshop.png", 683, 110, true}},
        {144500, 1040, 110, "the gallery", {"puzzles/pw_to_workshop.png", 683, 110}},
        {148000, 1113, 325, "back from the gallery", {"puzzles/pw_to_workshop.png", 683, 110, true}},
        {151500, 480, 605, "the parlour", {"puzzles/pw_to_workshop.png", 683, 110}},
        {154000, 600, 300, "the storyteller", {"puzzles/dl_figure.png", 450, 420}},
        {156000, 600, 300, "the storyteller", {}},
        {158500, 600, 300, "the storyteller", {}},
        {161000, 255, 320, "back from the parlour", {"puzzles/dl_figure.png", 450, 420}},
        {164500, 1130, 345, "back to the hall", {"puzzles/pw_to_workshop.png", 683, 110}},
        // The box's coin, then the garden gate.
        {168000, 255, 360, "the study", {"puzzles/pz_door.png", 1128, 370}},
        {171500, 703, 396, "the box", {"items/obj_lamp.png", 820, 384}},
        {173500, coin.x, coin.y, "the coin", {"items/obj_coin.png", coin.x, coin.y}},
        {175500, kFoundBoxOkX, kFoundBoxOkY, "the found box", {}},
        {177500, 1100, 335, "the door", {"items/obj_coin.png", coin.x, coin.y, true}},
        {181000, kHallToGardenX, kHallToGardenY, "the garden", {"puzzles/pz_door.png", 1128, 370}},
        // The garden's signpost back to the hall, and the arch again.
        {184500, kGardenToHallX, kGardenToHallY, "back from the garden", {"puzzles/pz_door.png", 1128, 370, true}},
        {188000, kHallToGardenX, kHallToGardenY, "the garden again", {"puzzles/pz_door.png", 1128, 370}},
        {191500, 603, 345, "1", {"puzzles/pz_door.png", 1128, 370, true}},
        {192200, 683, 345, "2", {}},
        {192900, 763, 345, "3", {}},
        {193600, 603, 415, "4", {}},
        // The dusk garden: the coin in the grass.
        {201000, 520, 640, "the coin in the grass", {"items/obj_coin.png", 520, 640}},
        {207000, -1, 0, "the credits", {"items/obj_coin.png", 520, 640, true}},
        {213000, -1, 0, "the credits", {}},
        {221000, -1, 0, "after the credits", {}},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());

    // The storeroom emptied by the list; the main menu back after the
    // credits.
    const Look hall{"puzzles/pz_door.png", 1128, 370};
    const std::vector<std::pair<int, Look>> extra = {
        {35950, hall},
        {53500, {"items/hog_cup.png", 420, 88, true}},
        {53600, {"items/obj_key.png", 640, 466, true}},
        {56500, hall},
        {223000, {"gui/mainmenu/gui_mm_button_play_def.png", 900 + 160, 250 + 36}},
    };
    const std::string saves = "Lantern Hollow Games/Lantern Hollow/saves/";
    const ProgramResult result =
        PlaySteps(records, steps, extra, "BF_FIRST_SESSION_DIR", "first",
                  {{saves + "settings.xml", "<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" "
                                            "preserve_aspect_ratio=\"true\"/>\n"}},
                  false);
    ASSERT_FALSE(result.frames.empty());
    // The fire's remark at the top, the hall still there under it.
    const auto remark = result.frames.find(FrameAt(35950));
    ASSERT_NE(remark, result.frames.end());
    EXPECT_GT(BrightPixels(remark->second, 0, 20), 20);
    // The profile: the name typed; the story finished.
    std::string profile;
    for (const auto& [path, bytes] : result.userFiles)
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".prf") == 0)
            profile = bytes;
    EXPECT_NE(profile.find("name=\"Mira\""), std::string::npos) << profile;
}

TEST(FirstSessionProgram, TheCollectorsChooserOpensTheBonusChapterWithoutAnError)
{
    // A player who finished the main story (extras 16 + 128 unlocked): Play
    // opens the chooser (690 x 420 in the middle), whose bonus panel (290 x
    // 300 from (351, 72) in it) opens the attic; its key opens the chest,
    // and the chapter ends.
    std::vector<std::string> records;
    AppendPlay(records);
    const int bonusX = (1366 - 690) / 2 + 351 + 145, bonusY = (768 - 420) / 2 + 72 + 150;
    const std::vector<Step> steps = {
        {11000, bonusX, bonusY, "the bonus chapter", {}},
        {14000, 470, 590, "the attic's key", {"items/obj_key.png", 470, 590}},
        {15500, kFoundBoxOkX, kFoundBoxOkY, "the found box", {}},
        {16500, 683, 760, "the strip", {}},
        {17000, kStripCellX, kStripCellY, "the key from the strip", {}},
        {18000, 1010, 560, "the chest", {}},
        {22000, -1, 0, "the chapter's end", {}},
    };
    std::vector<std::pair<std::string, std::string>> files = NewGameUserFiles();
    files[0].second = "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\" tutorial=\"1\" "
                      "unlock_extras=\"144\" curlevel=\"3\"/>\n";
    std::vector<std::pair<int, Look>> extra;
    for (int t = 10000; t < 23000; t += 1000)
        extra.push_back({t, {}});
    const ProgramResult result =
        PlaySteps(records, steps, extra, "BF_FIRST_SESSION_DIR", "bonus", files, true);
    ASSERT_FALSE(result.frames.empty());
    const auto profile = result.userFiles.find("Lantern Hollow Games/Lantern Hollow/saves/abcd1234.prf");
    ASSERT_NE(profile, result.userFiles.end());
    EXPECT_NE(profile->second.find("curlevel=\"2\""), std::string::npos) << profile->second;
}

} // namespace
} // namespace bf::test
