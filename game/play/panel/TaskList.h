#pragma once
// The task list: a paper form that slides up from behind the inventory
// strip in 250 ms and shows the player's tasks, one clip each (artwork and
// text), in the order the scripts added them. Any click on the panel while
// it is open closes it. The task names are saved with the panel: the count,
// then one name image per task; the section declares room for four names
// and may pass it, the save buffer's own bound still holding. Main thread
// only.
#include <memory>
#include <vector>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
}
namespace bf::misc::anim {
class CClip;
}
namespace qe {
class CStateReader;
class CStateWriter;
}

namespace game {

class CTaskList {
public:
    enum State { Closed = 0, Opening = 1, Open = 2, Closing = 3 };
    static constexpr int kStateSize = 4 + 4 * 96;

    CTaskList();
    ~CTaskList();
    CTaskList(const CTaskList&) = delete;
    CTaskList& operator=(const CTaskList&) = delete;

    // A clip that does not load is not added.
    void AddTask(const char* name);
    // The first task of that name; an unknown name does nothing.
    void RemoveTask(const char* name);
    void OpenList();
    // Acts only on a fully open list.
    void CloseList();
    bool IsOpen() const { return m_State != Closed; }
    bool IsMoving() const { return m_State == Opening || m_State == Closing; }
    int GetState() const { return m_State; }
    int GetTop() const { return m_Y; }
    int GetOpenTop() const { return m_OpenY; }
    int GetTaskCount() const { return static_cast<int>(m_Tasks.size()); }
    const bf::misc::anim::CClip& GetTask(int index) const { return *m_Tasks[size_t(index)]; }

    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void UpdateLayout();

    int GetStateSize() const { return kStateSize; }
    // The bytes SaveState writes now, past the reserve with five tasks or more.
    int GetSavedSize() const { return 4 + 96 * GetTaskCount(); }
    void SaveState(qe::CStateWriter& writer) const;
    // Replaces the tasks with the saved ones; false for a bad count or a
    // name whose clip no longer loads.
    bool LoadState(qe::CStateReader& reader);

private:
    void LayoutClips();

    int m_State = Closed;
    std::vector<std::unique_ptr<bf::misc::anim::CClip>> m_Tasks;
    int m_X = 0;
    int m_Y = 670;
    int m_OpenY = 670;
    int m_ClosedY = 670;
    int m_SlideFrom = 670;
    float m_Progress = 0;
    bf::CTexture* m_Form = nullptr;
};

} // namespace game
