// Clips loaded from the clip library and drawn on the null device: placement
// by declared and requested size, the clip region, mirroring, absolute
// transforms, the order children are visited in, copies with their own
// paths, and clips that would show themselves.
#include "anim/Clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ClipTestSupport.h"
#include "anim/ClipViewObject.h"
#include "anim/PathObject.h"

namespace bf::test {
namespace {

using misc::anim::CClip;
using misc::anim::CClipObject;
using misc::anim::CClipViewObject;

constexpr float kPi = 3.14159265f;

// "panel": 200 x 100 at (0, 0) with a 20 x 10 dot at the declared origin and
// a bar wider than the clip through its middle; one item never shown.
// "abs": the same rectangle with the absolute transform and 20 x 10 images
// at (150, 50) and on its right side. "order": two images with events at 500 and 1000 ms.
// "route": an image riding a straight path. "self", "ping" and "pong": clip
// views that would show their own clip.
const char kClips[] = R"(
<Clip id="panel" w="200" h="100">
  <image id="dot" i_id="box" vis="true"><kp t="0" p="0 0" py="-10 -5 10 -5 10 5 -10 5" c="-1"/></image>
  <image id="bar" i_id="box" vis="true"><kp t="0" p="100 50" py="-150 -10 150 -10 150 10 -150 10" c="-1"/></image>
  <image id="hidden" i_id="box"/>
</Clip>
<Clip id="abs" absolute_transform="true" w="200" h="100">
  <image id="a" i_id="box" vis="true"><kp t="0" p="150 50" py="-10 -5 10 -5 10 5 -10 5" c="-1"/></image>
  <image id="b" i_id="box" vis="true"><kp t="0" p="200 50" py="-10 -5 10 -5 10 5 -10 5" c="-1"/></image>
</Clip>
<Clip id="order" w="800" h="600">
  <image id="first" i_id="box" vis="true">
    <kp t="0" p="100 100" c="-1" py="-5 -5 5 -5 5 5 -5 5"/><kp t="500" p="100 100" c="-1" py="-5 -5 5 -5 5 5 -5 5"/>
    <kp t="1000" p="100 100" c="-1" py="-5 -5 5 -5 5 5 -5 5"/>
    <kpid k="500" id="first500"/><kpid k="1000" id="first1000"/>
  </image>
  <image id="second" i_id="box" vis="true">
    <kp t="0" p="300 100" c="-1" py="-5 -5 5 -5 5 5 -5 5"/><kp t="500" p="300 100" c="-1" py="-5 -5 5 -5 5 5 -5 5"/>
    <kp t="1000" p="300 100" c="-1" py="-5 -5 5 -5 5 5 -5 5"/>
    <kpid k="500" id="second500"/><kpid k="1000" id="second1000"/>
  </image>
</Clip>
<Clip id="route" w="800" h="600">
  <path id="line" p="0 0" py="0 0 400 0 400 100 0 100">
    <p a="0 0.5" p1="0 0.5" p2="0 0.5"/><p a="1 0.5" p1="1 0.5" p2="1 0.5"/>
  </path>
  <image id="rider" i_id="box" vis="true" path="line" snap="true">
    <kp t="0" k="0" itpl="true" c="-1"/><kp t="1000" k="1" c="-1"/>
  </image>
</Clip>
<Clip id="kinds" w="10" h="10">
  <path id="way"/><image id="i" vis="true"/><particle id="p" vis="true"/><clip id="c" vis="true"/>
  <text id="t" vis="true"/>
</Clip>
<Clip id="flat" absolute_transform="true" w="0" h="100">
  <image id="a" i_id="box" vis="true"><kp t="0" p="0 50" py="-10 -5 10 -5 10 5 -10 5" c="-1"/></image>
</Clip>
<Clip id="self" w="10" h="10"><clip id="view" clip_id="self" vis="true"/></Clip>
<Clip id="ping" w="10" h="10"><clip id="view" clip_id="pong" vis="true"/></Clip>
<Clip id="pong" w="10" h="10"><clip id="view" clip_id="ping" vis="true"/></Clip>
)";

class ClipTest : public ClipDrawFixture {
protected:
    static void SetUpTestSuite() { LoadClipDeclarations(kClips); }

    Extent DrawnOnly(CClip& clip, const char* id) {
        for (CClipObject* child : clip.GetObjects()) child->SetVisible(child->GetId().Compare(id) == 0);
        clip.Draw(*renderer);
        return ExtentOf(TakeDraws());
    }
};

void ExpectExtent(const Extent& e, float left, float top, float right, float bottom) {
    EXPECT_NEAR(e.left, left, 0.01f);
    EXPECT_NEAR(e.top, top, 0.01f);
    EXPECT_NEAR(e.right, right, 0.01f);
    EXPECT_NEAR(e.bottom, bottom, 0.01f);
}

TEST_F(ClipTest, LoadBuildsTheVisibleItemsAndResetsOnRequest) {
    CClip clip;
    EXPECT_FALSE(clip.Load("nothing", true));
    EXPECT_TRUE(clip.GetObjects().empty());

    clip.SetPosition(CVector2(50, 60));
    clip.SetSize(CVector2(7, 8));
    ASSERT_TRUE(clip.Load("panel", false));
    EXPECT_STREQ(clip.GetName().Chars(), "panel");
    EXPECT_EQ(clip.GetObjects().size(), 2u);
    EXPECT_NE(clip.FindObject("bar"), nullptr);
    EXPECT_EQ(clip.FindObject("hidden"), nullptr);
    EXPECT_FLOAT_EQ(clip.GetPosition().x, 50);
    EXPECT_FLOAT_EQ(clip.GetStoredSize().y, 8);

    ASSERT_TRUE(clip.Load("panel", true));
    EXPECT_FLOAT_EQ(clip.GetPosition().x, 0);
    EXPECT_FLOAT_EQ(clip.GetStoredSize().x, 200);
    EXPECT_FLOAT_EQ(clip.GetStoredSize().y, 100);
    EXPECT_FLOAT_EQ(clip.GetSize().x, 200);

    CClip::SetBuildHiddenItems(true);
    clip.Load("panel", true);
    CClip::SetBuildHiddenItems(false);
    EXPECT_NE(clip.FindObject("hidden"), nullptr);

    // A failed load leaves the clip empty.
    EXPECT_FALSE(clip.Load("nothing", true));
    EXPECT_TRUE(clip.GetObjects().empty());
    EXPECT_TRUE(clip.GetName().IsEmpty());
    EXPECT_TRUE(DrawnOnly(clip, "dot").IsEmpty());
}

TEST_F(ClipTest, EveryDrawableKindIsBuiltAndPathsAreNotChildren) {
    CClip clip;
    ASSERT_TRUE(clip.Load("kinds", true));
    std::string kinds;
    for (const CClipObject* child : clip.GetObjects()) kinds += std::string(child->GetTypeName()) + " ";
    EXPECT_EQ(kinds, "image particle clip text ");
    ASSERT_EQ(clip.GetPaths().size(), 1u);
    EXPECT_NE(clip.FindPath("way"), nullptr);
    EXPECT_EQ(clip.FindObject("way"), nullptr);
}

TEST_F(ClipTest, ClipDeclaredWithoutWidthStaysFinite) {
    CClip clip;
    ASSERT_TRUE(clip.Load("flat", true));
    clip.SetPosition(CVector2(100, 100));
    clip.SetSize(CVector2(50, 200));
    const CClipObject* a = clip.FindObject("a");
    EXPECT_TRUE(std::isfinite(a->GetPosition().x) && std::isfinite(a->GetPosition().y));
    EXPECT_TRUE(std::isfinite(a->GetCorners().corners[2].x));
    clip.SetTime(0);
    EXPECT_TRUE(std::isfinite(a->GetPosition().x));
    // The region has no width: nothing shows.
    clip.Draw(*renderer);
    EXPECT_TRUE(TakeDraws().empty());
}

TEST_F(ClipTest, DeclaredRectanglePlacedScaledMirroredAndClipped) {
    struct Case {
        const char* name;
        float width, height, angle;
        int flags;
        Extent dot, bar;
    };
    // Position (500, 300). The dot is the declared origin's neighbourhood,
    // clipped to the quarter inside the rectangle; the bar is cut at the
    // rectangle's sides.
    const Case cases[] = {
        {"declared size", 200, 100, 0, 0, {400, 250, 410, 255}, {400, 290, 600, 310}},
        {"twice as wide", 400, 100, 0, 0, {300, 250, 320, 255}, {300, 290, 700, 310}},
        {"mirrored left-right", 400, 100, 0, 1, {680, 250, 700, 255}, {300, 290, 700, 310}},
        {"mirrored top-bottom", 200, 100, 0, 2, {400, 345, 410, 350}, {400, 290, 600, 310}},
        {"half turn", 200, 100, kPi, 0, {590, 345, 600, 350}, {400, 290, 600, 310}},
    };
    CClip clip;
    ASSERT_TRUE(clip.Load("panel", true));
    clip.SetPosition(CVector2(500, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clip.SetSize(CVector2(c.width, c.height));
        clip.SetAngle(c.angle);
        clip.SetFlags(c.flags);
        ExpectExtent(DrawnOnly(clip, "dot"), c.dot.left, c.dot.top, c.dot.right, c.dot.bottom);
        ExpectExtent(DrawnOnly(clip, "bar"), c.bar.left, c.bar.top, c.bar.right, c.bar.bottom);
    }
    // Drawing leaves the renderer as it was.
    EXPECT_FALSE(renderer->GetStateStack()->IsClipActive());
    EXPECT_FLOAT_EQ(renderer->GetTransform().m20, 0);
}

TEST_F(ClipTest, ColourAndAdditiveBlendingReachTheChildren) {
    CClip clip;
    ASSERT_TRUE(clip.Load("panel", true));
    clip.SetPosition(CVector2(100, 50));
    CColor half;
    half.Set(255, 128, 255, 255);
    clip.SetColor(half);
    clip.SetAdditive(true);
    clip.FindObject("dot")->SetVisible(false);
    clip.Draw(*renderer);
    const auto draws = TakeDraws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFF80FFFFu);
    EXPECT_EQ(draws[0].destBlend, 2u);
    EXPECT_EQ(renderer->GetBlendMode(), BlendNormal);
}

TEST_F(ClipTest, AbsoluteClipMovesItsChildrenWithTheTransform) {
    CClip clip;
    ASSERT_TRUE(clip.Load("abs", true));
    CClipObject* a = clip.FindObject("a");
    ASSERT_NE(a, nullptr);
    // The declared rectangle's centre is at the clip position.
    EXPECT_FLOAT_EQ(a->GetPosition().x, 50);
    EXPECT_FLOAT_EQ(a->GetPosition().y, 0);

    clip.SetPosition(CVector2(400, 300));
    clip.SetAngle(kPi / 2);
    clip.SetSize(CVector2(400, 100));
    // Moved, turned about the clip position and stretched along the clip's
    // own x axis: the same pose the track gives under the new transform.
    auto expectPose = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_NEAR(a->GetPosition().x, 400, 1e-3);
        EXPECT_NEAR(a->GetPosition().y, 400, 1e-3);
        EXPECT_NEAR(a->GetAngle(), kPi / 2, 1e-5);
        EXPECT_NEAR(a->GetCorners().corners[0].x, -20, 1e-3);
        EXPECT_NEAR(a->GetCorners().corners[0].y, -5, 1e-3);
    };
    expectPose("changed");
    clip.SetTime(0);
    expectPose("evaluated");

    // Drawn as evaluated, without the clip matrix, inside the placed
    // rectangle (x 350..450, y 100..500).
    const Extent e = DrawnOnly(clip, "a");
    ExpectExtent(e, 395, 380, 405, 420);
    // One on the rectangle's far side is cut there.
    ExpectExtent(DrawnOnly(clip, "b"), 395, 480, 405, 500);
}

TEST_F(ClipTest, JumpsVisitChildrenLastToFirstAndFramesFirstToLast) {
    CClip clip;
    ASSERT_TRUE(clip.Load("order", true));
    EventLog log;
    for (CClipObject* child : clip.GetObjects()) child->SetEventListener(&log);

    clip.SetTime(500);
    EXPECT_EQ(log.text, "second500 first500");
    log.text.clear();
    clip.AdvanceTo(1000);
    EXPECT_EQ(log.text, "second1000 first1000");

    log.text.clear();
    clip.SetTime(0);
    Frame(500);
    clip.Update();
    EXPECT_EQ(log.text, "first500 second500");

    // Drawn first to last: the first child's vertices come first.
    clip.SetPosition(CVector2(400, 300));
    clip.Draw(*renderer);
    const auto draws = TakeDraws();
    ASSERT_FALSE(draws.empty());
    EXPECT_LT(draws.front().vertices.front().x, 200);
    EXPECT_GT(draws.back().vertices.back().x, 200);
}

TEST_F(ClipTest, CopyMovesAlongItsOwnPath) {
    auto source = std::make_unique<CClip>();
    ASSERT_TRUE(source->Load("route", true));
    ASSERT_EQ(source->GetPaths().size(), 1u);
    EXPECT_EQ(source->FindObject("rider")->GetPath(), source->FindPath("line"));

    CClip copy(*source);
    CClip assigned;
    assigned = *source;
    source.reset();
    for (CClip* clip : {&copy, &assigned}) {
        CClipObject* rider = clip->FindObject("rider");
        ASSERT_NE(rider, nullptr);
        EXPECT_EQ(rider->GetPath(), clip->FindPath("line"));
        clip->SetTime(500);
        const CVector2 expected = clip->FindPath("line")->GetCurvePoint(0.5f);
        EXPECT_NEAR(rider->GetPosition().x, expected.x, 1e-3);
        EXPECT_NEAR(rider->GetPosition().x, 200, 1);
        EXPECT_NEAR(rider->GetPosition().y, 50, 1);
    }
}

TEST_F(ClipTest, ClipShowingItselfIsRefused) {
    CClip self;
    ASSERT_TRUE(self.Load("self", true));
    ASSERT_EQ(self.GetObjects().size(), 1u);
    auto* view = static_cast<CClipViewObject*>(self.GetObjects()[0]);
    EXPECT_TRUE(view->GetClip()->GetObjects().empty());

    // ping shows pong, whose view of ping is refused.
    CClip ping;
    ASSERT_TRUE(ping.Load("ping", true));
    const CClip* pong = static_cast<CClipViewObject*>(ping.GetObjects()[0])->GetClip();
    EXPECT_STREQ(pong->GetName().Chars(), "pong");
    ASSERT_EQ(pong->GetObjects().size(), 1u);
    EXPECT_TRUE(static_cast<const CClipViewObject*>(pong->GetObjects()[0])->GetClip()->GetObjects().empty());

    // The refused clip loads on its own.
    CClip again;
    EXPECT_TRUE(again.Load("pong", true));
    EXPECT_EQ(again.GetObjects().size(), 1u);
}

} // namespace
} // namespace bf::test
