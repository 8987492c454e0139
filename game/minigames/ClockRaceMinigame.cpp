/*
 * Runs a dodging game as a small state machine: a click on the button goes from Waiting to Racing,
 * and a race ends in Finished or Crashed. While racing, Update turns the hands and tests points on
 * them against the car, which OnMouseMove shifts along its track. A crash sends car and hands back
 * over several frames, and only when both are home does the game wait for a new start. The turn
 * count lives in the minigame, but the hands raise and clear it through a pointer.
 */
#include "game/minigames/ClockRaceMinigame.h"

#include <algorithm>
#include <cmath>

#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"

namespace game {

namespace {

// Test points in scene coordinates for the hands at angle 0; Hands::GetPoint turns them to the
// current angle.
const bf::CVector2 kHandPoints[CClockRaceMinigame::kTestPoints] = {
    {679, 235}, {679, 130}, {744, 353}, {795, 381}, {575, 372}, {520, 406},
};

void MoveTo(qe::CSceneObject* image, float x)
{
    image->SetPosition(x, image->GetPosition().y);
}

} // namespace

void CClockRaceMinigame::Car::Home()
{
    MoveTo(image, float(rightmost));
}

void CClockRaceMinigame::Car::Drag(float dx)
{
    // Movement past an end of the range is lost.
    const float x = std::clamp(image->GetPosition().x + dx, float(leftmost), float(rightmost));
    MoveTo(image, x);
}

// Home is the right end of the range. The call that brings the car there still returns false; the
// next one finds it there and returns true.
bool CClockRaceMinigame::Car::DriveHome(float seconds)
{
    const float x = image->GetPosition().x;
    if (x >= float(rightmost))
        return true;
    MoveTo(image, std::min(float(rightmost), x + kHomeSpeed * seconds));
    return false;
}

void CClockRaceMinigame::Hands::Turn(float seconds)
{
    angle += seconds * kTurnSpeed * kFullTurn;
    if (angle > kFullTurn) {
        // A full turn is subtracted instead of setting the angle to 0, so the part of the frame
        // beyond the turn is kept and the speed stays even.
        angle -= kFullTurn;
        ++*revolutions;
    }
    image->SetAngle(angle);
}

// Turns back towards 0 without going below it, and returns true only once a call finds the hands
// already there. The turn count is left alone; Reset clears it.
bool CClockRaceMinigame::Hands::Rewind(float seconds)
{
    if (angle <= 0)
        return true;
    angle = std::max(0.0f, angle - seconds * kRewindSpeed * kFullTurn);
    image->SetAngle(angle);
    return false;
}

void CClockRaceMinigame::Hands::Reset()
{
    angle = 0;
    *revolutions = 0;
    image->SetAngle(0);
}

// Rotates the point about the image's position by the current angle in radians. At a quarter turn
// the cosine is 0 and the sine 1, so an offset of (0, -100) from the centre becomes (100, 0).
bf::CPoint CClockRaceMinigame::Hands::GetPoint(int i) const
{
    const bf::CVector2 centre = image->GetPosition();
    const float x = points[size_t(i)].x - centre.x, y = points[size_t(i)].y - centre.y;
    const float c = std::cos(angle), s = std::sin(angle);
    return bf::CPoint(int(centre.x + x * c - y * s), int(centre.y + x * s + y * c));
}

void CClockRaceMinigame::Init()
{
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* race = scene.GetGroupObject("strelki");
    m_Car.image = race->GetImageObject("car");
    const float x = m_Car.image->GetPosition().x, width = m_Car.image->GetSize().x;
    // The car's place in the scene is the middle of its range, which reaches equally far to both
    // sides in proportion to the car's width.
    m_Car.leftmost = int(x - width * kRange);
    m_Car.rightmost = int(x + width * kRange);
    m_Hands.image = race->GetImageObject("strelki");
    qe::CGroupObject* centre = scene.GetGroupObject("center");
    m_Button = centre->GetImageObject("but_def");
    m_ButtonHover = centre->GetImageObject("but_sel");
    m_PlaySign = centre->GetImageObject("play");
    qe::CGroupObject* numbers = scene.GetGroupObject("numbers");
    m_Numbers.Clear();
    for (int d = 0; d < 10; ++d)
        m_Numbers.Add(numbers->GetImageObject(NumberedName("", d)));
    m_Numbers.Show(-1);
    std::copy(std::begin(kHandPoints), std::end(kHandPoints), m_Hands.points.begin());
    // Must be set before the first Activate, as Hands::Reset writes through this pointer.
    m_Hands.revolutions = &m_Revolutions;
    m_Done = false;
}

void CClockRaceMinigame::ReportSolved()
{
    ReportSolvedToQuest();
    m_Done = true;
}

void CClockRaceMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    // Each activation begins at the start button, so a race or a crash left halfway is not
    // resumed.
    m_State = Waiting;
    m_Hovering = false;
    m_Car.Home();
    m_Hands.Reset();
}

void CClockRaceMinigame::Update()
{
    if (m_Done)
        return;
    const float seconds = float(bf::CTimeManager::GetInstance().GetFrameDelta()) / 1000;
    if (m_State == Racing) {
        // The game panel shows the pointer again at the first mouse move
        // once the race has stopped.
        bf::CCursorManager::GetInstance().SetHidden(true);
        m_Hands.Turn(seconds);
        // The twelfth turn wins even when a hand touches the car in its frame.
        if (m_Revolutions >= kTurnsToWin) {
            m_State = Finished;
            ReportSolved();
            return;
        }
        // One point on the car is enough for a crash, so the loop stops at the first hit.
        for (int i = 0; i < kTestPoints; ++i) {
            if (m_Car.image->HitTest(m_Hands.GetPoint(i))) {
                m_State = Crashed;
                break;
            }
        }
    } else if (m_State == Crashed) {
        // Both calls are made before the test on purpose: joined directly by &&, the second would
        // be skipped until the car was home, and the hands would rewind only after it.
        const bool carHome = m_Car.DriveHome(seconds);
        const bool handsHome = m_Hands.Rewind(seconds);
        if (carHome && handsHome) {
            // Rewind brings back the angle only; this also sets the turn count to 0 for the next
            // race.
            m_Hands.Reset();
            m_Car.Home();
            m_State = Waiting;
        }
    }
}

bool CClockRaceMinigame::OnStartButton(const bf::CVector2& scene) const
{
    return m_Button->HitTest(bf::CPoint(int(scene.x), int(scene.y)));
}

void CClockRaceMinigame::DrawDigit(bf::CRenderer& renderer, int digit, float x, float y)
{
    qe::CSceneObject* image = m_Numbers.Get(digit);
    if (!image)
        return;
    image->SetPosition(x, y);
    image->Draw(renderer);
}

void CClockRaceMinigame::Draw(bf::CRenderer& renderer)
{
    // In the other two states neither the button nor the count is painted.
    if (!m_View || (m_State != Waiting && m_State != Racing))
        return;
    CViewDrawScope scope(renderer, *m_View);
    if (m_State == Waiting) {
        (m_Hovering ? m_ButtonHover : m_Button)->Draw(renderer);
        m_PlaySign->Draw(renderer);
        return;
    }
    m_Button->Draw(renderer);
    const bf::CVector2 at = m_Button->GetPosition();
    if (m_Revolutions < 10) {
        DrawDigit(renderer, m_Revolutions, at.x, at.y);
        return;
    }
    // Two digits side by side, centred on the button.
    const float half = m_Numbers.Get(1)->GetSize().x / 2;
    // A race ends at the twelfth turn, so only 10 and 11 get here: the first digit is a fixed 1
    // and the second is the count minus 10. For 11 the same image is used twice, which works
    // because DrawDigit places and paints it in one go.
    DrawDigit(renderer, 1, at.x - half, at.y);
    DrawDigit(renderer, m_Revolutions - 10, at.x + half, at.y);
}

bool CClockRaceMinigame::OnClick(const bf::CPoint& point)
{
    if (!m_Done && m_View) {
        const bf::CVector2 scene = m_View->ScreenToScene(bf::CVector2(float(point.x), float(point.y)));
        if (m_State == Waiting && OnStartButton(scene))
            m_State = Racing;
    }
    // The press goes on to the scene all the same.
    return false;
}

bool CClockRaceMinigame::OnMouseMove(const bf::CPoint& point)
{
    const bf::CVector2 scene =
        m_View ? m_View->ScreenToScene(bf::CVector2(float(point.x), float(point.y))) : bf::CVector2::FromPoint(point);
    bool taken = false;
    if (m_State == Waiting) {
        m_Hovering = OnStartButton(scene);
        taken = ShowHandIf(m_Hovering);
    } else if (m_State == Racing) {
        // The car follows the pointer's movement, not its position, so the pointer need not be on
        // the car.
        m_Car.Drag(scene.x - m_LastPoint.x);
    }
    // Kept up to date in every state, so the first move of a race is measured from the last
    // pointer position and the car does not jump.
    m_LastPoint = scene;
    return taken;
}

} // namespace game
