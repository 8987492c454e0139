#pragma once
// A block the player drives by using an item on a scene object, or by
// clicking it with nothing in hand ("active_object" empty). Active when its
// condition and unblock inputs are complete and it is neither blocked,
// started nor done; then the right use runs its correct tree, which
// completes the block. The right item before the conditions are complete
// runs its incorrect tree instead, and another item runs the commands
// section for that item; neither of those completes the block.
// Main thread only.
#include "quest/scripts/BlockBase.h"

namespace qe {
class CSceneObject;
}

namespace qe::scripts {

class CActionBlock : public CBlockBase {
public:
    enum Flags : uint8_t { FlagDone = 1, FlagBlocked = 2 };

    CActionBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    BlockKind GetKind() const override { return BlockAction; }

    void Activate() override;
    void Reset() override;
    void Execute() override;
    bool DependsOn(const CBlockBase& block) const override;
    void OnInputDone(CBlockBase& input, bool restoring) override;
    void Block() override;
    void Unblock() override;
    bool LoadState(CStateReader& reader) override;

    // The click dispatch, with the object under the click and the held
    // item (empty: none); true when the block took the use.
    bool UseCorrect(const CSceneObject& object, const RecordName& item);
    bool UseTooEarly(const CSceneObject& object, const RecordName& item);
    bool UseOtherItem(const CSceneObject& object, const RecordName& item);

    bool IsActive() const;
    bool IsDone() const { return Has(FlagDone); }
    // The scene object named by the record; null when the scene has none.
    CSceneObject* GetObject() const;
    const RecordName& GetObjectName() const { return Record().m_Object; }
    const RecordName& GetActiveObjectName() const { return Record().m_ActiveObject; }
    bool IsIgnoredByHint() const { return (Record().m_Flags & CActionBlockRecord::FlagIgnoredByHint) != 0; }

private:
    enum class Running { None, Correct, Other };

    const CActionBlockRecord& Record() const { return RecordAs<CActionBlockRecord>(); }
    bool CanRun() const;
    bool IsOn(const CSceneObject& object) const;
    void SetActive(bool on);
    void OnTreeDone() override;

    CInputSet m_Conditions;
    CInputSet m_Unblock;
    bool m_Started = false;
    Running m_Running = Running::None;
};

} // namespace qe::scripts
