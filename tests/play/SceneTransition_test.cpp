// The play window's scene changes through black and the black fades around
// cut-scenes, on the hand-moved clock: the phases and the overlay, input
// refused throughout, the one-shot no-blackout, the panel's modes left for
// a main scene, the cut-scene fades around the player, the gallery
// unlock, and the ambient sounds stopped and brought back.
#include "PlaySoundsTestSupport.h"

#include "game/play/overlays/Hint.h"
#include "game/play/panel/GamePanel.h"
#include "game/profile/Profile.h"
#include "gui/GuiManager.h"

namespace game::test {
namespace {

// The fixture quest's door square in every start scene, and its mark square.
const bf::CPoint kDoor(350, 50);
const bf::CPoint kMark(250, 50);

// Each test starts with the window up, the ambience of SL1 playing and three cut-scenes to choose
// from. Both property files are written before Start(), so they are on disk by the time the window
// comes up.
class SceneTransition : public PlaySoundFixture {
protected:
    std::vector<std::string> SoundTypes() const override { return {"wind"}; }
    void SetUp() override
    {
        PlaySoundFixture::SetUp();
        // Only SL1 is listed, and "wind" plays from the start. The cut-scene tests depend on it
        // sounding before their first step.
        ASSERT_TRUE(bf::test::WriteFileBytes(
            gameDir + "/properties/background_sounds.xml",
            "<?xml version=\"1.0\"?><ambient><level id=\"L1\"><sound id=\"wind\" play_from_start=\"true\">"
            "<scene id=\"SL1\" vol=\"1\"/></sound></level></ambient>"));
        // Three cut-scenes, one per rule: "TM_R6" has no flags and three videos, so the player's
        // index can reach 2; "quiet" keeps the ambience and skips both blacks; "loud" keeps the
        // ambience but still fades.
        ASSERT_TRUE(bf::test::WriteCutscenes(gameDir, "<cutscene id=\"TM_R6\"><video path=\"video/one.webm\"/><video path=\"video/one.webm\"/>"
                                "<video path=\"video/one.webm\"/></cutscene>"
                                "<cutscene id=\"quiet\" bgsound=\"1\" no_black_in=\"1\" no_black_out=\"1\">"
                                "<video path=\"video/one.webm\"/></cutscene>"
                                "<cutscene id=\"loud\" bgsound=\"1\"><video path=\"video/one.webm\"/></cutscene>"));
        Start();
    }
    // The alpha of the black quad drawn last in a frame of the window; -1
    // when the frame ends with something else.
    int DrawnOverlayAlpha()
    {
        EXPECT_TRUE(m_Renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
        window->Draw(*m_Renderer);
        // The draws are read only after the flush, so that quads still waiting in the renderer are
        // in the record too.
        m_Renderer->Flush();
        const std::vector<platform::NullDraw> draws = platform::NullDevice().Draws();
        m_Renderer->EndFrame();
        if (draws.empty() || draws.back().vertices.empty() || draws.back().texture0 != "null")
            return -1;
        // The top byte of the first vertex's colour is the alpha, and the other three must be zero
        // for black: 0x7F000000 gives 127, while 0x7F0000FF gives -1.
        const uint32_t colour = draws.back().vertices.front().diffuse;
        return (colour & 0x00FFFFFFu) == 0 ? static_cast<int>(colour >> 24) : -1;
    }
    // A click on the mark square and a hover are refused and change nothing.
    void ExpectInputRefused()
    {
        EXPECT_FALSE(Click(kMark.x, kMark.y));
        EXPECT_FALSE(window->OnMouseMove(kMark, 0, false));
        EXPECT_TRUE(TakeLog().empty());
    }
    int Alpha() const { return window->GetBlackOverlayAlpha(); }
};

TEST_F(SceneTransition, DelayFadeOutSwitchFadeInWithInputRefused)
{
    ASSERT_TRUE(Click(kDoor.x, kDoor.y));
    // A frame of 0 ms lets the click take effect without using up any of the delay, so the times
    // below count from zero.
    Frame(0);
    EXPECT_EQ(window->GetPendingSceneName(), qe::RecordName("TL1"));
    EXPECT_TRUE(window->IsTransitionRunning());
    // 284 + 16 ms make up the delay of 300 exactly. The split puts the checks just before its end.
    Frame(284);
    EXPECT_EQ(Alpha(), 0) << "300 ms of delay first";
    ExpectInputRefused();
    Frame(16);
    Frame(300);
    // 255 * 300 / 600 is 127.5, cut down to 127.
    EXPECT_EQ(Alpha(), 127) << "half of 600 ms of fade out";
    EXPECT_EQ(DrawnOverlayAlpha(), Alpha());
    EXPECT_EQ(TopScene(), "SL1");
    ExpectInputRefused();
    Frame(300);
    EXPECT_EQ(TopScene(), "TL1") << "switched while black";
    EXPECT_EQ(Alpha(), 255);
    EXPECT_TRUE(window->GetPendingSceneName().IsEmpty());
    Frame(150);
    // 255 * 450 / 600 is 191.25, cut down to 191. The 450 ms still left are the next frame.
    EXPECT_EQ(Alpha(), 191) << "a quarter of 600 ms of fade in";
    ExpectInputRefused();
    Frame(450);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_FALSE(window->IsTransitionRunning());
    // -1 and not 0: the quad is left out of the frame altogether, not drawn with an alpha of zero.
    EXPECT_EQ(DrawnOverlayAlpha(), -1) << "no overlay once the fade is over";
    ASSERT_TRUE(Click(50, 50)) << "the new scene takes clicks again";
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"mark coin"});
}

// Every way in that does not go through the scene: the strip's first cell,
// the hint button, a right click with an item held, a double click and
// keys. The panel is never asked, the held item stays, and
// the phases keep their times.
TEST_F(SceneTransition, ThePanelTheHintTheStripAndKeysTakeNothingDuringATransition)
{
    CGamePanel& panel = window->GetGamePanel();
    // The sums come to (387, 721) for the cell and (1133, 668) for the hint button.
    const bf::CPoint cell(683 - 404 + 60 + 48, 768 - 135 + 88), hint(1073 + 60, 618 + 50);
    // Something must be held, or the right click below would have nothing to release and would
    // prove nothing.
    ASSERT_TRUE(panel.GetActiveObject().TakeSelf(window->GetQuest()->FindObjectByPath("SL1/HOG"), false));
    ASSERT_FALSE(panel.GetActiveObject().IsEmpty());
    // Taken before the transition starts, so that each phase is compared with the hint's state
    // from outside it.
    const int hintState = panel.GetHint().GetState();
    ASSERT_TRUE(Click(kDoor.x, kDoor.y));
    TakeLog();
    std::vector<std::string> calls;
    panel.SetCallListener(&calls);
    // Run once in each phase without moving the clock, so the phases' times stay exact. A failed
    // ASSERT leaves only the lambda, and the trace names the phase it happened in.
    const auto tryEverything = [&](const char* phase) {
        SCOPED_TRACE(phase);
        // The switch itself lets the held item go and hovers the new scene.
        if (panel.GetActiveObject().IsEmpty())
            ASSERT_TRUE(panel.GetActiveObject().TakeSelf(window->GetQuest()->FindObjectByPath("SL1/HOG"), false));
        // Cleared after the item is taken again, so that only calls caused by the input below are
        // looked at.
        calls.clear();
        EXPECT_FALSE(window->OnMouseMove(cell, 0, false));
        EXPECT_FALSE(Click(cell.x, cell.y));
        EXPECT_FALSE(window->OnMouseMove(hint, 0, false));
        EXPECT_FALSE(Click(hint.x, hint.y));
        EXPECT_FALSE(Click(600, 300, 1));
        EXPECT_FALSE(window->OnDoubleClick(kMark, 0, false));
        // What OnKeyDown returns is not checked. The keys are judged by their effects: the held
        // item, the hint's state, the panel's calls and the script log.
        for (unsigned key : {bf::kKeyEscape, bf::kKeySpace, unsigned('A')})
            window->OnKeyDown(int(key), 0, 0, false);
        EXPECT_FALSE(panel.GetActiveObject().IsEmpty()) << "the held item is not released";
        EXPECT_EQ(panel.GetHint().GetState(), hintState);
        // The panel may record other calls during a transition; only clicks and hovers count as
        // failures.
        for (const std::string& call : calls)
            EXPECT_TRUE(call.find(".click") == std::string::npos && call.find(".hover") == std::string::npos) << call;
        calls.clear();
        EXPECT_TRUE(TakeLog().empty());
    };
    Frame(0);
    Frame(150);
    tryEverything("the delay");
    // 150 + 134 is 284 ms, still within the delay of 300. The next 16 ms end it.
    Frame(134);
    EXPECT_EQ(Alpha(), 0);
    Frame(16);
    Frame(300);
    tryEverything("the fade out");
    EXPECT_EQ(Alpha(), 127);
    Frame(300);
    EXPECT_EQ(TopScene(), "TL1");
    Frame(150);
    tryEverything("the fade in");
    // The same 191 as in an undisturbed transition at this time, so the refused input has not
    // moved the clock of the fade.
    EXPECT_EQ(Alpha(), 191);
    Frame(450);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_FALSE(window->IsTransitionRunning());
    // The vector is a local of this test while the window belongs to the fixture, so the panel
    // must drop the pointer before the test body ends.
    panel.SetCallListener(nullptr);
}

TEST_F(SceneTransition, NoBlackoutChangesTheNextSceneAtOnceOnly)
{
    // The request is used up by the first scene change after it. The second one fades again, which
    // is why TL1 is still on top while SL1 is pending.
    window->SetNoBlackout();
    window->OpenSceneByName(qe::RecordName("TL1"));
    EXPECT_EQ(TopScene(), "TL1");
    EXPECT_FALSE(window->IsTransitionRunning());
    window->OpenSceneByName(qe::RecordName("SL1"));
    EXPECT_TRUE(window->IsTransitionRunning());
    EXPECT_EQ(TopScene(), "TL1");
    // The unknown name arrives while SL1 is pending, and must neither replace nor cancel it.
    window->OpenSceneByName(qe::RecordName("nowhere"));
    EXPECT_EQ(window->GetPendingSceneName(), qe::RecordName("SL1")) << "an unknown name does nothing";
}

TEST_F(SceneTransition, AMainSceneLeavesTheItemPanelAndTheNoPanelModes)
{
    for (const auto& [mode, left] : {std::pair<int, int>{CGamePanel::ModeHogPanel, CGamePanel::ModeNormal},
                                     {CGamePanel::ModeNoPanel, CGamePanel::ModeNormal}}) {
        SCOPED_TRACE(mode);
        window->GetGamePanel().PushMode(mode);
        // The scene not shown at the moment is asked for, so each pass makes a real change: TL1 in
        // the first and SL1 in the second.
        window->OpenSceneByName(qe::RecordName(TopScene() == "SL1" ? "TL1" : "SL1"));
        // A transition takes 300 + 600 + 600 = 1500 ms, which is eight frames of 200. The limit of
        // ten keeps a stuck transition from hanging the test.
        for (int i = 0; i < 10 && window->IsTransitionRunning(); ++i)
            Frame(200);
        EXPECT_EQ(window->GetGamePanel().GetMode(), left);
        // Modes still on the stack are popped, so that the second pass starts from the same depth
        // as the first.
        while (window->GetGamePanel().GetModeDepth() > 0)
            window->GetGamePanel().PopMode();
    }
}

TEST_F(SceneTransition, APendingSceneTheNewLevelLacksCountsAsNoCloseup)
{
    window->OpenSceneByName(qe::RecordName("TL1"));
    Frame(300);
    // The level changes after the delay, with TL1 still pending; L2 has no scene of that name to
    // switch to.
    ASSERT_TRUE(window->StartLevel(qe::RecordName("L2")));
    window->GetGamePanel().PushMode(CGamePanel::ModeNoPanel);
    // Emptied here so that the single box counted below comes from the failed switch.
    platform::ClearRecordedMessageBoxes();
    Frame(300);
    Frame(300);
    EXPECT_EQ(window->GetGamePanel().GetMode(), CGamePanel::ModeNormal);
    EXPECT_EQ(TopScene(), "SL2") << "the scene stack reports the name and stays";
    EXPECT_EQ(platform::GetRecordedMessageBoxes().size(), 1u);
    // The failed switch does not cut the transition short: the fade in runs its full 600 ms.
    Frame(600);
    EXPECT_FALSE(window->IsTransitionRunning());
}

TEST_F(SceneTransition, ACutsceneFadesInAndOutAndUnlocksItsGalleryVideo)
{
    const int wind = sounds->PlayingOne("wind");
    // Without this the check for silence further down would pass even if the wind had never
    // played.
    ASSERT_NE(wind, 0);
    window->PlayCutscene(qe::RecordName("TM_R6"));
    EXPECT_TRUE(window->IsCutsceneActive());
    // The video is unlocked by the PlayCutscene call itself, before any frame has passed and
    // before the player starts.
    EXPECT_FALSE(Profile().GetVideoFlags().IsLocked(14));
    Frame(300);
    EXPECT_EQ(Alpha(), 127);
    Frame(300);
    EXPECT_EQ(Alpha(), 254) << "each frame's step is truncated";
    CCutscenePlayer& player = window->GetCutscenePlayer();
    EXPECT_FALSE(player.IsPlaying());
    // 254 is not yet black, so the player is still waiting. 16 ms of a 600 ms fade add 6 more,
    // enough to reach 255 and start the video.
    Frame(16);
    EXPECT_TRUE(player.IsPlaying()) << "played at black";
    EXPECT_EQ(player.GetCutsceneId(), qe::RecordName("TM_R6"));
    // Ten frames of 200 ms cover the fade in of 600, the sounds' fade of 1800 and the first two
    // videos of a second each, which leaves the third at index 2.
    for (int i = 0; i < 10; ++i) {
        Frame(200);
        sounds->Update();
    }
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(sounds->PlayingOne("wind"), 0) << "the sounds faded out over 1800 ms";
    EXPECT_EQ(player.GetCurrentIndex(), 2) << "three videos of one second";
    player.Stop();
    // The end is reported by hand after Stop(), and this call starts the closing fade.
    window->OnCutsceneEnding();
    // The result is dropped: reading the list empties it, so the check at black sees only sounds
    // started from here on.
    Started();
    Frame(700);
    EXPECT_EQ(Alpha(), 255) << "one long frame reaches black at once";
    EXPECT_EQ(Started(), std::vector<std::string>{"wind"}) << "the ambience restarts at black";
    Frame(700);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_FALSE(window->IsCutsceneActive());
}

TEST_F(SceneTransition, CutsceneFlagsKeepTheSoundsAndSkipTheBlack)
{
    CCutscenePlayer& player = window->GetCutscenePlayer();
    const int wind = sounds->PlayingOne("wind");
    Started();
    window->PlayCutscene(qe::RecordName("quiet"));
    EXPECT_TRUE(player.IsPlaying()) << "played at once";
    EXPECT_EQ(Alpha(), 0);
    window->OnCutsceneEnding();
    // 1000 ms is longer than a whole fade of 600, so a fade out after the cut-scene would have
    // left its black on the screen.
    for (int i = 0; i < 5; ++i) {
        Frame(200);
        sounds->Update();
    }
    EXPECT_EQ(Alpha(), 0) << "no black after it";
    // The same playing id as before the cut-scene, so the sound went on and was not stopped and
    // started anew.
    EXPECT_EQ(sounds->PlayingOne("wind"), wind);
    EXPECT_TRUE(Started().empty());
    // "loud" has only the sound flag. Each frame of 700 ms covers one fade of 600: to black before
    // it, then to black and back after it.
    window->PlayCutscene(qe::RecordName("loud"));
    Frame(700);
    window->OnCutsceneEnding();
    Frame(700);
    Frame(700);
    EXPECT_EQ(sounds->PlayingOne("wind"), wind) << "the kept ambience is not restarted";
    EXPECT_TRUE(Started().empty());
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(Profile().GetVideoFlags().IsLocked(i)) << "neither id is a gallery video";
}

} // namespace
} // namespace game::test
