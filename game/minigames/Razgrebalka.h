#pragma once
// Loose pieces over a hidden mosaic: a click pushes the pieces near it
// away, and they slide, slow down and bounce inside the border area; a
// click that reaches the bare mosaic solves the puzzle. The scene draws the
// pieces and the mosaic; the minigame only moves them. Click points are
// taken as they come (the puzzle fills a full-screen close-up of the
// screen's size, where screen and scene points agree). Nothing is saved.
// Main thread only.
#include <array>

#include "core/Geometry.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CRazgrebalka : public CMinigame {
public:
    static constexpr int kMaxPieces = 100;
    static constexpr float kPushRadius = 100.0f;
    static constexpr float kPushSpeed = 300.0f;
    static constexpr float kDamping = 0.98f;
    static constexpr float kRestSpeed = 0.5f;

    struct CPiece {
        qe::CSceneObject* image = nullptr;
        bf::CVector2 velocity;
    };

    void Init() override;
    // The puzzle reports its own win; the manager's and the hint's do nothing.
    void ReportSolved() override {}
    void Skip() override {}
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    bool IsSolved() const { return m_Solved; }
    int GetCount() const { return m_Count; }
    int GetHitPiece() const { return m_HitPiece; }
    // Piece 1 to count.
    const CPiece& GetPiece(int number) const { return m_Pieces[size_t(number - 1)]; }

private:
    void StepPiece(CPiece& piece, float seconds) const;

    std::array<CPiece, kMaxPieces> m_Pieces;
    int m_Count = 0;
    qe::CAreaObject* m_Border = nullptr;
    qe::CSceneObject* m_Mosaic = nullptr;
    int m_HitPiece = -1;
    bool m_Done = false;
    bool m_Solved = false;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
