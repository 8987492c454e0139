#pragma once
// The particle emitter and simulator: a copy of one ParticleDeclaration, a
// pool of at most 512 particles packed at its front, a timer giving the
// frame time, and the texture every particle draws.
//
// Times are milliseconds, distances design-screen pixels, angles radians
// (0 points up the screen, positive angles turn toward +x). Main thread only.
#include <cstdint>
#include <vector>

#include "anim/ParticleLibrary.h"
#include "core/Geometry.h"
#include "core/TimeManager.h"

namespace bf {

class CRenderer;
class CTexture;

// The random generator shared by every particle system: a 32-bit state that
// starts at 7 and is multiplied by 16807 per draw. ParticleRandom answers a
// value in [0, 1]; ParticleRandomRange a + draw x (b - a).
float ParticleRandom();
float ParticleRandomRange(float a, float b);
// The generator's state, for tests that replay a sequence from its start.
uint32_t GetParticleRandomState();
void SetParticleRandomState(uint32_t state);

// Finds a texture by name for CParticleSystem::SetTexture (null: none).
// The texture manager's lookup, installed by the texture code; until then
// no name has a texture.
using ParticleTextureLookup = CTexture* (*)(const CFixedStringBase<char>& name);
void SetParticleTextureLookup(ParticleTextureLookup lookup);

// Behaviour bits of ParticleDeclaration::m_Flags.
enum ParticleFlags : int32_t {
    ParticleAdditive = 0x200,
    ParticleEndless = 0x800,
    ParticleSingleBurst = 0x1000,
    ParticleTurnWithMovement = 0x2000,
    ParticleEmissionHeld = 0x8000,
    ParticleRandomSpin = 0x20000,
    ParticleGravityBySize = 0x40000,
    ParticleGravityDividedBySize = 0x80000,
    ParticleWind = 0x100000,
    ParticleWindBySize = 0x200000,
    ParticleWindDividedBySize = 0x400000,
    ParticleMoveWithEmitter = 0x800000,
    ParticleEmitOnOutline = 0x1000000,
    ParticleAccelerateFromEmitter = 0x2000000,
};

// One pool entry.
struct Particle {
    float m_Rotation;
    float m_RotationSpeed1;  // per millisecond, first half of life
    float m_RotationSpeed2;  // second half
    float m_Size;            // scale of the texture
    float m_SizeSpeed1;
    float m_SizeSpeed2;
    float m_Gravity;         // pixels per second squared
    float m_Wind;
    float m_RadialAcc;       // along the line from the origin
    float m_TangentialAcc;   // across it
    uint16_t m_Life;         // milliseconds, at most 65500
    uint16_t m_Age;          // wraps at 65536
    uint8_t m_StartColor[4]; // red, green, blue, alpha
    uint8_t m_MidColor[4];
    uint8_t m_EndColor[4];
    CVector2 m_Position;
    CVector2 m_Velocity;     // pixels per second
    int16_t m_Origin[2];     // the point the radial and tangential accelerations refer to
};

class CParticleSystem {
public:
    static constexpr int kMaxParticles = 512;

    // Takes ownership of the timer (null: a system stepped only by Step).
    explicit CParticleSystem(CTimer* timer);
    // Copies clone the timer and share the texture.
    CParticleSystem(const CParticleSystem& other) = default;
    CParticleSystem& operator=(const CParticleSystem& other) = default;
    ~CParticleSystem() = default;

    // Copies the declaration of that id and sizes the pool limit. False for
    // an empty or unknown name (logged), nothing changed then. Live
    // particles, the age and a pending burst are kept.
    bool Load(const CFixedStringBase<char>& name);

    // Step with the timer's frame delta.
    void Update();
    // Simulate, then Emit.
    void Step(uint32_t dt);
    // Runs ahead by total milliseconds in slices of step, moving the timer
    // along.
    void Advance(uint32_t total, uint32_t step);
    // Age 0, a new burst, every particle gone; the timer's time set to 0.
    void Restart();
    void RearmBurst() { m_BurstPending = true; }
    void Pause(bool pause);
    bool IsPaused() const;
    bool IsFinished() const;

    void SetPosition(const CVector2& position);
    void SetPositionXY(float x, float y) { SetPosition(CVector2(x, y)); }

    // Six vertices a live particle into the renderer's batch, under the
    // renderer's transform, colour and clip; nothing without a texture.
    void Draw(CRenderer& renderer);

    // The texture of that name; false (nothing changed) when there is none.
    bool SetTexture(const CFixedStringBase<char>& name);
    void SetEmission(float rate);
    void SetMaxParticles(int32_t n);
    void SetWindDirection(float radians);
    void SetTurnAngle(float radians) { m_TurnAngle = radians; }
    void SetExtraAngle(float radians) { m_ExtraAngle = radians; }
    void SetScale(const CVector2& scale) { m_Scale = scale; }
    void SetEmitterSize(float width, float height) { m_Declaration.m_EmitterSize.Set(width, height); }
    void SetEmitterSize(const CVector2& size) { m_Declaration.m_EmitterSize = size; }
    void SetTimer(CTimer* timer) { m_Timer.Reset(timer); }
    void ResetPositionTracking() { m_PositionKnown = false; }
    void SetFlags(int32_t flags) { m_Declaration.m_Flags = flags; }
    void SetDirectionDegrees(float degrees);
    void SetSpreadDegrees(float degrees);
    void SetLifeTimeMax(float ms);
    void SetLifeTimeMin(float ms);
    void SetSize(float start, float mid, float end, float variation, float random);
    void SetColors(const CColor& start, const CColor& mid, const CColor& end);
    void SetEmitterAngle(float radians) { m_Declaration.m_EmitterAngle = radians; }

    const ParticleDeclaration& GetDeclaration() const { return m_Declaration; }
    int32_t GetFlags() const { return m_Declaration.m_Flags; }
    const CVector2& GetEmitterPosition() const { return m_Declaration.m_Position; }
    float GetEmission() const { return m_Declaration.m_Emission; }
    const CVector2& GetEmitterSize() const { return m_Declaration.m_EmitterSize; }
    int32_t GetMaxParticles() const { return m_Declaration.m_MaxLifeParticles; }
    uint16_t GetAliveCount() const { return m_AliveCount; }
    const ParticleId& GetTextureName() const { return m_Declaration.m_TextureId; }
    CTimer* GetTimer() const { return m_Timer.Get(); }
    CTexture* GetTexture() const { return m_Texture; }

    // State, for inspection: the pool (live particles first), the system's
    // age, the milliseconds not yet turned into particles, the turn angle.
    const std::vector<Particle>& GetPool() const { return m_Pool; }
    int32_t GetAge() const { return m_Age; }
    float GetAccumulator() const { return m_Accumulator; }
    float GetTurnAngle() const { return m_TurnAngle; }
    bool IsBurstPending() const { return m_BurstPending; }

private:
    void Simulate(uint32_t dt);
    void Emit(uint32_t dt);
    void SpawnParticle(Particle& particle, float preAge, float fraction, const CVector2& movement);
    CVector2 EmissionOffset();

    std::vector<Particle> m_Pool;
    ParticleDeclaration m_Declaration;
    CTimerPtr m_Timer;
    CTexture* m_Texture = nullptr;  // not owned
    float m_TurnAngle = 0;
    int32_t m_Age = 0;
    CVector2 m_PreviousPosition;
    float m_PoolFactor = -1;
    float m_Accumulator = 0;
    float m_ExtraAngle = 0;
    CVector2 m_Scale{1, 1};
    bool m_BurstPending = true;
    bool m_PositionKnown = false;
    uint16_t m_AliveCount = 0;
};

} // namespace bf
