// Image objects on the null device: their own size centred, the change
// thresholds of the cached corners, mirroring by corner order, additive
// blending, and frame animation on the frame time.
#include "anim/ImageObject.h"

#include <gtest/gtest.h>

#include <string>

#include "ClipObjectTestSupport.h"
#include "ClipTestSupport.h"
#include "graphics/RenderStateStack.h"

namespace bf::test {
namespace {

using misc::anim::CClipTransform;
using misc::anim::CImageObject;

// Each test draws an image through the renderer and judges it by the vertices, texture coordinates
// or blend factors that the null device records. The window and the design space are both 800 x
// 600, so expected values can be written directly in pixels. TakeDraws flushes and then clears the
// record, so a reading covers just the drawing since the previous one.
class ImageObjectTest : public ClipDrawFixture {
protected:
    Extent Drawn(CImageObject& image) {
        image.Draw(*renderer);
        return ExtentOf(TakeDraws());
    }
};

TEST_F(ImageObjectTest, NamedTextureStartsCentredWithItsOwnSize) {
    CImageObject image("box");
    EXPECT_STREQ(image.GetResourceName().Chars(), "box");
    // "box" is 40 x 20, so centred on (100, 50) it spans x from 80 to 120 and y from 40 to 60.
    image.SetPosition(CVector2(100, 50));
    const Extent e = Drawn(image);
    EXPECT_FLOAT_EQ(e.left, 80);
    EXPECT_FLOAT_EQ(e.top, 40);
    EXPECT_FLOAT_EQ(e.right, 120);
    EXPECT_FLOAT_EQ(e.bottom, 60);

    CImageObject unknown("missing");
    EXPECT_EQ(unknown.GetTexture(), nullptr);
    EXPECT_TRUE(unknown.GetResourceName().IsEmpty());
    unknown.SetPosition(CVector2(100, 50));
    EXPECT_TRUE(Drawn(unknown).IsEmpty());

    // Hidden: nothing drawn.
    image.SetVisible(false);
    EXPECT_TRUE(Drawn(image).IsEmpty());
}

TEST_F(ImageObjectTest, SmallChangesLeaveTheDrawnQuadAlone) {
    struct Case {
        const char* name;
        void (*change)(CImageObject&);
        bool moves;
    };
    const Case cases[] = {
        {"move by 0.05", [](CImageObject& i) { i.SetPosition(CVector2(0.05f, 0.05f)); }, false},
        {"move by 0.1", [](CImageObject& i) { i.SetPosition(CVector2(0.1f, 0)); }, true},
        {"turn by 0.001", [](CImageObject& i) { i.SetAngle(0.001f); }, false},
        {"turn by 0.01", [](CImageObject& i) { i.SetAngle(0.01f); }, true},
        {"corners by 0.09",
         [](CImageObject& i) { i.SetCorners(CQuad::FromRect(-20.09f, -10.09f, 40.18f, 20.18f)); }, false},
        {"one corner by 0.5",
         [](CImageObject& i) {
             CQuad q = i.GetCorners();
             q.corners[2].x += 0.5f;
             i.SetCorners(q);
         },
         true},
    };
    // A fresh image per case keeps small changes from adding up past a threshold. The first draw
    // settles the quad that the second is compared with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageObject image("box");
        image.SetPosition(CVector2());
        const Extent before = Drawn(image);
        c.change(image);
        const Extent after = Drawn(image);
        // Compared exactly, not within a tolerance: a turn by 0.001 would shift a corner by only
        // about 0.02, and even that must not show.
        const bool same = before.left == after.left && before.top == after.top && before.right == after.right &&
                          before.bottom == after.bottom;
        EXPECT_EQ(same, !c.moves);
    }
}

TEST_F(ImageObjectTest, FlipFlagsMirrorTheTextureWithinItsQuad) {
    // The texture coordinates drawn at the quad's top-left corner.
    const struct {
        int flags;
        float u, v;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}};
    CImageObject image("box");
    image.SetPosition(CVector2(100, 100));
    // One image serves all the cases, so going from flags 1 to 2 also checks that the earlier
    // mirroring is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        image.SetFlags(c.flags);
        image.Draw(*renderer);
        const auto draws = TakeDraws();
        // The quad stays in place under every flag; just the texture coordinates at its corners
        // change.
        EXPECT_EQ(ExtentOf(draws).left, 80);
        const CVector2 uv = UvNearest(draws, 80, 90);
        EXPECT_FLOAT_EQ(uv.x, c.u);
        EXPECT_FLOAT_EQ(uv.y, c.v);
    }
}

TEST_F(ImageObjectTest, AdditiveBlendingOnlyForTheImage) {
    CImageObject image("box");
    image.SetAdditive(true);
    image.Draw(*renderer);
    // Read before TakeDraws flushes, so Draw itself must have put the mode back, while the
    // recorded draw still carries the additive factors.
    EXPECT_EQ(renderer->GetBlendMode(), BlendNormal);
    const auto draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].srcBlend, 5u);
    EXPECT_EQ(draws[0].destBlend, 2u);
}

TEST_F(ImageObjectTest, FramesRunOnTheFrameTimeWhilePausedAndRestartAtPlay) {
    CItemRecord record({{0, false}, {1000, false}}, 0, 0);
    ClipItemDeclaration& item = record.Item();
    // The texture id has to be in the record before LoadFromDeclaration reads it.
    reinterpret_cast<ClipImageDeclaration*>(const_cast<uint8_t*>(item.GetPayload()))->m_TextureId.Assign("strip");
    // Both keys hold the same pose, so the left edge stays at x = 80 and leftU can sample a fixed
    // point.
    for (int i = 0; i < 2; ++i) {
        record.Keys()[i].m_Position = CVector2(100, 100);
        record.Keys()[i].m_Corners = CQuad::FromRect(-20, -10, 40, 20);
        record.Keys()[i].m_Color.Set(255, 255, 255, 255);
    }
    CImageObject image;
    image.LoadFromDeclaration(item, nullptr);
    ASSERT_NE(image.GetTexture(), nullptr);
    image.Play();
    image.AdvanceTo(0, true, CClipTransform::Identity());
    // The u drawn at the left edge: 0 for the first frame, 0.5 for the second.
    auto leftU = [&]() {
        image.Draw(*renderer);
        return UvNearest(TakeDraws(), 80, 90).x;
    };
    EXPECT_FLOAT_EQ(leftU(), 0);

    image.Pause();
    ASSERT_EQ(image.GetState(), CClipObject::StatePaused);
    // Frames last 100 ms each, so 150 ms falls in the second one, whose left edge has u = 0.5.
    Frame(150);
    image.Update();
    EXPECT_EQ(image.GetAnimationTime(), 150);
    EXPECT_FLOAT_EQ(leftU(), 0.5f);

    // Without a restart the animation time would still be 150 and the second frame would show.
    image.Play();
    EXPECT_FLOAT_EQ(leftU(), 0);
}

} // namespace
} // namespace bf::test
