// The playback base of clip objects: the track walk in every mode, cycle
// positions, interpolation, event points, play/pause/stop and the
// transforms, on a recording kind and a hand-moved clock.
#include "anim/ClipObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AnimTestSupport.h"
#include "ClipObjectTestSupport.h"
#include "core/TimeManager.h"

namespace bf::test {
namespace {

using misc::anim::CClipTransform;
using misc::anim::COrientedQuad;

class ClipObjectTest : public ClipClockFixture {
protected:
    // Leaves positions unchanged, so the logs show the key points' own x values.
    const CClipTransform m_Identity = CClipTransform::Identity();
};

// Event ids "t<time>" at every key time, so the event log shows the match
// times in firing order.
std::vector<std::pair<int, std::string>> EventsAtKeys(const std::vector<TestKey>& keys) {
    std::vector<std::pair<int, std::string>> events;
    for (const TestKey& key : keys) {
        // Keys that share a time get one event point between them. Two keys at 0 still log "t0
        // t0", because each applied key looks up the event at its time.
        bool seen = false;
        for (const auto& e : events) seen = seen || e.first == key.time;
        if (!seen) events.push_back({key.time, "t" + std::to_string(key.time)});
    }
    return events;
}

// Each expected string lists the keys passed, then a blended pose if the clock stops between keys.
// In "loop wraps at the pass end", going from 1900 to 2500 passes key 1 at 2000 (10), enters the
// next pass at key 0 (0) and ends half-way (5). In "reverse loop", 1200 is 200 into the second
// backward pass, at track time 800: 10 + 10 * 300 / 500 = 16.
TEST_F(ClipObjectTest, TrackWalkAppliesPassedKeysInTravelOrder) {
    struct Case {
        const char* name;
        std::vector<TestKey> keys;
        int mode, direction;
        std::vector<int> times;  // AdvanceTo after Play; the last one is checked
        const char* positions;
        const char* events;
        // The marker is -2 because -1 is a real value: a stopped object reports it as its last
        // evaluated time.
        int last = -2;  // the last evaluated time when not the last clock (-2)
    };
    // A clamped track whose end was passed keeps the evaluation time of the
    // pass that reached it.
    const Case cases[] = {
        {"loop wraps at the pass end", {{0, true}, {1000, false}}, 1, 0, {1900, 2500}, "10 0 5", "t1000 t0"},
        {"ping-pong walks back", {{0, false}, {1000, false}}, 2, 0, {2000}, "0 10 0", "t0 t1000 t0"},
        {"clamp holds after the end", {{0, false}, {1000, false}}, 0, 0, {1500, 3000}, "", "", 1500},
        {"clamp first pass", {{0, true}, {1000, false}}, 0, 0, {250}, "0 2.5", "t0"},
        {"reverse loop", {{0, true}, {500, true}, {1000, true}}, 1, 1, {1200}, "20 10 0 20 16",
         "t1000 t500 t0 t1000"},
        {"reverse ping-pong", {{0, true}, {1000, true}}, 2, 1, {2500}, "10 0 10 5", "t1000 t0 t1000"},
        {"unchanged clock fires nothing again", {{0, false}, {500, false}}, 1, 0, {700, 700}, "", ""},
        {"no span loops as clamp", {{0, false}, {0, false}}, 1, 0, {500}, "0 10", "t0 t0"},
        {"no span ping-pong as clamp", {{500, false}, {500, false}}, 2, 0, {100, 900}, "", "", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItemRecord record(c.keys, c.mode, c.direction, {}, EventsAtKeys(c.keys));
        CRecordingObject object;
        object.LoadFromDeclaration(record.Item(), nullptr);
        object.Play();
        for (int t : c.times) {
            // Clearing before every step leaves just the last one in the logs; the earlier times
            // merely bring the track to its starting place.
            object.ClearLogs();
            object.AdvanceTo(t, true, m_Identity);
        }
        EXPECT_EQ(object.m_Log, c.positions);
        EXPECT_EQ(object.m_Events, c.events);
        EXPECT_EQ(object.GetLastEvaluatedTime(), c.last == -2 ? c.times.back() : c.last);
    }
}

// A jump to 500 skips the key at 0 without firing "t0". The point at 500 then counts as done, so
// advancing to the same time adds nothing, and 1200 fires the end key of the clamped track.
TEST_F(ClipObjectTest, SetTimeFiresOnlyThePointsAtTheNewTime) {
    const std::vector<TestKey> keys{{0, false}, {500, false}, {1000, false}};
    CItemRecord record(keys, 0, 0, {}, EventsAtKeys(keys));
    CRecordingObject object;
    object.LoadFromDeclaration(record.Item(), nullptr);
    object.Play();
    object.SetTime(500, true, m_Identity);
    EXPECT_EQ(object.m_Events, "t500");
    object.ClearLogs();
    object.AdvanceTo(500, true, m_Identity);
    EXPECT_EQ(object.m_Events, "");
    object.AdvanceTo(1200, true, m_Identity);
    EXPECT_EQ(object.m_Events, "t1000");
}

// Without Play, SetTime poses the object but fires no events. The track loops, yet 2000 shows the
// end key (10), since an exact multiple of the span counts as the end of a pass. A time before the
// first key sets no position, and a single key holds at any later time tried here.
TEST_F(ClipObjectTest, StoppedObjectShowsStillPoses) {
    struct Case {
        std::vector<TestKey> keys;
        int time;
        const char* positions;
    };
    const Case cases[] = {
        {{{0, true}, {1000, false}}, 250, "2.5"},
        {{{0, false}, {1000, false}}, 250, "0"},
        {{{0, true}, {1000, false}}, 2000, "10"},
        {{{100, true}, {1000, false}}, 50, ""},
        // Keys at one time: fraction 0, not a division by zero.
        {{{500, true}, {500, true}, {1000, false}}, 500, "0"},
        {{{300, false}}, 900, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        CItemRecord record(c.keys, 1, 0, {}, EventsAtKeys(c.keys));
        CRecordingObject object;
        object.LoadFromDeclaration(record.Item(), nullptr);
        // Keeps whatever loading may have logged out of the comparison.
        object.ClearLogs();
        object.SetTime(c.time, true, m_Identity);
        EXPECT_EQ(object.m_Log, c.positions);
        EXPECT_EQ(object.m_Events, "");
        EXPECT_EQ(object.GetState(), CClipObject::StateStopped);
    }
}

// Direction 1 mirrors the forward position within the span of 1000: clamped time 300 gives 700. A
// loop at 2000 gives 1000 forwards and 0 backwards, the end of a pass rather than the start of the
// next. Ping-pong at 1500 is on its way back, at 500.
TEST_F(ClipObjectTest, CyclePositionsAndDurations) {
    struct Case {
        int mode, direction, time, position;
    };
    const Case cases[] = {
        {0, 0, 1500, 1000}, {0, 0, -5, 0},      {0, 1, 300, 700},    {1, 0, 2500, 500},
        {1, 0, 2000, 1000}, {1, 0, 0, 0},       {1, 1, 2500, 500},   {1, 1, 2000, 0},
        {2, 0, 1500, 500},  {2, 0, 2000, 0},    {2, 0, 2500, 500},   {2, 1, 1500, 500},
        {2, 1, 500, 500},   {2, 1, 200, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.direction << " at " << c.time);
        CItemRecord record({{0, false}, {1000, false}}, c.mode, c.direction);
        CRecordingObject object;
        object.LoadFromDeclaration(record.Item(), nullptr);
        object.SetTime(c.time, false, m_Identity);
        EXPECT_EQ(object.GetCyclePosition(), c.position);
        // A ping-pong cycle counts the way there and back, hence twice the span.
        EXPECT_EQ(object.GetDuration(), c.mode == 2 ? 2000 : 1000);
    }
    // Both keys at 0 leave no span to divide by, so the position stays 0 at any time.
    CItemRecord flat({{0, false}, {0, false}}, 1, 0);
    CRecordingObject object;
    object.LoadFromDeclaration(flat.Item(), nullptr);
    object.SetTime(700, false, m_Identity);
    EXPECT_EQ(object.GetCyclePosition(), 0);
}

TEST_F(ClipObjectTest, InterpolatesColoursFlagsAndGeometry) {
    CRecordingObject object;
    ClipKeyPoint from{}, to{};
    // The arguments run alpha, red, green, blue. Alpha and red fall while green rises, and each
    // meets at 127.5, which is cut to 127.
    from.m_Color.Set(255, 255, 0, 10);
    to.m_Color.Set(0, 0, 255, 11);
    from.m_FlipFlags = 1;
    to.m_FlipFlags = 2;
    from.m_CommandFlags = 4;
    to.m_CommandFlags = 8;
    from.m_Angle = 0;
    to.m_Angle = 2;
    from.m_Corners = CQuad::FromRect(0, 0, 10, 10);
    // FromRect takes x, y, width and height, so corner 2 of this rectangle is at x = -10 + 30 =
    // 20. Half-way from the other's 10 that makes 15.
    to.m_Corners = CQuad::FromRect(-10, -10, 30, 30);

    object.Interpolate(from, to, 0.5f);
    const ClipKeyPoint& out = object.GetInterpolatedKey();
    EXPECT_EQ(out.m_Color.alpha, 127);
    EXPECT_EQ(out.m_Color.red, 127);
    EXPECT_EQ(out.m_Color.green, 127);
    EXPECT_EQ(out.m_Color.blue, 10);  // 10.5 truncated
    EXPECT_FLOAT_EQ(out.m_Angle, 1.0f);
    EXPECT_FLOAT_EQ(out.m_Corners.corners[2].x, 15.0f);
    EXPECT_FLOAT_EQ(out.m_Corners.corners[0].y, -5.0f);

    struct Case {
        float fraction;
        int flip, command;
    };
    // Flags cannot be blended. Half-way, the flip flags still come from the first key, while the
    // command flags are 0. Fractions as close to an end as 0.0005 and 0.9995 take that end's key
    // for both.
    const Case cases[] = {{0.9995f, 2, 8}, {0.0005f, 1, 4}, {0.5f, 1, 0}, {0.0f, 1, 4}, {1.0f, 2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        object.Interpolate(from, to, c.fraction);
        EXPECT_EQ(object.GetInterpolatedKey().m_FlipFlags, c.flip);
        EXPECT_EQ(object.GetInterpolatedKey().m_CommandFlags, c.command);
    }
}

// From 0.9 to 0.1 a closed path goes forward by 0.2 over the seam, so three quarters of the way is
// 1.05, which wraps to 0.05. An open path runs back through 0.5. Parameters outside 0 to 1 are
// wrapped first: -0.25 counts as 0.75, and half-way to 0.25 is 0.5; 2.5 counts as 0.5.
TEST_F(ClipObjectTest, PathParametersTakeTheShortWayRoundAClosedPath) {
    struct Case {
        float from, to, fraction;
        bool closed;
        float expected;
    };
    const Case cases[] = {
        {0.9f, 0.1f, 0.25f, true, 0.95f}, {0.9f, 0.1f, 0.5f, true, 1.0f}, {0.9f, 0.1f, 0.75f, true, 0.05f},
        {0.1f, 0.9f, 0.5f, true, 1.0f},   {0.9f, 0.1f, 0.5f, false, 0.5f}, {-0.25f, 0.25f, 0.5f, false, 0.5f},
        {2.5f, 0.5f, 0.5f, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.fraction);
        const float k = CClipObject::InterpolatePathParameter(c.from, c.to, c.fraction, c.closed);
        // 1.0 and 0.0 are the same place on a closed path.
        EXPECT_NEAR(c.closed && k < 0.5f && c.expected > 0.99f ? k + 1.0f : k, c.expected, 1e-4);
    }
}

TEST_F(ClipObjectTest, EventPointsFireOnceEvenWhenMuted) {
    const std::vector<TestKey> keys{{0, false}, {1000, false}};
    // Of several event points at one key's time, the first with a non-empty id fires: the empty
    // one is passed over and "second" stays silent.
    CItemRecord record(keys, 0, 0, {}, {{0, ""}, {0, "first"}, {0, "second"}, {1000, "end"}});
    CRecordingObject object;
    object.LoadFromDeclaration(record.Item(), nullptr);
    object.SetMuted(true);
    object.Play();
    object.AdvanceTo(1000, true, m_Identity);
    EXPECT_EQ(object.m_Events, "first end");
    // With no listener, the jump back to 0 reaches an event point but has nobody to tell, so the
    // log keeps its old text.
    object.SetEventListener(nullptr);
    object.SetTime(0, true, m_Identity);
    EXPECT_EQ(object.m_Events, "first end");
}

TEST_F(ClipObjectTest, ClockFollowsRootTimeThenTimerThroughPauseAndStop) {
    CItemRecord record({{0, false}, {1000, false}}, 1, 0);
    CRecordingObject object;
    object.LoadFromDeclaration(record.Item(), nullptr);
    Frame(300);
    EXPECT_EQ(object.GetTime(), 300);
    object.Play();
    // Play sets the last evaluated time one millisecond before the clock, so that a point exactly
    // at the starting time still lies ahead and fires on the next advance.
    EXPECT_EQ(object.GetLastEvaluatedTime(), 299);
    object.Pause();
    object.Pause();
    EXPECT_EQ(object.GetState(), CClipObject::StatePaused);
    Frame(500);
    EXPECT_EQ(object.GetTime(), 300);  // a paused timer stands still
    object.Play();
    Frame(100);
    EXPECT_EQ(object.GetTime(), 400);  // one Play resumes after two Pauses
    object.Stop();
    EXPECT_EQ(object.GetState(), CClipObject::StateStopped);
    EXPECT_EQ(object.GetTime(), 0);
    EXPECT_EQ(object.GetLastEvaluatedTime(), -1);
    Frame(100);
    // Once played, the object reads its own timer, so after Stop it stays at 0 while root time
    // moves on.
    EXPECT_EQ(object.GetTime(), 0);

    // An object on its own clock runs with that clock.
    CClock* clock = CTimeManager::GetInstance().CreateClock("ClipObjectTest", nullptr);
    {
        // The object and its clone live in an inner scope so that both are gone before the clock
        // they were built on is destroyed.
        CRecordingObject timed(clock);
        Frame(50);
        clock->Pause(true);
        Frame(50);
        EXPECT_EQ(timed.GetTime(), 50);
        std::unique_ptr<CClipObject> copy(timed.Clone());
        EXPECT_EQ(copy->GetTime(), 50);
    }
    CTimeManager::GetInstance().DestroyClock(clock);
}

TEST_F(ClipObjectTest, SettersAndLoading) {
    CItemRecord record({{0, false}, {1000, false}}, 2, 1);
    CRecordingObject object;
    EXPECT_EQ(object.GetKeyCount(), 0);
    EXPECT_TRUE(object.GetSoundIdAt(0).IsEmpty());
    // Before loading there is no track, so both calls must do nothing: Pause in particular must
    // not move a stopped object to paused.
    object.SetTime(100, true, m_Identity);  // nothing without key points
    object.Pause();
    EXPECT_EQ(object.GetState(), CClipObject::StateStopped);

    object.LoadFromDeclaration(record.Item(), nullptr);
    EXPECT_EQ(object.GetLoopMode(), 2);
    EXPECT_EQ(object.GetDirection(), 1);
    // Values out of range are refused, not clamped: loop mode stays 2 and direction stays 1, as
    // loaded.
    for (int bad : {5, -1, 3}) object.SetLoopMode(bad);
    object.SetDirection(2);
    EXPECT_EQ(object.GetLoopMode(), 2);
    EXPECT_EQ(object.GetDirection(), 1);
    EXPECT_EQ(std::string(object.GetId().Chars()), "item");

    // Editing makes a private copy; the record stays as it was, and a clone
    // gets a copy of its own.
    ClipKeyPoint* key = object.FindKeyPointForEdit(1000);
    ASSERT_NE(key, nullptr);
    key->m_Position.x = 99;
    EXPECT_FLOAT_EQ(record.Keys()[1].m_Position.x, 10.0f);
    std::unique_ptr<CClipObject> copy(object.Clone());
    // Writing through the old pointer after cloning shows that the clone does not share the edited
    // keys: it keeps 99 while the source goes to 77.
    key->m_Position.x = 77;
    EXPECT_FLOAT_EQ(copy->FindKeyPoint(1000)->m_Position.x, 99.0f);
    // The lookup wants an exact key time; 500 lies between two keys and gives null.
    EXPECT_EQ(object.FindKeyPoint(500), nullptr);

    object.AddFlags(5);
    object.RemoveFlags(1);
    EXPECT_EQ(object.GetFlags(), 4);
    object.AddCommandFlags(3);
    object.RemoveCommandFlags(2);
    EXPECT_EQ(object.GetCommandFlags(), 1);
}

TEST_F(ClipObjectTest, TransformsAndOrientedQuads) {
    ClipDeclaration declaration{};
    declaration.m_Width = 100;
    declaration.m_Height = 50;
    // The scale is 200 / 100 = 2 in x and 50 / 50 = 1 in y, and flip flag 2 turns y to -1. The
    // point (100, 50) is (50, 25) from the clip's centre, becomes (100, -25) and lands at (500,
    // 275).
    CClipTransform transform =
        CClipTransform::FromClip(declaration, CVector2(400, 300), 200, 50, 0.0f, 2);
    EXPECT_FALSE(transform.IsIdentity());
    CVector2 p = transform.TransformPoint(CVector2(100, 50));
    EXPECT_FLOAT_EQ(p.x, 500.0f);
    EXPECT_FLOAT_EQ(p.y, 275.0f);
    const float quarter = static_cast<float>(M_PI / 2);
    transform.m_Angle = quarter;
    p = transform.TransformPoint(CVector2(60, 25));  // (20, 0) from the centre
    EXPECT_NEAR(p.x, 400.0f, 1e-3);
    EXPECT_NEAR(p.y, 320.0f, 1e-3);
    EXPECT_FLOAT_EQ(transform.TransformAngle(0.5f), 0.5f + quarter);
    // A corner scaled in the parent's frame: a key turned a quarter scales
    // its own y by the parent's x scale.
    const CQuad corners = transform.TransformCorners(CQuad::FromRect(0, 0, 10, 10), quarter);
    EXPECT_NEAR(corners.corners[2].x, 10.0f * -1.0f, 1e-3);
    EXPECT_NEAR(corners.corners[2].y, 10.0f * 2.0f, 1e-3);

    // A declared size of 0 scales by 1 instead of dividing by 0.
    ClipDeclaration empty{};
    const CClipTransform flat = CClipTransform::FromClip(empty, CVector2(), 30, 40, 0, 1);
    EXPECT_FLOAT_EQ(flat.m_Scale.x, -1.0f);
    EXPECT_FLOAT_EQ(flat.m_Scale.y, 1.0f);

    COrientedQuad quad;
    quad.m_Position = CVector2(100, 100);
    quad.m_Corners = CQuad::FromRect(-10, -5, 20, 10);
    quad.m_Angle = quarter;
    // A quarter turn makes the 20 by 10 quad narrow in x and tall in y. The offset (2, 8) turns
    // back to (8, -2), inside the half sizes 10 and 5; (8, 2) turns back to (2, -8), outside.
    EXPECT_TRUE(quad.Contains(CVector2(102, 108)));
    EXPECT_FALSE(quad.Contains(CVector2(108, 102)));
    // The offset (0, 10) turns back to (10, 0), which is (10 + 10) / 20 = 1 across and (0 + 5) /
    // 10 = 0.5 down. UnitToPoint must undo this exactly, up to rounding.
    const CVector2 uv = quad.PointToUnit(CVector2(100, 110));
    EXPECT_NEAR(uv.x, 1.0f, 1e-3);
    EXPECT_NEAR(uv.y, 0.5f, 1e-3);
    const CVector2 back = quad.UnitToPoint(uv.x, uv.y);
    EXPECT_NEAR(back.x, 100.0f, 1e-3);
    EXPECT_NEAR(back.y, 110.0f, 1e-3);
}

} // namespace
} // namespace bf::test
