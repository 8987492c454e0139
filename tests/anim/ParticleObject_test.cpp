// Particle objects: the item payload, how the object's size reaches the
// system in each mode, the command flags and the wait for the first start
// key, and drawing through the object's pose (null device records).
#include "anim/ParticleObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "ClipObjectTestSupport.h"
#include "anim/ParticleSystem.h"
#include "core/TimeManager.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Renderer.h"

namespace bf::test {
namespace {

using misc::anim::CClipObject;
using misc::anim::CClipTransform;
using misc::anim::CParticleObject;

// Endless emitters whose particles stand still where they were emitted.
const char kDeclarations[] = R"(<?xml version="1.0" encoding="utf-8"?>
<particles>
  <particle id="steady" flags="2048" emission="10" max_life_particles="500" life_time_max="20000"
            life_time_min="20000" size="1 1 1 0 0" tex_id="dot"/>
  <particle id="area" flags="2048" emission="50" max_life_particles="500" life_time_max="20000"
            life_time_min="20000" emiter_size="40 20" size="1 1 1 0 0" tex_id="dot"/>
  <particle id="point" flags="2048" emission="10" max_life_particles="500" life_time_max="20000"
            emiter_size="0 30" tex_id="dot"/>
  <particle id="inverted" flags="2048" emission="10" max_life_particles="500" life_time_max="20000"
            emiter_size="-40 20" tex_id="dot"/>
</particles>)";

FakeTexture* g_Texture = nullptr;

CTexture* LookUp(const CFixedStringBase<char>& name) {
    return name.Compare("dot") == 0 ? AsTexture(g_Texture) : nullptr;
}

struct Key {
    int time;
    CVector2 position;
    int commandFlags = 0;
    bool interpolate = false;
};

// A particle item record: its payload and key points, every key with the
// item's corners (a rectangle of the given size centred on the position).
class CParticleItem : public CItemStorage {
public:
    CParticleItem(const char* particle, int advanceTime, bool fixEmit, bool scale, const std::vector<Key>& keys,
                  CVector2 size = CVector2(40, 20))
        : CItemStorage(ClipItemParticle, "emitter", keys.size()) {
        Item().m_Corners = CQuad::FromRect(-size.x / 2, -size.y / 2, size.x, size.y);
        auto* payload = new (Payload()) ClipParticleDeclaration();
        payload->m_ParticleId.Assign(particle);
        payload->m_AdvanceTime = advanceTime;
        payload->m_FixEmit = fixEmit ? 1 : 0;
        payload->m_Scale = scale ? 1 : 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ClipKeyPoint k{};
            k.m_Time = keys[i].time;
            k.m_Position = keys[i].position;
            k.m_Corners = Item().m_Corners;
            k.m_CommandFlags = keys[i].commandFlags;
            k.m_Interpolate = keys[i].interpolate ? 1 : 0;
            SetKey(i, k);
        }
    }
};

class ParticleObjectTest : public ClipClockFixture {
protected:
    static void SetUpTestSuite() { LoadParticleDeclarations(kDeclarations); }
    void SetUp() override {
        SetParticleRandomState(7);
        ClipClockFixture::SetUp();
    }
    // One frame as a clip runs it: the time moves, the object updates its
    // system, then evaluates its track.
    void Frame(CParticleObject& object, int ms) {
        ClipClockFixture::Frame(ms);
        object.Update();
        object.UpdateIfTimeChanged(m_Identity);
    }
    const CClipTransform m_Identity = CClipTransform::Identity();
};

TEST_F(ParticleObjectTest, BuiltEmptyThenLoadedFromItsItem) {
    CParticleObject object;
    EXPECT_STREQ(object.GetTypeName(), "particle");
    EXPECT_TRUE(object.GetResourceName().IsEmpty());
    EXPECT_TRUE(object.IsFixEmit());
    EXPECT_FALSE(object.IsScaleMode());
    EXPECT_TRUE(object.GetColor().IsOpaqueWhite());
    ASSERT_NE(object.GetSystem().GetTimer(), nullptr);
    EXPECT_FALSE(object.GetSystem().IsPaused());

    CParticleItem record("area", 300, false, true, {{0, CVector2(10, 20)}}, CVector2(80, 40));
    record.Item().m_Position = CVector2(10, 20);
    record.Item().m_Additive = 1;
    record.Item().m_FlipFlags = 2;
    object.LoadFromDeclaration(record.Item(), nullptr);
    EXPECT_STREQ(object.GetResourceName().Chars(), "area");
    EXPECT_EQ(object.GetAdvanceTime(), 300);
    EXPECT_FALSE(object.IsFixEmit());
    EXPECT_TRUE(object.IsScaleMode());
    EXPECT_EQ(object.GetBaseEmission(), 50.0f);
    EXPECT_EQ(object.GetBaseEmitterSize().x, 40.0f);
    EXPECT_EQ(object.GetScale().x, 2.0f);
    EXPECT_EQ(object.GetScale().y, 2.0f);
    EXPECT_TRUE(object.IsAdditive());
    EXPECT_EQ(object.GetSystem().GetFlags(), 2048 | ParticleAdditive);
    EXPECT_EQ(object.GetFlags(), 2);
    EXPECT_EQ(object.GetPosition().x, 10.0f);
    // The load ran the system ahead by the advance time the object had
    // before: none for a new object, 300 ms at 50 a second on a reload.
    EXPECT_EQ(object.GetSystem().GetAliveCount(), 0);
    object.LoadFromDeclaration(record.Item(), nullptr);
    EXPECT_EQ(object.GetSystem().GetAliveCount(), 15);

    object.SetAdditive(false);
    EXPECT_FALSE(object.IsAdditive());
    EXPECT_EQ(object.GetSystem().GetFlags(), 2048);

    // An unknown particle id leaves a system that emits nothing; the track
    // still plays.
    CParticleItem unknown("missing", 0, true, false, {{0, CVector2(0, 0)}, {100, CVector2(70, 0)}});
    CParticleObject lost;
    lost.LoadFromDeclaration(unknown.Item(), nullptr);
    lost.Play();
    for (int i = 0; i < 3; ++i) Frame(lost, 50);
    EXPECT_EQ(lost.GetPosition().x, 70.0f);
    EXPECT_EQ(lost.GetSystem().GetAliveCount(), 0);
    EXPECT_TRUE(lost.GetResourceName().IsEmpty());
}

// The run-ahead is held to 0 .. 60 s (the stored value is kept): a negative
// one ran about 4x10^9 ms of steps, and one of 2^31 - 1 ms took many seconds
// of stepping at every start.
TEST_F(ParticleObjectTest, AdvanceTimeIsHeldToAMinute) {
    struct Case {
        int advanceTime;
        int ranAhead;
    } cases[] = {{-1, 0}, {INT_MIN, 0}, {300, 300}, {60000, 60000}, {60001, 60000}, {INT_MAX, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advanceTime);
        CParticleItem record("steady", c.advanceTime, true, false, {});
        CParticleObject object;
        object.LoadFromDeclaration(record.Item(), nullptr);
        const int before = object.GetSystem().GetTimer()->m_Time;
        object.Play();
        EXPECT_EQ(object.GetAdvanceTime(), c.advanceTime);
        EXPECT_EQ(object.GetSystem().GetTimer()->m_Time - before, c.ranAhead);
        if (c.ranAhead == 0) {
            EXPECT_EQ(object.GetSystem().GetAliveCount(), 0);
        }
    }
}

TEST_F(ParticleObjectTest, ObjectSizeReachesTheSystemByMode) {
    struct Case {
        const char* particle;
        bool fixEmit, scaleMode;
        CQuad corners;
        CVector2 objectScale;
        float emission;
        CVector2 emitterSize;
    };
    const CQuad doubled = CQuad::FromRect(-40, -20, 80, 40);
    CQuad reversed;  // the same size from the opposite corner
    for (int i = 0; i < 4; ++i) reversed.corners[i] = doubled.corners[(i + 2) % 4];
    const CQuad tall = CQuad::FromRect(-50, -30, 100, 60);
    const Case cases[] = {
        // Without scale mode the area grows and the rate with it: twice the
        // size in each direction is four times the emission.
        {"area", true, false, doubled, {2, 2}, 200, {80, 40}},
        {"area", false, false, doubled, {2, 2}, 200, {80, 40}},
        {"area", true, false, reversed, {2, 2}, 200, {80, 40}},
        // Scale mode with fix emit: the particles grow (drawn below).
        {"area", true, true, doubled, {2, 2}, 50, {80, 40}},
        // Scale mode without fix emit: the declared form, scaled when drawn.
        {"area", false, true, doubled, {2, 2}, 50, {40, 20}},
        // A point emitter's axis keeps scale 1 whatever the corners say.
        {"point", true, false, tall, {1, 2}, 20, {0, 60}},
        {"point", true, true, tall, {1, 2}, 10, {0, 60}},
        // A negative declared extent counts as a point on that axis.
        {"inverted", true, false, tall, {1, 3}, 30, {-40, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.particle) + (c.fixEmit ? " fix" : "") + (c.scaleMode ? " scale" : ""));
        CParticleObject object{ParticleId(c.particle)};
        object.SetFixEmit(c.fixEmit);
        object.SetScaleMode(c.scaleMode);
        object.SetCorners(c.corners);
        EXPECT_FLOAT_EQ(object.GetScale().x, c.objectScale.x);
        EXPECT_FLOAT_EQ(object.GetScale().y, c.objectScale.y);
        const CParticleSystem& system = object.GetSystem();
        EXPECT_FLOAT_EQ(system.GetEmission(), c.emission);
        EXPECT_FLOAT_EQ(system.GetEmitterSize().x, c.emitterSize.x);
        EXPECT_FLOAT_EQ(system.GetEmitterSize().y, c.emitterSize.y);
        // The corners: the base rectangle (negative extents as 0) scaled,
        // centred on the object.
        const CQuad corners = object.GetCorners();
        const float w = std::max(object.GetBaseEmitterSize().x, 0.0f) * c.objectScale.x;
        const float h = std::max(object.GetBaseEmitterSize().y, 0.0f) * c.objectScale.y;
        EXPECT_FLOAT_EQ(corners.corners[CQuad::TopLeft].x, -w / 2);
        EXPECT_FLOAT_EQ(corners.corners[CQuad::BottomRight].x, w / 2);
        EXPECT_FLOAT_EQ(corners.corners[CQuad::TopLeft].y, -h / 2);
        EXPECT_FLOAT_EQ(corners.corners[CQuad::BottomRight].y, h / 2);

        // Back to the base size: the declared emission and area.
        object.ResetCorners();
        EXPECT_EQ(object.GetScale().x, 1.0f);
        EXPECT_EQ(object.GetScale().y, 1.0f);
        EXPECT_FLOAT_EQ(system.GetEmission(), object.GetBaseEmission());
    }
}

// The system's state after the command flags reach a playing object whose
// system was running or paused; 300 ms of run-ahead at 10 a second are 3.
TEST_F(ParticleObjectTest, CommandFlagsStartRestartAndStop) {
    struct Case {
        const char* name;
        bool playing, paused;
        int flags;
        bool pausedAfter;
        int aliveAfter;
    };
    const Case cases[] = {
        {"start a running system: nothing", true, false, 1, false, 3},
        {"start a paused one: resumed and run ahead", true, true, 1, false, 6},
        {"restart a running one", true, false, 2, false, 3},
        {"restart a paused one: nothing", true, true, 2, true, 3},
        {"stop a running one: cleared and paused", true, false, 4, true, 0},
        {"stop a paused one: nothing", true, true, 4, true, 3},
        {"start then restart", true, true, 3, false, 3},
        {"start then stop", true, true, 5, true, 0},
        {"restart then stop", true, false, 6, true, 0},
        {"not playing: only resumed", false, true, 7, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParticleItem record("steady", 0, true, false, {});
        CParticleObject object;
        object.LoadFromDeclaration(record.Item(), nullptr);
        object.SetAdvanceTime(300);
        if (c.playing) object.Play();  // no start key: resumed and run ahead
        else object.LoadParticle(ParticleId("steady"));
        ASSERT_EQ(object.GetSystem().GetAliveCount(), 3);
        if (c.paused) object.GetSystem().Pause(true);
        object.SetCommandFlags(c.flags);
        EXPECT_EQ(object.GetCommandFlags(), c.flags);
        EXPECT_EQ(object.GetSystem().IsPaused(), c.pausedAfter);
        EXPECT_EQ(object.GetSystem().GetAliveCount(), c.aliveAfter);
    }
}

TEST_F(ParticleObjectTest, PlayWaitsForTheFirstStartKey) {
    CParticleItem record("steady", 300, true, false,
                         {{0, CVector2(0, 0), 0, true}, {500, CVector2(0, 0), 1}, {1000, CVector2(0, 0)}});
    CParticleObject object;
    object.LoadFromDeclaration(record.Item(), nullptr);
    object.Play();
    EXPECT_TRUE(object.GetSystem().IsPaused());
    for (int t = 0; t < 400; t += 100) Frame(object, 100);
    EXPECT_EQ(object.GetSystem().GetAliveCount(), 0);
    EXPECT_TRUE(object.GetSystem().IsPaused());
    // The start key resumes the system already run ahead.
    Frame(object, 100);
    EXPECT_FALSE(object.GetSystem().IsPaused());
    EXPECT_EQ(object.GetSystem().GetAliveCount(), 3);
    Frame(object, 100);
    EXPECT_EQ(object.GetSystem().GetAliveCount(), 4);

    // Stopped before the start key and played again: one start key still
    // resumes it, however often it was made to wait.
    object.Stop();
    object.Play();
    object.Stop();
    object.Play();
    EXPECT_TRUE(object.GetSystem().IsPaused());
    EXPECT_EQ(object.GetSystem().GetAliveCount(), 0);
    for (int t = 0; t < 500; t += 100) Frame(object, 100);
    EXPECT_FALSE(object.GetSystem().IsPaused());
    EXPECT_EQ(object.GetSystem().GetAliveCount(), 3);

    // Without a start key Play resumes at once, run ahead.
    CParticleItem plain("steady", 300, true, false, {{0, CVector2(0, 0)}, {1000, CVector2(0, 0)}});
    CParticleObject other;
    other.LoadFromDeclaration(plain.Item(), nullptr);
    other.Play();
    EXPECT_FALSE(other.GetSystem().IsPaused());
    EXPECT_EQ(other.GetSystem().GetAliveCount(), 3);
}

TEST_F(ParticleObjectTest, CloneAndAssignSystem) {
    CParticleItem record("area", 200, false, true,
                         {{0, CVector2(0, 0), 0, true}, {1000, CVector2(100, 0)}}, CVector2(80, 40));
    CParticleObject object;
    object.LoadFromDeclaration(record.Item(), nullptr);
    object.Play();
    Frame(object, 500);
    object.SetColor(CColor::FromArgb(0x80FF0000u));
    const int alive = object.GetSystem().GetAliveCount();
    ASSERT_GT(alive, 0);

    std::unique_ptr<CClipObject> clone(object.Clone());
    auto* copy = dynamic_cast<CParticleObject*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsFixEmit());
    EXPECT_TRUE(copy->IsScaleMode());
    EXPECT_EQ(copy->GetAdvanceTime(), 200);
    EXPECT_EQ(copy->GetScale().x, 2.0f);
    EXPECT_EQ(copy->GetColor().ToArgb(), 0x80FF0000u);
    EXPECT_EQ(copy->GetPosition().x, object.GetPosition().x);
    EXPECT_EQ(copy->GetSystem().GetAliveCount(), alive);
    // The copy runs on a timer of its own.
    ASSERT_NE(copy->GetSystem().GetTimer(), nullptr);
    EXPECT_NE(copy->GetSystem().GetTimer(), object.GetSystem().GetTimer());
    copy->GetSystem().Restart();
    EXPECT_EQ(object.GetSystem().GetAliveCount(), alive);

    // Assigning a system re-applies the track at the clock's place.
    CParticleObject source{ParticleId("steady")};
    object.SetPosition(CVector2(999, 999));
    object.AssignSystem(source.GetSystem());
    EXPECT_STREQ(object.GetResourceName().Chars(), "steady");
    EXPECT_FLOAT_EQ(object.GetPosition().x, 50);
    EXPECT_FLOAT_EQ(object.GetPosition().y, 0);
}

class ParticleObjectDrawTest : public ParticleObjectTest {
protected:
    NullDeviceWindow window{800, 600};
    FakeTextures textures;
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    FakeSurface surface;
    FakeTexture texture;

    void SetUp() override {
        ParticleObjectTest::SetUp();
        renderer->SetSourceSize(800, 600);
        ASSERT_TRUE(renderer->SetMode(false, true, 800, 600));
        ASSERT_TRUE(platform::Succeeded(CD3DDevice::GetInstance().GetDevice()->CreateTexture(
            32, 32, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &surface.texture)));
        surface.width = surface.height = 32;
        texture.surface = &surface;
        texture.width = texture.height = 32;
        g_Texture = &texture;
        SetParticleTextureLookup(&LookUp);
        ASSERT_TRUE(renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
    }
    void TearDown() override {
        SetParticleTextureLookup(nullptr);
        g_Texture = nullptr;
        renderer->ReleaseDevice(false);
        if (surface.texture) surface.texture->Release();
    }

    // The drawn quads: per particle its centre, width and colour.
    struct Quad {
        float x, y, width;
        uint32_t color;
    };
    std::vector<Quad> Drawn(CParticleObject& object) {
        platform::NullDevice().ClearRecord();
        object.Draw(*renderer);
        renderer->Flush();
        std::vector<Quad> quads;
        for (const auto& draw : platform::NullDevice().Draws())
            for (std::size_t i = 0; i + 5 < draw.vertices.size(); i += 6) {
                const auto& v = draw.vertices;
                // Corners top-left, top-right, bottom-left, bottom-left,
                // top-right, bottom-right: the centre halves the diagonal.
                quads.push_back({(v[i].x + v[i + 5].x) / 2, (v[i].y + v[i + 5].y) / 2,
                                 std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y), v[i].diffuse});
            }
        return quads;
    }
};

// A key moves the object by (100, 0) at 1000 ms. With fix emit the emitter
// moves: older particles stay where they were and new ones start at the new
// place. Without it everything moves with the object.
TEST_F(ParticleObjectDrawTest, FixEmitMovesTheEmitterElseTheWholeSystem) {
    for (const bool fixEmit : {true, false}) {
        SCOPED_TRACE(fixEmit ? "fix emit" : "moved whole");
        CParticleItem record("steady", 0, fixEmit, false,
                             {{0, CVector2(200, 300)}, {1000, CVector2(300, 300)}, {2000, CVector2(300, 300)}});
        record.Item().m_Position = CVector2(200, 300);
        CParticleObject object;
        object.LoadFromDeclaration(record.Item(), nullptr);
        object.Play();
        for (int t = 0; t < 1500; t += 100) Frame(object, 100);
        const std::vector<Quad> quads = Drawn(object);
        ASSERT_GE(quads.size(), 14u);
        int before = 0, after = 0;
        for (const Quad& q : quads) {
            EXPECT_FLOAT_EQ(q.y, 300);
            before += q.x == 200;
            after += q.x == 300;
        }
        EXPECT_EQ(before + after, static_cast<int>(quads.size()));
        if (fixEmit) {
            EXPECT_GE(before, 9);
            EXPECT_GE(after, 4);
        } else {
            EXPECT_EQ(before, 0);
        }
    }
}

TEST_F(ParticleObjectDrawTest, PoseScalesMirrorsAndTurnsTheDrawnSystem) {
    struct Case {
        const char* name;
        bool fixEmit, scaleMode;
        CVector2 size;  // of the object over the 40 x 20 emitter, per axis
        int flipFlags;
        float angle;
        CVector2 expected;  // centre of a particle 10 px right of the emitter
        float width;        // of its 32 px texture
    };
    const float quarter = 1.5707964f;
    const Case cases[] = {
        {"fix emit: drawn as emitted", true, false, {1, 1}, 0, 0, {410, 300}, 32},
        {"fix emit, turned: the system turns itself", true, false, {1, 1}, 0, quarter, {410, 300}, 32},
        {"fix emit mirrored about the object", true, false, {1, 1}, 1, 0, {390, 300}, 32},
        {"fix emit, scale mode: the particles grow", true, true, {2, 2}, 0, 0, {410, 300}, 64},
        {"whole system, scaled", false, true, {2, 2}, 0, 0, {420, 300}, 64},
        {"whole system, scaled and mirrored", false, true, {2, 2}, 3, 0, {380, 300}, 64},
        {"whole system, not scaled, mirrored", false, false, {2, 2}, 2, 0, {410, 300}, 32},
        {"whole system turned a quarter", false, false, {1, 1}, 0, quarter, {400, 310}, 32},
        // Stretched along its own x axis, then turned.
        {"whole system, stretched and turned", false, true, {2, 1}, 0, quarter, {400, 320}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParticleObject object{ParticleId("area")};
        object.SetFixEmit(c.fixEmit);
        object.SetScaleMode(c.scaleMode);
        object.SetPosition(CVector2(400, 300));
        object.SetCorners(CQuad::FromRect(-20 * c.size.x, -10 * c.size.y, 40 * c.size.x, 20 * c.size.y));
        object.SetAngle(c.angle);
        object.SetFlags(c.flipFlags);
        // Every particle placed by hand, 10 px right of the emitter.
        CParticleSystem& system = object.GetSystem();
        system.Advance(100, 100);
        ASSERT_GT(system.GetAliveCount(), 0);
        for (int i = 0; i < system.GetAliveCount(); ++i)
            const_cast<Particle&>(system.GetPool()[i]).m_Position = system.GetEmitterPosition().Add(CVector2(10, 0));
        const CMatrix3 before = renderer->GetTransform();
        const std::vector<Quad> quads = Drawn(object);
        ASSERT_EQ(quads.size(), static_cast<std::size_t>(system.GetAliveCount()));
        for (const Quad& q : quads) {
            EXPECT_NEAR(q.x, c.expected.x, 1e-3);
            EXPECT_NEAR(q.y, c.expected.y, 1e-3);
            EXPECT_NEAR(q.width, c.width, 1e-3);
        }
        const CMatrix3 after = renderer->GetTransform();
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    }
}

TEST_F(ParticleObjectDrawTest, ObjectColourTintsAndVisibilityHides) {
    CParticleObject object{ParticleId("steady")};
    object.SetPosition(CVector2(100, 100));
    object.GetSystem().Advance(100, 100);
    CColor grey;
    grey.Set(255, 128, 128, 128);
    renderer->SetColor(grey);

    // Opaque white: the renderer's colour as it is.
    std::vector<Quad> quads = Drawn(object);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, 0xFF808080u);

    // Any other colour modulates the renderer's for this object only.
    CColor tint;
    tint.Set(128, 255, 0, 255);
    object.SetColor(tint);
    quads = Drawn(object);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, 0x80800080u);
    EXPECT_EQ(renderer->GetColor().ToArgb(), 0xFF808080u);

    tint.alpha = 0;
    object.SetColor(tint);
    EXPECT_TRUE(Drawn(object).empty());
    object.SetColor(CColor());
    object.SetVisible(false);
    EXPECT_TRUE(Drawn(object).empty());
}

TEST_F(ParticleObjectDrawTest, RefreshResourcesRebindsTheTexture) {
    CParticleObject object{ParticleId("steady")};
    EXPECT_EQ(object.GetSystem().GetTexture(), AsTexture(&texture));
    FakeTexture rebuilt = texture;
    g_Texture = &rebuilt;
    object.RefreshResources();
    EXPECT_EQ(object.GetSystem().GetTexture(), AsTexture(&rebuilt));
    EXPECT_STREQ(object.GetSystem().GetTextureName().Chars(), "dot");
}

} // namespace
} // namespace bf::test
