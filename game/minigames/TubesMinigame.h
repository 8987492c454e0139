#pragma once
// A 5 x 5 grid of pipe tiles: a click turns a still tile a quarter turn
// clockwise over a quarter second, and once the last running turn has ended
// the pipes are walked from the inlet at the right edge of row 3; the
// puzzle is solved when the flow leaves through the left edge of row 2.
// The scene draws the tiles (group "tubes", images "1" to "25", drawn at
// angle 0 as the start layout: straights horizontal, corners joining top and
// left); the minigame only turns them. Every activation puts the start
// layout back, the tile types together with the images, so what is shown
// always matches what is walked. Main thread only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace game {

class CTubesMinigame : public CMinigame {
public:
    static constexpr int kSide = 5;
    static constexpr int kTiles = kSide * kSide;

    // The openings of a piece; a click turns each into the next one.
    enum EPipe {
        kVertical = 0,
        kHorizontal = 1,
        kTopLeft = 2,
        kTopRight = 3,
        kBottomRight = 4,
        kBottomLeft = 5,
    };
    // Directions of the flow.
    enum EDirection { kDown = 0, kUp = 1, kRight = 2, kLeft = 3 };

    struct CTile {
        int row = 0;
        int column = 0;
        int type = kTopLeft;
        qe::CSceneObject* image = nullptr;
        // A tile's angle grows by a quarter per click, never wrapped.
        CQuarterTurn turn{CQuarterTurn::kTurnTime, CQuarterTurn::Unwrapped};
    };

    // The type a click turns the piece into.
    static int TurnedType(int type);
    // The type of tile index in the start layout.
    static int StartType(int index);

    void Init() override;
    void ReportSolved() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    // The flow walk over the present types.
    bool CheckFlow() const;
    bool IsSolved() const { return m_Solved; }
    const CTile& GetTile(int index) const { return m_Tiles[size_t(index)]; }
    // For fixtures: sets a tile's type without turning its image.
    void SetType(int index, int type) { m_Tiles[size_t(index)].type = type; }

private:
    void RestartLayout();
    int StillTileAt(const bf::CPoint& point) const;

    std::array<CTile, kTiles> m_Tiles;
    CTurnWatch m_Turns;
    bool m_Solved = false;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
