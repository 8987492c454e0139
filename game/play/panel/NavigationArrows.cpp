/*
 * Reads a level's arrow records from XML, picks the record of the current scene and works out for
 * each frame which of its arrows show and where. Mouse moves set the hovered index and
 * ShowHintArrow sets the hint index with its timer; both index the current record's arrows. Update
 * turns them into alpha values, and Draw paints the arrows whose alpha is not zero. Load has to
 * come before scene changes can select anything, and Init before the clips have pictures.
 */
#include "game/play/panel/NavigationArrows.h"

#include <algorithm>
#include <string>

#include "anim/Clip.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/TimeManager.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/SceneStack.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"

namespace game {

using bf::misc::anim::CClip;

namespace {

constexpr int kCloseupScene = 2;
constexpr int kLinkTarget = 4;

// A direction outside 0..8 (or unreadable, which reads as 0) shows clip 0.
int ReadDirection(const bf::core::CSettingsGroup& arrow)
{
    const int direction = arrow.GetInt("dir");
    return direction >= 0 && direction < CNavigationArrows::kDirections ? direction : 0;
}

// Null after the message is a normal result: the caller still stores the record or arrow, and the
// lookups below test for null, so such an entry never matches.
qe::CScene* FindNamedScene(const qe::CQuest& quest, const std::string& name)
{
    qe::CScene* scene = quest.FindScene(qe::RecordName(name.c_str()));
    if (!scene)
        bf::ShowMessageFormat("Error", "Navigation arrows: can't find scene '%s' in level '%s'.", name.c_str(),
                              quest.GetName().Chars());
    return scene;
}

} // namespace

CNavigationArrows::CNavigationArrows()
{
    // The clips exist from construction on, so Update and Draw use them without a null test.
    for (auto& clip : m_Clips)
        clip = std::make_unique<CClip>();
}

CNavigationArrows::~CNavigationArrows() = default;

void CNavigationArrows::Init(CSceneStack* sceneStack)
{
    m_SceneStack = sceneStack;
    for (int i = 0; i < kDirections; ++i)
        m_Clips[size_t(i)]->Load(("arrow_" + std::to_string(i)).c_str(), true);
}

void CNavigationArrows::Clear()
{
    m_Records.clear();
    // The current record points into m_Records, so it must be dropped together with them.
    m_Current = nullptr;
    m_Hovered = -1;
    m_HintArrow = -1;
    m_HintTime = 0;
}

void CNavigationArrows::Load(const qe::CQuest& quest)
{
    // Clearing first means that a file that can't be read leaves no arrows of the previous level
    // behind.
    Clear();
    bf::core::CSettings document;
    if (!document.LoadXml(kFile)) {
        bf::ShowMessageFormat("Error", "Can't load '%s'", kFile);
        return;
    }
    if (!ReadLevel(document, quest))
        bf::ShowMessageFormat("Error", "Naviagtion arrows: can't find level '%s' in %s", quest.GetName().Chars(),
                              kFile);
}

bool CNavigationArrows::ReadLevel(const bf::core::CSettingsGroup& document, const qe::CQuest& quest)
{
    // Needed here too, because this method can be called without Load. It also keeps m_Current
    // null while the records are added below, so a growing vector can't leave it dangling.
    Clear();
    const bf::core::CSettingsGroup* root = document.FindFirstChild();
    const bf::core::CSettingsGroup* level = nullptr;
    // The loop stops at the first level whose id equals the quest's name; a later duplicate is
    // ignored.
    for (const bf::core::CSettingsGroup* entry = root ? root->FindFirstChild() : nullptr; entry && !level;
         entry = entry->FindNextSibling())
        if (bf::core::SettingsName("level").Equals(entry->GetName()) &&
            entry->GetValue("id") == quest.GetName().Chars())
            level = entry;
    if (!level)
        return false;
    for (const bf::core::CSettingsGroup* element = level->FindFirstChild(); element;
         element = element->FindNextSibling()) {
        NavArrowScene record;
        record.scene = FindNamedScene(quest, element->GetValue("id"));
        int dropped = 0;
        for (const bf::core::CSettingsGroup* child = element->FindFirstChild(); child;
             child = child->FindNextSibling()) {
            // Other children of a scene are not arrows; the count is an
            // 8-bit field.
            if (!bf::core::SettingsName("arrow").Equals(child->GetName()))
                continue;
            // Further arrows are only counted, for one log line per scene: with 258 listed, 255
            // are kept and 3 reported.
            if (record.arrows.size() == size_t(kMaxArrows)) {
                ++dropped;
                continue;
            }
            NavArrow arrow;
            arrow.target = FindNamedScene(quest, child->GetValue("crossscene_id"));
            arrow.position = child->GetVector2("pos");
            arrow.direction = ReadDirection(*child);
            record.arrows.push_back(arrow);
        }
        if (dropped > 0)
            bf::CLog::GetInstance().Print("game", 2, "%s: the scene \"%s\" lists %d arrows more than the %d kept",
                                          kFile, element->GetValue("id").c_str(), dropped, kMaxArrows);
        m_Records.push_back(std::move(record));
    }
    return true;
}

// The first record of the scene wins, and a null scene selects nothing. The alphas start from zero
// so that no arrow reappears from an earlier visit.
void CNavigationArrows::SelectRecord(const qe::CScene* scene)
{
    m_Current = nullptr;
    for (NavArrowScene& record : m_Records)
        if (scene && record.scene == scene) {
            m_Current = &record;
            break;
        }
    if (m_Current)
        for (NavArrow& arrow : m_Current->arrows)
            arrow.alpha = 0;
}

void CNavigationArrows::OnSceneChanged(qe::CSceneView* view)
{
    // Done before the early return, so opening a close-up also ends the hover even though the
    // record stays selected.
    m_Hovered = -1;
    qe::CScene* scene = view ? view->GetScene() : nullptr;
    if (m_Records.empty() || (scene && scene->HasFlag(kCloseupScene)))
        return;
    SelectRecord(scene);
}

bf::CVector2 CNavigationArrows::ToScreen(const bf::CVector2& scenePoint) const
{
    // Without a scene stack the scene coordinates are returned unchanged.
    return m_SceneStack ? m_SceneStack->GetTopView().SceneToScreen(scenePoint) : scenePoint;
}

bool CNavigationArrows::OnMouseMove(float x, float y)
{
    if (!HasArrows())
        return false;
    m_Hovered = -1;
    bf::CCursorManager& cursors = bf::CCursorManager::GetInstance();
    // Every move shows the cursor first and hides it again only when a matching arrow is found, so
    // leaving a link brings the cursor back.
    cursors.SetHidden(false);
    m_MouseX = x;
    m_MouseY = y;
    qe::CScene* top = m_SceneStack ? m_SceneStack->GetTopView().GetScene() : nullptr;
    qe::CSceneObject* object = nullptr;
    if (!top || top->GetCursorTarget(object) != kLinkTarget)
        return false;
    const qe::CScene* target = top->GetCursorTargetScene();
    const std::vector<NavArrow>& arrows = m_Current->arrows;
    for (size_t i = 0; i < arrows.size(); ++i)
        if (target && arrows[i].target == target) {
            m_Hovered = int(i);
            // Pointing at the hinted arrow ends the hint. Draw places the hint arrow at its scene
            // position, so the index must be cleared for the arrow to move to the mouse.
            if (m_HintArrow == m_Hovered) {
                m_HintArrow = -1;
                m_HintTime = 0;
            }
            // The arrow stands in for the cursor; a link without an arrow
            // keeps the cursor shown.
            cursors.SetHidden(true);
            break;
        }
    return false;
}

void CNavigationArrows::Update()
{
    if (!HasArrows())
        return;
    const int dt = bf::CTimeManager::GetInstance().GetFrameDelta();
    // At 0.85 per millisecond the full 255 fades in 300 ms, which matches kHintFadeMs. The result
    // is cut to a whole number: a 16 ms frame takes off 13, so a little alpha can remain when the
    // time runs out.
    const int fade = static_cast<int>(static_cast<float>(dt) * 0.85f);
    // The timer runs before the alphas are set, so an expired hint drops to zero in this same
    // update, whatever the fade left over.
    if (m_HintTime > 0) {
        m_HintTime -= dt;
        if (m_HintTime <= 0) {
            m_HintTime = 0;
            m_HintArrow = -1;
        }
    }
    std::vector<NavArrow>& arrows = m_Current->arrows;
    for (size_t i = 0; i < arrows.size(); ++i) {
        const int index = int(i);
        // Only the hint arrow fades, and only in its last 300 ms; the hovered arrow stays opaque
        // even if it is also the hint.
        if (index == m_HintArrow && index != m_Hovered && m_HintTime <= kHintFadeMs)
            arrows[i].alpha = uint8_t(std::max(0, arrows[i].alpha - fade));
        else if (index == m_Hovered || index == m_HintArrow)
            arrows[i].alpha = 255;
        else
            arrows[i].alpha = 0;
    }
    // All nine clips advance, drawn or not, and arrows of the same direction share one clip and so
    // its animation.
    for (auto& clip : m_Clips)
        clip->Update();
}

void CNavigationArrows::Draw(bf::CRenderer& renderer)
{
    if (!HasArrows())
        return;
    const std::vector<NavArrow>& arrows = m_Current->arrows;
    for (size_t i = 0; i < arrows.size(); ++i) {
        const NavArrow& arrow = arrows[i];
        if (arrow.alpha == 0)
            continue;
        // The hint arrow's place is converted on each draw, so it follows the view if that moves;
        // a hovered arrow uses the last mouse point.
        const bf::CVector2 at =
            int(i) == m_HintArrow ? ToScreen(arrow.position) : bf::CVector2(m_MouseX, m_MouseY);
        bf::CRenderStateScope scope(renderer);
        renderer.SetColor(PanelWhite(arrow.alpha));
        bf::CMatrix3 move;
        move.MakeTranslation(at.x, at.y);
        renderer.MultTransform(move);
        m_Clips[size_t(arrow.direction)]->Draw(renderer);
    }
}

bool CNavigationArrows::ShowHintArrow(const qe::CScene* scene, bf::CVector2& point)
{
    // After a load no record is selected until a scene change, so the main view's scene is used.
    // It is the main view and not the top one because a close-up may lie on top.
    if (!m_Current && m_SceneStack)
        SelectRecord(m_SceneStack->GetMainView().GetScene());
    if (!m_Current)
        return false;
    bool found = false;
    std::vector<NavArrow>& arrows = m_Current->arrows;
    // The loop runs on after a match: if several arrows lead to the scene, the last one gives the
    // point and becomes the hint. Asking again restarts the full 1500 ms.
    for (size_t i = 0; i < arrows.size(); ++i)
        if (scene && arrows[i].target == scene) {
            point = ToScreen(arrows[i].position);
            arrows[i].alpha = 255;
            m_HintArrow = int(i);
            m_HintTime = kHintMs;
            found = true;
        }
    return found;
}

} // namespace game
