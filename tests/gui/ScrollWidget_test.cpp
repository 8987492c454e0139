// Scroll bar: the thumb's length and place from total, page and value; the
// setters' invariants; paging by track presses, arrows once per release on
// them, the wheel, thumb drags that go on outside the bar, the horizontal
// layout and a bar without images.
#include <gtest/gtest.h>

#include "gui/ScrollWidget.h"
#include "gui/WidgetFactory.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CScrollWidget;
using Sounds = std::vector<std::string>;

const char* const kTemplates =
    "<GUITemplates>"
    "<scroll_template id=\"bar\" back_image=\"track\" thumb_image=\"knob\" top_image=\"up\" bottom_image=\"down\""
    " sound_on_drag_and_drop=\"grab\" sound_on_button_press=\"step\" sound_on_set_value=\"page\"/>"
    "<scroll_template id=\"wide\" vertical=\"false\" back_image=\"htrack\" thumb_image=\"knob\" top_image=\"up\""
    " bottom_image=\"down\"/>"
    "</GUITemplates>";

class ScrollWidgetTest : public GuiTexturesTest {
protected:
    // Arrows and thumb are strips of four 20 x 20 frames; the track is 20 x 100.
    ScrollWidgetTest()
        : GuiTexturesTest({{"track", 20, 100}, {"htrack", 100, 16}, {"knob", 80, 20}, {"up", 80, 20},
                           {"down", 80, 20}}) {}
    void SetUp() override {
        GuiTexturesTest::SetUp();
        RegisterWidgetKinds();
        window = MakeWindow("window", &log);
        window->SetSize(800, 600);
    }
    boost::intrusive_ptr<CScrollWidget> Load(const std::string& element) {
        auto bar = LoadWidget<CScrollWidget>(element, templates.Get());
        if (!bar) return nullptr;
        bar->SetPosition(100, 100);
        window->AddChild(bar);
        return bar;
    }
    void Press(int x, int y) {
        window->OnMouseDown(CPoint(x, y), 0, 0, false);
        window->OnMouseDown(CPoint(x, y), 0, 0, true);
    }
    void Release(int x, int y) {
        window->OnMouseUp(CPoint(x, y), 0, 0, false);
        window->OnMouseUp(CPoint(x, y), 0, 0, true);
    }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    size_t ValueMessages() {
        size_t count = 0;
        for (const std::string& line : log)
            if (line.find("message value_changed") != std::string::npos) ++count;
        log.clear();
        return count;
    }

    CElement templates{kTemplates};
    Log log;
    boost::intrusive_ptr<CProbeWindow> window;
};

TEST_F(ScrollWidgetTest, ThumbFollowsTotalPageAndValue) {
    auto bar = Load("<scroll_widget id=\"bar\" scroll_template=\"bar\" max_value=\"100\" page_size=\"25\"/>");
    // Preferred: the widest part across, both arrows and the track along.
    EXPECT_EQ(bar->GetSize().x, 20);
    EXPECT_EQ(bar->GetSize().y, 140);
    EXPECT_EQ(bar->GetTrack()->GetPosition().y, 20);
    EXPECT_EQ(bar->GetEndArrow()->GetPosition().y, 120);
    // A longer bar: the track stretches to 200, the end arrow follows, the
    // width stays.
    bar->SetSize(50, 240);
    EXPECT_EQ(bar->GetSize().x, 20);
    EXPECT_EQ(bar->GetTrack()->GetSize().y, 200);
    EXPECT_EQ(bar->GetEndArrow()->GetPosition().y, 220);
    EXPECT_EQ(bar->GetThumb()->GetSize().y, 50);

    log.clear();
    bar->SetValue(75);
    EXPECT_EQ(bar->GetThumb()->GetPosition().y, 20 + 150);
    bar->SetValue(90);
    EXPECT_EQ(bar->GetValue(), 75);
    bar->SetValue(-5);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(ValueMessages(), 3u);

    // The total scales the value silently; the page never exceeds it.
    bar->SetValue(40);
    log.clear();
    bar->SetTotalSize(200);
    EXPECT_EQ(bar->GetValue(), 80);
    EXPECT_EQ(ValueMessages(), 0u);
    bar->SetTotalSize(0.5f);
    EXPECT_EQ(bar->GetTotalSize(), 1);
    EXPECT_EQ(bar->GetPageSize(), 1);
    bar->SetPageSize(7);
    EXPECT_EQ(bar->GetPageSize(), 1);
}

TEST_F(ScrollWidgetTest, TrackPagesArrowsStepAndWheelScrolls) {
    GuiSounds sounds({"grab", "step", "page"});
    auto bar = Load("<scroll_widget id=\"bar\" scroll_template=\"bar\" max_value=\"100\" page_size=\"25\""
                    " mouse_wheel_k=\"20\" button_value=\"3\"/>");
    bar->SetSize(20, 240); // track 120 ... 320 in the window, thumb 50 long
    log.clear();
    Click(110, 250);
    EXPECT_EQ(bar->GetValue(), 25);
    Click(110, 125); // above the thumb: back one page
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(sounds.Started(), (Sounds{"page", "page"}));
    EXPECT_EQ(ValueMessages(), 2u);

    // An arrow steps once per release on it; released off the bar, its
    // press ends and nothing scrolls (no part took the release).
    Click(110, 330);
    EXPECT_EQ(bar->GetValue(), 3);
    Press(110, 330);
    EXPECT_FALSE(window->OnMouseUp(CPoint(500, 500), 0, 0, false));
    EXPECT_FALSE(window->OnMouseUp(CPoint(500, 500), 0, 0, true));
    EXPECT_EQ(bar->GetValue(), 3);
    EXPECT_NE(bar->GetEndArrow()->GetState(), gui::CButtonWidget::StatePressed);
    Click(110, 330);
    EXPECT_EQ(bar->GetValue(), 6);
    Click(110, 105);
    EXPECT_EQ(bar->GetValue(), 3);
    EXPECT_EQ(sounds.Started(), (Sounds{"step", "step", "step"}));

    // Three notches towards the user add 60, clamped at total - page.
    EXPECT_TRUE(window->OnMouseWheel(CPoint(110, 200), -3, 0, false));
    EXPECT_EQ(bar->GetValue(), 63);
    window->OnMouseWheel(CPoint(110, 200), -3, 0, false);
    EXPECT_EQ(bar->GetValue(), 75);
    window->OnMouseWheel(CPoint(110, 200), 1, 0, false);
    EXPECT_EQ(bar->GetValue(), 55);
    // A press beside the bar reaches nothing.
    EXPECT_FALSE(window->OnMouseDown(CPoint(130, 200), 0, 0, false));
}

TEST_F(ScrollWidgetTest, ThumbDragsOutsideTheBarAndSendsEveryStep) {
    GuiSounds sounds({"grab", "step", "page"});
    auto bar = Load("<scroll_widget id=\"bar\" scroll_template=\"bar\" max_value=\"100\" page_size=\"25\"/>");
    bar->SetSize(20, 240);
    log.clear();
    // Grab the thumb 10 below its start; travel is 200 - 50 = 150 for 75.
    Press(110, 130);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(sounds.Started(), (Sounds{"grab"}));
    window->OnMouseMove(CPoint(400, 190), 0, true);
    EXPECT_FLOAT_EQ(bar->GetValue(), 30);
    window->OnMouseMove(CPoint(400, 900), 0, true);
    EXPECT_EQ(bar->GetValue(), 75);
    window->OnMouseMove(CPoint(400, 900), 0, true); // no change, still told
    EXPECT_EQ(ValueMessages(), 3u);
    // Let go off the bar: the drag ends, and no part took the release, so
    // the bar plays nothing; let go on the thumb, it plays the drag sound.
    Release(400, 900);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(sounds.Started(), (Sounds{}));
    window->OnMouseMove(CPoint(110, 130), 0, true);
    EXPECT_EQ(bar->GetValue(), 75);
    Click(110, 280);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(sounds.Started(), (Sounds{"grab", "grab"}));
    EXPECT_EQ(bar->GetValue(), 75);

    // A page as large as the total: the thumb fills the track and stays.
    bar->SetPageSize(100);
    bar->SetValue(0);
    EXPECT_EQ(bar->GetThumb()->GetSize().y, 200);
    Press(110, 200);
    window->OnMouseMove(CPoint(110, 300), 0, true);
    Release(110, 300);
    EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(ScrollWidgetTest, HorizontalBarAndBarWithoutImages) {
    auto bar = Load("<scroll_widget scroll_template=\"wide\" max_value=\"10\" page_size=\"5\" value=\"5\"/>");
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(bar->GetSize().x, 140);
    EXPECT_EQ(bar->GetSize().y, 20);
    EXPECT_EQ(bar->GetTrack()->GetPosition().x, 20);
    EXPECT_EQ(bar->GetTrack()->GetPosition().y, 0);
    EXPECT_EQ(bar->GetThumb()->GetSize().x, 50);
    EXPECT_EQ(bar->GetThumb()->GetPosition().x, 70);
    EXPECT_EQ(bar->GetEndArrow()->GetPosition().x, 120);
    bar->SetSize(240, 99);
    EXPECT_EQ(bar->GetSize().y, 20);
    EXPECT_EQ(bar->GetEndArrow()->GetPosition().x, 220);

    // Missing images measure 0 by 0: nothing to hit, nothing drawn, no fault.
    auto bare = Load("<scroll_widget scroll_template=\"absent\" max_value=\"10\"/>");
    EXPECT_EQ(bare->GetSize().x, 0);
    EXPECT_EQ(bare->GetSize().y, 0);
    EXPECT_EQ(bare->GetTrack()->GetSprite().GetTexture(), nullptr);
    bare->SetValue(3);
    EXPECT_EQ(bare->GetValue(), 3);
    window->Render(*renderer);
}

} // namespace
} // namespace bf::test
