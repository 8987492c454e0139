#pragma once
// A line drawn over a lattice of dots by moving a key marker from dot to
// neighbouring dot, a quarter second a move; each move leaves a straight
// piece behind. Following the built-in route of 34 dots from the top-right
// dot to the bottom-right one solves the puzzle; any other line ends with
// the red marker pulsing until the reset button clears it. The line is
// drawn by the minigame; nothing is saved. Main thread only.
#include <array>
#include <vector>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/NodeWalker.h"
#include "game/play/Minigame.h"

namespace game {

class CSymmetryMinigame : public CMinigame {
public:
    static constexpr int kRows = 13;
    static constexpr int kColumns = 6;
    static constexpr int kRouteLength = 34;
    static constexpr int kMoveTime = 250;
    static constexpr float kPickRadius = 16.0f;
    enum KeyState { KeyIdle = 0, KeyMoving = 1, KeyFailed = 2 };

    struct CCell {
        bf::CVector2 position;
        int row = 0;
        int column = 0;
        bool departed = false;
    };

    // The scene point of a lattice cell.
    static bf::CVector2 CellPosition(int row, int column);

    void Init() override;
    void ReportSolved() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    bool IsSolved() const { return m_Solved; }
    int GetKeyState() const { return m_KeyState; }
    int GetProgress() const { return m_Progress; }
    const CCell& GetCurrent() const { return *m_Current; }
    const std::vector<CCell*>& GetCandidates() const { return m_Candidates; }
    int GetPathLength() const { return int(m_Path.size()); }
    const CCell& GetRouteCell(int step) const { return *m_Route[size_t(step)]; }
    bool IsResetPressed() const { return m_ResetPress.IsRunning(); }
    // The line image drawn from path cell index - 1 to path cell index.
    qe::CSceneObject* LineImage(int index) const;
    // Back to the start dot with no line.
    void Reset();

private:
    CCell* Cell(int row, int column);
    void FindCandidates();
    void PlaceKey(const bf::CVector2& at);
    void StopMoveSound() const;
    CCell* PickedCandidate(const bf::CPoint& scene);
    bool OverReset(const bf::CPoint& scene) const;
    void PressReset();
    void ReleaseReset();

    std::array<CCell, kRows * kColumns> m_Cells;
    std::vector<CCell*> m_Path;
    std::vector<CCell*> m_Candidates;
    std::array<CCell*, kRouteLength> m_Route{};
    CCell* m_Current = nullptr;
    qe::CSceneObject* m_Key = nullptr;
    qe::CSceneObject* m_Red = nullptr;
    qe::CSceneObject* m_Yellow = nullptr;
    bf::CVector2 m_RedOffset;
    bf::CVector2 m_YellowOffset;
    int m_KeyState = KeyIdle;
    int m_FailTime = 0;
    CNodeWalker m_Walker;
    qe::CSceneObject* m_Dot = nullptr;
    std::array<qe::CSceneObject*, 4> m_Lines{};
    qe::CSceneObject* m_ResetImage = nullptr;
    CPressLook m_ResetPress;
    qe::RecordName m_MoveSound;
    int m_Progress = 1;
    bool m_Solved = false;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
