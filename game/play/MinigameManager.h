#pragma once
// The minigames of the running level. It takes every minigame the quest's
// blocks create (the registry's create callback; at most kMaxHeld, in
// creation order, owned here), keeps active (shown and driven) at most
// kMaxActive of them whose scene is the top view, and relays the play
// window's update, drawing, mouse input, layout, the hint's skip and the
// saved game to the active ones in activation order. Every change of the
// top view deactivates all and activates again those of the new top
// scene. A minigame whose block is done is deleted at the next removal
// pass.
//
// The save section is the count of held minigames, then for each its
// block's GUID and its own state, within a reserve of kStateSize bytes.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "core/Geometry.h"
#include "game/play/Minigame.h"

namespace bf {
class CRenderer;
}
namespace qe {
class CScene;
class CSceneView;
class CStateReader;
class CStateWriter;
} // namespace qe

namespace game {

class CGameWindow;

class CMinigameManager {
public:
    static constexpr int kMaxHeld = 50;
    static constexpr int kMaxActive = 5;
    static constexpr int kStateSize = 4 + kMaxHeld * (8 + CMinigame::kMaxStateSize);

    // Installs the create callback; window gives the top view and the panel.
    explicit CMinigameManager(CGameWindow& window);
    ~CMinigameManager();
    CMinigameManager(const CMinigameManager&) = delete;
    CMinigameManager& operator=(const CMinigameManager&) = delete;

    // Deletes every minigame; a new level or a loaded game. The callback is
    // installed again, so the level's minigames come to this manager.
    void Clear();
    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseDown(const bf::CPoint& point, int button);
    bool OnMouseUp(const bf::CPoint& point, int button);
    bool OnMouseMove(const bf::CPoint& point);
    void OnSceneChanged(qe::CSceneView* topView);
    void UpdateLayout();
    // The hint's skip: Skip, then ReportSolved, on each active minigame of
    // the scene.
    void SkipActive(const qe::CScene* scene);
    // Deletes the minigames whose block is done.
    void RemoveFinished();

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // False for a count other than the held minigames', a GUID that names
    // none of them, or a minigame's failed load.
    bool LoadState(qe::CStateReader& reader);

    // A new minigame from the registry: taken out of the pointer unless
    // kMaxHeld are held.
    void OnMinigameCreated(std::unique_ptr<qe::CMinigameBase>& minigame);

    int GetHeldCount() const { return m_HeldCount; }
    int GetActiveCount() const { return m_ActiveCount; }
    CMinigame* GetHeld(int index) const { return m_Held[size_t(index)]; }
    CMinigame* GetActive(int index) const { return m_Active[size_t(index)]; }

private:
    static void CreateCallback(const char* name, std::unique_ptr<qe::CMinigameBase>& minigame, void* user);
    void Activate(CMinigame& minigame, qe::CSceneView& view);
    // Offers the event to the active minigames in order; true at the first
    // that takes it.
    template <class Handler>
    bool Offer(Handler&& handler);

    CGameWindow& m_Window;
    std::array<CMinigame*, kMaxHeld> m_Held{};
    int m_HeldCount = 0;
    std::array<CMinigame*, kMaxActive> m_Active{};
    int m_ActiveCount = 0;
};

} // namespace game
