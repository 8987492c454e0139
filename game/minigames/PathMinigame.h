#pragma once
// A disc carried by a hand walks a fixed graph of 31 nodes: a click on a
// free node next to the disc moves it there in half a second and lights the
// segment walked. Visiting every node once and ending on the last solves
// the puzzle; a dead end starts the attempt over by itself, and the reset
// button on request. A solve within a minute of the activation unlocks the
// quick-solve achievement. The node markers and the mover are drawn by the
// minigame; nothing is saved, so a loaded game shows the start. Main thread
// only.
#include <array>
#include <vector>

#include "game/minigames/kit/NodeWalker.h"
#include "game/minigames/kit/QuickSolve.h"
#include "game/play/Minigame.h"

namespace game {

class CPathMinigame : public CMinigame {
public:
    static constexpr int kNodes = 31;
    static constexpr int kSegments = 41;
    static constexpr int kMoveTime = 500;
    static constexpr float kPickRadius = 30.0f;
    static constexpr int kPressTime = 300;

    struct CNode {
        int index = 0;
        bf::CVector2 position;
        bool visited = false;
        std::vector<CNode*> neighbours;
    };
    struct CSegment {
        int first = 0;
        int second = 0;
        qe::CSceneObject* green = nullptr;
        qe::CSceneObject* blue = nullptr;
    };

    void Init() override;
    void ReportSolved() override;
    void Skip() override { m_QuickSolve.Spoil(); }
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;
    void UpdateLayout() override;

    bool IsSolved() const { return m_Solved; }
    bool IsMoving() const { return m_Walker.IsMoving(); }
    int GetCurrentNode() const { return m_Current; }
    const CNode& GetNode(int index) const { return m_Nodes[size_t(index)]; }
    const CSegment& GetSegment(int index) const { return m_Segments[size_t(index)]; }
    const std::vector<int>& GetLitSegments() const { return m_Lit; }
    int GetPathLength() const { return int(m_Path.size()); }
    bool IsResetHovered() const { return m_ResetHover; }
    // The segment joining the two nodes, in either order; 0 for none.
    int FindSegment(int first, int second) const;
    // Back to node 0 with nothing walked.
    void Reset();

private:
    void Link(int first, int second);
    void PlaceMover(const bf::CVector2& scene);
    void LightGreen(int segment);
    // The free neighbour of the current node that the scene point picks.
    CNode* PickedNeighbour(const bf::CPoint& scene);
    void DrawMarker(bf::CRenderer& renderer, qe::CSceneObject* point, qe::CSceneObject* light,
                    const bf::CVector2& at) const;

    std::array<CNode, kNodes> m_Nodes;
    std::vector<CSegment> m_Segments;
    std::vector<int> m_Lit;
    std::vector<CNode*> m_Path;
    qe::CSceneObject* m_Hand = nullptr;
    qe::CSceneObject* m_Shadow = nullptr;
    qe::CSceneObject* m_Disc = nullptr;
    bf::CVector2 m_ShadowOffset;
    bf::CVector2 m_HandOffset;
    CNodeWalker m_Walker;
    int m_Previous = 0;
    int m_Current = 0;
    qe::CSceneObject* m_PointGreen = nullptr;
    qe::CSceneObject* m_PointBlue = nullptr;
    qe::CSceneObject* m_LightGreen = nullptr;
    qe::CSceneObject* m_LightBlue = nullptr;
    qe::CSceneObject* m_ResetHoverImage = nullptr;
    qe::CSceneObject* m_ResetPressedImage = nullptr;
    int m_Pressed = 0;
    bool m_ResetHover = false;
    bool m_Solved = false;
    CQuickSolveClock m_QuickSolve;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
