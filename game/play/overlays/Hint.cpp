/*
 * Runs the hint button, which goes from Ready through Used and Recharging back to Ready, or stays
 * Off at the expert difficulty. Clicks enter through OnClick, and Update moves the timed states on
 * by the frame time. SetState does the work that goes with a change, while SkipMinigame and
 * LoadState write m_State directly. In minigame mode the button shows its second row of clips and
 * skips the minigame instead of giving a hint.
 */
#include "game/play/overlays/Hint.h"

#include "anim/Clip.h"
#include "core/Application.h"
#include "core/MessageBox.h"
#include "core/TimeManager.h"
#include "game/play/GameWindow.h"
#include "game/play/MinigameManager.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/DesignSize.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

using bf::misc::anim::CClip;

namespace {

// The first row is the hint button, the second the skip button. The columns follow GetClipIndex
// and the two clip constants below, so they must be reordered together.
constexpr const char* kRowClips[2][CHint::kClips] = {
    {"ahint_normal", "ahint_normal_over", "ahint_normal_apply", "ahint_normal_refreshing", "ahint_tutu"},
    {"skip_normal", "skip_normal_over", "skip_apply", "skip_normal_refreshing", "ahint_tutu"},
};
constexpr int kUseClip = 2;
constexpr int kRechargeClip = 3;
constexpr int kExpert = 2;
constexpr int kButtonTop = 618;
constexpr int kCloseupScene = 2;

CProfile* CurrentProfile()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

// Without a profile the difficulty counts as 0.
int Difficulty()
{
    const CProfile* profile = CurrentProfile();
    return profile ? profile->GetDifficulty() : 0;
}

// Returns a clip object even when loading fails, so callers can use it without a null test; report
// only decides whether a message is shown.
std::unique_ptr<CClip> LoadClip(const char* name, bool report)
{
    auto clip = std::make_unique<CClip>();
    if (!clip->Load(name, true) && report)
        bf::ShowMessageFormat("Error", "Can't load clip '%s'.", name);
    return clip;
}

void Restart(CClip& clip)
{
    clip.Stop();
    clip.Play();
}

// Takes the top left corner, while the clip is positioned by its centre. A 100 by 60 clip placed
// at (10, 20) gets the position (60, 50).
void PlaceAt(CClip& clip, float x, float y)
{
    clip.SetSize(clip.GetSize());
    const bf::CVector2 half = clip.GetStoredSize().Multiply(0.5f);
    clip.SetPosition(bf::CVector2(x + half.x, y + half.y));
}

} // namespace

CHint::CHint()
{
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < kClips; ++i)
            m_Rows[size_t(row)][size_t(i)] = LoadClip(kRowClips[row][i], true);
    m_GlowA = LoadClip("hint_glow", true);
    m_GlowB = LoadClip("hint_glow", true);
    m_HelperGlow = LoadClip("hint_glow_pacan", false);
    m_HelperGlow->Stop();
    const bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    m_DeveloperTiming = app && app->GetDebugLevel() != 0;
    // Must follow the loading above, since UpdateLayout and Reset use the clips in m_Rows.
    UpdateLayout();
    Reset();
}

CHint::~CHint() = default;

void CHint::Init(CSceneStack* sceneStack, CInventory* inventory)
{
    m_SceneStack = sceneStack;
    m_Inventory = inventory;
    Reset();
}

void CHint::Reset()
{
    SetState(Ready);
    if (Difficulty() == kExpert)
        SetState(Off);
}

void CHint::ApplyDifficulty()
{
    // Leaving expert starts a full recharge instead of giving a ready hint at once. A change
    // between the other difficulties keeps the current state.
    if (Difficulty() == kExpert)
        SetState(Off);
    else if (m_State == Off)
        SetState(Recharging);
}

void CHint::SetMinigameMode(bool on)
{
    if (m_State == Off || on == m_MinigameMode)
        return;
    // Set before SetState, which restarts the clip of the row that this flag selects. Entering a
    // minigame begins with a recharge, so the skip is not available at once; leaving it makes the
    // hint ready.
    m_MinigameMode = on;
    SetState(on ? Recharging : Ready);
}

void CHint::ClearTargets()
{
    m_GlowAObject = nullptr;
    m_GlowBObject = nullptr;
    m_GlowBOnScene = false;
    m_HelperGlowShown = false;
}

void CHint::SetHelperGlowClip(const char* name)
{
    m_HelperGlow->Clear();
    m_HelperGlow->Load(name, true);
    m_HelperGlow->Stop();
}

int CHint::GetClipIndex() const
{
    switch (m_State) {
    case Ready: return m_Hover ? 1 : 0;
    case Used: return 2;
    case Recharging: return 3;
    default: return 4;
    }
}

CClip& CHint::CurrentClip()
{
    return *m_Rows[m_MinigameMode ? 1 : 0][size_t(GetClipIndex())];
}

const CClip& CHint::GetButtonClip(bool skipRow, int index) const
{
    return *m_Rows[skipRow ? 1 : 0][size_t(index)];
}

void CHint::RestartCurrentClip()
{
    Restart(CurrentClip());
}

// Writes m_State directly, because SetState(Used) in minigame mode would call this method again
// without end.
void CHint::SkipMinigame()
{
    if (CProfile* profile = CurrentProfile())
        profile->AddMinigameHint();
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->GetMinigameManager().SkipActive(window->GetTopView().GetScene());
    m_State = Used;
}

void CHint::SetState(int state)
{
    if (state == Used) {
        PlayPanelSound("hint");
        if (m_MinigameMode) {
            SkipMinigame();
            return;
        }
        // When no hint can be shown the button keeps its state, so nothing is spent and no use is
        // counted.
        if (!ShowHint())
            return;
        if (CProfile* profile = CurrentProfile()) {
            if (IsHogPanelMode()) {
                profile->AddHogHint();
                m_Panel->GetHogInventory().AddHintUse();
            } else {
                profile->AddTotalHint();
            }
        }
    }
    // The time is cleared before the clip restarts, so each state begins at zero.
    m_State = state;
    m_Elapsed = 0;
    RestartCurrentClip();
}

bool CHint::OnClick(const bf::CPoint& point)
{
    if (!m_Rect.Contains(point.x, point.y) || m_State == Off)
        return false;
    // While the hint runs or recharges the click is still taken, but has no effect.
    if (m_State == Ready)
        SetState(Used);
    return true;
}

bool CHint::OnMouseMove(const bf::CPoint& point)
{
    const bool over = m_Rect.Contains(point.x, point.y);
    if (over && m_State == Off)
        return true;
    if (over != m_Hover) {
        m_Hover = over;
        // Only Ready has a separate hover clip; restarting in another state would disturb its
        // timed animation.
        if (m_State == Ready)
            RestartCurrentClip();
    }
    return m_Hover;
}

// A skip takes longer to recharge than a hint: 20 against 10 seconds at difficulty 0, and 60
// against 30 at difficulty 1.
int CHint::GetRechargeMs() const
{
    if (m_DeveloperTiming)
        return kDeveloperRechargeMs;
    switch (Difficulty()) {
    case 0: return m_MinigameMode ? 20000 : 10000;
    case 1: return m_MinigameMode ? 60000 : 30000;
    default: return 10000;
    }
}

void CHint::Update()
{
    // Runs even when the button is Off, before any glow is updated.
    DropGlowsOfGoneObjects();
    if (m_State == Off)
        return;
    if (m_PendingSearch) {
        qe::CScene* top = TopScene();
        // A pending search waits until no close-up is on top. The flag is cleared before ShowHint,
        // so the search runs once per request.
        if (!top || !top->HasFlag(kCloseupScene)) {
            m_PendingSearch = false;
            ShowHint();
        }
    }
    const int dt = bf::CTimeManager::GetInstance().GetFrameDelta();
    const int row = m_MinigameMode ? 1 : 0;
    if (m_State == Used) {
        m_Elapsed += dt;
        m_Rows[size_t(row)][kUseClip]->SetTime(m_Elapsed);
        // Clearing the minigame flag here also means that a later SetMinigameMode(false) returns
        // early and doesn't cut the recharge short.
        if (m_Elapsed >= kUseMs) {
            SetState(Recharging);
            // The recharge after a skip runs as a hint's.
            m_MinigameMode = false;
        }
    } else if (m_State == Recharging) {
        m_Elapsed += dt;
        const int total = GetRechargeMs();
        if (m_Elapsed < total) {
            // Spreads the whole clip over the recharge time: 2500 of 10000 ms shows the clip at a
            // quarter of its length.
            m_Rows[size_t(row)][kRechargeClip]->SetTime(
                static_cast<int>(static_cast<float>(m_Elapsed) / static_cast<float>(total) * kRechargeClipMs));
        } else {
            PlayPanelSound("hint_ready");
            SetState(Ready);
        }
    }
    // The clip is looked up again, as the state or the row may have changed above.
    CurrentClip().Update();
    if (m_GlowBObject)
        m_GlowB->Update();
    m_GlowA->Update();
    m_HelperGlow->Update();
}

void CHint::Draw(bf::CRenderer& renderer)
{
    CurrentClip().Draw(renderer);
}

void CHint::DrawGlows(bf::CRenderer& renderer)
{
    if (m_GlowAObject)
        m_GlowA->Draw(renderer);
    if (m_GlowBObject && m_GlowB->GetPosition().x > 0)
        m_GlowB->Draw(renderer);
    // The helper's glow only accompanies one of the other two.
    if ((m_GlowAObject || m_GlowBObject) && m_HelperGlowShown)
        m_HelperGlow->Draw(renderer);
}

void CHint::UpdateLayout()
{
    const int width = DesignSize().x;
    // At a design width of 1366 the button's left edge is at 683 + 390 = 1073.
    m_Rect = bf::CRect(static_cast<int>(static_cast<float>(width) / 2 + 390), kButtonTop, 121, 105);
    for (auto& row : m_Rows)
        for (auto& clip : row)
            PlaceAt(*clip, static_cast<float>(m_Rect.x), static_cast<float>(kButtonTop));
    // Comes after the general loop, which put these clips on the button too; the use animation
    // plays at its own place, x 885 at that width.
    for (auto& row : m_Rows)
        PlaceAt(*row[kUseClip], static_cast<float>(width / 2 + 202), 395);
}

// The minigame flag, the glows and a pending search are not saved.
void CHint::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(m_State);
    writer.WriteInt(m_Elapsed);
}

bool CHint::LoadState(qe::CStateReader& reader)
{
    const int state = reader.ReadInt();
    const int elapsed = reader.ReadInt();
    // A state the button does not have would index past its clips.
    if (state < Ready || state > Off)
        return false;
    // Assigned without SetState, so that loading plays no sound, gives no hint and keeps the
    // elapsed time.
    m_State = state;
    m_Elapsed = elapsed;
    return true;
}

} // namespace game
