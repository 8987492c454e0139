#pragma once
// The process's table of minigame types by name. A minigame block asks it
// for a new minigame of its type; the factory the game registered under
// that name builds it, the registry gives it its block and initialises it,
// and then hands it to the create callback (the play screen's minigame
// manager), which may take it over. Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "quest/QuestRecords.h"

namespace qe {

class CMinigameBase;

namespace scripts {
class CMinigameBlock;
}

// A new minigame of the type; null when it cannot be built.
using MinigameFactory = std::unique_ptr<CMinigameBase> (*)(const char* typeName);
// Offered every new, initialised minigame: the callee takes it by moving
// it out of the pointer, or leaves it (and the block then owns it).
using MinigameCreateCallback = void (*)(const char* typeName, std::unique_ptr<CMinigameBase>& minigame, void* user);

class CMinigameRegistry {
public:
    // Created on first use, destroyed at exit.
    static CMinigameRegistry& GetInstance();

    // Replaces any factory registered under the name.
    void Register(const char* typeName, MinigameFactory factory);
    // Replaces the callback (none: null).
    void SetCreateCallback(MinigameCreateCallback callback, void* user);
    // Removes the callback when it is the one installed with user (an owner
    // that goes away takes its callback with it).
    void ClearCreateCallback(void* user);
    // A new minigame of the type for the block: the message box "Error"
    // "Minigame is not registered: '<name>'" and null for an unknown type,
    // null without a message when the factory builds nothing. The minigame
    // stays in unclaimed when the callback did not take it.
    CMinigameBase* Create(scripts::CMinigameBlock& block, const RecordName& typeName,
                          std::unique_ptr<CMinigameBase>& unclaimed) const;

private:
    CMinigameRegistry() = default;

    std::unordered_map<std::string, MinigameFactory> m_Factories;
    MinigameCreateCallback m_CreateCallback = nullptr;
    void* m_CallbackUser = nullptr;
};

} // namespace qe
