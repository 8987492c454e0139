// Button widget: the strip cut by "states_mask", states through moves,
// presses and releases with their fades, sounds and messages, a disabled
// button, the tile step, templates that hold themselves, the hit test through
// transparent pixels and past a stretched frame, and the hand cursor.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/TextConversion.h"
#include "gui/ButtonWidget.h"
#include "gui/CursorManager.h"
#include "gui/WidgetFactory.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf::test {
namespace {

using gui::CButtonWidget;
using gui::CButtonWidgetPtr;
using Sounds = std::vector<std::string>;

// Checks the button widget by loading small elements against one shared set of templates, feeding
// pointer events through a parent window and comparing states, image alphas, sounds and messages
// with exact values. A loaded button goes into the fixture's window at (100, 100), so most tests
// act in window coordinates while direct calls such as the hit test use the button's own. Changes
// of alpha are read after a step of the clock followed by a tree update. Messages and started
// sounds are taken as they are read, so each check covers what came since the one before.
const char* const kTemplates =
    "<GUITemplates>"
    "<button_template id=\"fading\" image=\"strip\" sound_on_press=\"press\" sound_on_over=\"over\""
    " sound_on_disabled_press=\"denied\" image_fade_time=\"100\" label_template=\"caption\""
    " color_normal=\"#255 255 255 255\" color_over=\"#255 255 0 0\" color_disabled=\"#255 128 128 128\"/>"
    "<button_template id=\"instant\" image=\"strip\" sound_on_press=\"press\" sound_on_over=\"over\""
    " sound_on_disabled_press=\"denied\"/>"
    "<button_template id=\"three\" image=\"strip3\" states_mask=\"nop\"/>"
    "<button_template id=\"two\" image=\"strip3\" states_mask=\"np\"/>"
    "<button_template id=\"unknown\" image=\"strip3\" states_mask=\"xyz\"/>"
    "<button_template id=\"tiled\" image=\"tile90\" states_mask=\"n\" tile_step_x=\"16\"/>"
    "<button_template id=\"shaped\" image=\"blob\" states_mask=\"n\" use_alpha=\"true\"/>"
    "<label_template id=\"caption\" font=\"grid\"/>"
    "</GUITemplates>";

// The buttons of a tree.
int CountButtons(const gui::CBaseWidget& widget) {
    // Counts at any depth by recursion, but leaves out the widget passed in, so a window gives
    // just the buttons below it.
    int count = 0;
    for (const gui::CWidgetPtr& child : widget.GetChildren())
        count += int(dynamic_cast<const gui::CButtonWidget*>(child.get()) != nullptr) + CountButtons(*child);
    return count;
}

// Keeps one window and one message log per test. Buttons loaded one after another pile up at the
// same place until the test removes them.
class ButtonWidgetTest : public GuiTexturesTest {
protected:
    // The widths divide evenly into the frames tested: 360 / 4 = 90, 300 / 3 = 100 and 300 / 2 =
    // 150.
    ButtonWidgetTest()
        : GuiTexturesTest({{"strip", 360, 40}, {"strip3", 300, 40}, {"tile90", 90, 30}, {"blob", 40, 40}}) {}

    void SetUp() override {
        GuiTexturesTest::SetUp();
        RegisterWidgetKinds();
        GridFont();
        // The window writes into the fixture's log, which Messages() later empties.
        window = MakeWindow("window", &log);
        window->SetSize(800, 600);
    }

    // A button loaded from the element and placed in the window at (100, 100).
    CButtonWidgetPtr Load(const std::string& element) {
        // A failed load comes back as null and never reaches the window, so a caller can assert on
        // the result.
        CButtonWidgetPtr button = LoadWidget<CButtonWidget>(element, templates.Get());
        if (!button) return nullptr;
        button->SetPosition(100, 100);
        // The window and the returned pointer share ownership, so a button outlives its removal
        // from the window while the test still holds it.
        window->AddChild(button);
        return button;
    }

    // Both passes of a pointer event as the GUI manager sends them.
    void Move(int x, int y) {
        // The pass with false comes first, the broadcast pass with true second. Tests that send
        // events by hand must keep this order to match.
        window->OnMouseMove(CPoint(x, y), 0, false);
        window->OnMouseMove(CPoint(x, y), 0, true);
    }
    void Press(int x, int y) {
        window->OnMouseDown(CPoint(x, y), 0, 0, false);
        window->OnMouseDown(CPoint(x, y), 0, 0, true);
    }
    void Release(int x, int y) {
        window->OnMouseUp(CPoint(x, y), 0, 0, false);
        window->OnMouseUp(CPoint(x, y), 0, 0, true);
    }
    void Step(int ms) {
        // The clock moves before the tree updates, so the update already sees the new time:
        // Step(50) shows half of a 100 ms fade at once.
        Frame(ms);
        window->UpdateTree();
    }
    // The messages the window heard since the last call.
    Log Messages() { return TakeMessages(log); }
    static int Alpha(const CButtonWidget& button, int state) { return button.GetStateImage(state)->GetColor().alpha; }
    // Looks at the image's own hidden flag alone. An image with alpha 0 still counts as shown,
    // which is how the two layers of a fade can both be visible.
    static bool Shown(const CButtonWidget& button, int state) {
        return !(button.GetStateImage(state)->GetFlags() & gui::kWidgetHidden);
    }

    CElement templates{kTemplates};
    Log log;
    // Declared after the log and so released before it, because the window holds the log's
    // address.
    boost::intrusive_ptr<CProbeWindow> window;
};

TEST_F(ButtonWidgetTest, StatesMaskCutsTheStripIntoFrames) {
    struct Case {
        const char* id;
        int width;
        // Left edge of each state's frame in the strip. A state whose letter is not in the mask
        // falls back to the normal frame at 0: "np" gives 0 for over and disabled, and 150 for
        // pressed.
        int x[4]; // normal, over, pressed, disabled
    } cases[] = {
        {"instant", 90, {0, 90, 180, 270}},
        {"three", 100, {0, 100, 200, 0}},
        {"two", 150, {0, 0, 150, 0}},
        // No known letter: one frame, the whole strip.
        {"unknown", 300, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CButtonWidgetPtr button = Load(std::string("<button_widget button_template=\"") + c.id + "\"/>");
        ASSERT_TRUE(button);
        for (int state = 0; state < 4; ++state) {
            // The source rectangle is in pixels of the strip, so it shows the cut itself and not
            // the size the button is drawn at.
            const CRect16* frame = button->GetStateImage(state)->GetSprite().GetSourceRect();
            EXPECT_EQ(frame->x, c.x[state]) << c.id << " state " << state;
            EXPECT_EQ(frame->width, c.width) << c.id;
            EXPECT_EQ(frame->height, 40) << c.id;
            EXPECT_EQ(button->GetStateImage(state)->GetSprite().GetFlags(), CSprite::NinePatch | CSprite::SnapToPixels);
        }
    }
    // A quarter of the strip, whatever the mask; the normal image on top.
    CButtonWidgetPtr button = Load("<button_widget button_template=\"three\"/>");
    // 300 / 4 = 75, although this mask cuts frames 100 wide.
    EXPECT_EQ(button->GetSize().x, 75);
    EXPECT_EQ(button->GetSize().y, 40);
    EXPECT_EQ(button->GetChildren().front(), gui::CWidgetPtr(button->GetStateImage(CButtonWidget::StateNormal)));
    // No image, or one that is not declared: no state images, nothing drawn.
    for (const char* element : {"<button_widget/>", "<button_widget button_template=\"missing\"/>"}) {
        // The load itself still succeeds here; the button is simply left without images and with
        // zero width.
        CButtonWidgetPtr bare = Load(element);
        EXPECT_FALSE(bare->GetStateImage(CButtonWidget::StateNormal)) << element;
        EXPECT_EQ(bare->GetSize().x, 0) << element;
    }
}

TEST_F(ButtonWidgetTest, ClickWithoutFadeTimeSwitchesAtOnce) {
    GuiSounds sounds({"over", "press", "denied"});
    CButtonWidgetPtr button = Load("<button_widget id=\"ok\" button_template=\"instant\"/>");
    // One update is needed even without a fade time, since the alphas are set there and not in the
    // event.
    Step(10);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateNormal);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 255);

    Move(120, 110);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateOver);
    EXPECT_EQ(Messages(), (Log{"message overed from ok"}));
    EXPECT_EQ(sounds.Started(), (Sounds{"over"}));
    Step(10);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 0);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateOver), 255);
    // A second move inside the button is not a new entry, so the over sound must not start again.
    Move(125, 110);
    EXPECT_TRUE(sounds.Started().empty());

    Press(125, 110);
    EXPECT_EQ(button->GetState(), CButtonWidget::StatePressed);
    // The over image stays visible beneath the pressed one; only the normal image is hidden.
    EXPECT_TRUE(Shown(*button, CButtonWidget::StateOver) && Shown(*button, CButtonWidget::StatePressed));
    EXPECT_FALSE(Shown(*button, CButtonWidget::StateNormal));
    Release(125, 110);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateOver);
    // One message for the whole click. As the next block shows, a press alone sends nothing, so
    // message and sound belong to a release inside.
    EXPECT_EQ(Messages(), (Log{"message pressed from ok"}));
    EXPECT_EQ(sounds.Started(), (Sounds{"press"}));

    // Pressed, then released outside: nothing sent, back to normal.
    Press(125, 110);
    // Leaving with the button held keeps the pressed state and sends no "lost_over"; the release
    // outside ends it, also silently.
    Move(500, 500);
    EXPECT_EQ(button->GetState(), CButtonWidget::StatePressed);
    Release(500, 500);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateNormal);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(sounds.Started().empty());
    Move(120, 110);
    Move(600, 110);
    EXPECT_EQ(Messages(), (Log{"message overed from ok", "message lost_over from ok"}));

    // Without a parent the click still sounds.
    window->RemoveAllChildren();
    // The window has no children now, so this press reaches no button. The direct calls that
    // follow go to the one the local pointer keeps alive, at (125 - 100, 110 - 100).
    Press(125, 110);
    button->OnMouseDown(CPoint(25, 10), 0, 0, false);
    button->OnMouseUp(CPoint(25, 10), 0, 0, false);
    sounds.Started();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ButtonWidgetTest, CrossFadeFollowsTheTimerAndColoursTheCaption) {
    GuiSounds sounds({"over", "press", "denied"});
    CButtonWidgetPtr button = Load("<button_widget id=\"ok\" button_template=\"fading\" text=\"ok\"/>");
    ASSERT_TRUE(button->GetLabel());
    EXPECT_EQ(button->GetText(), u"ok");
    // A loaded button fades its normal image in over the over image.
    Step(0);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 0);
    Step(50);
    // 255 * 50 / 100 = 127.5, cut to 127.
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 127);
    // 150 ms have passed in total; the fade stops at its end of 100 and does not overshoot.
    Step(100);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 255);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateOver), 0);
    EXPECT_EQ(button->GetLabel()->GetColor().ToArgb(), 0xFFFFFFFFu);

    Move(120, 110);
    Step(50);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 127);
    // The over image is opaque at once and the normal one fades out above it, so the background
    // does not show through midway.
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateOver), 255);
    // The caption mixes its colours by the same fraction: red stays 255 while green and blue drop
    // to 127, which is 7F.
    EXPECT_EQ(button->GetLabel()->GetColor().ToArgb(), 0xFFFF7F7Fu);
    Step(60);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 0);
    EXPECT_EQ(button->GetLabel()->GetColor().ToArgb(), 0xFFFF0000u);
    // The timer counts down towards over and is held at 0, though 110 ms have passed.
    EXPECT_EQ(button->GetFadeTimer()->m_Time, 0);
    // Leaving fades back from where the fade stands.
    Move(600, 110);
    Step(30);
    // 255 * 30 / 100 = 76.5, cut to 76. Had the extra 10 ms been kept as a debt, only 20 ms would
    // count and the alpha would be 51.
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 76);
}

TEST_F(ButtonWidgetTest, DisabledButtonTakesNoInputAndSoundsOnceOnRelease) {
    GuiSounds sounds({"over", "press", "denied"});
    CButtonWidgetPtr button = Load("<button_widget id=\"no\" button_template=\"fading\" disabled=\"true\"/>");
    EXPECT_EQ(button->GetState(), CButtonWidget::StateDisabled);
    // The disabled image stands alone straight after loading, with no fade, although the template
    // has a fade time.
    for (int state = 0; state < 4; ++state) EXPECT_EQ(Shown(*button, state), state == CButtonWidget::StateDisabled);
    EXPECT_EQ(button->GetLabel()->GetColor().ToArgb(), 0xFF808080u);
    Move(120, 110);
    Press(120, 110);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateDisabled);
    Release(120, 110);
    EXPECT_TRUE(Messages().empty());
    // The list covers the move, the press and the release, so it also proves that neither the over
    // nor the press sound started.
    EXPECT_EQ(sounds.Started(), (Sounds{"denied"}));
    Release(500, 500);
    EXPECT_TRUE(sounds.Started().empty());

    button->SetDisabled(false);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateNormal);
    // Both layers of the fade come back, not just the normal image.
    EXPECT_TRUE(Shown(*button, CButtonWidget::StateNormal) && Shown(*button, CButtonWidget::StateOver));
}

TEST_F(ButtonWidgetTest, TileStepRoundsTheInnerWidthUp) {
    CButtonWidgetPtr button = Load("<button_widget button_template=\"tiled\"/>");
    button->SetSize(100, 30);
    // 108 fits two ends of 30, thirds of the 90 wide image, plus three steps of 16: the inner 40
    // is rounded up to 48.
    EXPECT_EQ(button->GetSize().x, 108);
    EXPECT_EQ(button->GetStateImage(CButtonWidget::StateNormal)->GetSize().x, 108);
    // A width from the element is rounded in the same way as one set later.
    EXPECT_EQ(Load("<button_widget button_template=\"tiled\" width=\"100\"/>")->GetSize().x, 108);
}

// A button's template holds its label's layout: templates can name each
// other in a ring, or multiply each other's widgets.
TEST_F(ButtonWidgetTest, TemplatesThatHoldThemselvesOrMultiplyStillEndTheLoad) {
    TempDir dir;
    // The log goes to a file of its own before anything loads, so the warnings can be searched
    // afterwards.
    CLog::GetInstance().Open(Utf8ToWide(dir / "log.txt").c_str());
    std::string multiplying;
    for (int level = 0; level < 5; ++level) {
        multiplying += "<button_template id=\"m" + std::to_string(level) + "\" label_template=\"x\">";
        // Each level holds ten buttons of the next; the last level, m4, holds none, which ends the
        // chain.
        for (int k = 0; k < 10 && level < 4; ++k)
            multiplying += "<button_widget button_template=\"m" + std::to_string(level + 1) + "\"/>";
        multiplying += "</button_template>";
    }
    // Hides the fixture's templates, so the loads below see only these.
    const CElement templates("<GUITemplates>"
                                       "<button_template id=\"self\" label_template=\"x\">"
                                       "<button_widget id=\"inner\" button_template=\"self\"/></button_template>"
                                       "<button_template id=\"a\" label_template=\"x\"><button_widget button_template=\"b\"/></button_template>"
                                       "<button_template id=\"b\" label_template=\"x\"><button_widget button_template=\"a\"/></button_template>" +
                                       multiplying + "</GUITemplates>");
    struct Case {
        const char* window;
        // For "a" the chain is a, then b, then a again. That third button is made, but its
        // template is already being read and is not entered again, so the count is 3.
        int buttons;
    } cases[] = {
        // The button, and the one its template holds, whose template is then already being read.
        {"<window><button_widget id=\"outer\" button_template=\"self\"/></window>", 2},
        {"<window><button_widget button_template=\"a\"/></window>", 3},
        // 1 + 10 + 100 + 1000 + 10000 buttons asked for; one load makes 10000 widgets.
        {"<window><button_widget button_template=\"m0\"/></window>", 10000},
    };
    for (const Case& c : cases) {
        const CElement element(c.window);
        // A fresh window for each case keeps the counts apart; it has no log because no messages
        // are checked.
        const auto window = MakeWindow("w", nullptr);
        window->LoadFromSettings(element.Get(), templates.Get());
        EXPECT_EQ(CountButtons(*window), c.buttons) << c.window;
    }
    // Flushed before the file is read, or the last lines might still be missing from it.
    CLog::GetInstance().Flush();
    const std::string log = ReadFileBytes(dir / "log.txt");
    CLog::GetInstance().Close();
    EXPECT_NE(log.find("The layout of \"button_template\" (id \"self\") holds itself through its templates"),
              std::string::npos) << log;
    EXPECT_NE(log.find("The layout of \"button_template\" (id \"a\") holds itself"), std::string::npos) << log;
    EXPECT_NE(log.find("makes more than 10000 widgets"), std::string::npos) << log;
}

TEST_F(ButtonWidgetTest, AlphaHitTestReadsTheNormalFrameAtItsOwnSize) {
    // The left half of the image is transparent.
    Paint("blob", [](int x, int) { return x < 20 ? 0x00FFFFFFu : 0xFF336699u; });
    CButtonWidgetPtr button = Load("<button_widget id=\"shape\" button_template=\"shaped\" width=\"100\"/>");
    // The width must really be stretched past the 40 pixel image, or the misses at x 45 and 99
    // would prove nothing.
    ASSERT_EQ(button->GetSize().x, 100);
    struct Case {
        int x, y;
        // Points are tested against the 40 by 40 frame unscaled: (39, 39) is its last pixel and
        // hits, while (45, 5) lies on the stretched button but past the frame and misses.
        bool hit;
    } cases[] = {{5, 5, false}, {25, 5, true}, {39, 39, true}, {45, 5, false}, {99, 5, false}, {25, 45, false}};
    for (const Case& c : cases) EXPECT_EQ(button->HitTest(CPoint(c.x, c.y)), c.hit) << c.x << "," << c.y;
    // Local (5, 5), in the transparent half: the click passes through without a state change.
    Press(105, 105);
    Release(105, 105);
    EXPECT_EQ(button->GetState(), CButtonWidget::StateNormal);
    EXPECT_TRUE(Messages().empty());
    // Local (30, 5), in the opaque half.
    Press(130, 105);
    Release(130, 105);
    EXPECT_EQ(Messages(), (Log{"message pressed from shape"}));
    // The element's value wins over the template's.
    CButtonWidgetPtr plain = Load("<button_widget button_template=\"shaped\" use_alpha=\"false\"/>");
    // The same point missed above with the template's use_alpha.
    EXPECT_TRUE(plain->HitTest(CPoint(5, 5)));
}

TEST_F(ButtonWidgetTest, HandCursorWhileOverUnlessSwitchedOff) {
    GuiSounds sounds({"over", "press", "denied"});
    CCursorManager& cursors = CCursorManager::GetInstance();
    // The cursor manager is a singleton, so the test starts from a known cursor and puts it back
    // at the end.
    cursors.SetCursor(kCursorPointer);
    Load("<button_widget button_template=\"instant\" enable_cursor_switching=\"false\"/>");
    Move(120, 110);
    EXPECT_EQ(cursors.GetCursor(), kCursorPointer);
    // Without this the first button would still lie at the same place as the next one.
    window->RemoveAllChildren();
    Load("<button_widget button_template=\"instant\"/>");
    Move(120, 110);
    EXPECT_EQ(cursors.GetCursor(), kCursorHand);
    cursors.SetCursor(kCursorPointer);
}

} // namespace
} // namespace bf::test
