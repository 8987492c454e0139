#include "game/minigames/Dialog.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/StringTable.h"
#include "core/TextConversion.h"
#include "game/play/panel/GamePanel.h"
#include "game/ui/BubbleHelp.h"
#include "quest/VideoObject.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/play/PlaySoundsTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;

// A line of a dialog; the attributes as the file writes them.
std::string Line(int textId, int time, const std::string& more = "")
{
    return "<line TextId=\"" + std::to_string(textId) + "\" Time=\"" + std::to_string(time) + "\" " + more + "/>";
}

// The level "L1" of "dialogs.xml" with the dialog "talk".
std::string TalkFile(const std::string& attributes, const std::string& lines)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><dialogs><level id=\"other\"><dialog id=\"talk\"/></level>"
           "<level id=\"L1\"><dialog id=\"small\" TotalTime=\"1\"/><dialog id=\"talk\" " +
           attributes + ">" + lines + "</dialog></level></dialogs>";
}

// The start scene's video "tv", which loops once played.
const std::string kVideo =
    "<video id=\"tv\" guid=\"S1v\" video_id=\"video/dl_tv.webm\" animation_flags=\"2\" offset=\"600 300\" "
    "size=\"128 96\" color=\"#255 255 255 255\"/>";

class DialogTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        // The application opens its log in Init, which the fixture skips.
        bf::CLog::GetInstance().Open(
            (bf::core::CApplication::GetInstance()->GetAppDataFolder() + u"/log.bflog").c_str());
        UsePlainTexture();
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/strings.xml",
                                             "<?xml version=\"1.0\" encoding=\"utf-8\"?><strings>"
                                             "<s id=\"801\">Hello there.</s><s id=\"802\">Look at the screen.</s>"
                                             "<s id=\"803\">Goodbye.</s></strings>"));
        bf::CVirtualFileSystem files;
        bf::CStringTable::GetInstance().Load(files);
        std::string clips = PanelClipsXml();
        clips.insert(clips.size() - std::string("</clips>").size(),
                     "<Clip id=\"Dialog_scip\" w=\"1366\" h=\"768\"><image id=\"pic\" i_id=\"plain\" at=\"0\" vis=\"true\" "
                     "py=\"-127 -26 127 -26 127 26 -127 26\"><kp t=\"0\" p=\"1239 622\" "
                     "py=\"-127 -26 127 -26 127 26 -127 26\" c=\"-1\" itpl=\"true\"/></image></Clip>");
        bf::test::LoadClipDeclarations(clips);
        std::filesystem::create_directories(gameDir + "/video");
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/video/dl_tv.webm",
                                             bf::test::ReadFileBytes(bf::test::FixturePath("video/opaque.webm"))));
        m_Sounds.emplace(std::vector<std::string>{"v1", "v2"});
    }
    void TearDown() override
    {
        bf::CLog::GetInstance().Close();
        m_Sounds.reset();
        bf::CStringTable::GetInstance().Unload();
        MinigameFixture::TearDown();
    }
    void WriteDialogs(const std::string& text)
    {
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/dialogs.xml", text));
    }
    // The level with the dialog block "mg" in its start scene, one frame run.
    void StartDialog(const std::string& arguments = Argument("id", "talk"))
    {
        StartPuzzle("dialog", arguments, kVideo);
    }
    CDialog& Dialog() { return First<CDialog>(); }
    CBubbleHelp& Bubble() { return window->GetGamePanel().GetBubbleHelp(); }
    std::string Said() { return bf::WideToUtf8(Bubble().GetText()); }
    qe::CVideoObject& Tv() { return *window->GetTopView().GetScene()->GetVideoObject(qe::RecordName("tv")); }
    // Frames until the dialog's clock has reached ms.
    void RunTo(int ms)
    {
        while (Dialog().GetElapsed() < ms)
            Frame();
    }
    bool Click(int x, int y) { return Manager().OnClick(bf::CPoint(x, y)); }
    PlaySounds& Sounds() { return *m_Sounds; }
    // The sounds of the type that play once the audio manager has seen the
    // stops so far.
    size_t Voices(const char* type)
    {
        m_Sounds->Audio().Update();
        return m_Sounds->Playing(type).size();
    }
    // The texts of the message boxes about the dialog file.
    Log DialogBoxes()
    {
        Log texts;
        for (const auto& box : platform::GetRecordedMessageBoxes())
            if (box.text.find("dialogs.xml") != std::string::npos)
                texts.push_back(box.caption + ": " + box.text);
        return texts;
    }
    std::string LogText()
    {
        bf::CLog::GetInstance().Flush();
        return bf::test::ReadFileBytes(bf::WideToUtf8(bf::core::CApplication::GetInstance()->GetAppDataFolder()) +
                                       "/log.bflog");
    }

private:
    std::optional<PlaySounds> m_Sounds;
};

TEST_F(DialogTest, LinesStartAtTheirTimesOneAFrameAndSilenceTheLineBefore)
{
    WriteDialogs(TalkFile("TotalTime=\"3000\"", Line(801, 0, "SoundId=\"v1\" Pic=\"plain\"") +
                                                     Line(802, 0, "SoundId=\"v2\" ClipId=\"tv\" CustomFont=\"1\"") +
                                                     Line(803, 1000, "SoundId=\"v1\"") + Line(801, 1500, "SoundId=\"v1\"")));
    StartDialog();
    EXPECT_TRUE(DialogBoxes().empty());
    ASSERT_EQ(Dialog().GetLineCount(), 4);
    EXPECT_TRUE(Dialog().GetLine(1).customFont);
    // The first frame started the first line only, in the bubble's lower line.
    EXPECT_EQ(Dialog().GetCurrent(), 1);
    EXPECT_EQ(Said(), "Hello there.");
    EXPECT_EQ(Bubble().GetStyle(), CBubbleHelp::kLowerLine);
    EXPECT_EQ(Sounds().Started(), (Log{"v1"}));
    // The second line, due at the same time, comes a frame later with its
    // video; the first line's voice ends.
    Frame();
    EXPECT_EQ(Dialog().GetCurrent(), 2);
    EXPECT_EQ(Said(), "Look at the screen.");
    EXPECT_EQ(Voices("v1"), 0u);
    EXPECT_EQ(Voices("v2"), 1u);
    EXPECT_TRUE(Tv().IsOpen());
    RunTo(990);
    EXPECT_EQ(Dialog().GetCurrent(), 2);
    Frame();
    EXPECT_EQ(Dialog().GetCurrent(), 3);
    EXPECT_EQ(Said(), "Goodbye.");
    EXPECT_EQ(Voices("v2"), 0u);
    EXPECT_FALSE(Tv().IsOpen());
    EXPECT_FALSE(Tv().IsPlayFlagSet());
    // A line with the voice of the line before keeps its own.
    RunTo(1500);
    EXPECT_EQ(Dialog().GetCurrent(), 4);
    EXPECT_EQ(Voices("v1"), 1u);
    // The conversation ends at its total time, not before.
    RunTo(2980);
    EXPECT_FALSE(Dialog().IsDone());
    EXPECT_TRUE(Won());
    EXPECT_FALSE(Bubble().IsShown());
}

TEST_F(DialogTest, ClicksHurryTheNextLineOnAndEndTheConversationAfterTheLast)
{
    WriteDialogs(TalkFile("TotalTime=\"60000\"", Line(801, 0, "SoundId=\"v1\"") + Line(802, 2000, "SoundId=\"v2\"") +
                                                      Line(803, 2100, "SoundId=\"v1\"")));
    StartDialog();
    // Long before the next line: the timeline goes to half a second before
    // it and the line that speaks falls silent.
    EXPECT_TRUE(Click(600, 300));
    EXPECT_EQ(Dialog().GetElapsed(), 1500);
    EXPECT_EQ(Voices("v1"), 0u);
    EXPECT_EQ(Said(), "Hello there.");
    // Later than half a second before it, the click never sets it back.
    Frame(100);
    EXPECT_TRUE(Click(600, 300));
    EXPECT_EQ(Dialog().GetElapsed(), 1600);
    RunTo(2000);
    ASSERT_EQ(Dialog().GetCurrent(), 2);
    // Within 350 ms of the next line a click changes nothing but is taken.
    const int elapsed = Dialog().GetElapsed();
    EXPECT_TRUE(Click(600, 300));
    EXPECT_EQ(Dialog().GetElapsed(), elapsed);
    EXPECT_EQ(Voices("v2"), 1u);
    // After the last line has started, a click ends it all at once.
    RunTo(2100);
    ASSERT_EQ(Dialog().GetCurrent(), 3);
    EXPECT_TRUE(Click(600, 300));
    EXPECT_TRUE(Dialog().IsDone());
    EXPECT_EQ(Voices("v1"), 0u);
    EXPECT_FALSE(Bubble().IsShown());
    // Over, it lets clicks through to the scene.
    EXPECT_FALSE(Click(600, 300));
    EXPECT_TRUE(Won());
}

TEST_F(DialogTest, TheSkipButtonIsOfferedBySkipButTheHandShowsOverItsPlaceEither)
{
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "Skip" : "no Skip");
        WriteDialogs(TalkFile(std::string("TotalTime=\"9000\" Skip=\"") + (skip ? "1" : "0") + "\"",
                              Line(801, 0, "SoundId=\"v1\"") + Line(802, 4000)));
        StartDialog();
        const bf::CRect& rect = Dialog().GetSkipRect();
        EXPECT_EQ((std::vector<int>{rect.x, rect.y, rect.width, rect.height}), (std::vector<int>{1112, 596, 254, 52}));
        // The still picture of the clip covers the button's rectangle.
        const bf::test::Extent drawn = bf::test::ExtentOf(DrawMinigames());
        EXPECT_EQ(drawn.IsEmpty(), !skip);
        if (skip) {
            EXPECT_NEAR(drawn.left, 1112, 1);
            EXPECT_NEAR(drawn.top, 596, 1);
            EXPECT_NEAR(drawn.right, 1366, 1);
            EXPECT_NEAR(drawn.bottom, 648, 1);
        }
        const struct {
            int x, y;
            bool over;
        } points[] = {{1112, 596, true}, {1365, 647, true}, {1111, 600, false}, {1200, 648, false}, {600, 300, false}};
        for (const auto& p : points) {
            bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
            EXPECT_EQ(Manager().OnMouseMove(bf::CPoint(p.x, p.y)), p.over) << p.x << " " << p.y;
            EXPECT_EQ(Cursor(), p.over ? bf::kCursorHand : bf::kCursorPointer) << p.x << " " << p.y;
        }
        // Without "Skip" a click there is an ordinary click.
        EXPECT_TRUE(Click(1200, 620));
        EXPECT_EQ(Dialog().IsDone(), skip);
        EXPECT_EQ(Dialog().GetElapsed(), skip ? 16 : 3500);
        EXPECT_EQ(Voices("v1"), 0u);
        if (skip) {
            EXPECT_TRUE(DrawMinigames().empty());
            EXPECT_TRUE(Manager().OnMouseMove(bf::CPoint(1200, 620)));
            EXPECT_TRUE(Won());
        }
    }
}

TEST_F(DialogTest, TheEndPopsOneModeUnlessNoPanelIsGiven)
{
    for (const bool noPanel : {false, true}) {
        SCOPED_TRACE(noPanel ? "nopanel" : "panel");
        WriteDialogs(TalkFile("TotalTime=\"500\"", Line(801, 0) + Line(802, 1000)));
        StartDialog(Argument("id", "talk") + (noPanel ? Argument("nopanel", "") : ""));
        EXPECT_EQ(Dialog().IsNoPanel(), noPanel);
        CGamePanel& panel = window->GetGamePanel();
        panel.PushMode(3);
        panel.PushMode(7);
        // A total time shorter than the last line's time ends the
        // conversation in the frame after that line started.
        RunTo(1000);
        ASSERT_EQ(Dialog().GetCurrent(), 2);
        EXPECT_FALSE(Dialog().IsDone());
        Frame();
        EXPECT_TRUE(Dialog().IsDone());
        EXPECT_EQ(panel.GetMode(), noPanel ? 7 : 3);
        EXPECT_EQ(panel.GetModeDepth(), noPanel ? 2 : 1);
        EXPECT_TRUE(Won());
    }
}

TEST_F(DialogTest, EveryActivationStartsFromTheFirstLine)
{
    WriteDialogs(TalkFile("TotalTime=\"9000\"", Line(801, 0) + Line(802, 100) + Line(803, 5000)));
    StartDialog();
    RunTo(200);
    ASSERT_EQ(Dialog().GetCurrent(), 2);
    Reactivate();
    EXPECT_EQ(Dialog().GetCurrent(), 0);
    EXPECT_EQ(Dialog().GetElapsed(), 0);
    Frame();
    EXPECT_EQ(Dialog().GetCurrent(), 1);
    EXPECT_EQ(Said(), "Hello there.");
}

TEST_F(DialogTest, ABrokenFileIsReportedAndTheDialogEndsAtOnce)
{
    std::string lines;
    for (int i = 0; i < 105; ++i)
        lines += Line(0, i * 10);
    const struct {
        const char* name;
        std::string file;  // empty: none
        std::string box;   // the error box's text; empty: none
        std::string logged;
        int lineCount;
    } cases[] = {
        {"no file", "", "Can't load 'properties/dialogs.xml'", "", 0},
        {"no level", "<?xml version=\"1.0\"?><dialogs><level id=\"L2\"><dialog id=\"talk\"/></level></dialogs>",
         "Can't find level 'L1' in 'properties/dialogs.xml'", "", 0},
        {"no dialog", "<?xml version=\"1.0\"?><dialogs><level id=\"L1\"><dialog id=\"chat\"/></level></dialogs>",
         "Can't find dialog 'talk' in 'properties/dialogs.xml'", "", 0},
        {"words for numbers", TalkFile("TotalTime=\"soon\" Skip=\"yes\"", "<l TextId=\"80x\" Time=\"late\"/>"), "",
         "'properties/dialogs.xml': dialog 'talk': \"TotalTime\" is not a number (\"soon\"); 0 is used", 1},
        {"too many lines", TalkFile("TotalTime=\"0\"", lines), "",
         "'properties/dialogs.xml': dialog 'talk' has more than 100 lines; the last 5 are left out", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(gameDir + "/properties/dialogs.xml");
        if (!c.file.empty())
            WriteDialogs(c.file);
        platform::ClearRecordedMessageBoxes();
        StartDialog();
        EXPECT_EQ(DialogBoxes(), c.box.empty() ? Log{} : Log{"Error: " + c.box});
        if (!c.logged.empty()) {
            EXPECT_NE(LogText().find(c.logged), std::string::npos);
        }
        EXPECT_EQ(Dialog().GetLineCount(), c.lineCount);
        EXPECT_EQ(Dialog().GetTotalTime(), 0);
        EXPECT_FALSE(Dialog().IsSkipAllowed());
        if (c.lineCount > 0) {
            EXPECT_EQ(Dialog().GetLine(0).textId, 0);
            EXPECT_EQ(Dialog().GetLine(0).time, 0);
        }
        // A dialog of lines due at once still ends within a frame a line; one
        // without lines ends in its first update.
        for (int i = 0; i < c.lineCount && !Dialog().IsDone(); ++i)
            Frame();
        EXPECT_TRUE(Dialog().IsDone());
        EXPECT_TRUE(Won());
    }
}

} // namespace
} // namespace game::test
