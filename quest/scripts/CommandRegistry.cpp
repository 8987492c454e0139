/*
 * Turns nodes of the compiled scripts into command objects. Composite nodes are recognised by
 * kind, and the others go through a table from name to factory function.
 */
#include "quest/scripts/CommandRegistry.h"

#include "core/MessageBox.h"
#include "quest/scripts/FadeCommand.h"
#include "quest/scripts/ParallelCommand.h"
#include "quest/scripts/PlayAnimationCommand.h"
#include "quest/scripts/PlaySoundCommand.h"
#include "quest/scripts/SequenceCommand.h"
#include "quest/scripts/SleepCommand.h"
#include "quest/scripts/StopVideoCommand.h"

namespace qe::scripts {

CCommandRegistry& CCommandRegistry::GetInstance() {
    static CCommandRegistry registry;
    return registry;
}

CCommandRegistry::CCommandRegistry() {
    // The constructor fills the table before GetInstance first returns, so a later registration
    // under one of these names replaces the built-in. It calls Register directly, as going through
    // GetInstance here would re-enter the static's initialisation.
    Register("hide", &Make<CHideCommand>);
    Register("show", &Make<CShowCommand>);
    Register("sleep", &Make<CSleepCommand>);
    Register("play_sound", &Make<CPlaySoundCommand>);
    Register("play_animation", &Make<CPlayAnimationCommand>);
    Register("stop_video", &Make<CStopVideoCommand>);
}

void CCommandRegistry::Register(const char* name, CommandFactory factory) { m_Factories[name] = factory; }

std::unique_ptr<CCommandBase> CCommandRegistry::Create(const CCommandRecord& node, CScene* scene,
                                                       void* gameContext) const {
    // The kind is tested before the name is read, so a composite node needs no entry in the table.
    if (node.m_Kind == CommandParallel) return std::make_unique<CParallelCommand>(node, scene, gameContext);
    if (node.m_Kind == CommandSequence) return std::make_unique<CSequenceCommand>(node, scene, gameContext);
    const char* name = node.GetName().Chars();
    const auto found = m_Factories.find(name);
    // A name registered with a null factory is treated like an unknown one, which avoids calling
    // through a null pointer.
    if (found == m_Factories.end() || !found->second) {
        bf::ShowMessageFormat("Error", "Command is not registered: '%s'", name);
        return nullptr;
    }
    return found->second(node, scene, gameContext);
}

} // namespace qe::scripts
