// Child widgets: anchors, layers from settings, messages and focus requests
// climbing to the window.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"

using namespace bf;
using namespace bf::gui;
using bf::test::Log;
using bf::test::MakeProbe;
using bf::test::MakeWindow;

// Each row gives the parent its old size, attaches the child, then resizes the parent once, so the
// wanted geometry comes from that single change of extent.
TEST(WidgetAnchors, ParentResizesReplaceTheChildByItsAnchors) {
    struct Case {
        const char* what;
        uint32_t anchors;
        CVector2 oldParent, newParent;
        CVector2 position, size;
        // The two axes are worked out apart from each other, which is why a row may stretch on one
        // axis and stay on the other.
        CVector2 wantPosition, wantSize;
    };
    // Anchored on both sides, the size takes the whole change: 300 + (500 - 400) = 400. Anchored
    // on the far side only, the position takes it: 300 + 100 = 400. With no anchor on an axis both
    // scale: 400 to 800 doubles x 100 to 200 and width 50 to 100. From an old extent of 0 no ratio
    // can be formed, so x stays as it is while y still doubles.
    const Case cases[] = {
        {"left and right stretch", kAnchorLeft | kAnchorRight | kAnchorTop, {400, 100}, {500, 100}, {20, 0}, {300, 10},
         {20, 0}, {400, 10}},
        {"right only moves", kAnchorRight | kAnchorTop, {400, 100}, {500, 100}, {300, 0}, {50, 10}, {400, 0}, {50, 10}},
        {"no horizontal anchor scales", kAnchorTop, {400, 100}, {800, 100}, {100, 0}, {50, 10}, {200, 0}, {100, 10}},
        {"left only stays", kAnchorLeft | kAnchorTop, {400, 100}, {800, 300}, {100, 5}, {50, 10}, {100, 5}, {50, 10}},
        {"bottom only moves", kAnchorLeft | kAnchorBottom, {400, 100}, {400, 150}, {0, 80}, {10, 10}, {0, 130},
         {10, 10}},
        {"top and bottom stretch", kAnchorLeft | kAnchorTop | kAnchorBottom, {400, 100}, {400, 50}, {0, 10}, {10, 80},
         {0, 10}, {10, 30}},
        {"old extent 0 keeps the axis", 0, {0, 100}, {300, 200}, {10, 10}, {20, 20}, {10, 20}, {20, 40}},
    };
    for (const Case& c : cases) {
        auto parent = MakeProbe("parent", nullptr);
        parent->SetSize(c.oldParent.x, c.oldParent.y);
        auto child = MakeProbe("child", nullptr);
        child->SetAnchors(c.anchors);
        child->SetPosition(c.position.x, c.position.y);
        child->SetSize(c.size.x, c.size.y);
        // The child must be attached after the parent has its old size and before it gets the new
        // one; otherwise the child would also answer to the first sizing.
        parent->AddChild(child);
        parent->SetSize(c.newParent.x, c.newParent.y);
        EXPECT_FLOAT_EQ(child->GetPosition().x, c.wantPosition.x) << c.what;
        EXPECT_FLOAT_EQ(child->GetPosition().y, c.wantPosition.y) << c.what;
        EXPECT_FLOAT_EQ(child->GetSize().x, c.wantSize.x) << c.what;
        EXPECT_FLOAT_EQ(child->GetSize().y, c.wantSize.y) << c.what;
    }
    // Detached, anchors do nothing.
    auto alone = MakeProbe("alone", nullptr);
    // On an attached child, anchors of 0 would scale it; without a parent even the direct call
    // below leaves the width at 10.
    alone->SetAnchors(0);
    alone->SetSize(10, 10);
    alone->OnParentResized(5, 5);
    EXPECT_FLOAT_EQ(alone->GetSize().x, 10);
}

TEST(WidgetLoading, LayerComesFromTheElementBeforeTheWidgetIsAdded) {
    auto window = MakeWindow("w", nullptr);
    // This probe sits at layer 4 and so sets the top layer that the loaded widget is measured
    // against.
    window->AddChild(MakeProbe("top", nullptr, 4));
    auto loaded = MakeProbe("loaded", nullptr);
    loaded->LoadFromSettings(
        bf::test::CElement(R"(<probe id="renamed" layer="0" x="3.5" y="-2" color="#255 255 0 0"/>)").Get(),
        core::CSettingsGroup::GetEmptyGroup());
    window->AddChild(loaded);
    EXPECT_STREQ(loaded->GetName().GetText(), "renamed");
    EXPECT_EQ(loaded->GetLayer(), 4); // layer 0 still takes the top layer
    EXPECT_FLOAT_EQ(loaded->GetPosition().x, 3.5f);
    EXPECT_FLOAT_EQ(loaded->GetPosition().y, -2);
    // The colour text runs alpha, red, green, blue, so green is the third of its four numbers.
    EXPECT_EQ(loaded->GetColor().green, 0);

    auto layered = MakeProbe("layered", nullptr);
    layered->LoadFromSettings(bf::test::CElement(R"(<probe layer="7"/>)").Get(),
                              core::CSettingsGroup::GetEmptyGroup());
    // This widget is not added to a window, so the 7 can only come from the element.
    EXPECT_EQ(layered->GetLayer(), 7);
    // Without an id in the element the name given at construction stays.
    EXPECT_STREQ(layered->GetName().GetText(), "layered");
}

TEST(WidgetMessages, MessagesAndFocusRequestsClimbToTheWindow) {
    Log log;
    auto window = MakeWindow("w", &log);
    window->SetPosition(100, 100);
    auto panel = MakeProbe("panel", &log);
    auto button = MakeProbe("button", &log);
    panel->SetPosition(10, 20);
    button->SetPosition(1, 2);
    panel->AddChild(button);
    window->AddChild(panel);

    button->OnMessage("pressed", button.get());
    // The whole log is compared, so the panel in between must pass the message on without logging
    // it itself.
    EXPECT_EQ(log, (Log{"w message pressed from button"}));

    button->SetFocus(button.get());
    EXPECT_EQ(window->GetFocusedWidget(), button.get());
    EXPECT_TRUE(button->IsFocused());

    // With false the window's own position is left out: 10 + 1 = 11. With true it is added: 100 +
    // 20 + 2 = 122.
    EXPECT_FLOAT_EQ(button->GetGlobalPosition(false).x, 11);
    EXPECT_FLOAT_EQ(button->GetGlobalPosition(true).y, 122);

    // Detached widgets reach nobody.
    log.clear();
    auto alone = MakeProbe("alone", &log);
    alone->OnMessage("lost", alone.get());
    alone->SetFocus(alone.get());
    EXPECT_TRUE(log.empty());
}
