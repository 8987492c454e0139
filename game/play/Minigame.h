#pragma once
// The base of every minigame of the game and of the hidden-object scene.
// It gives every operation the quest engine and the minigame manager call a
// harmless default (no hint, no skip, no drawing; the mouse operations take
// every event), and the one way to tell the quest that the puzzle is
// solved: ReportSolvedToQuest reaches the block at most once and never once
// the block is done, so a skip followed by a win in the same frame cannot
// hold the scripts busy twice; the same report starts the block's own
// commands (its closing commands), which run while the scene still shows
// the solution.
//
// A minigame is built by its creator (defaults only), gets its block and
// Init from the registry, and is then owned by the play window's
// CMinigameManager, which hands it the play screen as its host, activates
// it while its scene is the top view and deletes it when its block is done.
// Main thread only.
#include "core/Geometry.h"
#include "game/play/MinigameHost.h"
#include "quest/QuestRecords.h"
#include "quest/scripts/MinigameBase.h"

namespace bf {
class CRenderer;
}
namespace qe {
class CSceneObject;
class CSceneView;
class CStateReader;
class CStateWriter;
} // namespace qe

namespace game {

class CMinigame : public qe::CMinigameBase {
public:
    // The most bytes a minigame's own state may take in a save.
    static constexpr int kMaxStateSize = 256;

    // The puzzle's win as the manager's skip calls it; nothing by default.
    void ReportSolved() override {}
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Skip() override {}

    // The minigame's scene became the top view; view shows it.
    virtual void Activate(qe::CSceneView& view);
    virtual void Deactivate() {}
    virtual void Update() {}
    virtual void Draw(bf::CRenderer& renderer);
    // Points are in the play window's screen coordinates; true takes the
    // event from the minigames after this one and from the scene.
    virtual bool OnMouseDown(const bf::CPoint& point);
    virtual bool OnClick(const bf::CPoint& point);
    virtual bool OnMouseUp(const bf::CPoint& point);
    virtual bool OnMouseMove(const bf::CPoint& point);
    virtual void UpdateLayout() {}
    // At most kMaxStateSize bytes; the reader gets back exactly what was
    // written.
    virtual void SaveState(qe::CStateWriter& writer) const;
    virtual bool LoadState(qe::CStateReader& reader);

    // The play screen that runs the minigame; null for one on its own.
    void SetHost(CMinigameHost* host) { m_Host = host; }
    CMinigameHost* GetHost() const { return m_Host; }

protected:
    // Marks the block solved and starts its commands, once; nothing after
    // the block is done.
    void ReportSolvedToQuest();

private:
    CMinigameHost* m_Host = nullptr;
    bool m_ReportedToQuest = false;
};

} // namespace game
