#pragma once
// A 5 x 5 grid of coloured pieces, five of each of five colours: two
// pieces picked one after the other slide into each other's places in a
// quarter of a second, speeding up. Pieces of complete lines (five
// different colours) show their selection images; every row and every
// column complete solves the puzzle. Each activation starts the grid over,
// the colours together with the pictures, so what is shown is always what
// is tested. Sounds: "bt_sound" when a swap starts, "bt_sound2" when it
// ends. Nothing is saved. Main thread only.
#include <array>

#include "game/minigames/kit/QuickSolve.h"
#include "game/minigames/kit/SwapPicks.h"
#include "game/play/Minigame.h"

namespace qe {
class CImageObject;
}

namespace game {

class Back47MG : public CMinigame {
public:
    static constexpr int kSide = 5;
    static constexpr int kCells = kSide * kSide;
    // Cell spacing from the first cell, in scene units.
    static constexpr float kColumnStep = 145, kRowStep = 100;
    static constexpr float kSwapSpeed = 4;

    struct CPiece {
        qe::CImageObject* image = nullptr;
        qe::CImageObject* select = nullptr;
        bf::CVector2 home;
        bool marked = false;

        void Mark(bool on);
    };

    struct CCell {
        int colour = 0;
        int number = 0;
        int piece = 0;
    };

    // The colour in each cell at the start, as a colour bit.
    static int StartColour(int cell);

    void Init() override;
    void Activate(qe::CSceneView& view) override;
    void Deactivate() override { Reset(); }
    void ReportSolved() override;
    void Skip() override { m_QuickSolve.Spoil(); }
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Update() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    const CCell& GetCell(int cell) const { return m_Cells[size_t(cell)]; }
    const CPiece& PieceIn(int cell) const { return m_Pieces[size_t(m_Cells[size_t(cell)].piece)]; }
    bool IsSwapping() const { return m_Swapping; }
    int GetSelected() const { return m_Picks.GetSelected(); }
    bool IsSolved() const { return m_Solved; }
    const qe::RecordName& GetStartSound() const { return m_StartSound; }
    const qe::RecordName& GetEndSound() const { return m_EndSound; }

private:
    void Reset();
    void CheckLines();
    void EndSwap();

    std::array<CCell, kCells> m_Cells;
    std::array<CPiece, kCells> m_Pieces;
    CSwapPicks m_Picks;
    int m_SwapA = -1, m_SwapB = -1;
    bf::CVector2 m_StartA, m_StartB;
    float m_Progress = 0;
    bool m_Swapping = false;
    bool m_Solved = false;
    CQuickSolveClock m_QuickSolve;
    qe::RecordName m_StartSound, m_EndSound;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
