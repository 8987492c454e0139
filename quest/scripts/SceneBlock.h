#pragma once
// A scene link: clicking its object opens another scene, through the
// game's "open_scene" command, between optional pre-open and post-open
// trees. Available (shown to the cursor and the hint) when neither locked
// nor blocked; its block inputs lock it and its unblock inputs unlock it,
// again and again. Once the scene has opened (and the post-open tree has
// finished) the link tells its successors and shows itself again when it
// is available. Main thread only.
#include "quest/scripts/BlockBase.h"

namespace qe {
class CSceneObject;
}

namespace qe::scripts {

class CSceneBlock : public CBlockBase {
public:
    enum Flags : uint8_t {
        FlagLocked = 1,
        FlagBlocked = 2,
        PhaseIdle = 4,
        PhasePreOpen = 8,
        PhaseOpening = 16,
        PhasePostOpen = 32,
    };

    CSceneBlock(const CBlockRecord& record, CSceneScript* script, void* gameContext);
    BlockKind GetKind() const override { return BlockScene; }

    void Activate() override;
    void Reset() override;
    void Execute() override;
    bool DependsOn(const CBlockBase& block) const override;
    void OnInputDone(CBlockBase& input, bool restoring) override;
    void Block() override;
    void Unblock() override;

    // True when the click on the object follows the link.
    bool OnClick(const CSceneObject& object);

    bool IsAvailable() const { return !Has(FlagLocked | FlagBlocked); }
    CSceneObject* GetObject() const;
    const RecordName& GetTargetSceneName() const { return Record().m_Scene; }
    // The phase bit of the opening sequence.
    uint8_t GetPhase() const { return uint8_t(m_Flags & ~(FlagLocked | FlagBlocked)); }

private:
#pragma pack(push, 4)
    // The "open_scene" node built in memory: a named command with the one
    // argument "scene".
    struct COpenSceneNode {
        CCommandRecord m_Head;
        RecordName m_Name;
        int32_t m_ArgumentCount;
        CCommandArgument m_Argument;
    };
#pragma pack(pop)

    const CSceneBlockRecord& Record() const { return RecordAs<CSceneBlockRecord>(); }
    void SetPhase(uint8_t phase) { m_Flags = uint8_t((m_Flags & (FlagLocked | FlagBlocked)) | phase); }
    void SetAvailable(bool on);
    void Open();
    // The end of the sequence: idle, the successors told, shown again.
    void Finish(bool releaseBusy);
    void OnTreeDone() override;

    CLockInputs m_Lock;
    COpenSceneNode m_OpenNode;
};

} // namespace qe::scripts
