#pragma once
// A picture of fifteen tiles in a close-up, scrambled in a fixed order: two
// tiles picked one after the other glide into each other's places in half a
// second, and a tile in its own place shows its finished look and can no
// longer be picked. All fifteen in place solve the puzzle; a solve within a
// minute of the activation unlocks the quick-solve achievement. The
// minigame draws the tiles itself (their scene objects stay hidden) where
// the view shows the close-up. Nothing is saved. Main thread only.
#include <array>

#include "game/minigames/kit/QuickSolve.h"
#include "game/minigames/kit/SwapPicks.h"
#include "game/play/Minigame.h"

namespace game {

class CBullPuzzleMinigame : public CMinigame {
public:
    static constexpr int kTiles = 15;
    static constexpr int kGlowAlpha = 150;

    struct CTile {
        qe::CSceneObject* loose = nullptr;
        qe::CSceneObject* placed = nullptr;
        bf::CVector2 home;
        bf::CVector2 start;
        bf::CVector2 target;
        float progress = 0;
    };

    void Init() override;
    void ReportSolved() override;
    void Skip() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    bool IsSolved() const { return m_Solved; }
    bool IsInPlace(int tile) const;
    bool IsMoving(int tile) const { return m_Tiles[size_t(tile)].progress > 0; }
    int GetSelected() const { return m_Picks.GetSelected(); }
    const CTile& GetTile(int tile) const { return m_Tiles[size_t(tile)]; }

private:
    void Place(CTile& tile, const bf::CVector2& at);
    void StartMove(CTile& tile, const bf::CVector2& to);

    std::array<CTile, kTiles> m_Tiles;
    CSwapPicks m_Picks;
    CQuickSolveClock m_QuickSolve;
    bool m_Solved = false;
    qe::RecordName m_Sound;
    qe::CSceneObject* m_Shadow = nullptr;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
