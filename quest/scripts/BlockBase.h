#pragma once
// The base of the nine kinds of script block, and the tracker of one of a
// block's input lists. A block is a small state machine over its record in
// the compiled scripts; blocks name each other by GUID, and a block that
// completes tells every block of the quest that lists it as an input (its
// successors, found once when the runtime is built). While a block's
// command tree runs it holds one unit of the quest's busy count.
//
// Each block saves one flag byte. While a saved state loads, a block that
// was done tells its successors with restoring set, which only records the
// input; nothing starts until the runtime activates every block.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "quest/scripts/CommandBase.h"
#include "quest/scripts/ScriptRecords.h"

namespace qe {
class CScene;
class CStateReader;
class CStateWriter;
}

namespace qe::scripts {

class CBlockBase;
class CSceneScript;

// The GUIDs of one input list and those of them received so far (each
// once). An empty list is complete from the start; a list naming a GUID
// twice never completes.
class CInputSet {
public:
    explicit CInputSet(CGuidList expected) : m_Expected(expected) {}

    bool Contains(int64_t guid) const;
    bool Contains(const CBlockBase& block) const;
    // Records the block when it is expected; answers IsComplete then, false
    // for a block that is not expected.
    bool Receive(const CBlockBase& block);
    bool IsComplete() const { return int(m_Received.size()) == m_Expected.GetCount(); }
    void Clear() { m_Received.clear(); }

private:
    CGuidList m_Expected;
    std::vector<int64_t> m_Received;  // sorted
};

// A block's block and unblock lists: completing the block list locks the
// block and completing the unblock list unlocks it; each list is cleared
// when it completes, so both work again and again.
class CLockInputs {
public:
    CLockInputs(CGuidList unblock, CGuidList block) : m_Block(block), m_Unblock(unblock) {}

    struct CChange {
        bool locked = false;
        bool unlocked = false;
    };
    // The input as the block receives it; what it completed.
    CChange Receive(const CBlockBase& input);
    // While a state loads: the input is only recorded.
    void Record(const CBlockBase& input);
    bool Contains(const CBlockBase& block) const { return m_Block.Contains(block) || m_Unblock.Contains(block); }
    // Locked from the start: there are unblock inputs still to come.
    bool IsUnblockPending() const { return !m_Unblock.IsComplete(); }
    void Clear();

private:
    CInputSet m_Block;
    CInputSet m_Unblock;
};

class CBlockBase {
public:
    CBlockBase(const CBlockRecord& record, CSceneScript* script, void* gameContext)
        : m_Script(script), m_GameContext(gameContext), m_Record(&record) {}
    virtual ~CBlockBase();
    CBlockBase(const CBlockBase&) = delete;
    CBlockBase& operator=(const CBlockBase&) = delete;

    virtual BlockKind GetKind() const = 0;
    // Advances the running command tree once per frame.
    virtual void Update();
    // Evaluates readiness and registers with the script's index.
    virtual void Activate() = 0;
    // Forgets received inputs and completion, then evaluates again.
    virtual void Reset() = 0;
    // Runs the block's action now (also when forced from the cheat overlay).
    virtual void Execute() = 0;
    // The block's GUID is in one of this block's input lists.
    virtual bool DependsOn(const CBlockBase& block) const = 0;
    // An input block completed; while restoring only the input is recorded.
    virtual void OnInputDone(CBlockBase& input, bool restoring) = 0;
    // Blocked and unblocked from outside, by a group or a cycle.
    virtual void Block() = 0;
    virtual void Unblock() = 0;
    // The flag byte; a load always succeeds.
    virtual void SaveState(CStateWriter& writer) const;
    virtual bool LoadState(CStateReader& reader);

    void NotifySuccessors(bool restoring);
    void SetSuccessors(std::vector<CBlockBase*> successors) { m_Successors = std::move(successors); }
    const std::vector<CBlockBase*>& GetSuccessors() const { return m_Successors; }

    void* GetGameContext() const { return m_GameContext; }
    CSceneScript* GetScript() const { return m_Script; }
    CScene* GetScene() const;
    int64_t GetGuid() const { return m_Record->m_Guid; }
    const RecordName& GetId() const { return m_Record->m_Name; }
    uint8_t GetFlags() const { return m_Flags; }
    bool IsTreeRunning() const { return m_Command != nullptr; }

protected:
    // Builds the tree and, when that worked, keeps it (holding one unit of
    // busy count when asked) and finishes it at once when it is done
    // already. False when no command was built or a tree runs already:
    // nothing new runs then.
    bool RunTree(const CCommandRecord* tree, bool holdBusy = true);
    // The kind's step when its running tree has finished; the tree is
    // gone by then, and its busy unit is still held.
    virtual void OnTreeDone() {}
    // The completion of the common rules: done bit, successors, and the
    // release of the busy unit of the finished tree.
    void Complete(uint8_t doneBit);
    void ReleaseBusy();
    void AddBusy();
    // The load of the kinds with a done bit: the flag byte, then, when done,
    // the successors told while restoring.
    bool LoadDoneState(CStateReader& reader, uint8_t doneBit);

    bool Has(uint8_t mask) const { return (m_Flags & mask) != 0; }
    void Set(uint8_t mask) { m_Flags = uint8_t(m_Flags | mask); }
    void Clear(uint8_t mask) { m_Flags = uint8_t(m_Flags & ~mask); }
    template <class Record>
    const Record& RecordAs() const { return *static_cast<const Record*>(m_Record); }

    uint8_t m_Flags = 0;

private:
    void CheckTree();

    std::vector<CBlockBase*> m_Successors;
    CSceneScript* m_Script;
    void* m_GameContext;
    const CBlockRecord* m_Record;
    std::unique_ptr<CCommandBase> m_Command;
};

} // namespace qe::scripts
