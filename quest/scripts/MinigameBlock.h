#pragma once
// A block that runs one of the game's puzzles: once its unblock inputs are
// complete and it is neither blocked nor done it is listed as running and
// its minigame is created through the minigame registry (the condition
// inputs do not gate it; the minigame reads them). The minigame's solved
// report holds the quest busy until the block's next update, which
// completes it. The block keeps at most one minigame: blocking and
// unblocking it again lists the same minigame again. Main thread only.
#include <memory>

#include "quest/scripts/BlockBase.h"

namespace qe {
class CMinigameBase;
class CSceneObject;
}

namespace qe::scripts {

class CMinigameBlock : public CBlockBase {
public:
    enum Flags : uint8_t { FlagDone = 1, FlagBlocked = 2, FlagSolved = 4 };

    CMinigameBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    ~CMinigameBlock() override;
    BlockKind GetKind() const override { return BlockMinigame; }

    void Update() override;
    void Activate() override;
    void Reset() override {}
    // Forcing: skips the minigame and marks the block solved.
    void Execute() override;
    bool DependsOn(const CBlockBase& block) const override;
    void OnInputDone(CBlockBase& input, bool restoring) override;
    void Block() override;
    void Unblock() override;
    bool LoadState(CStateReader& reader) override;

    // The minigame's solved report; only the first one of the block counts.
    void OnSolved();
    void StartCommands();
    bool CommandsDone() const { return !IsTreeRunning(); }

    const CCommandArgument* GetArguments() const { return Record().GetArguments(); }
    int GetArgumentCount() const { return Record().m_ArgumentCount; }
    const RecordName& GetMinigameName() const { return Record().m_Minigame; }
    bool ConditionsMet() const { return m_Conditions.IsComplete(); }
    bool IsDone() const { return Has(FlagDone); }
    bool IsIgnoredByHint() const { return (Record().m_Flags & CMinigameBlockRecord::FlagIgnoredByHint) != 0; }
    CMinigameBase* GetMinigame() const { return m_Minigame; }
    CSceneObject* GetHintObject(const RecordName& item) const;
    CSceneObject* GetMarkerObject() const;

private:
    const CMinigameBlockRecord& Record() const { return RecordAs<CMinigameBlockRecord>(); }
    bool CanStart() const { return !Has(FlagBlocked | FlagDone) && m_Unblock.IsComplete(); }
    void Start();
    void SetActive(bool on);
    void OnTreeDone() override { ReleaseBusy(); }

    CInputSet m_Conditions;
    CInputSet m_Unblock;
    CMinigameBase* m_Minigame = nullptr;
    // The minigame when no manager took it.
    std::unique_ptr<CMinigameBase> m_OwnedMinigame;
};

} // namespace qe::scripts
