/*
 * Keeps a logical pipe type beside each tile's image and turns both on a click. OnClick changes
 * the type at once and starts the turn, Update plays the turns, and when the last one has ended
 * CheckFlow walks the types from inlet to outlet. The walk reads only types, never angles, so
 * RestartLayout has to reset the two together. Init fetches the images before it calls
 * RestartLayout, which uses them.
 */
#include "game/minigames/TubesMinigame.h"

#include "core/TimeManager.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

// Rows count from 0 at the top, so the inlet tile is index 3 * 5 + 4 = 19 and the outlet tile
// index 10.
constexpr int kInletRow = 3, kOutletRow = 2;

// The flow arriving in direction at a piece of type leaves in the answer's
// direction; -1 where the piece has no opening towards the flow.
int LeavingDirection(int direction, int type)
{
    using T = CTubesMinigame;
    // A direction says where the flow is heading, so it enters at the opposite side: flow going
    // down enters through the top. A kTopLeft piece therefore sends it left, while a kBottomLeft
    // piece has no top opening and gives -1.
    switch (direction) {
    case T::kDown:
        return type == T::kVertical ? T::kDown : type == T::kTopLeft ? T::kLeft : type == T::kTopRight ? T::kRight : -1;
    case T::kUp:
        return type == T::kVertical      ? T::kUp
               : type == T::kBottomRight ? T::kRight
               : type == T::kBottomLeft  ? T::kLeft
                                         : -1;
    case T::kRight:
        return type == T::kHorizontal ? T::kRight : type == T::kTopLeft ? T::kUp : type == T::kBottomLeft ? T::kDown : -1;
    case T::kLeft:
        return type == T::kHorizontal ? T::kLeft : type == T::kTopRight ? T::kUp : type == T::kBottomRight ? T::kDown : -1;
    }
    return -1;
}

} // namespace

int CTubesMinigame::TurnedType(int type)
{
    switch (type) {
    case kVertical:
        return kHorizontal;
    case kHorizontal:
        return kVertical;
    case kBottomLeft:
        return kTopLeft;
    // Covers the three corners from kTopLeft to kBottomRight, whose enum values follow the
    // clockwise order; kBottomLeft is the last one and is sent back to kTopLeft above.
    default:
        return type + 1;
    }
}

int CTubesMinigame::StartType(int index)
{
    // The index counts from 0 while the image names count from 1, so case 1 is image "2". These
    // types have to match what the images show at angle 0.
    switch (index) {
    case 1: case 3: case 5: case 7: case 10: case 14: case 21: case 22: case 24:
        return kHorizontal;
    default:
        return kTopLeft;
    }
}

void CTubesMinigame::Init()
{
    qe::CGroupObject* tubes = GetScene()->GetGroupObject("tubes");
    for (int i = 0; i < kTiles; ++i) {
        CTile& tile = m_Tiles[size_t(i)];
        tile.row = i / kSide;
        tile.column = i % kSide;
        tile.image = tubes->GetImageObject(NumberedName("", i + 1));
    }
    RestartLayout();
    m_Solved = false;
}

void CTubesMinigame::RestartLayout()
{
    // Forgetting the running turns here keeps an interrupted turn from setting off a flow check on
    // the fresh layout.
    m_Turns.Reset();
    for (int i = 0; i < kTiles; ++i) {
        CTile& tile = m_Tiles[size_t(i)];
        tile.type = StartType(i);
        tile.turn.Stop();
        tile.image->SetAngle(0);
    }
}

void CTubesMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    m_Solved = true;
    ReportSolvedToQuest();
}

qe::CSceneObject* CTubesMinigame::GetHintObject(const qe::RecordName&)
{
    return m_Solved ? nullptr : m_Tiles[0].image;
}

void CTubesMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    RestartLayout();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

void CTubesMinigame::Update()
{
    // The step stands first in the condition so that turns keep playing whatever m_Solved says.
    // While another tile is still turning it answers false, so the flow is not checked halfway.
    if (m_Turns.Step(m_Tiles, bf::CTimeManager::GetInstance().GetFrameDelta()) && !m_Solved && CheckFlow())
        ReportSolved();
}

bool CTubesMinigame::CheckFlow() const
{
    // A corner here could also send the flow out to the left, but only a straight piece is
    // accepted as the outlet.
    if (m_Tiles[kOutletRow * kSide].type != kHorizontal)
        return false;
    int row = kInletRow, column = kSide - 1, direction = kLeft;
    // Every piece has two openings and the walk cannot come back to the
    // inlet, so it ends within four steps a tile; the bound only guards the
    // loop.
    for (int step = 0; step <= 4 * kTiles; ++step) {
        const int leaving = LeavingDirection(direction, m_Tiles[size_t(row * kSide + column)].type);
        if (leaving < 0)
            return false;
        // The comparisons count as 0 or 1. With kTopRight at the inlet, flow going left turns up:
        // row 3 becomes 2 and the column stays 4. A kBottomLeft there turns it left again, and
        // four horizontal pieces carry it out at row 2, column 0.
        const int nextRow = row + (leaving == kDown) - (leaving == kUp);
        const int nextColumn = column + (leaving == kRight) - (leaving == kLeft);
        // Leaving the grid ends the walk, and only the outlet side counts as solved.
        if (nextRow < 0 || nextRow >= kSide || nextColumn < 0 || nextColumn >= kSide)
            return row == kOutletRow && column == 0 && leaving == kLeft;
        row = nextRow;
        column = nextColumn;
        direction = leaving;
    }
    return false;
}

int CTubesMinigame::StillTileAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (int i = 0; i < kTiles; ++i) {
        const CTile& tile = m_Tiles[size_t(i)];
        // A turning tile is passed over, so clicks on it do nothing until its turn has ended.
        if (!tile.turn.IsTurning() && tile.image->HitTest(scene))
            return i;
    }
    return -1;
}

bool CTubesMinigame::OnClick(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    const int i = StillTileAt(point);
    if (i < 0)
        return false;
    CTile& tile = m_Tiles[size_t(i)];
    // The type is already the final one while the image still turns; CheckFlow waits for the
    // images through m_Turns.
    tile.type = TurnedType(tile.type);
    tile.turn.Start(tile.image->GetAngle());
    m_Turns.Started();
    return true;
}

bool CTubesMinigame::OnMouseMove(const bf::CPoint& point)
{
    return ShowHandIf(StillTileAt(point) >= 0);
}

} // namespace game
