#pragma once
// Six rings with signs stand in a row with a pivot between every two
// neighbours: a click near a pivot swaps its two rings with a half turn
// about it, lasting a fixed number of updates, and once the rings stand in
// their code order the puzzle is solved. Rings and pivots are images of the
// group "krugi" ("part_1" to "part_6", "centr_1" to "centr_5"), the signs
// images of "znaki" ("znak_1" to "znak_6"); the scene draws them and the
// minigame moves and turns them. Clicks are taken in screen coordinates
// (the scene is a full-screen close-up) and always go on to the scene.
// Every activation puts the rings back in their start order, records and
// images together. Without either group the minigame says so in an "Error"
// box and stays inert. Main thread only.
#include <array>

#include "game/play/Minigame.h"

namespace qe {
class CGroupObject;
}

namespace game {

class CRotatingCodes : public CMinigame {
public:
    static constexpr int kRings = 6;
    static constexpr int kPivots = kRings - 1;
    // Each update takes this much off a swap's progress.
    static constexpr float kSwapStep = 0.02f;

    struct CRing {
        int code = 0;
        int startIndex = 0;
        qe::CSceneObject* part = nullptr;
        qe::CSceneObject* sign = nullptr;
    };
    struct CPivot {
        qe::CSceneObject* image = nullptr;
        float progress = 0;
    };

    void Init() override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    bool IsInert() const { return !m_Parts || !m_Signs; }
    bool IsSwapping() const { return m_ActivePivot >= 0; }
    int GetActivePivot() const { return m_ActivePivot; }
    const CRing& GetRing(int position) const { return m_Rings[size_t(position)]; }
    const qe::RecordName& GetRotateSound() const { return m_RotateSound; }
    // Where the rings of position stand at rest.
    bf::CVector2 RestPlace(int position) const;
    bool IsInOrder() const;

private:
    void SwapStep();
    void Place(const CRing& ring, float x, float y, float angle) const;

    qe::RecordName m_RotateSound;
    qe::CGroupObject* m_Parts = nullptr;
    qe::CGroupObject* m_Signs = nullptr;
    std::array<CRing, kRings> m_Rings;
    std::array<CPivot, kPivots> m_Pivots;
    float m_X0 = 0;
    float m_Step = 0;
    float m_Y0 = 0;
    int m_ActivePivot = -1;
};

} // namespace game
