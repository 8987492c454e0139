#pragma once
// The developer's view of a scene script: a 25-pixel square marker on the
// scene object of each action, scene-link and minigame block, white while
// the block is usable and red while it is not, with the block's id as a
// tool tip under the cursor. Clicking a marker forces its block. Hidden
// until the play screen switches it on; while visible, clicks and cursor
// moves reach the markers first. Without the font "cheatfont" the markers
// are drawn and clickable but have no tool tips. Main thread only.
#include <memory>
#include <vector>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
namespace graphics {
class CFont;
}
}

namespace qe {

class CSceneObject;

namespace scripts {
class CActionBlock;
class CBlockBase;
class CMinigameBlock;
class CSceneBlock;
class CSceneScript;
}

// One marker.
class CCheat {
public:
    static constexpr int kSize = 25;

    // index: the markers already on the same object (spread in a cross).
    CCheat(scripts::CBlockBase& block, CSceneObject* object, bool active, int index);

    // Hovered: the box holds the point; the tool tip then moves above and
    // left of it where it fits. False without the cheat font.
    bool UpdateHover(const bf::CPoint& point);
    void RenderBox(bf::CRenderer& renderer) const;
    void RenderTip(bf::CRenderer& renderer) const;

    scripts::CBlockBase* GetBlock() const { return m_Block; }
    CSceneObject* GetObject() const { return m_Object; }
    bool IsActive() const { return m_Active; }
    const bf::CRect& GetBox() const { return m_Box; }
    bool IsHovered() const { return m_Hovered; }
    const bf::CPoint& GetTipPosition() const { return m_TipPosition; }

private:
    scripts::CBlockBase* m_Block;
    CSceneObject* m_Object;
    bool m_Active;
    bf::CRect m_Box{0, 0, kSize, kSize};
    bool m_Hovered = false;
    bf::CPoint m_TipPosition;
};

class CCheatOverlay {
public:
    using Markers = std::vector<std::unique_ptr<CCheat>>;

    explicit CCheatOverlay(scripts::CSceneScript& script) : m_Script(script) {}

    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    // The block's marker moves to the active (on) or inactive list.
    void OnActionBlockActive(scripts::CActionBlock& block, bool on);
    void OnSceneBlockAvailable(scripts::CSceneBlock& block, bool on);
    // A running minigame's marker sits on its marker object, when it has one.
    void OnMinigameBlockActive(scripts::CMinigameBlock& block, bool on);

    // Inactive markers first, then the active ones over them.
    void Render(bf::CRenderer& renderer) const;
    bool UpdateHover(const bf::CPoint& point);
    // Forces the block of the first marker under the point.
    bool Click(const bf::CPoint& point);

    const Markers& GetActiveMarkers() const { return m_ActiveMarkers; }
    const Markers& GetInactiveMarkers() const { return m_InactiveMarkers; }

private:
    void Move(scripts::CBlockBase& block, CSceneObject* object, bool on);
    // Adds a marker for the block to the list unless it has one there.
    void Add(Markers& list, scripts::CBlockBase& block, CSceneObject* object, bool active);
    // The first marker, inactive ones first, that the test picks.
    template <class Test>
    CCheat* FindMarker(Test test);

    bool m_Visible = false;
    scripts::CSceneScript& m_Script;
    Markers m_ActiveMarkers;
    Markers m_InactiveMarkers;
};

// The font "cheatfont", looked up once; its absence is told once, in the
// message box "Warning".
bf::graphics::CFont* GetCheatFont();

} // namespace qe
