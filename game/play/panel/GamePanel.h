#pragma once
// The heads-up display of the play screen: everything drawn around and over
// the scene that is neither the scene nor a minigame. A plain member of the
// play window that owns every panel part by value. Its mode, the top of a
// five-entry stack whose bottom entry is 1, decides which parts are updated,
// drawn and offered clicks and hover, and in which order, so that an overlay
// (map, journal, hidden-object scene) returns to whatever was shown before:
//   1 normal (2 behaves alike), 3 hidden-object scene running, 4 journal
//   open, 5 map open, 6 hidden-object item panel in place of the inventory,
//   7 no panel.
// It also maps minigame scenes to the instruction text the inventory strip
// shows while their minigame runs ("properties/minigame_scenes.xml"), and
// writes and reads the panel's section of the saved game. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "game/play/overlays/GameMap.h"
#include "game/play/overlays/Hint.h"
#include "game/play/overlays/Journal.h"
#include "game/play/overlays/Tutorial.h"
#include "game/play/panel/AchievementPopup.h"
#include "game/play/panel/ActiveObject.h"
#include "game/play/panel/CollectPopup.h"
#include "game/play/panel/DiaryButton.h"
#include "game/play/panel/HelperButton.h"
#include "game/play/panel/HogInventory.h"
#include "game/play/panel/Inventory.h"
#include "game/play/panel/MenuButton.h"
#include "game/play/panel/NavigationArrows.h"
#include "game/play/panel/TaskButton.h"
#include "game/play/panel/TaskList.h"
#include "game/play/scene/ImageSequence.h"
#include "game/play/scene/WeatherEffects.h"
#include "game/ui/BubbleHelp.h"

namespace bf {
class CRenderer;
class CTexture;
}

namespace qe {
class CQuest;
class CSceneView;
class CStateReader;
class CStateWriter;
}

namespace game {

class CSceneStack;

class CGamePanel {
public:
    enum Mode { ModeNormal = 1, ModeHog = 3, ModeJournal = 4, ModeMap = 5, ModeHogPanel = 6, ModeNoPanel = 7 };
    static constexpr int kModeStackSize = 5;

    // The parts, as the panel's dispatch names them.
    enum class Part {
        Bubble, Inventory, HogInventory, Map, Journal, ActiveObject, NavigationArrows, TaskList, CollectPopup,
        AchievementPopup, Weather, ImageSequence, DiaryButton, MapButton, Hint, HelperButton, GuideButton,
        MenuButton, CollectionButton, TaskButton, Tutorial, SideTextures, ItemLabel, HintGlow, DarkBand,
    };
    static const char* PartName(Part part);

    // The newest panel's bubble says the wrong-action texts while it lives.
    CGamePanel();
    ~CGamePanel();
    CGamePanel(const CGamePanel&) = delete;
    CGamePanel& operator=(const CGamePanel&) = delete;

    void Init(CSceneStack* sceneStack, void* sceneEffects);
    // The quest whose busy scripts keep the held item undrawn and hover
    // untaken; the play window sets it with each new level.
    void SetQuest(const qe::CQuest* quest)
    {
        m_Quest = quest;
        m_Map.SetQuest(quest);
        m_HelperButton.SetQuest(quest);
        m_Journal.SetQuest(quest);
    }
    void OnLevelStart();
    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void OnSceneChanged(qe::CSceneView* topView);
    void UpdateLayout();
    void ClearHover();
    void OnMinigameOpened();
    void OnMinigameClosed();

    // A push of the current mode changes nothing; a push on a full stack is
    // refused and logged.
    void PushMode(int mode);
    void PopMode();
    int GetMode() const { return m_Modes[size_t(m_Depth)]; }
    int GetModeDepth() const { return m_Depth; }

    int GetStateSize() const;
    // The bytes SaveState writes now at most: the declared size, or more
    // while the task list or the item panel hold more than they reserve.
    int GetSavedSize() const;
    void SaveState(qe::CStateWriter& writer) const;
    // False, the panel left as it was, for a section it refuses.
    bool LoadState(qe::CStateReader& reader, const qe::CQuest& quest);

    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    // The string id shown while a minigame of the scene runs; 0 for none.
    int GetMinigameCaption(const std::string& scene) const;
    CItemLabel* GetCurrentLabel() const { return m_CurrentLabel; }

    CBubbleHelp& GetBubbleHelp() { return m_Bubble; }
    CInventory& GetInventory() { return m_Inventory; }
    CHogInventory& GetHogInventory() { return m_HogInventory; }
    CGameMap& GetMap() { return m_Map; }
    CJournal& GetJournal() { return m_Journal; }
    CActiveObject& GetActiveObject() { return m_ActiveObject; }
    const CActiveObject& GetActiveObject() const { return m_ActiveObject; }
    CNavigationArrows& GetNavigationArrows() { return m_NavigationArrows; }
    CTaskList& GetTaskList() { return m_TaskList; }
    CCollectPopup& GetCollectPopup() { return m_CollectPopup; }
    CAchievementPopup& GetAchievementPopup() { return m_AchievementPopup; }
    void ShowAchievementPopup(const AchievementPopupRecord& record) { m_AchievementPopup.Show(record); }
    CWeatherEffects& GetWeather() { return m_Weather; }
    CImageSequence& GetImageSequence() { return m_ImageSequence; }
    CDiaryButton& GetDiaryButton() { return m_DiaryButton; }
    CMapButton& GetMapButton() { return m_MapButton; }
    CHint& GetHint() { return m_Hint; }
    CHelperButton& GetHelperButton() { return m_HelperButton; }
    CTaskButton& GetTaskButton() { return m_TaskButton; }
    CMenuButton& GetMenuButton() { return m_MenuButton; }
    CCollectionButton& GetCollectionButton() { return m_CollectionButton; }
    CGuideButton& GetGuideButton() { return m_GuideButton; }
    CTutorial& GetTutorial() { return m_Tutorial; }
    const CTutorial& GetTutorial() const { return m_Tutorial; }

    // Each part the panel calls, by name and operation ("inventory.click"),
    // while a listener is set (the suites check the orders).
    void SetCallListener(std::vector<std::string>* calls) { m_Calls = calls; }

private:
    void UpdatePart(Part part);
    void DrawPart(Part part, bf::CRenderer& renderer);
    bool ClickPart(Part part, const bf::CPoint& point);
    bool HoverPart(Part part, const bf::CPoint& point);
    void Note(Part part, const char* operation);
    void DrawStrip(bf::CRenderer& renderer);
    void DrawOverlayFading(bf::CRenderer& renderer);
    void DrawCommon(bf::CRenderer& renderer);
    void DrawSideTextures(bf::CRenderer& renderer);
    bool IsQuestBusy() const;
    // Restoring: the panel's own snapshot goes back, exactly as it was.
    bool ReadState(qe::CStateReader& reader, const qe::CQuest& quest, bool restoring = false);
    void LoadCaptions();

    bool m_Hidden = false;
    CBubbleHelp m_Bubble;
    CInventory m_Inventory;
    CHogInventory m_HogInventory;
    CGameMap m_Map;
    CJournal m_Journal;
    CActiveObject m_ActiveObject;
    CNavigationArrows m_NavigationArrows;
    CTaskList m_TaskList;
    CCollectPopup m_CollectPopup;
    CAchievementPopup m_AchievementPopup;
    CWeatherEffects m_Weather;
    CImageSequence m_ImageSequence;
    CItemLabel* m_CurrentLabel = nullptr;
    CDiaryButton m_DiaryButton;
    CMapButton m_MapButton;
    CHint m_Hint;
    CHelperButton m_HelperButton;
    CGuideButton m_GuideButton;
    CMenuButton m_MenuButton;
    CCollectionButton m_CollectionButton;
    CTaskButton m_TaskButton;
    CTutorial m_Tutorial;
    bf::CTexture* m_SideLeft = nullptr;
    bf::CTexture* m_SideRight = nullptr;
    bf::CPoint m_SideLeftPosition, m_SideRightPosition;
    std::map<std::string, int> m_Captions;
    int m_Modes[kModeStackSize] = {ModeNormal, 0, 0, 0, 0};
    int m_Depth = 0;
    CSceneStack* m_SceneStack = nullptr;
    // The view on top since the last scene change.
    qe::CSceneView* m_TopView = nullptr;
    void* m_SceneEffects = nullptr;
    const qe::CQuest* m_Quest = nullptr;
    std::vector<std::string>* m_Calls = nullptr;
};

} // namespace game
