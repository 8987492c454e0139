// Clip views: the nested clip's size from the view's corners, placement of
// the nested clip inside the outer one, time and state handed down, copies,
// and views of clips that do not exist.
#include "anim/ClipViewObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClipTestSupport.h"

namespace bf::test {
namespace {

using misc::anim::CClip;
using misc::anim::CClipObject;
using misc::anim::CClipTransform;
using misc::anim::CClipViewObject;

// "inner": 100 x 50 with a 20 x 10 image at its centre moving right by 50
// over a second. "outer": a view of "inner" stretched to 200 x 100 at
// (200, 100). "lost": a view of a clip that is not declared.
const char kClips[] = R"(
<Clip id="inner" w="100" h="50">
  <image id="img" i_id="box" vis="true">
    <kp t="0" p="50 25" py="-10 -5 10 -5 10 5 -10 5" c="-1" itpl="true"/>
    <kp t="1000" p="100 25" py="-10 -5 10 -5 10 5 -10 5" c="-1"/>
  </image>
</Clip>
<Clip id="outer" w="800" h="600">
  <clip id="view" clip_id="inner" vis="true">
    <kp t="0" p="200 100" py="-100 -50 100 -50 100 50 -100 50" c="-1"/>
    <kp t="1000" p="200 100" py="-100 -50 100 -50 100 50 -100 50" c="-1"/>
  </clip>
</Clip>
<Clip id="lost" w="800" h="600">
  <clip id="view" clip_id="nowhere" vis="true"><kp t="0" p="200 100" py="-100 -50 100 -50 100 50 -100 50" c="-1"/></clip>
</Clip>
)";

class ClipViewObjectTest : public ClipDrawFixture {
protected:
    static void SetUpTestSuite() { LoadClipDeclarations(kClips); }
};

TEST_F(ClipViewObjectTest, CornersSetTheNestedClipsSize) {
    CClipViewObject view(ClipId("inner"));
    EXPECT_STREQ(view.GetTypeName(), CClipViewObject::TypeName());
    EXPECT_STREQ(view.GetResourceName().Chars(), "inner");
    const struct {
        CQuad corners;
        float width, height;
    } cases[] = {
        {CQuad::FromRect(-50, -20, 100, 40), 100, 40},
        // A quad given mirrored: the extent counts, not its sign.
        {{{{50, 20}, {-50, 20}, {-50, -20}, {50, -20}}}, 100, 40},
    };
    for (const auto& c : cases) {
        view.SetCorners(c.corners);
        EXPECT_FLOAT_EQ(view.GetClip()->GetStoredSize().x, c.width);
        EXPECT_FLOAT_EQ(view.GetClip()->GetStoredSize().y, c.height);
        const CQuad back = view.GetCorners();
        EXPECT_FLOAT_EQ(back.corners[0].x, -c.width / 2);
        EXPECT_FLOAT_EQ(back.corners[2].y, c.height / 2);
    }
    view.ResetCorners();
    EXPECT_FLOAT_EQ(view.GetClip()->GetStoredSize().x, 100);
    EXPECT_FLOAT_EQ(view.GetClip()->GetStoredSize().y, 50);
}

TEST_F(ClipViewObjectTest, NestedClipDrawsAtTheViewsPlacementAndFollowsItsTime) {
    CClip outer;
    ASSERT_TRUE(outer.Load("outer", true));
    outer.SetPosition(CVector2(400, 300));
    auto* view = static_cast<CClipViewObject*>(outer.FindObject("view"));
    ASSERT_NE(view, nullptr);
    const CClip* inner = view->GetClip();
    EXPECT_FLOAT_EQ(inner->GetStoredSize().x, 200);
    EXPECT_FLOAT_EQ(inner->GetPosition().x, 200);

    // The inner image, twice as large as declared, centred on the view.
    outer.Draw(*renderer);
    Extent e = ExtentOf(TakeDraws());
    EXPECT_NEAR(e.left, 180, 0.01);
    EXPECT_NEAR(e.top, 90, 0.01);
    EXPECT_NEAR(e.right, 220, 0.01);
    EXPECT_NEAR(e.bottom, 110, 0.01);

    // A jump of the outer clip reaches the nested objects.
    outer.SetTime(500);
    EXPECT_FLOAT_EQ(inner->FindObject("img")->GetPosition().x, 75);
    outer.Draw(*renderer);
    e = ExtentOf(TakeDraws());
    EXPECT_NEAR(e.left, 230, 0.01);

    // Stop, mute and flags are handed down.
    view->Stop();
    EXPECT_EQ(inner->FindObject("img")->GetState(), CClipObject::StateStopped);
    view->SetMuted(true);
    EXPECT_TRUE(inner->IsMuted());
    EXPECT_TRUE(inner->FindObject("img")->IsMuted());
    view->AddFlags(3);
    view->RemoveFlags(1);
    EXPECT_EQ(inner->GetFlags(), 2);

    // A copy holds a clip of its own.
    std::unique_ptr<CClipObject> copy(view->Clone());
    const CClip* copied = static_cast<CClipViewObject*>(copy.get())->GetClip();
    ASSERT_EQ(copied->GetObjects().size(), 1u);
    EXPECT_NE(copied->GetObjects()[0], inner->GetObjects()[0]);
    EXPECT_EQ(copied->GetFlags(), 2);
}

TEST_F(ClipViewObjectTest, ViewOfAnUndeclaredClipShowsAndPlaysNothing) {
    CClip clip;
    ASSERT_TRUE(clip.Load("lost", true));
    auto* view = static_cast<CClipViewObject*>(clip.FindObject("view"));
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->GetResourceName().Chars(), "nowhere");
    EXPECT_TRUE(view->GetClip()->GetObjects().empty());
    clip.SetPosition(CVector2(400, 300));
    Frame(100);
    clip.Update();
    clip.SetTime(0);
    clip.Draw(*renderer);
    EXPECT_TRUE(TakeDraws().empty());
}

} // namespace
} // namespace bf::test
