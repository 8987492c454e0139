#pragma once
// Three concentric rings, each with a notch, and a pin below them. Moving
// the pointer onto a ring's notch grabs the ring, with no button held, and
// the ring then follows the pointer around its centre; once its notch comes
// back within a hair of home (straight below the centre) the ring locks.
// The pin slides up through the notches, outermost ring first, as each is
// aligned, and at its last stop the lock is open. The scene draws the rings
// ("krug1" to "krug3", inner to outer), the pin ("shtift") and a hairpin
// ("shpilka") that is only put back home; "rotate_circle" plays while a
// ring turns and stops a few frames after the pointer stops, when the
// puzzle is deactivated, and when it is deleted. Every activation scrambles
// the rings and puts the pin back. Main thread only.
#include <array>

#include "game/minigames/kit/LoopingSoundCountdown.h"
#include "game/minigames/kit/StandardMinigame.h"

namespace game {

class CLockMinigame : public CStandardMinigame {
public:
    static constexpr int kRings = 3;
    static constexpr int kStops = 4;
    static constexpr float kTwoPi = 2 * 3.141592f;
    static constexpr float kAligned = 0.02f;
    static constexpr float kSmallestStep = 0.01f;
    static constexpr float kGrabRadiusSquared = 400;

    struct CRing {
        qe::CSceneObject* image = nullptr;
        bf::CVector2 notch;
        float angle = 0;
        bool locked = false;

        void SetAngle(float a);
        void Reset();
        // Turns the ring and its notch by d about the image's position.
        void Rotate(float d);
        bool IsNear(const bf::CVector2& point) const;
        bool IsAligned() const;
    };
    struct CPin {
        qe::CSceneObject* image = nullptr;
        std::array<float, kStops> heights{};
        int stop = 0;
        bool arrived = false;
        float travel = 0;

        void SetStop(int index);
        void Advance();
        void Step(float fraction);
    };

    CLockMinigame();
    ~CLockMinigame() override;

    void Init() override;
    void Deactivate() override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    const CRing& GetRing(int index) const { return m_Rings[size_t(index)]; }
    const CPin& GetPin() const { return m_Pin; }
    int GetGrabbedRing() const { return m_Grabbed; }
    const CLoopingSoundCountdown& GetRotateSound() const { return m_RotateSound; }

protected:
    void RestartTransientState() override;

private:
    void PlaceNotches();
    // Locks the grabbed ring and lets it go; the pin moves on when it waited
    // for that ring.
    void LockGrabbed();

    std::array<CRing, kRings> m_Rings;
    int m_Grabbed = -1;
    qe::CSceneObject* m_Hairpin = nullptr;
    bf::CVector2 m_HairpinHome;
    CPin m_Pin;
    CLoopingSoundCountdown m_RotateSound;
    bf::CVector2 m_LastPoint;
    bf::CVector2 m_Centre;
};

} // namespace game
