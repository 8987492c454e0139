/*
 * Emits, moves and draws the particles of one emitter. A step first ages and moves the live
 * particles, then spawns new ones from the time accumulated, so a newborn is not moved until the
 * next step. Live particles fill the front of the pool and m_AliveCount marks where they end;
 * simulation, spawning and drawing all rely on that. Moving the emitter records its previous
 * position, along which the next spawns are spread. All systems draw from one random sequence, so
 * the order and number of draws decide every later particle.
 */
#include "anim/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "anim/ParticleStats.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "graphics/PixelShader.h"
#include "graphics/Renderer.h"
#include "graphics/RendererTextures.h"

namespace bf {

namespace {

const char kChannel[] = "particle";

// Multiplying by an odd number keeps an odd state odd, so starting from 7 the state never becomes
// 0.
uint32_t g_RandomState = 7;
ParticleTextureLookup g_TextureLookup = nullptr;

// Float to integer conversions of data-driven values saturate (NaN gives
// 0): declarations may hold any float.
int32_t TruncToInt(float value) {
    if (std::isnan(value)) return 0;
    // The bounds are tested before the cast, since converting an out-of-range float to an integer
    // is undefined. The largest int32_t has no exact float, hence the comparison with 2 to the
    // power 31.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

int16_t SaturateInt16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// A colour channel truncated into 0..255.
uint8_t ChannelToByte(float value) {
    // The negated test also catches NaN. A value of 254.9 becomes 254.
    if (!(value > 0)) return 0;
    if (value >= 255.0f) return 255;
    return uint8_t(value);
}

// Change per millisecond over half a life; a particle without a half life
// does not change.
float PerHalfLife(float change, float halfLife) {
    // For example, a change of 2 over a half life of 500 ms gives 0.004 per millisecond.
    return halfLife > 0 ? change / halfLife : 0.0f;
}

float Channel(const CColor& color, int index) {
    switch (index) {
    case 0: return color.red;
    case 1: return color.green;
    case 2: return color.blue;
    default: return color.alpha;
    }
}

bool IsBeyondTolerance(const CVector2& v) {
    return std::fabs(v.x) > 0.0001f || std::fabs(v.y) > 0.0001f;
}

// Unit length when either component exceeds the tolerance, else unchanged.
CVector2 Normalised(const CVector2& v) {
    return IsBeyondTolerance(v) ? v.Divide(v.Length()) : v;
}

// The drawn colour: start to mid colour over the first half of life, mid to
// end colour over the second, times the factors. The parameter stays in
// 0..1 (a particle may be drawn once past its life, before it dies) and so
// every channel stays a byte. Without a half life: the end colour.
uint32_t ParticleColor(const Particle& p, const float factors[4]) {
    // With a life of 1000, half is 500; at age 250 t is 0.5, so a channel going from 100 to 200
    // shows 150, and a factor of 0.5 makes it 75. The halves change over at the same age as in
    // Simulate.
    const int half = p.m_Life / 2;
    const uint8_t* from = p.m_MidColor;
    const uint8_t* to = p.m_EndColor;
    float t = 1;
    if (half > 0) {
        if (p.m_Age < half) {
            from = p.m_StartColor;
            to = p.m_MidColor;
            t = float(p.m_Age) / float(half);
        } else {
            t = std::min(float(p.m_Age - half) / float(half), 1.0f);
        }
    }
    uint32_t channels[4];
    for (int k = 0; k < 4; ++k)
        channels[k] = ChannelToByte((float(from[k]) + float(to[k] - from[k]) * t) * factors[k]);
    // Packed with alpha in the top byte, then red, green and blue. The channels are unsigned so
    // that shifting a large alpha by 24 bits cannot overflow a signed integer.
    return channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
}

} // namespace

void SetParticleTextureLookup(ParticleTextureLookup lookup) {
    g_TextureLookup = lookup;
}

float ParticleRandom() {
    // The multiplication wraps at 32 bits. Fifteen of the upper bits are scaled to 0..1: from
    // state 7 the product is 117649, whose upper half is 1, so the first draw is about 0.00003.
    // The largest, 32767, rounds to exactly 1.0f, so callers must allow for 1.
    g_RandomState *= 16807u;
    return float(double((g_RandomState >> 16) & 0x7FFFu) * 3.0518509447574615e-05);
}

float ParticleRandomRange(float a, float b) {
    return a + ParticleRandom() * (b - a);
}

uint32_t GetParticleRandomState() {
    return g_RandomState;
}

void SetParticleRandomState(uint32_t state) {
    // A state of 0 stays 0 under multiplication, and every later draw would then be 0.
    g_RandomState = state;
}

CParticleSystem::CParticleSystem(CTimer* timer) : m_Timer(timer) {
    m_PreviousPosition = m_Declaration.m_Position;
}

bool CParticleSystem::Load(const CFixedStringBase<char>& name) {
    if (name.IsEmpty()) return false;
    const ParticleDeclaration* declaration = CParticleDeclarations::GetInstance().Find(name);
    if (!declaration) {
        CLog::GetInstance().Print(kChannel, 3, "cannot load particle: %s", name.Chars());
        return false;
    }
    // The system works on its own copy, so the setters do not alter the library's declaration.
    // Tracking restarts, so the next SetPosition leaves no trail from the old place.
    m_Declaration = *declaration;
    m_PositionKnown = false;
    SetWindDirection(m_Declaration.m_WindDirection);
    // A missing texture is only logged: loading goes on and m_Texture keeps its earlier value.
    if (!m_Declaration.m_TextureId.IsEmpty() && !SetTexture(m_Declaration.m_TextureId))
        CLog::GetInstance().Print(kChannel, 2, "texture not found: %s", m_Declaration.m_TextureId.Chars());

    // The pool limit: the declared value, or fewer when the rate keeps fewer
    // particles alive at once (half as many again for safety).
    const ParticleDeclaration& d = m_Declaration;
    float factor;
    // The factor is the number of pool places per unit of emission. An endless system with a
    // longest life of 2000 ms has factor 3, so 10 particles a second need 30 places. For a burst
    // the emission is itself the particle count. The burst flag wins over the endless one, as in
    // Emit and IsFinished.
    if (d.m_Flags & ParticleSingleBurst) factor = 1;
    else if (d.m_Flags & ParticleEndless) factor = d.m_LifeTimeMax / 1000 * 1.5f;
    else factor = std::min(d.m_LifeTimeMax, d.m_SystemLifeTime) / 1000 * 1.5f;
    int32_t n = TruncToInt(factor * d.m_Emission);
    // A slow emitter whose estimate truncates to 0 still gets one particle.
    if (d.m_Emission > 0 && n < 1) n = 1;
    if (d.m_MaxLifeParticles < n) {
        // The declared limit is the tighter one. A negative factor tells SetEmission not to raise
        // the limit when the rate grows.
        factor = -1;
        n = d.m_MaxLifeParticles;
    }
    m_PoolFactor = factor;
    m_Declaration.m_MaxLifeParticles = std::clamp(n, 0, kMaxParticles);
    return true;
}

void CParticleSystem::Update() {
    if (!m_Timer) return;
    // A timer running backwards gives no negative step.
    Step(uint32_t(std::max(m_Timer->m_Delta, 0)));
}

void CParticleSystem::Step(uint32_t dt) {
    // Simulate goes first: it advances m_Age, which Emit compares with the system's life time, and
    // it frees the places of dead particles for new ones.
    Simulate(dt);
    Emit(dt);
}

void CParticleSystem::Advance(uint32_t total, uint32_t step) {
    if (total == 0) return;
    const int t0 = m_Timer ? m_Timer->m_Time : 0;
    uint32_t done = 0;
    // A step of 0 would never reach the total: the whole time is one step.
    if (step > 0) {
        // The strict comparison leaves the last slice at least 1 ms: a total of 100 in steps of 30
        // runs 30, 30, 30 and 10. The sum is taken in 64 bits so that it cannot wrap and loop on.
        while (uint64_t(done) + step < total) {
            if (m_Timer) m_Timer->m_Time = int(int64_t(t0) + done + step);
            Step(step);
            done += step;
        }
    }
    if (m_Timer) m_Timer->m_Time = int(int64_t(t0) + total);
    Step(total - done);
}

void CParticleSystem::Restart() {
    if (m_Timer) m_Timer->m_Time = 0;
    // Emission time left in the accumulator, the turn angle and the position tracking are kept.
    // Old pool entries need no clearing, as those past m_AliveCount are not read.
    m_Age = 0;
    m_BurstPending = true;
    m_AliveCount = 0;
}

void CParticleSystem::Pause(bool pause) {
    if (m_Timer) m_Timer->Pause(pause);
}

bool CParticleSystem::IsPaused() const {
    return m_Timer && m_Timer->IsPaused();
}

bool CParticleSystem::IsFinished() const {
    const int32_t flags = m_Declaration.m_Flags;
    // A burst system answers true whenever nothing is alive, so also before its burst has been
    // emitted.
    if (flags & ParticleSingleBurst) return m_AliveCount == 0;
    if (flags & ParticleEndless) return false;
    return m_Declaration.m_SystemLifeTime < float(m_Age) && m_AliveCount == 0;
}

void CParticleSystem::Simulate(uint32_t dt) {
    const ParticleDeclaration& d = m_Declaration;
    const int32_t flags = d.m_Flags;
    const float dtf = float(dt);
    const float dts = dtf / 1000;
    for (uint32_t i = 0; i < m_AliveCount;) {
        Particle& p = m_Pool[i];
        p.m_Age = uint16_t(p.m_Age + dt);
        // A particle whose age equals its life still lives for this step.
        if (p.m_Age > p.m_Life) {
            // The last live particle takes this place and is stepped here.
            --m_AliveCount;
            p = m_Pool[m_AliveCount];
            // The index stays put because the particle moved here came from further back and has
            // not been stepped yet. Pool order, and with it drawing order, changes when a particle
            // dies.
            continue;
        }
        const bool secondHalf = p.m_Age >= p.m_Life / 2;
        // Rotation and size speeds are per millisecond and take dtf; velocities and accelerations
        // are per second and take dts.
        p.m_Rotation += dtf * (secondHalf ? p.m_RotationSpeed2 : p.m_RotationSpeed1);
        p.m_Size += (secondHalf ? p.m_SizeSpeed2 : p.m_SizeSpeed1) * dtf;

        // Plain float arithmetic: this runs for every particle of every frame.
        float nx = p.m_Position.x;
        float ny = p.m_Position.y;
        if (flags & ParticleAccelerateFromEmitter) {
            nx -= d.m_Position.x;
            ny -= d.m_Position.y;
        } else {
            nx -= float(p.m_Origin[0]);
            ny -= float(p.m_Origin[1]);
        }
        // Very close to the reference point there is no usable direction; the tiny vector is left
        // as it is, which makes the acceleration negligible and avoids dividing by zero.
        if (std::fabs(nx) > 0.0001f || std::fabs(ny) > 0.0001f) {
            const float length = std::sqrt(nx * nx + ny * ny);
            nx /= length;
            ny /= length;
        }
        // The tangential direction is the radial one turned a quarter: with (1, 0) as the radial
        // direction, a tangential acceleration of 50 adds (0, 50), down the screen.
        float ax = nx * p.m_RadialAcc - ny * p.m_TangentialAcc;
        float ay = ny * p.m_RadialAcc + nx * p.m_TangentialAcc;
        if (flags & ParticleWind) {
            float strength = p.m_Wind;
            if (flags & ParticleWindBySize) {
                // A wind of 30 on a particle of size 2 acts as 15 when divided and 60 when
                // multiplied. The size is the one already updated in this step; at almost zero it
                // gets no wind, which also guards the division.
                if (p.m_Size > 0.00001f) strength = (flags & ParticleWindDividedBySize) ? p.m_Wind / p.m_Size : p.m_Size * p.m_Wind;
                else strength = 0;
            }
            ax += d.m_WindVector.x * strength;
            ay += d.m_WindVector.y * strength;
        }
        p.m_Velocity.x += ax * dts;
        p.m_Velocity.y += ay * dts;
        if (flags & ParticleGravityBySize) {
            if (p.m_Size > 0.00001f) {
                if (flags & ParticleGravityDividedBySize) p.m_Velocity.y += p.m_Gravity * dts / p.m_Size;
                else p.m_Velocity.y += dts * (p.m_Gravity * p.m_Size);
            }
        } else {
            p.m_Velocity.y += p.m_Gravity * dts;
        }
        // The position uses the velocity just changed: an acceleration of 50 over 100 ms adds 5
        // pixels per second, and that gain already moves the particle 0.5 pixels in this step.
        p.m_Position.x += p.m_Velocity.x * dts;
        p.m_Position.y += p.m_Velocity.y * dts;
        ++i;
    }
    m_Age = int32_t(std::min<int64_t>(int64_t(m_Age) + dt, INT32_MAX));
    // Swapping with an empty vector releases the memory, which clear() need not do. Emit sizes the
    // pool again when it next spawns.
    if (m_AliveCount == 0) std::vector<Particle>().swap(m_Pool);
}

void CParticleSystem::Emit(uint32_t dt) {
    ParticleDeclaration& d = m_Declaration;
    const int32_t flags = d.m_Flags;
    // Without this flag, an angle given to SetTurnAngle is dropped here, before any particle can
    // use it.
    if (!(flags & ParticleTurnWithMovement)) m_TurnAngle = 0;

    int64_t count = 0;
    if (flags & ParticleSingleBurst) {
        if (m_BurstPending) {
            count = TruncToInt(d.m_Emission);
            // The burst counts as spent even if the pool limit below cuts it short.
            m_BurstPending = false;
        }
    } else if ((flags & ParticleEndless) || d.m_SystemLifeTime > float(m_Age)) {
        m_Accumulator += float(dt);
        if (d.m_Emission > 0 && !(flags & ParticleEmissionHeld)) {
            // At 40 particles a second the period is 25 ms: with 60 ms accumulated, 2 particles
            // are due and 10 ms carry over. Short frames thus still reach the declared rate.
            const float period = 1000 / d.m_Emission;
            count = TruncToInt(m_Accumulator / period);
            m_Accumulator -= float(count) * period;
        } else {
            // Time spent held or at rate 0 is discarded, so resuming does not release a backlog at
            // once.
            m_Accumulator = 0;
        }
    }

    // Points from the current position back to the previous one. It stays in force until
    // SetPosition is called again, even with an unchanged position.
    const CVector2 movement = m_PreviousPosition.Subtract(d.m_Position);
    const uint32_t limit = uint32_t(std::clamp(d.m_MaxLifeParticles, 0, kMaxParticles));
    // The pool only grows here, and before the loop, since resizing may move the entries. It then
    // holds at least limit places, which keeps the index below in range.
    if (count > 0 && m_Pool.size() < limit) m_Pool.resize(limit);
    for (int64_t i = 0; i < count; ++i) {
        const float fraction = float(i) / float(count);
        // Births are spread over the step: 4 particles in 100 ms start with ages 0, 25, 50 and 75.
        const float preAge = fraction * float(dt);
        // Pre-ages grow with i: once one outlives the longest life, so do
        // all the rest.
        if (d.m_LifeTimeMax < preAge) break;
        // Particles beyond the limit are dropped, not postponed; their time has already left the
        // accumulator.
        if (m_AliveCount >= limit) break;
        SpawnParticle(m_Pool[m_AliveCount++], preAge, fraction, movement);
    }
}

CVector2 CParticleSystem::EmissionOffset() {
    const ParticleDeclaration& d = m_Declaration;
    const float w = d.m_EmitterSize.x;
    const float h = d.m_EmitterSize.y;
    const bool outline = (d.m_Flags & ParticleEmitOnOutline) != 0;
    CVector2 o;
    if (d.m_EmitterType == 0 && !outline) {
        // The y coordinate is drawn before x; swapping the two would change the sequence that a
        // replayed state produces.
        o.y = ParticleRandom() * h - h / 2;
        o.x = ParticleRandom() * w - w / 2;
    } else if (d.m_EmitterType == 0) {
        // Clockwise from the top right corner: top, right, bottom and left edge.
        const float distance = ParticleRandom() * (2 * w + 2 * h);
        o.Set(-w / 2, -h / 2);
        // k is the running end of the edge being tested, so the order of the tests matters. For a
        // 100 by 50 emitter, distance 120 passes the top edge and, with k at 150, lands at (50, 5)
        // on the right edge. A draw of exactly 1 matches no edge and stays at the top left corner.
        float k = w;
        if (distance < k) {
            o.x += k - distance;
        } else if (distance < (k += h)) {
            o.x += w;
            o.y += k - distance;
        } else if (distance < (k += w)) {
            o.y += h;
            o.x += w - (k - distance);
        } else if (distance < (k += h)) {
            o.y += h - (k - distance);
        }
    } else if (d.m_EmitterType == 1 && outline) {
        const float u = ParticleRandom() * 6.29f;
        o.Set(std::cos(u) * w / 2, std::sin(u) * h / 2);
    } else if (d.m_EmitterType == 1) {
        // Points are drawn in the bounding box until one falls inside the ellipse, which happens
        // in about 79% of tries. A width or height of 0 divides 0 by 0, and the NaN fails the
        // test, so such emitters end in the fallback below.
        for (int attempt = 0; attempt < 3; ++attempt) {
            o.y = ParticleRandom() * h - h / 2;
            o.x = ParticleRandom() * w - w / 2;
            const float ex = o.x / (w / 2);
            const float ey = o.y / (h / 2);
            if (ex * ex + ey * ey <= 1) return o;
        }
        // Three misses: a point on a vertical chord of the ellipse.
        const float u = ParticleRandom() * 3.145f;
        // The angle picks x, and y0 is half the chord there. For 100 by 60 and an angle of 60
        // degrees, x is 25 and y lies within about 26 of the centre.
        o.x = std::cos(u) * w / 2;
        const float y0 = std::fabs(std::sin(u) * h / 2);
        o.y = y0 - ParticleRandom() * 2 * y0;
    }
    return o;
}

void CParticleSystem::SpawnParticle(Particle& p, float preAge, float fraction, const CVector2& movement) {
    const ParticleDeclaration& d = m_Declaration;
    const float turn = m_TurnAngle + m_ExtraAngle;
    p.m_Age = uint16_t(uint32_t(std::clamp(TruncToInt(preAge), 0, INT32_MAX)));

    CVector2 o = EmissionOffset();
    const float length = o.Length();
    o = Normalised(o);
    const float angle = d.m_EmitterAngle - m_TurnAngle - m_ExtraAngle;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rotates the offset clockwise on the screen as the turn grows: with an emitter angle of 0, a
    // turn of a quarter circle takes (1, 0) to (0, 1). The start direction below turns the same
    // way.
    const CVector2 r(o.x * c + o.y * s, o.y * c - o.x * s);
    p.m_Position = d.m_Position.Add(r.Multiply(length));
    // Particles due earlier lie further back on the emitter's path: after a move from x = 0 to x =
    // 10, two particles get fractions 0 and 0.5 and start around 10 and 5. Until a position is
    // known there is no path to spread over.
    if (m_PositionKnown) p.m_Position.AddInPlace(movement.Multiply(fraction));
    p.m_Origin[0] = SaturateInt16(TruncToInt(p.m_Position.x));
    p.m_Origin[1] = SaturateInt16(TruncToInt(p.m_Position.y));

    p.m_RadialAcc = ParticleRandomRange(d.m_RadialAccMin, d.m_RadialAccMax);
    p.m_Gravity = ParticleRandomRange(d.m_GravityMin, d.m_GravityMax);
    // The wind draw is taken only with the flag set, so the flag shifts every later random value.
    p.m_Wind = (d.m_Flags & ParticleWind) ? ParticleRandomRange(d.m_WindMin, d.m_WindMax) : 0.0f;
    p.m_TangentialAcc = ParticleRandomRange(d.m_TangentialAccMin, d.m_TangentialAccMax);

    // The spread is centred on the direction: 0 with a spread of 1 gives -0.5 to 0.5. Direction 0
    // gives a velocity of (0, -speed), up the screen.
    const float direction = ParticleRandom() * d.m_Spread + (d.m_Direction + turn - d.m_Spread * 0.5f);
    const float speed = ParticleRandomRange(d.m_StartSpeedMin, d.m_StartSpeedMax);
    p.m_Velocity.Set(std::sin(direction) * speed, -std::cos(direction) * speed);

    const float life = ParticleRandomRange(d.m_LifeTimeMin, d.m_LifeTimeMax);
    // The cap keeps the value within 16 bits. A life of 0 ends at the next step of nonzero length.
    p.m_Life = std::isnan(life) ? 0 : life < 65500 ? uint16_t(std::max(TruncToInt(life), 0)) : 65500;
    const float half = float(p.m_Life) / 2;

    // Channels in the order alpha, red, green, blue.
    static const int kOrder[4] = {3, 0, 1, 2};
    float base[4];
    // One offset per channel is shared by the start, mid and end colours, so it shifts the whole
    // gradient instead of bending it.
    for (int k : kOrder) base[k] = ParticleRandom() * Channel(d.m_BaseVarColor, k);
    for (int k : kOrder) {
        const float start = Channel(d.m_StartColor, k);
        const float mid = Channel(d.m_MidColor, k);
        const float variation = Channel(d.m_VarColor, k);
        // The variation moves the start toward the mid colour: 100 and 200 with a variation of
        // 127.5 give a start between 100 and 150, before the shared offset.
        p.m_StartColor[k] = ChannelToByte(ParticleRandomRange(start, start + (mid - start) * variation / 255) + base[k]);
        p.m_MidColor[k] = ChannelToByte(mid + base[k]);
        p.m_EndColor[k] = ChannelToByte(Channel(d.m_EndColor, k) + base[k]);
    }

    const float* size = d.m_Size;
    const float sizeRandom = ParticleRandom() * size[4];
    // With start 1, mid 3, end 2, variation 0.5 and no random part, the first size lies in 1..2.
    // From 1.5 and a half life of 500 it grows 0.003 per millisecond to 3, then shrinks 0.002 to
    // 2. The random part is added at every stage, so it cancels out of the second speed.
    p.m_Size = ParticleRandomRange(size[0], size[0] + (size[1] - size[0]) * size[3]) + sizeRandom;
    p.m_SizeSpeed1 = PerHalfLife(sizeRandom + size[1] - p.m_Size, half);
    p.m_SizeSpeed2 = PerHalfLife(size[2] - size[1], half);

    const float* spin = d.m_Spin;
    const float spinRandom = ParticleRandom() * spin[4];
    const float k0 = spin[0] + turn;
    p.m_Rotation = ParticleRandomRange(k0, k0 + (spin[1] - spin[0]) * spin[3]) + spinRandom;
    // The turn is part of both the start and the target rotation, so it tilts the particle without
    // changing how fast it spins.
    p.m_RotationSpeed1 = PerHalfLife(spinRandom + spin[1] + turn - p.m_Rotation, half);
    p.m_RotationSpeed2 = PerHalfLife(spin[2] - spin[1], half);
    // Half the particles or so spin the other way from the same starting angle. Without the flag
    // no number is drawn.
    if ((d.m_Flags & ParticleRandomSpin) && ParticleRandom() > 0.5f) {
        p.m_RotationSpeed1 = -p.m_RotationSpeed1;
        p.m_RotationSpeed2 = -p.m_RotationSpeed2;
    }
}

void CParticleSystem::SetPosition(const CVector2& position) {
    ParticleDeclaration& d = m_Declaration;
    const CVector2 movement = position.Subtract(d.m_Position);
    const int64_t dx = TruncToInt(movement.x);
    const int64_t dy = TruncToInt(movement.y);
    const bool moveParticles = (d.m_Flags & ParticleMoveWithEmitter) != 0;
    for (uint32_t i = 0; i < m_AliveCount; ++i) {
        Particle& p = m_Pool[i];
        // Origins follow the emitter even when the particles stay behind. They move by whole
        // pixels: a movement of 2.7 shifts them by 2. The 64-bit sum cannot overflow before it is
        // saturated.
        p.m_Origin[0] = SaturateInt16(p.m_Origin[0] + dx);
        p.m_Origin[1] = SaturateInt16(p.m_Origin[1] + dy);
        if (moveParticles) p.m_Position.AddInPlace(movement);
    }

    m_TurnAngle = 0;
    if ((d.m_Flags & ParticleTurnWithMovement) && IsBeyondTolerance(movement)) {
        // The angle between the movement (y up) and straight down the screen.
        CVector2 n = movement.Divide(movement.Length());
        n.y = -n.y;
        const float lengths = n.Length();
        if (lengths >= 0.0001f) {
            // Moving down gives 0, left a quarter turn, right minus a quarter turn and up a half
            // turn, so a declared direction of 0 sprays against the movement. The clamp keeps
            // rounding from pushing the cosine past 1, where acos gives NaN.
            m_TurnAngle = std::acos(std::clamp(-n.y / lengths, -1.0f, 1.0f));
            if (-n.x < 0) m_TurnAngle = -m_TurnAngle;
        }
    }

    if (m_PositionKnown) {
        m_PreviousPosition = d.m_Position;
    } else {
        // The first known position has no predecessor; using it for both ends makes the movement
        // zero, so no particles are strewn between the declared place and this one.
        m_PreviousPosition = position;
        m_PositionKnown = true;
    }
    // Assigned last, since the movement and the previous position above are taken from the old
    // value.
    d.m_Position = position;
}

bool CParticleSystem::SetTexture(const CFixedStringBase<char>& name) {
    CTexture* texture = g_TextureLookup && !name.IsEmpty() ? g_TextureLookup(name) : nullptr;
    if (!texture) return false;
    m_Texture = texture;
    m_Declaration.m_TextureId.Assign(name);
    m_Declaration.m_TextureId.ComputeHash();
    return true;
}

void CParticleSystem::Draw(CRenderer& renderer) {
    if (!m_Texture) return;
    CRendererTextures& textures = GetRendererTextures();
    CSurface* surface = textures.GetSurface(m_Texture);
    platform::ITexture* deviceTexture = surface ? textures.GetD3DTexture(surface) : nullptr;
    // A texture that cannot be loaded draws nothing rather than plain quads.
    if (!deviceTexture) return;

    CRenderStateStack& stack = *renderer.GetStateStack();
    const CMatrix3 base = renderer.GetTransform().Multiply(stack.GetAspectMatrix());
    CRenderBatch& batch = *renderer.GetRenderBatch();
    batch.SetBlendMode((m_Declaration.m_Flags & ParticleAdditive) ? BlendAdditive : BlendNormal);
    batch.SetTexture(0, deviceTexture);
    graphics::CPixelShader* shader = stack.GetPixelShader();
    batch.SetPixelShader(shader ? shader->GetD3DShader() : nullptr);
    const bool clip = !renderer.IsClippingDisabled() && stack.IsClipActive();
    const core::CApplication* application = core::CApplication::GetInstance();
    // Workload is recorded only from debug level 2 on.
    const bool statistics = application && application->GetDebugLevel() >= 2;

    const CColor color = renderer.GetColor();
    if (color.alpha == 0) return;
    const float factors[4] = {color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f};
    const float width = textures.GetWidth(m_Texture);
    const float height = textures.GetHeight(m_Texture);
    const float halfWidth = width * m_Scale.x / 2;
    const float halfHeight = height * m_Scale.y / 2;
    const CRectF whole = textures.GetUVRect(m_Texture);  // (left, top, right, bottom)
    CParticleStats& stats = CParticleStats::GetInstance();

    // Unclipped quads collect here and go to the batch together; a clipped
    // quad may become many pieces (main thread only).
    static CVertex vertices[kMaxClippedVertices];
    uint32_t collected = 0;
    for (uint32_t i = 0; i < m_AliveCount; ++i) {
        const Particle& p = m_Pool[i];
        // Skips tiny and negative sizes, and NaN through the negated comparison.
        if (!(p.m_Size >= 0.1f)) continue;
        if (statistics) {
            // A 64 by 64 texture at size 2 and scale 1 counts 16384 covered pixels and 4096 source
            // pixels. Both are taken before clipping and before the renderer's transform.
            stats.AddFillRate(m_Declaration.m_Id, p.m_Size * p.m_Size * width * m_Scale.x * height * m_Scale.y, 1);
            stats.AddSourcePixels(m_Declaration.m_Id, width * height, 1);
        }
        // Corners about the centre: top-left, top-right, bottom-left,
        // bottom-right, turned by the rotation when it is noticeable.
        const float hw = halfWidth * p.m_Size;
        const float hh = halfHeight * p.m_Size;
        float cx[4] = {-hw, hw, -hw, hw};
        float cy[4] = {-hh, -hh, hh, hh};
        if (std::fabs(p.m_Rotation) > 0.01f) {
            const float c = std::cos(p.m_Rotation);
            const float s = std::sin(p.m_Rotation);
            for (int k = 0; k < 4; ++k) {
                const float x = cx[k];
                cx[k] = x * c - cy[k] * s;
                cy[k] = x * s + cy[k] * c;
            }
        }
        float wx[4], wy[4];
        for (int k = 0; k < 4; ++k) {
            const float x = p.m_Position.x + cx[k];
            const float y = p.m_Position.y + cy[k];
            // Points are row vectors, so the translation sits in the third row of the matrix.
            wx[k] = x * base.m00 + y * base.m10 + base.m20;
            wy[k] = x * base.m01 + y * base.m11 + base.m21;
        }
        const uint32_t argb = ParticleColor(p, factors);
        // An animated texture shows each particle the frame of its age.
        const int frame = textures.GetFrameAtTime(m_Texture, p.m_Age);
        const CRectF uv = frame >= 0 ? textures.GetFrameRect(m_Texture, frame) : whole;
        const float u[4] = {uv.x, uv.width, uv.x, uv.width};
        const float v[4] = {uv.y, uv.y, uv.height, uv.height};
        static const int kTriangles[6] = {0, 1, 2, 2, 1, 3};
        // Hands over the full buffer before a quad that would not fit, so no triangle is split
        // between two calls.
        if (!clip && collected + 6 > kMaxClippedVertices) {
            batch.AddVertices(platform::D3DPT_TRIANGLELIST, vertices, collected);
            collected = 0;
        }
        CVertex* out = vertices + (clip ? 0 : collected);
        for (int k = 0; k < 6; ++k) {
            const int corner = kTriangles[k];
            // The buffer is reused between draws, so each vertex starts afresh and keeps no old
            // values in fields not set below.
            out[k] = CVertex();
            out[k].x = wx[corner];
            out[k].y = wy[corner];
            out[k].diffuse = argb;
            out[k].u = u[corner];
            out[k].v = v[corner];
        }
        if (!clip) {
            collected += 6;
            continue;
        }
        uint32_t count = 6;
        stack.ClipVertices(vertices, count, kMaxClippedVertices);
        // Fewer than 3 vertices after clipping make no triangle.
        if (count >= 3) batch.AddVertices(platform::D3DPT_TRIANGLELIST, vertices, count);
    }
    if (collected > 0) batch.AddVertices(platform::D3DPT_TRIANGLELIST, vertices, collected);
}

void CParticleSystem::SetEmission(float rate) {
    if (!(rate > 0)) {
        m_Declaration.m_Emission = 0;
        return;
    }
    if (m_PoolFactor > 0) {
        // With a pool factor of 3, a rate of 30 raises the limit to 90. A lower rate does not
        // reduce it. The factor dates from Load and does not follow later changes of life time.
        const int32_t n = TruncToInt(rate * m_PoolFactor);
        if (n > m_Declaration.m_MaxLifeParticles) m_Declaration.m_MaxLifeParticles = std::min(n, kMaxParticles);
    }
    m_Declaration.m_Emission = rate;
}

void CParticleSystem::SetMaxParticles(int32_t n) {
    // Lowering the limit removes no live particle; Emit just stops spawning until enough have
    // died. A later SetEmission may raise it again.
    m_Declaration.m_MaxLifeParticles = std::clamp(n, 0, kMaxParticles);
}

void CParticleSystem::SetWindDirection(float radians) {
    m_Declaration.m_WindDirection = radians;
    // Simulate reads only the vector, so it must change together with the angle. This angle starts
    // at +x: 0 blows right and a quarter turn blows down, unlike emission directions, where 0 is
    // up.
    m_Declaration.m_WindVector.Set(std::cos(radians), std::sin(radians));
}

void CParticleSystem::SetDirectionDegrees(float degrees) {
    // A full circle is taken as 6.29, slightly more than two pi, so 90 degrees becomes 1.5725.
    m_Declaration.m_Direction = degrees / 360 * 6.29f;
}

void CParticleSystem::SetSpreadDegrees(float degrees) {
    m_Declaration.m_Spread = degrees / 360 * 6.29f;
}

void CParticleSystem::SetLifeTimeMax(float ms) {
    // The comparison also turns NaN into 0. Live particles keep the life they were given at birth.
    m_Declaration.m_LifeTimeMax = ms > 0 ? ms : 0;
}

void CParticleSystem::SetLifeTimeMin(float ms) {
    m_Declaration.m_LifeTimeMin = ms > 0 ? ms : 0;
}

void CParticleSystem::SetSize(float start, float mid, float end, float variation, float random) {
    float* size = m_Declaration.m_Size;
    size[0] = std::max(start, 0.0f);
    size[1] = std::max(mid, 0.0f);
    size[2] = std::max(end, 0.0f);
    // A variation of 0 starts every particle at the start size, and 1 lets it start anywhere up to
    // the mid size. The random part is not clamped and may be negative.
    size[3] = std::max(variation, 0.0f);
    size[4] = random;
}

void CParticleSystem::SetColors(const CColor& start, const CColor& mid, const CColor& end) {
    // Only later spawns use these colours, as each particle stores its own bytes at birth.
    m_Declaration.m_StartColor = start;
    m_Declaration.m_MidColor = mid;
    m_Declaration.m_EndColor = end;
}

} // namespace bf
