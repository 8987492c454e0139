/*
 * Moves a disc over a graph of nodes and records the route until it is complete or stuck. OnClick
 * picks a free neighbour and starts the walker; Update steps it and, on arrival, lights the
 * segment, extends the path and tests for a solve or a dead end. m_Path and m_Lit grow together,
 * with m_Path one longer because it begins with the start node. Node positions are in scene
 * coordinates while the mover and markers are placed on screen, so the code converts through
 * m_View whenever there is one. Init must come first, then Activate, which supplies the view.
 */
#include "game/minigames/PathMinigame.h"

#include "core/Random.h"
#include "core/TimeManager.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "gui/CursorManager.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// The cross links beside the chain, by object number.
constexpr int kCrossLinks[][2] = {{3, 19}, {6, 10}, {8, 10}, {9, 14}, {11, 18},
                                  {11, 16}, {13, 16}, {20, 23}, {23, 28}, {24, 27}};
// Each segment's two nodes by object number; segment 41 joins two nodes
// that have no link, so it never lights.
constexpr int kSegmentEnds[CPathMinigame::kSegments][2] = {
    {1, 2},   {4, 5},   {5, 6},   {3, 4},   {6, 7},   {7, 8},   {8, 9},   {2, 3},   {24, 25}, {6, 10}, {8, 10},
    {9, 10},  {9, 14},  {3, 19},  {21, 22}, {20, 21}, {23, 24}, {25, 26}, {24, 27}, {26, 27}, {27, 28}, {22, 23},
    {23, 28}, {28, 29}, {30, 31}, {29, 30}, {20, 23}, {19, 20}, {18, 19}, {10, 11}, {11, 18}, {17, 18}, {16, 17},
    {11, 16}, {11, 12}, {12, 13}, {13, 16}, {14, 15}, {13, 14}, {15, 16}, {26, 31}};

// Does nothing when there is no audio manager.
void StopSoundType(const char* name)
{
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance())
        audio->StopSoundsOfType(bf::sound::CAudioManager::Name(name), 0);
}

bf::CVector2 Minus(const bf::CVector2& a, const bf::CVector2& b)
{
    return bf::CVector2(a.x - b.x, a.y - b.y);
}

} // namespace

// Rebuilds the graph, the segments and the image pointers from the scene. m_Solved is cleared here
// and not in Activate, so a solved puzzle stays solved when it is opened again.
void CPathMinigame::Init()
{
    m_Segments.clear();
    m_Lit.clear();
    m_Path.clear();
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* points = scene.GetGroupObject("points");
    for (int k = 0; k < kNodes; ++k) {
        CNode& node = m_Nodes[size_t(k)];
        node.index = k;
        node.position = points->GetAreaObject(NumberedName("Object", k + 1))->GetPosition();
        node.visited = false;
        // Clearing inside the loop is fine because Link only reaches back to node k - 1, which was
        // cleared one round earlier. The cross links have to wait until after the loop, or later
        // rounds would wipe them.
        node.neighbours.clear();
        if (k > 0)
            Link(k, k - 1);
    }
    for (const auto& link : kCrossLinks)
        Link(link[0] - 1, link[1] - 1);
    qe::CGroupObject* green = scene.GetGroupObject("green_light");
    qe::CGroupObject* blue = scene.GetGroupObject("blue_light");
    for (int j = 0; j < kSegments; ++j) {
        CSegment segment;
        segment.green = green->GetImageObject(NumberedName("", j + 1));
        segment.blue = blue->GetImageObject(NumberedName("", j + 1));
        segment.green->SetFlag(qe::ObjectHidden);
        segment.blue->SetFlag(qe::ObjectHidden);
        // The table counts objects from 1 and the nodes from 0, so the pair {4, 5} becomes nodes 3
        // and 4.
        segment.first = kSegmentEnds[j][0] - 1;
        segment.second = kSegmentEnds[j][1] - 1;
        m_Segments.push_back(segment);
    }
    qe::CGroupObject* all = scene.GetGroupObject("all");
    m_Hand = all->GetImageObject("hand1");
    m_Shadow = all->GetImageObject("shadow1");
    m_Disc = all->GetImageObject("disc");
    m_Previous = m_Current = 0;
    // Both offsets must be measured before PlaceMover first moves the images. With the disc at
    // (100, 50) and the hand at (130, 90) the offset is (-30, -40), so a disc placed at (200, 200)
    // puts the hand at (230, 240).
    m_ShadowOffset = Minus(m_Disc->GetPosition(), m_Shadow->GetPosition());
    m_HandOffset = Minus(m_Disc->GetPosition(), m_Hand->GetPosition());
    m_PointGreen = all->GetImageObject("point_green");
    m_PointBlue = all->GetImageObject("point_blue");
    m_LightGreen = all->GetImageObject("light_green");
    m_LightBlue = all->GetImageObject("light_blue");
    m_Path.push_back(&m_Nodes[0]);
    qe::CGroupObject* reset = scene.GetGroupObject("reset");
    m_ResetHoverImage = reset->GetImageObject("sel");
    m_ResetPressedImage = reset->GetImageObject("down");
    m_Solved = false;
    UpdateLayout();
    Reset();
}

// Stores the link in both nodes, so it can be walked either way. The pointers refer into m_Nodes,
// an array inside this object, and hold only while the object stays where it is.
void CPathMinigame::Link(int first, int second)
{
    m_Nodes[size_t(first)].neighbours.push_back(&m_Nodes[size_t(second)]);
    m_Nodes[size_t(second)].neighbours.push_back(&m_Nodes[size_t(first)]);
}

// The flag is set before the reports go out, and a second call does nothing, so the quest and the
// quick-solve clock hear of a solve once.
void CPathMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    m_Solved = true;
    m_QuickSolve.Report(GetHost());
    ReportSolvedToQuest();
}

void CPathMinigame::Activate(qe::CSceneView& view)
{
    m_Lit.clear();
    m_Path.clear();
    // Must be set before Reset and UpdateLayout, which place the mover through it. The pointer is
    // kept for later clicks, moves and drawing, so the view has to outlive those calls.
    m_View = &view;
    m_Pressed = 0;
    m_ResetHover = false;
    Reset();
    UpdateLayout();
    m_QuickSolve.Start();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

// Also serves a dead end and the reset button. Node 0 is in the path but is not marked visited;
// PickedNeighbour rules it out by its index instead.
void CPathMinigame::Reset()
{
    m_Walker.Place(m_Nodes[0].position);
    PlaceMover(m_Nodes[0].position);
    m_Previous = m_Current = 0;
    m_Path.assign(1, &m_Nodes[0]);
    m_Lit.clear();
    for (CSegment& segment : m_Segments) {
        segment.green->SetFlag(qe::ObjectHidden);
        segment.blue->SetFlag(qe::ObjectHidden);
    }
    for (CNode& node : m_Nodes)
        node.visited = false;
}

// Takes the disc's position in scene coordinates and moves hand and shadow along at their measured
// offsets. Without a view the scene position is used as it is.
void CPathMinigame::PlaceMover(const bf::CVector2& scene)
{
    const bf::CVector2 at = m_View ? m_View->SceneToScreen(scene) : scene;
    m_Disc->SetPosition(at.x, at.y);
    m_Hand->SetPosition(at.x - m_HandOffset.x, at.y - m_HandOffset.y);
    m_Shadow->SetPosition(at.x - m_ShadowOffset.x, at.y - m_ShadowOffset.y);
}

int CPathMinigame::FindSegment(int first, int second) const
{
    for (size_t j = 0; j < m_Segments.size(); ++j) {
        const CSegment& s = m_Segments[j];
        if ((s.first == first && s.second == second) || (s.first == second && s.second == first))
            return int(j);
    }
    // Segment 0 is also a real one, joining nodes 0 and 1, so this value alone does not tell a
    // caller that nothing was found. The 30 chain links and 10 cross links all have a segment, so
    // a walked link is always found.
    return 0;
}

void CPathMinigame::LightGreen(int segment)
{
    m_Segments[size_t(segment)].blue->SetFlag(qe::ObjectHidden);
    m_Segments[size_t(segment)].green->ClearFlag(qe::ObjectHidden);
}

void CPathMinigame::Update()
{
    if (m_Solved)
        return;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // Zero means not pressed. The count starts at 10, so with frames of 20 ms it reaches 310 on
    // the fifteenth and the pressed image goes away.
    if (m_Pressed > 0) {
        m_Pressed += delta;
        if (m_Pressed >= kPressTime)
            m_Pressed = 0;
    }
    // Remembered before the step, so that the arrival is seen in exactly one frame: moving before
    // it and still after it.
    const bool wasMoving = m_Walker.IsMoving();
    if (wasMoving) {
        const bool ended = m_Walker.Step(delta);
        PlaceMover(m_Walker.GetPosition());
        if (ended) {
            StopSoundType("16_key_move");
            PlayClickSound("swich_down");
        }
    }
    if (wasMoving && !m_Walker.IsMoving() && m_Current != 0) {
        // Only the newest segment is blue, so the one before it turns green before the new one is
        // added.
        if (!m_Lit.empty())
            LightGreen(m_Lit.back());
        const int walked = FindSegment(m_Previous, m_Current);
        m_Lit.push_back(walked);
        m_Segments[size_t(walked)].blue->ClearFlag(qe::ObjectHidden);
        CNode& current = m_Nodes[size_t(m_Current)];
        m_Path.push_back(&current);
        current.visited = true;
        // Visited nodes cannot be picked again, so 31 path entries mean 31 different nodes.
        // Reaching node 30 early is a dead end, since its only link goes to node 29, which is
        // visited by then.
        if (m_Path.size() == size_t(kNodes) && m_Current == kNodes - 1) {
            LightGreen(m_Lit.back());
            ReportSolved();
            // Returning here keeps the dead-end test below from wiping the finished path, as the
            // last node has no free neighbour either.
            return;
        }
        bool free = false;
        for (const CNode* next : current.neighbours)
            free = free || !next->visited;
        if (!free)
            Reset();
    }
    // Placed anew every idle frame, so the mover keeps to its node when the view's transform
    // changes.
    if (!wasMoving)
        PlaceMover(m_Walker.GetTarget());
}

// Expects a scene point. If several neighbours are in reach, the first in link order is taken.
CPathMinigame::CNode* CPathMinigame::PickedNeighbour(const bf::CPoint& scene)
{
    for (CNode* next : m_Nodes[size_t(m_Current)].neighbours)
        if (!next->visited && next->index != 0 && PicksNode(scene, next->position, kPickRadius, true))
            return next;
    return nullptr;
}

bool CPathMinigame::OnClick(const bf::CPoint& point)
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    // Relies on the hover found by the last mouse move, and comes before the walking test so that
    // a reset also works in the middle of a walk.
    if (m_ResetHover) {
        Reset();
        m_Pressed = 10;
        return true;
    }
    if (m_Walker.IsMoving())
        return false;
    CNode* next = PickedNeighbour(scene);
    if (!next)
        return false;
    // Set when the walk starts; Update needs both on arrival to find the segment. The node is
    // marked visited only then.
    m_Previous = m_Current;
    m_Current = next->index;
    const bf::CVector2 disc = m_Disc->GetPosition();
    // The disc's position is on screen, while the walker works in scene coordinates like the
    // nodes, so it is converted back.
    const bf::CVector2 from = m_View ? m_View->ScreenToScene(disc) : disc;
    m_Walker.Start(from, next->position, kMoveTime);
    PlayClickSound("16_key_move");
    PlayClickSound("swich_Up");
    return true;
}

bool CPathMinigame::OnMouseMove(const bf::CPoint& point)
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    if (m_ResetHoverImage->HitTest(scene)) {
        // While the press is showing, the hover flag is left as it was and the move is treated as
        // one over the nodes.
        if (m_Pressed == 0) {
            m_ResetHover = true;
            return ShowHandIf(true);
        }
    } else {
        m_ResetHover = false;
    }
    if (m_Walker.IsMoving())
        return false;
    return ShowHandIf(PickedNeighbour(scene) != nullptr);
}

// The same few images serve all nodes, so each must be drawn right after it is moved, before the
// next marker moves it again.
void CPathMinigame::DrawMarker(bf::CRenderer& renderer, qe::CSceneObject* point, qe::CSceneObject* light,
                               const bf::CVector2& at) const
{
    const bf::CVector2 screen = m_View ? m_View->SceneToScreen(at) : at;
    point->SetPosition(screen.x, screen.y);
    point->Draw(renderer);
    light->SetPosition(screen.x, screen.y);
    // A flicker of 0 to 0.29, new every frame.
    light->SetAlpha(float(bf::Random() % 30) / 100.0f);
    light->Draw(renderer);
}

void CPathMinigame::Draw(bf::CRenderer& renderer)
{
    for (size_t i = 0; i < m_Path.size(); ++i) {
        // The last path entry is the node reached most recently; it gets the blue marker and the
        // earlier ones green. During a walk that is still the node being left.
        const bool last = i + 1 == m_Path.size();
        DrawMarker(renderer, last ? m_PointBlue : m_PointGreen, last ? m_LightBlue : m_LightGreen,
                   m_Path[i]->position);
    }
    // The reset images lie in scene coordinates and need the view's transform for drawing, unlike
    // the mover, which is already placed on screen. The pressed image wins over the hover one.
    if (m_View && (m_Pressed > 0 || m_ResetHover)) {
        const CViewDrawScope scope(renderer, *m_View);
        (m_Pressed > 0 ? m_ResetPressedImage : m_ResetHoverImage)->Draw(renderer);
    }
    // Once solved, the mover is gone but the markers of the finished path are still drawn.
    if (!m_Solved) {
        m_Disc->Draw(renderer);
        m_Shadow->Draw(renderer);
        m_Hand->Draw(renderer);
    }
}

void CPathMinigame::UpdateLayout()
{
    // A moving disc is left to Update, which places it at the walker's position; putting it at the
    // target here would make it jump ahead.
    if (!m_Walker.IsMoving())
        PlaceMover(m_Walker.GetTarget());
}

} // namespace game
