#pragma once
// What a quest asks of its script runtime: the script runtime implements it
// and the quest owns it (CQuest::SetScripts). A quest without a runtime
// steps, activates and saves no scripts and is never busy. Main thread only.
namespace qe {

class CStateReader;
class CStateWriter;

class CQuestScriptsInterface {
public:
    virtual ~CQuestScriptsInterface() = default;

    // Once per frame.
    virtual void Update() = 0;
    // After a successful load of the quest's state.
    virtual void ActivateAll() = 0;
    // A script activity runs: clicks and snapshots wait.
    virtual bool IsBusy() const = 0;
    // The bytes SaveState writes.
    virtual int GetStateSize() const = 0;
    virtual void SaveState(CStateWriter& writer) const = 0;
    // False for a state of other scripts.
    virtual bool LoadState(CStateReader& reader) = 0;
};

} // namespace qe
