#include "game/ui/BubbleHelp.h"

#include "../shell/ShellTestSupport.h"
#include "gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using game::CBubbleHelp;

// A bubble on the 1366 x 768 design area with the kit's hand-moved clock.
class BubbleHelp : public ShellScreenFixture {
protected:
    // Frames of `step` ms until `ms` have passed.
    void Run(CBubbleHelp& bubble, int ms, int step = 50)
    {
        for (int done = 0; done < ms; done += step) {
            Advance(step);
            bubble.Update();
        }
    }
};

TEST_F(BubbleHelp, ARemarkFadesInStaysByItsLengthAndFadesOut)
{
    CBubbleHelp bubble;
    const std::u16string text = u"Twenty characters!!!";
    ASSERT_EQ(text.size(), 20u);
    bubble.Say(text);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kFadingIn);
    EXPECT_EQ(bubble.GetTimeLeft(), 3000);
    // Laid out at the top, 70 % of the width, centred.
    EXPECT_EQ(bubble.GetTextRect().x, (1366 - 956) / 2);
    EXPECT_EQ(bubble.GetTextRect().y, 2);
    EXPECT_EQ(bubble.GetTextRect().width, 956);
    Run(bubble, 250);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kShown);
    // The same text again does not restart the timer.
    Run(bubble, 1000);
    bubble.Say(text);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kShown);
    EXPECT_EQ(bubble.GetTimeLeft(), 2000);
    Run(bubble, 2000);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kShown) << "at exactly 0 it still stays";
    Run(bubble, 50);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kFadingOut);
    Run(bubble, 200);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kFadingOut);
    Run(bubble, 100);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kHidden);
    EXPECT_FALSE(bubble.IsShown());
}

TEST_F(BubbleHelp, ClicksDismissRemarksOnlyAndNeverStopThere)
{
    CBubbleHelp bubble;
    bubble.Say(u"A remark");
    Run(bubble, 100);
    EXPECT_FALSE(bubble.OnClick(CPoint(10, 10)));
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kFadingOut);
    EXPECT_FLOAT_EQ(bubble.GetOpacity(), 1.0f) << "the fade-out starts from full opacity";
    // A one-character text clears the text but keeps the state.
    bubble.Say(u"x");
    EXPECT_FALSE(bubble.IsShown());
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kFadingOut);

    bubble.SayDown(0, false, nullptr);
    Run(bubble, 300);
    EXPECT_EQ(bubble.GetStyle(), CBubbleHelp::kLowerLine);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kShown);
    EXPECT_FALSE(bubble.OnClick(CPoint(10, 700)));
    Run(bubble, 10000);
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kShown) << "a lower line stays";
    // Without a font the line measures 0 high: centred in the lowest 120 pixels.
    EXPECT_EQ(bubble.GetTextRect().y, 768 - 120 + 60);
    EXPECT_EQ(bubble.GetPortraitPosition().x, 10);
    EXPECT_EQ(bubble.GetPortraitPosition().y, 768 - 88);
    bubble.Hide();
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kHidden);
}

TEST_F(BubbleHelp, AVoicedRemarkIsNotInterruptedWhileItsVoicePlays)
{
    GuiSounds sounds({"voice"});
    CBubbleHelp bubble;
    bubble.SayVoiced(5, "voice");
    const int voice = bubble.GetVoice();
    ASSERT_NE(voice, 0);
    const std::u16string said = bubble.GetText();
    bubble.SayText(6);
    bubble.SayVoiced(7, "voice");
    EXPECT_EQ(bubble.GetText(), said);
    EXPECT_EQ(bubble.GetVoice(), voice);
    bubble.OnClick(CPoint(10, 10));
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kFadingIn) << "a click does not dismiss it";
    // Once the voice has ended, the bubble speaks and hears clicks again.
    sound::CAudioManager::GetInstance()->StopSound(voice, 0);
    sound::CAudioManager::GetInstance()->Update();
    bubble.Update();
    EXPECT_EQ(bubble.GetVoice(), 0);
    bubble.SayText(6);
    EXPECT_NE(bubble.GetText(), said);
    bubble.OnClick(CPoint(10, 10));
    EXPECT_EQ(bubble.GetState(), CBubbleHelp::kFadingOut);
}

} // namespace
} // namespace bf::test
