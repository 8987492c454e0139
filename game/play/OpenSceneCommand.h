#pragma once
// "open_scene": the play window opens the scene or close-up named by the
// command's one argument (its value); done at once. Every scene link of the
// scripts builds one. Main thread only.
#include "quest/scripts/CommandBase.h"

namespace game {

class COpenSceneCommand : public qe::scripts::CCommandBase {
public:
    COpenSceneCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
    void Update() override {}
};

} // namespace game
