#pragma once
// Six loose glass pieces lie turned at wrong angles: the player takes one
// up with the left button, carries it, turns it by quarter turns with the
// right button and puts it down with the left one. A piece put down upright
// and within 15 units of its place snaps in: its loose image (group
// "stekla_def") gives way to its fixed one ("stekla_fixed"), with the sound
// "23_put_element", and once all six are in the puzzle is solved. Points are
// taken in screen coordinates (the scene is a full-screen close-up). Every
// activation makes each piece loose again where its loose image lies,
// turned to its start angle. Main thread only.
#include <array>

#include "game/minigames/kit/CarryAndSnap.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/StandardMinigame.h"

namespace game {

class CPartsPuzzleMinigame : public CStandardMinigame {
public:
    static constexpr int kPieces = 6;
    static constexpr float kSnapDistance = 15;
    // A quarter turn of a piece.
    static constexpr float kTurnTime = 500;

    struct CPiece {
        qe::CSceneObject* loose = nullptr;
        qe::CSceneObject* fixed = nullptr;
        float angle = 0;
        CQuarterTurn turn{kTurnTime};
        bool isLoose = true;

        void Reset();
        void SetAngle(float a);
        void StepTurn(int delta);
        bool IsHit(const bf::CPoint& point) const;
        bool CanPlace() const;
        void Place();
    };

    // The angle each piece lies at when the puzzle starts.
    static float StartAngle(int piece);

    void Init() override;
    void Update() override;
    bool OnMouseDown(const bf::CPoint& point) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    const CPiece& GetPiece(int index) const { return m_Pieces[size_t(index)]; }
    const CCarry& GetCarry() const { return m_Carry; }

protected:
    void RestartTransientState() override;
    qe::CSceneObject* FindHintObject(const qe::RecordName&) override { return m_Pieces[0].loose; }

private:
    void ResetPieces();

    std::array<CPiece, kPieces> m_Pieces;
    CCarry m_Carry;
};

} // namespace game
