#pragma once
// A clock face whose hands sweep round and a car below them. The start
// button in the middle of the clock begins the race: the hands turn a
// quarter turn a second, the pointer is hidden, and the car follows the
// mouse's horizontal movement within its range. Twelve full turns without a
// hand touching the car (six test points along the hands, against the car
// image's hit test) solve the puzzle; a touch sends the car driving home and
// the hands turning back to twelve o'clock, after which the start button
// shows again. The car and the hands are scene images that the scene draws;
// the start button, its play sign and the turn counter on it are images
// that the minigame draws itself, in the view's own transform. Every
// activation starts the race afresh; nothing is saved, there is no hint
// target and no achievement. Main thread only.
#include <array>

#include "core/Geometry.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace game {

class CClockRaceMinigame : public CMinigame {
public:
    enum State { Waiting, Racing, Crashed, Finished };

    static constexpr float kFullTurn = 6.28f;
    // Turns a second of the race and of the hands' way back.
    static constexpr float kTurnSpeed = 0.25f;
    static constexpr float kRewindSpeed = 0.5f;
    static constexpr int kTurnsToWin = 12;
    // Scene units a second of the car's way home.
    static constexpr float kHomeSpeed = 150;
    // The car's range about its place, in car widths.
    static constexpr float kRange = 1.3f;
    static constexpr int kTestPoints = 6;

    struct Car {
        qe::CSceneObject* image = nullptr;
        int leftmost = 0;
        int rightmost = 0;
        void Home();
        void Drag(float dx);
        // A step of the way home; true when it was home already.
        bool DriveHome(float seconds);
    };

    struct Hands {
        qe::CSceneObject* image = nullptr;
        float angle = 0;
        int* revolutions = nullptr;
        // Along the hands at angle 0, in scene coordinates.
        std::array<bf::CVector2, kTestPoints> points;
        void Turn(float seconds);
        // A step back towards 0; true when it was at 0 already.
        bool Rewind(float seconds);
        void Reset();
        // Test point i turned with the hands about the image's place.
        bf::CPoint GetPoint(int i) const;
    };

    void Init() override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    int GetState() const { return m_State; }
    int GetRevolutions() const { return m_Revolutions; }
    bool IsDone() const { return m_Done; }
    const Car& GetCar() const { return m_Car; }
    const Hands& GetHands() const { return m_Hands; }

private:
    bool OnStartButton(const bf::CVector2& scene) const;
    // The digit image moved to (x, y) and drawn.
    void DrawDigit(bf::CRenderer& renderer, int digit, float x, float y);

    int m_State = Waiting;
    Car m_Car;
    bool m_Hovering = false;
    qe::CSceneObject* m_Button = nullptr;
    qe::CSceneObject* m_ButtonHover = nullptr;
    qe::CSceneObject* m_PlaySign = nullptr;
    Hands m_Hands;
    CImageSet m_Numbers;
    bf::CVector2 m_LastPoint;
    int m_Revolutions = 0;
    bool m_Done = false;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
