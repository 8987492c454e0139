#pragma once
// The notice that the saved game is damaged: its OK sends "corrupt_dlg_ok"
// (no sender) to the window that opened it and closes it. Main thread only.
#include "gui/Window.h"

namespace game {

class CCCorruptProfileDlg : public bf::gui::CWindow {
public:
    CCCorruptProfileDlg();
    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
};

} // namespace game
