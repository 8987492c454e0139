#pragma once
// The script commands that start and stop scene effects on the command's
// own scene: "draw_attention" zooms towards a point and waits for the zoom,
// "start_shake_scene" starts a shake by template and "stop_shake_scene"
// removes effects by label. They reach the effects through the root window,
// which must be the play window; elsewhere they add nothing and finish.
// Main thread only.
#include <memory>

#include "game/play/commands/GameCommand.h"

namespace game {

class CDrawAttentionEffect;
class CSceneEffectManager;

// Keys "center_pos_x", "center_pos_y" (both, neither -1, for a centre),
// "time_in", "time_stop", "time_out", "enlarge_coef" (percent); absent or
// -1 keeps the default. Done once the zoom is done or has left the manager.
class CDrawAttentionCommand : public CGameCommand {
public:
    CDrawAttentionCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
    void Update() override;

private:
    CSceneEffectManager* m_Effects = nullptr;
    std::shared_ptr<CDrawAttentionEffect> m_Effect;
};

// Keys "shake_template_id" and "label", applied after the shake is added.
class CStartShakeSceneCommand : public CGameCommand {
public:
    CStartShakeSceneCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// First: the label of the effects removed.
class CStopShakeSceneCommand : public CGameCommand {
public:
    CStopShakeSceneCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

} // namespace game
