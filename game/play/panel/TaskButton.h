#pragma once
// The task button on the inventory strip: opens and closes the task list
// (not while it slides), and shows the short notice clip of a task that a
// script added or removed, above the strip, for six seconds with the sound
// "task_take"; notices shown together stack upward. The notices are not
// saved. Main thread only.
#include <memory>
#include <vector>

#include "game/play/panel/PanelTextureButton.h"

namespace bf::misc::anim {
class CClip;
}

namespace game {

class CTaskList;

class CTaskButton : public CPanelTextureButton {
public:
    static constexpr int kEffectMs = 6000;

    CTaskButton();
    ~CTaskButton() override;

    void SetTaskList(CTaskList* list) { m_List = list; }
    // A clip that does not load still takes its place in the stack.
    void ShowTaskEffect(const char* name);
    int GetEffectCount() const { return static_cast<int>(m_Effects.size()); }
    const bf::misc::anim::CClip& GetEffectClip(int index) const { return *m_Effects[size_t(index)].clip; }

    void Update() override;
    void Draw(bf::CRenderer& renderer) override;

protected:
    void Press() override;

private:
    struct TaskEffect {
        std::unique_ptr<bf::misc::anim::CClip> clip;
        // Milliseconds shown; 0 once finished.
        int elapsed = 0;
    };

    CTaskList* m_List = nullptr;
    std::vector<TaskEffect> m_Effects;
};

} // namespace game
