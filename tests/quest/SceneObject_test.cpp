// Scene objects built from the records of a compiled description: every
// kind's fields, hit tests (transparent pixels, scaling, flips, turns,
// polygons, flags in groups), clones, saved state and the typed lookups
// with their fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QuestTestSupport.h"
#include "quest/AreaObject.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/VideoObject.h"

namespace qe {
namespace {

using test::Name;

// An offset is the centre of the drawn box: door at (100, 100) with size 10 covers 95 to 104 on
// both axes. Colours are alpha first. Angles are in radians: turned is half a turn, nearly about
// 0.29 degrees. Of the polygons, zone is a 40 x 40 square, spike the same size with a notch cut
// from its top down to (120, 320), and line has too few corners to enclose anything.
const char kRoom[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Room" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="door" guid="A" object_flags="65537" hint="Door" image_id="quad" color="#128 255 0 0"
           offset="100 100" size="10 10"/>
    <image id="mirror" guid="B" image_id="quad" offset="200 100" size="10 10" flip_h="true"/>
    <image id="big" guid="C" image_id="quad" offset="300 100" size="20 20"/>
    <image id="turned" guid="D" image_id="quad" offset="400 100" size="10 10" angle="3.14159265"/>
    <image id="nearly" guid="E" image_id="quad" offset="500 100" size="10 10" angle="0.005"/>
    <image id="flat" guid="F" image_id="quad" offset="600 100" size="0 10"/>
    <image id="upside" guid="G" image_id="quad" offset="700 100" size="10 10" flip_v="true"/>
    <image id="lost" guid="H" image_id="no_such_texture" offset="100 200" size="10 10"/>
    <area id="zone" guid="I">
      <point offset="0 300"/><point offset="40 300"/><point offset="40 340"/><point offset="0 340"/>
    </area>
    <area id="spike" guid="J">
      <point offset="100 300"/><point offset="120 320"/><point offset="140 300"/><point offset="140 340"/>
      <point offset="100 340"/>
    </area>
    <area id="line" guid="K"><point offset="0 0"/><point offset="50 50"/></area>
    <group id="box" guid="L">
      <image id="inner" guid="M" image_id="plain" offset="400 400" size="10 10"/>
      <image id="hidden" guid="N" object_flags="2" image_id="plain" offset="500 400" size="10 10"/>
      <clip id="reel" guid="O" clip_id="nothing" offset="1 2" size="3 4"/>
    </group>
    <clip id="film" guid="P" clip_id="nothing" use_alpha="true" offset="5 6" size="7 8" angle="0.5"
          animation_flags="0" flip_h="true"/>
    <video id="tv" guid="Q" video_id="video/tv.webm" alpha_video_id="video/tv_a.webm" animation_flags="3"
           offset="9 10" size="11 12" angle="1" flip_v="true"/>
  </objects></scene_content>
</q>)";

class SceneObjectTest : public test::QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        Build(kRoom);
        room = &SceneOf("Room");
    }
    // Finds top-level objects of the room only; the children of box have to be reached through the
    // group. The kind is compared before the static_cast, which checks nothing itself, so a test
    // that asks for the wrong class is reported by name.
    template <class Object>
    Object& Get(const char* name) {
        CSceneObject* object = room->FindObject(Name(name));
        EXPECT_NE(object, nullptr) << name;
        EXPECT_EQ(object->GetKind(), Object::kKind) << name;
        return static_cast<Object&>(*object);
    }

    CScene* room = nullptr;
};

TEST_F(SceneObjectTest, EveryKindTakesItsRecord) {
    const CImageObject& door = Get<CImageObject>("door");
    // 65537 is 65536 + 1, so only the 1 is left.
    EXPECT_EQ(door.GetFlags(), 1);  // the low 16 bits
    EXPECT_STREQ(door.GetHint(), "Door");
    EXPECT_STREQ(door.GetPath().Chars(), "Room/door");
    EXPECT_EQ(door.GetGuid(), 11);
    EXPECT_EQ(door.GetTexture(), bf::CTextureManager::GetInstance().GetTexture("quad"));
    EXPECT_EQ(door.GetColor().alpha, 128);
    EXPECT_EQ(door.GetColor().red, 255);
    EXPECT_EQ(door.GetPosition().x, 100);
    EXPECT_EQ(door.GetSize().y, 10);
    EXPECT_EQ(Get<CImageObject>("mirror").GetFlip(), CImageObject::FlipHorizontal);
    EXPECT_EQ(Get<CImageObject>("lost").GetTexture(), nullptr);
    EXPECT_STREQ(Get<CImageObject>("mirror").GetHint(), "");

    const CAreaObject& zone = Get<CAreaObject>("zone");
    EXPECT_EQ(zone.GetPointCount(), 4);
    // An area has no offset in its record: its box comes from the corners, 0 to 40 by 300 to 340,
    // and the position is the middle of that box.
    EXPECT_EQ(zone.GetPosition().x, 20);
    EXPECT_EQ(zone.GetPosition().y, 320);
    EXPECT_EQ(zone.GetSize().x, 40);
    EXPECT_EQ(zone.GetBounds().y, 300);

    const CGroupObject& box = Get<CGroupObject>("box");
    ASSERT_EQ(box.GetChildCount(), 3);
    // The group's record has no offset either; it answers the first child's 400, not a mean over
    // 400, 500 and 1.
    EXPECT_EQ(box.GetPosition().x, 400);
    EXPECT_EQ(box.GetChildren()[0]->GetScene(), room);
    EXPECT_EQ(box.FindChild(Name("hidden"))->GetFlags(), ObjectHidden);
    EXPECT_EQ(box.FindFirstInteractiveChild(), box.GetChildren()[0].get());
    EXPECT_EQ(room->FindObject(Name("inner")), nullptr);  // only top-level objects

    const CClipObject& film = Get<CClipObject>("film");
    // use_alpha gives the pixel hit test flag, and animation_flags 0 leaves the clip stopped.
    EXPECT_EQ(film.GetClipFlags(), CClipObject::ClipPixelHitTest);  // not started
    EXPECT_EQ(film.GetPosition().x, 5);
    EXPECT_EQ(film.GetSize().y, 8);
    EXPECT_FLOAT_EQ(film.GetAngle(), 0.5f);
    EXPECT_EQ(film.GetClip().GetFlags(), 1);
    // A clip without "animation_flags" is started.
    EXPECT_TRUE(static_cast<const CClipObject&>(*box.GetChildren()[2]).IsStarted());

    const CVideoObject& tv = Get<CVideoObject>("tv");
    EXPECT_TRUE(tv.IsPlayFlagSet());
    EXPECT_TRUE(tv.IsLooping());
    EXPECT_FALSE(tv.IsOpen());
    EXPECT_EQ(tv.GetPosition().y, 10);
    EXPECT_FLOAT_EQ(tv.GetAngle(), 1);
}

// The point's distance from the drawn box's corner is scaled to texture pixels, and the pixel
// shown there decides. For big, 20 wide from 290, x = 299 gives 9 * 10 / 20 = 4.5, column 4 and
// opaque; x = 309 gives 9.5, column 9 and transparent. A flip maps column c to 9 - c, so mirror at
// 204 goes from 9 to 0.
TEST_F(SceneObjectTest, ImagesAreHitByTheirOpaqueTexturePixels) {
    // "quad" is opaque in its top-left 5 x 5 texture pixels only.
    const struct {
        const char* image;
        int x, y;
        bool hit;
    } cases[] = {
        {"door", 96, 96, true},      // texture (1, 1)
        {"door", 104, 96, false},    // (9, 1): transparent
        {"door", 96, 104, false},    // (1, 9)
        {"door", 95, 95, true},      // the top-left corner, (0, 0)
        {"door", 105, 100, false},   // x = width: outside
        {"door", 94, 100, false},    // outside on the left
        {"mirror", 204, 96, true},   // (9, 1) mirrored to (0, 1)
        {"mirror", 196, 96, false},  // (1, 1) mirrored to (8, 1)
        {"mirror", 195, 96, false},  // (0, 1) mirrored to (9, 1), never to 10
        {"upside", 696, 104, true},  // (1, 9) mirrored to (1, 0)
        {"upside", 696, 96, false},
        {"big", 290, 90, true},      // drawn 20 wide: (0, 0)
        {"big", 309, 90, false},     // the drawn right edge minus one is column 9
        {"big", 299, 99, true},      // (4.5, 4.5)
        {"turned", 404, 104, true},  // half a turn: (9, 9) shows (0, 0)
        {"turned", 396, 96, false},
        {"nearly", 496, 96, true},   // below half a degree: as unrotated
        {"nearly", 504, 104, false},
        {"flat", 600, 100, false},   // drawn 0 wide
        {"lost", 100, 200, false},   // no texture
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get<CImageObject>(c.image).HitTest(bf::CPoint(c.x, c.y)), c.hit)
            << c.image << " at " << c.x << "," << c.y;
}

// A point is inside when a level ray from it crosses the outline an odd number of times. For
// spike, a ray to the right from (110, 320) touches the tip at x = 120 and crosses the edge at
// 140; counting the tip would make two and turn the hit into a miss. From (120, 310) it crosses at
// 130 and 140, so the notch is outside.
TEST_F(SceneObjectTest, AreasAreHitInsideTheirPolygon) {
    const struct {
        const char* area;
        int x, y;
        bool hit;
    } cases[] = {
        {"zone", 20, 320, true},   {"zone", 41, 320, false}, {"zone", 20, 299, false},
        {"zone", 40, 320, true},   // on a vertical edge
        {"zone", 20, 300, false},  // level with a horizontal edge: both ends are corners
        {"zone", 0, 320, true},    // on the left edge
        // The spike's tip (120, 320) is level with the ray and both its
        // neighbours lie above: not a crossing.
        {"spike", 110, 320, true}, {"spike", 130, 320, true}, {"spike", 120, 310, false},
        {"spike", 120, 330, true}, {"spike", 150, 320, false},
        {"line", 25, 25, false},  // two corners are never hit
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get<CAreaObject>(c.area).HitTest(bf::CPoint(c.x, c.y)), c.hit)
            << c.area << " at " << c.x << "," << c.y;
}

TEST_F(SceneObjectTest, GroupsAskTheirInteractiveChildrenAndMoveThemAll) {
    CGroupObject& box = Get<CGroupObject>("box");
    EXPECT_TRUE(box.HitTest(bf::CPoint(400, 400)));
    EXPECT_FALSE(box.HitTest(bf::CPoint(500, 400)));  // the hidden child
    // The flag only takes the child out of the group's own search. With hidden already left out,
    // inner was the child that answered at (400, 400), so the group now misses.
    box.GetChildren()[0]->SetFlag(ObjectNotInteractive);
    EXPECT_FALSE(box.HitTest(bf::CPoint(400, 400)));
    EXPECT_TRUE(box.GetChildren()[0]->HitTest(bf::CPoint(400, 400)));  // the child itself still is

    box.SetPosition(50, 60);
    // SetPosition puts each child at the same point instead of shifting it, so the distances
    // between them are lost; the hidden child moves too.
    for (const auto& child : box.GetChildren()) {
        EXPECT_EQ(child->GetPosition().x, 50);
        EXPECT_EQ(child->GetPosition().y, 60);
    }
    box.SetAngle(0.25f);
    EXPECT_FLOAT_EQ(box.GetAngle(), 0.25f);
    EXPECT_FLOAT_EQ(box.GetChildren()[2]->GetAngle(), 0.25f);
}

TEST_F(SceneObjectTest, ClonesAreIndependentCopies) {
    const CGroupObject& box = Get<CGroupObject>("box");
    std::unique_ptr<CSceneObject> copy = box.Clone();
    ASSERT_EQ(copy->GetKind(), KindGroup);
    auto& group = static_cast<CGroupObject&>(*copy);
    ASSERT_EQ(group.GetChildCount(), 3);
    EXPECT_NE(group.GetChildren()[0].get(), box.GetChildren()[0].get());
    EXPECT_EQ(group.GetChildren()[0]->GetRecord(), box.GetChildren()[0]->GetRecord());
    group.SetPosition(1, 1);
    EXPECT_EQ(box.GetPosition().x, 400);

    CImageObject& door = Get<CImageObject>("door");
    // Changed before cloning so that the copy has to take the current value: it must show 0.5, not
    // the 128 of 255 from the record, which is about 0.502.
    door.SetAlpha(0.5f);
    std::unique_ptr<CSceneObject> doorCopy = door.Clone();
    EXPECT_EQ(doorCopy->GetAlpha(), 0.5f);
    EXPECT_EQ(static_cast<CImageObject&>(*doorCopy).GetTexture(), door.GetTexture());
    EXPECT_EQ(doorCopy->GetGuid(), door.GetGuid());
    EXPECT_EQ(Get<CAreaObject>("zone").Clone()->GetSize().x, 40);
    EXPECT_EQ(static_cast<CClipObject&>(*Get<CClipObject>("film").Clone()).GetClipFlags(),
              CClipObject::ClipPixelHitTest);
    EXPECT_TRUE(static_cast<CVideoObject&>(*Get<CVideoObject>("tv").Clone()).IsLooping());
}

// A plain object's state is an 8-byte GUID and 4 bytes of flags, 12 in all. A group adds a 4-byte
// child count and then its children's states: 16 + 3 * 12 = 52. The GUID is what makes mirror
// refuse the state of another object.
TEST_F(SceneObjectTest, EachKindSavesAndRestoresItsState) {
    const struct {
        const char* name;
        int size;
    } cases[] = {{"door", 12}, {"zone", 12}, {"box", 16 + 3 * 12}, {"film", 12}, {"tv", 12}};
    for (const auto& c : cases) {
        CSceneObject& object = *room->FindObject(Name(c.name));
        EXPECT_EQ(object.GetStateSize(), c.size) << c.name;
        object.SetFlag(ObjectCollected);
        CStateWriter writer;
        writer.Allocate(object.GetStateSize());
        object.SaveState(writer);
        ASSERT_EQ(writer.GetLength(), c.size) << c.name;
        // Cleared after saving, so the flag seen after the load can only have come from the state.
        object.ClearFlag(ObjectCollected);
        CStateReader reader(writer.GetData(), writer.GetLength());
        EXPECT_TRUE(object.LoadState(reader)) << c.name;
        EXPECT_TRUE(object.HasFlag(ObjectCollected)) << c.name;
        // LoadState must consume exactly its own bytes, or the next object read from the same
        // reader, such as a group's next child, would start at the wrong place.
        EXPECT_EQ(reader.GetPosition(), c.size) << c.name;
        // Another object's state is refused.
        CStateReader other(writer.GetData(), writer.GetLength());
        EXPECT_FALSE(room->FindObject(Name("mirror"))->LoadState(other)) << c.name;
    }
}

TEST_F(SceneObjectTest, GroupStateOfAnotherChildCountIsRefused) {
    CGroupObject& box = Get<CGroupObject>("box");
    CStateWriter writer;
    writer.Allocate(box.GetStateSize());
    // A group state's 16-byte head written by hand: the right GUID, no flags, and 2 children where
    // box has 3. The GUID has to match, or the load would be refused before the count matters.
    writer.WriteInt64(box.GetGuid());
    writer.WriteInt(0);
    writer.WriteInt(2);
    CStateReader reader(writer.GetData(), writer.GetLength());
    EXPECT_FALSE(box.LoadState(reader));
    // A truncated state is refused too.
    CStateReader shortReader(writer.GetData(), 10);
    // Ten bytes hold the 8-byte GUID and only half of the 4-byte flags.
    EXPECT_FALSE(box.LoadState(shortReader));
}

TEST_F(SceneObjectTest, StartedFlagTravelsInBit30) {
    CVideoObject& tv = Get<CVideoObject>("tv");
    CStateWriter writer;
    writer.Allocate(12);
    tv.SaveState(writer);
    // The flags follow the 8-byte GUID, hence offset 8. The record gives tv no object flags, so
    // the started bit, 1 << 30, stands alone.
    EXPECT_EQ(test::IntAt(std::vector<uint8_t>(writer.GetData(), writer.GetData() + 12), 8), 0x40000000);
    // A hidden, not started state.
    writer.Rewind();
    // Bit 30 is clear here while tv's play flag is still set, so the load has to take the flag
    // away and not only be able to set it.
    writer.WriteInt64(tv.GetGuid());
    writer.WriteInt(ObjectHidden);
    CStateReader reader(writer.GetData(), 12);
    ASSERT_TRUE(tv.LoadState(reader));
    EXPECT_FALSE(tv.IsPlayFlagSet());
    EXPECT_FALSE(tv.IsDrawn());
}

// The Get lookups report a failure in a message and answer the quest's fallback of the wanted
// type, never null here. A child of another type fails like an absent one: reel exists but is a
// clip. The Try lookups also hand out the fallback, but tell of the failure by returning false and
// show no message.
TEST_F(SceneObjectTest, TypedLookupsAnswerTheFallbackAndReportOnce) {
    const CGroupObject& box = Get<CGroupObject>("box");
    EXPECT_EQ(box.GetImageObject(Name("inner")), box.GetChildren()[0].get());
    EXPECT_TRUE(test::RecordedMessages().empty());

    CImageObject* image = box.GetImageObject(Name("reel"));
    EXPECT_EQ(image, quest->GetFallbacks().GetImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(test::RecordedMessages(),
              std::vector<std::string>{"Error: Can't find object or object has different type.\nId: 'reel'  "
                                       "Type: 'Image'  Scene: 'box'."});
    // Emptied so that the later check for no messages speaks of the Try lookups alone.
    platform::ClearRecordedMessageBoxes();

    CClipObject* clip = nullptr;
    EXPECT_TRUE(box.TryGetClipObject(Name("reel"), clip));
    EXPECT_EQ(clip, box.GetChildren()[2].get());
    CAreaObject* area = nullptr;
    EXPECT_FALSE(box.TryGetAreaObject(Name("missing"), area));
    EXPECT_EQ(area, quest->GetFallbacks().GetArea());
    EXPECT_TRUE(test::RecordedMessages().empty());

    // The fallbacks are record-less objects of the start scene that draw
    // nothing and are never hit.
    EXPECT_EQ(image->GetGuid(), 0);
    EXPECT_STREQ(image->GetPath().Chars(), "Room/");
    EXPECT_STREQ(image->GetHint(), "");
    EXPECT_FALSE(image->HitTest(bf::CPoint(0, 0)));
    EXPECT_FALSE(quest->GetFallbacks().GetVideo()->IsLooping());
    // A lookup on the fallback group ends at the quest's fallback as well, so chained lookups
    // still give an object.
    EXPECT_EQ(quest->GetFallbacks().GetGroup()->GetVideoObject(Name("x")), quest->GetFallbacks().GetVideo());
}

TEST_F(SceneObjectTest, ImageAnimationRunsOnTheQuestClock) {
    CImageObject& door = Get<CImageObject>("door");
    door.SetTexture("strip");
    EXPECT_EQ(door.GetAnimationDuration(), 200);
    // Speed divides the duration: 200 / 2 = 100. Speed 0 answers 0 and must not lead to a
    // division.
    door.SetSpeed(2);
    EXPECT_EQ(door.GetAnimationDuration(), 100);
    door.SetSpeed(0);
    EXPECT_EQ(door.GetAnimationDuration(), 0);
    door.SetSpeed(1);

    // The strip's first frame is opaque, its second transparent.
    EXPECT_TRUE(door.HitTest(bf::CPoint(100, 100)));
    // Frame advances the clock, and the object takes the time over in Update. At 150 of 200 the
    // second frame is showing, so the same point now misses.
    Frame(150);
    door.Update();
    EXPECT_EQ(door.GetAnimationTime(), 150);
    EXPECT_FALSE(door.HitTest(bf::CPoint(100, 100)));
    door.SetPaused(true);
    Frame(20);
    door.Update();
    EXPECT_EQ(door.GetAnimationTime(), 150);
    door.SeekToFrame(0);
    EXPECT_EQ(door.GetAnimationTime(), 0);
    // The quest is paused before the object is released, so the object runs again but its clock
    // gives it no time: the 20 that follow leave it at 0.
    quest->Pause(true);
    door.SetPaused(false);
    Frame(20);
    door.Update();
    EXPECT_EQ(door.GetAnimationTime(), 0);  // the quest's clock stands still
    quest->Pause(false);
    EXPECT_FALSE(quest->IsPaused());
}

} // namespace
} // namespace qe
