#pragma once
// The play screen: the root window while a level runs. It owns every part
// of the running game by value and the quest of the current level by
// pointer; it runs the game's frame (scripts, scenes, panel, minigames,
// sounds, effects, cut-scenes, autosave countdown) in a fixed order, draws
// the game in a fixed order, and routes mouse and keyboard input to its
// parts in a fixed order, refusing clicks while the scripts run, a scene
// transition runs or the level is complete. It starts the main story or the
// bonus chapter, moves to the next level when the scripts complete one, and
// hands the root back to a new main menu when the player leaves.
//
// There is one play window at a time: GetInstance answers the newest one
// and never a window that was destroyed. While a menu window is its modal
// child the game is frozen; only that window updates. Before a level has
// been started the window only draws and updates its child windows. Main
// thread only.
#include <memory>
#include <string>

#include "core/FixedString.h"
#include "core/Geometry.h"
#include "game/play/audio/BackgroundSounds.h"
#include "game/play/audio/SoundQueue.h"
#include "game/play/MinigameHost.h"
#include "game/play/MinigameManager.h"
#include "game/play/overlays/CutscenePlayer.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/scene/GameCursors.h"
#include "game/play/scene/SceneEffectManager.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/AchievementIds.h"
#include "game/ui/DifficulityDialog.h"
#include "gui/BaseWindow.h"
#include "quest/QuestRecords.h"
#include "quest/SavableState.h"
#include "quest/SceneView.h"
#include "quest/StateWriter.h"

namespace qe {
class CQuest;
class CScene;
} // namespace qe

namespace game {

class CGameWindow : public bf::gui::CBaseWindow,
                    public qe::CSavableState,
                    public CSceneStackHost,
                    public CMinigameHost,
                    public CDifficultyListener {
public:
    // Time between autosaves, and the play time after which an autosave
    // unlocks the long-play achievement.
    static constexpr int kAutosaveInterval = 15000;
    static constexpr int kLongPlayTime = 3600000;
    // The hidden-object list whose nearly complete item panel also unlocks
    // kNoHogHintAchievement.
    static constexpr const char kAchievementHog[] = "Back_46_HOG";
    // The level of the bonus chapter.
    static constexpr const char kBonusLevel[] = "CE";
    // LoadSavedGame's answers.
    enum ELoadResult { kNoSave = 0, kSaveDamaged = 1, kSaveLoaded = 2 };
    // The save file's header: the level and main scene names and the four
    // section sizes; the checksum follows the sections.
    static constexpr int kSaveHeaderSize = 208;
    static constexpr int kSaveChecksumSize = 4;

    CGameWindow();
    ~CGameWindow() override;

    // The newest play window; null before the first and once it is gone.
    static CGameWindow* GetInstance();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnKeyDown(int key, int modifiers, int keyData, bool broadcast) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnDoubleClick(const bf::CPoint& point, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;
    void OnShow() override;

    // The snapshot the quest asks for; false when the game cannot be saved
    // now (no quest, busy scripts, level complete, scene change pending, a
    // scene without snapshots on top, an item held, no main scene) or when
    // the snapshot would not fit its buffer: the previous one then stays.
    bool SaveState() override;
    // The size of a snapshot of the current level: the quest, panel,
    // minigame and ambient-sound sections, the header and the checksum.
    int GetStateSize() const;
    // Writes the last snapshot to the profile's save file through a
    // temporary file beside it, keeping the old file as the ".bp" backup;
    // on any failure the old save and backup stay as they were, the log
    // names the file and the reason, and the first failure of the session
    // becomes a notice (CFileNotices). False when a snapshot was to be
    // written and was not (error, when given, receives the reason); true
    // when written or when there was nothing to write. The next save moment
    // tries again.
    bool WriteSaveFile(std::string* error = nullptr);
    // Copies the file at path over path + ".bp"; a missing file is no error.
    void BackupSaveFile(const std::u16string& path);
    // The profile's save, else its backup (which then replaces the save).
    // A save that exists but could not be used is set aside as
    // "<file>.damaged" before a backup or a new game takes its place;
    // GetLoadNotice then says so.
    int LoadSavedGame();
    // One file: kNoSave when there is none, kSaveDamaged when it cannot be
    // opened or read or does not hold a game of this quest data,
    // kSaveLoaded when the window now runs it. A failed load leaves the
    // window without a level.
    int LoadGameFile(const std::u16string& path);
    // What the last LoadSavedGame set aside, for the player (empty when
    // nothing).
    const std::u16string& GetLoadNotice() const { return m_LoadNotice; }

    // --- level flow ---
    // The main story from its first level, or the bonus chapter.
    void StartGame(bool bonus);
    // Builds the level's quest and shows the named scene, or its start
    // scene without a name; false when the level or the scene is missing.
    bool StartLevel(const qe::RecordName& level, const qe::RecordName* scene = nullptr);
    void SetLevelComplete() { m_LevelComplete = true; }
    bool IsLevelComplete() const { return m_LevelComplete; }
    // Moves on after a completed level; true when the window handed the
    // root to the main menu.
    bool UpdateLevelCompletion();
    // Saves, stops every sound and queues a new main menu as the root.
    void BackToMainMenu();
    // After the last level: no save is left behind, then the main menu.
    void FinishGameAndDeleteSave();
    void FinishMainGame() override;
    void FinishBonusChapter() override;
    // Collector's edition only; once per profile.
    void UnlockAchievement(int index) override;
    // What the minigames ask of the panel and the scene stack.
    void OnMinigameOpened() override;
    void OnMinigameClosed() override;
    void PushPanelMode(int mode) override;
    void PopPanelMode() override;
    void SetPanelHidden(bool hidden) override;
    CBubbleHelp* GetBubbleHelp() override;
    void ShowCollectPopup(int collection, int item, bool complete) override;
    void LeaveToScene(const qe::RecordName& name) override;

    // --- scenes and hover ---
    // A close-up opens at once; another scene is shown after a short delay
    // and a fade through black (at once after SetNoBlackout).
    void OpenScene(qe::CScene* scene);
    // The same by name; a name the quest does not know does nothing.
    void OpenSceneByName(const qe::RecordName& name);
    // Called after every change of the view on top.
    void OnSceneChanged() override;
    // A close-up closed by its scene.
    void ClearCloseupScene() override { m_BackgroundSounds.ClearCloseupScene(); }
    // Hover again at the last pointer position.
    void UpdateHover();
    void UpdateLayout();
    // The difficulty marker of the top scene, then the hint button.
    void ApplyDifficultyToScene() override;
    void ShowDifficultyDialog();

    // --- what the parts ask of the window ---
    // The path of the item held at the cursor; empty when none is held.
    qe::RecordName GetHeldItemPath() const;
    // The helper's own item is the one held.
    bool IsHelperItemHeld() const;
    // One-shot options of the next scene change: no fade through black, no
    // zoom towards the mouse.
    void SetNoBlackout() { m_NoBlackout = true; }
    void SetNoScale() { m_NoZoom = true; }
    // Stops the sounds (unless the cut-scene keeps them), fades to black and
    // plays the cut-scene, unlocking its gallery video.
    void PlayCutscene(const qe::RecordName& id);
    // From the cut-scene player when its last video ended or was skipped:
    // the screen fades through black back to the game.
    void OnCutsceneEnding();
    // The navigation arrows forget the link they show.
    void ClearNavigationHover() { m_Panel.GetNavigationArrows().ClearHover(); }
    // The navigation arrows show the arrow of the scene link under the last
    // mouse position in place of the cursor; false when the link has none.
    bool ShowLinkCursor();
    // A scene transition runs.
    bool IsTransitionRunning() const;
    const qe::RecordName& GetPendingSceneName() const { return m_PendingSceneName; }
    int GetCutsceneFadeState() const { return m_CutsceneFadeState; }
    CCutscenePlayer& GetCutscenePlayer() { return m_Cutscenes; }
    bool IsCutsceneActive() const { return m_Cutscenes.IsPlaying() || m_CutsceneFadeState != 0; }

    qe::CQuest* GetQuest() const { return m_Quest.get(); }
    CSceneStack& GetSceneStack() { return m_SceneStack; }
    CGamePanel& GetGamePanel() { return m_Panel; }
    qe::CSceneView& GetTopView() { return m_SceneStack.GetTopView(); }
    CMinigameManager& GetMinigameManager() { return m_Minigames; }
    CSoundQueue& GetSoundQueue() { return m_SoundQueue; }
    CBackgroundSounds& GetBackgroundSounds() { return m_BackgroundSounds; }
    CSceneEffectManager& GetSceneEffects() { return m_SceneEffects; }
    const CGameCursors& GetCursors() const { return m_Cursors; }
    const qe::CSceneView& GetEffectsView() const { return m_EffectsView; }
    const bf::CPoint& GetLastMousePosition() const { return m_LastMousePosition; }
    bool IsGameStarted() const { return m_GameStarted; }
    bool IsMenuWindowOpen() const { return m_MenuWindowOpen; }
    bool IsSnapshotTaken() const { return m_SnapshotTaken; }
    bool AreCheatMarkersShown() const { return m_CheatMarkersShown; }
    int GetAutosaveCountdown() const { return m_AutosaveCountdown; }
    int GetBlackOverlayAlpha() const { return m_BlackAlpha; }
    // The system cursor replaces the game's drawn cursors (the profile's
    // option).
    static bool IsSystemCursor();

private:
    // The top scene's difficulty marker shows at the casual difficulty only.
    void ApplyDifficultyMarker();
    // The game's frame from the scripts on; Update returns early before it.
    void UpdateRunningGame();
    bool OnSceneClick(const bf::CPoint& point);
    // The scene change's delay, fade to black, switch and fade back; the
    // last step of the frame.
    void UpdateSceneTransition();
    // The black before and after a cut-scene.
    void UpdateCutsceneFade();
    // Leaving the hidden-object item panel or a scene without panel for a
    // main scene returns the panel to the mode below.
    void PopPanelModeForPendingScene();
    // The level failed to start: nothing of it runs and the player is told;
    // the caller goes back to the main menu.
    void AbandonLevel(const qe::RecordName& level);
    // Opens a menu window as the modal child and freezes the game.
    void OpenMenuWindow(const bf::gui::CBaseWindowPtr& window);
    void CloseMenuWindow();
    // A new game or a loaded one starts from a clean window state.
    void ResetLevelState();
    void ReadSystemCursorFlag();
    // Nothing of the level stays: the views let go of its scenes, the panel
    // of its items, and the quest goes.
    void DropLevel();
    // A new zero-filled snapshot buffer of GetStateSize; no snapshot taken.
    void AllocateSnapshot();
    bool CanTakeSnapshot();
    // The current profile's save file; false without a profile or when the
    // path does not fit.
    static bool GetSavePath(std::u16string& path);
    // Renames a save that could not be used out of the way and adds that to
    // the load notice; its new path, empty when it stays in place.
    std::u16string KeepSaveAside(const std::u16string& path);
    // The held item flies back into the inventory cell it came from, and
    // the cursor lets go of it.
    void ReturnHeldItemToCell();
    void ReleaseHeldItem() { m_Panel.GetActiveObject().Release(); }

    bf::CPoint m_LastMousePosition;
    std::unique_ptr<qe::CQuest> m_Quest;
    // The quest of the previous level, kept until the new level's opening
    // scene has replaced every view of it.
    std::unique_ptr<qe::CQuest> m_RetiredQuest;
    CSceneStack m_SceneStack;
    CMinigameManager m_Minigames{*this};
    CGameCursors m_Cursors;
    CGamePanel m_Panel;
    CSceneEffectManager m_SceneEffects;
    CSoundQueue m_SoundQueue;
    int m_TransitionDelay = 0;
    int m_FadeOutStart = -1;
    int m_FadeInStart = -1;
    int m_BlackAlpha = 0;
    // The last complete snapshot, and the spare buffer the next one is
    // written into.
    qe::CStateWriter m_Snapshot;
    qe::CStateWriter m_SnapshotDraft;
    bool m_SnapshotTaken = false;
    std::u16string m_LoadNotice;
    int m_AutosaveCountdown = kAutosaveInterval;
    bool m_LevelComplete = false;
    bool m_QuestWasBusy = false;
    bool m_CheatMarkersShown = false;
    qe::CSceneView m_EffectsView;
    qe::RecordName m_PendingSceneName;
    CCutscenePlayer m_Cutscenes;
    CBackgroundSounds m_BackgroundSounds;
    bool m_NoBlackout = false;
    bool m_NoZoom = false;
    bool m_CutsceneKeepsSounds = false;
    bool m_CutsceneNoBlackIn = false;
    bool m_CutsceneNoBlackOut = false;
    int m_GameStartTime = 0;
    int m_CutsceneFadeState = 0;
    qe::RecordName m_PendingCutsceneId;
    bool m_MenuWindowOpen = false;
    bool m_GameStarted = false;
    bool m_DifficultyDialogPending = false;
    // A level failed to start: the main menu comes back at the next update.
    bool m_ReturnToMenuPending = false;
};

// The game's script commands and minigame types are registered by
// qe::scripts::RegisterGameCommands and RegisterGameMinigames
// (quest/scripts/GameServices.h), defined in game/play.

} // namespace game
