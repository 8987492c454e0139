/*
 * Connects script records to the scene effects of the play window. Each command first obtains the
 * effect manager through RootEffects, which answers null when the root window is of another kind,
 * and then adds or removes effects there. Only the zoom command stays alive afterwards: it shares
 * ownership of its effect and watches it from Update, while the shake commands are done in their
 * constructors.
 */
#include "game/play/commands/EffectCommands.h"

#include <cstring>

#include "core/Application.h"
#include "core/Log.h"
#include "game/play/GameWindow.h"
#include "game/play/scene/SceneEffectManager.h"
#include "game/play/scene/SceneEffects.h"
#include "quest/scripts/ScriptData.h"

namespace game {

using qe::scripts::CCommandRecord;

namespace {
constexpr int kKeep = -1;

// The effects of the root window when it is the play window; null (logged)
// otherwise.
CSceneEffectManager* RootEffects(const CCommandRecord& node)
{
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    // The cast is checked because the root window may be of another class, unlike the command's
    // own context, which GetWindow casts without a test.
    auto* window = app ? dynamic_cast<CGameWindow*>(app->GetRootWindow().get()) : nullptr;
    if (!window) {
        bf::CLog::GetInstance().Print("game", 2, "Command '%s' runs outside the play window; it does nothing",
                                      node.GetName().Chars());
        return nullptr;
    }
    return &window->GetSceneEffects();
}
} // namespace

CDrawAttentionCommand::CDrawAttentionCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext), m_Effect(std::make_shared<CDrawAttentionEffect>(scene))
{
    // The parameters are filled in before AddEffect, so the manager receives the zoom fully
    // configured.
    CAttentionParams& params = m_Effect->Params();
    int x = kKeep, y = kKeep;
    bool hasX = false, hasY = false;
    for (int i = 0; i < GetArgumentCount(node); ++i) {
        const char* key = node.GetArguments()[i].m_Key.Chars();
        const int value = ReadNumber(node.GetArguments()[i].m_Value.Chars());
        if (std::strcmp(key, "center_pos_x") == 0) {
            x = value;
            hasX = true;
        } else if (std::strcmp(key, "center_pos_y") == 0) {
            y = value;
            hasY = true;
        }
        // Comes after the centre is stored, so repeated keys differ: "time_in" 500 followed by -1
        // stays at 500, while "center_pos_x" 500 followed by -1 ends as -1 and the centre is not
        // set.
        if (value == kKeep)
            continue;
        if (std::strcmp(key, "time_in") == 0)
            params.m_Durations[0] = value;
        else if (std::strcmp(key, "time_stop") == 0)
            params.m_Durations[1] = value;
        else if (std::strcmp(key, "time_out") == 0)
            params.m_Durations[2] = value;
        else if (std::strcmp(key, "enlarge_coef") == 0)
            params.m_Enlarge = static_cast<float>(value) / 100.0f;
    }
    if (hasX && hasY && x != kKeep && y != kKeep)
        params.m_Centre = bf::CPoint(x, y);
    m_Effects = RootEffects(node);
    if (m_Effects)
        m_Effects->AddEffect(m_Effect);
    else
        SetDone();
}

void CDrawAttentionCommand::Update()
{
    // Holds covers a zoom that was removed before it finished, which would otherwise keep the
    // command waiting. The shared pointer keeps the effect alive, so its address cannot meanwhile
    // belong to another effect.
    if (m_Effect->IsDone() || !m_Effects || !m_Effects->Holds(m_Effect.get()))
        SetDone();
}

CStartShakeSceneCommand::CStartShakeSceneCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    CSceneEffectManager* effects = RootEffects(node);
    if (!effects)
        return;
    auto shake = std::make_shared<CShakeSceneEffect>(scene);
    effects->AddEffect(shake);
    if (const char* id = FindKeyed(node, "shake_template_id"))
        shake->SetTemplate(id);
    if (const char* label = FindKeyed(node, "label"))
        shake->SetLabel(EffectLabel(label));
}

CStopShakeSceneCommand::CStopShakeSceneCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    // The label is taken by position and must equal the "label" given at the start.
    if (CSceneEffectManager* effects = RootEffects(node))
        effects->RemoveByLabel(EffectLabel(GetArgument(node, 0)));
}

} // namespace game
