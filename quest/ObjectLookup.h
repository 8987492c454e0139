#pragma once
// The typed lookups of scenes and groups: the object found by name when it
// is of the asked kind, else the quest's fallback object of that kind, with
// one message box "Error" for the miss unless the caller asked silently.
#include "core/MessageBox.h"
#include "quest/Quest.h"
#include "quest/QuestFallbacks.h"
#include "quest/SceneObject.h"

namespace qe {

template <class Object>
Object* FallbackOf(const CQuest* quest) {
    return quest ? quest->GetFallbacks().Get<Object>() : nullptr;
}

// found: the object of that name or null; owner: the scene or group named
// in the message.
template <class Object>
bool LookupAs(CSceneObject* found, const RecordName& name, const RecordName& owner, const CQuest* quest, bool report,
              Object*& out) {
    if (found && found->GetKind() == Object::kKind) {
        out = static_cast<Object*>(found);
        return true;
    }
    if (report)
        bf::ShowMessageFormat("Error", "Can't find object or object has different type.\nId: '%s'  Type: '%s'  Scene: '%s'.",
                              name.Chars(), Object::kTypeWord, owner.Chars());
    out = FallbackOf<Object>(quest);
    return false;
}

template <class Object>
Object* LookupAs(CSceneObject* found, const RecordName& name, const RecordName& owner, const CQuest* quest) {
    Object* out = nullptr;
    LookupAs(found, name, owner, quest, true, out);
    return out;
}

} // namespace qe
