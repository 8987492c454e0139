/*
 * Drives the particle system with declarations parsed from an in-memory XML text and checks its
 * emission, simulation and bookkeeping against worked numbers. A typical test loads a declaration
 * by id, adjusts flags or position, steps the system by milliseconds and inspects the front of the
 * pool, where the live particles are. Random draws come from one shared generator state, which the
 * fixture reseeds before each test. Most systems here have no timer and are stepped by hand; a
 * separate test covers the timer and Update.
 */
#include "anim/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "anim/ParticleLibrary.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "support/TestSupport.h"

namespace bf {
namespace {

// Declarations shared by the tests; the game loads them the same way.
const char kDeclarations[] = R"(<?xml version="1.0" encoding="utf-8"?>
<particles>
  <particle id="burst" flags="4096" emission="30" max_life_particles="100" life_time_max="1000" life_time_min="1000"/>
  <particle id="steady" emission="10" max_life_particles="100" life_time_max="5000" life_time_min="5000" system_life_time="100000"/>
  <particle id="short" emission="10" max_life_particles="100" life_time_max="300" life_time_min="300" system_life_time="1000"/>
  <particle id="endless" flags="2048" emission="10" max_life_particles="100" life_time_max="300" life_time_min="300"/>
  <particle id="flood" flags="2048" emission="100000" max_life_particles="2000" life_time_max="5000"/>
  <particle id="slow" emission="0.5" max_life_particles="10" life_time_max="1000" life_time_min="1000" system_life_time="100000"/>
  <particle id="capped" emission="0.5" max_life_particles="0" life_time_max="1000" system_life_time="100000"/>
  <particle id="still" flags="4096" emission="1" max_life_particles="1" life_time_max="100000" life_time_min="100000"
            size="2 2 2 0 0" grav_max="10" grav_min="10" wind_max="4" wind_min="4" wind_direction="0"/>
  <particle id="colors" flags="4096" emission="20" max_life_particles="20" life_time_max="1000" life_time_min="1000"
            start_color="-1" mid_color="-1" end_color="-16777216" base_var_color="-1" var_color="0"/>
  <particle id="area0" flags="2048" emission="100000" max_life_particles="512" life_time_max="5000" emiter_type="0"/>
  <particle id="area1" flags="2048" emission="100000" max_life_particles="512" life_time_max="5000" emiter_type="1"/>
  <particle id="area5" flags="2048" emission="100000" max_life_particles="512" life_time_max="5000" emiter_type="5"/>
  <particle id="spray" flags="8192" emission="50" max_life_particles="200" life_time_max="2000" life_time_min="1000"
            system_life_time="100000" spread="1" start_speed_max="100" start_speed_min="50" emiter_size="40 20"
            spin="0 1 2 0.5 0.1" size="1 2 0.5 0.5 0.1" rad_acc_max="5" tang_acc_max="5"/>
</particles>)";

class ParticleSystemTest : public ::testing::Test {
protected:
    // The declarations are parsed once and shared by all tests of the suite. The count guards
    // against an entry lost in parsing, so it must change together with the XML text.
    static void SetUpTestSuite() {
        test::LoadParticleDeclarations(kDeclarations);
        ASSERT_EQ(CParticleDeclarations::GetInstance().GetCount(), 13u);
    }
    // The generator state outlives a test, so without this reseeding the results would depend on
    // which tests ran before.
    void SetUp() override { SetParticleRandomState(7); }

    // Builds a system without a timer. EXPECT is used because ASSERT can't return from a function
    // with a result; after a failed load the caller still receives the unloaded system.
    static CParticleSystem Loaded(const char* name) {
        CParticleSystem system(nullptr);
        EXPECT_TRUE(system.Load(ParticleId(name))) << name;
        return system;
    }
};

TEST_F(ParticleSystemTest, RandomGeneratorStartsFromSevenAndReachesOne) {
    EXPECT_EQ(GetParticleRandomState(), 7u);
    // Each draw multiplies the state by 16807 modulo 2^32 and returns bits 16 to 30 divided by
    // 32767. From 7 the state becomes 117649, whose bits 16 to 30 hold 1, hence 1 / 32767 =
    // 0.0000305. The third state exceeds 2^31, and its top bit is left out of the value.
    const struct {
        uint32_t state;
        float value;
    } expected[] = {
        {117649u, 3.0518509447574615e-05f},
        {1977326743u, 0.9207739233970642f},
        {2768600449u, 0.28922390937805176f},
        {192061479u, 0.08941923081874847f},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(ParticleRandom(), e.value);
        EXPECT_EQ(GetParticleRandomState(), e.state);
    }
    // A range takes a single draw, here the fifth since seeding, and scales it as low + draw *
    // (high - low).
    EXPECT_EQ(ParticleRandomRange(10, 20), 10 + 0.14404736459255219f * 10);
    // Bits 16 to 30 all set: the rounding reaches 1.
    SetParticleRandomState(703135744u);  // times 16807 is 0x7FFF0000
    EXPECT_EQ(ParticleRandom(), 1.0f);
    EXPECT_EQ(GetParticleRandomState(), 0x7FFF0000u);
}

TEST_F(ParticleSystemTest, SingleBurstEmitsOnceWithSpreadAges) {
    CParticleSystem system = Loaded("burst");
    // For a single burst the limit is the emission count itself, 30, which lies below the declared
    // 100.
    EXPECT_EQ(system.GetMaxParticles(), 30);
    // Finished is already true before the first step because nothing is alive, so it doesn't tell
    // whether the burst has happened.
    EXPECT_TRUE(system.IsFinished());
    system.Step(30);
    ASSERT_EQ(system.GetAliveCount(), 30);
    // Particle i is pre-aged by i / 30 of the step.
    int older = 0;
    // Counts the particles that the 480 ms step below must remove. The two later steps add 980 ms,
    // so one born at age 21 reaches 1001 and dies, while one born at 19 reaches 999 and stays.
    // Counting real ages avoids relying on the 1 ms tolerance.
    for (int i = 0; i < 30; ++i) {
        EXPECT_NEAR(system.GetPool()[i].m_Age, i, 1) << i;
        older += system.GetPool()[i].m_Age > 20;
    }
    EXPECT_FALSE(system.IsBurstPending());
    EXPECT_FALSE(system.IsFinished());
    system.Step(500);
    EXPECT_EQ(system.GetAliveCount(), 30);
    system.Step(480);  // those older than 20 ms at birth pass their 1000 ms
    EXPECT_EQ(system.GetAliveCount(), 30 - older);
    // Even a particle born at age 0 is now at 1080 ms. The step that removes the last one also
    // empties the pool, and further steps don't repeat the burst.
    system.Step(100);
    EXPECT_EQ(system.GetAliveCount(), 0);
    EXPECT_TRUE(system.IsFinished());
    EXPECT_TRUE(system.GetPool().empty());
    system.Step(100);
    EXPECT_EQ(system.GetAliveCount(), 0);

    // Restart arms the burst again and resets the age; the second call shows that it also drops
    // live particles at once.
    system.Restart();
    EXPECT_EQ(system.GetAge(), 0);
    system.Step(10);
    EXPECT_EQ(system.GetAliveCount(), 30);
    system.Restart();
    EXPECT_EQ(system.GetAliveCount(), 0);
}

TEST_F(ParticleSystemTest, ContinuousEmissionCarriesTime) {
    CParticleSystem system = Loaded("steady");
    // Ten per second means one particle per 100 ms: 250 ms pays for two and leaves 50, and the
    // next 50 ms completes the third.
    system.Step(250);
    EXPECT_EQ(system.GetAliveCount(), 2);
    EXPECT_FLOAT_EQ(system.GetAccumulator(), 50);
    system.Step(50);
    EXPECT_EQ(system.GetAliveCount(), 3);
    EXPECT_NEAR(system.GetAccumulator(), 0, 1e-3);

    // Held emission spends nothing and keeps no time; releasing it does not
    // catch up.
    system.SetFlags(system.GetFlags() | ParticleEmissionHeld);
    system.Step(1000);
    EXPECT_EQ(system.GetAliveCount(), 3);
    EXPECT_FLOAT_EQ(system.GetAccumulator(), 0);
    system.SetFlags(system.GetFlags() & ~ParticleEmissionHeld);
    // Only this step counts: 250 ms gives two more particles, 3 + 2 = 5. Had the held second been
    // saved, ten more would have appeared. The 5000 ms life keeps earlier particles from expiring
    // meanwhile.
    system.Step(250);
    EXPECT_EQ(system.GetAliveCount(), 5);
}

TEST_F(ParticleSystemTest, SystemLifeEndsEmissionUnlessEndless) {
    CParticleSystem system = Loaded("short");
    // Ten slices of 100 ms bring the age exactly to the declared system life of 1000, with the
    // youngest particles still inside their 300 ms.
    system.Advance(1000, 100);
    EXPECT_EQ(system.GetAge(), 1000);
    const uint16_t alive = system.GetAliveCount();
    EXPECT_GT(alive, 0);
    system.Step(100);  // age 1000 is not before the end: nothing new
    EXPECT_LT(system.GetAliveCount(), alive);
    EXPECT_FALSE(system.IsFinished());
    // Finishing needs both conditions: the system life is over and the last particle has died. 400
    // ms outlasts the 300 ms particle life.
    system.Step(400);
    EXPECT_EQ(system.GetAliveCount(), 0);
    EXPECT_TRUE(system.IsFinished());

    CParticleSystem endless = Loaded("endless");
    for (int i = 0; i < 30; ++i) endless.Step(100);
    EXPECT_GT(endless.GetAliveCount(), 0);
    // With a rate of 0 the live particles die out, yet an endless system stays unfinished because
    // its emission could be raised again.
    endless.SetEmission(0);
    endless.Step(1000);
    EXPECT_EQ(endless.GetAliveCount(), 0);
    EXPECT_FALSE(endless.IsFinished());
}

TEST_F(ParticleSystemTest, PoolLimit) {
    CParticleSystem flood = Loaded("flood");
    // 512 is the hard ceiling: it overrides the declared 2000 here and the setter's 100000 below,
    // while a negative limit becomes 0.
    EXPECT_EQ(flood.GetMaxParticles(), 512);
    flood.Step(1000);
    EXPECT_EQ(flood.GetAliveCount(), 512);
    EXPECT_EQ(flood.GetPool().size(), 512u);
    flood.SetMaxParticles(100000);
    EXPECT_EQ(flood.GetMaxParticles(), 512);
    flood.SetMaxParticles(-5);
    EXPECT_EQ(flood.GetMaxParticles(), 0);

    // 0.5 per second over a one-second life estimates 0.75 particles: one.
    CParticleSystem slow = Loaded("slow");
    EXPECT_EQ(slow.GetMaxParticles(), 1);
    // At 0.5 per second one particle costs 2000 ms, so this step pays for exactly one.
    slow.Step(2000);
    EXPECT_EQ(slow.GetAliveCount(), 1);
    // A declared limit of 0 stays 0.
    EXPECT_EQ(Loaded("capped").GetMaxParticles(), 0);

    // A higher rate raises a limit that came from the estimate.
    CParticleSystem steady = Loaded("steady");
    // The estimate is rate * longest life in seconds * 1.5: 10 * 5 * 1.5 = 75, below the declared
    // 100. At rate 20 it becomes 150, which passes the declared 100, and at rate 1000 the 7500 is
    // cut to 512.
    EXPECT_EQ(steady.GetMaxParticles(), 75);
    steady.SetEmission(20);
    EXPECT_EQ(steady.GetMaxParticles(), 150);
    steady.SetEmission(1000);
    EXPECT_EQ(steady.GetMaxParticles(), 512);
    CParticleSystem fixedLimit = Loaded("flood");
    // A limit set by hand is not an estimate, so a later change of rate leaves it alone.
    fixedLimit.SetMaxParticles(10);
    fixedLimit.SetEmission(1e6f);
    EXPECT_EQ(fixedLimit.GetMaxParticles(), 10);
}

TEST_F(ParticleSystemTest, TurnAngleFollowsMovement) {
    const struct {
        float dx, dy, angle;
    } cases[] = {{0, 10, 0}, {0, -10, 3.14159265f}, {10, 0, -1.57079633f}, {-10, 0, 1.57079633f}};
    for (const auto& c : cases) {
        CParticleSystem system = Loaded("spray");
        // The first position only places the emitter; the angle comes from the second call. It is
        // measured from the +y direction, with movement towards +x negative: (10, 0) gives -pi/2
        // and (-10, 0) gives +pi/2.
        system.SetPosition(CVector2(100, 100));
        system.SetPosition(CVector2(100 + c.dx, 100 + c.dy));
        EXPECT_NEAR(system.GetTurnAngle(), c.angle, 1e-5) << c.dx << " " << c.dy;
        // Without the flag the angle is 0.
        system.SetFlags(0);
        system.SetPosition(CVector2(0, 0));
        EXPECT_FLOAT_EQ(system.GetTurnAngle(), 0);
    }
}

TEST_F(ParticleSystemTest, MovementSpreadsSpawnsAndMovesParticles) {
    CParticleSystem system = Loaded("steady");
    system.SetPosition(CVector2(500, 500));
    system.Step(100);
    ASSERT_EQ(system.GetAliveCount(), 1);
    // The first position after Load records no movement.
    EXPECT_FLOAT_EQ(system.GetPool()[0].m_Position.x, 500);
    EXPECT_EQ(system.GetPool()[0].m_Origin[0], 500);

    // Two spawns in one step lie on the way back to the previous position.
    system.SetPosition(CVector2(600, 500));
    // Spawn i of n is placed i / n of the way back from the new position: with n = 2 the x values
    // are 600 - 0 = 600 and 600 - 50 = 550. This keeps a fast emitter from leaving clumps.
    system.Step(200);
    ASSERT_EQ(system.GetAliveCount(), 3);
    EXPECT_FLOAT_EQ(system.GetPool()[1].m_Position.x, 600);
    EXPECT_FLOAT_EQ(system.GetPool()[2].m_Position.x, 550);

    // With this flag a change of position shifts live particles by the same amount, including
    // those born before it was set. Positions keep their fraction, but origins are whole numbers:
    // 600 + 10.5 is stored as 610.
    system.SetFlags(ParticleMoveWithEmitter);
    system.SetPosition(CVector2(610.5f, 490));
    EXPECT_FLOAT_EQ(system.GetPool()[1].m_Position.x, 610.5f);
    EXPECT_EQ(system.GetPool()[1].m_Origin[0], 610);
    EXPECT_EQ(system.GetPool()[1].m_Origin[1], 490);
    // Origins saturate instead of wrapping.
    system.SetPosition(CVector2(1e9f, -1e9f));
    EXPECT_EQ(system.GetPool()[1].m_Origin[0], 32767);
    EXPECT_EQ(system.GetPool()[1].m_Origin[1], -32768);
}

TEST_F(ParticleSystemTest, EmissionShapes) {
    struct Case {
        const char* what;
        int type;
        float w, h;
        int flags;
    };
    const Case cases[] = {
        {"point of a zero rectangle", 0, 0, 0, 0},
        {"rectangle", 0, 40, 20, 0},
        {"rectangle outline", 0, 40, 20, ParticleEmitOnOutline},
        {"ellipse", 1, 40, 20, 0},
        {"ellipse outline", 1, 40, 20, ParticleEmitOnOutline},
        {"other type", 5, 40, 20, 0},
    };
    for (const Case& c : cases) {
        CParticleSystem system = Loaded(("area" + std::to_string(c.type)).c_str());
        // SetFlags replaces the whole set, so the endless bit is passed again along with the
        // case's own flags.
        system.SetFlags(ParticleEndless | c.flags);
        system.SetEmitterSize(c.w, c.h);
        // Being the first position after Load, this records no movement; otherwise the spawns
        // would be strung out along a path and blur the shape.
        system.SetPosition(CVector2(100, 200));
        // 100 ms at 100000 per second asks for far more than the limit of 512, so the pool fills
        // and gives enough samples to test a shape.
        system.Step(100);
        ASSERT_GT(system.GetAliveCount(), 100) << c.what;
        for (uint32_t i = 0; i < system.GetAliveCount(); ++i) {
            const CVector2 o = system.GetPool()[i].m_Position.Subtract(CVector2(100, 200));
            // Offsets are scaled by the half size, so the edges lie at -1 and 1 whatever the
            // dimensions: with a width of 40, an offset of 20 becomes 1. A zero size is left
            // unscaled to avoid dividing by 0.
            const float ex = c.w > 0 ? o.x / (c.w / 2) : o.x;
            const float ey = c.h > 0 ? o.y / (c.h / 2) : o.y;
            if (c.type == 0) {
                EXPECT_LE(std::fabs(ex), 1.0001f) << c.what;
                EXPECT_LE(std::fabs(ey), 1.0001f) << c.what;
                // One coordinate on its limit is enough to be on the outline. The check below
                // demands it only in cases that carry the outline flag.
                const bool onEdge = std::fabs(std::fabs(ex) - 1) < 1e-3 || std::fabs(std::fabs(ey) - 1) < 1e-3;
                EXPECT_TRUE(onEdge || !c.flags) << c.what;
            } else if (c.type == 1 && c.flags) {
                EXPECT_NEAR(ex * ex + ey * ey, 1, 1e-3) << c.what;
            } else if (c.type == 1) {
                // Inside, or on a vertical chord (inside too) after three misses.
                EXPECT_LE(ex * ex + ey * ey, 1.0001f) << c.what;
            } else {
                // A type that is neither 0 nor 1 ignores the emitter size and spawns at the
                // centre.
                EXPECT_FLOAT_EQ(o.Length(), 0) << c.what;
            }
            EXPECT_TRUE(c.w > 0 || o.Length() == 0) << c.what;
        }
    }
}

TEST_F(ParticleSystemTest, SameSequenceGivesIdenticalParticles) {
    auto run = [] {
        // SetUp seeds once per test, so the second run would otherwise continue with the draws
        // left by the first.
        SetParticleRandomState(7);
        CParticleSystem system = Loaded("spray");
        for (int i = 0; i < 40; ++i) {
            system.SetPosition(CVector2(float(10 * i), float(5 * i)));
            system.Step(33);
        }
        // Only the live front of the pool is copied, so leftover slots can't affect the
        // comparison.
        return std::vector<Particle>(system.GetPool().begin(), system.GetPool().begin() + system.GetAliveCount());
    };
    const auto first = run();
    const auto second = run();
    ASSERT_GT(first.size(), 10u);
    ASSERT_EQ(first.size(), second.size());
    // Compares raw bytes, so each field must match exactly and any padding inside Particle would
    // count too.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Particle)), 0);
    // The spin and size ranges were applied: rotations differ between particles.
    EXPECT_NE(first[0].m_Rotation, first[1].m_Rotation);
}

TEST_F(ParticleSystemTest, SimulationAppliesGravityAndWindBySize) {
    // The particle has size 2, gravity 10 and wind 4 along +x. By size multiplies, 10 * 2 = 20 and
    // 4 * 2 = 8; adding the divided flag divides instead, 10 / 2 = 5 and 4 / 2 = 2. Wind has no
    // effect without its own flag.
    const struct {
        int flags;
        float vx, vy;
    } cases[] = {
        {0, 0, 10},
        {ParticleGravityBySize, 0, 20},
        {ParticleGravityBySize | ParticleGravityDividedBySize, 0, 5},
        {ParticleWind, 4, 10},
        {ParticleWind | ParticleWindBySize, 8, 10},
        {ParticleWind | ParticleWindBySize | ParticleWindDividedBySize, 2, 10},
    };
    for (const auto& c : cases) {
        CParticleSystem system = Loaded("still");
        system.SetFlags(ParticleSingleBurst | c.flags);
        // A step of 0 still releases the burst but adds no time, so the next step covers exactly
        // one second of motion.
        system.Step(0);
        ASSERT_EQ(system.GetAliveCount(), 1);
        EXPECT_FLOAT_EQ(system.GetPool()[0].m_Size, 2);
        system.Step(1000);
        const Particle& p = system.GetPool()[0];
        EXPECT_FLOAT_EQ(p.m_Velocity.x, c.vx) << c.flags;
        EXPECT_FLOAT_EQ(p.m_Velocity.y, c.vy) << c.flags;
        // Velocity is updated before position, so after one step from rest the distance equals the
        // new velocity times one second, 10 rather than 5.
        EXPECT_FLOAT_EQ(p.m_Position.y, c.vy) << c.flags;
        EXPECT_FLOAT_EQ(p.m_Size, 2) << c.flags;
    }
}

TEST_F(ParticleSystemTest, ColorsAreClampedToTheirChannels) {
    CParticleSystem system = Loaded("colors");
    system.Step(0);
    ASSERT_EQ(system.GetAliveCount(), 20);
    for (uint32_t i = 0; i < 20; ++i) {
        const Particle& p = system.GetPool()[i];
        for (int k = 0; k < 4; ++k) {
            // 255 plus a random addition stays 255.
            EXPECT_EQ(p.m_StartColor[k], 255);
            EXPECT_EQ(p.m_MidColor[k], 255);
        }
        // The packed end colour -16777216 is 0xFF000000, so only its top byte, channel 3, is
        // certain to be 255.
        EXPECT_EQ(p.m_EndColor[3], 255);
    }
    // Channels below 0 (possible in a dump) become 0.
    CParticleSystem negative = Loaded("colors");
    negative.SetColors(CColor{-40, -1, 0, 10}, CColor{-40, -1, 0, 10}, CColor{-300, 0, 0, 0});
    // 0 times 16807 is 0 again, so the state never leaves 0. It must be set before the step, since
    // colours are drawn at birth.
    SetParticleRandomState(0);  // every draw 0: no random addition
    negative.Step(0);
    const Particle& p = negative.GetPool()[0];
    EXPECT_EQ(p.m_StartColor[0], 0);
    EXPECT_EQ(p.m_StartColor[3], 10);
    EXPECT_EQ(p.m_EndColor[0], 0);
}

TEST_F(ParticleSystemTest, AdvanceSlicesTheTimeAndMovesTheTimer) {
    CManualTimeSource source;
    CTimeManager manager(source);
    {
        CParticleSystem system(manager.CreateTimer(nullptr));
        ASSERT_TRUE(system.Load(ParticleId("steady")));
        system.GetTimer()->m_Time = 40;
        // Runs slices of 100, 100 and 50 ms, and the timer moves by their sum, 40 + 250 = 290.
        system.Advance(250, 100);
        EXPECT_EQ(system.GetTimer()->m_Time, 290);
        EXPECT_EQ(system.GetAge(), 250);
        EXPECT_EQ(system.GetAliveCount(), 2);
        // A step of 0 runs the whole time at once instead of never ending.
        system.Advance(100, 0);
        EXPECT_EQ(system.GetAge(), 350);
        EXPECT_EQ(system.GetTimer()->m_Time, 390);

        // Update steps by the timer's delta; a backwards timer does not step.
        system.GetTimer()->m_Delta = 50;
        // Update reads the timer's delta but leaves its time alone, which is why the copy below
        // still starts at 390.
        system.Update();
        EXPECT_EQ(system.GetAge(), 400);
        system.GetTimer()->m_Delta = -50;
        system.Update();
        EXPECT_EQ(system.GetAge(), 400);

        system.Pause(true);
        EXPECT_TRUE(system.IsPaused());
        // A copy gets a timer of its own carrying the same time and pause state. Sharing one would
        // let the Restart below reset the copy as well.
        CParticleSystem copy = system;
        EXPECT_NE(copy.GetTimer(), system.GetTimer());
        EXPECT_TRUE(copy.IsPaused());
        EXPECT_EQ(copy.GetTimer()->m_Time, 390);
        EXPECT_EQ(copy.GetAliveCount(), system.GetAliveCount());
        system.Restart();
        EXPECT_EQ(system.GetTimer()->m_Time, 0);
        EXPECT_EQ(copy.GetTimer()->m_Time, 390);
    }
    // Without a timer there is no delta to step by, so Update does nothing and the system can't be
    // paused.
    CParticleSystem untimed(nullptr);
    EXPECT_FALSE(untimed.IsPaused());
    untimed.Update();
    EXPECT_EQ(untimed.GetAge(), 0);
}

TEST_F(ParticleSystemTest, LoadRefusesUnknownNamesAndKeepsState) {
    CParticleSystem system = Loaded("steady");
    system.Step(300);
    // A refused name leaves the loaded declaration in force, shown by the rate still being 10.
    EXPECT_FALSE(system.Load(ParticleId("")));
    EXPECT_FALSE(system.Load(ParticleId("nothing")));
    EXPECT_FLOAT_EQ(system.GetEmission(), 10);
    // Loading another declaration keeps the live particles and the age.
    ASSERT_TRUE(system.Load(ParticleId("burst")));
    EXPECT_EQ(system.GetAliveCount(), 3);
    EXPECT_EQ(system.GetAge(), 300);

    // A fresh system emits nothing.
    CParticleSystem empty(nullptr);
    empty.Step(1000);
    EXPECT_EQ(empty.GetAliveCount(), 0);
    EXPECT_TRUE(empty.IsFinished());
}

TEST_F(ParticleSystemTest, SettersStoreTheirValues) {
    CParticleSystem system(nullptr);
    system.SetDirectionDegrees(90);
    // Degrees become radians as degrees / 360 * 6.29, so 90 is stored as 1.5725. Expected values
    // must use the same factor, not pi.
    EXPECT_FLOAT_EQ(system.GetDeclaration().m_Direction, 90.0f / 360 * 6.29f);
    system.SetSpreadDegrees(360);
    EXPECT_FLOAT_EQ(system.GetDeclaration().m_Spread, 6.29f);
    // Negative life times become 0, but the two limits aren't ordered against each other: a
    // minimum of 300 is kept beside a maximum of 0.
    system.SetLifeTimeMax(-5);
    system.SetLifeTimeMin(300);
    EXPECT_FLOAT_EQ(system.GetDeclaration().m_LifeTimeMax, 0);
    EXPECT_FLOAT_EQ(system.GetDeclaration().m_LifeTimeMin, 300);
    // Entries 0 and 2 are raised to 0 when negative, while entry 4 keeps its sign.
    system.SetSize(-1, 2, -3, 4, -5);
    EXPECT_FLOAT_EQ(system.GetDeclaration().m_Size[0], 0);
    EXPECT_FLOAT_EQ(system.GetDeclaration().m_Size[2], 0);
    EXPECT_FLOAT_EQ(system.GetDeclaration().m_Size[4], -5);
    // Unlike the setters in degrees, this one takes radians and stores the unit vector (cos, sin),
    // here (0, 1).
    system.SetWindDirection(3.14159265f / 2);
    EXPECT_NEAR(system.GetDeclaration().m_WindVector.x, 0, 1e-6);
    EXPECT_FLOAT_EQ(system.GetDeclaration().m_WindVector.y, 1);
    system.SetEmission(-3);
    EXPECT_FLOAT_EQ(system.GetEmission(), 0);
    EXPECT_FALSE(system.SetTexture(ParticleId("missing")));
    EXPECT_EQ(system.GetTexture(), nullptr);
}

} // namespace
} // namespace bf
