/*
 * Runs a colour-square puzzle solved by swapping pieces. m_Cells says which colour and piece each
 * cell holds now, while m_Pieces stays in starting order, so a cell's picture is reached through
 * PieceIn. OnClick feeds the picks and starts a swap, Update slides the two images, and EndSwap
 * exchanges the cells' contents and calls CheckLines, which repaints the marks and reports a
 * finished grid. Clicks are refused while a swap runs.
 */
#include "game/minigames/Back47MG.h"

#include <algorithm>
#include <vector>

#include "core/Color.h"
#include "core/TimeManager.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"

namespace game {

namespace {

// One colour: its bit, the name prefixes of its piece and selection images, and the starting
// cells. cells[n - 1] belongs to piece n, and cells are counted row by row from 0, so G3 starts in
// cell 7, in row 1 and column 2.
struct ColourNames {
    int bit;
    const char* piece;
    const char* select;
    int cells[Back47MG::kSide];
};

// Each colour's pieces 1 to 5 and the cells they start in.
constexpr ColourNames kColours[Back47MG::kSide] = {
    {2, "G", "GB", {0, 6, 7, 8, 9}},      {4, "B", "BB", {1, 10, 12, 13, 14}}, {8, "R", "RB", {2, 15, 16, 18, 19}},
    {16, "Y", "YB", {3, 20, 21, 22, 24}}, {32, "P", "PB", {4, 5, 11, 17, 23}},
};
constexpr uint32_t kPickedTint = 0xFFCCCCFFu;
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

void MoveTo(qe::CSceneObject& object, const bf::CVector2& at)
{
    object.SetPosition(at.x, at.y);
}

} // namespace

int Back47MG::StartColour(int cell)
{
    for (const ColourNames& colour : kColours)
        for (int c : colour.cells)
            if (c == cell)
                return colour.bit;
    return 0;
}

void Back47MG::CPiece::Mark(bool on)
{
    marked = on;
    select->SetAlpha(on ? 1.0f : 0.0f);
}

void Back47MG::Init()
{
    m_Solved = false;
    // Cleared first, so that a sound missing from the arguments does not keep its value from an
    // earlier set-up.
    m_StartSound = m_EndSound = qe::RecordName();
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        // A "bt_sound2" entry answers to both words and so sets both sounds.
        if (ArgumentKeyMatches(key, "bt_sound"))
            m_StartSound = value;
        if (ArgumentKeyMatches(key, "bt_sound2"))
            m_EndSound = value;
    });
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* puzzles = scene.GetGroupObject("puzzles");
    qe::CGroupObject* selects = scene.GetGroupObject("selects");
    // G1 belongs to cell 0, so its position is the grid's origin. All homes are computed from it
    // instead of being read from the images.
    const bf::CVector2 origin = puzzles->GetImageObject("G1")->GetPosition();
    for (const ColourNames& colour : kColours) {
        for (int n = 1; n <= kSide; ++n) {
            const int cell = colour.cells[n - 1];
            m_Cells[size_t(cell)] = CCell{colour.bit, n, cell};
            CPiece& piece = m_Pieces[size_t(cell)];
            piece.image = puzzles->GetImageObject(NumberedName(colour.piece, n));
            piece.select = selects->GetImageObject(NumberedName(colour.select, n));
            // Cell 13, for example, is column 3 of row 2 and lies 435 units across and 200 down
            // from the origin.
            piece.home = bf::CVector2(origin.x + kColumnStep * float(cell % kSide),
                                      origin.y + kRowStep * float(cell / kSide));
            MoveTo(*piece.image, piece.home);
            MoveTo(*piece.select, piece.home);
            piece.Mark(false);
        }
    }
    Reset();
}

// Also abandons a swap that is under way: the images go home and the cells get their starting
// contents, whatever stage the slide had reached. m_Solved is kept; Init clears it.
void Back47MG::Reset()
{
    m_Picks.Clear();
    m_Swapping = false;
    m_SwapA = m_SwapB = -1;
    // Each cell gets back its own piece and colour with the pictures, so the
    // line check and the win test read what the player sees.
    for (int cell = 0; cell < kCells; ++cell) {
        m_Cells[size_t(cell)].colour = StartColour(cell);
        m_Cells[size_t(cell)].piece = cell;
        CPiece& piece = m_Pieces[size_t(cell)];
        MoveTo(*piece.image, piece.home);
        MoveTo(*piece.select, piece.home);
    }
    CheckLines();
}

void Back47MG::Activate(qe::CSceneView& view)
{
    m_View = &view;
    Reset();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
    m_QuickSolve.Start();
}

void Back47MG::ReportSolved()
{
    if (m_Solved)
        return;
    // Set before the host and the quest are called, so a later CheckLines on the finished grid
    // does not report again.
    m_Solved = true;
    if (CMinigameHost* host = GetHost()) {
        m_QuickSolve.Report(host);
        CProfileManager* profiles = CProfileManager::GetInstance();
        const CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
        // Without a profile manager or a current profile there is no count to test, and the
        // achievement is not unlocked.
        if (profile && profile->GetMinigameHints() == 0)
            host->UnlockAchievement(kNoMinigameSkipAchievement);
    }
    ReportSolvedToQuest();
}

qe::CSceneObject* Back47MG::GetHintObject(const qe::RecordName&)
{
    if (m_Swapping || !m_View || !m_View->GetScene())
        return nullptr;
    return m_View->GetScene()->GetImageObject("back");
}

bool Back47MG::OnClick(const bf::CPoint& point)
{
    if (m_Swapping)
        return false;
    const bf::CPoint scene = ScenePoint(m_View, point);
    int hit = -1;
    // The search goes by cell, so hit is a cell index; the piece lying there has to be looked up
    // through m_Cells.
    for (int cell = 0; cell < kCells && hit < 0; ++cell)
        if (IsStrictlyInside(*PieceIn(cell).image, scene))
            hit = cell;
    if (hit < 0)
        return false;
    int other = CSwapPicks::kNone;
    const CSwapPicks::Outcome outcome = m_Picks.Pick(hit, other);
    if (outcome == CSwapPicks::Cleared) {
        // The pick is gone, so the marks are rebuilt and the picked tint is removed.
        CheckLines();
        return true;
    }
    CPiece& piece = m_Pieces[size_t(m_Cells[size_t(hit)].piece)];
    piece.Mark(false);
    piece.image->SetColor(bf::CColor::FromArgb(kPickedTint));
    if (outcome == CSwapPicks::Swap) {
        PlayClickSound(m_StartSound);
        m_Swapping = true;
        m_SwapA = other;
        m_SwapB = hit;
        // Both starting points are kept because Update computes each position from them anew, not
        // from the previous frame's position.
        m_StartA = PieceIn(other).image->GetPosition();
        m_StartB = PieceIn(hit).image->GetPosition();
        m_Progress = 0;
    }
    return true;
}

void Back47MG::Update()
{
    if (!m_Swapping)
        return;
    // The frame time is in milliseconds, so progress grows by 4 a second and a swap takes 250 ms.
    // After 100 ms progress is 0.4 and its square 0.16, so the pieces have gone 16% of the way.
    m_Progress += kSwapSpeed * float(bf::CTimeManager::GetInstance().GetFrameDelta()) / 1000.0f;
    // Limiting progress to 1 makes a long frame end exactly on the target instead of beyond it.
    const float t = std::min(m_Progress, 1.0f);
    const float e = t * t;
    MoveTo(*PieceIn(m_SwapA).image, m_StartA.Add(m_StartB.Subtract(m_StartA).Multiply(e)));
    MoveTo(*PieceIn(m_SwapB).image, m_StartB.Add(m_StartA.Subtract(m_StartB).Multiply(e)));
    if (t >= 1.0f)
        EndSwap();
}

void Back47MG::EndSwap()
{
    CCell& a = m_Cells[size_t(m_SwapA)];
    CCell& b = m_Cells[size_t(m_SwapB)];
    std::swap(a.colour, b.colour);
    std::swap(a.piece, b.piece);
    // The selection images did not slide along, so they are moved to the pieces' new places before
    // CheckLines may show them.
    for (int cell : {m_SwapA, m_SwapB}) {
        const CPiece& piece = PieceIn(cell);
        MoveTo(*piece.select, piece.image->GetPosition());
    }
    m_Swapping = false;
    m_SwapA = m_SwapB = -1;
    m_Picks.Clear();
    CheckLines();
    PlayClickSound(m_EndSound);
}

// Starts from a clean grid with no marks and no tint, then collects the cells of complete and
// incomplete lines. As each complete line adds five cells, a list of 25 means that all five rows
// or columns are complete.
void Back47MG::CheckLines()
{
    for (CPiece& piece : m_Pieces) {
        piece.Mark(false);
        piece.image->SetColor(bf::CColor::FromArgb(kNoTint));
    }
    std::vector<int> rows, columns, openRows, openColumns;
    for (int i = 0; i < kSide; ++i) {
        int rowColours = 0, columnColours = 0;
        for (int k = 0; k < kSide; ++k) {
            // Colours 2, 4, 8, 16 and 32 combine to 62; with 2 twice and 32 absent the result is
            // 30, and the line stays open.
            rowColours |= m_Cells[size_t(i * kSide + k)].colour;
            columnColours |= m_Cells[size_t(i + k * kSide)].colour;
        }
        // Five single colour bits make five different colours only when
        // all five are set.
        const int all = 2 | 4 | 8 | 16 | 32;
        for (int k = 0; k < kSide; ++k) {
            (rowColours == all ? rows : openRows).push_back(i * kSide + k);
            (columnColours == all ? columns : openColumns).push_back(i + k * kSide);
        }
    }
    // Has to be worked out before one of the two lists is emptied below.
    const bool solved = int(rows.size()) == kCells && int(columns.size()) == kCells;
    // Marks show the complete rows, or the complete columns where there are
    // more of those.
    if (columns.size() > rows.size())
        rows.clear();
    else
        columns.clear();
    for (const std::vector<int>* marked : {&rows, &columns})
        for (int cell : *marked)
            m_Pieces[size_t(m_Cells[size_t(cell)].piece)].Mark(true);
    if (int(rows.size()) == kCells && int(columns.size()) != kCells)
        for (int cell : openColumns)
            m_Pieces[size_t(m_Cells[size_t(cell)].piece)].Mark(false);
    // With all columns complete, marking them would light the whole grid, so the cells of open
    // rows are unmarked again. The starting grid is such a case: all five columns and only row 0
    // are complete, so just the five cells of row 0 stay marked.
    if (int(columns.size()) == kCells && int(rows.size()) != kCells)
        for (int cell : openRows)
            m_Pieces[size_t(m_Cells[size_t(cell)].piece)].Mark(false);
    if (solved)
        ReportSolved();
}

void Back47MG::Draw(bf::CRenderer& renderer)
{
    // Only the two sliding pieces are drawn here, the second picked one last and so above the
    // other.
    if (!m_Swapping || !m_View)
        return;
    const CViewDrawScope scope(renderer, *m_View);
    PieceIn(m_SwapA).image->Draw(renderer);
    PieceIn(m_SwapB).image->Draw(renderer);
}

} // namespace game
