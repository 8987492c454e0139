// Templated window: each key from its own place, a missing template, the
// tile step of the background, dragging inside the design area, open and
// close sounds and effects, and tool tips kept inside the window.
#include <gtest/gtest.h>

#include "gui/Window.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CWindow;
using gui::CWindowPtr;

const char* const kTemplates =
    "<GUITemplates>"
    "<window_template id=\"dialog\" background=\"frame\" open_sound=\"open\" close_sound=\"close\""
    " show_effect=\"fade_in\" hide_effect=\"fade_out\" tile_step_x=\"16\" moveable=\"false\""
    " label_template=\"tip\" tool_tip_background=\"tipframe\" label_justification=\"left top\""
    " tool_tip_color=\"#255 10 20 30\" tool_tip_bkcolor=\"#128 0 0 0\">"
    "<insets left=\"5\" top=\"6\" right=\"7\" bottom=\"8\"/>"
    "<tool_tip_background_insets left=\"-4\" top=\"-2\" right=\"-4\" bottom=\"-2\"/>"
    "</window_template>"
    "<window_template id=\"bare\" background=\"frame\"/>"
    "<window_template id=\"thirds\" background=\"frame\" tile_step_x=\"3\" tile_step_y=\"16\"/>"
    "<label_template id=\"tip\" font=\"grid\"/>"
    "</GUITemplates>";

class WindowTest : public GuiTexturesTest {
protected:
    WindowTest() : GuiTexturesTest({{"frame", 96, 96}, {"tipframe", 30, 30}}) {}

    CWindowPtr Load(const std::string& element) {
        GridFont();
        CElement parsed(element);
        CWindowPtr window(new CWindow());
        window->LoadFromSettings(parsed.Get(), m_Templates.Get());
        return window;
    }

    CElement m_Templates{kTemplates};
};

TEST_F(WindowTest, KeysComeFromTheirOwnPlaceAndAMissingTemplateReadsEmpty) {
    // The element's "open_sound" and the template's "moveable" count for nothing.
    CWindowPtr dialog = Load("<window window_template=\"dialog\" open_sound=\"other\" id=\"d\"/>");
    EXPECT_STREQ(dialog->GetName().GetText(), "d");
    EXPECT_TRUE(dialog->IsMoveable());
    EXPECT_EQ(dialog->GetShowEffect(), u"fade_in");
    EXPECT_EQ(dialog->GetTileStep().x, 16);
    EXPECT_EQ(dialog->GetInsets().left, 5);
    EXPECT_EQ(dialog->GetInsets().bottom, 8);
    ASSERT_TRUE(dialog->GetBackground());
    EXPECT_EQ(dialog->GetChildren().back(), gui::CWidgetPtr(dialog->GetBackground()));
    EXPECT_EQ(dialog->GetBackground()->GetSprite().GetFlags(), CSprite::NinePatch | CSprite::SnapToPixels);
    ASSERT_TRUE(dialog->GetToolTipLabel());
    EXPECT_EQ(dialog->GetToolTipLabel()->GetFont(), GridFont());
    EXPECT_EQ(dialog->GetToolTipLabel()->GetFlags(), gui::kWidgetHidden);
    EXPECT_EQ(dialog->GetToolTipLabel()->GetColor().ToArgb(), 0xFF0A141Eu);
    EXPECT_EQ(dialog->GetToolTipLabel()->GetLineBackgroundColor().ToArgb(), 0x80000000u);
    EXPECT_EQ(dialog->GetToolTipLabel()->GetTextFlags(),
              gui::CLabelWidget::kJustifyLeft | gui::CLabelWidget::kJustifyTop);

    for (const char* element : {"<window/>", "<window window_template=\"absent\" moveable=\"false\"/>"}) {
        CWindowPtr plain = Load(element);
        ASSERT_TRUE(plain->GetBackground()) << element;
        EXPECT_EQ(plain->GetBackground()->GetSprite().GetTexture(), nullptr) << element;
        EXPECT_EQ(plain->GetSize().x, 0) << element;
        EXPECT_FALSE(plain->GetToolTipLabel()) << element;
        EXPECT_EQ(plain->GetTileStep().x, 0) << element;
        EXPECT_EQ(plain->GetInsets().left, 0) << element;
    }
    EXPECT_TRUE(Load("<window/>")->IsMoveable());
    EXPECT_FALSE(Load("<window moveable=\"false\"/>")->IsMoveable());
}

TEST_F(WindowTest, TileStepKeepsTheStretchedMiddleAtWholeTiles) {
    struct Case {
        float width, wanted;
    } cases[] = {{200, 208}, {208, 208}, {96, 96}, {100, 112}};
    for (const Case& c : cases) {
        CWindowPtr dialog = Load("<window window_template=\"dialog\"/>");
        dialog->SetSize(c.width, 50);
        EXPECT_EQ(dialog->GetSize().x, c.wanted) << c.width;
        EXPECT_EQ(dialog->GetSize().y, 50) << "no step on y";
        EXPECT_EQ(dialog->GetBackground()->GetSize().x, c.wanted) << c.width;
    }
    // From the layout's size too.
    EXPECT_EQ(Load("<window window_template=\"dialog\" width=\"200\"/>")->GetSize().x, 208);
    // Without a step the size is taken as it is.
    CWindowPtr bare = Load("<window window_template=\"bare\"/>");
    EXPECT_EQ(bare->GetSize().x, 96);
    bare->SetSize(200, 50);
    EXPECT_EQ(bare->GetSize().x, 200);
}

// Sizes and steps from data anywhere in the int range: a size whose
// rounded value would not fit an int keeps its size, and where a float
// cannot hold the rounded size the snap ends instead of asking again.
TEST_F(WindowTest, TileStepOfAnySizeEndsAndStaysInRange) {
    struct Case {
        float width, height, wantedWidth, wantedHeight;
    } cases[] = {
        {3e9f, 3e9f, 3e9f, 3e9f},                // inner 2147483583 is whole thirds; its 16s round past the range
        {-3e9f, -3e9f, -3e9f, -3e9f},            // inner -2147483712 is whole thirds and 16s
        {3e9f, 50, 2147483648.0f, 80},           // only the height rounds; the width is truncated into range
        {33554432, 96, 33554432, 96},            // 33554370 + 64 is no float: the nearest is the size asked for
        {100, 100, 100, 112},
    };
    for (const Case& c : cases) {
        CWindowPtr window = Load("<window window_template=\"thirds\"/>");
        window->SetSize(c.width, c.height);
        EXPECT_EQ(window->GetSize().x, c.wantedWidth) << c.width;
        EXPECT_EQ(window->GetSize().y, c.wantedHeight) << c.height;
    }
    CVector2 snapped;
    EXPECT_FALSE(gui::SnapToTileStep(2e9f, 0, CPoint(0, 0), CPoint(-1, 0), snapped));
    EXPECT_FALSE(gui::SnapToTileStep(-3e9f, 0, CPoint(0, 0), CPoint(-1, 0), snapped));
    EXPECT_TRUE(gui::SnapToTileStep(5, 0, CPoint(0, 0), CPoint(INT32_MIN, 0), snapped));
    EXPECT_EQ(snapped.x, -2147483648.0f);
}

TEST_F(WindowTest, DragFollowsThePointerInsideTheDesignArea) {
    CWindowPtr window = Load("<window window_template=\"bare\" width=\"300\" height=\"200\" x=\"100\" y=\"100\"/>");
    Log log;
    auto button = MakeProbe("button", &log, 0, 0);
    button->SetPosition(200, 150);
    button->SetSize(50, 30);
    button->answer = true;
    window->AddChild(button);

    // A press a child takes starts nothing.
    EXPECT_TRUE(window->OnMouseDown(CPoint(210, 160), 0, 0, false));
    EXPECT_FALSE(window->IsDragging());
    window->OnMouseUp(CPoint(210, 160), 0, 0, false);

    struct Case {
        CPoint to;
        float x, y;
    } cases[] = {
        {CPoint(30, 40), 120, 130},     // the grab point stays under the pointer
        {CPoint(-500, 10), 0, 100},     // the left edge
        {CPoint(5000, 5000), 1066, 568}, // the right and bottom edges
        {CPoint(10, -900), 100, 0},     // the top edge
    };
    for (const Case& c : cases) {
        window->SetPosition(100, 100);
        // Any button drags; the press point is the grab point.
        EXPECT_TRUE(window->OnMouseDown(CPoint(10, 10), 1, 0, false));
        EXPECT_FALSE(window->OnMouseDown(CPoint(10, 10), 1, 0, true));
        EXPECT_TRUE(window->OnMouseMove(c.to, 0, false));
        // The broadcast pass of the same move does not move it again.
        EXPECT_TRUE(window->OnMouseMove(c.to, 0, true));
        EXPECT_EQ(window->GetPosition().x, c.x) << c.to.x;
        EXPECT_EQ(window->GetPosition().y, c.y) << c.to.y;
        window->OnMouseUp(c.to, 0, 0, false);
        EXPECT_FALSE(window->IsDragging());
    }
    // Outside the window, or not moveable: no drag.
    EXPECT_FALSE(window->OnMouseDown(CPoint(300, 10), 0, 0, false));
    window->SetMoveable(false);
    EXPECT_FALSE(window->OnMouseDown(CPoint(10, 10), 0, 0, false));
    EXPECT_FALSE(window->OnMouseMove(CPoint(40, 40), 0, false));
}

// Effects made by the registered creator.
int g_FadesMade = 0;
class CFade : public CWidgetEffect {};

TEST_F(WindowTest, ShowingAndClosingPlayTheSoundsAndAttachKnownEffects) {
    GuiSounds sounds({"open", "close"});
    gui::CWidgetEffectRegistry::GetInstance().Register(u"fade_in", [] {
        ++g_FadesMade;
        return CWidgetEffectPtr(new CFade());
    });
    const int madeBefore = g_FadesMade;
    CWindowPtr dialog = Load("<window window_template=\"dialog\"/>");
    dialog->OnShow();
    EXPECT_EQ(sounds.Started(), (std::vector<std::string>{"open"}));
    EXPECT_EQ(dialog->GetEffects().size(), 1u);
    EXPECT_EQ(g_FadesMade, madeBefore + 1);
    EXPECT_TRUE(dialog->GetShowEffect().empty());
    dialog->OnShow();
    EXPECT_EQ(dialog->GetEffects().size(), 1u);
    // "fade_out" is unknown: nothing attached, the name stays.
    EXPECT_TRUE(dialog->OnClose());
    EXPECT_EQ(sounds.Started(), (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(dialog->GetHideEffect(), u"fade_out");
    EXPECT_EQ(dialog->GetEffects().size(), 1u);

    CWindowPtr bare = Load("<window window_template=\"bare\"/>");
    bare->OnShow();
    EXPECT_TRUE(bare->OnClose());
    EXPECT_TRUE(sounds.Started().empty());
}

TEST_F(WindowTest, ToolTipIsKeptInsideTheWindowWithItsBackground) {
    CWindowPtr dialog = Load("<window window_template=\"dialog\" width=\"400\" height=\"300\"/>");
    ASSERT_EQ(dialog->GetSize().x, 400);
    const auto& label = dialog->GetToolTipLabel();
    const auto& background = dialog->GetToolTipBackground();
    ASSERT_TRUE(label && background);

    // "abc" is 30 by 20; the background reaches 4 and 2 beyond it.
    dialog->ShowToolTip(CPoint(200, 100), u"abc");
    EXPECT_EQ(label->GetFlags(), 0u);
    EXPECT_EQ(label->GetPosition().x, 185);
    EXPECT_EQ(label->GetPosition().y, 100);
    dialog->ShowToolTip(CPoint(395, 295), u"abc");
    dialog->UpdateTree();
    EXPECT_EQ(background->GetPosition().x + background->GetSize().x, 400);
    EXPECT_EQ(background->GetPosition().y + background->GetSize().y, 300);
    EXPECT_EQ(label->GetPosition().x, 366);
    dialog->ShowToolTip(CPoint(0, 0), u"abc");
    dialog->UpdateTree();
    EXPECT_EQ(background->GetPosition().x, 0);
    EXPECT_EQ(background->GetPosition().y, 0);
    // Neither a child nor hit: the tool tip is drawn over the window only.
    EXPECT_EQ(label->GetParent(), nullptr);
    dialog->HideToolTip();
    EXPECT_EQ(label->GetFlags(), gui::kWidgetHidden);
}

} // namespace
} // namespace bf::test
