/*
 * Toggles the task list on a press and runs a queue of notice clips. ShowTaskEffect appends a
 * clip, Update ages them all and drops finished ones from the front, and Draw paints them over the
 * button.
 */
#include "game/play/panel/TaskButton.h"

#include "anim/Clip.h"
#include "core/TimeManager.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/panel/TaskList.h"
#include "game/profile/DesignSize.h"

namespace game {

using bf::misc::anim::CClip;

CTaskButton::CTaskButton() : CPanelTextureButton("local_gp_task_def", "local_gp_task_sel", bf::CRect(910, 749, 130, 45))
{
}

// Defined here because deleting the clips needs the complete CClip type, which the header only
// declares.
CTaskButton::~CTaskButton() = default;

void CTaskButton::Press()
{
    if (!m_List || m_List->IsMoving())
        return;
    if (m_List->IsOpen())
        m_List->CloseList();
    else
        m_List->OpenList();
}

void CTaskButton::ShowTaskEffect(const char* name)
{
    TaskEffect effect;
    // Starts at 1 because 0 marks a finished notice, which the next Update would remove.
    effect.elapsed = 1;
    effect.clip = std::make_unique<CClip>();
    if (effect.clip->Load(name, true))
        effect.clip->SetSize(effect.clip->GetSize());
    m_Effects.push_back(std::move(effect));
    CClip& clip = *m_Effects.back().clip;
    const bf::CPoint design = DesignSize();
    const float height = clip.GetStoredSize().y;
    // The count already includes this clip. With a design height of 768 and clips 80 high, the
    // first goes to 658 - 40 = 618 and the second to 578.
    clip.SetPosition(bf::CVector2(static_cast<float>(design.x) / 2,
                                  static_cast<float>(design.y - 110) - height / 2 * static_cast<float>(m_Effects.size())));
    clip.Play();
    PlayPanelSound("task_take");
}

void CTaskButton::Update()
{
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    for (TaskEffect& effect : m_Effects) {
        if (effect.elapsed > 0 && (effect.elapsed += delta) > kEffectMs - 1)
            effect.elapsed = 0;
        effect.clip->Update();
    }
    // Removing from the front is enough: notices are appended in order and last equally long, so
    // an older one never outlives a newer one.
    size_t finished = 0;
    while (finished < m_Effects.size() && m_Effects[finished].elapsed == 0)
        ++finished;
    m_Effects.erase(m_Effects.begin(), m_Effects.begin() + static_cast<std::ptrdiff_t>(finished));
}

void CTaskButton::Draw(bf::CRenderer& renderer)
{
    CPanelTextureButton::Draw(renderer);
    for (TaskEffect& effect : m_Effects)
        effect.clip->Draw(renderer);
}

} // namespace game
