// Check box and slider: clicks with their sounds and messages, the mark's
// fade, the caption's side, the gray images of an inactive box, the
// indeterminate state; the slider's travel, jumps, drags past its ends and
// the value from settings.
#include <gtest/gtest.h>

#include "gui/CheckboxWidget.h"
#include "gui/SliderWidget.h"
#include "gui/WidgetFactory.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CCheckboxWidget;
using gui::CSliderWidget;
using Sounds = std::vector<std::string>;

const char* const kTemplates =
    "<GUITemplates>"
    "<checkbox_template id=\"box\" box_image=\"box\" check_image=\"mark\" gray_box_image=\"graybox\""
    " gray_check_image=\"graymark\" font=\"grid\" indent=\"5\" sound_on_check=\"tick\""
    " sound_on_check_true=\"on\" sound_on_check_false=\"off\"/>"
    "<checkbox_template id=\"fading\" box_image=\"box\" check_image=\"mark\" check_time=\"200\" font=\"grid\""
    " text_loc=\"left\" indent=\"5\"/>"
    "<slider_template id=\"volume\" slider_image=\"track\" thumb_image=\"thumb\" sound=\"slide\">"
    "<insets left=\"10\" right=\"10\"/></slider_template>"
    "</GUITemplates>";

class CheckboxSliderTest : public GuiTexturesTest {
protected:
    CheckboxSliderTest()
        : GuiTexturesTest({{"box", 20, 20}, {"mark", 12, 12}, {"graybox", 20, 20}, {"graymark", 12, 12},
                           {"track", 200, 10}, {"thumb", 20, 30}}) {}
    void SetUp() override {
        GuiTexturesTest::SetUp();
        RegisterWidgetKinds();
        GridFont();
        window = MakeWindow("window", &log);
        window->SetSize(800, 600);
    }
    template <class Widget>
    boost::intrusive_ptr<Widget> Load(const std::string& element) {
        boost::intrusive_ptr<Widget> widget = LoadWidget<Widget>(element, templates.Get());
        if (!widget) return nullptr;
        widget->SetPosition(100, 100);
        window->AddChild(widget);
        return widget;
    }
    void Click(int x, int y) {
        ClickBothPasses(*window, x, y);
    }
    Log Messages() { return TakeMessages(log); }
    static bool Shown(const gui::CImageWidgetPtr& image) { return !(image->GetFlags() & gui::kWidgetHidden); }

    CElement templates{kTemplates};
    Log log;
    boost::intrusive_ptr<CProbeWindow> window;
};

TEST_F(CheckboxSliderTest, CheckBoxClicksToggleWithSoundsAndOneMessage) {
    GuiSounds sounds({"tick", "on", "off", "slide"});
    auto box = Load<CCheckboxWidget>("<checkbox_widget id=\"music\" checkbox_template=\"box\" text=\"abc\"/>");
    // Box at the left, the caption 5 further; the mark centred on the box.
    EXPECT_EQ(box->GetBoxImage()->GetPosition().x, 0);
    EXPECT_EQ(box->GetLabel()->GetPosition().x, 25);
    EXPECT_EQ(box->GetCheckImage()->GetPosition().x, 4);
    EXPECT_EQ(box->GetSize().x, 55);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(Shown(box->GetCheckImage()));

    Click(105, 105);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(Shown(box->GetCheckImage()));
    EXPECT_EQ(sounds.Started(), (Sounds{"tick", "on"}));
    EXPECT_EQ(Messages(), (Log{"message check_changed from music"}));
    Click(105, 105);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(sounds.Started(), (Sounds{"tick", "off"}));
    EXPECT_EQ(Messages(), (Log{"message check_changed from music"}));

    box->SetChecked(true, false);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(Messages().empty());

    // Over and leaving, in the broadcast pass.
    window->OnMouseMove(CPoint(110, 105), 0, true);
    window->OnMouseMove(CPoint(400, 105), 0, true);
    EXPECT_EQ(Messages(), (Log{"message overed from music", "message lost_over from music"}));

    // Indeterminate shows the gray images; a click checks.
    box->SetIndeterminate();
    EXPECT_EQ(box->GetCheckState(), CCheckboxWidget::Indeterminate);
    EXPECT_TRUE(Shown(box->GetGrayBoxImage()) && Shown(box->GetGrayCheckImage()));
    EXPECT_FALSE(Shown(box->GetBoxImage()));
    Click(105, 105);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(Shown(box->GetGrayBoxImage()));

    // Inactive: no input, and drawing shows the gray mark.
    box->AddFlags(gui::kWidgetInactive);
    Click(105, 105);
    EXPECT_TRUE(box->IsChecked());
    box->GetLabel()->SetFont(nullptr); // the grid font's glyphs are no texture to draw
    window->Render(*renderer);
    EXPECT_TRUE(Shown(box->GetGrayCheckImage()));
    EXPECT_FALSE(Shown(box->GetCheckImage()));
}

TEST_F(CheckboxSliderTest, CheckMarkFadesOverCheckTimeAndReverses) {
    auto box = Load<CCheckboxWidget>("<checkbox_widget checkbox_template=\"fading\" text=\"abcdefghij\"/>");
    // Caption on the left: 100 wide, the box after a gap of 5.
    EXPECT_EQ(box->GetBoxImage()->GetPosition().x, 105);
    EXPECT_EQ(box->GetSize().x, 125);
    auto alpha = [&box] { return box->GetCheckImage()->GetColor().alpha; };
    Frame(10);
    window->UpdateTree();
    EXPECT_EQ(alpha(), 0);
    Click(210, 105);
    Frame(100);
    window->UpdateTree();
    EXPECT_EQ(alpha(), 127);
    Click(210, 105);
    Frame(50);
    window->UpdateTree();
    EXPECT_EQ(alpha(), 63);
    Frame(500);
    window->UpdateTree();
    EXPECT_EQ(alpha(), 0);
    // Without gray images an inactive box keeps its own.
    box->SetChecked(true, false);
    box->AddFlags(gui::kWidgetInactive);
    box->GetLabel()->SetFont(nullptr);
    window->Render(*renderer);
    EXPECT_TRUE(Shown(box->GetCheckImage()));
}

TEST_F(CheckboxSliderTest, SliderJumpsDragsAndClampsItsValue) {
    GuiSounds sounds({"slide"});
    auto slider = Load<CSliderWidget>("<slider_widget id=\"volume\" slider_template=\"volume\" value=\"1.5\"/>");
    // The larger image height; the value clamped (no parent yet: nothing sent).
    EXPECT_EQ(slider->GetSize().x, 200);
    EXPECT_EQ(slider->GetSize().y, 30);
    EXPECT_EQ(slider->GetValue(), 1);
    EXPECT_TRUE(Messages().empty());
    slider->SetSize(200, 100);
    EXPECT_EQ(slider->GetSize().y, 30);

    // Travel 200 - 10 - 10 - 20 = 160.
    slider->SetValue(0.5f, false);
    EXPECT_EQ(slider->GetThumbImage()->GetPosition().x, 90);
    EXPECT_TRUE(Messages().empty());
    Click(130, 115);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0625f);
    EXPECT_EQ(Messages(), (Log{"message value_changed from volume"}));
    EXPECT_EQ(sounds.Started(), (Sounds{"slide"}));
    Click(280, 115);
    EXPECT_EQ(slider->GetValue(), 1);
    Messages();
    sounds.Started();
    // Above the track band, beside the thumb: not taken.
    EXPECT_FALSE(window->OnMouseDown(CPoint(150, 101), 0, 0, false));

    // A drag from the thumb goes on outside and ends with the release there.
    slider->SetValue(0, false);
    window->OnMouseDown(CPoint(115, 110), 0, 0, false);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(slider->GetValue(), 0);
    window->OnMouseMove(CPoint(200, 400), 0, true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    window->OnMouseMove(CPoint(900, 400), 0, true);
    EXPECT_EQ(slider->GetValue(), 1);
    window->OnMouseUp(CPoint(-50, 400), 0, 0, true);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(sounds.Started(), (Sounds{"slide", "slide"}));

    // A track that is not declared measures 0 by 0 and draws nothing.
    auto bare = Load<CSliderWidget>("<slider_widget slider_template=\"absent\"/>");
    EXPECT_EQ(bare->GetSize().x, 0);
    EXPECT_EQ(bare->GetTrackImage()->GetSprite().GetTexture(), nullptr);
    window->Render(*renderer);
}

} // namespace
} // namespace bf::test
