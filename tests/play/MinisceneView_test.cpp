/*
 * Checks close-up views held by a scene stack: where they sit on the screen, how they grow and
 * shrink, and which points close them. Each test opens its close-ups through the stack and moves
 * the clock itself, so the zoom factor after a given time is a known figure. The factor runs from
 * 0 to 1 on opening and back to 0 on closing. A view that has shrunk away only asks to be closed;
 * the stack removes it on its next update, so one more step has to run before close-ups are
 * counted.
 */
#include "game/play/scene/MinisceneView.h"

#include "quest/ImageObject.h"
#include "SceneStackTestSupport.h"

namespace game::test {
namespace {

using bf::CPoint;
using bf::CRect;

class MinisceneView : public SceneStackFixture {
protected:
    // The close-up opened from the point and run until fully open.
    CMinisceneView& OpenFrom(const char* name, const CPoint& point)
    {
        // The mouse has to be moved before Open, because the view takes the mouse position at that
        // time as the point it grows from.
        MoveMouse(point);
        Open({name});
        RunOpen();
        // The newest close-up is last in the stack. The stack keeps it, so the reference must not
        // be used once that close-up is closed.
        return stack->GetCloseup(stack->GetCloseupCount() - 1);
    }
};

::testing::AssertionResult RectIs(const CRect& actual, const CRect& expected)
{
    if (actual.x == expected.x && actual.y == expected.y && actual.width == expected.width &&
        actual.height == expected.height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.width << ", "
                                         << actual.height << ")";
}

TEST_F(MinisceneView, OpenLayoutsAtTwoWidths)
{
    // For Box at 1366 the view's x is (1366 - 600) / 2 = 383 and its y is 50 + (768 - 50 - 180 -
    // 400) / 2 = 119. Map at 1024 is wider than the screen, so its x is (1024 - 1366) / 2 = -171
    // and both sides are cut evenly.
    struct Case {
        const char* scene;
        int width;
        CRect view, frame, button;
    };
    // Framed: centred between the bands of 50 and 180, the frame 20 wide
    // around the view (also around a view smaller than the frame picture's
    // inside), the button on its top-right corner. Full-screen: the
    // whole area, the button in the screen's top-right corner.
    const Case cases[] = {
        {"Box", 1366, {383, 119, 600, 400}, {363, 99, 640, 440}, {963, 99, 40, 40}},
        {"Box", 1024, {212, 119, 600, 400}, {192, 99, 640, 440}, {792, 99, 40, 40}},
        {"Drawer", 1366, {483, 169, 400, 300}, {463, 149, 440, 340}, {863, 149, 40, 40}},
        {"Map", 1366, {0, 0, 1366, 768}, {363, 164, 640, 440}, {1326, 0, 40, 40}},
        {"Map", 1024, {-171, 0, 1366, 768}, {192, 164, 640, 440}, {984, 0, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.width));
        // Closing first makes the new width apply to a freshly opened view rather than to one
        // resized while open.
        stack->CloseAll();
        SetDesignSize(c.width, 768);
        stack->UpdateLayout();
        CMinisceneView& view = OpenFrom(c.scene, CPoint(683, 300));
        EXPECT_EQ(view.GetFactor(), 1.0f);
        EXPECT_TRUE(RectIs(view.GetViewRect(), c.view));
        EXPECT_TRUE(RectIs(view.GetFrameRect(), c.frame));
        EXPECT_TRUE(RectIs(view.GetCloseButtonRect(), c.button));
        EXPECT_EQ(view.IsFullScreen(), std::string(c.scene) == "Map");
        // The scene is drawn at its own size, its origin at the view's corner.
        const bf::CVector2 scenePoint = view.ScreenToScene(bf::CVector2(float(c.view.x + 10), float(c.view.y + 20)));
        EXPECT_FLOAT_EQ(scenePoint.x, 10);
        EXPECT_FLOAT_EQ(scenePoint.y, 20);
        const bf::CVector2 back = view.SceneToScreen(bf::CVector2(10, 20));
        EXPECT_FLOAT_EQ(back.x, float(c.view.x + 10));
        EXPECT_FLOAT_EQ(back.y, float(c.view.y + 20));
    }
}

TEST_F(MinisceneView, GrowsFromTheOpenPointAndShrinksBackInAThirdOfASecond)
{
    MoveMouse(CPoint(100, 600));
    Open({"Box"});
    CMinisceneView& view = stack->GetCloseup(0);
    EXPECT_EQ(view.GetOpenPoint().x, 100);
    EXPECT_EQ(view.GetFactor(), 0.0f);
    EXPECT_TRUE(view.IsAnimating());

    Run(100);
    // The factor gains 0.003 per millisecond: 0.3 after 100 ms, 0.999 after 333 ms, and the next
    // step is held at 1.
    EXPECT_NEAR(view.GetFactor(), 0.3f, 1e-5);
    // Three tenths of the way from the open point to the centre, less half
    // of three tenths of the scene, then the top band.
    EXPECT_TRUE(RectIs(view.GetViewRect(), CRect(100 + 174 - 90, 600 - 99 - 60 + 50, 180, 120)));
    EXPECT_EQ(view.GetFrameRect().width, 192);
    EXPECT_EQ(view.GetCloseButtonRect().width, kButtonSize) << "the button is not scaled";

    Run(233);
    EXPECT_TRUE(view.IsAnimating()) << "333 ms leave it just short";
    Run(1);
    EXPECT_EQ(view.GetFactor(), 1.0f);
    EXPECT_FALSE(view.IsAnimating());
    EXPECT_TRUE(RectIs(view.GetViewRect(), CRect(383, 119, 600, 400)));

    view.BeginClose();
    EXPECT_TRUE(view.IsClosing());
    // BeginClose takes a first step of 0.01 itself. Another 300 ms take off 0.9 and leave 0.09; 31
    // ms more would take off 0.093, so the factor stops at 0 and the close is requested.
    EXPECT_NEAR(view.GetFactor(), 0.99f, 1e-6);
    Run(300);
    EXPECT_NEAR(view.GetFactor(), 0.09f, 1e-5);
    EXPECT_EQ(stack->GetPendingClose(), nullptr);
    Run(31);
    EXPECT_EQ(stack->GetPendingClose(), Scene("Box")) << "the closed view asks its stack";
    EXPECT_EQ(view.GetFactor(), 0.0f);
    EXPECT_FALSE(view.IsClosing());
    EXPECT_EQ(stack->GetCloseupCount(), 1u) << "closed at the stack's next update";
    Run(10);
    EXPECT_EQ(stack->GetCloseupCount(), 0u);
}

TEST_F(MinisceneView, OpeningAndClosingPlayTheZoom)
{
    bf::test::GuiSounds sounds{"zoom"};
    Open({"Box"});
    EXPECT_EQ(sounds.Started(), std::vector<std::string>{"zoom"});
    RunOpen();
    EXPECT_TRUE(sounds.Started().empty());
    stack->GetCloseup(0).BeginClose();
    EXPECT_EQ(sounds.Started(), std::vector<std::string>{"zoom"});
}

TEST_F(MinisceneView, HitTestsOfAFramedView)
{
    CMinisceneView& view = OpenFrom("Box", CPoint(683, 300));
    const CRect& rect = view.GetViewRect();
    const CPoint button = Centre(view.GetCloseButtonRect());
    struct Case {
        const char* where;
        CPoint point;
        bool closes, hover;
        int state;  // button state after the hover
    };
    // A point on the frame's border closes the view without counting as a hover, while a point
    // outside the frame does both.
    const Case cases[] = {
        {"inside the view", CPoint(rect.x + 20, rect.y + 30), false, false, 0},
        {"the close button", button, true, true, 1},
        {"between view and frame edge", CPoint(rect.x - 5, rect.y + 30), true, false, 0},
        {"outside the frame", CPoint(5, 5), true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // OnHover comes first in each round because it sets the button state afresh, clearing the
        // pressed state 2 that the round before may have left.
        EXPECT_EQ(view.OnHover(c.point), c.hover);
        EXPECT_EQ(view.GetCloseButtonState(), c.state);
        EXPECT_EQ(view.HitTestClose(c.point), c.closes);
        const bool onButton = std::string(c.where) == "the close button";
        // This hit test has a side effect: a hit changes the state to 2, so the hover state has to
        // be checked before it.
        EXPECT_EQ(view.HitTestCloseButton(c.point), onButton);
        EXPECT_EQ(view.GetCloseButtonState(), onButton ? 2 : c.state) << "a hit on the button presses it";
    }

    view.BeginClose();
    EXPECT_FALSE(view.HitTestClose(CPoint(5, 5))) << "not while animating";
    EXPECT_FALSE(view.HitTestCloseButton(button));
}

TEST_F(MinisceneView, AFullScreenViewClosesOnlyThroughItsButtonAndLeavesHoverToItsScene)
{
    CMinisceneView& view = OpenFrom("Map", CPoint(683, 300));
    // The first point is inside the frame rectangle and the second outside it. A framed view would
    // close on the second; here neither does.
    EXPECT_FALSE(view.HitTestClose(CPoint(683, 384)));
    EXPECT_FALSE(view.HitTestClose(CPoint(1300, 100)));
    EXPECT_TRUE(view.HitTestClose(CPoint(1350, 10)));
    EXPECT_FALSE(view.HasNoCloseButton());
    // Hover anywhere but on the button is the scene's own, frame or not.
    EXPECT_FALSE(view.OnHover(CPoint(100, 700)));
    EXPECT_FALSE(view.OnHover(CPoint(683, 384)));
    EXPECT_TRUE(view.OnHover(CPoint(1350, 10)));
}

TEST_F(MinisceneView, TheCollectionImageShowsOnlyInTheCollectorsEdition)
{
    for (int edition : {kStandardEdition, kCollectorsEdition}) {
        SCOPED_TRACE(edition);
        CProfileManager::DestroyInstance();
        CProfileManager::Create(u"saves", edition);
        qe::CSceneObject* collection = Scene("Box")->FindObject(qe::RecordName("collection"));
        // The flag belongs to the scene's object and outlasts the close-up, so it must be cleared
        // or the standard round's hidden flag would carry over into the collector's round.
        collection->ClearFlag(qe::ObjectHidden);
        stack->CloseAll();
        Open({"Box"});
        EXPECT_EQ(collection->HasFlag(qe::ObjectHidden), edition == kStandardEdition);
    }
}

TEST_F(MinisceneView, AResizeWhileOpeningSnapsOpen)
{
    Open({"Box"});
    Run(100);
    SetDesignSize(1024, 768);
    // The layout update ends the opening at once: the factor jumps from 0.3 to 1 and the view
    // takes its place for the new width.
    stack->UpdateLayout();
    CMinisceneView& view = stack->GetCloseup(0);
    EXPECT_EQ(view.GetFactor(), 1.0f);
    EXPECT_TRUE(RectIs(view.GetViewRect(), CRect(212, 119, 600, 400)));
    Run(10);
    EXPECT_EQ(view.GetFactor(), 1.0f);
}

TEST_F(MinisceneView, AResizeWhileClosingFinishesTheClose)
{
    OpenFrom("Box", CPoint(683, 300));
    OpenFrom("Drawer", CPoint(683, 300));
    stack->GetCloseup(1).BeginClose();
    Run(100);
    changes = 0;
    // The close stands at 0.99 - 0.3 = 0.69 here. The layout update ends the animation as
    // finished, and the stack removes the view in the next step.
    stack->UpdateLayout();
    EXPECT_FALSE(stack->GetCloseup(1).IsClosing());
    Run(10);
    EXPECT_EQ(OpenNames(), std::vector<std::string>{"Box"}) << "the closing one went, not left open for good";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stack->GetCloseup(0).GetFactor(), 1.0f);
}

} // namespace
} // namespace game::test
