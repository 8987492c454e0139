// Image widget: the fit modes, sizes from the image and the layout, unknown
// images, and input passing over it.
#include <gtest/gtest.h>

#include "gui/ImageWidget.h"
#include "gui/WidgetFactory.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CImageWidget;

// The expected numbers in these tests derive from one registered texture, "photo", 100 wide and 50
// high, so its aspect ratio is 2:1.
class ImageWidgetTest : public GuiTexturesTest {
protected:
    ImageWidgetTest() : GuiTexturesTest({{"photo", 100, 50}}) {}
};

// Coordinates are cut to whole numbers, not rounded, so a centred offset of 12.5 reads as "12" in
// the expected strings.
std::string Text(const CRectF& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + "," + std::to_string(int(r.width)) + "," +
           std::to_string(int(r.height));
}

TEST_F(ImageWidgetTest, FitModesPlaceTheSpriteFromItsCurrentRectangle) {
    // Keep-aspect takes the smaller of the two ratios: in 300 x 300 that is min(3, 6) = 3, giving
    // 300 x 150 and a top offset of (300 - 150) / 2 = 75. Shrink uses the same ratio but does not
    // enlarge, so 300 x 300 leaves 100 x 50, while 50 x 50 halves it to 50 x 25.
    struct Case {
        int mode;
        float width, height;
        const char* rect;
    } cases[] = {
        {CImageWidget::FitStretch, 300, 300, "0,0,300,300"},
        {CImageWidget::FitKeepAspect, 300, 300, "0,75,300,150"},
        {CImageWidget::FitShrink, 300, 300, "100,125,100,50"},
        {CImageWidget::FitShrink, 50, 50, "0,12,50,25"},
        {CImageWidget::FitCentre, 300, 300, "100,125,100,50"},
    };
    for (const Case& c : cases) {
        CImageWidget image("photo", Name("image"), 0, 0);
        EXPECT_EQ(image.GetSize().x, 100);
        // The mode goes in before the size because the fit starts from the sprite's current
        // rectangle. Resizing first would stretch the sprite, and the centre case would then keep
        // 300 x 300.
        image.SetFitMode(c.mode);
        image.SetSize(c.width, c.height);
        EXPECT_EQ(Text(image.GetSprite().GetRect()), c.rect) << c.mode;
    }
    // Centring after a stretch keeps the stretched size.
    CImageWidget image("photo", Name("image"), 0, 0);
    image.SetSize(200, 100);
    image.SetFitMode(CImageWidget::FitCentre);
    image.SetSize(300, 300);
    EXPECT_EQ(Text(image.GetSprite().GetRect()), "50,100,200,100");
    // The preferred size follows the stretched sprite, not the 100 pixel wide texture.
    EXPECT_EQ(image.GetPreferredSize().x, 200);
}

TEST_F(ImageWidgetTest, LoadedSizeComesFromTheImageAndTheLayout) {
    RegisterWidgetKinds();
    CElement templates("<GUITemplates/>");
    // Image names match by exact case, so "Photo" finds no texture and measures 0 by 0. A width or
    // height in the element replaces just that dimension.
    struct Case {
        const char* element;
        float width, height;
        bool texture;
    } cases[] = {
        {"<image_widget image=\"photo\"/>", 100, 50, true},
        {"<image_widget image=\"photo\" width=\"200\"/>", 200, 50, true},
        {"<image_widget image=\"Photo\"/>", 0, 0, false},
        {"<image_widget image=\"nothing\" width=\"30\" height=\"20\"/>", 30, 20, false},
    };
    for (const Case& c : cases) {
        CElement element(c.element);
        const gui::CWidgetPtr made = CWidgetFactory::GetInstance().Create(element.Get().GetName().Get());
        auto* image = dynamic_cast<CImageWidget*>(made.get());
        ASSERT_NE(image, nullptr) << "image_widget is not registered";
        image->LoadFromSettings(element.Get(), templates.Get());
        EXPECT_EQ(image->GetSize().x, c.width) << c.element;
        EXPECT_EQ(image->GetSize().y, c.height) << c.element;
        EXPECT_EQ(image->GetSprite().GetTexture() != nullptr, c.texture) << c.element;
    }
}

TEST_F(ImageWidgetTest, InputPassesOverAnImage) {
    Log log;
    auto window = MakeWindow("window", &log);
    window->SetSize(400, 400);
    auto button = MakeProbe("button", &log, 1, 0);
    button->SetSize(100, 100);
    button->answer = true;
    window->AddChild(button);
    boost::intrusive_ptr<CImageWidget> image(new CImageWidget("photo", Name("cover"), 2, 0));
    EXPECT_TRUE(image->GetFlags() & gui::kWidgetInactive);
    window->AddChild(image);
    // The image must come first among the children, or the button could get the press without the
    // image having let it through.
    ASSERT_EQ(window->GetChildren().front(), gui::CWidgetPtr(image));
    EXPECT_TRUE(window->OnMouseDown(CPoint(10, 10), 0, 0, false));
    EXPECT_EQ(log, (Log{"button down 10,10 hit"}));
}

} // namespace
} // namespace bf::test
