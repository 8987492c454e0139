// Layout boxes loaded from settings elements, and the widget factory that
// turns child elements into widgets.
#include <gtest/gtest.h>

#include "gui/LayoutBox.h"
#include "gui/WidgetFactory.h"
#include "GuiTestSupport.h"

using namespace bf;
using namespace bf::gui;

namespace {

// A widget kind for the layout: "preferred" gives its content size.
class CKindProbe : public CWidget {
public:
    CKindProbe() : CWidget(CPooledString(), 0, 0) {}
    CVector2 GetPreferredSize() const override { return m_Preferred; }
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override {
        // The content size is stored before the base class loads, so GetPreferredSize already
        // answers with it if the base load asks.
        m_Preferred = element.GetVector2("preferred");
        CWidget::LoadFromSettings(element, templates);
    }
    // The box is looked up before the call is passed on, so the flag shows the state in which the
    // widget arrived: a layout box exists at that moment only if loading came before adding. A
    // later call overwrites the flag.
    void SetParent(CBaseWidget* parent) override {
        loadedWhenAdded = GetLayoutBox() != nullptr;
        CWidget::SetParent(parent);
    }
    bool loadedWhenAdded = false;

private:
    CVector2 m_Preferred;
};

// Safe to call repeatedly, as each Laid does: registering a known name returns false and keeps the
// first creator.
void RegisterProbeKind() {
    CWidgetFactory::GetInstance().Register(CFixedString<char, 32>("probe_widget"),
                                           [] { return CWidgetPtr(new CKindProbe); });
}

// A window loaded from the XML and laid out.
struct Laid {
    // The kind has to be registered before the window loads, because loading creates the child
    // widgets through the factory. Loading alone is not relied on for final places; the layout
    // pass after it sets them.
    explicit Laid(const std::string& xml) : element(xml), window(bf::test::MakeWindow("w", nullptr)) {
        RegisterProbeKind();
        window->LoadFromSettings(element.Get(), core::CSettingsGroup::GetEmptyGroup());
        window->UpdateLayout();
    }
    // Searches nested children too. The name must exist in the XML, since the result is
    // dereferenced; the reference stays valid because the window holds the widget.
    CWidget& operator[](const char* name) const {
        CWidgetPtr found = window->FindChild(name, true);
        EXPECT_TRUE(found) << name;
        return *found;
    }
    bf::test::CElement element;
    boost::intrusive_ptr<bf::test::CProbeWindow> window;
};

// Positions are compared in the parent's space, with a tolerance because shares such as 230 / 3
// have no exact float value.
void ExpectBox(const CWidget& widget, float x, float y, float w, float h) {
    EXPECT_NEAR(widget.GetPosition().x, x, 0.01) << widget.GetName().GetText();
    EXPECT_NEAR(widget.GetPosition().y, y, 0.01) << widget.GetName().GetText();
    EXPECT_NEAR(widget.GetSize().x, w, 0.01) << widget.GetName().GetText();
    EXPECT_NEAR(widget.GetSize().y, h, 0.01) << widget.GetName().GetText();
}

} // namespace

TEST(LayoutBox, FlexSharesTheSpaceLeftAfterFixedChildrenAndInsets) {
    // The insets and "a" leave 300 - 20 - 50 = 230 for three flex units of 76.67 each. "b" gets
    // one and starts at 10 + 50 = 60; "c" gets two and starts at 60 + 76.67 = 136.67.
    Laid laid(R"(<window width="300" height="100">
                   <insets left="10" right="10"/>
                   <probe_widget id="a" width="50"/>
                   <probe_widget id="b" flex="1"/>
                   <probe_widget id="c" flex="2"/>
                 </window>)");
    EXPECT_EQ(laid.window->GetInsets().left, 10);
    ExpectBox(laid["a"], 10, 0, 50, 100);
    ExpectBox(laid["b"], 60, 0, 76.67f, 100);
    ExpectBox(laid["c"], 136.67f, 0, 153.33f, 100);

    // A leaf keeps the share it was given as the floor of the next pass.
    laid.window->UpdateLayout();
    // With those floors a unit still measures max(76.67 / 1, 153.33 / 2) = 76.67, so repeated
    // passes do not make the window creep wider.
    ExpectBox(laid["b"], 60, 0, 76.67f, 100);
    EXPECT_NEAR(laid.window->GetSize().x, 300, 0.01);
}

TEST(LayoutBox, MeasuringSizesContainersFromTheirFlexibleChildren) {
    Laid laid(R"(<window>
                   <named_object name="insets"><insets left="10" right="10"/></named_object>
                   <probe_widget id="a" width="50" height="5"/>
                   <probe_widget id="b" flex="1" width="40"/>
                   <probe_widget id="c" flex="2" width="30" preferred="0 12"/>
                 </window>)");
    // N = max(40 * 3 / 1, 30 * 3 / 2) = 120; 120 + 50 + the insets.
    EXPECT_NEAR(laid.window->GetSize().x, 190, 0.01);
    // The height is the largest child height: 12 from the preferred size of "c" beats the 5 of
    // "a", and the children without a height are stretched to it.
    EXPECT_NEAR(laid.window->GetSize().y, 12, 0.01);
    ExpectBox(laid["b"], 60, 0, 40, 12);
    ExpectBox(laid["c"], 100, 0, 80, 12);
}

TEST(LayoutBox, SpacerPushesSiblingsApartAndNestedBoxesPlaceInTheOwnersSpace) {
    // The spacer takes 200 - 30 - 40 = 130, which puts "right" at 160. The vbox starts at 20,
    // below the hbox, so "low" lies at y = 20 + 5 and, aligned to the end across the box, at x =
    // 200 - 7 - 10 = 183.
    Laid laid(R"(<window width="200" height="60" orient="vertical">
                   <hbox height="20">
                     <probe_widget id="left" width="30"/>
                     <spacer flex="1"/>
                     <probe_widget id="right" width="40"/>
                   </hbox>
                   <vbox flex="1" align="end">
                     <insets top="5" left="3" right="7"/>
                     <probe_widget id="low" width="10" height="10"/>
                   </vbox>
                 </window>)");
    ExpectBox(laid["left"], 0, 0, 30, 20);
    ExpectBox(laid["right"], 160, 0, 40, 20);
    // The vbox fills the remaining 40; its child sits at its right inset.
    ExpectBox(laid["low"], 183, 25, 10, 10);
    // Nested boxes are no widgets: a child inside one still has the window as its parent, so its
    // position includes the offset of the box.
    EXPECT_EQ(laid["low"].GetParent(), laid.window.get());
}

TEST(LayoutBox, AbsoluteChildrenNeitherTakeSpaceNorMove) {
    // "abs" stands between the other two on purpose: "b" must follow "a" directly at 20, and the
    // stretch to height 10 must not touch the absolute child.
    Laid laid(R"(<window width="100" height="10">
                   <probe_widget id="a" width="20"/>
                   <probe_widget id="abs" abs_pos="true" x="5" y="7" width="30" height="3"/>
                   <probe_widget id="b" width="20"/>
                 </window>)");
    ExpectBox(laid["a"], 0, 0, 20, 10);
    ExpectBox(laid["abs"], 5, 7, 30, 3);
    ExpectBox(laid["b"], 20, 0, 20, 10);
}

TEST(LayoutBox, AlignPlacesAcrossAndPackAlong) {
    struct Case {
        const char* attributes;
        float x, y, h;
    };
    // Across, the free space is 100 - 20 = 80, so center gives 40 and end gives 80. Along, it is
    // 280 - 150 = 130: pack center starts at 10 + 65 = 75 and pack end at 10 + 130 = 140.
    const Case cases[] = {
        {R"(align="stretch")", 10, 0, 100},
        {R"(align="start")", 10, 0, 20},
        {R"(align="center")", 10, 40, 20},
        {R"(align="end")", 10, 80, 20},
        {R"(align="Center")", 10, 0, 100}, // unknown words change nothing
        {R"(align="start" pack="center")", 75, 0, 20},
        {R"(align="start" pack="end")", 140, 0, 20},
    };
    for (const Case& c : cases) {
        Laid laid(std::string(R"(<window width="300" height="100" )") + c.attributes + R"(>
                     <insets left="10" right="10"/>
                     <probe_widget id="a" width="100" height="20"/>
                     <probe_widget id="b" width="50" height="20"/>
                   </window>)");
        ExpectBox(laid["a"], c.x, c.y, 100, c.h);
        // Pack shifts the children as one group, so "b" directly follows "a" in each case.
        EXPECT_NEAR(laid["b"].GetPosition().x, c.x + 100, 0.01) << c.attributes;
    }
}

TEST(LayoutBox, OrientChangesOnlyForTheExactWords) {
    struct Case {
        const char* element;
        bool horizontal;
    };
    // Each string is pasted between angle brackets, so it may carry attributes. An unrecognised
    // word leaves the element's own default: horizontal for hbox, vertical for vbox and spacer.
    const Case cases[] = {
        {"hbox", true},
        {R"(hbox orient="vertical")", false},
        {R"(hbox orient="Vertical")", true},
        {"vbox", false},
        {R"(vbox orient="horizontal")", true},
        {R"(vbox orient="sideways")", false},
        {"spacer", false},
    };
    for (const Case& c : cases) {
        Laid laid(std::string("<window><") + c.element + "/></window>");
        // The check has to stop the test on failure, because the next line indexes the first
        // child.
        ASSERT_EQ(laid.window->GetLayoutBox()->GetChildren().size(), 1u) << c.element;
        EXPECT_EQ(laid.window->GetLayoutBox()->GetChildren()[0]->IsHorizontal(), c.horizontal) << c.element;
        EXPECT_TRUE(laid.window->GetLayoutBox()->IsHorizontal());
    }
}

TEST(LayoutBox, PositionsOnlyPassAndPreferredSizeChangeNoSize) {
    Laid laid(R"(<window width="100" height="10">
                   <probe_widget id="a" flex="1"/>
                   <probe_widget id="b" flex="1"/>
                   <spacer width="15"/>
                 </window>)");
    // The spacer's fixed 15 leaves 85, split into two equal shares of 42.5.
    ExpectBox(laid["b"], 42.5f, 0, 42.5f, 10);
    laid["a"].SetSize(5, 5);
    laid["b"].SetPosition(0, 0);
    // This pass places the children by the sizes they have now: "b" moves to 5, right after the
    // shrunken "a", and "a" is neither stretched to height 10 nor given back its share.
    laid.window->UpdateLayoutPositions();
    ExpectBox(laid["a"], 0, 0, 5, 5);
    ExpectBox(laid["b"], 5, 0, 42.5f, 10);

    // The spacer counts with its width; nothing is resized by asking.
    const CLayoutBox& box = *laid.window->GetLayoutBox();
    EXPECT_NEAR(box.GetChildren()[2]->GetPreferredSize().x, 15, 0.01);
    // The larger flexible child sets the unit, 42.5, so the two count as 85, and the spacer brings
    // the total to 100 although "a" is now only 5 wide.
    EXPECT_NEAR(box.GetPreferredSize().x, 100, 0.01);
    ExpectBox(laid["a"], 0, 0, 5, 5);
}

TEST(LayoutBox, OverfullFixedChildrenLeaveFlexibleOnesAtTheirMinimum) {
    Laid laid(R"(<window width="50" height="10" pack="center">
                   <probe_widget id="fixed" width="80"/>
                   <probe_widget id="flexible" flex="1"/>
                 </window>)");
    // Measuring grows the window to its content; a smaller size set later
    // overfills it.
    EXPECT_NEAR(laid.window->GetSize().x, 80, 0.01);
    // No layout call follows, so the new positions below come from SetSize itself.
    laid.window->SetSize(50, 10);
    EXPECT_NEAR(laid["flexible"].GetSize().x, 0, 0.01);
    // The free space is 50 - 80 = -30 and centring halves it as it is, so the content sticks out
    // equally on both sides.
    EXPECT_NEAR(laid["fixed"].GetPosition().x, -15, 0.01);
}

TEST(WidgetFactory, KindsAreExactNamesAndTheFirstRegistrationStays) {
    RegisterProbeKind();
    CWidgetFactory& factory = CWidgetFactory::GetInstance();
    EXPECT_TRUE(factory.HasKind(CFixedString<char, 32>("probe_widget")));
    EXPECT_FALSE(factory.HasKind(CFixedString<char, 32>("Probe_Widget")));
    // The rejected creator returns an empty pointer, so the successful Create on the next line
    // proves that the first one is still in use.
    EXPECT_FALSE(factory.Register(CFixedString<char, 32>("probe_widget"), [] { return CWidgetPtr(); }));
    EXPECT_TRUE(factory.Create(CFixedString<char, 32>("probe_widget")));
    EXPECT_FALSE(factory.Create(CFixedString<char, 32>("no_such_widget")));

    // Unknown elements are skipped and the rest is still read; a created
    // widget is loaded before it is added.
    Laid laid(R"(<window>
                   <Probe_Widget id="wrong_case"/>
                   <label_widget id="unregistered"/>
                   <probe_widget id="kept" width="7"/>
                 </window>)");
    EXPECT_EQ(laid.window->GetChildren().size(), 1u);
    EXPECT_TRUE(static_cast<CKindProbe&>(laid["kept"]).loadedWhenAdded);
    // Skipped elements leave no empty box behind in the layout either.
    EXPECT_EQ(laid.window->GetLayoutBox()->GetChildren().size(), 1u);
}
