/*
 * Runs the play screen around one quest, whose scenes, panel, minigames, cut-scenes and saves it
 * keeps in step. StartGame resets the level state and StartLevel builds the quest; after that
 * OnUpdate advances the game frame by frame unless a menu holds it, and UpdateLevelCompletion
 * leads on to the next level or back to the menu. Mouse input goes to the base window first and
 * then down a chain of game parts until one takes it, with transitions and a busy quest closing
 * parts of that chain. The frame code relies on m_Quest being set while m_GameStarted is, and
 * DropLevel clears both.
 */
#include "game/play/GameWindow.h"

#include "core/Application.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/TimeManager.h"
#include "game/play/overlays/PauseMenu.h"
#include "game/profile/DesignSize.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/AchievementsWindow.h"
#include "game/ui/CollectionsWindow.h"
#include "game/ui/DifficulityDialog.h"
#include "game/ui/ExtrasParts.h"
#include "game/ui/GenericDialog.h"
#include "game/ui/GuideWindow.h"
#include "game/ui/MainMenuLink.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "gui/GuiManager.h"
#include "gui/Window.h"
#include "quest/ClipObject.h"
#include "quest/Quest.h"
#include "quest/QuestData.h"
#include "quest/Scene.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

constexpr const char kWindowId[] = "main_game_window";
constexpr const char kDifficultyMarker[] = "HOG";
constexpr int kCloseupFlag = 2;
constexpr int kExpertDifficulty = 2;

// Names the window built last. The destructor clears it only while it still names the dying
// window, so an old window destroyed late does not unregister a newer one.
CGameWindow* g_Instance = nullptr;
bool g_SystemCursor = false;

int Now()
{
    return bf::CTimeManager::GetInstance().GetTime();
}

} // namespace

CGameWindow::CGameWindow() : CBaseWindow(bf::CPooledString(bf::CFixedString<char, 24>(kWindowId)))
{
    g_Instance = this;
    if (const bf::core::CSettingsGroup* element = bf::gui::CWindow::FindElement(kWindowId))
        LoadFromSettings(*element, bf::gui::CWindow::GetTemplates());
    else
        bf::CLog::GetInstance().Print("game", 2, "properties/gui.xml: no window \"%s\"", kWindowId);
    const bf::CPoint size = DesignSize();
    SetSize(static_cast<float>(size.x), static_cast<float>(size.y));
    CBaseWidget::UpdateLayout();
    // The game's parts are laid out again whenever the window is shown; a
    // window not yet shown has them at the design size.
    UpdateLayout();
    m_SceneEffects.Init(this);
    m_Panel.Init(&m_SceneStack, &m_SceneEffects);
    m_Cutscenes.Reset();
    m_GameStartTime = Now();
    ReadSystemCursorFlag();
    m_PendingSceneName.Clear();
}

CGameWindow::~CGameWindow()
{
    // The quest goes first; the views that showed its scenes only forget
    // them afterwards.
    m_EffectsView.AttachScene(nullptr);
    m_Quest.reset();
    m_RetiredQuest.reset();
    if (g_Instance == this)
        g_Instance = nullptr;
}

CGameWindow* CGameWindow::GetInstance()
{
    return g_Instance;
}

bool CGameWindow::IsSystemCursor()
{
    return g_SystemCursor;
}

void CGameWindow::ReadSystemCursorFlag()
{
    const CProfile* profile = CurrentProfile();
    // The flag is the reverse of the profile's option. Without a profile it is false and the
    // game's own cursors are used.
    g_SystemCursor = profile && !profile->GetOptions().m_CustomCursors;
}

bool CGameWindow::IsTransitionRunning() const
{
    // The fade starts hold -1 when idle because they are clock times, for which 0 would be a valid
    // value; the delay is idle at 0.
    return m_TransitionDelay != 0 || m_FadeOutStart != -1 || m_FadeInStart != -1;
}

qe::RecordName CGameWindow::GetHeldItemPath() const
{
    return m_Panel.GetActiveObject().GetItemPath();
}

void CGameWindow::ReturnHeldItemToCell()
{
    CActiveObject& held = m_Panel.GetActiveObject();
    // A held object with a negative source cell has no inventory cell to go back to and is only
    // released.
    if (held.GetSourceCell() >= 0)
        m_Panel.GetInventory().ReturnToCell(held.GetSourceCell());
    held.Release();
}

bool CGameWindow::IsHelperItemHeld() const
{
    return false;
}

// --- frame -------------------------------------------------------------------

void CGameWindow::OnUpdate()
{
    if (m_ReturnToMenuPending) {
        // Cleared before the call so that the return is taken once. The rest of the frame is
        // skipped because the menu is now the root window.
        m_ReturnToMenuPending = false;
        BackToMainMenu();
        return;
    }
    // Handled before the test for a started game, since the question may have to be asked when no
    // level is running. The message that asks for it only sets the flag, so the dialog opens from
    // the update and not from inside the message's handling.
    if (m_DifficultyDialogPending) {
        ShowDifficultyDialog();
        m_DifficultyDialogPending = false;
    }
    if (!m_GameStarted)
        return;
    // A failed save (or another file notice) is told over the running game.
    ShowNextFileNotice(*this);
    // True means the level's end has led to the menu. When the next level was started instead the
    // answer is false, and that level gets its first update in this same frame.
    if (UpdateLevelCompletion())
        return;
    // The tutorial's opening question stops the game as a menu does; state 1
    // entered away from its scene has no question and stops nothing.
    if (m_MenuWindowOpen || m_Panel.GetTutorial().IsQuestionOpen()) {
        // Scripts, scenes and the autosave countdown all stand still here; the base window is
        // still updated so that the open window keeps working.
        CBaseWindow::OnUpdate();
        return;
    }
    UpdateRunningGame();
}

void CGameWindow::UpdateRunningGame()
{
    // The scripts go first, so the busy test further down sees what they started or finished in
    // this frame.
    m_Quest->UpdateScripts();
    // The open journal halts the scenes, but not the scripts or the panel.
    if (m_Panel.GetMode() != CGamePanel::ModeJournal)
        m_SceneStack.Update();
    UpdateCutsceneFade();
    // A playing cut-scene holds these parts where they are, and they go on from there when it
    // ends.
    if (!m_Cutscenes.IsPlaying()) {
        m_Panel.Update();
        m_Minigames.Update();
        m_BackgroundSounds.Update();
        m_SceneEffects.Update(bf::CTimeManager::GetInstance().GetFrameDelta());
        m_SoundQueue.Update();
    }
    m_Cutscenes.Update();
    // The countdown also runs while the quest is busy. A save that falls due then is written in
    // the first idle frame, because the file is only written when no script holds the quest.
    m_AutosaveCountdown -= bf::CTimeManager::GetInstance().GetFrameDelta();
    const bool busy = m_Quest->IsBusy();
    if (busy) {
        if (!IsCutsceneActive()) {
            if (g_SystemCursor)
                bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
            else
                m_Cursors.ShowBusyCursor();
        }
    } else {
        if (m_AutosaveCountdown <= 0) {
            WriteSaveFile();
            m_AutosaveCountdown = kAutosaveInterval;
            // Checked only right after an autosave, so the unlock can come later than the moment
            // kLongPlayTime is reached. Later checks change nothing once the achievement is
            // unlocked.
            if (Now() - m_GameStartTime >= kLongPlayTime)
                UnlockAchievement(kLongPlayAchievement);
        }
        // Moves over the scene were ignored while the quest was busy, and the busy cursor may
        // still be showing, so the first idle frame works out the hover again from the last
        // pointer position.
        if (m_QuestWasBusy)
            UpdateHover();
    }
    m_QuestWasBusy = busy;
    CBaseWindow::OnUpdate();
    UpdateSceneTransition();
}

void CGameWindow::Draw(bf::CRenderer& renderer)
{
    if (!m_GameStarted) {
        CBaseWindow::Draw(renderer);
        return;
    }
    if (m_Cutscenes.IsPlaying()) {
        m_Cutscenes.Draw(renderer);
        CBaseWindow::Draw(renderer);
    } else {
        // The effects enclose the scenes alone. Minigames, the panel and child windows are drawn
        // after EndDraw and so lie on top, outside the effect.
        m_SceneEffects.BeginDraw(renderer, m_EffectsView.GetScene());
        m_SceneStack.Draw(renderer);
        m_SceneEffects.EndDraw(renderer, m_EffectsView.GetScene());
        m_Minigames.Draw(renderer);
        m_Panel.Draw(renderer);
        CBaseWindow::Draw(renderer);
    }
    // Drawn last, so that a fade also covers the panel, the cut-scene and any open window.
    if (m_BlackAlpha > 0) {
        const bf::CPoint size = renderer.GetSourceSize();
        bf::CColor black;
        black.Set(m_BlackAlpha, 0, 0, 0);
        // The quad reaches 400 units past the source size to the right and below: for a source of
        // 1024 by 768 it measures 1424 by 1168.
        renderer.FillQuad(bf::CQuad::FromRect(0, 0, static_cast<float>(size.x + 400),
                                              static_cast<float>(size.y + 400)),
                          black);
    }
}

// --- input -------------------------------------------------------------------

bool CGameWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    // The base window is asked even during a transition; only the game's own parts are closed off
    // by the test that follows.
    if (CBaseWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    if (!m_GameStarted || IsTransitionRunning())
        return false;
    if (button == 1) {
        // During an active tutorial the press is swallowed, so the player keeps the item in hand.
        if (m_Panel.GetTutorial().IsActive())
            return true;
        ReturnHeldItemToCell();
        if (broadcast)
            m_Minigames.OnMouseDown(point, button);
        return true;
    }
    if (button != 0 || broadcast)
        return false;
    // A click that OnSceneClick refuses has hit nothing in the cut-scene, the panel, the minigames
    // or the scenes.
    if (m_Cutscenes.OnClick(point) || OnSceneClick(point))
        return true;
    if (IsHelperItemHeld())
        ReleaseHeldItem();
    return false;
}

bool CGameWindow::OnSceneClick(const bf::CPoint& point)
{
    if (m_Cutscenes.IsPlaying())
        return true;
    if (m_LevelComplete)
        return false;
    // The panel is asked before the busy test, so it can take clicks while scripts run. Minigames
    // and scenes get them only when the quest is idle and no transition is running.
    if (m_Panel.OnClick(point))
        return true;
    if (IsTransitionRunning() || m_Quest->IsBusy())
        return false;
    if (m_Minigames.OnClick(point))
        return true;
    if (!m_SceneStack.OnClick(point, GetHeldItemPath()))
        return false;
    // The click may have started a script. In that case the hover is left to UpdateRunningGame,
    // which refreshes it once the quest is idle again.
    if (!m_Quest->IsBusy())
        UpdateHover();
    return true;
}

bool CGameWindow::OnDoubleClick(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // Unlike in OnMouseDown, the transition test comes before the base window, so a double click
    // during a fade reaches no child window either.
    if (IsTransitionRunning())
        return false;
    if (CBaseWindow::OnDoubleClick(point, modifiers, broadcast))
        return true;
    if (broadcast || !m_GameStarted)
        return false;
    // The second press of a fast pair counts as an ordinary click on the scene, so quick clicking
    // loses nothing.
    return OnSceneClick(point);
}

bool CGameWindow::OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    const bool taken = CBaseWindow::OnMouseUp(point, button, modifiers, broadcast);
    // The minigames hear of the release even when a widget took it or a transition is running, so
    // something begun by a press can end. Their part does not change the returned answer.
    if (!broadcast && m_GameStarted)
        m_Minigames.OnMouseUp(point, button);
    return taken;
}

bool CGameWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // Stored ahead of every early return. UpdateHover and ShowLinkCursor work from this position
    // later, when there may have been no further move.
    m_LastMousePosition = point;
    if (IsTransitionRunning())
        return false;
    if (CBaseWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    if (broadcast || m_LevelComplete || !m_GameStarted)
        return false;
    // While a cut-scene plays the move counts as taken even if the player ignores it, so nothing
    // behind it reacts.
    if (m_Cutscenes.OnMouseMove(point) || m_Cutscenes.IsPlaying())
        return true;
    if (m_Panel.OnMouseMove(point)) {
        // The pointer has left the scene for the panel, so an arrow it was over must not stay
        // hovered.
        ClearNavigationHover();
        return true;
    }
    if (m_Quest->IsBusy())
        return false;
    if (m_Minigames.OnMouseMove(point))
        return true;
    if (m_SceneStack.OnMouseMove(point, GetHeldItemPath()))
        return true;
    // Reached only when neither the panel, a minigame nor a scene took the move, so the cursor is
    // chosen from the top view alone.
    m_Cursors.ChooseCursor(GetTopView());
    return false;
}

void CGameWindow::UpdateHover()
{
    // Repeats the last move for a pointer that stood still while the screen changed under it. The
    // order is that of OnMouseMove, panel before scenes, but the minigames are not asked.
    if (m_Panel.OnMouseMove(m_LastMousePosition))
        return;
    if (!m_SceneStack.OnMouseMove(m_LastMousePosition, GetHeldItemPath()))
        m_Cursors.ChooseCursor(GetTopView());
}

bool CGameWindow::OnKeyDown(int key, int modifiers, int keyData, bool broadcast)
{
    if (CBaseWindow::OnKeyDown(key, modifiers, keyData, broadcast))
        return true;
    const bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    // The keys below need a debug level of at least 1; in a normal game they are left to others.
    if (!app || app->GetDebugLevel() < 1)
        return false;
    if (key == static_cast<int>(bf::kKeyF1)) {
        // The choice is kept in the window even when there is no quest to apply it to.
        m_CheatMarkersShown = !m_CheatMarkersShown;
        if (m_Quest)
            m_Quest->SetCheatMarkersVisible(m_CheatMarkersShown);
        return true;
    }
    if (key == static_cast<int>(bf::kKeySpace)) {
        m_Cutscenes.Stop();
        return true;
    }
    return false;
}

// --- messages and menu windows -------------------------------------------------

void CGameWindow::OpenMenuWindow(const bf::gui::CBaseWindowPtr& window)
{
    // This flag is what halts the game in OnUpdate. A child opened through OpenChildWindow alone,
    // as the difficulty dialog is, does not set it.
    m_MenuWindowOpen = true;
    OpenChildWindow(window);
}

void CGameWindow::CloseMenuWindow()
{
    m_MenuWindowOpen = false;
    CloseChildWindow();
}

void CGameWindow::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    // A null message becomes an empty text, which matches none of the cases.
    const std::string text = message ? message : "";
    if (text == "pressed") {
        // Many widgets may send this text, so the sender's name decides. A press without a sender
        // or from another widget is ignored.
        if (sender && bf::core::SettingsName("menu_button").Equals(sender->GetName()))
            BackToMainMenu();
    } else if (text == "menu_button") {
        OpenMenuWindow(boost::intrusive_ptr<CPauseMenu>(new CPauseMenu()));
    } else if (text == "open_guide_window") {
        OpenMenuWindow(boost::intrusive_ptr<CGuideWindow>(new CGuideWindow()));
    } else if (text == "open_col_wnd") {
        boost::intrusive_ptr<CCollectionsWindow> window(new CCollectionsWindow());
        OpenMenuWindow(window);
        // Once the window is open, the base layout runs first and the window's own layout follows
        // on its result.
        window->CBaseWidget::UpdateLayout();
        window->UpdateLayout();
    } else if (text == "close_guide_window" || text == "close_col_wnd") {
        CloseMenuWindow();
    } else if (text == "ingame_menu_wnd_closed") {
        // The cursor option may have been changed in the menu, so it is read again before the game
        // goes on.
        ReadSystemCursorFlag();
        CloseMenuWindow();
    } else if (text == "back_to_main") {
        BackToMainMenu();
    } else if (text == "start_casual") {
        StartGame(false);
    } else if (text == "start_advanced" || text == "start_expert") {
        StartGame(true);
    } else if (text == "corrupt_dlg_ok") {
        m_DifficultyDialogPending = true;
    } else if (text == "open_ach_wnd") {
        // This window takes the place of whichever child is open, such as the pause menu. The old
        // one is closed directly and not through CloseMenuWindow, so the flag stays set and the
        // game does not resume in between.
        m_MenuWindowOpen = true;
        CloseChildWindow();
        boost::intrusive_ptr<CAchievementsWindow> window(new CAchievementsWindow());
        OpenChildWindow(window);
        window->CBaseWidget::UpdateLayout();
        window->UpdateLayout();
    }
}

void CGameWindow::ShowDifficultyDialog()
{
    boost::intrusive_ptr<CDifficulityDialog> dialog(new CDifficulityDialog());
    const bf::CPoint screen = DesignSize();
    // Half of the space left over goes to each side: a dialog 400 wide on a screen of 1024 starts
    // at 312.
    dialog->SetPosition((static_cast<float>(screen.x) - dialog->GetSize().x) / 2,
                        (static_cast<float>(screen.y) - dialog->GetSize().y) / 2);
    dialog->UpdateLayout();
    OpenChildWindow(dialog);
}

void CGameWindow::OnShow()
{
    CBaseWindow::OnShow();
    UpdateLayout();
}

void CGameWindow::UpdateLayout()
{
    const bf::CPoint size = DesignSize();
    // The effects are scaled by height against 768: a height of 768 gives 1, and 1152 gives 1.5.
    const float scale = static_cast<float>(size.y) / 768.0f;
    m_SceneEffects.SetLayout(size, scale);
    m_SceneStack.UpdateLayout();
    m_Panel.UpdateLayout();
    m_Cutscenes.UpdateLayout();
    m_Minigames.UpdateLayout();
    // With no child open the pointer is null, each cast yields null and nothing more is laid out.
    bf::gui::CBaseWindow* child = GetChildWindow().get();
    if (auto* achievements = dynamic_cast<CAchievementsWindow*>(child))
        achievements->UpdateLayout();
    else if (auto* guide = dynamic_cast<CGuideWindow*>(child))
        guide->UpdateLayout();
    else if (auto* collections = dynamic_cast<CCollectionsWindow*>(child))
        collections->UpdateLayout();
    else if (auto* menu = dynamic_cast<CPauseMenu*>(child))
        menu->UpdateLayout();
}

// --- scenes --------------------------------------------------------------------

void CGameWindow::OnSceneChanged()
{
    qe::CSceneView& top = GetTopView();
    m_Cursors.ChooseCursor(top);
    m_Panel.OnSceneChanged(&top);
    m_Minigames.OnSceneChanged(&top);
    // The top view may show no scene. The effects view then lets go of its old one, and the
    // close-up test is skipped.
    qe::CScene* scene = top.GetScene();
    m_EffectsView.AttachScene(scene);
    if (scene && scene->HasFlag(kCloseupFlag))
        m_BackgroundSounds.SetCloseupScene(scene);
    else
        m_BackgroundSounds.SetMainScene(scene);
    ApplyDifficultyMarker();
    // The cursor is reset and made visible before UpdateHover, which then picks the right one for
    // whatever lies under the pointer in the new scene.
    bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
    bf::CCursorManager::GetInstance().SetHidden(false);
    UpdateHover();
}

void CGameWindow::ApplyDifficultyToScene()
{
    ApplyDifficultyMarker();
    m_Panel.GetHint().ApplyDifficulty();
}

void CGameWindow::ApplyDifficultyMarker()
{
    qe::CScene* scene = GetTopView().GetScene();
    qe::CClipObject* marker = nullptr;
    // A scene without this object is left as it is. Where it exists, it is shown in opaque white
    // at difficulty 0 or without a profile, and is fully transparent at any other difficulty.
    if (scene && scene->TryGetClipObject(qe::RecordName(kDifficultyMarker), marker)) {
        const CProfile* profile = CurrentProfile();
        bf::CColor color;
        if (!profile || profile->GetDifficulty() == 0)
            color.Set(255, 255, 255, 255);
        else
            color.Set(0, 0, 0, 0);
        marker->SetColor(color);
    }
}

bool CGameWindow::ShowLinkCursor()
{
    CNavigationArrows& arrows = m_Panel.GetNavigationArrows();
    // The arrows are first brought up to date with the stored pointer position, so the answer does
    // not depend on a mouse move having reached them.
    arrows.OnMouseMove(static_cast<float>(m_LastMousePosition.x), static_cast<float>(m_LastMousePosition.y));
    return arrows.GetHovered() >= 0;
}

// --- level flow ------------------------------------------------------------------

void CGameWindow::ResetLevelState()
{
    // A reused window may still hold the menu it was left through.
    if (m_MenuWindowOpen)
        CloseChildWindow();
    m_LevelComplete = false;
    m_MenuWindowOpen = false;
    // These are the idle values IsTransitionRunning tests for; a fade left over from the previous
    // level would block all input in the new one.
    m_TransitionDelay = 0;
    m_FadeOutStart = -1;
    m_FadeInStart = -1;
    m_BlackAlpha = 0;
    m_CutsceneFadeState = 0;
    m_PendingSceneName.Clear();
    m_PendingCutsceneId.Clear();
    m_QuestWasBusy = false;
    m_AutosaveCountdown = kAutosaveInterval;
    m_ReturnToMenuPending = false;
}

void CGameWindow::StartGame(bool bonus)
{
    ResetLevelState();
    m_GameStarted = true;
    CProfile* profile = CurrentProfile();
    if (profile)
        profile->SetCurrentLevel(bonus ? kBonusRunning : kMainStoryRunning);
    if (bonus) {
        const bool started = StartLevel(qe::RecordName(kBonusLevel));
        // Set again after the level has started, so that the profile saved next is marked with the
        // bonus chapter whatever happened during the start.
        if (profile)
            profile->SetCurrentLevel(kBonusRunning);
        if (CProfileManager* profiles = CProfileManager::GetInstance())
            profiles->SaveAll();
        if (!started) {
            AbandonLevel(qe::RecordName(kBonusLevel));
            m_ReturnToMenuPending = true;
        }
        return;
    }
    const qe::CQuestData& data = qe::CQuestData::GetInstance();
    // The main story opens with the first quest record. An empty list gives an empty name and is
    // handled like a level that failed to start.
    const qe::CQuestRecord* first = data.GetQuestCount() != 0 ? data.GetQuestRecord(0) : nullptr;
    const qe::RecordName level = first ? qe::RecordName(first->m_Id) : qe::RecordName();
    if (!first || !StartLevel(level)) {
        // The menu that starts the game makes this window the root right
        // after: the way back is taken at the window's first update.
        AbandonLevel(level);
        m_ReturnToMenuPending = true;
    }
}

// Opens the level at sceneName if one is given, else at the quest's start scene. On false the old
// quest may be retired and the new one half built, so the caller has to follow up with
// AbandonLevel or DropLevel.
bool CGameWindow::StartLevel(const qe::RecordName& level, const qe::RecordName* sceneName)
{
    m_Minigames.Clear();
    m_Panel.OnLevelStart();
    m_SoundQueue.Clear();
    // No effect outlives the scenes of the level it was started in.
    m_SceneEffects.Clear();
    // The old quest stays alive until the new opening scene has replaced
    // every view of it.
    if (m_Quest)
        m_RetiredQuest = std::move(m_Quest);
    m_Quest = qe::CQuestData::GetInstance().CreateQuest(level, this, this);
    // Passed on even when the quest could not be created, so the panel does not go on pointing at
    // the old one.
    m_Panel.SetQuest(m_Quest.get());
    if (!m_Quest)
        return false;
    m_Panel.GetJournal().OnLevelStart(*m_Quest);
    m_SceneStack.Init(m_Quest.get(), this);
    m_Panel.GetNavigationArrows().Load(*m_Quest);
    m_Panel.GetHogInventory().LoadLevel(*m_Quest);
    qe::CScene* opening = sceneName ? m_Quest->FindScene(*sceneName) : m_Quest->GetStartScene();
    if (!opening)
        return false;
    // The blocks start (and create their minigames) before the first
    // snapshot, as they do when the level is loaded from it.
    m_Quest->ActivateScripts();
    AllocateSnapshot();
    m_BackgroundSounds.LoadLevel(m_Quest->GetName());
    m_SceneStack.OpenScene(opening);
    m_BackgroundSounds.SetMainScene(opening);
    // The failing returns above do not get this far and leave the old quest alive; DropLevel then
    // frees it.
    m_RetiredQuest.reset();
    m_Quest->RequestSave();
    // Without a snapshot there is nothing to write, and the level starts without a first save.
    if (m_SnapshotTaken)
        WriteSaveFile();
    return true;
}

void CGameWindow::AbandonLevel(const qe::RecordName& level)
{
    bf::CLog::GetInstance().Print("game", 3, "The level \"%s\" could not be started", level.Chars());
    bf::ShowMessageFormat("Error", "The level '%s' could not be started.", level.Chars());
    DropLevel();
}

void CGameWindow::DropLevel()
{
    // Nothing of a half-built level runs or draws; the views let go of its
    // scenes before they go.
    m_SceneStack.CloseAll();
    m_SceneStack.GetMainView().AttachScene(nullptr);
    m_SceneStack.Init(nullptr, this);
    m_EffectsView.AttachScene(nullptr);
    m_SceneEffects.Clear();
    // The panel lets go of the items of the level's scenes first.
    m_Panel.OnLevelStart();
    m_Panel.SetQuest(nullptr);
    m_Quest.reset();
    m_RetiredQuest.reset();
    // OnUpdate and Draw now keep to the base window and no longer reach for the quest, which is
    // null.
    m_GameStarted = false;
}

// Returns true when the game leaves for the menu, and false when nothing was complete or the next
// level has started. With three quests, finishing the one at index 0 starts index 1, and finishing
// index 2 ends the game.
bool CGameWindow::UpdateLevelCompletion()
{
    if (!m_LevelComplete || !m_Quest)
        return false;
    // The bonus level is tested by name before the list is searched, because it has an ending of
    // its own and no next level.
    if (m_Quest->GetName().Equals(qe::RecordName(kBonusLevel))) {
        FinishBonusChapter();
        return true;
    }
    const qe::CQuestData& data = qe::CQuestData::GetInstance();
    const int count = data.GetQuestCount();
    for (int i = 0; i < count; ++i) {
        const qe::CQuestRecord* record = data.GetQuestRecord(i);
        if (!record) {
            BackToMainMenu();
            return true;
        }
        if (!m_Quest->GetName().Equals(qe::RecordName(record->m_Id)))
            continue;
        if (i == count - 1) {
            FinishGameAndDeleteSave();
            return true;
        }
        const qe::CQuestRecord* next = data.GetQuestRecord(i + 1);
        const qe::RecordName nextName = next ? qe::RecordName(next->m_Id) : qe::RecordName();
        if (next && StartLevel(nextName)) {
            // Left set, the flag would finish the new level in the very next frame.
            m_LevelComplete = false;
            return false;
        }
        AbandonLevel(nextName);
        BackToMainMenu();
        return true;
    }
    return false;
}

void CGameWindow::FinishGameAndDeleteSave()
{
    // The finished game leaves no save behind: no snapshot is written on the
    // way to the menu, and the backup copy goes with the save.
    m_SnapshotTaken = false;
    std::u16string path;
    if (GetSavePath(path)) {
        bf::RemoveFile(path.c_str());
        bf::RemoveFile((path + u".bp").c_str());
    }
    BackToMainMenu();
}

void CGameWindow::BackToMainMenu()
{
    // After DropLevel there is no quest, so a level that failed to start does not overwrite the
    // save on its way to the menu.
    if (m_Quest) {
        SaveState();
        m_Quest->RequestSave();
        WriteSaveFile();
    }
    m_BackgroundSounds.StopAll();
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance())
        audio->StopAllSounds(0);
    // The root window is replaced only after the save is written and the sounds are stopped, and
    // no member is used from here on.
    if (bf::core::CApplication* app = bf::core::CApplication::GetInstance()) {
        if (bf::gui::CBaseWindowPtr menu = MakeMainMenu())
            app->SetRootWindow(menu);
        else
            bf::CLog::GetInstance().Print("game", 1, "Play screen: no main menu to return to");
    }
    bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
}

void CGameWindow::OnMinigameOpened()
{
    m_Panel.OnMinigameOpened();
}

void CGameWindow::OnMinigameClosed()
{
    m_Panel.OnMinigameClosed();
}

void CGameWindow::PushPanelMode(int mode)
{
    m_Panel.PushMode(mode);
}

void CGameWindow::PopPanelMode()
{
    m_Panel.PopMode();
}

void CGameWindow::SetPanelHidden(bool hidden)
{
    m_Panel.SetHidden(hidden);
}

CBubbleHelp* CGameWindow::GetBubbleHelp()
{
    return &m_Panel.GetBubbleHelp();
}

void CGameWindow::ShowCollectPopup(int collection, int item, bool complete)
{
    m_Panel.GetCollectPopup().Show(collection, item, complete);
}

void CGameWindow::LeaveToScene(const qe::RecordName& name)
{
    m_SceneStack.OpenSceneByName(name);
}

void CGameWindow::FinishMainGame()
{
    CProfile* profile = CurrentProfile();
    // The unlocked flag guards the whole block, so the rewards are given once per profile.
    // Finishing again only returns to the menu.
    if (profile && !profile->HasExtrasFlag(kExtrasBonusUnlocked)) {
        profile->SetExtrasFlags(kExtrasBonusAnimation);
        profile->SetExtrasFlags(kExtrasBonusUnlocked);
        profile->SetExtrasFlags(kExtrasUnlockPending);
        profile->SetCurrentLevel(kMainStoryFinished);
        // Finishing at expert difficulty is not enough: a single change of difficulty rules the
        // achievement out.
        if (profile->GetDifficulty() == kExpertDifficulty && profile->GetDifficultyChangeCount() == 0)
            UnlockAchievement(kExpertAchievement);
        if (profile->GetTotalHints() == 0)
            UnlockAchievement(kNoHintAchievement);
        // The flags and the finished state are saved before the way back to the menu begins.
        CProfileManager::GetInstance()->SaveAll();
    }
    OnMessage("back_to_main", nullptr);
}

void CGameWindow::FinishBonusChapter()
{
    if (CProfile* profile = CurrentProfile())
        profile->SetCurrentLevel(kBonusFinished);
    OnMessage("back_to_main", nullptr);
}

void CGameWindow::UnlockAchievement(int index)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    // Achievements need a current profile and the manager's CE mode; otherwise the request is
    // dropped without a popup.
    if (!profile || !profiles->IsCeMode())
        return;
    CAchievementList& achievements = profile->GetAchievements();
    // Callers may ask again freely, as the autosave does for long play: an unlocked achievement
    // shows no second popup.
    if (achievements.IsUnlocked(index))
        return;
    // This achievement and the next carry a condition of their own, checked here and not by the
    // callers. One HOG hint, or one skipped cut-scene for the duel, is enough to refuse it.
    if (index == kNoHogHintAchievement && profile->GetHogHints() > 0)
        return;
    if (index == kDuelAchievement && profile->GetCutsceneSkips() > 0)
        return;
    achievements.Unlock(index);
    // Outside 0 to kCapacity - 1 there is no entry to take a picture and a name from, so no popup
    // is built.
    if (index < 0 || index >= CAchievementList::kCapacity)
        return;
    AchievementPopupRecord record;
    record.pictureId = achievements.GetEntries()[index].m_Picture;
    record.nameId = achievements.GetEntries()[index].m_NameId;
    m_Panel.ShowAchievementPopup(record);
}

} // namespace game
