/*
 * Builds one object of each kind without a record, all in the same scene, so the quest's scenes
 * must exist first; calling Create again replaces the objects made before.
 */
#include "quest/QuestFallbacks.h"

#include "quest/Quest.h"

namespace qe {

void CQuestFallbacks::Create(CQuest& quest) {
    CScene* scene = quest.GetStartScene();
    if (!scene && quest.GetSceneCount() > 0) scene = quest.GetScene(0);
    m_Image = std::make_unique<CImageObject>(scene);
    m_Clip = std::make_unique<CClipObject>(scene);
    m_Video = std::make_unique<CVideoObject>(scene);
    m_Area = std::make_unique<CAreaObject>(scene);
    m_Group = std::make_unique<CGroupObject>(scene);
}

void CQuestFallbacks::Destroy() {
    m_Image.reset();
    m_Clip.reset();
    m_Video.reset();
    m_Area.reset();
    m_Group.reset();
}

} // namespace qe
