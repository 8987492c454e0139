#pragma once
// The base of every script command, the engine's and the game's. A block
// creates the root of a command tree when it acts, updates it once per frame
// and deletes it once it reports done; composite commands do the same with
// their children. A command reads its arguments in place from its node in
// the compiled scripts, by position. The helpers here hold the rules every
// command shares: argument access, lenient numbers, object paths and the
// frame's time step. Main thread only.
#include "quest/scripts/ScriptRecords.h"

namespace qe {
class CScene;
class CSceneObject;
}

namespace qe::scripts {

class CCommandBase {
public:
    CCommandBase(CScene* scene, void* gameContext) : m_Scene(scene), m_GameContext(gameContext) {}
    virtual ~CCommandBase() = default;
    CCommandBase(const CCommandBase&) = delete;
    CCommandBase& operator=(const CCommandBase&) = delete;

    // One step per frame; the command sets its done flag when finished.
    virtual void Update() = 0;

    bool IsDone() const { return m_Done; }
    // Final: a command is never undone.
    void SetDone() { m_Done = true; }
    CScene* GetScene() const { return m_Scene; }
    void* GetContext() const { return m_GameContext; }

    // An object path: "object", "scene/object", "object.child" or
    // "scene/group.child" (split at the first '/' and the first '.'); a
    // bare object is looked up in the command's scene, a child must sit
    // directly in a group. Null for any part that does not exist.
    CSceneObject* FindTarget(const char* path) const;

    // The node's arguments by position (0 is the first); the value text of
    // an argument past the count is empty.
    static int GetArgumentCount(const CCommandRecord& node) { return node.GetArgumentCount(); }
    static const char* GetArgument(const CCommandRecord& node, int index);
    // Argument texts read leniently: a leading number, else 0.
    static float GetFloatArgument(const CCommandRecord& node, int index);
    static int GetIntArgument(const CCommandRecord& node, int index);

protected:
    // Takes this frame's time (CTimeManager::GetFrameDelta) off the
    // remaining milliseconds, never below 0; answers the time taken.
    static int Elapse(int& remaining);

private:
    bool m_Done = false;
    CScene* m_Scene;
    void* m_GameContext;
};

} // namespace qe::scripts
