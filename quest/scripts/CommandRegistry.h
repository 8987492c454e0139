#pragma once
// The process's table of script commands by name. Composite nodes of a
// tree (parallel, sequence) are built here directly; every named node is
// built by the factory registered under its exact, case-sensitive name. The
// engine's six commands ("hide", "show", "sleep", "play_sound",
// "play_animation", "stop_video") are registered on first use; the game
// registers its own once at start-up, before the quest scripts load.
// Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "quest/scripts/CommandBase.h"

namespace qe::scripts {

// Builds a command from its node for a block of the scene; null when it
// cannot.
using CommandFactory = std::unique_ptr<CCommandBase> (*)(const CCommandRecord& node, CScene* scene,
                                                          void* gameContext);

class CCommandRegistry {
public:
    // Created on first use with the built-in commands, destroyed at exit.
    static CCommandRegistry& GetInstance();

    // Replaces any factory registered under the name.
    void Register(const char* name, CommandFactory factory);
    // The command of the node, owned by the caller. An unknown name shows
    // the message box "Error" "Command is not registered: '<name>'" and
    // answers null.
    std::unique_ptr<CCommandBase> Create(const CCommandRecord& node, CScene* scene, void* gameContext) const;

    // The factory of a command class taking (node, scene, game context).
    template <class Command>
    static std::unique_ptr<CCommandBase> Make(const CCommandRecord& node, CScene* scene, void* gameContext) {
        return std::make_unique<Command>(node, scene, gameContext);
    }

private:
    CCommandRegistry();

    std::unordered_map<std::string, CommandFactory> m_Factories;
};

} // namespace qe::scripts
