/*
 * Runs a game of finding pairs among face-down tiles. OnClick opens tiles and notes them in
 * m_First and m_Second; Update animates the turning and, once nothing turns, compares the two. A
 * match stays open, while a mismatch starts m_Wait, after which both turn back. m_Busy blocks
 * clicks while a tile is turning.
 */
#include "game/minigames/MemoryMinigame.h"

#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

// The pairs by tile number (from 1, as in the scene's names).
constexpr int kPairs[CMemoryMinigame::kTiles / 2][2] = {
    {1, 4}, {2, 9}, {3, 12}, {5, 18}, {6, 20}, {7, 16}, {8, 14}, {10, 19}, {15, 17}, {11, 13},
};

// Frame steps a second while a tile turns.
constexpr float kStepsPerSecond = 20;
// The glow over a chosen face-up tile: additive, faint.
constexpr int kGlowAlpha = 75;

const qe::RecordName kTurnSound("turn_puzzle");
const qe::RecordName kPairSound("right_pair");

float FrameSeconds()
{
    return float(bf::CTimeManager::GetInstance().GetFrameDelta()) / 1000;
}

} // namespace

void CMemoryMinigame::Tile::Reset()
{
    state = FaceDown;
    frame = 0;
    progress = 0;
    frames.Show(0);
}

// Moves at most one frame per call, because progress starts again from 0 however long the call's
// time was. At 16 ms a call adds 0.32, so the picture changes on every fourth call. Reaching the
// end frame settles the state.
void CMemoryMinigame::Tile::Animate(float seconds)
{
    if (!IsTurning())
        return;
    const bool up = state == TurningUp;
    progress += seconds * kStepsPerSecond;
    if (progress < 1)
        return;
    progress = 0;
    frame += up ? 1 : -1;
    frames.Show(frame);
    if (frame == (up ? kFrames - 1 : 0))
        state = up ? FaceUp : FaceDown;
}

void CMemoryMinigame::Init()
{
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* areas = scene.GetGroupObject("areas");
    for (int t = 0; t < kTiles; ++t) {
        Tile& tile = m_Tiles[size_t(t)];
        qe::CGroupObject* group = scene.GetGroupObject(NumberedName("part", t + 1));
        tile.frames.Clear();
        for (int f = 1; f <= kFrames; ++f)
            tile.frames.Add(group->GetImageObject(NumberedName("", f)));
        tile.area = areas->GetAreaObject(NumberedName("", t + 1));
        tile.Reset();
    }
    for (const auto& pair : kPairs) {
        // Partners are stored both ways and counted from 0: the pair {1, 4} gives tile 0 partner 3
        // and tile 3 partner 0.
        m_Tiles[size_t(pair[0] - 1)].partner = pair[1] - 1;
        m_Tiles[size_t(pair[1] - 1)].partner = pair[0] - 1;
    }
    m_Wait = 0;
    m_First = m_Second = -1;
}

void CMemoryMinigame::RestartTransientState()
{
    m_Busy = false;
    m_Matched = 0;
    m_First = m_Second = -1;
    m_Wait = 0;
    for (Tile& tile : m_Tiles)
        tile.Reset();
}

void CMemoryMinigame::ReportSolved()
{
    if (IsSolved())
        return;
    for (Tile& tile : m_Tiles)
        tile.frames.Show(-1);
    // The panel hears of the close once, when the manager removes the
    // finished puzzle.
    ReportSolvedKeepingPanel();
}

// Needs both tiles chosen. That holds whenever m_Wait is not zero, since Update starts the wait
// only with two tiles open.
void CMemoryMinigame::TurnBackPair()
{
    m_Tiles[size_t(m_First)].TurnDown();
    m_Tiles[size_t(m_Second)].TurnDown();
    m_First = m_Second = -1;
    m_Wait = 0;
}

void CMemoryMinigame::Update()
{
    if (IsSolved())
        return;
    if (m_Wait != 0) {
        // Zero means no wait, so the count starts at 1. It grows by 0.7 per millisecond, cut to a
        // whole number: 16 ms takes it from 1 to 12.
        m_Wait = int(float(m_Wait) + float(bf::CTimeManager::GetInstance().GetFrameDelta()) * 0.7f);
        if (m_Wait > kMismatchWait) {
            PlayClickSound(kTurnSound);
            TurnBackPair();
            m_Busy = true;
        }
    }
    const float seconds = FrameSeconds();
    bool turning = false;
    for (Tile& tile : m_Tiles) {
        // Animate comes before the test, so a tile that finishes its turn in this frame no longer
        // holds the game busy.
        tile.Animate(seconds);
        turning = turning || tile.IsTurning();
    }
    if (!turning)
        m_Busy = false;
    // Judged only when both tiles lie still, so the second picture is fully seen before the pair
    // is matched or the wait begins.
    if (!m_Busy && m_Wait == 0 && m_First >= 0 && m_Second >= 0) {
        Tile& first = m_Tiles[size_t(m_First)];
        Tile& second = m_Tiles[size_t(m_Second)];
        if (first.partner == m_Second) {
            PlayClickSound(kPairSound);
            first.state = second.state = Tile::Matched;
            m_Matched += 2;
            m_First = m_Second = -1;
        } else {
            m_Wait = 1;
        }
    }
    if (!m_Busy && m_Matched >= kTiles)
        ReportSolved();
}

// Gives the first clickable tile whose area holds the point, or -1 when there is none.
int CMemoryMinigame::TileAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(GetView(), point);
    for (int t = 0; t < kTiles; ++t)
        if (m_Tiles[size_t(t)].IsClickable() && m_Tiles[size_t(t)].area->HitTest(scene))
            return t;
    return -1;
}

bool CMemoryMinigame::OnClick(const bf::CPoint& point)
{
    if (IsSolved() || m_Busy)
        return false;
    const int t = TileAt(point);
    if (t < 0)
        return false;
    PlayClickSound(kTurnSound);
    Tile& tile = m_Tiles[size_t(t)];
    // Set at once, so a second click before the next Update cannot open another tile.
    m_Busy = true;
    if (m_Wait != 0) {
        // A click during the wait turns the wrong pair back at once; a
        // third tile opens as the new first.
        const bool ofPair = t == m_First || t == m_Second;
        // Clears both choices, which is why the clicked tile had to be compared with them
        // beforehand.
        TurnBackPair();
        if (!ofPair) {
            tile.TurnUp();
            m_First = t;
        }
        return true;
    }
    if (tile.state == Tile::FaceDown) {
        (m_First < 0 ? m_First : m_Second) = t;
        tile.TurnUp();
        return true;
    }
    // The only open tile clicked again.
    tile.TurnDown();
    m_First = -1;
    return true;
}

bool CMemoryMinigame::OnMouseMove(const bf::CPoint& point)
{
    if (IsSolved() || m_Busy)
        return false;
    return ShowHandIf(TileAt(point) >= 0);
}

// Draws the current picture of each chosen tile again on top of itself to brighten it. Tiles still
// turning or already matched are not in the face-up state and get no glow.
void CMemoryMinigame::Draw(bf::CRenderer& renderer)
{
    const auto faceUp = [this](int t) { return t >= 0 && m_Tiles[size_t(t)].state == Tile::FaceUp; };
    if (!GetView() || !faceUp(m_First))
        return;
    CViewDrawScope scope(renderer, *GetView());
    renderer.SetBlendMode(bf::BlendAdditive);
    bf::CColor glow;
    glow.Set(kGlowAlpha, 255, 255, 255);
    renderer.SetColor(glow);
    for (int t : {m_First, m_Second})
        if (faceUp(t))
            m_Tiles[size_t(t)].frames.Get(m_Tiles[size_t(t)].frame)->Draw(renderer);
}

} // namespace game
