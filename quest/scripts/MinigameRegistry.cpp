/*
 * Looks up a factory by type name, builds the minigame and passes ownership to either the create
 * callback or the caller. Setting the block, Init and the callback come in that order, so the
 * callback receives a minigame that is already set up.
 */
#include "quest/scripts/MinigameRegistry.h"

#include "core/MessageBox.h"
#include "quest/scripts/MinigameBase.h"

namespace qe {

CMinigameRegistry& CMinigameRegistry::GetInstance() {
    static CMinigameRegistry registry;
    return registry;
}

void CMinigameRegistry::Register(const char* typeName, MinigameFactory factory) { m_Factories[typeName] = factory; }

void CMinigameRegistry::SetCreateCallback(MinigameCreateCallback callback, void* user) {
    m_CreateCallback = callback;
    m_CallbackUser = user;
}

void CMinigameRegistry::ClearCreateCallback(void* user) {
    // A newer owner's callback stays in place when an earlier owner clears with its own user
    // pointer.
    if (m_CallbackUser != user) return;
    m_CreateCallback = nullptr;
    m_CallbackUser = nullptr;
}

CMinigameBase* CMinigameRegistry::Create(scripts::CMinigameBlock& block, const RecordName& typeName,
                                         std::unique_ptr<CMinigameBase>& unclaimed) const {
    const auto found = m_Factories.find(typeName.Chars());
    if (found == m_Factories.end() || !found->second) {
        bf::ShowMessageFormat("Error", "Minigame is not registered: '%s'", typeName.Chars());
        return nullptr;
    }
    std::unique_ptr<CMinigameBase> minigame = found->second(typeName.Chars());
    if (!minigame) return nullptr;
    // Kept because the callback may empty the unique pointer; this plain pointer carries no
    // ownership.
    CMinigameBase* created = minigame.get();
    created->SetBlock(&block);
    created->Init();
    if (m_CreateCallback) m_CreateCallback(typeName.Chars(), minigame, m_CallbackUser);
    // Null by now if the callback took the minigame, which leaves unclaimed empty.
    unclaimed = std::move(minigame);
    return created;
}

} // namespace qe
