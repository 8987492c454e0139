#pragma once
// A game of pairs: twenty face-down tiles, each a group of five frame
// images from its back (frame 0) to its face (frame 4) that turn a frame
// every twentieth of a second. The player turns two tiles; a pair that
// belongs together stays open, a wrong one turns back after about 1.4
// seconds or at the next click. Input waits while a tile turns. The chosen
// face-up tiles glow with a faint additive copy drawn over the scene, in
// the view's own transform (a close-up at any opening factor, or a plain
// view). When all ten pairs are open every tile image is hidden and the
// puzzle is solved. Every activation deals the same board face down again;
// nothing is saved. Main thread only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/StandardMinigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CMemoryMinigame : public CStandardMinigame {
public:
    static constexpr int kTiles = 20;
    static constexpr int kFrames = 5;
    // A wrong pair stays open until the wait, counted at 0.7 of the frame's
    // milliseconds, passes this.
    static constexpr int kMismatchWait = 1000;

    struct Tile {
        enum State { FaceDown, TurningUp, FaceUp, TurningDown, Matched };
        CImageSet frames;
        qe::CAreaObject* area = nullptr;
        int state = FaceDown;
        float progress = 0;
        int frame = 0;
        int partner = -1;

        void Reset();
        void TurnUp() { state = TurningUp, progress = 0; }
        void TurnDown() { state = TurningDown, progress = 0; }
        bool IsTurning() const { return state == TurningUp || state == TurningDown; }
        bool IsClickable() const { return state == FaceDown || state == FaceUp; }
        void Animate(float seconds);
    };

    void Init() override;
    void ReportSolved() override;
    void Update() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    const Tile& GetTile(int tile) const { return m_Tiles[size_t(tile)]; }
    int GetMatchedCount() const { return m_Matched; }
    int GetFirstOpen() const { return m_First; }
    int GetSecondOpen() const { return m_Second; }
    bool IsBusy() const { return m_Busy; }
    bool IsWaiting() const { return m_Wait != 0; }

protected:
    void RestartTransientState() override;

private:
    int TileAt(const bf::CPoint& point) const;
    void TurnBackPair();

    std::array<Tile, kTiles> m_Tiles;
    int m_Matched = 0;
    int m_First = -1;
    int m_Second = -1;
    int m_Wait = 0;
    bool m_Busy = false;
};

} // namespace game
