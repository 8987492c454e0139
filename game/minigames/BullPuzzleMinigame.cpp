/*
 * Runs a tile-swapping picture in which the position of each loose image is the only record of
 * where a tile stands. Init notes the home positions and scrambles the tiles; clicks pair tiles up
 * through m_Picks and only set up glides, which Update carries out frame by frame. Update also
 * counts the tiles at home and reports the solve, so player swaps and Skip end the puzzle by the
 * same path. Draw paints everything by hand from the same positions.
 */
#include "game/minigames/BullPuzzleMinigame.h"

#include <algorithm>
#include <cmath>

#include "core/TimeManager.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "graphics/Renderer.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

// The fixed scramble: the tiles of each pair exchange places, in order.
constexpr int kScramble[][2] = {{0, 11}, {10, 12}, {5, 2}, {1, 14}, {4, 7}, {8, 13}, {9, 11}, {6, 3}};
// In effect a test for equality. It can be this tight because a finished glide is put exactly on
// its target, which is a copied position and not the result of interpolation.
constexpr float kInPlace = 1.1920929e-7f;

} // namespace

void CBullPuzzleMinigame::Init()
{
    m_Sound = qe::RecordName();
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "bt_sound"))
            m_Sound = value;
    });
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* loose = scene.GetGroupObject("plitki");
    qe::CGroupObject* placed = scene.GetGroupObject("plitki2");
    for (int k = 0; k < kTiles; ++k) {
        CTile& tile = m_Tiles[size_t(k)];
        tile.loose = loose->GetImageObject(NumberedName("", k + 1));
        tile.placed = placed->GetImageObject(NumberedName("", k + 1));
        tile.loose->SetFlag(qe::ObjectHidden);
        tile.placed->SetFlag(qe::ObjectHidden);
        // The home has to be read before the scramble below moves the loose image, as it is what
        // IsInPlace compares with.
        tile.home = tile.loose->GetPosition();
        tile.progress = 0;
    }
    m_Shadow = scene.GetImageObject("shadow");
    // The order of the pairs matters because tile 11 occurs twice: it first goes to the home of
    // tile 0, then tile 9 takes that place and tile 11 ends on the home of tile 9. Every index
    // occurs at least once, and no tile starts at home.
    for (const auto& pair : kScramble) {
        CTile& a = m_Tiles[size_t(pair[0])];
        CTile& b = m_Tiles[size_t(pair[1])];
        const bf::CVector2 at = a.loose->GetPosition();
        Place(a, b.loose->GetPosition());
        Place(b, at);
    }
    m_Picks.Clear();
    m_Solved = false;
}

// Moves both looks together, so that Draw can switch from the loose to the placed image without a
// jump.
void CBullPuzzleMinigame::Place(CTile& tile, const bf::CVector2& at)
{
    tile.loose->SetPosition(at.x, at.y);
    tile.placed->SetPosition(at.x, at.y);
}

bool CBullPuzzleMinigame::IsInPlace(int index) const
{
    const CTile& tile = m_Tiles[size_t(index)];
    const bf::CVector2 at = tile.loose->GetPosition();
    return std::fabs(at.x - tile.home.x) < kInPlace && std::fabs(at.y - tile.home.y) < kInPlace;
}

void CBullPuzzleMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    // Set before the reports, so a nested call made from either of them stops at the check above.
    m_Solved = true;
    m_QuickSolve.Report(GetHost());
    ReportSolvedToQuest();
}

// Sends every misplaced tile home from wherever it is now, including one in mid-glide. It does not
// report the solve itself: Update does so once the last tile has landed.
void CBullPuzzleMinigame::Skip()
{
    for (int k = 0; k < kTiles; ++k)
        if (!IsInPlace(k))
            StartMove(m_Tiles[size_t(k)], m_Tiles[size_t(k)].home);
    m_QuickSolve.Spoil();
}

qe::CSceneObject* CBullPuzzleMinigame::GetHintObject(const qe::RecordName&)
{
    return m_Solved ? nullptr : m_Shadow;
}

void CBullPuzzleMinigame::Activate(qe::CSceneView& view)
{
    m_Picks.Clear();
    m_View = &view;
    m_QuickSolve.Start();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

void CBullPuzzleMinigame::StartMove(CTile& tile, const bf::CVector2& to)
{
    tile.start = tile.loose->GetPosition();
    tile.target = to;
    // Any value above 0 marks the tile as moving; with 0, IsMoving would be false and Update would
    // never advance the glide.
    tile.progress = 0.001f;
}

bool CBullPuzzleMinigame::OnClick(const bf::CPoint& point)
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (int k = 0; k < kTiles; ++k) {
        CTile& tile = m_Tiles[size_t(k)];
        // Moving and finished tiles are passed over, so they cannot be picked and do not block a
        // tile found later in the loop.
        if (IsMoving(k) || IsInPlace(k) || !tile.loose->HitTest(scene))
            continue;
        int other = CSwapPicks::kNone;
        if (m_Picks.Pick(k, other) == CSwapPicks::Swap) {
            PlayClickSound(m_Sound);
            CTile& selected = m_Tiles[size_t(other)];
            const bf::CVector2 here = tile.loose->GetPosition();
            // Each tile gets the other's present position as its target. Nothing moves until the
            // next Update.
            StartMove(tile, selected.loose->GetPosition());
            StartMove(selected, here);
        }
        break;
    }
    return false;
}

void CBullPuzzleMinigame::Update()
{
    if (m_Solved)
        return;
    // Progress per frame on a scale from 0 to 1: a frame of 50 ms adds 2 * 50 / 1000 = 0.1, so ten
    // such frames finish a glide.
    const float step = 2.0f * float(bf::CTimeManager::GetInstance().GetFrameDelta()) / 1000.0f;
    int inPlace = 0;
    for (int k = 0; k < kTiles; ++k) {
        CTile& tile = m_Tiles[size_t(k)];
        if (tile.progress > 0) {
            tile.progress = std::min(tile.progress + step, 1.0f);
            if (tile.progress >= 1.0f) {
                // An ended glide stands exactly on its target.
                Place(tile, tile.target);
                tile.progress = 0;
            } else {
                Place(tile, bf::CVector2(tile.start.x + (tile.target.x - tile.start.x) * tile.progress,
                                         tile.start.y + (tile.target.y - tile.start.y) * tile.progress));
            }
        }
        // Counted after the tile's step, so the frame in which the last tile lands is also the one
        // that solves the puzzle.
        inPlace += IsInPlace(k);
    }
    if (inPlace == kTiles)
        ReportSolved();
}

void CBullPuzzleMinigame::Draw(bf::CRenderer& renderer)
{
    if (m_Solved || !m_View)
        return;
    const CViewDrawScope scope(renderer, *m_View);
    // Resting tiles are painted first, so that the gliding ones pass above them.
    for (int k = 0; k < kTiles; ++k)
        if (!IsMoving(k))
            (IsInPlace(k) ? m_Tiles[size_t(k)].placed : m_Tiles[size_t(k)].loose)->Draw(renderer);
    for (int k = 0; k < kTiles; ++k) {
        if (!IsMoving(k))
            continue;
        const bf::CVector2 at = m_Tiles[size_t(k)].loose->GetPosition();
        // One shadow image serves all gliding tiles: it is moved under each one and drawn just
        // before it.
        m_Shadow->SetPosition(at.x, at.y);
        m_Shadow->Draw(renderer);
        m_Tiles[size_t(k)].loose->Draw(renderer);
    }
    const int selected = m_Picks.GetSelected();
    if (selected == CSwapPicks::kNone)
        return;
    // The selected tile is drawn a second time with additive blending, which brightens it. The
    // pushed colour and blend mode must be popped again in reverse order, or later drawing would
    // inherit them.
    renderer.PushBlendMode();
    renderer.PushColor();
    bf::CColor glow;
    glow.Set(kGlowAlpha, 255, 255, 255);
    renderer.SetColor(glow);
    renderer.SetBlendMode(bf::BlendAdditive);
    m_Tiles[size_t(selected)].loose->Draw(renderer);
    renderer.PopColor();
    renderer.PopBlendMode();
}

} // namespace game
