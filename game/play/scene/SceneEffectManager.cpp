/*
 * Runs the effects that transform how a scene is drawn and holds the templates that shakes copy.
 * An added effect is attached at once but waits in a pending list; the end of the next Update
 * moves it to the active list, so it is first advanced one call later. Update advances the effects
 * whose scene is on top and drops finished ones, while BeginDraw and EndDraw pick effects by scene
 * pointer. Screen positions come from the stack's top view, so Init has to supply the stack before
 * effects can be placed.
 */
#include "game/play/scene/SceneEffectManager.h"

#include "core/Log.h"
#include "core/Settings.h"
#include "game/play/GameWindow.h"
#include "game/play/scene/SceneStack.h"
#include "graphics/Renderer.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"

namespace game {

namespace {

constexpr char kTemplatesFile[] = "properties/shake_scene_templates.xml";
constexpr int kCloseupFlag = 2;

void ReadRange(const bf::core::CSettingsGroup& group, const char* key, bf::CRandomRange& range)
{
    // "%i %i": decimal, octal or hexadecimal; unreadable values give 0.
    const bf::CPoint pair = group.GetPoint(key);
    range.SetNonNegative(pair.x, pair.y);
}

void ReadTemplate(const bf::core::CSettingsGroup& group, CShakeTemplate& shake)
{
    group.GetFixedString("id", shake.m_Id);
    bf::CShakeParams& p = shake.m_Params;
    // The file states the opposite of the field: a true "cycled" gives a shake that repeats, a
    // false one a shake that ends after a single round.
    p.m_OneShot = !group.GetBool("cycled");
    p.m_Frequency.x = static_cast<float>(group.GetInt("frequency_horiz"));
    p.m_Frequency.y = static_cast<float>(group.GetInt("frequency_vert"));
    ReadRange(group, "amplitude_horiz", p.m_AmplitudeX);
    ReadRange(group, "amplitude_vert", p.m_AmplitudeY);
    ReadRange(group, "rand_addition_horiz", p.m_RandomAddX);
    ReadRange(group, "rand_addition_vert", p.m_RandomAddY);
    ReadRange(group, "main_duration", p.m_MainDuration);
    ReadRange(group, "fade_time", p.m_FadeTime);
    ReadRange(group, "initial_delay", p.m_InitialDelay);
    ReadRange(group, "repeat_delay", p.m_RepeatDelay);
    p.m_ZoomInTime = group.GetInt("zoom_in_time");
    p.m_ZoomOutTime = group.GetInt("zoom_out_time");
}

// Under the top element, whatever its name: the first "template" and every
// element after it at the same level, in document order.
void ReadTemplates(const bf::core::CSettingsGroup& document, std::vector<CShakeTemplate>& templates)
{
    const bf::core::CSettingsGroup* root = document.FindFirstChild();
    // Without a top element entry is null, the loop is skipped and no template is added.
    const bf::core::CSettingsGroup* entry = root ? root->FindChild("template") : nullptr;
    for (; entry; entry = entry->FindNextSibling()) {
        templates.emplace_back();
        ReadTemplate(*entry, templates.back());
    }
}

} // namespace

// --- the effects' shared part ---------------------------------------------------

void CSceneEffectBase::PushSceneClip(bf::CRenderer& renderer) const
{
    if (!m_Manager || !m_Scene || !m_Scene->HasFlag(kCloseupFlag))
        return;
    // With a scale of 1.5 a close-up of 400 by 300 is clipped to 600 by 450. The effects call this
    // after PushState, and PopState is the only undo they issue.
    const bf::CVector2 topLeft = m_Manager->SceneToScreen(bf::CVector2(0, 0));
    const bf::CVector2 size = m_Manager->ScaleToScreen(bf::CVector2::FromPoint(m_Scene->GetSize()));
    renderer.PushClip(bf::CQuad::FromRect(topLeft.x, topLeft.y, size.x, size.y));
}

// --- the manager ------------------------------------------------------------------

void CSceneEffectManager::Init(CGameWindow* window)
{
    // A null window becomes a null stack: TopScene then gives null and SceneToScreen returns its
    // point unchanged.
    Init(window ? &window->GetSceneStack() : nullptr);
}

void CSceneEffectManager::Init(CSceneStack* stack)
{
    m_Stack = stack;
    LoadTemplates();
}

void CSceneEffectManager::SetLayout(const bf::CPoint& designSize, float scale)
{
    // Neither value is pushed into running effects. A shake reads the scale at each draw, but the
    // design size only when a round starts.
    m_DesignSize = designSize;
    m_Scale = scale;
}

void CSceneEffectManager::AddEffect(const SceneEffectPtr& effect)
{
    if (!effect)
        return;
    effect->Attach(this);
    // A starting shake calls this from inside the Update pass. Put straight at the end of
    // m_Active, its zoom would be reached and advanced in that same pass.
    m_Pending.push_back(effect);
}

qe::CScene* CSceneEffectManager::TopScene() const
{
    return m_Stack ? m_Stack->GetTopView().GetScene() : nullptr;
}

void CSceneEffectManager::Update(int ms)
{
    qe::CScene* top = TopScene();
    for (auto it = m_Active.begin(); it != m_Active.end();) {
        // The list may not change under the pass; the effect stays alive for
        // its own update even when a remover drops it.
        const SceneEffectPtr effect = *it;
        // Effects of a covered scene are not advanced: their timers stand still and go on from the
        // same value once the scene is on top again.
        if (effect->GetScene() == top)
            effect->Update(ms);
        if (effect->IsDone())
            it = m_Active.erase(it);
        else
            ++it;
    }
    m_Active.splice(m_Active.end(), m_Pending);
}

void CSceneEffectManager::BeginDraw(bf::CRenderer& renderer, qe::CScene* scene)
{
    for (const SceneEffectPtr& effect : m_Active)
        if (effect->GetScene() == scene)
            effect->BeginDraw(renderer);
}

// Effects end in the order they began, not in reverse. The attention and shake effects each undo
// themselves with one PopState, so the number of pops has to match, not their order.
void CSceneEffectManager::EndDraw(bf::CRenderer& renderer, qe::CScene* scene)
{
    for (const SceneEffectPtr& effect : m_Active)
        if (effect->GetScene() == scene)
            effect->EndDraw(renderer);
}

bool CSceneEffectManager::RemoveByLabel(const EffectLabel& label)
{
    const std::size_t before = m_Active.size();
    m_Active.remove_if([&](const SceneEffectPtr& effect) { return effect->GetLabel() == label; });
    return m_Active.size() != before;
}

bool CSceneEffectManager::Holds(const CSceneEffectBase* effect) const
{
    // The pointer is compared but not dereferenced, so a caller may ask about an effect that has
    // already been destroyed. Null gives false, because AddEffect lets no null in.
    for (const auto* list : {&m_Active, &m_Pending})
        for (const SceneEffectPtr& held : *list)
            if (held.get() == effect)
                return true;
    return false;
}

void CSceneEffectManager::Clear()
{
    m_Active.clear();
    m_Pending.clear();
}

bf::CVector2 CSceneEffectManager::SceneToScreen(const bf::CVector2& point) const
{
    return m_Stack ? m_Stack->GetTopView().SceneToScreen(point) : point;
}

// --- the shake templates ------------------------------------------------------------

void CSceneEffectManager::LoadTemplates()
{
    // Cleared before reading, so a failed load does not keep earlier templates; FindTemplate then
    // gives null and SetTemplate leaves a shake's parameters alone.
    m_Templates.clear();
    bf::core::CSettings document;
    if (!document.LoadXml(kTemplatesFile)) {
        bf::CLog::GetInstance().Print("game", 2, "%s cannot be read: shakes use the built-in parameters",
                                      kTemplatesFile);
        return;
    }
    ReadTemplates(document, m_Templates);
}

void CSceneEffectManager::ParseTemplates(const char* text, std::size_t length)
{
    m_Templates.clear();
    bf::core::CSettings document;
    if (document.ParseXml(text, length))
        ReadTemplates(document, m_Templates);
}

// The result points into m_Templates and dangles after the next load or parse, so callers should
// copy the parameters, as SetTemplate does.
const bf::CShakeParams* CSceneEffectManager::FindTemplate(const char* id) const
{
    for (const CShakeTemplate& shake : m_Templates)
        if (shake.m_Id.Compare(id) == 0)
            return &shake.m_Params;
    return nullptr;
}

} // namespace game
