#pragma once
// A row of code wheels: each wheel is a set of symbol images in the scene,
// a click on its area turns it to the next symbol, and the puzzle is solved
// as soon as the wheels' positions, read as a decimal number from the first
// wheel, equal the block's key. Every activation turns the wheels back to
// their first symbols; the hint's skip does not solve it. Main thread only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CCodeMinigame : public CMinigame {
public:
    static constexpr int kMaxWheels = 10;
    static constexpr int kMaxSymbols = 10;

    struct Wheel {
        CImageSet symbols;
        qe::CAreaObject* area = nullptr;
        int index = 0;
        void Reset();
        void Advance();
    };

    void Init() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Activate(qe::CSceneView& view) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    bool IsCodeRight() const;
    bool IsSolved() const { return m_Solved; }
    int GetWheelCount() const { return m_WheelCount; }
    int GetSymbolCount() const { return m_Symbols; }
    int GetKey() const { return m_Key; }
    const Wheel& GetWheel(int index) const { return m_Wheels[size_t(index)]; }

private:
    // The wheel whose area holds the screen point; -1 for none.
    int WheelAt(const bf::CPoint& point) const;

    std::array<Wheel, kMaxWheels> m_Wheels;
    int m_WheelCount = kMaxWheels;
    int m_Key = -1;
    int m_Symbols = kMaxSymbols;
    bool m_Solved = false;
    qe::RecordName m_Sound;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
