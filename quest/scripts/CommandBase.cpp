/*
 * Gives commands their shared ways to resolve object paths, read arguments and spend frame time.
 * Bad input yields a neutral value instead of an error: a null object, an empty text or a step of
 * 0.
 */
#include "quest/scripts/CommandBase.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/DataNumbers.h"
#include "core/TimeManager.h"
#include "quest/GroupObject.h"
#include "quest/Quest.h"
#include "quest/Scene.h"

namespace qe::scripts {

CSceneObject* CCommandBase::FindTarget(const char* path) const {
    if (!path || !m_Scene) return nullptr;
    const CScene* scene = m_Scene;
    // The scene part is cut off before the dot is looked for, so a dot in a scene name does not
    // split it. "attic/box.lid" gives scene "attic", object "box" and child "lid".
    if (const char* slash = std::strchr(path, '/')) {
        RecordName sceneName;
        sceneName.AssignRange(path, size_t(slash - path));
        CQuest* quest = m_Scene->GetQuest();
        scene = quest ? quest->FindScene(sceneName) : nullptr;
        if (!scene) return nullptr;
        path = slash + 1;
    }
    const char* dot = std::strchr(path, '.');
    RecordName objectName;
    objectName.AssignRange(path, dot ? size_t(dot - path) : std::strlen(path));
    CSceneObject* object = scene->FindObject(objectName);
    if (!dot || !object) return object;
    // The kind check must precede the cast, because only a group has children to search.
    if (object->GetKind() != KindGroup) return nullptr;
    return static_cast<CGroupObject*>(object)->FindChild(RecordName(dot + 1));
}

const char* CCommandBase::GetArgument(const CCommandRecord& node, int index) {
    if (index < 0 || index >= node.GetArgumentCount()) return "";
    return node.GetArguments()[index].m_Value.Chars();
}

float CCommandBase::GetFloatArgument(const CCommandRecord& node, int index) {
    return bf::ParseDataFloat(GetArgument(node, index));
}

int CCommandBase::GetIntArgument(const CCommandRecord& node, int index) {
    return bf::ParseDataInt(GetArgument(node, index));
}

int CCommandBase::Elapse(int& remaining) {
    // The inner max keeps the upper bound from dropping below 0, which std::clamp requires. With
    // 10 ms remaining and a frame of 16, the step is 10; a negative frame time counts as 0.
    const int step = std::clamp(bf::CTimeManager::GetInstance().GetFrameDelta(), 0, std::max(remaining, 0));
    remaining -= step;
    return step;
}

} // namespace qe::scripts
