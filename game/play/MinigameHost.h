#pragma once
// What a minigame may ask of the play screen that runs it: the panel's
// notices that a puzzle opened or closed, the panel's mode and visibility,
// the text bubble and the collection popup, a scene change, the achievements and the two ends of the
// story. The play window implements it; the minigame manager hands it to
// every minigame it takes, so a puzzle never reaches for the window itself.
// A minigame without a host (one a test builds on its own) asks nothing.
// Main thread only.
#include "quest/QuestRecords.h"

namespace game {

class CBubbleHelp;

class CMinigameHost {
public:
    // The panel's notices: a puzzle opened (the hint becomes its skip) and
    // closed again.
    virtual void OnMinigameOpened() = 0;
    virtual void OnMinigameClosed() = 0;
    virtual void PushPanelMode(int mode) = 0;
    virtual void PopPanelMode() = 0;
    virtual void SetPanelHidden(bool hidden) = 0;
    // The panel's text bubble; null when there is none.
    virtual CBubbleHelp* GetBubbleHelp() = 0;
    // The collection piece's popup (collection and item indices, whether it
    // completed the collection).
    virtual void ShowCollectPopup(int collection, int item, bool complete) = 0;
    // The scene stack opens the named scene, as a hidden-object scene does
    // when it leaves to the scene it came from ("scene not found" box for an
    // unknown name).
    virtual void LeaveToScene(const qe::RecordName& name) = 0;
    // An achievement by its index 0..24 (AchievementIds.h).
    virtual void UnlockAchievement(int index) = 0;
    virtual void FinishMainGame() = 0;
    virtual void FinishBonusChapter() = 0;

protected:
    ~CMinigameHost() = default;
};

} // namespace game
