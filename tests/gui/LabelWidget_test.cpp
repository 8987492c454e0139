// Label widget: where its keys are read from, justification words, font
// scale limits and the transform, auto scale in each mode (and with nothing
// to measure), multi-line measuring.
#include <gtest/gtest.h>

#include "gui/LabelWidget.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CLabelWidget;

const char* const kTemplates =
    "<GUITemplates>"
    "<label_template id=\"plain\" font=\"grid\" label_underline=\"true\" text=\"from the template\""
    " justification=\"left\" label_font_scale=\"2\"/>"
    "<label_template id=\"lost\" font=\"no_such_font\"/>"
    "</GUITemplates>";

boost::intrusive_ptr<CLabelWidget> Load(const std::string& element) {
    static CElement templates(kTemplates);
    CElement parsed(element);
    boost::intrusive_ptr<CLabelWidget> label(new CLabelWidget());
    label->LoadFromSettings(parsed.Get(), templates.Get());
    return label;
}

TEST(LabelWidget, LooksComeFromTheTemplateAndTextFromTheElement) {
    GridFont();
    auto label = Load("<label_widget label_template=\"plain\" text=\"abc\" justification=\"right bottom\"/>");
    EXPECT_EQ(label->GetFont(), GridFont());
    EXPECT_TRUE(label->IsUnderlined());
    EXPECT_EQ(label->GetText(), u"abc");
    EXPECT_EQ(label->GetTextFlags(), CLabelWidget::kJustifyRight | CLabelWidget::kJustifyBottom);
    EXPECT_FLOAT_EQ(label->GetFontScale(), 2);
    // Nothing is filled behind the lines unless a look asks for it.
    EXPECT_EQ(label->GetLineBackgroundColor().ToArgb(), 0u);
    // Three letters of 10 pixels in a line of 20, at scale 2: the size grew
    // to the text.
    EXPECT_EQ(label->GetSize().x, 60);
    EXPECT_EQ(label->GetSize().y, 40);

    // An unknown font, a missing template: no font, and only the insets
    // count towards the preferred size.
    for (const char* name : {"lost", "missing"}) {
        auto bare = Load(std::string("<label_widget label_template=\"") + name +
                         "\" text=\"abc\"><insets left=\"3\" right=\"4\" top=\"5\" bottom=\"6\"/></label_widget>");
        EXPECT_EQ(bare->GetFont(), nullptr) << name;
        EXPECT_FALSE(bare->IsUnderlined()) << name;
        EXPECT_EQ(bare->GetPreferredSize().x, 7) << name;
        EXPECT_EQ(bare->GetPreferredSize().y, 11) << name;
    }
}

TEST(LabelWidget, JustificationWordsAnywhereInTheValue) {
    struct Case {
        const char* value;
        uint32_t flags;
    } cases[] = {
        {"center", CLabelWidget::kJustifyCenter | CLabelWidget::kJustifyMiddle},
        {"top left", CLabelWidget::kJustifyLeft | CLabelWidget::kJustifyTop},
        {"bottom_right", CLabelWidget::kJustifyRight | CLabelWidget::kJustifyBottom},
        {"center bottom", CLabelWidget::kJustifyCenter | CLabelWidget::kJustifyBottom},
        {"sideways", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Load(std::string("<label_widget justification=\"") + c.value + "\"/>")->GetTextFlags(), c.flags)
            << c.value;
    EXPECT_EQ(Load("<label_widget/>")->GetTextFlags(), 0u);

    CLabelWidget label;
    label.SetJustification(1, 0);
    EXPECT_EQ(label.GetTextFlags(), CLabelWidget::kJustifyRight | CLabelWidget::kJustifyMiddle);
    label.SetJustification(5, -1);
    EXPECT_EQ(label.GetTextFlags(), CLabelWidget::kJustifyTop);
}

TEST(LabelWidget, FontScaleIsClampedAndLivesInTheTransform) {
    struct Case {
        const char* scale;
        float stored;
    } cases[] = {{"0.001", 1}, {"500", 100}, {"0.05", 0.1f}, {"3", 3}};
    for (const Case& c : cases) {
        auto label = Load(std::string("<label_widget label_font_scale=\"") + c.scale + "\"/>");
        EXPECT_FLOAT_EQ(label->GetFontScale(), c.stored) << c.scale;
        EXPECT_FLOAT_EQ(label->GetTransform().m00, c.stored) << c.scale;
    }
    // The element's value comes after the template's.
    EXPECT_FLOAT_EQ(Load("<label_widget label_template=\"plain\" label_font_scale=\"3\"/>")->GetFontScale(), 3);

    CLabelWidget label;
    label.SetFontScale(2.5f);
    const CMatrix3 once = label.GetTransform();
    label.SetFontScale(2.5f);
    EXPECT_NEAR(label.GetTransform().m00, once.m00, 1e-5);
    EXPECT_NEAR(label.GetTransform().m11, once.m11, 1e-5);
    label.SetAutoScale(CLabelWidget::AutoScaleFull);
    label.SetFontScaleFixed(1);
    EXPECT_EQ(label.GetAutoScale(), CLabelWidget::AutoScaleNone);
}

TEST(LabelWidget, AutoScaleFitsTheTextToTheContent) {
    // "abcd" measures 40 by 20.
    struct Case {
        const char* what;
        float width, height;
        int mode;
        float scale;
    } cases[] = {
        {"twice too wide, full", 20, 40, CLabelWidget::AutoScaleFull, 0.5f},
        {"twice too wide, minor", 20, 40, CLabelWidget::AutoScaleMinor, 0.5f},
        {"twice too wide, major", 20, 40, CLabelWidget::AutoScaleMajor, 1},
        {"half the content, full", 80, 60, CLabelWidget::AutoScaleFull, 2},
        {"half the content, minor", 80, 60, CLabelWidget::AutoScaleMinor, 1},
        {"half the content, major", 80, 60, CLabelWidget::AutoScaleMajor, 2},
    };
    for (const Case& c : cases) {
        CLabelWidget label(GridFont(), u"abcd", Name("label"), 0, 0);
        label.SetSize(c.width, c.height);
        label.SetAutoScale(c.mode);
        EXPECT_FLOAT_EQ(label.GetFontScale(), c.scale) << c.what;
        EXPECT_FLOAT_EQ(label.GetTransform().m11, c.scale) << c.what;
        EXPECT_EQ(label.GetSize().x, c.width) << c.what;
    }

    // Without room the mode is dropped and the label grows to its text.
    CLabelWidget empty(GridFont(), u"", Name("label"), 0, 0);
    empty.SetAutoScale(CLabelWidget::AutoScaleFull);
    empty.SetText(u"abcd");
    EXPECT_EQ(empty.GetAutoScale(), CLabelWidget::AutoScaleNone);
    EXPECT_EQ(empty.GetSize().x, 40);
    EXPECT_EQ(empty.GetSize().y, 20);

    // Nothing to measure (no font): the scale stays as it is.
    CLabelWidget fontless(nullptr, u"abcd", Name("label"), 0, 0);
    fontless.SetSize(100, 50);
    fontless.SetFontScale(2);
    fontless.SetAutoScale(CLabelWidget::AutoScaleFull);
    EXPECT_FLOAT_EQ(fontless.GetFontScale(), 2);
    EXPECT_EQ(fontless.GetAutoScale(), CLabelWidget::AutoScaleFull);
}

TEST(LabelWidget, MultiStringMeasuresWrappedLinesInTheBoxWidth) {
    CLabelWidget label(GridFont(), u"", Name("label"), 0, 0);
    label.SetMultiString(true);
    label.SetSize(45, 10);
    label.SetText(u"abc abc abc");
    // Three lines of 20 with gaps of 4 in a box 45 wide.
    EXPECT_EQ(label.MeasureText().x, 45);
    EXPECT_EQ(label.MeasureText().y, 68);
    label.SetMultiString(false);
    EXPECT_EQ(label.MeasureText().x, 110);
    EXPECT_EQ(label.MeasureText().y, 20);
}

} // namespace
} // namespace bf::test
