/*
 * Turns pointer movement into ring rotation, and aligned rings into steps of a pin. OnMouseMove
 * grabs, turns and locks rings; LockGrabbed starts the pin, and Update slides it and decides on
 * arrival whether it waits, goes on or has opened the lock. Rings are indexed from the inside out
 * while the pin meets them from the outside in, so at stop s it waits for ring kRings - 1 - s.
 */
#include "game/minigames/LockMinigame.h"

#include <algorithm>
#include <cmath>

#include "core/TimeManager.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

constexpr float kNotchRadius[CLockMinigame::kRings] = {64, 113, 160};
// Starting turns in radians. None is within kAligned of zero or a full turn, so no ring starts out
// aligned.
constexpr float kScramble[CLockMinigame::kRings] = {3.7699106f, 5.340707f, 2.5132737f};
constexpr float kStopHeights[CLockMinigame::kStops] = {550, 503, 456, 368};
// Stops a second.
constexpr float kPinSpeed = 2;

float Heading(const bf::CVector2& v)
{
    return std::atan2(v.y, v.x);
}

} // namespace

// Does not move the notch; only Rotate does, which is why Reset has to be followed by
// PlaceNotches.
void CLockMinigame::CRing::SetAngle(float a)
{
    angle = a;
    image->SetAngle(a);
}

void CLockMinigame::CRing::Reset()
{
    SetAngle(0);
    locked = false;
}

void CLockMinigame::CRing::Rotate(float d)
{
    angle += d;
    const bf::CVector2 centre = image->GetPosition();
    const bf::CVector2 offset = notch.Subtract(centre);
    const float c = std::cos(d), s = std::sin(d);
    notch = centre.Add(bf::CVector2(offset.x * c - offset.y * s, offset.x * s + offset.y * c));
    // Keeps the angle within one full turn either way, as IsAligned expects: 6.2 + 0.2 = 6.4
    // becomes about 0.117.
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    else if (angle <= -kTwoPi)
        angle += kTwoPi;
    SetAngle(angle);
}

// Compares squared distances, so 400 means within 20 units of the notch. A locked ring is never
// near and so cannot be grabbed again.
bool CLockMinigame::CRing::IsNear(const bf::CVector2& point) const
{
    if (locked)
        return false;
    const bf::CVector2 d = point.Subtract(notch);
    return d.x * d.x + d.y * d.y <= kGrabRadiusSquared;
}

// Home is zero or a full turn in either direction, so 6.27 and -6.27 both count.
bool CLockMinigame::CRing::IsAligned() const
{
    const float a = std::fabs(angle);
    return a < kAligned || a > kTwoPi - kAligned;
}

void CLockMinigame::CPin::SetStop(int index)
{
    travel = 0;
    stop = int(uint16_t(index));
    arrived = false;
    if (image && stop < kStops)
        image->SetPosition(image->GetPosition().x, heights[size_t(stop)]);
}

// The tiny travel marks the pin as moving, since Step ignores zero. From here on stop names the
// destination, not the place the pin left. A call while it moves is ignored.
void CLockMinigame::CPin::Advance()
{
    if (travel > 0)
        return;
    travel = 0.001f;
    ++stop;
    PlayClickSound("right_combination");
}

void CLockMinigame::CPin::Step(float fraction)
{
    if (!image || travel <= 0)
        return;
    // Clamped so a long frame cannot overshoot. Halfway to stop 1 the height is 550 + (503 - 550)
    // * 0.5 = 526.5.
    travel = std::min(travel + fraction, 1.0f);
    const float from = heights[size_t(stop - 1)], to = heights[size_t(stop)];
    image->SetPosition(image->GetPosition().x, from + (to - from) * travel);
    if (travel >= 1) {
        travel = 0;
        arrived = true;
    }
}

CLockMinigame::CLockMinigame()
{
    m_RotateSound.SetSound("rotate_circle");
}

CLockMinigame::~CLockMinigame()
{
    m_RotateSound.Stop();
}

void CLockMinigame::Init()
{
    qe::CScene& scene = *GetScene();
    for (int i = 0; i < kRings; ++i)
        m_Rings[size_t(i)].image = scene.GetImageObject(NumberedName("krug", i + 1));
    PlaceNotches();
    m_Hairpin = scene.GetImageObject("shpilka");
    m_HairpinHome = m_Hairpin->GetPosition();
    m_Hairpin->SetAngle(0);
    m_Pin.image = scene.GetImageObject("shtift");
    std::copy(std::begin(kStopHeights), std::end(kStopHeights), m_Pin.heights.begin());
    m_Pin.SetStop(0);
}

void CLockMinigame::PlaceNotches()
{
    for (int i = 0; i < kRings; ++i) {
        CRing& ring = m_Rings[size_t(i)];
        ring.notch = ring.image->GetPosition().Add(bf::CVector2(0, kNotchRadius[i]));
    }
}

void CLockMinigame::RestartTransientState()
{
    m_Grabbed = -1;
    for (CRing& ring : m_Rings)
        ring.Reset();
    // The notches go home before the scramble, because Rotate turns each one from where it stands.
    PlaceNotches();
    for (int i = 0; i < kRings; ++i)
        m_Rings[size_t(i)].Rotate(kScramble[i]);
    m_Hairpin->SetPosition(m_HairpinHome.x, m_HairpinHome.y);
    m_Hairpin->SetAngle(0);
    m_Pin.SetStop(0);
    m_RotateSound.Stop();
}

void CLockMinigame::Deactivate()
{
    m_Grabbed = -1;
    m_RotateSound.Stop();
}

void CLockMinigame::Update()
{
    m_Pin.Step(kPinSpeed * float(bf::CTimeManager::GetInstance().GetFrameDelta()) / 1000);
    m_RotateSound.Step();
    if (!m_Pin.arrived)
        return;
    // Each arrival is handled once. If the next ring was aligned earlier, perhaps while the pin
    // was still sliding, the pin goes on without waiting.
    m_Pin.arrived = false;
    if (m_Pin.stop >= kStops - 1)
        ReportSolved();
    else if (m_Rings[size_t(kRings - 1 - m_Pin.stop)].IsAligned())
        m_Pin.Advance();
}

bool CLockMinigame::OnClick(const bf::CPoint&)
{
    return false;
}

void CLockMinigame::LockGrabbed()
{
    m_Rings[size_t(m_Grabbed)].locked = true;
    if (m_Pin.stop + m_Grabbed == kRings - 1)
        m_Pin.Advance();
    m_Grabbed = -1;
}

bool CLockMinigame::OnMouseMove(const bf::CPoint& screen)
{
    const bf::CVector2 point = SceneVector(GetView(), screen);
    if (m_Grabbed < 0) {
        for (int i = 0; i < kRings; ++i) {
            if (!m_Rings[size_t(i)].IsNear(point))
                continue;
            m_Grabbed = i;
            // Remembering the pointer at the grab makes later turns relative to it, so the ring
            // does not jump.
            m_Centre = m_Rings[size_t(i)].image->GetPosition();
            m_LastPoint = point;
            return true;
        }
        return false;
    }
    CRing& ring = m_Rings[size_t(m_Grabbed)];
    if (!ring.IsNear(point)) {
        // The notch fell behind: the ring is let go where it stands.
        if (ring.IsAligned()) {
            LockGrabbed();
            return true;
        }
        m_Grabbed = -1;
        return false;
    }
    m_RotateSound.OnMove();
    if (ring.IsAligned()) {
        LockGrabbed();
        return true;
    }
    // Crossing the cut at half a turn gives a difference near a full turn: from 3.1 to -3.1 is
    // -6.2, which leaves the ring as a turn of about 0.083 would.
    const float d = Heading(point.Subtract(m_Centre)) - Heading(m_LastPoint.Subtract(m_Centre));
    // Smaller steps add up until they count.
    if (std::fabs(d) < kSmallestStep)
        return false;
    ring.Rotate(d);
    m_LastPoint = point;
    return true;
}

} // namespace game
