#pragma once
// The notice that the saved game is damaged: its OK sends "corrupt_dlg_ok"
// (no sender) to the window that opened it and closes it. Main thread only.
#include <string>

#include "gui/Window.h"

namespace game {

class CCCorruptProfileDlg : public bf::gui::CWindow {
public:
    CCCorruptProfileDlg();
    // Adds a line under the template's text in its "message_label" (what
    // was set aside); nothing without that label or for an empty text.
    void AddDetail(const std::u16string& text);
    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
};

} // namespace game
