// The click puzzles' shared pieces: quarter turns that land on exactly 0,
// press orders (an empty key never enters), image sets, press looks, and
// points and drawing through a scaled, offset view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Matrix3.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/scene/MinisceneView.h"
#include "quest/AreaObject.h"
#include "quest/SceneView.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

// Turns until the turn ends, in frames of the given lengths (the last one
// repeating); the angle at the end.
float TurnOnce(CQuarterTurn& turn, float angle, const std::vector<int>& frames)
{
    turn.Start(angle);
    for (size_t i = 0; turn.IsTurning(); ++i)
        angle = turn.Step(frames[std::min(i, frames.size() - 1)]);
    return angle;
}

TEST(QuarterTurnTest, ThreeTurnsFromAQuarterOffLandOnExactlyZeroWhateverTheFrames)
{
    const std::vector<std::vector<int>> framings = {{16}, {1}, {1000}, {249, 1, 0, 7}, {33, 17}};
    for (const std::vector<int>& frames : framings) {
        CQuarterTurn turn;
        float angle = CQuarterTurn::kQuarter;
        angle = TurnOnce(turn, angle, frames);
        EXPECT_EQ(angle, 3.1415f);
        angle = TurnOnce(turn, angle, frames);
        // Each start angle is the float sum of the last and a quarter.
        const float third = 3.1415f + CQuarterTurn::kQuarter;
        EXPECT_EQ(angle, third);
        angle = TurnOnce(turn, angle, frames);
        EXPECT_EQ(angle, 0.0f);
        EXPECT_FALSE(std::signbit(angle));
        // A fourth turn takes it away again.
        EXPECT_EQ(TurnOnce(turn, angle, frames), CQuarterTurn::kQuarter);
    }
}

TEST(QuarterTurnTest, AngleRisesSmoothlyDuringATurn)
{
    CQuarterTurn turn;
    turn.Start(0);
    EXPECT_TRUE(turn.IsTurning());
    const float half = turn.Step(125);
    EXPECT_NEAR(half, CQuarterTurn::kQuarter * 0.501f, 1e-4f);
    EXPECT_TRUE(turn.IsTurning());
    EXPECT_EQ(turn.Step(200), CQuarterTurn::kQuarter);
    EXPECT_FALSE(turn.IsTurning());
}

TEST(PressOrderTest, PressesAgainstTheKey)
{
    struct Case {
        const char* key;
        bool repeatLast;
        std::vector<int> presses;
        std::vector<bool> counted;
        int progress;
    };
    const Case cases[] = {
        {"312", false, {3, 1, 2}, {true, true, true}, 3},
        {"312", false, {3, 2}, {true, false}, 1},
        // The last character stays due past the key's end.
        {"31", true, {3, 1, 1, 1}, {true, true, true, true}, 4},
        {"31", false, {3, 1, 1}, {true, true, false}, 2},
        // An empty key has nothing due, so nothing counts.
        {"", false, {0, 1}, {false, false}, 0},
        {"", true, {0, 1}, {false, false}, 0},
        {"4x", false, {4, 0}, {true, false}, 1},
    };
    for (const Case& c : cases) {
        CPressOrder order;
        order.SetKey(c.key);
        for (size_t i = 0; i < c.presses.size(); ++i)
            EXPECT_EQ(order.Press(c.presses[i], c.repeatLast), c.counted[i]) << c.key << " press " << i;
        EXPECT_EQ(order.GetProgress(), c.progress) << c.key;
    }
}

TEST(ImageSetTest, ShowKeepsExactlyOneDrawn)
{
    std::vector<std::unique_ptr<qe::CAreaObject>> objects;
    CImageSet set;
    for (int i = 0; i < 20 + 2; ++i) {
        objects.push_back(std::make_unique<qe::CAreaObject>(nullptr));
        set.Add(objects.back().get());
    }
    EXPECT_EQ(set.GetCount(), 20);
    set.Show(3);
    for (int i = 0; i < set.GetCount(); ++i)
        EXPECT_EQ(set.Get(i)->IsDrawn(), i == 3) << i;
    set.Show(-1);
    for (int i = 0; i < set.GetCount(); ++i)
        EXPECT_FALSE(set.Get(i)->IsDrawn()) << i;
    EXPECT_EQ(set.Get(20), nullptr);
}

TEST(PressLookTest, EndsOnceItReachesItsLength)
{
    CPressLook look;
    EXPECT_FALSE(look.Step(500));
    look.Start();
    EXPECT_FALSE(look.Step(248));
    EXPECT_TRUE(look.IsRunning());
    EXPECT_TRUE(look.Step(1));
    EXPECT_FALSE(look.IsRunning());
    // A length of 101 ends a roll only once it is longer than 100 ms.
    look.Start();
    EXPECT_FALSE(look.Step(99, 101));
    EXPECT_TRUE(look.Step(1, 101));
}

TEST(ScenePointTest, ThroughTheViewAndTruncated)
{
    ScaledView view;
    const bf::CPoint scene = ScenePoint(&view, bf::CPoint(31, 21));
    EXPECT_EQ(scene.x, 115);
    EXPECT_EQ(scene.y, 60);
    EXPECT_EQ(ScenePoint(nullptr, bf::CPoint(31, 21)).x, 31);
}

using ViewDrawTest = MinigameFixture;

bf::CVector2 Apply(const bf::CMatrix3& m, float x, float y)
{
    return bf::CVector2(x * m.m00 + y * m.m10 + m.m20, x * m.m01 + y * m.m11 + m.m21);
}

TEST_F(ViewDrawTest, DrawsSceneCoordinatesWhereTheViewShowsThem)
{
    // The close-up's scene drawn inside its rectangle, through its scale.
    StartQuest(ProbeQuestXml(""));
    ASSERT_TRUE(Click(1150, 50));
    for (int i = 0; i < 60 && (TopScene() != "C1" || static_cast<CMinisceneView&>(window->GetTopView()).IsAnimating());
         ++i)
        Frame();
    ASSERT_EQ(TopScene(), "C1");
    qe::CSceneView& closeup = window->GetTopView();
    ASSERT_NE(dynamic_cast<CMinisceneView*>(&closeup), nullptr);
    bf::CRenderer& renderer = *m_Renderer;
    const bf::CMatrix3 before = renderer.GetTransform();
    {
        CViewDrawScope place(renderer, closeup);
        for (const bf::CVector2 p : {bf::CVector2(0, 0), bf::CVector2(300, 200), bf::CVector2(599, 399)}) {
            const bf::CVector2 drawn = Apply(renderer.GetTransform(), p.x, p.y);
            const bf::CVector2 screen = closeup.SceneToScreen(p);
            EXPECT_NEAR(drawn.x, screen.x, 0.01f);
            EXPECT_NEAR(drawn.y, screen.y, 0.01f);
        }
    }
    const bf::CMatrix3 after = renderer.GetTransform();
    EXPECT_EQ(after.m20, before.m20);
    EXPECT_EQ(after.m00, before.m00);
}

} // namespace
} // namespace game::test
