// The play window's scene changes through black and the black fades around
// cut-scenes. A scene change waits kTransitionDelay, fades to black over
// kFadeTime, switches the scene while the screen is black and fades back
// over kFadeTime; close-ups open at once, and a change after SetNoBlackout
// happens at once. Cut-scenes fade to black before they start and after
// they end, unless the cut-scene says otherwise.
#include <algorithm>
#include <array>
#include <memory>

#include "core/TimeManager.h"
#include "game/play/GameWindow.h"
#include "game/play/scene/SceneEffects.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"
#include "gui/CursorManager.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

constexpr int kTransitionDelay = 300;
constexpr int kFadeTime = 600;
constexpr int kOpaque = 255;
constexpr int kCloseupScene = 2;
// A scene change asked for with the mouse below this line zooms nowhere.
constexpr int kZoomBandTop = 600;

// Every sound but a cut-scene's own fades out over this when it starts.
constexpr float kCutsceneSoundFade = 1800.0f;

// The cut-scenes whose videos the video gallery shows, by gallery item.
constexpr std::array<const char*, 20> kGalleryCutscenes = {
    "rolik0",   "rolik01",    "TM_R2",         "B12_fidback_mebel", "rolik02", "R_B21",     "rolik03",
    "rolik04",  "TM_FB7",     "rolik05",       "TM_B29R4",          "TM_B38_Time", "TM_B36_derevo", "B37_R5",
    "TM_R6",    "TM_CE_R1",   "TM_CE_fb1",     "CETM_FB2",          "TM_CE_fb3", "TM_CE_R2"};

int Now()
{
    return bf::CTimeManager::GetInstance().GetTime();
}

int FrameDelta()
{
    return bf::CTimeManager::GetInstance().GetFrameDelta();
}

void UnlockGalleryVideo(const qe::RecordName& id)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if (!profile)
        return;
    for (size_t i = 0; i < kGalleryCutscenes.size(); ++i)
        if (id == qe::RecordName(kGalleryCutscenes[i])) {
            profile->GetVideoFlags().Unlock(static_cast<int>(i));
            return;
        }
}

} // namespace

// --- scene changes -------------------------------------------------------------

void CGameWindow::OpenSceneByName(const qe::RecordName& name)
{
    if (qe::CScene* scene = m_Quest ? m_Quest->FindScene(name) : nullptr)
        OpenScene(scene);
}

void CGameWindow::OpenScene(qe::CScene* scene)
{
    if (!scene)
        return;
    if (scene->HasFlag(kCloseupScene)) {
        m_SceneStack.OpenScene(scene);
        return;
    }
    if (m_NoBlackout) {
        m_NoBlackout = false;
        m_SceneStack.OpenScene(scene);
        return;
    }
    // The zoom towards the mouse runs through the delay and the fade-out,
    // unless the mouse is over the panel band; the flag only lasts for one
    // change.
    if (m_NoZoom) {
        m_NoZoom = false;
    } else {
        const bf::CPoint mouse = bf::CCursorManager::GetInstance().GetMousePosition();
        if (mouse.y < kZoomBandTop) {
            auto zoom = std::make_shared<CDrawAttentionEffect>(m_SceneStack.GetTopView().GetScene());
            CAttentionParams& params = zoom->Params();
            params.m_Centre = mouse;
            params.m_Durations[0] = 700;
            params.m_Durations[1] = 80;
            params.m_Durations[2] = 0;
            params.m_Enlarge = 1.2f;
            m_SceneEffects.AddEffect(zoom);
        }
    }
    m_PendingSceneName = scene->GetName();
    m_TransitionDelay = kTransitionDelay;
}

void CGameWindow::PopPanelModeForPendingScene()
{
    const int mode = m_Panel.GetMode();
    if (mode != CGamePanel::ModeHogPanel && mode != CGamePanel::ModeNoPanel)
        return;
    // A scene the quest no longer knows (a level change came between) is no
    // close-up either.
    const qe::CScene* pending = m_Quest ? m_Quest->FindScene(m_PendingSceneName) : nullptr;
    if (pending && pending->HasFlag(kCloseupScene))
        return;
    m_Panel.PopMode();
    const CHogInventory& hogs = m_Panel.GetHogInventory();
    if (mode != CGamePanel::ModeHogPanel || m_Panel.GetMode() == CGamePanel::ModeHogPanel ||
        hogs.GetHintUses() != 0 || !hogs.IsNearlyComplete())
        return;
    UnlockAchievement(kHogNoHintAchievement);
    if (hogs.GetCurrentHog() == kAchievementHog)
        UnlockAchievement(kNoHogHintAchievement);
}

void CGameWindow::UpdateSceneTransition()
{
    const int now = Now();
    if (m_TransitionDelay != 0) {
        m_TransitionDelay -= FrameDelta();
        if (m_TransitionDelay <= 0) {
            m_TransitionDelay = 0;
            m_FadeOutStart = now;
        }
    }
    if (m_FadeOutStart != -1) {
        if (now < m_FadeOutStart + kFadeTime) {
            m_BlackAlpha = std::clamp((now - m_FadeOutStart) * kOpaque / kFadeTime, 0, kOpaque);
        } else {
            PopPanelModeForPendingScene();
            m_FadeOutStart = -1;
            m_FadeInStart = now;
            m_BlackAlpha = kOpaque;
            const qe::RecordName pending = m_PendingSceneName;
            m_PendingSceneName.Clear();
            m_SceneStack.OpenSceneByName(pending);
        }
    }
    if (m_FadeInStart != -1) {
        if (now < m_FadeInStart + kFadeTime) {
            const float left = 1.0f - static_cast<float>(now - m_FadeInStart) / kFadeTime;
            m_BlackAlpha = std::clamp(static_cast<int>(left * kOpaque), 0, kOpaque);
        } else {
            m_BlackAlpha = 0;
            m_FadeInStart = -1;
        }
    }
}

// --- cut-scenes ----------------------------------------------------------------

void CGameWindow::PlayCutscene(const qe::RecordName& id)
{
    m_CutsceneNoBlackIn = m_Cutscenes.HasNoBlackIn(id);
    m_CutsceneNoBlackOut = m_Cutscenes.HasNoBlackOut(id);
    m_CutsceneKeepsSounds = m_Cutscenes.HasBackgroundSound(id);
    if (!m_CutsceneKeepsSounds)
        if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance())
            audio->StopAllSounds(kCutsceneSoundFade);
    if (m_CutsceneNoBlackIn) {
        m_Cutscenes.Play(id);
        m_Panel.GetBubbleHelp().Hide();
    } else {
        m_CutsceneFadeState = 1;
        m_PendingCutsceneId = id;
        m_BlackAlpha = 0;
    }
    UnlockGalleryVideo(id);
}

void CGameWindow::UpdateCutsceneFade()
{
    const int step = static_cast<int>(static_cast<float>(FrameDelta()) / kFadeTime * kOpaque);
    if (m_CutsceneFadeState == 1) {
        m_BlackAlpha += step;
        if (m_BlackAlpha < kOpaque)
            return;
        m_BlackAlpha = kOpaque;
        m_CutsceneFadeState = -1;
        if (!m_Cutscenes.IsPlaying() && !m_PendingCutsceneId.IsEmpty()) {
            const qe::RecordName id = m_PendingCutsceneId;
            m_PendingCutsceneId.Clear();
            m_Cutscenes.Play(id);
            m_Panel.GetBubbleHelp().Hide();
        } else {
            // The black after a cut-scene: the ambience comes back.
            if (!m_CutsceneKeepsSounds)
                m_BackgroundSounds.ResetAfterCutscene();
            m_CutsceneKeepsSounds = false;
        }
    } else if (m_CutsceneFadeState == -1) {
        m_BlackAlpha -= step;
        if (m_BlackAlpha <= 0) {
            m_BlackAlpha = 0;
            m_CutsceneFadeState = 0;
        }
    }
}

void CGameWindow::OnCutsceneEnding()
{
    if (m_CutsceneNoBlackOut)
        return;
    m_CutsceneFadeState = 1;
    m_BlackAlpha = 0;
}

} // namespace game
