#pragma once
// The arrows that mark the ways out of a scene. "properties/navigation_arrows.xml"
// lists, per level and scene, the scene links that get an arrow: where it
// stands (scene coordinates) and which of the nine clips "arrow_0" ..
// "arrow_8" it shows. While the mouse is over such a link the arrow is drawn
// at the mouse in place of the cursor; the hint can show an arrow at its own
// place for 1500 ms (fading out over the last 300 ms) to point the way.
//
// The records of a level live from one level start or load to the next; a
// close-up opened over a scene keeps the record of the scene below. Only
// "arrow" children of a scene element are arrows, at most 255 per scene.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
}
namespace bf::core {
class CSettingsGroup;
}
namespace bf::misc::anim {
class CClip;
}
namespace qe {
class CQuest;
class CScene;
class CSceneView;
}

namespace game {

class CSceneStack;

class CNavigationArrows {
public:
    static constexpr const char* kFile = "properties/navigation_arrows.xml";
    static constexpr int kDirections = 9;
    static constexpr int kMaxArrows = 255;
    static constexpr int kHintMs = 1500;
    static constexpr int kHintFadeMs = 300;

    struct NavArrow {
        qe::CScene* target = nullptr;
        bf::CVector2 position;
        uint8_t alpha = 0;
        int direction = 0;
    };
    struct NavArrowScene {
        qe::CScene* scene = nullptr;
        std::vector<NavArrow> arrows;
    };

    CNavigationArrows();
    ~CNavigationArrows();
    CNavigationArrows(const CNavigationArrows&) = delete;
    CNavigationArrows& operator=(const CNavigationArrows&) = delete;

    // Loads the nine arrow clips; the scene stack gives the top view (for
    // hover, drawing and the hint arrow) and the main view's scene.
    void Init(CSceneStack* sceneStack);
    // Drops the old records and reads the quest's level from the file.
    void Load(const qe::CQuest& quest);
    // The same from a document already read; false when the level is missing.
    bool ReadLevel(const bf::core::CSettingsGroup& document, const qe::CQuest& quest);
    void Clear();

    void OnSceneChanged(qe::CSceneView* view);
    // Never takes the move: it shows the link's arrow in place of the cursor.
    bool OnMouseMove(float x, float y);
    void ClearHover() { m_Hovered = -1; }
    void Update();
    void Draw(bf::CRenderer& renderer);
    bool HasArrows() const { return m_Current && !m_Current->arrows.empty(); }
    // The screen point of the current scene's arrow to the scene, which the
    // hint shows for a while; the point is left as it was without one.
    // True when an arrow leads to the scene (point then receives it).
    bool ShowHintArrow(const qe::CScene* scene, bf::CVector2& point);

    const std::vector<NavArrowScene>& GetRecords() const { return m_Records; }
    const NavArrowScene* GetCurrent() const { return m_Current; }
    int GetHovered() const { return m_Hovered; }
    int GetHintArrow() const { return m_HintArrow; }
    int GetHintTime() const { return m_HintTime; }

private:
    void SelectRecord(const qe::CScene* scene);
    bf::CVector2 ToScreen(const bf::CVector2& scenePoint) const;

    std::vector<NavArrowScene> m_Records;
    NavArrowScene* m_Current = nullptr;
    std::array<std::unique_ptr<bf::misc::anim::CClip>, kDirections> m_Clips;
    CSceneStack* m_SceneStack = nullptr;
    float m_MouseX = 0;
    float m_MouseY = 0;
    int m_Hovered = -1;
    int m_HintArrow = -1;
    int m_HintTime = 0;
};

} // namespace game
