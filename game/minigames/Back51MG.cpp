/*
 * Runs two sliding-block boards, each solved by bringing its green block to the exit. A CBoard
 * keeps the blocks' images and a grid of occupied cells; Grab picks a block, Drag moves its image
 * between limits taken from the grid, and Release snaps it and writes the move back to the grid.
 * Back51MG passes the mouse to both boards and collects finished ones in m_Flags. Once both are
 * done the puzzle is reported solved.
 */
#include "game/minigames/Back51MG.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/minigames/kit/ClickPuzzle.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"

namespace game {

namespace {

constexpr const char* kDragSound = "37_rotate_cyrcle";
// Numbered blocks without the green one, which is number 0; the left board therefore has six
// blocks and six solved positions.
constexpr int kLeftBlocks = 5;
constexpr int kRightBlocks = 6;
constexpr int kLeftId = 1;
constexpr int kRightId = 0;

// The boards at the start, row by row from the top.
constexpr const char* kLeftGrid = ".10.."
                                  ".10.."
                                  ".1255"
                                  "..244"
                                  "332.."
                                  "WW.WW"
                                  "WW.WW";
// A digit is the number of the block covering the cell, "." is a free cell and "W" a wall. The gap
// between the walls in the bottom rows is the way out.
constexpr const char* kRightGrid = "044.."
                                   "0111."
                                   "355.2"
                                   "3.662"
                                   "3...2"
                                   "WW.WW"
                                   "WW.WW";

// Where each block stands on a solved board, green block first.
constexpr float kLeftSolved[][2] = {{600, 516}, {538, 247}, {598, 246}, {691, 426}, {690, 367}, {690, 305}};
constexpr float kRightSolved[][2] = {{931, 516}, {931, 245},  {1048, 246}, {811, 366},
                                     {841, 187}, {961, 307},  {1021, 367}};

void MoveTo(qe::CSceneObject& object, const bf::CVector2& at)
{
    object.SetPosition(at.x, at.y);
}

// Image units as whole cells; a block covers at least one.
int CellsOf(float units)
{
    return std::max(1, int(units) / Back51MG::kImageCell);
}

} // namespace

// Blocks are added in number order, so a block's number is also its index in m_Blocks, which Drag
// and Release rely on. Sizes in cells come from the images, while the occupied cells come from the
// grid text, so the two have to agree.
Back51MG::CBoard::CBoard(qe::CGroupObject& group, int id, int blocks, const char* grid, const float (*solved)[2])
    : m_Id(id)
{
    for (int number = 0; number <= blocks; ++number) {
        CBlock block;
        block.number = number;
        block.image = group.GetImageObject(number == 0 ? qe::RecordName("zeleniy") : NumberedName("", number));
        const bf::CVector2 size = block.image->GetSize();
        block.width = CellsOf(size.x);
        block.height = CellsOf(size.y);
        // A numbered block slides along its longer side, and a square one across. The green block
        // gets both directions, which is how Grab tells that its axis is still open.
        block.horizontal = number == 0 || size.x >= size.y;
        block.vertical = number == 0 || !block.horizontal;
        block.start = block.image->GetPosition();
        block.solved = bf::CVector2(solved[number][0], solved[number][1]);
        m_Blocks.push_back(block);
    }
    for (int cell = 0; cell < kGridCells; ++cell) {
        const char c = grid[cell];
        m_StartGrid[size_t(cell)] = c == '.' ? kFree : c == 'W' ? kWall : c - '0';
    }
    m_Grid = m_StartGrid;
}

void Back51MG::CBoard::Reset()
{
    m_Done = false;
    for (CBlock& block : m_Blocks) {
        MoveTo(*block.image, block.start);
        block.axis = NoAxis;
    }
    m_Grid = m_StartGrid;
    m_Grabbed = -1;
}

// Returns true only when the board was not done before, so Skip announces each board once. The
// grid keeps its old contents; that does no harm, since Grab refuses a done board and Reset
// restores the grid.
bool Back51MG::CBoard::Solve()
{
    if (m_Done)
        return false;
    for (const CBlock& block : m_Blocks)
        MoveTo(*block.image, block.solved);
    m_Done = true;
    m_Grabbed = -1;
    return true;
}

// The first match in row order is the block's top left cell. On the left board at the start, block
// 5 gives 13, which is row 2, column 3. The result is -1 when the number is not in the grid.
int Back51MG::CBoard::Anchor(int number) const
{
    for (int cell = 0; cell < kGridCells; ++cell)
        if (m_Grid[size_t(cell)] == number)
            return cell;
    return -1;
}

// Cells outside the board count as occupied, which ends the searches in FindLimits at the edges.
bool Back51MG::CBoard::IsFree(int column, int row) const
{
    return column >= 0 && column < kColumns && row >= 0 && row < kRows && GridAt(column, row) == kFree;
}

// Turns the free cells around the block into the lowest and highest position its image may take.
// The image has to stand on its grid place at this moment, because the limits are measured from
// it. At the start, left block 1 covers rows 0 to 2 of column 1; row 3 is free and row 4 taken, so
// it may go down one cell and not up.
void Back51MG::CBoard::FindLimits(CBlock& block)
{
    const int anchor = Anchor(block.number);
    const bf::CVector2 at = block.image->GetPosition();
    if (anchor < 0) {
        // A block that is not in the grid gets equal limits and so cannot move.
        block.low = block.high = block.axis == Vertical ? at.y : at.x;
        return;
    }
    const int column = anchor % kColumns, row = anchor / kColumns;
    // The nearest occupied cell over every row or column the block covers.
    int before = kRows, after = kRows;
    if (block.axis == Vertical) {
        for (int j = 0; j < block.width; ++j) {
            int up = 0, down = 0;
            while (IsFree(column + j, row - 1 - up))
                ++up;
            while (IsFree(column + j, row + block.height + down))
                ++down;
            // The block moves as a whole, so the tightest of its rows or columns decides.
            before = std::min(before, up);
            after = std::min(after, down);
        }
        block.low = at.y - kCell * float(before);
        block.high = at.y + kCell * float(after);
    } else {
        for (int k = 0; k < block.height; ++k) {
            int left = 0, right = 0;
            while (IsFree(column - 1 - left, row + k))
                ++left;
            while (IsFree(column + block.width + right, row + k))
                ++right;
            before = std::min(before, left);
            after = std::min(after, right);
        }
        block.low = at.x - kCell * float(before);
        block.high = at.x + kCell * float(after);
    }
}

bool Back51MG::CBoard::Grab(const bf::CPoint& point)
{
    if (m_Done)
        return false;
    for (CBlock& block : m_Blocks) {
        if (!IsStrictlyInside(*block.image, point))
            continue;
        m_Grabbed = block.number;
        m_Last = m_Press = point;
        block.axis = NoAxis;
        block.dragStart = block.image->GetPosition();
        // Blocks with one direction get their axis and limits at once. The green block waits until
        // Drag sees which way the pointer goes.
        if (block.vertical != block.horizontal) {
            block.axis = block.vertical ? Vertical : Horizontal;
            FindLimits(block);
        }
        return true;
    }
    return false;
}

// Needs a grabbed block, which the caller checks with HasGrabbed.
void Back51MG::CBoard::Drag(const bf::CPoint& point)
{
    CBlock& block = m_Blocks[size_t(m_Grabbed)];
    if (block.axis == NoAxis) {
        // The green block takes the axis of the first clear move, across first.
        if (std::abs(point.x - m_Press.x) > kAxisSlack)
            block.axis = Horizontal;
        else if (std::abs(point.y - m_Press.y) > kAxisSlack)
            block.axis = Vertical;
        // The limits depend on the axis, so they are looked up as soon as it is known and before
        // the image first moves.
        if (block.axis != NoAxis)
            FindLimits(block);
    }
    const bf::CVector2 at = block.image->GetPosition();
    if (block.axis == Vertical)
        block.image->SetPosition(at.x, std::clamp(at.y + float(point.y - m_Last.y), block.low, block.high));
    else if (block.axis == Horizontal)
        block.image->SetPosition(std::clamp(at.x + float(point.x - m_Last.x), block.low, block.high), at.y);
    // Follows the pointer even while the block is held at a limit, so the block moves back as soon
    // as the pointer turns round.
    m_Last = point;
}

bool Back51MG::CBoard::Release()
{
    CBlock& block = m_Blocks[size_t(m_Grabbed)];
    m_Grabbed = -1;
    // Without an axis the image has not moved, so there is nothing to snap or record.
    if (block.axis == NoAxis)
        return false;
    const bool vertical = block.axis == Vertical;
    const bf::CVector2 at = block.image->GetPosition();
    const float d = vertical ? at.y - block.dragStart.y : at.x - block.dragStart.x;
    // Rounds the distance to whole cells, halves away from zero. A move of 1.6 cells gives 1 with
    // 0.6 left over and becomes 2; one of -1.6 becomes -2. As the limits lie whole cells from the
    // start, rounding cannot carry the block past them.
    int cells = int(d) / int(kCell);
    const float rest = (d - kCell * float(cells)) / kCell;
    if (std::fabs(rest) >= 0.5f)
        cells += rest > 0 ? 1 : -1;
    // Measured from where the drag began, so the block lands on whole cells however uneven the
    // mouse steps were.
    const float snapped = kCell * float(cells);
    if (vertical)
        block.image->SetPosition(block.dragStart.x, block.dragStart.y + snapped);
    else
        block.image->SetPosition(block.dragStart.x + snapped, block.dragStart.y);
    const int anchor = Anchor(block.number);
    if (anchor >= 0) {
        // The old cells are freed before the new ones are written, since the two sets can overlap.
        // Left block 1 moved down one cell goes from cells 1, 6 and 11 to 6, 11 and 16; freeing
        // afterwards would wipe the new cells too.
        std::replace(m_Grid.begin(), m_Grid.end(), block.number, kFree);
        const int moved = anchor + (vertical ? kColumns * cells : cells);
        for (int k = 0; k < block.height; ++k)
            for (int j = 0; j < block.width; ++j) {
                const int cell = moved + k * kColumns + j;
                if (cell >= 0 && cell < kGridCells)
                    m_Grid[size_t(cell)] = block.number;
            }
    }
    // Whichever block was released, the board is done when the green image lies close enough to
    // its solved position.
    const CBlock& green = m_Blocks[0];
    if (green.image->GetPosition().Subtract(green.solved).Length() > kExitTolerance)
        return false;
    m_Done = true;
    return true;
}

Back51MG::~Back51MG()
{
    // Stops the drag sound here too, so that it does not outlast the puzzle.
    m_DragSound.Stop();
}

void Back51MG::Init()
{
    m_Solved = false;
    m_DragSound.SetSound(kDragSound, true);
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* marks = scene.GetGroupObject("block");
    m_LeftMark = marks->GetImageObject("1");
    m_RightMark = marks->GetImageObject("2");
    qe::CGroupObject* reset = scene.GetGroupObject("reset");
    m_ResetLook = reset->GetImageObject("reset_sel");
    m_ResetButton = reset->GetImageObject("reset_def");
    m_Boards.clear();
    m_Boards.push_back(
        std::make_unique<CBoard>(*scene.GetGroupObject("leviy"), kLeftId, kLeftBlocks, kLeftGrid, kLeftSolved));
    m_Boards.push_back(
        std::make_unique<CBoard>(*scene.GetGroupObject("praviy"), kRightId, kRightBlocks, kRightGrid, kRightSolved));
    // Comes last because it uses the boards, the marks and the reset image found above.
    FullReset();
}

// Starts both boards over, finished or not, unlike the reset button, which spares a finished
// board. m_Solved is kept; Init clears it.
void Back51MG::FullReset()
{
    for (auto& board : m_Boards)
        board->Reset();
    m_LeftMark->SetAlpha(1);
    m_RightMark->SetAlpha(1);
    m_ResetLook->SetAlpha(1);
    m_Flags = Playable;
}

void Back51MG::Activate(qe::CSceneView& view)
{
    m_View = &view;
    FullReset();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
    m_QuickSolve.Start();
}

void Back51MG::Deactivate()
{
    FullReset();
    m_DragSound.Stop();
}

void Back51MG::ReportSolved()
{
    if (m_Solved)
        return;
    m_Solved = true;
    m_QuickSolve.Report(GetHost());
    ReportSolvedToQuest();
}

void Back51MG::Skip()
{
    // A board the player has already finished returns false from Solve and is not announced a
    // second time.
    for (auto& board : m_Boards)
        if (board->Solve())
            OnBoardSolved(board->GetId());
}

void Back51MG::OnBoardSolved(int id)
{
    (id == kLeftId ? m_LeftMark : m_RightMark)->SetAlpha(0);
    m_Flags |= id == kLeftId ? LeftDone : RightDone;
    // The boards may be finished in either order; the one that sets the second bit reports the
    // puzzle.
    if ((m_Flags & (LeftDone | RightDone)) == (LeftDone | RightDone))
        ReportSolved();
}

qe::CSceneObject* Back51MG::GetHintObject(const qe::RecordName&)
{
    // The flags equal Playable only while neither board is done, so the hint ends with the first
    // finished board.
    if (m_Flags != Playable || !m_View || !m_View->GetScene())
        return nullptr;
    return m_View->GetScene()->GetImageObject("back");
}

void Back51MG::Update()
{
    m_DragSound.Step();
}

bool Back51MG::OnClick(const bf::CPoint& point)
{
    if (!(m_Flags & Playable))
        return false;
    const bf::CPoint scene = ScenePoint(m_View, point);
    if (IsStrictlyInside(*m_ResetButton, scene)) {
        // Alpha 0 doubles as the record that the button is pressed. The reset itself happens in
        // OnMouseUp, which tests for it.
        m_ResetLook->SetAlpha(0);
        return true;
    }
    // A done board refuses the grab by itself, so both can be asked.
    for (auto& board : m_Boards)
        board->Grab(scene);
    // A grabbed block still lets the scene see the click.
    return false;
}

bool Back51MG::OnMouseMove(const bf::CPoint& point)
{
    if (!(m_Flags & Playable))
        return false;
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (auto& board : m_Boards) {
        if (board->IsDone() || !board->HasGrabbed())
            continue;
        m_DragSound.OnMove();
        board->Drag(scene);
    }
    return false;
}

bool Back51MG::OnMouseUp(const bf::CPoint&)
{
    if (!(m_Flags & Playable))
        return false;
    if (m_ResetLook->GetAlpha() == 0.0f) {
        m_ResetLook->SetAlpha(1);
        // The flags are rebuilt from the boards: with only the left one done they become Playable
        // and LeftDone, and just the right board starts over.
        m_Flags = Playable;
        for (auto& board : m_Boards) {
            if (!board->IsDone())
                board->Reset();
            else
                m_Flags |= board->GetId() == kLeftId ? LeftDone : RightDone;
        }
        return true;
    }
    // Release needs a grabbed block, so HasGrabbed has to be tested before it. A true result means
    // this release finished the board.
    for (auto& board : m_Boards)
        if (!board->IsDone() && board->HasGrabbed() && board->Release())
            OnBoardSolved(board->GetId());
    return false;
}

} // namespace game
