#pragma once
// A part of the game panel that this build does not have yet (a button, an
// overlay, a popup): it keeps its name and the state size the save layout
// reserves for it, takes no input, draws nothing, writes nothing and reads
// nothing back, so the panel keeps its full order of calls and the size of
// its save section. Main thread only.
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
}

namespace qe {
class CSceneObject;
class CStateReader;
class CStateWriter;
}

namespace game {

class CPanelPartStandIn {
public:
    CPanelPartStandIn(const char* name, int stateSize) : m_Name(name), m_StateSize(stateSize) {}

    void Update() {}
    void Draw(bf::CRenderer&) {}
    bool OnClick(const bf::CPoint&) { return false; }
    bool OnMouseMove(const bf::CPoint&) { return false; }
    void ClearHover() {}
    void UpdateLayout() {}
    // Buttons that sit on the inventory strip are placed by it.
    void SetPosition(int x, int y) { m_Position = bf::CPoint(x, y); }
    const bf::CPoint& GetPosition() const { return m_Position; }
    int GetWidth() const { return 0; }

    // The hidden-object item panel's take and removal, and the collected-item
    // popup: none of them holds anything yet.
    bool Take(qe::CSceneObject*, bool) { return false; }
    bool Remove(const qe::CSceneObject*) { return false; }
    void Show(int, int, bool) {}

    // What the hint asks the hidden-object item panel: the cells shown in
    // the current list, the object taken into a cell (null when none), a
    // cell's centre on the screen, whether a scene has a list with items
    // left, and the paths of the taken objects of every list's shown cells.
    void AddHintUse() {}
    int GetShownCount() const { return 0; }
    qe::CSceneObject* GetTakenObject(int) const { return nullptr; }
    bf::CVector2 GetCellScreenPosition(int) const { return bf::CVector2(); }
    bool HasHog(const qe::RecordName&) const { return false; }
    std::vector<qe::RecordName> GetTakenPaths() const { return {}; }

    int GetStateSize() const { return m_StateSize; }
    void SaveState(qe::CStateWriter&) const {}
    bool LoadState(qe::CStateReader&) { return true; }

    const char* GetName() const { return m_Name; }

    void Call(const std::string& call) { m_Recorded.push_back(call); }
    const std::vector<std::string>& GetRecordedCalls() const { return m_Recorded; }
    void ClearRecordedCalls() { m_Recorded.clear(); }

private:
    const char* m_Name;
    int m_StateSize;
    bf::CPoint m_Position;
    std::vector<std::string> m_Recorded;
};

} // namespace game
