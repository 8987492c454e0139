#pragma once
// Three pieces that start a quarter turn off: a click on a piece turns it a
// further quarter over a quarter second, and once the last running turn
// ends with all three standing upright (angle exactly 0) the puzzle is
// solved. Each activation turns the pieces back to their start; the hint's
// skip stands them upright and solves the puzzle. Main thread only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CRotateCandyMinigame : public CMinigame {
public:
    static constexpr int kCandies = 3;

    struct CCandy {
        qe::CSceneObject* image = nullptr;
        qe::CAreaObject* area = nullptr;
        CQuarterTurn turn;
    };

    void Init() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void ReportSolved() override;
    void Skip() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    bool IsSolved() const { return m_Solved; }
    bool IsUpright(int candy) const;
    float GetAngle(int candy) const;

private:
    int CandyAt(const bf::CPoint& point) const;

    qe::RecordName m_Sound;
    std::array<CCandy, kCandies> m_Candies;
    CTurnWatch m_Turns;
    bool m_Solved = false;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
