/*
 * Checks how a scene stack opens, closes, updates and draws a main scene with up to five close-ups
 * over it. A test starts with Room as the main scene, no close-ups and both notice counters at
 * zero, then drives the stack by scene names, clicks and mouse moves. Results are read back from
 * the open names, the counters, the script marks, the message boxes and the colours of recorded
 * vertices. Time moves by hand: Run advances the clock and updates the stack, while Step advances
 * the clock and runs the scripts without updating the stack.
 */
#include "game/play/scene/SceneStack.h"

#include <algorithm>
#include <functional>

#include "SceneStackTestSupport.h"

namespace game::test {
namespace {

using bf::CPoint;

// Adds helpers that read one drawn frame by vertex colour, which is how a recorded draw is traced
// back to its scene.
class SceneStack : public SceneStackFixture {
protected:
    // The rightmost x of the main scene's vertices in one frame, for its
    // enlargement.
    float MainSceneRight()
    {
        // Stays 0 if no vertex has Room's colour, so a frame without Room shows up as a wrong
        // edge.
        float right = 0;
        for (const platform::NullDraw& d : DrawnFrame())
            for (const platform::Vertex& v : d.vertices)
                if (v.diffuse == kRoomColour)
                    right = std::max(right, v.x);
        return right;
    }
    static bool Has(const std::vector<uint32_t>& colours, uint32_t colour)
    {
        return std::find(colours.begin(), colours.end(), colour) != colours.end();
    }
};

// The counter goes from 3 to 4 although three close-ups vanish: the switch to Hall gives one
// notice for the whole change, unlike CloseAll.
TEST_F(SceneStack, OpeningAMainSceneClosesEveryCloseupWithOneNotice)
{
    Open({"Box", "Drawer", "Chest"});
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"Box", "Drawer", "Chest"}));
    EXPECT_EQ(&stack->GetTopView(), &stack->GetCloseup(2));
    EXPECT_EQ(stack->GetMainView().GetScene(), Scene("Room"));

    stack->OpenSceneByName(qe::RecordName("Hall"));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(stack->GetCloseupCount(), 0u);
    EXPECT_EQ(&stack->GetTopView(), &stack->GetMainView());
    EXPECT_EQ(stack->GetMainView().GetScene(), Scene("Hall"));
    // The slots outlive their scenes, so indexes past the close-up count can still be read and
    // must hold no scene.
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(stack->GetCloseup(i).GetScene(), nullptr) << i;
}

TEST_F(SceneStack, CloseAllNotifiesOncePerCloseup)
{
    Open({"Box", "Drawer", "Chest"});
    changes = 0;
    stack->CloseAll();
    EXPECT_EQ(stack->GetCloseupCount(), 0u);
    EXPECT_EQ(changes, 3);
}

// Five slots are the limit. Map, the sixth, is dropped silently: no notice, no message box, and
// the five below stay as they were.
TEST_F(SceneStack, ASixthCloseupIsIgnored)
{
    Open({"Box", "Drawer", "Chest", "Shelf", "Safe", "Map"});
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"Box", "Drawer", "Chest", "Shelf", "Safe"}));
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SceneStack, ClosingByNameMovesTheSlotsAboveDownWithTheirState)
{
    // Box opens from x 100 and Drawer from x 683, so the open point checked later tells whose
    // state slot 0 holds.
    MoveMouse(CPoint(100, 600));
    Open({"Box"});
    RunOpen();
    MoveMouse(CPoint(683, 300));
    Open({"Drawer"});
    // Leaves Drawer partly open at factor 0.3, a value that neither a finished nor a restarted
    // animation would show after the move.
    Run(100);
    // Copied before the close, because slot 1 is emptied when Drawer moves down to slot 0.
    const bf::CRect drawer = stack->GetCloseup(1).GetViewRect();
    changes = 0;

    stack->CloseSceneByName(qe::RecordName("Box"));
    EXPECT_EQ(OpenNames(), std::vector<std::string>{"Drawer"});
    CMinisceneView& moved = stack->GetCloseup(0);
    EXPECT_NEAR(moved.GetFactor(), 0.3f, 1e-5);
    EXPECT_EQ(moved.GetOpenPoint().x, 683);
    EXPECT_EQ(moved.GetViewRect().x, drawer.x);
    EXPECT_EQ(moved.GetViewRect().width, drawer.width);
    EXPECT_EQ(changes, 1) << "Box was directly below the top";
    EXPECT_EQ(cleared, 1);

    stack->CloseSceneByName(qe::RecordName("Drawer"));
    EXPECT_EQ(stack->GetCloseupCount(), 0u);
    EXPECT_EQ(changes, 1) << "closing the top by name leaves the notice to the caller";
    EXPECT_EQ(cleared, 2);
}

TEST_F(SceneStack, BadNamesAndMainScenesAreReported)
{
    Open({"Box"});
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;  // empty: none
    };
    // The last case names a known close-up that isn't open: closing it does nothing and reports
    // nothing, unlike an unknown name or a main scene.
    const Case cases[] = {
        {"open unknown", [this] { stack->OpenSceneByName(qe::RecordName("Nowhere")); },
         "Error: Scene not found: 'Nowhere'."},
        {"close unknown", [this] { stack->CloseSceneByName(qe::RecordName("Nowhere")); },
         "Error: Scene not found: 'Nowhere'."},
        {"close main", [this] { stack->CloseSceneByName(qe::RecordName("Room")); },
         "Error: Can't close main scene: 'Room'."},
        {"close one not open", [this] { stack->CloseSceneByName(qe::RecordName("Drawer")); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the recorded boxes and the counter carry over from the case before, so they are
        // reset ahead of each call.
        platform::ClearRecordedMessageBoxes();
        changes = 0;
        c.call();
        EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(OpenNames(), std::vector<std::string>{"Box"});
        EXPECT_EQ(stack->GetMainView().GetScene(), Scene("Room"));
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(SceneStack, ClicksGoToTheTopCloseup)
{
    Open({"Box"});
    CMinisceneView& box = stack->GetCloseup(0);
    const CPoint lid(683, 319);  // the middle of the opened view
    // Only 100 ms in, the view is still opening: the click counts as handled, yet no script may
    // run.
    Run(100);
    EXPECT_TRUE(stack->OnClick(lid, qe::RecordName())) << "swallowed while opening";
    EXPECT_TRUE(TakeLog().empty());

    RunOpen();
    EXPECT_TRUE(stack->OnClick(lid, qe::RecordName()));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"mark lid"});
    // The lid's script marks first and then waits two frames, which keeps the quest busy for the
    // refusals below.
    ASSERT_TRUE(quest->IsBusy());
    EXPECT_FALSE(stack->OnClick(CPoint(5, 5), qe::RecordName())) << "refused while the scripts run";
    EXPECT_FALSE(stack->OnMouseMove(CPoint(5, 5), qe::RecordName()));
    while (quest->IsBusy())
        Step();

    EXPECT_FALSE(stack->OnMouseMove(lid, qe::RecordName())) << "inside the frame: the scene's hover";
    EXPECT_TRUE(stack->OnMouseMove(CPoint(5, 5), qe::RecordName())) << "outside the frame";
    EXPECT_TRUE(stack->OnMouseMove(Centre(box.GetCloseButtonRect()), qe::RecordName()));
    EXPECT_EQ(box.GetCloseButtonState(), 1);

    // A hand cursor is set first so that the change back to the pointer, made by the closing
    // click, can be seen.
    bf::CCursorManager::GetInstance().SetCursor(bf::kCursorHand);
    EXPECT_TRUE(stack->OnClick(CPoint(5, 5), qe::RecordName()));
    EXPECT_TRUE(box.IsClosing());
    EXPECT_TRUE(stack->IsLastCloseupClosing());
    EXPECT_EQ(bf::CCursorManager::GetInstance().GetCursor(), bf::kCursorPointer);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SceneStack, APendingCloseClosesTheSceneThatFinishedClosingEvenUnderANewCloseup)
{
    Open({"Box"});
    RunOpen();
    ASSERT_TRUE(stack->OnClick(CPoint(5, 5), qe::RecordName()));
    // Stops as soon as the closing animation has finished but before the update that removes Box.
    // The cap of 50 frames, 500 ms, turns a close that never finishes into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 50 && !stack->GetPendingClose(); ++i)
        Run(10);
    ASSERT_EQ(stack->GetPendingClose(), Scene("Box"));
    // A script opens another close-up before the stack's next update.
    Open({"Drawer"});
    changes = 0;
    // This update must remove Box by its scene, not by position: Drawer is now the top, and
    // closing the top would take the wrong one.
    Run(10);
    EXPECT_EQ(OpenNames(), std::vector<std::string>{"Drawer"});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stack->GetPendingClose(), nullptr);
    EXPECT_FALSE(stack->IsLastCloseupClosing());
}

TEST_F(SceneStack, DarkeningFollowsTheFrameDeltaAndEnlargesTheMainScene)
{
    const float plainRight = MainSceneRight();
    Open({"Box"});
    // A frame of zero length must not darken anything, although Box is already open.
    Run(0);
    EXPECT_EQ(stack->GetDarkening(), 0.0f);
    EXPECT_FALSE(Has(Colours(), 0x80000000u));
    // Longer than the fade needs, so the exact 1.0 also shows that the darkening stops at its
    // upper limit.
    Run(700);
    EXPECT_EQ(stack->GetDarkening(), 1.0f);
    EXPECT_NEAR(MainSceneRight(), plainRight * 1.05f, 0.5f);
    EXPECT_TRUE(Has(Colours(), 0x80000000u)) << "black at alpha 128 over the main scene";

    // Closing the last close-up by a click fades the darkening during the
    // closing animation already.
    RunOpen();
    ASSERT_TRUE(stack->OnClick(CPoint(5, 5), qe::RecordName()));
    // The fade moves 0.3 in 100 ms, so it falls from 1.0 to 0.7 while Box is still closing.
    Run(100);
    EXPECT_NEAR(stack->GetDarkening(), 0.7f, 1e-5);
    Run(700);
    // One more update after the animation's end, since a finished close is carried out by the next
    // update.
    Run(10);
    EXPECT_EQ(stack->GetDarkening(), 0.0f);
    EXPECT_EQ(stack->GetCloseupCount(), 0u);
    EXPECT_NEAR(MainSceneRight(), plainRight, 0.01f);
}

// The expected lists hold runs of colour, so a framed view's white frame and white button count as
// one entry. With Box below Map both are drawn; with Drawer on top of Map, neither Map nor Box is.
TEST_F(SceneStack, AFullScreenCloseupHidesWhatLiesBelowItDownToAFramedOne)
{
    constexpr uint32_t kBlack = 0x80000000u, kWhite = 0xFFFFFFFFu;
    struct Case {
        std::initializer_list<const char*> open;
        std::vector<uint32_t> colours;
    };
    // Room, its darkening, then the close-ups drawn: a framed one with its
    // frame and button in white, a full-screen one with its own button.
    const Case cases[] = {
        {{"Box", "Map"}, {kRoomColour, kBlack, kBoxColour, kWhite, kMapColour, kWhite}},
        {{"Map", "Box"}, {kRoomColour, kBlack, kBoxColour, kWhite}},
        {{"Map"}, {kRoomColour, kBlack, kMapColour, kWhite}},
        {{"Box", "Map", "Drawer"}, {kRoomColour, kBlack, kDrawerColour, kWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.open.begin() + std::string("..."));
        stack->CloseAll();
        for (const char* name : c.open) {
            Open({name});
            // Finishes each opening before the next starts, because RunOpen watches just the top
            // close-up.
            RunOpen();
        }
        // Brings the darkening to its full value, as the lists expect black at exactly alpha 128.
        Run(700);
        EXPECT_EQ(Colours(), c.colours);
    }
}

} // namespace
} // namespace game::test
