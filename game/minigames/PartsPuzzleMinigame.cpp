/*
 * Runs a puzzle of pieces that are hovered, taken up, turned and put in place. Mouse moves either
 * record the piece under the cursor or drag the held one, and OnClick acts on what the last move
 * recorded, not on its own point. Turns are only started by OnMouseDown; Update advances them with
 * the frame time. CCarry knows which piece is hovered or held, while each CPiece keeps its angle,
 * its turn and whether it is still loose. Init has to fetch the images before anything else is
 * called.
 */
#include "game/minigames/PartsPuzzleMinigame.h"

#include "core/TimeManager.h"
#include "game/play/scene/GameCursors.h"
#include "gui/CursorManager.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

// No entry is zero, so each piece has to be turned before CanPlace accepts it. The index must be 0
// to 5, as it is not checked.
float CPartsPuzzleMinigame::StartAngle(int piece)
{
    // Three, one, two, one, two and three quarter turns.
    static constexpr float kAngles[kPieces] = {4.71225f, 1.57075f, 3.1415f, 1.57075f, 3.1415f, 4.71225f};
    return kAngles[piece];
}

// Leaves the loose image where it lies and clears only the stored angle, so ResetPieces follows it
// with SetAngle. Stopping the turn keeps a later StepTurn from overwriting the start angle.
void CPartsPuzzleMinigame::CPiece::Reset()
{
    fixed->SetFlag(qe::ObjectHidden);
    loose->ClearFlag(qe::ObjectHidden);
    angle = 0;
    turn.Stop();
    isLoose = true;
}

void CPartsPuzzleMinigame::CPiece::SetAngle(float a)
{
    angle = a;
    loose->SetAngle(a);
}

void CPartsPuzzleMinigame::CPiece::StepTurn(int delta)
{
    if (turn.IsTurning())
        SetAngle(turn.Step(delta));
}

// The isLoose test keeps a placed piece, whose loose image is hidden, from being picked up again.
bool CPartsPuzzleMinigame::CPiece::IsHit(const bf::CPoint& point) const
{
    return isLoose && loose->HitTest(point);
}

// The angle is compared exactly, so this relies on a finished turn giving precisely 0 for upright,
// not a value close to it.
bool CPartsPuzzleMinigame::CPiece::CanPlace() const
{
    return angle == 0.0f && IsWithinSnap(loose->GetPosition(), fixed->GetPosition(), kSnapDistance);
}

void CPartsPuzzleMinigame::CPiece::Place()
{
    fixed->ClearFlag(qe::ObjectHidden);
    loose->SetFlag(qe::ObjectHidden);
    isLoose = false;
    PlayClickSound("23_put_element");
}

void CPartsPuzzleMinigame::Init()
{
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* loose = scene.GetGroupObject("stekla_def");
    qe::CGroupObject* fixed = scene.GetGroupObject("stekla_fixed");
    for (int i = 0; i < kPieces; ++i) {
        CPiece& piece = m_Pieces[size_t(i)];
        piece.loose = loose->GetImageObject(NumberedName("", i + 1));
        piece.fixed = fixed->GetImageObject(NumberedName("", i + 1));
    }
    // Comes last because it uses the image pointers fetched above.
    ResetPieces();
}

void CPartsPuzzleMinigame::ResetPieces()
{
    m_Carry.Reset();
    for (int i = 0; i < kPieces; ++i) {
        CPiece& piece = m_Pieces[size_t(i)];
        piece.Reset();
        piece.SetAngle(StartAngle(i));
    }
}

void CPartsPuzzleMinigame::RestartTransientState()
{
    ResetPieces();
}

void CPartsPuzzleMinigame::Update()
{
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // Steps all pieces and not just the held one, because a piece put down in the middle of a turn
    // goes on turning until it is done.
    for (CPiece& piece : m_Pieces)
        piece.StepTurn(delta);
}

bool CPartsPuzzleMinigame::OnMouseDown(const bf::CPoint&)
{
    if (m_Carry.IsCarrying()) {
        CPiece& piece = m_Pieces[size_t(m_Carry.GetHeld())];
        // A press during a turn is dropped, not queued, so each turn starts from the angle where
        // the last one ended.
        if (!piece.turn.IsTurning())
            piece.turn.Start(piece.angle);
    }
    return true;
}

bool CPartsPuzzleMinigame::OnMouseMove(const bf::CPoint& point)
{
    if (m_Carry.IsCarrying()) {
        const bf::CPoint to = m_Carry.CarriedTo(point);
        m_Pieces[size_t(m_Carry.GetHeld())].loose->SetPosition(float(to.x), float(to.y));
        return true;
    }
    // Where pieces overlap, the one with the lowest index is chosen.
    for (int i = 0; i < kPieces; ++i) {
        const CPiece& piece = m_Pieces[size_t(i)];
        if (!piece.IsHit(point))
            continue;
        m_Carry.Hover(i, piece.loose->GetPosition(), point);
        bf::CCursorManager::GetInstance().SetCursor(CGameCursors::kTake);
        return true;
    }
    m_Carry.ClearHover();
    return false;
}

bool CPartsPuzzleMinigame::OnClick(const bf::CPoint&)
{
    if (!m_Carry.IsCarrying()) {
        const int hovered = m_Carry.GetHovered();
        // A piece still turning after it was put down cannot be taken up until the turn ends.
        if (hovered < 0 || m_Pieces[size_t(hovered)].turn.IsTurning())
            return false;
        m_Carry.TakeUp();
        return true;
    }
    CPiece& piece = m_Pieces[size_t(m_Carry.GetHeld())];
    // A click during a turn always just puts the piece down, even over its place.
    if (piece.turn.IsTurning() || !piece.CanPlace()) {
        m_Carry.PutDown();
        return true;
    }
    piece.Place();
    m_Carry.Placed();
    // The puzzle is solved only when no piece is loose any more; until then the click is simply
    // used up.
    for (const CPiece& other : m_Pieces)
        if (other.isLoose)
            return true;
    ReportSolved();
    return true;
}

} // namespace game
