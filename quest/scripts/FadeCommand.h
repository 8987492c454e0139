#pragma once
// "hide" and "show": an object path and an optional fade time in ms. Without
// a fade (or one of 0 or less) the object's hidden flag changes at once;
// with one the object's alpha factor runs from 1 to 0 (hide) or 0 to 1
// (show) over the frames, and ends at -1 (none). A missing target, or one
// already in the wanted state, makes the command done at once.
// Main thread only.
#include "quest/scripts/CommandBase.h"

namespace qe::scripts {

// The fade both commands share.
class CFadeCommand : public CCommandBase {
public:
    void Update() override;

protected:
    // hide: fade out and set the hidden flag at the end; else fade in after
    // clearing it.
    CFadeCommand(const CCommandRecord& node, CScene* scene, void* gameContext, bool hide);

private:
    void Finish();

    int m_Total = 0;
    int m_Remaining = 0;
    CSceneObject* m_Target = nullptr;
    bool m_Hide;
};

class CHideCommand : public CFadeCommand {
public:
    CHideCommand(const CCommandRecord& node, CScene* scene, void* gameContext)
        : CFadeCommand(node, scene, gameContext, true) {}
};

class CShowCommand : public CFadeCommand {
public:
    CShowCommand(const CCommandRecord& node, CScene* scene, void* gameContext)
        : CFadeCommand(node, scene, gameContext, false) {}
};

} // namespace qe::scripts
