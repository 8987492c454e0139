#pragma once
// The hint button of the game panel. Ready (0), a click plays "hint" and
// asks ShowHint where to point: glows over the scene, an inventory cell, a
// navigation arrow or the helper button. A hint that pointed at something
// to do right here counts as used: the use clip runs for 2500 ms (1), then
// the button recharges (2) for a time set by the difficulty, and says
// "hint_ready" when it is ready again; pointing the way elsewhere is free
// and leaves the button ready. While a puzzle minigame with a caption is
// open the button is a skip button that solves the scene's open minigames.
// At the hardest difficulty the button is off (3) and clicks pass through.
//
// ShowHint asks the top scene's script a fixed list of questions, from
// what can be done here to where the player must go, and stops at the first
// answer (HintSearch.cpp). State and elapsed time are saved with the panel.
// Main thread only.
#include <array>
#include <memory>

#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
}
namespace bf::misc::anim {
class CClip;
}
namespace qe {
class CScene;
class CSceneObject;
class CStateReader;
class CStateWriter;
}

namespace game {

class CGamePanel;
class CInventory;
class CSceneStack;

class CHint {
public:
    enum State { Ready = 0, Used = 1, Recharging = 2, Off = 3 };
    static constexpr int kStateSize = 8;
    static constexpr int kClips = 5;
    static constexpr int kUseMs = 2500;
    static constexpr int kDeveloperRechargeMs = 1000;
    static constexpr int kRechargeClipMs = 5000;

    CHint();
    ~CHint();
    CHint(const CHint&) = delete;
    CHint& operator=(const CHint&) = delete;

    // The panel that owns the hint: its mode, item panel, navigation arrows
    // and helper button.
    void SetPanel(CGamePanel* panel) { m_Panel = panel; }
    void Init(CSceneStack* sceneStack, CInventory* inventory);
    void OnLevelStart() { Reset(); }
    // After the difficulty changed in play: off at the hardest, otherwise a
    // button that was off starts recharging.
    void ApplyDifficulty();
    void SetMinigameMode(bool on);
    void ClearTargets();
    void SetHelperGlowClip(const char* name);

    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void ClearHover() { m_Hover = false; }
    void Update();
    void Draw(bf::CRenderer& renderer);
    void DrawGlows(bf::CRenderer& renderer);
    void UpdateLayout();

    // The target search; true when the hint counts as used.
    bool ShowHint();
    void SetState(int state);

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // A state outside 0..3 fails the load.
    bool LoadState(qe::CStateReader& reader);

    int GetState() const { return m_State; }
    int GetElapsed() const { return m_Elapsed; }
    bool IsHovered() const { return m_Hover; }
    bool IsMinigameMode() const { return m_MinigameMode; }
    bool IsSearchPending() const { return m_PendingSearch; }
    int GetClipIndex() const;
    // The recharge time for the profile's difficulty and the mode.
    int GetRechargeMs() const;
    const bf::CRect& GetRect() const { return m_Rect; }
    const bf::misc::anim::CClip& GetButtonClip(bool skipRow, int index) const;
    const bf::misc::anim::CClip& GetGlowClip(bool second) const { return second ? *m_GlowB : *m_GlowA; }
    const bf::misc::anim::CClip& GetHelperGlow() const { return *m_HelperGlow; }
    bool IsHelperGlowShown() const { return m_HelperGlowShown; }
    qe::CSceneObject* GetGlowTarget(bool second) const { return second ? m_GlowBObject : m_GlowAObject; }
    // The debug level shortens every recharge; read from the application at
    // construction.
    void SetDeveloperTiming(bool on) { m_DeveloperTiming = on; }

private:
    void Reset();
    bf::misc::anim::CClip& CurrentClip();
    void RestartCurrentClip();
    void SkipMinigame();

    // --- the target search (HintSearch.cpp) ---
    qe::CScene* TopScene() const;
    bool IsCloseup(const qe::CScene* scene) const;
    bf::CVector2 ScreenPoint(const qe::CSceneObject& object) const;
    // The point of the navigation arrow that leads to the scene; where no
    // arrow leads there, the object's own point on the screen.
    bf::CVector2 ArrowPoint(const qe::CScene* scene, const qe::CSceneObject& object) const;
    bool ShowGlowAt(qe::CSceneObject* object);
    // onScene: the glow marks a place in the scene (not an inventory or
    // item-panel cell), so it goes when its object is no longer drawn.
    void PlaceGlow(bool second, qe::CSceneObject* object, const bf::CVector2& point, bool onScene = true);
    void DropGlowsOfGoneObjects();
    bool CheckArrowMarkers();
    qe::CSceneObject* FindMinigameHint();
    qe::CSceneObject* FindPlainClick(qe::CScene& scene);
    qe::CSceneObject* FindUsableItem(qe::CScene& scene);
    // The object of the scene's first scene-link block to the target scene.
    qe::CSceneObject* LinkTo(qe::CScene& scene, const qe::RecordName& target) const;
    qe::CSceneObject* FindCloseupEntry(qe::CScene& scene);
    bool FindHelperHere(qe::CScene& scene);
    // Step of showing the way: 1 answered with a result, 0 nothing.
    int ShowTheWay(qe::CScene& scene, qe::CSceneObject*& answer, bool& free);
    bool FindComplexItemWork();
    bool FindItemsForComplex();
    int FindHelperElsewhere(qe::CScene& scene, qe::CSceneObject*& answer, bool& free);
    qe::RecordName HelperPath() const;
    bool IsHogPanelMode() const;

    using ClipPtr = std::unique_ptr<bf::misc::anim::CClip>;
    std::array<std::array<ClipPtr, kClips>, 2> m_Rows;
    ClipPtr m_GlowA, m_GlowB, m_HelperGlow;
    qe::CSceneObject* m_GlowAObject = nullptr;
    qe::CSceneObject* m_GlowBObject = nullptr;
    bool m_GlowBOnScene = false;
    int m_State = Ready;
    bool m_Hover = false;
    bool m_MinigameMode = false;
    bool m_DeveloperTiming = false;
    bool m_PendingSearch = false;
    // The helper glow was placed by the last search: drawn only then, not
    // whenever glow A or B marks something, since a helper glow that was
    // never placed (or placed for another scene) would show at the
    // screen's corner or over nothing.
    bool m_HelperGlowShown = false;
    bf::CRect m_Rect;
    int m_Elapsed = 0;
    CSceneStack* m_SceneStack = nullptr;
    CInventory* m_Inventory = nullptr;
    CGamePanel* m_Panel = nullptr;
};

} // namespace game
