// Clip and video scene objects: a started clip shows the end of its
// one-shot animations on first use, an unstarted one waits for Play, the
// one-shot duration, bounding-box and pixel hit tests, the started flag in
// saved state; a real WebM video played, hit in its own pixels, finished
// and closed, and replayed only when it loops.
#include <gtest/gtest.h>

#include <string>

#include "QuestTestSupport.h"
#include "quest/ClipObject.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/VideoObject.h"
#include "tests/anim/ClipTestSupport.h"

namespace qe {
namespace {

using test::Name;

// "mover": a "quad" picture moving from (5, 5) to (35, 5) in one second,
// and a looping "plain" one of two seconds; "loops": only a looping one.
const char kClips[] = R"(
<Clip id="mover" w="40" h="20">
  <image id="pic" i_id="quad" vis="true">
    <kp t="0" p="5 5" itpl="true" py="-5 -5 5 -5 5 5 -5 5" c="-1"/><kp t="1000" p="35 5" py="-5 -5 5 -5 5 5 -5 5" c="-1"/>
  </image>
  <image id="spin" i_id="plain" vis="true" at="1">
    <kp t="0" p="5 15" py="-5 -5 5 -5 5 5 -5 5" c="-1"/><kp t="2000" p="5 15" py="-5 -5 5 -5 5 5 -5 5" c="-1"/>
  </image>
</Clip>
<Clip id="loops" w="10" h="10">
  <image id="l" i_id="plain" vis="true" at="1">
    <kp t="0" p="5 5" py="-5 -5 5 -5 5 5 -5 5" c="-1"/><kp t="500" p="5 5" py="-5 -5 5 -5 5 5 -5 5" c="-1"/>
  </image>
</Clip>
)";

// The clips placed with their declared size centred on (100, 100), their
// top-left corner at (80, 90).
const char kStage[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Stage" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <clip id="started" guid="A" clip_id="mover" offset="100 100" size="40 20"/>
    <clip id="waiting" guid="B" clip_id="mover" offset="100 100" size="40 20" animation_flags="0"/>
    <clip id="exact" guid="C" clip_id="mover" offset="100 100" size="40 20" use_alpha="true" animation_flags="0"/>
    <clip id="twice" guid="D" clip_id="mover" offset="100 100" size="80 40" use_alpha="true" animation_flags="0"/>
    <clip id="loops" guid="E" clip_id="loops" offset="0 0" size="10 10"/>
    <clip id="unknown" guid="F" clip_id="no_such_clip" offset="0 0" size="10 10"/>
    <video id="once" guid="G" video_id="opaque.webm" offset="300 200" size="128 96" animation_flags="1"/>
    <video id="loop" guid="H" video_id="opaque.webm" offset="300 200" size="64 48" animation_flags="3" angle="1.5707963"/>
  </objects></scene_content>
</q>)";

class ClipVideoObjectTest : public test::QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        bf::test::LoadClipDeclarations(kClips);
        Build(kStage);
        stage = &SceneOf("Stage");
    }
    CClipObject& Clip(const char* name) { return *stage->GetClipObject(Name(name)); }
    bf::CVector2 PicPosition(CClipObject& clip) { return clip.GetObjects()[0]->GetPosition(); }

    CScene* stage = nullptr;
};

TEST_F(ClipVideoObjectTest, AStartedClipShowsTheEndOfItsOneShotAnimations) {
    CClipObject& started = Clip("started");
    EXPECT_TRUE(started.IsStarted());
    started.Update();
    EXPECT_EQ(PicPosition(started).x, 35);
    EXPECT_NE(started.GetClipFlags() & CClipObject::ClipPrepared, 0);

    CClipObject& waiting = Clip("waiting");
    waiting.Update();
    Frame(500);
    waiting.Update();
    EXPECT_EQ(PicPosition(waiting).x, 5);  // not advanced until played
    waiting.Play();
    Frame(500);
    waiting.Update();
    EXPECT_EQ(PicPosition(waiting).x, 20);
    waiting.Stop();
    EXPECT_FALSE(waiting.IsStarted());

    EXPECT_EQ(started.GetDuration(), 1000);  // the looping picture does not count
    EXPECT_EQ(Clip("loops").GetDuration(), -1);
}

TEST_F(ClipVideoObjectTest, ClipsAreHitByTheirBoxOrTheirOpaquePixels) {
    const struct {
        const char* clip;
        int x, y;
        bool hit;
    } cases[] = {
        {"waiting", 119, 109, true},   // the box's last pixel, over nothing
        {"waiting", 120, 100, false},  // outside the box
        {"exact", 82, 92, true},       // the quad's opaque corner at (5, 5)
        {"exact", 88, 98, false},      // its transparent part
        {"exact", 110, 92, false},     // inside the box, over nothing
        {"exact", 82, 102, true},      // the plain picture
        {"twice", 64, 84, true},       // drawn twice as large: content (2, 2)
        {"twice", 76, 96, false},      // content (8, 8)
        {"unknown", 0, 0, false},      // an empty clip has no size
    };
    for (const auto& c : cases)
        EXPECT_EQ(Clip(c.clip).HitTest(bf::CPoint(c.x, c.y)), c.hit) << c.clip << " at " << c.x << "," << c.y;
}

TEST_F(ClipVideoObjectTest, ARestoredStartedClipIsPreparedAtOnce) {
    CClipObject& waiting = Clip("waiting");
    CStateWriter writer;
    writer.Allocate(12);
    writer.WriteInt64(waiting.GetGuid());
    writer.WriteInt(0x40000000 | ObjectHidden);
    CStateReader reader(writer.GetData(), 12);
    ASSERT_TRUE(waiting.LoadState(reader));
    EXPECT_TRUE(waiting.IsStarted());
    EXPECT_FALSE(waiting.IsDrawn());
    EXPECT_EQ(PicPosition(waiting).x, 35);

    writer.Rewind();
    waiting.SaveState(writer);
    EXPECT_EQ(test::IntAt(std::vector<uint8_t>(writer.GetData(), writer.GetData() + 12), 8),
              0x40000000 | ObjectHidden);
}

TEST_F(ClipVideoObjectTest, VideosPlayFinishAndReplayOnlyWhenLooping) {
    bf::test::ScopedCurrentDir cd(bf::test::FixturePath("video"));
    CVideoObject& once = *stage->GetVideoObject(Name("once"));
    CVideoObject& loop = *stage->GetVideoObject(Name("loop"));
    EXPECT_FALSE(once.HitTest(bf::CPoint(300, 200)));  // closed
    stage->Enter();
    ASSERT_TRUE(once.IsOpen());
    ASSERT_TRUE(loop.IsOpen());
    EXPECT_TRUE(test::RecordedMessages().empty());
    EXPECT_EQ(once.GetDuration(), 1000);

    // Drawn at twice the video's 64 x 48: hit in its rectangle only.
    EXPECT_TRUE(once.HitTest(bf::CPoint(236, 152)));
    EXPECT_TRUE(once.HitTest(bf::CPoint(363, 247)));
    EXPECT_FALSE(once.HitTest(bf::CPoint(364, 200)));
    // Turned a quarter: 48 wide and 64 high on the screen.
    EXPECT_TRUE(loop.HitTest(bf::CPoint(300 + 23, 200 + 31)));
    EXPECT_FALSE(loop.HitTest(bf::CPoint(300 + 30, 200)));

    for (int i = 0; i < 60 && once.IsOpen(); ++i) {
        Frame(20);
        stage->Update();
    }
    EXPECT_FALSE(once.IsOpen());  // finished and closed
    EXPECT_TRUE(once.IsPlayFlagSet());  // until the scene is left
    EXPECT_TRUE(loop.IsOpen());
    stage->Leave(true);
    stage->Enter();
    EXPECT_FALSE(once.IsOpen());
    EXPECT_TRUE(loop.IsOpen());
    EXPECT_EQ(loop.GetPlayPosition(), 0);
    stage->Leave(true);
}

} // namespace
} // namespace qe
