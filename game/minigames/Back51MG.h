#pragma once
// Two sliding-block boards side by side ("leviy" and "praviy"), each a grid
// of 5 columns and 7 rows: a block is dragged along its axis into free
// cells and snaps to the nearest cell when let go; the green block
// ("zeleniy") moves either way and must reach the exit below the board.
// Both boards solved solve the puzzle. The reset button ("reset_def", held
// look "reset_sel" hidden) puts the unsolved boards back to their start.
// "37_rotate_cyrcle" loops while a block is dragged and stops when the
// drag stops, the puzzle is left or it is deleted. Nothing is saved. Main
// thread only.
#include <array>
#include <memory>
#include <vector>

#include "game/minigames/kit/LoopingSoundCountdown.h"
#include "game/minigames/kit/QuickSolve.h"
#include "game/play/Minigame.h"

namespace qe {
class CGroupObject;
class CImageObject;
} // namespace qe

namespace game {

class Back51MG : public CMinigame {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 7;
    static constexpr int kGridCells = kColumns * kRows;
    static constexpr int kFree = -1;
    static constexpr int kWall = -5;
    static constexpr float kCell = 60;
    // Image units per cell when a block's size in cells is read.
    static constexpr int kImageCell = 63;
    static constexpr int kAxisSlack = 3;
    static constexpr float kExitTolerance = 2;
    enum Flags { Playable = 2, LeftDone = 4, RightDone = 8 };
    enum Axis { NoAxis = 0, Vertical = 1, Horizontal = 2 };

    struct CBlock {
        qe::CImageObject* image = nullptr;
        bool vertical = false;
        bool horizontal = false;
        Axis axis = NoAxis;
        bf::CVector2 solved;
        bf::CVector2 start;
        bf::CVector2 dragStart;
        int height = 1;
        int width = 1;
        float low = 0;
        float high = 0;
        int number = 0;
    };

    class CBoard {
    public:
        // Blocks "zeleniy" and "1" .. "blocks" of the group; the grid one
        // string of kGridCells characters: '.' free, 'W' wall, a digit the
        // block on the cell.
        CBoard(qe::CGroupObject& group, int id, int blocks, const char* grid, const float (*solved)[2]);

        void Reset();
        // Every block at its solved place; true when it was not done yet.
        bool Solve();
        bool Grab(const bf::CPoint& point);
        void Drag(const bf::CPoint& point);
        // Snaps the grabbed block to a cell; true when the green block
        // then stands at the exit.
        bool Release();

        int GetId() const { return m_Id; }
        bool IsDone() const { return m_Done; }
        bool HasGrabbed() const { return m_Grabbed >= 0; }
        int GetGrabbed() const { return m_Grabbed; }
        const CBlock& GetBlock(int number) const { return m_Blocks[size_t(number)]; }
        int GetBlockCount() const { return int(m_Blocks.size()); }
        int GridAt(int column, int row) const { return m_Grid[size_t(row * kColumns + column)]; }

    private:
        void FindLimits(CBlock& block);
        int Anchor(int number) const;
        bool IsFree(int column, int row) const;

        std::vector<CBlock> m_Blocks;
        std::array<int, kGridCells> m_Grid{};
        std::array<int, kGridCells> m_StartGrid{};
        int m_Id = 0;
        bool m_Done = false;
        int m_Grabbed = -1;
        bf::CPoint m_Last;
        bf::CPoint m_Press;
    };

    ~Back51MG() override;
    void Init() override;
    void Activate(qe::CSceneView& view) override;
    void Deactivate() override;
    void ReportSolved() override;
    void Skip() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;
    bool OnMouseUp(const bf::CPoint& point) override;

    // Board 0 the left one, 1 the right one.
    const CBoard& GetBoard(int index) const { return *m_Boards[size_t(index)]; }
    int GetFlags() const { return m_Flags; }
    bool IsSolved() const { return m_Solved; }
    const CLoopingSoundCountdown& GetDragSound() const { return m_DragSound; }

private:
    void FullReset();
    void OnBoardSolved(int id);

    std::vector<std::unique_ptr<CBoard>> m_Boards;
    qe::CSceneObject* m_LeftMark = nullptr;
    qe::CSceneObject* m_RightMark = nullptr;
    qe::CSceneObject* m_ResetButton = nullptr;
    qe::CSceneObject* m_ResetLook = nullptr;
    CLoopingSoundCountdown m_DragSound;
    qe::CSceneView* m_View = nullptr;
    int m_Flags = Playable;
    CQuickSolveClock m_QuickSolve;
    bool m_Solved = false;
};

} // namespace game
