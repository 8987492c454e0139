// Image box, progress bar, clip and Flash widgets: the box's frame, insets
// clip, held content and the pointer events it keeps; the bar's fill cut at
// the progress point; a clip that restarts when it moves to another window;
// a Flash widget with no player.
#include <gtest/gtest.h>

#include "gui/ClipWidget.h"
#include "gui/FlashWidget.h"
#include "gui/ImageBoxWidget.h"
#include "gui/ProgressBarWidget.h"
#include "gui/WidgetFactory.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CClipWidget;
using gui::CFlashWidget;
using gui::CImageBoxWidget;
using gui::CProgressBarWidget;

const char* const kTemplates =
    "<GUITemplates>"
    "<imagebox_template id=\"panel\"><insets left=\"10\" top=\"5\" right=\"10\" bottom=\"5\"/></imagebox_template>"
    "</GUITemplates>";

// "glow": 60 x 40 with one 20 x 10 image at the middle of its rectangle.
const char kClips[] = R"(
<Clip id="glow" w="60" h="40">
  <image id="dot" i_id="dot" vis="true">
    <kp t="0" p="30 20" py="-10 -5 10 -5 10 5 -10 5" c="-1"/><kp t="2000" p="30 20" py="-10 -5 10 -5 10 5 -10 5" c="-1"/>
  </image>
</Clip>
)";

class FramedWidgetsTest : public GuiTexturesTest {
protected:
    FramedWidgetsTest() : GuiTexturesTest({{"frame", 30, 30}, {"fill", 200, 20}, {"dot", 20, 10}}) {}
    static void SetUpTestSuite() { LoadClipDeclarations(kClips); }
    void SetUp() override {
        GuiTexturesTest::SetUp();
        RegisterWidgetKinds();
        window = MakeWindow("window", &log);
        window->SetSize(800, 600);
    }
    template <class Widget>
    boost::intrusive_ptr<Widget> Load(const std::string& element) {
        return LoadWidget<Widget>(element, templates.Get());
    }
    // The draws of a widget placed at (100, 100) in the window.
    Extent Drawn(gui::CBaseWidget& widget) {
        widget.SetPosition(100, 100);
        return ExtentOf(DrawnBy(widget));
    }

    CElement templates{kTemplates};
    Log log;
    boost::intrusive_ptr<CProbeWindow> window;
};

TEST_F(FramedWidgetsTest, ImageBoxFramesClipsAndHoldsItsContent) {
    auto box = Load<CImageBoxWidget>("<image_box_widget imagebox_template=\"panel\" frame_image=\"frame\""
                                     " stretch=\"width\"/>");
    EXPECT_EQ(box->GetSize().x, 30);
    EXPECT_EQ(box->GetStretchMode(), CImageBoxWidget::StretchWidth);
    EXPECT_EQ(box->GetFrameSprite().GetFlags(), CSprite::NinePatch);
    auto other = Load<CImageBoxWidget>("<image_box_widget stretch=\"Fill\"/>");
    EXPECT_EQ(other->GetStretchMode(), CImageBoxWidget::StretchFit);

    // Content wider than the box is centred and cut at the insets; the
    // frame covers the box.
    box->SetSize(100, 60);
    {
        gui::CImageWidgetPtr picture(new gui::CImageWidget("fill", Name("picture"), 0, 0));
        box->SetContent(picture);
        EXPECT_EQ(picture->GetPosition().x, -50);
        EXPECT_EQ(picture->GetPosition().y, 20);
    }
    ASSERT_TRUE(box->GetContent()); // held by the box after the caller let go
    const Extent drawn = Drawn(*box);
    EXPECT_EQ(drawn.left, 100);
    EXPECT_EQ(drawn.right, 200);
    box->SetContent(nullptr);
    const Extent frameOnly = Drawn(*box);
    EXPECT_EQ(frameOnly.top, 100);
    EXPECT_EQ(frameOnly.bottom, 160);
    box->SetContent(MakeProbe("inside", &log));
    window->AddChild(box);
    log.clear();
    window->UpdateTree();
    EXPECT_NE(std::find(log.begin(), log.end(), "inside update"), log.end());

    // Over the box, moves and the wheel stop there; a press is reported.
    auto under = MakeProbe("under", &log, 1);
    under->SetSize(400, 400);
    window->AddChild(under);
    box->SetLayer(5);
    window->UpdateTree();
    log.clear();
    EXPECT_TRUE(window->OnMouseMove(CPoint(120, 120), 0, false));
    EXPECT_TRUE(window->OnMouseWheel(CPoint(120, 120), -1, 0, false));
    EXPECT_TRUE(window->OnMouseDown(CPoint(120, 120), 0, 0, false));
    EXPECT_EQ(log, (Log{"window message on_mouse_down from "}));
}

TEST_F(FramedWidgetsTest, ProgressBarRevealsItsFillFromTheLeft) {
    auto bar = Load<CProgressBarWidget>("<progress_bar_widget frame=\"frame\" progress=\"fill\"/>");
    // Without a size: the fill texture's.
    EXPECT_EQ(bar->GetSize().x, 200);
    EXPECT_EQ(bar->GetSize().y, 20);
    EXPECT_EQ(bar->GetFrameImage()->GetSize().x, 200);
    bar->SetProgress(0.25f);
    EXPECT_EQ(bar->GetProgressImage()->GetSize().x, 50);
    EXPECT_EQ(bar->GetProgressImage()->GetSprite().GetRect().width, 200);
    // Only the fill's first 50 pixels show: the frame alone reaches 300.
    bar->GetFrameImage()->AddFlags(gui::kWidgetHidden);
    Extent fill = Drawn(*bar);
    EXPECT_EQ(fill.left, 100);
    EXPECT_EQ(fill.right, 150);

    bar->SetProgress(1.5f);
    EXPECT_EQ(bar->GetProgress(), 1);
    bar->SetProgress(-2);
    EXPECT_EQ(bar->GetProgress(), 0);
    bar->SetSize(400, 20);
    bar->SetProgress(0.5f);
    EXPECT_EQ(bar->GetFrameImage()->GetSize().x, 400);
    EXPECT_EQ(bar->GetProgressImage()->GetSize().x, 200);

    // Missing images measure 0 by 0 and draw nothing.
    auto bare = Load<CProgressBarWidget>("<progress_bar_widget frame=\"absent\"/>");
    EXPECT_EQ(bare->GetSize().x, 0);
    bare->SetProgress(0.5f);
    EXPECT_TRUE(Drawn(*bare).IsEmpty());
}

TEST_F(FramedWidgetsTest, ClipWidgetRestartsItsClipWhenAttached) {
    auto clip = Load<CClipWidget>("<clip_widget clip=\"glow\"/>");
    EXPECT_EQ(clip->GetSize().x, 60);
    EXPECT_EQ(clip->GetSize().y, 40);
    ASSERT_EQ(clip->GetClip().GetObjects().size(), 1u);
    const auto time = [&clip] { return clip->GetClip().GetObjects()[0]->GetTime(); };
    window->AddChild(clip);
    Frame(300);
    window->UpdateTree();
    EXPECT_EQ(time(), 300);

    window->RemoveChild(clip);
    window->UpdateTree();
    auto second = MakeWindow("second", &log);
    second->AddChild(clip);
    EXPECT_EQ(time(), 0);
    Frame(100);
    second->UpdateTree();
    EXPECT_EQ(time(), 100);
    // The dot is drawn about the middle of the widget's rectangle.
    const Extent dot = Drawn(*clip);
    EXPECT_FALSE(dot.IsEmpty());
    EXPECT_EQ((dot.left + dot.right) / 2, 130);
    EXPECT_EQ((dot.top + dot.bottom) / 2, 120);

    auto none = Load<CClipWidget>("<clip_widget/>");
    EXPECT_EQ(none->GetSize().x, 0);
    EXPECT_TRUE(Drawn(*none).IsEmpty());
}

TEST_F(FramedWidgetsTest, FlashWidgetWithoutPlayerStaysEmpty) {
    auto flash = Load<CFlashWidget>("<flash_widget id=\"movie\"/>");
    EXPECT_EQ(flash->GetSize().x, 0);
    EXPECT_FALSE(flash->GetFlash().HasControl());
    EXPECT_FALSE(flash->LoadMovie(u"intro.swf", 64, 32, CFixedString<char, 88>()));
    EXPECT_EQ(flash->GetSize().x, 64);
    EXPECT_EQ(flash->GetSize().y, 32);
    window->AddChild(flash);
    window->UpdateTree();
    EXPECT_TRUE(Drawn(*flash).IsEmpty());
}

} // namespace
} // namespace bf::test
