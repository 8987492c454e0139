/*
 * The options window is opened as the child of a menu or pause window, and the tests act for its
 * widgets: they set a slider or checkbox and then deliver the matching message by hand. Changes
 * are expected at once in the profile manager, the audio groups and the cursor manager. Cancel
 * must put the old values back without writing, and OK must write the settings and the profile to
 * disk. The credits tests reuse the same fixture and reach their window through the options
 * window's button.
 */
#include "game/ui/OptionsWindow.h"

#include "game/ui/CreditsWindow.h"
#include "game/ui/DifficulityDialog.h"
#include "gui/CursorManager.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::COptionsWindow;

class Options : public ShellWindowsFixture {
protected:
    void SetUp() override
    {
        ShellWindowsFixture::SetUp();
        game::CProfileManager& profiles = UseProfiles({u"ann"});
        // The two volumes differ, so a mix-up of sound and music would show in every check of
        // them.
        profiles.SetSoundVolume(70);
        profiles.SetMusicVolume(30);
        profiles.SetCustomCursors(true);
    }
    // The returned pointer keeps the window alive after it closes, which lets the tests read its
    // removed flag after pressing a button.
    boost::intrusive_ptr<COptionsWindow> OpenFrom(gui::CBaseWindow& opener)
    {
        boost::intrusive_ptr<COptionsWindow> options(new COptionsWindow());
        opener.OpenChildWindow(options);
        return options;
    }
    // Widens each char by itself, which is right for ASCII only.
    static std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
    static float Group(const char* name)
    {
        return sound::CAudioManager::GetInstance()->GetGroupVolume(CFixedString<char, 16>(name));
    }
    // The value has to be in the slider before the message goes out, since the message passes just
    // the slider and not its value.
    static void Slide(COptionsWindow& options, gui::CSliderWidget* slider, float value)
    {
        slider->SetValue(value, false);
        options.OnMessage("value_changed", slider);
    }
    static void Toggle(COptionsWindow& options, gui::CCheckboxWidget* box)
    {
        box->SetChecked(!box->IsChecked(), false);
        options.OnMessage("check_changed", box);
    }
};

TEST_F(Options, ChangesApplyAtOnceAndCancelPutsThemBack)
{
    game::CProfileManager& profiles = *game::CProfileManager::GetInstance();
    // A wide aspect, so that the rule for narrow screens, tested further down, plays no part here.
    profiles.SetScreenAspect(16.0f / 9.0f);
    auto options = OpenFrom(*menu);
    EXPECT_FLOAT_EQ(options->GetSoundSlider()->GetValue(), 0.7f);
    EXPECT_FLOAT_EQ(options->GetMusicSlider()->GetValue(), 0.3f);
    EXPECT_TRUE(options->GetCustomCursorBox()->IsChecked());
    EXPECT_EQ(options->GetFullScreenBox()->IsChecked(), profiles.GetScreenMode() == 1);
    // The fixture does not choose a screen mode, so the starting one is remembered and the later
    // checks are relative to it.
    const int screenMode = profiles.GetScreenMode();

    Slide(*options, options->GetSoundSlider(), 0.999f);
    // 0.999 of 100 is 99.9, stored as 99 where rounding would give 100. The audio group gets the
    // stored value.
    EXPECT_EQ(profiles.GetSoundVolume(), 99) << "truncated";
    EXPECT_FLOAT_EQ(Group("sound"), 99);
    Slide(*options, options->GetMusicSlider(), 0.0f);
    EXPECT_FLOAT_EQ(Group("music"), 0);
    Toggle(*options, options->GetCustomCursorBox());
    EXPECT_FALSE(CCursorManager::GetInstance().IsCustomCursor());
    Toggle(*options, options->GetFullScreenBox());
    // Mode 1 is the ticked state of the box, so one toggle swaps 1 and 0 whichever the test began
    // with.
    EXPECT_EQ(profiles.GetScreenMode(), screenMode == 1 ? 0 : 1);

    Press(*options, "cancel_button");
    EXPECT_TRUE(options->GetFlags() & gui::kWidgetRemoved);
    // Every setting changed above is checked again, both as stored and, for volumes and cursor,
    // where it takes effect. The sound, for example, goes from 99 back to 70 in the profile and in
    // its group.
    EXPECT_EQ(profiles.GetSoundVolume(), 70);
    EXPECT_EQ(profiles.GetMusicVolume(), 30);
    EXPECT_FLOAT_EQ(Group("sound"), 70);
    EXPECT_FLOAT_EQ(Group("music"), 30);
    EXPECT_TRUE(profiles.GetCustomCursors());
    EXPECT_TRUE(CCursorManager::GetInstance().IsCustomCursor());
    EXPECT_EQ(profiles.GetScreenMode(), screenMode);
    EXPECT_FALSE(std::filesystem::exists(saves + "/settings.xml")) << "Cancel writes nothing";
}

TEST_F(Options, OkKeepsTheChangesAndSaves)
{
    auto options = OpenFrom(*menu);
    Slide(*options, options->GetMusicSlider(), 0.55f);
    Press(*options, "ok_button");
    EXPECT_TRUE(options->GetFlags() & gui::kWidgetRemoved);
    EXPECT_EQ(Current()->GetOptions().m_MusicVolume, 55);
    EXPECT_TRUE(std::filesystem::exists(saves + "/settings.xml"));
    // A second profile object is loaded from the file named after the uid, so this checks what
    // reached the disk and not what is still in memory.
    game::CProfile reread;
    ASSERT_TRUE(reread.Load(Utf16(saves + "/" + Current()->GetUid() + ".prf").c_str()));
    EXPECT_EQ(reread.GetOptions().m_MusicVolume, 55);
}

TEST_F(Options, NarrowScreensKeepTheAspectEvenAfterCancel)
{
    game::CProfileManager& profiles = *game::CProfileManager::GetInstance();
    // Of the three aspects only 5:4, or 1.25, switches the setting on; 4:3, about 1.33, and 16:10,
    // or 1.6, leave it off.
    const struct {
        float aspect;
        bool forced;
    } cases[] = {{5.0f / 4.0f, true}, {4.0f / 3.0f, false}, {16.0f / 10.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        // Switched off on each pass, because the 5:4 case leaves it on and would spoil the cases
        // after it.
        app->GetRenderer()->SetPreserveAspectRatio(false);
        profiles.SetScreenAspect(c.aspect);
        auto options = OpenFrom(*menu);
        EXPECT_EQ(profiles.GetPreserveAspectRatio(), c.forced);
        Press(*options, "cancel_button");
        // Unlike the volumes, this setting is not undone by Cancel.
        EXPECT_EQ(profiles.GetPreserveAspectRatio(), c.forced);
    }
}

TEST_F(Options, PlacedInTheMiddleOrAboveItFromThePauseMenu)
{
    auto fromMenu = OpenFrom(*menu);
    EXPECT_FLOAT_EQ(fromMenu->GetPosition().x, (1366 - 540) / 2.0f);
    EXPECT_FLOAT_EQ(fromMenu->GetPosition().y, (768 - 520) / 2.0f);
    auto pause = MakeWindow("pause_window", nullptr);
    // An opener away from the origin shows whether its own place is taken into account. The global
    // position must come out at x 413, the same as from the menu, and at y 124 - 80 = 44.
    pause->SetPosition(300, 100);
    auto fromPause = OpenFrom(*pause);
    EXPECT_FLOAT_EQ(fromPause->GetGlobalPosition(true).x, (1366 - 540) / 2.0f);
    EXPECT_FLOAT_EQ(fromPause->GetGlobalPosition(true).y, (768 - 520) / 2.0f - 80);
    // Its difficulty and credits windows sit in the middle of the screen.
    Press(*fromPause, "dif_button");
    auto difficulty = boost::dynamic_pointer_cast<game::CDifficulityDialog>(fromPause->GetChildWindow());
    ASSERT_NE(difficulty, nullptr);
    EXPECT_FLOAT_EQ(difficulty->GetGlobalPosition(true).x, (1366 - difficulty->GetSize().x) / 2);
    // Pressed while the difficulty dialog is still open: the credits take its place as the child
    // window.
    Press(*fromPause, "credits_button");
    auto credits = boost::dynamic_pointer_cast<game::CCreditsWindow>(fromPause->GetChildWindow());
    ASSERT_NE(credits, nullptr);
    EXPECT_FLOAT_EQ(credits->GetGlobalPosition(true).y, (768 - 560) / 2.0f);
}

TEST_F(Options, WithoutAProfileTheDefaultsShowAndNothingIsStored)
{
    // Only the selection is cleared; the profile itself stays in the list and is read below
    // through GetProfile(0).
    game::CProfileManager::GetInstance()->SelectProfile(nullptr);
    auto options = OpenFrom(*menu);
    EXPECT_FLOAT_EQ(options->GetMusicSlider()->GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(options->GetSoundSlider()->GetValue(), 0.7f);
    // This box tells the defaults from the profile's settings: SetUp switched custom cursors on
    // there, while the default is off.
    EXPECT_FALSE(options->GetCustomCursorBox()->IsChecked());
    Slide(*options, options->GetSoundSlider(), 0.2f);
    // Storing the slider's 0.2 would have made this 20.
    EXPECT_EQ(game::CProfileManager::GetInstance()->GetProfile(0)->GetOptions().m_SoundVolume, 70);
    Press(*options, "ok_button");
    EXPECT_TRUE(options->GetFlags() & gui::kWidgetRemoved);
}

// The credits turn their six pages round in both directions; only the
// arrows click.
class Credits : public Options {};

TEST_F(Credits, ArrowsWrapAroundAndCloseIsSilent)
{
    auto options = OpenFrom(*menu);
    Press(*options, "credits_button");
    auto credits = boost::dynamic_pointer_cast<game::CCreditsWindow>(options->GetChildWindow());
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->GetPage(), 0);
    // Copies, taken once: the arrows sit flush with the two edges of a window 900 wide, the right
    // one starting at 700.
    const CRect left = credits->GetLeftArrow().rect, right = credits->GetRightArrow().rect;
    EXPECT_EQ(left.x, 0);
    EXPECT_EQ(right.x, 900 - 200);
    // Sends both passes of a press and returns the answer of the second. A click still moves
    // exactly one page, as the page checks below show.
    auto click = [&](const CRect& r) {
        credits->OnMouseDown(CPoint(r.x + 5, r.y + 5), 0, 0, false);
        return credits->OnMouseDown(CPoint(r.x + 5, r.y + 5), 1, 0, true);
    };
    EXPECT_TRUE(click(left));
    EXPECT_EQ(credits->GetPage(), 5);
    EXPECT_TRUE(click(right));
    EXPECT_EQ(credits->GetPage(), 0);
    // From page 0, five clicks reach page 5, the last one, and the sixth wraps to 0.
    for (int i = 0; i < 5; ++i)
        click(right);
    EXPECT_EQ(credits->GetPage(), 5);
    EXPECT_TRUE(click(right));
    EXPECT_EQ(credits->GetPage(), 0);
    EXPECT_FALSE(credits->OnMouseDown(CPoint(450, 20), 0, 0, true)) << "between the arrows";
    // Hover: the first button holding the point lights up.
    EXPECT_TRUE(credits->OnMouseMove(CPoint(right.x + 5, right.y + 5), 0, true));
    EXPECT_TRUE(credits->GetRightArrow().highlighted);
    // Moving to a place outside both arrows must also put out the one lit before.
    EXPECT_FALSE(credits->OnMouseMove(CPoint(450, 20), 0, true));
    EXPECT_FALSE(credits->GetRightArrow().highlighted);
    // Without its picture the close button has no size: nothing closes it
    // by a click here, but its place follows the window's width.
    EXPECT_EQ(credits->GetCloseButton().rect.x, 900 + 22);
    EXPECT_EQ(credits->GetCloseButton().rect.y, -10);
    credits->Relayout();
    EXPECT_EQ(credits->GetPage(), 0) << "kept over a relayout";
}

} // namespace
} // namespace bf::test
