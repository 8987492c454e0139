#pragma once
// The choice of difficulty for the current profile: casual, advanced or
// expert, three check boxes that act as one group, with OK and Cancel.
// Opened from the main menu before a new main story (OK then sends
// "start_main" to the menu, the first time in a run only after the start
// notice is confirmed; the dialog stays open until the menu replaces
// itself) and from the options window or the play screen to change the
// difficulty later (OK then stores it and closes the dialog). Without a
// current profile nothing is stored. Main thread only.
#include "gui/CheckboxWidget.h"
#include "gui/Window.h"

namespace game {

// A root window that keeps state that depends on the difficulty (the play
// screen: its scene's marker and the hint button) and takes a change made
// in the dialog at once.
class CDifficultyListener {
public:
    virtual void ApplyDifficultyToScene() = 0;

protected:
    ~CDifficultyListener() = default;
};

class CDifficulityDialog : public bf::gui::CWindow {
public:
    enum EDifficulty { kCasual = 0, kAdvanced = 1, kExpert = 2 };
    static constexpr int kStartNoticeTextId = 1493;

    CDifficulityDialog();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;

    int GetOldDifficulty() const { return m_OldDifficulty; }
    bf::gui::CCheckboxWidget* GetBox(int difficulty) const { return m_Boxes[difficulty]; }

    // The start notice shows again (tests, which run many games in one
    // process).
    static void ResetStartNotice();

private:
    void Select(const bf::gui::CBaseWidget* box);
    void Confirm();

    int m_OldDifficulty = kCasual;
    bf::gui::CCheckboxWidget* m_Boxes[3] = {};
};

} // namespace game
