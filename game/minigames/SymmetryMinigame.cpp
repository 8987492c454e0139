/*
 * Runs a one-stroke path puzzle as a small state machine: OnClick accepts a neighbouring dot and
 * starts the walk, Update moves the key and settles its arrival, and Draw repaints the line from
 * m_Path. The route is judged at the click, through m_Progress, but success or failure is declared
 * only when the key arrives. m_Path, m_Candidates, m_Route and m_Current all point into the fixed
 * array m_Cells. Init has to run first, since Reset and the drawing use the images and cells it
 * sets up.
 */
#include "game/minigames/SymmetryMinigame.h"

#include <cmath>

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "gui/CursorManager.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// The route by (row, column), from the top-right dot to the bottom-right.
constexpr int kRoute[CSymmetryMinigame::kRouteLength][2] = {
    {0, 5},  {1, 4},  {2, 4},  {1, 3},  {0, 3},  {1, 2},  {2, 3},  {3, 2},  {2, 2},  {1, 1},  {2, 1},  {3, 0},
    {4, 0},  {5, 0},  {6, 1},  {5, 1},  {6, 2},  {7, 2},  {6, 3},  {8, 3},  {8, 2},  {8, 1},  {10, 1}, {9, 1},
    {10, 2}, {11, 2}, {12, 3}, {10, 3}, {9, 3},  {8, 4},  {9, 4},  {10, 4}, {11, 4}, {12, 5}};
// Must equal the first entry of kRoute: Reset puts the key here and counts that entry as already
// reached.
constexpr int kStartRow = 0, kStartColumn = 5;
constexpr int kEndRow = 12, kEndColumn = 5;
// The values index kLineNames and m_Lines, so the order of all three has to stay the same.
enum Line { LineH, LineV, LineD1, LineD2 };
const char* const kLineNames[] = {"line_h", "line_v", "line_d1", "line_d2"};

bf::CVector2 Offset(qe::CSceneObject* image, qe::CSceneObject* key)
{
    const bf::CVector2 a = image->GetPosition(), b = key->GetPosition();
    return bf::CVector2(a.x - b.x, a.y - b.y);
}

// The piece between cells a and b (b the one before a on the line).
Line LineBetween(const CSymmetryMinigame::CCell& a, const CSymmetryMinigame::CCell& b)
{
    if (a.row == b.row)
        return LineH;
    // A straight vertical move skips the odd row lying between two even ones, hence the distance
    // of two.
    if (a.column == b.column && std::abs(a.row - b.row) == 2)
        return LineV;
    // What is left is a diagonal between an even and an odd row. Odd rows sit half a step to the
    // right, so with equal column numbers the odd cell is the right-hand one, and the test has to
    // depend on the parity of a. Going from (0, 5) at (687, 51) to (1, 4) at (643, 94), a is odd
    // with the smaller column and the larger row, which gives LineD1, the piece rising to the
    // right.
    if (a.row % 2 == 0) {
        if (a.column > b.column)
            return a.row < b.row ? LineD1 : LineD2;
        return a.row < b.row ? LineD2 : LineD1;
    }
    if (a.column < b.column)
        return a.row < b.row ? LineD2 : LineD1;
    return a.row < b.row ? LineD1 : LineD2;
}

} // namespace

// Odd rows lie in the gaps between the dots of the even rows, about half a step right and down:
// row 3, column 0 is at (287, 94 + 88 * 1) = (287, 182). Six dots leave five gaps, so column 5 of
// an odd row has a cell but FindCandidates never offers it.
bf::CVector2 CSymmetryMinigame::CellPosition(int row, int column)
{
    if (row % 2 == 0)
        return bf::CVector2(float(242 + 89 * column), float(51 + 88 * (row / 2)));
    return bf::CVector2(float(287 + 89 * column), float(94 + 88 * ((row - 1) / 2)));
}

void CSymmetryMinigame::Init()
{
    // Cleared first, so an Init without the argument leaves the moves silent instead of keeping an
    // earlier name.
    m_MoveSound = qe::RecordName();
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "bt_sound"))
            m_MoveSound = value;
    });
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* key = scene.GetGroupObject("key");
    qe::CGroupObject* line = scene.GetGroupObject("line");
    m_Key = key->GetImageObject("key");
    m_Red = key->GetImageObject("red");
    m_Yellow = key->GetImageObject("yellow");
    // Measured from the scene's own layout, before the Reset below moves the key; PlaceKey then
    // keeps both markers at this distance.
    m_RedOffset = Offset(m_Red, m_Key);
    m_YellowOffset = Offset(m_Yellow, m_Key);
    m_Dot = line->GetImageObject("dot");
    m_ResetImage = scene.GetGroupObject("buttons")->GetImageObject("reset");
    for (size_t i = 0; i < m_Lines.size(); ++i)
        m_Lines[i] = line->GetImageObject(kLineNames[i]);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            CCell& cell = *Cell(row, column);
            cell.position = CellPosition(row, column);
            cell.row = row;
            cell.column = column;
            cell.departed = false;
        }
    for (int step = 0; step < kRouteLength; ++step)
        m_Route[size_t(step)] = Cell(kRoute[step][0], kRoute[step][1]);
    // Comes after the images, cells and offsets are in place, because it positions the markers and
    // reads the start cell.
    Reset();
    m_Solved = false;
    ReleaseReset();
}

CSymmetryMinigame::CCell* CSymmetryMinigame::Cell(int row, int column)
{
    // Both bounds matter: row 0, column 6 would otherwise give index 6, which is the valid but
    // wrong cell (1, 0).
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return nullptr;
    return &m_Cells[size_t(row * kColumns + column)];
}

void CSymmetryMinigame::StopMoveSound() const
{
    if (m_MoveSound.IsEmpty())
        return;
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance())
        audio->StopSoundsOfType(bf::sound::CAudioManager::Name(m_MoveSound.Chars()), 0);
}

void CSymmetryMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    // Set before the quest is told, so a nested call returns at the check above and the solution
    // is reported once.
    m_Solved = true;
    StopMoveSound();
    ReportSolvedToQuest();
}

qe::CSceneObject* CSymmetryMinigame::GetHintObject(const qe::RecordName&)
{
    return m_Solved ? nullptr : m_Key;
}

void CSymmetryMinigame::Activate(qe::CSceneView& view)
{
    // Reopening drops the line drawn so far but leaves m_Solved alone, so a solved puzzle still
    // refuses clicks.
    m_View = &view;
    Reset();
    ReleaseReset();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

void CSymmetryMinigame::PlaceKey(const bf::CVector2& at)
{
    m_Key->SetPosition(at.x, at.y);
    m_Red->SetPosition(at.x + m_RedOffset.x, at.y + m_RedOffset.y);
    m_Yellow->SetPosition(at.x + m_YellowOffset.x, at.y + m_YellowOffset.y);
}

void CSymmetryMinigame::Reset()
{
    m_Progress = 1;
    m_KeyState = KeyIdle;
    m_Walker.Stop();
    m_Red->SetAlpha(1.0f);
    // Clearing along the path is enough: a cell is marked as departed only after it has joined
    // m_Path, except the start cell, which is marked again just below.
    for (CCell* cell : m_Path)
        cell->departed = false;
    m_Path.clear();
    m_Current = Cell(kStartRow, kStartColumn);
    m_Current->departed = true;
    m_Walker.Place(m_Current->position);
    PlaceKey(m_Current->position);
    FindCandidates();
}

// Lists the undeparted neighbours the key may go to. From an even row these are four diagonals,
// two dots along the row and two dots two rows away; from an odd row only the four diagonals. Cell
// answers null beyond the lattice, and the column conditions keep out the unused column 5 of the
// odd rows. An empty list means a dead end, which Update treats as failure on arrival.
void CSymmetryMinigame::FindCandidates()
{
    m_Candidates.clear();
    const int r = m_Current->row, c = m_Current->column;
    auto offer = [&](bool allowed, int row, int column) {
        CCell* cell = allowed ? Cell(row, column) : nullptr;
        if (cell && !cell->departed)
            m_Candidates.push_back(cell);
    };
    if (r % 2 == 0) {
        offer(c >= 1, r - 1, c - 1);
        offer(c <= 4, r - 1, c);
        offer(true, r - 2, c);
        offer(true, r, c - 1);
        offer(true, r, c + 1);
        offer(c >= 1, r + 1, c - 1);
        offer(c <= 4, r + 1, c);
        offer(true, r + 2, c);
    } else {
        offer(true, r - 1, c);
        offer(true, r - 1, c + 1);
        offer(true, r + 1, c);
        offer(true, r + 1, c + 1);
    }
}

void CSymmetryMinigame::PressReset()
{
    // The image is the pressed look of the button; Update hides it again once m_ResetPress has run
    // its time.
    m_ResetImage->ClearFlag(qe::ObjectHidden);
    m_ResetPress.Start();
}

void CSymmetryMinigame::ReleaseReset()
{
    m_ResetImage->SetFlag(qe::ObjectHidden);
    m_ResetPress.Stop();
}

bool CSymmetryMinigame::OverReset(const bf::CPoint& scene) const
{
    return m_ResetImage->HitTest(scene);
}

CSymmetryMinigame::CCell* CSymmetryMinigame::PickedCandidate(const bf::CPoint& scene)
{
    for (CCell* cell : m_Candidates)
        if (!cell->departed && PicksNode(scene, cell->position, kPickRadius, false))
            return cell;
    return nullptr;
}

bool CSymmetryMinigame::OnClick(const bf::CPoint& point)
{
    if (m_Solved || m_KeyState == KeyMoving)
        return false;
    const bf::CPoint scene = ScenePoint(m_View, point);
    if (OverReset(scene)) {
        PressReset();
        Reset();
        return true;
    }
    CCell* next = PickedCandidate(scene);
    if (!next)
        return false;
    PlayClickSound(m_MoveSound);
    // m_Progress is the index of the route cell due next. The first correct click, on (1, 4),
    // raises it from 1 to 2, and 33 correct moves bring it to 34. A wrong dot sets -100, which
    // fails the first test on every later click, so the line can no longer solve the puzzle until
    // Reset.
    if (m_Progress > 0 && m_Progress < kRouteLength && m_Route[size_t(m_Progress)] == next)
        ++m_Progress;
    else
        m_Progress = -100;
    // The start cell joins the path only with the first move, so an untouched puzzle shows no line
    // dots.
    if (m_Path.empty())
        m_Path.push_back(m_Current);
    // Marked before FindCandidates runs for the next cell, so the dot being left is not offered
    // again.
    m_Current->departed = true;
    m_Walker.Start(m_Key->GetPosition(), next->position, kMoveTime);
    m_KeyState = KeyMoving;
    // The target becomes current at the click, while the key is still on its way; it joins m_Path
    // on arrival.
    m_Current = next;
    FindCandidates();
    return true;
}

void CSymmetryMinigame::Update()
{
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    if (m_ResetPress.Step(delta))
        ReleaseReset();
    if (m_Solved)
        return;
    // Kept from before the step, so the arrival code below runs in the one frame where the state
    // goes from moving to idle.
    const bool wasMoving = m_KeyState == KeyMoving;
    if (wasMoving) {
        if (m_Walker.Step(delta))
            m_KeyState = KeyIdle;
        PlaceKey(m_Walker.GetPosition());
    } else if (m_KeyState == KeyFailed) {
        m_FailTime += 2 * delta;
    }
    if (!wasMoving || m_KeyState == KeyMoving)
        return;
    StopMoveSound();
    // Draw shows the new piece from now on, not while the key is still moving.
    m_Path.push_back(m_Current);
    // Tested before the failure cases, because the route ends on the same dot that fails any other
    // line.
    if (m_Progress == kRouteLength) {
        ReportSolved();
        return;
    }
    if ((m_Current->row == kEndRow && m_Current->column == kEndColumn) || m_Candidates.empty()) {
        m_KeyState = KeyFailed;
        m_FailTime = 0;
        // With nothing left to pick, only the reset button still answers clicks.
        m_Candidates.clear();
    }
}

bool CSymmetryMinigame::OnMouseMove(const bf::CPoint& point)
{
    if (m_Solved || m_KeyState == KeyMoving)
        return false;
    const bf::CPoint scene = ScenePoint(m_View, point);
    if (OverReset(scene)) {
        bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
        return true;
    }
    return ShowHandIf(PickedCandidate(scene) != nullptr);
}

qe::CSceneObject* CSymmetryMinigame::LineImage(int index) const
{
    if (index < 1 || index >= int(m_Path.size()))
        return nullptr;
    return m_Lines[size_t(LineBetween(*m_Path[size_t(index)], *m_Path[size_t(index - 1)]))];
}

void CSymmetryMinigame::Draw(bf::CRenderer& renderer)
{
    if (!m_View)
        return;
    const CViewDrawScope scope(renderer, *m_View);
    for (int i = 1; i < int(m_Path.size()); ++i) {
        const CCell& a = *m_Path[size_t(i)];
        const CCell& b = *m_Path[size_t(i - 1)];
        // The four line images are shared by all pieces, so each is moved to the middle of its
        // piece and drawn before the next one needs it.
        qe::CSceneObject* line = LineImage(i);
        line->SetPosition((a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2);
        line->Draw(renderer);
    }
    for (const CCell* cell : m_Path) {
        m_Dot->SetPosition(cell->position.x, cell->position.y);
        m_Dot->Draw(renderer);
    }
    m_Key->Draw(renderer);
    m_Yellow->Draw(renderer);
    if (m_KeyState == KeyFailed) {
        // The fail time runs at double speed, so the alpha starts at 1, is near 0 after 250 ms and
        // back near 1 after 500 ms. fabs keeps the negative half of the cosine visible.
        m_Red->SetAlpha(std::fabs(std::cos(float(m_FailTime) / 1000.0f * 3.14f)));
        m_Red->Draw(renderer);
    }
}

} // namespace game
