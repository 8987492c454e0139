// Tool tips: a widget's "tool_tip_text" gives it a helper that covers it
// and asks the window for the tip after the pointer rested over it more
// than 500 ms, 30 pixels below where the pointer last moved; the tip goes
// when the pointer leaves, the wait starts again when it comes back, a
// window under a modal child shows nothing, and the covered widget keeps
// its input.
#include <gtest/gtest.h>

#include "gui/ToolTipHelperWidget.h"
#include "gui/Window.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CWindow;
using gui::CWindowPtr;

const char* const kTemplates =
    "<GUITemplates>"
    "<window_template id=\"dialog\" label_template=\"tip\"/>"
    "<label_template id=\"tip\" font=\"grid\"/>"
    "</GUITemplates>";

class ToolTipHelperTest : public GuiTexturesTest {
protected:
    ToolTipHelperTest() : GuiTexturesTest({}) {}
    void SetUp() override {
        GuiTexturesTest::SetUp();
        GridFont();
        CElement parsed("<window window_template=\"dialog\" width=\"400\" height=\"300\"/>");
        dialog = new CWindow();
        dialog->LoadFromSettings(parsed.Get(), templates.Get());
        // A 100 x 50 widget at (50, 40) whose element names a tip.
        owner = MakeProbe("owner", &log);
        owner->SetSize(100, 50);
        owner->SetPosition(50, 40);
        CElement element("<w id=\"owner\" tool_tip_text=\"abc\"/>");
        owner->LoadFromSettings(element.Get(), templates.Get());
        dialog->AddChild(owner);
    }
    void Move(int x, int y) {
        dialog->OnMouseMove(CPoint(x, y), 0, false);
        dialog->OnMouseMove(CPoint(x, y), 0, true);
    }
    void Wait(int ms) {
        Frame(ms);
        dialog->UpdateTree();
    }
    bool TipShown() const { return !(dialog->GetToolTipLabel()->GetFlags() & gui::kWidgetHidden); }

    CElement templates{kTemplates};
    Log log;
    CWindowPtr dialog;
    boost::intrusive_ptr<CProbe> owner;
};

TEST_F(ToolTipHelperTest, TipAppearsAfterTheRestBelowTheLastPointAndGoesOnLeaving) {
    ASSERT_EQ(owner->GetChildren().size(), 1u);
    auto* helper = dynamic_cast<gui::CToolTipHelperWidget*>(owner->GetChildren()[0].get());
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetText(), u"abc");
    EXPECT_EQ(helper->GetFlags(), gui::kWidgetHidden);
    // It keeps covering its owner when the owner grows.
    owner->SetSize(120, 60);
    EXPECT_EQ(helper->GetSize().x, 120);
    EXPECT_EQ(helper->GetSize().y, 60);

    Move(60, 50);
    Wait(300);
    Move(80, 65); // later moves do not restart the wait
    Wait(200);
    EXPECT_FALSE(TipShown()); // 500 ms is not more than 500
    Wait(1);
    ASSERT_TRUE(TipShown());
    // "abc" is 30 wide: its top centre 30 below (80, 65).
    EXPECT_EQ(dialog->GetToolTipLabel()->GetPosition().x, 65);
    EXPECT_EQ(dialog->GetToolTipLabel()->GetPosition().y, 95);
    // The owner still received every move.
    EXPECT_EQ(std::count(log.begin(), log.end(), "owner move 10,10 hit"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "owner move 30,25 hit"), 1);
    Move(90, 70);
    Wait(600);
    EXPECT_EQ(dialog->GetToolTipLabel()->GetPosition().y, 95);

    // Leaving hides it; coming back waits again.
    Move(300, 250);
    EXPECT_FALSE(TipShown());
    Move(60, 50);
    Wait(400);
    EXPECT_FALSE(TipShown());
    Wait(101);
    EXPECT_TRUE(TipShown());
}

TEST_F(ToolTipHelperTest, WindowUnderAModalChildShowsNoTip) {
    Move(60, 50);
    dialog->OpenChildWindow(MakeWindow("modal", &log));
    Wait(600);
    EXPECT_FALSE(TipShown());
    // Closed again: the pending wait was spent, a new rest shows the tip.
    dialog->CloseChildWindow();
    Move(300, 250);
    Move(60, 50);
    Wait(501);
    EXPECT_TRUE(TipShown());
}

} // namespace
} // namespace bf::test
