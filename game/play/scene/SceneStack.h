#pragma once
// The part of the play screen that shows scenes: one main scene in the main
// view and, over it, up to five close-up scenes (scene flag 2), each in its
// own close-up view, slot 0 the lowest. It opens and closes scenes, darkens
// and slightly enlarges the main scene while close-ups are open (full
// strength after a third of a second, fading out the same way), draws the
// views in stacking order (a full-screen close-up hides what lies below it,
// down to the highest framed one), and gives clicks and hover to the view on
// top. After every change of the view on top it tells its host, the play
// window. A sixth close-up is ignored. Main thread only.
#include <array>
#include <memory>

#include "core/Geometry.h"
#include "game/play/scene/MinisceneView.h"
#include "quest/QuestRecords.h"
#include "quest/SceneView.h"

namespace bf {
class CRenderer;
}

namespace qe {
class CQuest;
class CScene;
}

namespace game {

// What the scene stack tells the window that owns it.
class CSceneStackHost {
public:
    // The view on top changed: the panel, minigames, cursors and ambient
    // sounds catch up.
    virtual void OnSceneChanged() = 0;
    // A close-up closed by its scene: the ambient sounds forget their
    // close-up scene.
    virtual void ClearCloseupScene() = 0;

protected:
    ~CSceneStackHost() = default;
};

class CSceneStack {
public:
    static constexpr unsigned kMaxCloseups = 5;

    CSceneStack();
    CSceneStack(const CSceneStack&) = delete;
    CSceneStack& operator=(const CSceneStack&) = delete;

    // At every level start or load. A close still pending from the old
    // level is dropped.
    void Init(qe::CQuest* quest, CSceneStackHost* window);
    CSceneStackHost* GetGameWindow() const { return m_Window; }

    // A close-up goes on top (growing from the mouse position); any other
    // scene becomes the main scene and closes every close-up.
    void OpenScene(qe::CScene* scene);
    // "Scene not found" box for an unknown name.
    void OpenSceneByName(const qe::RecordName& name);
    void CloseSceneByName(const qe::RecordName& name);
    // Closes the lowest open close-up that shows the scene, at once. The host
    // hears of it only when the slot was the one below the top; closing the
    // top this way leaves telling the host to the caller.
    void CloseScene(qe::CScene* scene);
    // Closes the slot at once; the slots above it move down one place.
    void CloseView(unsigned index);
    void CloseAll();
    // From a close-up view whose closing animation has ended: its slot is
    // closed at the next update.
    void SetPendingClose(qe::CScene* scene) { m_PendingClose = scene; }

    void Update();
    void Draw(bf::CRenderer& renderer);
    void UpdateLayout();

    // A point in view coordinates with the held item's path (empty: none);
    // true when taken.
    bool OnClick(const bf::CPoint& point, const qe::RecordName& item);
    bool OnMouseMove(const bf::CPoint& point, const qe::RecordName& item);

    // The top close-up, else the main view.
    qe::CSceneView& GetTopView();
    qe::CSceneView& GetMainView() { return m_MainView; }
    const qe::CSceneView& GetMainView() const { return m_MainView; }
    unsigned GetCloseupCount() const { return m_Count; }
    CMinisceneView& GetCloseup(unsigned index) { return *m_Closeups[index]; }
    float GetDarkening() const { return m_Darkening; }
    qe::CScene* GetPendingClose() const { return m_PendingClose; }
    bool IsLastCloseupClosing() const { return m_LastCloseupClosing; }

private:
    void Notify();
    // The top scene's point for a view point; false without a top scene.
    bool TopScenePoint(const bf::CPoint& point, qe::CScene*& scene, bf::CPoint& scenePoint);

    qe::CScene* m_PendingClose = nullptr;
    bool m_LastCloseupClosing = false;
    qe::CQuest* m_Quest = nullptr;
    CSceneStackHost* m_Window = nullptr;
    qe::CSceneView m_MainView;
    // Held by pointer so that closing a slot moves the views above it down
    // with all their state.
    std::array<std::unique_ptr<CMinisceneView>, kMaxCloseups> m_Closeups;
    unsigned m_Count = 0;
    float m_Darkening = 0;
};

} // namespace game
