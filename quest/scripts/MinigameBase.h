#pragma once
// The base of every minigame: the game's puzzles derive from it. A
// minigame reads its parameters from its block's arguments, reports back
// through the block (solved, hint target, cheat marker object) and can run
// the block's own commands. It is created through the minigame registry
// and owned by the play screen's minigame manager (or, without one, by its
// block). Main thread only.
#include <cstdint>

#include "quest/scripts/ScriptRecords.h"

namespace qe {

class CScene;
class CSceneObject;

namespace scripts {
class CMinigameBlock;
}

class CMinigameBase {
public:
    CMinigameBase() = default;
    virtual ~CMinigameBase() = default;
    CMinigameBase(const CMinigameBase&) = delete;
    CMinigameBase& operator=(const CMinigameBase&) = delete;

    // Sets the minigame up from the block's arguments; once, right after
    // creation, with the block set.
    virtual void Init() = 0;
    // Tells the block that the puzzle is solved: the block holds the quest
    // busy and completes at its next update. Only the first report counts.
    virtual void ReportSolved();
    // What the hint shows for the item while the minigame runs.
    virtual CSceneObject* GetHintObject(const RecordName& item) = 0;
    // Solves at once (the cheat overlay forces the block).
    virtual void Skip() = 0;
    // The object that carries the block's cheat marker; none by default.
    virtual CSceneObject* GetMarkerObject() { return nullptr; }

    void SetBlock(scripts::CMinigameBlock* block) { m_Block = block; }
    scripts::CMinigameBlock* GetBlock() const { return m_Block; }
    // The block's arguments in record order; each has a key and a value.
    const scripts::CCommandArgument* GetArguments() const;
    int GetArgumentCount() const;
    const RecordName& GetMinigameName() const;
    CScene* GetScene() const;
    // The block's scene is not a close-up.
    bool IsInMainScene() const;
    int64_t GetBlockGuid() const;
    bool IsBlockDone() const;
    bool ConditionsMet() const;
    // Runs the block's own commands unless they run already or there are
    // none; the quest is busy while they run.
    void StartCommands();
    bool CommandsDone() const;

private:
    scripts::CMinigameBlock* m_Block = nullptr;
};

} // namespace qe
