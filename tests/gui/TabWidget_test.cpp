// Tab widget: where the buttons, panels and back image go along a row or a
// column (with the panels sized to the largest content), the layers and the
// disabled button of the shown tab, switching by presses with the messages
// the parent gets, selection through code, lookups by name, and a widget
// without tabs that still reads its own keys.
#include <gtest/gtest.h>

#include "gui/LabelWidget.h"
#include "gui/TabWidget.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CButtonWidget;
using gui::CTabWidget;

constexpr uint32_t kHiddenInactive = gui::kWidgetHidden | gui::kWidgetInactive;

// Buttons of "tab" are 100 x 30 (a strip of four frames), of "narrow" at
// least 80 x 40 with a caption in the font "grid" (10 a letter); the back
// image is 300 x 200, "big" 350 x 250.
const char* const kTemplates = "<GUITemplates>"
                               "<tab_template id=\"top\" button_template=\"tab\" back_image=\"back\" "
                               "tab_offset_left=\"10\""
                               " tab_offset_right=\"20\" tab_offset_bottom=\"5\" tab_space=\"8\">"
                               "<tab_insets left=\"1\" top=\"2\" right=\"3\" bottom=\"4\"/></tab_template>"
                               "<tab_template id=\"bare\" button_template=\"tab\" back_image=\"missing\" "
                               "tab_offset_left=\"10\""
                               " tab_offset_right=\"20\" tab_offset_bottom=\"5\" tab_space=\"8\"/>"
                               "<tab_template id=\"side\" button_template=\"narrow\" back_image=\"back\" "
                               "alignment_left=\"true\""
                               " tab_offset_left=\"6\" tab_offset_right=\"10\" tab_offset_bottom=\"4\" "
                               "tab_space=\"2\"/>"
                               "<button_template id=\"tab\" image=\"tab\"/>"
                               "<button_template id=\"narrow\" image=\"narrow\" label_template=\"text\"/>"
                               "<label_template id=\"text\" font=\"grid\"/>"
                               "</GUITemplates>";

std::string ThreeTabs(const char* tabTemplate, const std::string& extra = "") {
    return std::string("<tab_widget id=\"tabs\" tab_template=\"") + tabTemplate + "\"" + extra +
           "><tabs><tab id=\"first\" caption=\"ab\"/><tab id=\"second\"/><note "
           "id=\"skipped\"/>"
           "<tab id=\"third\"/></tabs></tab_widget>";
}

class TabWidgetTest : public GuiTexturesTest {
protected:
    TabWidgetTest() : GuiTexturesTest({{"tab", 400, 30}, {"narrow", 320, 40}, {"back", 300, 200}, {"big", 350, 250}}) {}
    void SetUp() override {
        GuiTexturesTest::SetUp();
        RegisterWidgetKinds();
        GridFont();
        window = MakeWindow("window", &log);
        window->SetSize(800, 600);
    }
    boost::intrusive_ptr<CTabWidget> Load(const std::string& xml) {
        boost::intrusive_ptr<CTabWidget> tabs = LoadWidget<CTabWidget>(xml, templates.Get());
        if (tabs) window->AddChild(tabs);
        log.clear();
        return tabs;
    }
    void Press(int x, int y) {
        ClickBothPasses(*window, x, y);
    }
    Log Messages() { return TakeMessages(log); }
    // Only the selected tab's panel is shown and its button disabled.
    void ExpectShown(const CTabWidget& tabs, int shown) {
        EXPECT_EQ(tabs.GetSelectedIndex(), shown);
        for (int i = 0; i < tabs.GetCount(); ++i) {
            EXPECT_EQ(tabs.GetPanel(i)->GetFlags() & kHiddenInactive, i == shown ? 0u : kHiddenInactive) << i;
            EXPECT_EQ(tabs.GetTabButton(i)->GetState() == CButtonWidget::StateDisabled, i == shown) << i;
            EXPECT_EQ(tabs.GetTabButton(i)->GetLayer(), i == shown ? -1 : tabs.GetCount() + 2 - i) << i;
        }
    }

    CElement templates{kTemplates};
    Log log;
    boost::intrusive_ptr<CProbeWindow> window;
};

struct CLayoutCase {
    const char* what;
    std::string xml;
    std::vector<CVector2> buttons; // position, size of each
    CVector2 panelAt, panelSize, size, backAt, backSize;
};

TEST_F(TabWidgetTest, ButtonsPanelsAndBackImageAlongTheStrip) {
    const std::string big = "<tab id=\"big\"><image_widget image=\"big\"/></tab>";
    const CLayoutCase cases[] = {
        // Buttons from 10 on, each 8 back over the previous one; the panels
        // as wide as the strip and its end room (294 + 20), as high as the
        // back image less its overlap under the strip.
        {"row",
         ThreeTabs("top"),
         {{10, 0}, {100, 30}, {102, 0}, {100, 30}, {194, 0}, {100, 30}},
         {0, 30},
         {314, 195},
         {314, 225},
         {0, 25},
         {314, 200}},
        // A missing back image counts as 0 x 0: the panels are never
        // negative in height.
        {"row without back image",
         ThreeTabs("bare"),
         {{10, 0}, {100, 30}, {102, 0}, {100, 30}, {194, 0}, {100, 30}},
         {0, 30},
         {314, 0},
         {314, 30},
         {0, 25},
         {314, 5}},
        // The largest content (350 x 250 within insets 1, 2, 3, 4) sizes
        // every panel.
        {"row with content",
         "<tab_widget tab_template=\"top\"><tabs><tab/>" + big + "</tabs></tab_widget>",
         {{10, 0}, {100, 30}, {102, 0}, {100, 30}},
         {0, 30},
         {354, 256},
         {354, 286},
         {0, 25},
         {354, 261}},
        // A column: both buttons as wide as the wider caption (12 letters),
        // the panels right of it, as high as the back image.
        {"column",
         "<tab_widget tab_template=\"side\"><tabs><tab caption=\"ab\"/><tab "
         "caption=\"abcdefghijkl\"/>"
         "</tabs></tab_widget>",
         {{0, 6}, {120, 40}, {0, 44}, {120, 40}},
         {120, 0},
         {296, 200},
         {416, 200},
         {116, 0},
         {300, 200}},
    };
    for (const CLayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const boost::intrusive_ptr<CTabWidget> tabs = Load(c.xml);
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->GetCount() * 2, static_cast<int>(c.buttons.size()));
        for (int i = 0; i < tabs->GetCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tabs->GetTabButton(i)->GetPosition().x, c.buttons[2 * i].x);
            EXPECT_EQ(tabs->GetTabButton(i)->GetPosition().y, c.buttons[2 * i].y);
            EXPECT_EQ(tabs->GetTabButton(i)->GetSize().x, c.buttons[2 * i + 1].x);
            EXPECT_EQ(tabs->GetTabButton(i)->GetSize().y, c.buttons[2 * i + 1].y);
            EXPECT_EQ(tabs->GetPanel(i)->GetPosition().x, c.panelAt.x);
            EXPECT_EQ(tabs->GetPanel(i)->GetPosition().y, c.panelAt.y);
            EXPECT_EQ(tabs->GetPanel(i)->GetSize().x, c.panelSize.x);
            EXPECT_EQ(tabs->GetPanel(i)->GetSize().y, c.panelSize.y);
        }
        EXPECT_EQ(tabs->GetSize().x, c.size.x);
        EXPECT_EQ(tabs->GetSize().y, c.size.y);
        ASSERT_TRUE(tabs->GetBackImage());
        EXPECT_EQ(tabs->GetBackImage()->GetPosition().x, c.backAt.x);
        EXPECT_EQ(tabs->GetBackImage()->GetPosition().y, c.backAt.y);
        EXPECT_EQ(tabs->GetBackImage()->GetSize().x, c.backSize.x);
        EXPECT_EQ(tabs->GetBackImage()->GetSize().y, c.backSize.y);
        window->RemoveChild(tabs);
        window->RemoveDeadChildren();
    }
}

TEST_F(TabWidgetTest, PressingATabShowsItsPanelAndTellsTheParent) {
    const boost::intrusive_ptr<CTabWidget> tabs = Load(ThreeTabs("top", " x=\"100\" y=\"100\""));
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->GetCount(), 3);
    EXPECT_EQ(tabs->GetTabButton(0)->GetText(), u"");
    EXPECT_EQ(tabs->GetPanel(0)->GetInsets(), (gui::CWidgetInsets{1, 3, 2, 4}));
    // Without "selected": the first tab.
    ExpectShown(*tabs, 0);
    // Earlier buttons over later ones, the shown tab's under everything;
    // panels over the back image.
    window->UpdateTree();
    const gui::CBaseWidget::ChildList& children = tabs->GetChildren();
    ASSERT_EQ(children.size(), 7u);
    EXPECT_EQ(children.front(), tabs->GetTabButton(1));
    EXPECT_EQ(children[1], tabs->GetTabButton(2));
    EXPECT_EQ(children[5], tabs->GetBackImage());
    EXPECT_EQ(children.back(), tabs->GetTabButton(0));
    EXPECT_EQ(tabs->GetBackImage()->GetLayer(), 1);
    EXPECT_EQ(tabs->GetPanel(2)->GetLayer(), 2);

    // The buttons take their template's id as name: the senders tell them
    // apart.
    std::vector<gui::CBaseWidget*> senders;
    window->onMessage = [&senders](const char*, gui::CBaseWidget* sender) { senders.push_back(sender); };
    const auto pressedThenSelected = [&](int index) {
        EXPECT_EQ(Messages(), (Log{"message pressed from top", "message panel_selected from tabs"}));
        EXPECT_EQ(senders, (std::vector<gui::CBaseWidget*>{tabs->GetTabButton(index).get(), tabs.get()}));
        senders.clear();
    };
    // The second button lies at x 202 ... 302 in the window.
    Press(250, 110);
    ExpectShown(*tabs, 1);
    EXPECT_EQ(tabs->GetTabButton(0)->GetState(), CButtonWidget::StateNormal);
    pressedThenSelected(1);
    // Disabled now: a second press does nothing.
    Press(250, 110);
    ExpectShown(*tabs, 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(senders.empty());
    // The third button (294 ... 394), then back to the first.
    Press(350, 110);
    ExpectShown(*tabs, 2);
    pressedThenSelected(2);
    window->UpdateTree();
    Press(150, 110);
    ExpectShown(*tabs, 0);
    pressedThenSelected(0);
}

TEST_F(TabWidgetTest, SelectionFromCodeAndLookups) {
    const boost::intrusive_ptr<CTabWidget> tabs = Load(ThreeTabs("top"));
    ASSERT_TRUE(tabs);
    tabs->SelectPanel(0);
    EXPECT_TRUE(Messages().empty());
    for (const int outside : {-1, 3}) {
        tabs->SelectPanel(outside);
        EXPECT_FALSE(tabs->GetPanel(outside));
        EXPECT_FALSE(tabs->GetTabButton(outside));
    }
    EXPECT_TRUE(Messages().empty());
    ExpectShown(*tabs, 0);
    tabs->SelectPanel(2);
    ExpectShown(*tabs, 2);
    EXPECT_EQ(Messages(), (Log{"message panel_selected from tabs"}));

    // The skipped element is no tab: "third" is the third.
    EXPECT_EQ(tabs->FindPanelIndex("third"), 2);
    EXPECT_EQ(tabs->FindPanel("second"), tabs->GetPanel(1));
    EXPECT_EQ(tabs->FindPanelIndex("skipped"), -1);
    EXPECT_FALSE(tabs->FindPanel("nothing"));

    // The first shown tab; one outside the tabs shows the first rather
    // than none.
    const std::pair<const char*, int> selected[] = {
        {"", 0}, {" selected=\"2\"", 2}, {" selected=\"3\"", 0}, {" selected=\"-1\"", 0}};
    for (const auto& [key, shown] : selected) {
        SCOPED_TRACE(key);
        const boost::intrusive_ptr<CTabWidget> loaded = Load(ThreeTabs("top", key));
        ASSERT_TRUE(loaded);
        ExpectShown(*loaded, shown);
    }
}

TEST_F(TabWidgetTest, WithoutTabsItStillReadsItsOwnKeys) {
    const boost::intrusive_ptr<CTabWidget> tabs = Load("<tab_widget id=\"empty\" x=\"5\" y=\"7\" tab_template=\"top\" "
                                                       "selected=\"0\"><tabs/>"
                                                       "<label_widget id=\"note\" label_template=\"text\" "
                                                       "text=\"ab\"/></tab_widget>");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->GetCount(), 0);
    EXPECT_EQ(tabs->GetSelectedIndex(), -1);
    EXPECT_FALSE(tabs->GetBackImage());
    EXPECT_EQ(tabs->GetPreferredSize().x, 0);
    EXPECT_EQ(tabs->GetPreferredSize().y, 0);
    EXPECT_STREQ(tabs->GetName().GetText(), "empty");
    EXPECT_EQ(tabs->GetPosition().x, 5);
    EXPECT_EQ(tabs->GetPosition().y, 7);
    EXPECT_TRUE(boost::dynamic_pointer_cast<gui::CLabelWidget>(tabs->FindChild("note", false)));
    tabs->SelectPanel(0);
    EXPECT_TRUE(Messages().empty());
}

} // namespace
} // namespace bf::test
