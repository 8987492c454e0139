// Widget base: child order, removal, the update pass, rendering, hit testing,
// the two dispatch passes, coordinates, and changes to the tree made by
// handlers while it is walked.
#include <gtest/gtest.h>

#include "graphics/Renderer.h"
#include "gui/LayoutBox.h"
#include "GuiTestSupport.h"

using namespace bf;
using namespace bf::gui;
using bf::test::CProbe;
using bf::test::Log;
using bf::test::MakeProbe;
using bf::test::MakeWindow;

namespace {

// Keeps the order of the stored list, which runs from the highest layer at the front to the lowest
// at the back. Drawing runs the other way, so the last name here belongs to the child drawn first.
std::vector<std::string> ChildNames(const CBaseWidget& widget) {
    std::vector<std::string> names;
    for (const CWidgetPtr& child : widget.GetChildren()) names.push_back(child->GetName().GetText());
    return names;
}

// Same order as ChildNames, so the two results can be read side by side. The values are the layers
// held after AddChild, which may differ from the ones given to MakeProbe.
std::vector<int> ChildLayers(const CBaseWidget& widget) {
    std::vector<int> layers;
    for (const CWidgetPtr& child : widget.GetChildren()) layers.push_back(child->GetLayer());
    return layers;
}

// A probe placed and sized in one call.
boost::intrusive_ptr<CProbe> Placed(const char* name, Log* log, float x, float y, float w, float h,
                                    uint32_t mask = 0) {
    // The probe starts on layer 0, so AddChild lifts it to the parent's top layer and a later
    // probe ends up in front of an earlier one. The mask is the probe's own event subscription;
    // with the default 0 it can still be hit but gets no broadcast.
    auto probe = MakeProbe(name, log, 0, mask);
    probe->SetPosition(x, y);
    probe->SetSize(w, h);
    return probe;
}

// Writes into the same log as the widget probes, so one comparison shows where the effect hooks
// fall between the widget hooks.
class CEffectProbe : public CWidgetEffect {
public:
    explicit CEffectProbe(Log* log) : m_Log(log) {}
    void Update(CBaseWidget&) override { m_Log->push_back("effect update"); }
    void BeforeDraw(CBaseWidget&, CRenderer&) override { m_Log->push_back("effect before"); }
    void AfterDraw(CBaseWidget&, CRenderer&) override { m_Log->push_back("effect after"); }

private:
    // Borrowed and used without a null check: the log must exist and outlive the effect.
    Log* m_Log;
};

// Records the renderer's state seen while drawing.
class CStateProbe : public CWidget {
public:
    CStateProbe() : CWidget(bf::test::Name("state"), 0, 0) {}
    void Draw(CRenderer& renderer) override {
        // The values are copied during the draw because Render puts the renderer's state back
        // before it returns; afterwards there would be nothing left to inspect.
        transform = renderer.GetTransform();
        color = renderer.GetColor();
        clipped = renderer.GetStateStack()->IsClipActive();
    }
    CMatrix3 transform;
    CColor color;
    bool clipped = false;
};

} // namespace

TEST(WidgetChildren, LayersOrderTheListAndNewcomersTakeTheTopLayer) {
    Log log;
    auto window = MakeWindow("w", &log);
    window->AddChild(MakeProbe("first", &log, 0));
    window->AddChild(MakeProbe("second", &log, 0));
    // A layer other than 0 is kept. The two before it asked for 0: the first got 1 in the empty
    // window, and the second copied that 1 and went in front, which gives 5, 1, 1 from front to
    // back.
    window->AddChild(MakeProbe("third", &log, 5));
    EXPECT_EQ(ChildNames(*window), (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(ChildLayers(*window), (std::vector<int>{5, 1, 1}));

    // Null and duplicates are ignored.
    window->AddChild(nullptr);
    // The back entry is the probe named first, already a child, so the size stays at 3.
    window->AddChild(window->GetChildren().back());
    EXPECT_EQ(window->GetChildren().size(), 3u);

    // Drawing goes lowest layer first.
    CRenderer renderer;
    log.clear();
    window->Render(renderer);
    EXPECT_EQ(log, (Log{"w draw", "first draw", "second draw", "third draw"}));

    // Bottom-layer children are never copied.
    auto bottom = MakeWindow("b", &log);
    bottom->AddChild(MakeProbe("floor", &log, -1));
    // The only sibling is on -1, yet a newcomer with layer 0 gets 1, as in an empty window. The
    // one after it then copies that 1.
    bottom->AddChild(MakeProbe("new", &log, 0));
    bottom->AddChild(MakeProbe("next", &log, 0));
    EXPECT_EQ(ChildLayers(*bottom), (std::vector<int>{1, 1, -1}));
}

TEST(WidgetChildren, LayerChangesAndMovesSortAtTheNextUpdate) {
    Log log;
    auto window = MakeWindow("w", nullptr);
    // b and c share layer 2 on purpose: the later one, c, goes in front, and the tie shows whether
    // sorting keeps equal layers in place.
    auto a = MakeProbe("a", nullptr, 1), b = MakeProbe("b", nullptr, 2), c = MakeProbe("c", nullptr, 2);
    window->AddChild(a);
    window->AddChild(b);
    window->AddChild(c);
    ASSERT_EQ(ChildNames(*window), (std::vector<std::string>{"c", "b", "a"}));
    // Only the number changes here. The list keeps its old order until UpdateTree sorts it, so
    // code that reads the children in between sees a on layer 3 still at the back.
    a->SetLayer(3);
    EXPECT_EQ(ChildNames(*window), (std::vector<std::string>{"c", "b", "a"}));
    window->UpdateTree();
    EXPECT_EQ(ChildNames(*window), (std::vector<std::string>{"a", "c", "b"}));

    // b takes c's layer and stands right in front of it; a stable sort keeps it there.
    b->SetLayer(1);
    window->UpdateTree();
    ASSERT_EQ(ChildNames(*window), (std::vector<std::string>{"a", "c", "b"}));
    // Unlike SetLayer, the move shows in the list at once.
    window->MoveChildBefore(b.get(), c.get());
    EXPECT_EQ(ChildNames(*window), (std::vector<std::string>{"a", "b", "c"}));
    // This second update is the real check of the copied layer: if b were still on 1, sorting
    // would send it back behind c on 2.
    window->UpdateTree();
    EXPECT_EQ(ChildNames(*window), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(b->GetLayer(), 2);
}

TEST(WidgetChildren, RemovedChildStaysUntilTheNextUpdateAndTakesNoInput) {
    Log log;
    auto window = MakeWindow("w", &log);
    auto child = Placed("child", &log, 0, 0, 50, 50);
    window->SetSize(100, 100);
    window->AddChild(child);
    auto stranger = MakeProbe("stranger", &log);
    EXPECT_FALSE(window->RemoveChild(stranger.get()));
    // The cast picks the raw pointer form; RemoveChild is also called with a smart pointer below.
    // Null is answered with false, as a widget that is no child is.
    EXPECT_FALSE(window->RemoveChild(static_cast<CBaseWidget*>(nullptr)));
    EXPECT_TRUE(window->RemoveChild(child));

    // Removal has two stages. RemoveChild leaves the entry in the list but takes its size away,
    // and the next UpdateTree drops the entry and clears the parent.
    EXPECT_EQ(window->GetChildren().size(), 1u);
    EXPECT_EQ(child->GetSize().x, 0);
    CRenderer renderer;
    log.clear();
    window->Render(renderer);
    // The point lies inside the 50 by 50 area the child had before its removal. The child is still
    // drawn, but no press reaches the log.
    window->OnMouseDown(CPoint(10, 10), 0, 0, false);
    EXPECT_EQ(log, (Log{"w draw", "child draw"}));

    window->UpdateTree();
    EXPECT_TRUE(window->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), nullptr);
    // One reference is the local variable, so the tree has let go of its own.
    EXPECT_EQ(child->GetRefCount(), 1u);
}

TEST(WidgetChildren, DroppedChildLeavesTheLayoutAndFindChildSearchesLevelByLevel) {
    bf::test::CElement element(R"(<w/>)");
    auto window = MakeWindow("w", nullptr);
    window->LoadFromSettings(element.Get(), core::CSettingsGroup::GetEmptyGroup());
    // Layer 2 puts panel ahead of shallow on layer 1, so the widget holding the nested target
    // comes first in the list.
    auto panel = MakeProbe("panel", nullptr, 2);
    auto deep = MakeProbe("target", nullptr);
    auto shallow = MakeProbe("target", nullptr, 1);
    panel->AddChild(deep);
    window->AddChild(panel);
    window->AddChild(shallow);
    // The temporary element lives until the end of this statement, so its pointer is good for the
    // duration of the call and no longer.
    panel->LoadFromSettings(bf::test::CElement("<p/>").Get(), core::CSettingsGroup::GetEmptyGroup());
    window->GetLayoutBox()->AddChild(panel->GetLayoutBox());

    // Two widgets are named target, one directly under the window and one inside panel. The window
    // returns its direct child, and panel finds its own one below.
    EXPECT_EQ(window->FindChild("target", false), shallow);
    EXPECT_EQ(panel->FindChild(bf::test::Name("target"), true), deep);
    EXPECT_EQ(window->FindChild("missing", true), nullptr);

    window->RemoveChild(panel);
    // The layout is checked after the update, because that is when a removed child really leaves
    // the tree.
    window->UpdateTree();
    EXPECT_TRUE(window->GetLayoutBox()->GetChildren().empty());
    EXPECT_EQ(window->FindChild("target", true), shallow);
}

TEST(WidgetUpdate, ChildrenBeforeParentInactiveSkipsOnlyTheOwnHook) {
    Log log;
    auto window = MakeWindow("w", &log);
    auto panel = MakeProbe("panel", &log, 1);
    auto inner = MakeProbe("inner", &log);
    auto top = MakeProbe("top", &log, 2);
    panel->AddChild(inner);
    window->AddChild(panel);
    window->AddChild(top);
    // The test keeps its own reference so that it can mark the effect finished later, while the
    // window holds it too.
    const boost::intrusive_ptr<CEffectProbe> effect(new CEffectProbe(&log));
    window->AddEffect(effect);

    window->UpdateTree();
    // The window's effect runs first, then its children from the front: top on layer 2, then panel
    // on layer 1, which updates inner before itself. The window's own hook comes last.
    EXPECT_EQ(log, (Log{"effect update", "top update", "inner update", "panel update", "w update"}));

    log.clear();
    panel->AddFlags(kWidgetInactive);
    // A finished effect is dropped by the next update without another call to its Update, which is
    // why the second log has no effect entry.
    effect->SetFinished(true);
    window->UpdateTree();
    EXPECT_EQ(log, (Log{"top update", "inner update", "w update"}));
    EXPECT_TRUE(window->GetEffects().empty());
}

TEST(WidgetRender, SnapsTintsClipsAndRestoresTheRendererState) {
    CRenderer renderer;
    const boost::intrusive_ptr<CStateProbe> probe(new CStateProbe);
    // Snapping cuts the fraction off toward zero: 10.7 becomes 10 and -3.2 becomes -3. Rounding to
    // nearest would give 11, so the first value tells the two apart.
    probe->SetPosition(10.7f, -3.2f);
    probe->SetSize(20, 20);
    CColor tint;
    // Red is the second argument and blue the fourth, as the checks on 128 and 0 show.
    tint.Set(255, 128, 255, 0);
    probe->SetColor(tint);

    probe->Render(renderer);
    EXPECT_FLOAT_EQ(probe->transform.m20, 10);
    EXPECT_FLOAT_EQ(probe->transform.m21, -3);
    EXPECT_EQ(probe->color.red, 128);
    EXPECT_EQ(probe->color.blue, 0);
    EXPECT_FALSE(probe->clipped);

    // With the unsnapped flag the fraction survives as 10.7. It is also not doubled by the scale
    // set below: the widget's transform acts around its own position, not on it.
    probe->AddFlags(kWidgetUnsnapped | kWidgetClipped);
    CMatrix3 scale;
    scale.MakeScale(2, 2);
    probe->SetTransform(scale);
    probe->Render(renderer);
    EXPECT_FLOAT_EQ(probe->transform.m00, 2);
    EXPECT_FLOAT_EQ(probe->transform.m20, 10.7f);
    EXPECT_TRUE(probe->clipped);

    // Everything pushed for the widget is gone afterwards.
    EXPECT_FLOAT_EQ(renderer.GetTransform().m20, 0);
    EXPECT_EQ(renderer.GetColor().red, 255);
    EXPECT_FALSE(renderer.GetStateStack()->IsClipActive());
}

TEST(WidgetRender, HiddenChildrenAreSkippedAndEffectsWrapTheDraw) {
    Log log;
    auto window = MakeWindow("w", &log);
    auto shown = MakeProbe("shown", &log);
    auto hidden = MakeProbe("hidden", &log);
    window->AddChild(shown);
    window->AddChild(hidden);
    // The hidden probe was added last and stands in front of shown. Skipping it must not stop the
    // walk through the other children.
    hidden->AddFlags(kWidgetHidden);
    shown->AddEffect(boost::intrusive_ptr<CEffectProbe>(new CEffectProbe(&log)));
    CRenderer renderer;
    window->Render(renderer);
    EXPECT_EQ(log, (Log{"w draw", "effect before", "shown draw", "effect after"}));
}

TEST(WidgetHitTest, TransformsSizesAndFlagsDecideWhatIsHit) {
    CMatrix3 identity, doubled, flat;
    doubled.MakeScale(2, 2);
    // A zero scale on x has determinant 0, so the matrix has no inverse and a point cannot be
    // taken back to local coordinates.
    flat.MakeScale(0, 1);
    struct Case {
        const char* what;
        CMatrix3 transform;
        uint32_t flags;
        CPoint point;
        bool hit;
    };
    // The probe sits at 10,10 and is 20 by 10, so it covers x 10 to 29 and y 10 to 19. Doubled,
    // the point 48,28 maps back to (48-10)/2 = 19 and (28-10)/2 = 9, the last column and row,
    // while x 51 maps to 20.5 and falls outside.
    const Case cases[] = {
        {"inside the near corner", identity, 0, CPoint(10, 10), true},
        {"last column and row", identity, 0, CPoint(29, 19), true},
        {"right edge is outside", identity, 0, CPoint(30, 10), false},
        {"left of the position", identity, 0, CPoint(9, 10), false},
        {"scaled twice covers double", doubled, 0, CPoint(48, 28), true},
        {"scaled twice, beyond", doubled, 0, CPoint(51, 10), false},
        {"singular transform hits nothing", flat, 0, CPoint(10, 10), false},
        {"clipped does not change hits", identity, kWidgetClipped, CPoint(15, 15), true},
        {"hidden still gets input", identity, kWidgetHidden, CPoint(15, 15), true},
        {"inactive takes none", identity, kWidgetInactive, CPoint(15, 15), false},
        {"removed takes none", identity, kWidgetRemoved, CPoint(15, 15), false},
    };
    for (const Case& c : cases) {
        Log log;
        auto window = MakeWindow("w", &log);
        auto probe = Placed("p", &log, 10, 10, 20, 10);
        probe->SetTransform(c.transform);
        probe->AddFlags(c.flags);
        // The probe handles whatever reaches it, so the window's result equals whether it was hit.
        probe->answer = true;
        // No update runs before the press, so in the removed case the probe is still in the list
        // and the flag alone keeps the event away.
        window->AddChild(probe);
        EXPECT_EQ(window->OnMouseDown(c.point, 0, 0, false), c.hit) << c.what;
    }
}

TEST(WidgetDispatch, HitPassGoesTopmostFirstUntilOneHandles) {
    Log log;
    auto window = MakeWindow("w", &log);
    // Added first, so it lies under upper. It covers 0 to 99 on both axes and contains the whole
    // of upper.
    auto lower = Placed("lower", &log, 0, 0, 100, 100);
    auto upper = Placed("upper", &log, 10, 10, 50, 50);
    auto aside = Placed("aside", &log, 200, 0, 10, 10);
    window->AddChild(lower);
    window->AddChild(upper);
    window->AddChild(aside);
    lower->answer = true;

    EXPECT_TRUE(window->OnMouseDown(CPoint(20, 30), 0, 0, false));
    // The point is handed over in the receiver's coordinates: 20,30 less upper's position 10,10
    // gives 10,20. Upper answers false, so the pass goes on to lower.
    EXPECT_EQ(log, (Log{"upper down 10,20 hit", "lower down 20,30 hit"}));

    log.clear();
    upper->answer = true;
    EXPECT_TRUE(window->OnMouseDown(CPoint(20, 30), 0, 0, false));
    EXPECT_EQ(log, (Log{"upper down 10,20 hit"}));

    log.clear();
    // The point is beyond lower and upper, and aside starts at x 200, so nobody is asked and the
    // window answers false.
    EXPECT_FALSE(window->OnMouseDown(CPoint(150, 150), 0, 0, false));
    EXPECT_TRUE(log.empty());
}

TEST(WidgetDispatch, BroadcastReachesSubscribersThroughUnsubscribedPanels) {
    Log log;
    auto window = MakeWindow("w", &log);
    auto panel = Placed("panel", &log, 100, 100, 10, 10); // no own mask
    auto inside = Placed("inside", &log, 5, 5, 1, 1, kEventMouseDown);
    auto other = Placed("other", &log, 0, 0, 1, 1, kEventMouseDown | kEventMouseMove);
    auto sleeper = Placed("sleeper", &log, 0, 0, 1, 1, kEventMouseDown);
    auto deaf = Placed("deaf", &log, 0, 0, 1, 1, kEventMouseUp);
    panel->AddChild(inside);
    window->AddChild(panel);
    window->AddChild(other);
    window->AddChild(sleeper);
    window->AddChild(deaf);
    // Sleeper is subscribed, so its silence below comes from the inactive flag; deaf is silent
    // because its mask lacks this event.
    sleeper->AddFlags(kWidgetInactive);
    other->answer = true;
    inside->answer = true;

    // The mask includes what the children subscribe to. Without that, the broadcast could not tell
    // that panel, whose own mask is 0, has a listener inside.
    EXPECT_EQ(panel->GetEventMask(), kEventMouseDown);
    EXPECT_TRUE(window->OnMouseDown(CPoint(0, 0), 0, 0, true));
    // Every subscriber, hit or not, even after one handled it; the panel's
    // own handler is passed over.
    EXPECT_EQ(log, (Log{"other down 0,0 broadcast", "inside down -105,-105 broadcast"}));

    log.clear();
    EXPECT_TRUE(window->OnMouseMove(CPoint(0, 0), 0, true));
    EXPECT_EQ(log, (Log{"other move 0,0 broadcast"}));
}

TEST(WidgetDispatch, KeysAreBroadcastAndTheBaseAnswersFalse) {
    Log log;
    auto panel = MakeProbe("panel", &log);
    auto a = MakeProbe("a", &log, 0, kEventKeyDown);
    auto b = MakeProbe("b", &log, 0, kEventKeyUp);
    a->answer = true;
    panel->AddChild(b);
    panel->AddChild(a);
    // The qualified call bypasses the probe's override and runs the base version, so panel logs
    // nothing itself. The result stays false although a answers true, and b is passed over because
    // it subscribes to key up.
    EXPECT_FALSE(panel->CWidget::OnKeyDown(65, 0, 0, false));
    EXPECT_EQ(log, (Log{"a key 65 broadcast"}));
}

TEST(WidgetCoordinates, ParentToLocalRoundsHalfAwayFromZero) {
    auto probe = MakeProbe("p", nullptr);
    probe->SetPosition(10.5f, 20);
    // 10 - 10.5 = -0.5 becomes -1, and in the next check 11 - 10.5 = 0.5 becomes 1. No parent
    // column lands on local 0 with this half position.
    EXPECT_EQ(bf::test::PointText(probe->ParentToLocal(CPoint(10, 20))), "-1,0");
    EXPECT_EQ(bf::test::PointText(probe->ParentToLocal(CPoint(11, 21))), "1,1");
    probe->SetPosition(10, 20);
    EXPECT_EQ(bf::test::PointText(probe->ParentToLocal(CPoint(10, 20))), "0,0");

    CMatrix3 rotation = CMatrix3::Rotation(3.14159265f / 2);
    probe->SetTransform(rotation);
    // The offset from the position is 0,10; undoing the quarter turn gives 10,0. LocalToParent
    // must lead back to 10,30.
    const CPoint local = probe->ParentToLocal(CPoint(10, 30));
    EXPECT_EQ(bf::test::PointText(local), "10,0");
    EXPECT_EQ(bf::test::PointText(probe->LocalToParent(local)), "10,30");
    // Corner 0 is the local origin, which the rotation leaves at the widget's position.
    const CQuad quad = probe->GetBoundingQuad();
    EXPECT_NEAR(quad.corners[0].x, 10, 1e-4);
    EXPECT_NEAR(quad.corners[0].y, 20, 1e-4);
}

TEST(WidgetFlags, HooksSeeTheOldWordAndSameSizeResizesNoChild) {
    struct CFlagProbe : CWidget {
        CFlagProbe() : CWidget(bf::test::Name("f"), 0, 0) {}
        // Both hooks record the flags at the moment of the call, to show whether the new word has
        // been stored yet.
        void OnHiddenChanged(bool hidden) override { seen.push_back({hidden, GetFlags()}); }
        void OnInactiveChanged(bool inactive) override { seen.push_back({inactive, GetFlags()}); }
        std::vector<std::pair<bool, uint32_t>> seen;
    };
    const boost::intrusive_ptr<CFlagProbe> probe(new CFlagProbe);
    probe->AddFlags(kWidgetHidden | kWidgetInactive);
    ASSERT_EQ(probe->seen.size(), 2u);
    // Both entries hold 0: the hooks run before either bit is stored, hidden first. A hook must
    // therefore rely on its argument, not on GetFlags.
    EXPECT_EQ(probe->seen[0], std::make_pair(true, 0u));
    EXPECT_EQ(probe->seen[1], std::make_pair(true, 0u));
    probe->RemoveFlags(kWidgetClipped);
    EXPECT_EQ(probe->seen.size(), 2u);

    struct CResizeProbe : CWidget {
        CResizeProbe() : CWidget(bf::test::Name("r"), 0, 0) {}
        void OnParentResized(float w, float h) override {
            ++calls;
            // The base call does the scaling, so the count and the final size can both be checked.
            CWidget::OnParentResized(w, h);
        }
        int calls = 0;
    };
    auto parent = MakeProbe("parent", nullptr);
    parent->SetSize(100, 100);
    const boost::intrusive_ptr<CResizeProbe> child(new CResizeProbe);
    child->SetAnchors(0); // scales with the parent
    child->SetSize(10, 10);
    parent->AddChild(child);
    // Neither being added nor setting an equal size resizes the child. The next call doubles the
    // parent's width from 100 to 200, and the child's goes from 10 to 20.
    parent->SetSize(100, 100);
    EXPECT_EQ(child->calls, 0);
    parent->SetSize(200, 100);
    EXPECT_EQ(child->calls, 1);
    EXPECT_EQ(child->GetSize().x, 20);
}

// Handlers that change the tree while it is walked: run under the
// sanitizers, a widget freed too early shows as a use after free.
TEST(WidgetReentrancy, HandlersMayRemoveAndAddChildrenDuringDispatchUpdateAndDraw) {
    Log log;
    auto window = MakeWindow("w", &log);
    window->SetSize(100, 100);
    auto panel = Placed("panel", &log, 0, 0, 100, 100, kEventMouseDown);
    auto under = Placed("under", &log, 0, 0, 10, 10, kEventMouseDown);
    auto button = Placed("button", &log, 0, 0, 10, 10, kEventMouseDown);
    panel->AddChild(under);
    panel->AddChild(button);
    window->AddChild(panel);

    // The button empties its own parent, then adds a new child, while its
    // press is still being handled: the child under it, dropped, hears
    // nothing more, and the broadcast pass sees the new tree.
    button->hook = [&] {
        panel->RemoveAllChildren();
        panel->AddChild(Placed("fresh", &log, 0, 0, 10, 10, kEventMouseDown));
    };
    // Gives up the test's reference, so the tree holds the button when the hook empties the panel.
    // The button and the hook stored in it must survive until the press returns.
    button.reset();
    EXPECT_FALSE(window->OnMouseDown(CPoint(5, 5), 0, 0, false));
    // The button answers false and under also covers 5,5, so under would have been next. It was
    // removed by then, and fresh is not picked up by the pass already running.
    EXPECT_EQ(log, (Log{"panel down 5,5 hit", "button down 5,5 hit"}));
    under.reset();
    log.clear();
    window->OnMouseDown(CPoint(5, 5), 0, 0, true);
    EXPECT_EQ(log, (Log{"panel down 5,5 broadcast", "fresh down 5,5 broadcast"}));

    // An update hook that removes every child of the window, itself included.
    auto fresh = panel->FindChild("fresh", false);
    // The same hook member is run by the update this time. It captures the window by reference,
    // and with the two resets below the tree alone keeps fresh and panel.
    static_cast<CProbe&>(*fresh).hook = [&] { window->RemoveAllChildren(); };
    fresh.reset();
    panel.reset();
    window->UpdateTree();
    EXPECT_TRUE(window->GetChildren().empty());

    // A draw that drops the drawing widget's siblings.
    struct CDropper : CWidget {
        explicit CDropper(CBaseWidget* owner) : CWidget(bf::test::Name("dropper"), 0, 0), m_Owner(owner) {}
        void Draw(CRenderer& renderer) override {
            m_Owner->RemoveAllChildren();
            // Runs after the widget has been taken out of the tree by the line above, so Render
            // must hold a reference to it for the rest of the draw.
            CWidget::Draw(renderer);
        }
        // Not owning: a counted reference back to the window would form a cycle with the child
        // list.
        CBaseWidget* m_Owner;
    };
    window->AddChild(MakeProbe("sibling", &log, 1));
    window->AddChild(boost::intrusive_ptr<CDropper>(new CDropper(window.get())));
    CRenderer renderer;
    log.clear();
    window->Render(renderer);
    // No update is needed: RemoveAllChildren empties the list at once, unlike RemoveChild. The
    // sibling appears in the log because it was drawn before the dropper ran.
    EXPECT_TRUE(window->GetChildren().empty());
    EXPECT_EQ(log, (Log{"w draw", "sibling draw"}));
}
