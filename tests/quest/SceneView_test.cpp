// The scene view: the three fits at several view sizes, the clamp, point
// conversions both ways, the scene change with its videos, eased scrolls
// and zooms on the hand-moved clock, and the drawing transform.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QuestTestSupport.h"
#include "quest/SceneView.h"
#include "quest/VideoObject.h"

namespace qe {
namespace {

using test::Name;

const char kViews[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Wide" guid="1" flags="1" size="1366 768" work_area="171 0 1024 768"/>
    <scene id="Peek" guid="2" flags="2" size="683 384" work_area="0 0 683 384"/>
    <scene id="Small" guid="3" size="400 300" work_area="0 0 400 300"/>
    <scene id="Framed" guid="4" size="1000 800" work_area="100 50 600 500"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="pic" guid="A" image_id="plain" color="#255 9 9 9" offset="200 100" size="10 10"/>
    <video id="tv" guid="B" video_id="video/none.webm" animation_flags="3"/>
  </objects></scene_content>
</q>)";

class SceneViewTest : public test::QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        Build(kViews);
    }
    CSceneView view;
};

TEST_F(SceneViewTest, FitsAtSeveralViewSizes) {
    const struct {
        const char* scene;
        int mode, width, height;
        float scaleX, scaleY;
        int offsetX, offsetY;
    } cases[] = {
        {"Wide", 1, 1366, 768, 1, 1, 0, 0},     // the scene's own size
        {"Wide", 1, 1024, 768, 1, 1, 171, 0},   // exactly the work area
        {"Wide", 1, 1195, 768, 1, 1, 85, 0},    // half way to the whole width
        {"Wide", 1, 2732, 1536, 2, 2, 0, 0},    // twice the scene
        {"Wide", 1, 800, 768, 800.0f / 1366, 800.0f / 1366, 171, 0},  // narrower than the work area
        {"Wide", 0, 683, 768, 0.5f, 1, 0, 0},   // stretch
        {"Small", 0, 800, 600, 2, 2, 0, 0},
    };
    for (const auto& c : cases) {
        view.SetFitMode(c.mode);
        view.SetScene(&SceneOf(c.scene));
        view.SetViewSize(c.width, c.height);
        const std::string where = std::string(c.scene) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_FLOAT_EQ(view.GetScale().x, c.scaleX) << where;
        EXPECT_FLOAT_EQ(view.GetScale().y, c.scaleY) << where;
        EXPECT_EQ(view.GetOffset().x, c.offsetX) << where;
        EXPECT_EQ(view.GetOffset().y, c.offsetY) << where;
    }
}

TEST_F(SceneViewTest, ConversionsGoBothWays) {
    view.SetFitMode(CSceneView::FitOneAxis);
    view.SetScene(&SceneOf("Wide"));
    for (const auto& size : {bf::CPoint(1366, 768), bf::CPoint(1195, 768), bf::CPoint(640, 480), bf::CPoint(1920, 1080)}) {
        view.SetViewSize(size.x, size.y);
        for (const bf::CVector2& p : {bf::CVector2(0, 0), bf::CVector2(683.5f, 384.25f), bf::CVector2(1366, 768)}) {
            const bf::CVector2 back = view.ScreenToScene(view.SceneToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f) << size.x;
            EXPECT_NEAR(back.y, p.y, 1e-3f) << size.x;
        }
    }
    view.SetViewSize(1195, 768);
    const bf::CVector2 screen = view.SceneToScreen(bf::CVector2(85, 10));
    EXPECT_FLOAT_EQ(screen.x, 0);
    EXPECT_FLOAT_EQ(screen.y, 10);
    view.SetViewSize(1920, 1080);
    EXPECT_FLOAT_EQ(view.ScreenToScene(bf::CVector2(1920, 1080)).y, 768);
}

TEST_F(SceneViewTest, TheWorkAreaFitKeepsTheViewInsideIt) {
    view.SetFitMode(5);  // no fit: the scale stays 1
    view.SetScene(&SceneOf("Framed"));
    view.SetViewSize(400, 300);
    view.SetFitMode(CSceneView::FitWorkArea);
    EXPECT_EQ(view.GetOffset().x, 100);  // raised to the work area's left
    EXPECT_EQ(view.GetOffset().y, 50);
    view.ClampOffset(bf::CPoint(-900, -900));
    EXPECT_EQ(view.GetOffset().x, 300);  // 1000 - 400 - right margin 300
    EXPECT_EQ(view.GetOffset().y, 250);  // 800 - 300 - bottom margin 250

    // A scene smaller than the view ends aligned to its right and bottom.
    CSceneView small;
    small.SetScene(&SceneOf("Small"));
    small.SetFitMode(5);  // no fit
    small.SetViewSize(800, 600);
    small.ClampOffset(bf::CPoint(0, 0));
    EXPECT_EQ(small.GetOffset().x, -400);
    EXPECT_EQ(small.GetOffset().y, -300);
}

TEST_F(SceneViewTest, ChangingScenesEntersAndLeavesThem) {
    CScene& wide = SceneOf("Wide");
    auto* tv = static_cast<CVideoObject*>(wide.FindObject(Name("tv")));
    view.SetScene(&wide);
    EXPECT_EQ(wide.GetVisitCount(), 1);
    EXPECT_TRUE(tv->IsOpen());
    view.SetScene(&SceneOf("Peek"));  // a close-up: the videos go on
    EXPECT_TRUE(tv->IsOpen());
    EXPECT_EQ(SceneOf("Peek").GetVisitCount(), 1);
    view.SetScene(&wide);
    view.SetScene(nullptr);
    EXPECT_FALSE(tv->IsOpen());
    EXPECT_EQ(view.GetScene(), nullptr);
    view.AttachScene(&wide);
    EXPECT_EQ(wide.GetVisitCount(), 2);
}

TEST_F(SceneViewTest, ScrollsAndZoomsEaseOnTheClock) {
    view.SetFitMode(5);  // no fit: scale 1, half the scene's width visible
    view.SetScene(&SceneOf("Wide"));
    view.SetViewSize(683, 768);
    EXPECT_EQ(view.ScrollTo(bf::CPoint(0, 0)), 0);  // already there
    EXPECT_EQ(view.ScrollTo(bf::CPoint(-671, 0)), int(671.0f / 700 * 1000));
    Frame(479);
    view.Update();
    // Half way in time the eased factor is just under one half.
    const float e = (1 - std::cos(float(479) / (671.0f / 700 * 1000) * 3.1415f)) / 2;
    EXPECT_EQ(view.GetOffset().x, int(671 * e));
    Frame(1000);
    view.Update();
    EXPECT_FALSE(view.IsTransitionRunning());
    EXPECT_EQ(view.GetOffset().x, 671);

    view.SetViewLock(true);
    EXPECT_EQ(view.ScrollTo(bf::CPoint(0, 0)), 0);
    view.SetViewLock(false);

    // Zooming at a point keeps the scene point under it.
    view.SetScaleLimits(1, 2);
    view.ZoomAt(bf::CPoint(100, 100), 2);
    EXPECT_FLOAT_EQ(view.GetScale().x, 1);  // the zoom lock is on at start
    view.SetZoomLock(false);
    const bf::CVector2 before = view.ScreenToScene(bf::CVector2(100, 100));
    view.ZoomAt(bf::CPoint(100, 100), 2);
    EXPECT_FLOAT_EQ(view.GetScale().x, 2);
    const bf::CVector2 after = view.ScreenToScene(bf::CVector2(100, 100));
    EXPECT_NEAR(after.x, before.x, 1);
    EXPECT_NEAR(after.y, before.y, 1);

    // Zooming out to the minimum lasts |2 - 1| / 0.7 s.
    EXPECT_EQ(view.ZoomTo(bf::CPoint(0, 0), true), int(1 / 0.7f * 1000));
    Frame(2000);
    view.Update();
    EXPECT_FLOAT_EQ(view.GetScale().x, 1);
}

TEST_F(SceneViewTest, DrawsThroughItsTransform) {
    view.SetScene(&SceneOf("Wide"));
    view.SetFitMode(CSceneView::FitOneAxis);
    view.SetViewSize(683, 384);  // half the scene: scale 0.5, offset 0
    bf::CVector2 centre;
    const std::vector<uint32_t> colours = DrawnColours([&](bf::CRenderer& r) {
        view.Render(r);
        renderer->Flush();
        const auto& draws = platform::NullDevice().Draws();
        ASSERT_EQ(draws.size(), 1u);
        for (const platform::Vertex& v : draws[0].vertices) centre.AddInPlace(bf::CVector2(v.x + 0.5f, v.y + 0.5f));
        centre = centre.Divide(float(draws[0].vertices.size()));
    });
    EXPECT_EQ(colours, std::vector<uint32_t>{0xFF090909});
    // The picture's centre (200, 100) lands at (100, 50) of the 800 x 600
    // design space.
    EXPECT_NEAR(centre.x, 100, 0.5f);
    EXPECT_NEAR(centre.y, 50, 0.5f);
}

} // namespace
} // namespace qe
