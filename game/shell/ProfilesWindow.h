#pragma once
// The list of player profiles with New, Delete and OK. New opens a name
// window for a new profile (while fewer than nine exist), Delete asks
// first and then deletes the selected profile with its files, OK makes the
// selected profile current (none when no line is selected), saves and
// tells the main menu "current_profile_changed". Whenever the list is
// empty a name window opens at once, so a profile always exists after it.
// Main thread only.
#include "gui/ButtonWidget.h"
#include "gui/ListWidget.h"
#include "gui/Window.h"

namespace game {

class CProfilesWindow : public bf::gui::CWindow {
public:
    static constexpr int kDeleteTitleId = 13;
    static constexpr int kDeleteTextId = 12;

    CProfilesWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    // Centres the window on the design area.
    void OnShow() override;
    void CenterInParent();

    // The names in slot order with the current profile's line selected;
    // opens a name window when there is no profile; updates the buttons.
    void Refresh();

    bf::gui::CListWidget* GetList() const { return m_List; }
    bf::gui::CButtonWidget* GetNewButton() const { return m_New; }
    bf::gui::CButtonWidget* GetDeleteButton() const { return m_Delete; }
    bf::gui::CButtonWidget* GetOkButton() const { return m_Ok; }

private:
    void UpdateButtons();
    void AskDelete();
    void DeleteSelected();
    void Choose();

    bf::gui::CListWidget* m_List = nullptr;
    bf::gui::CButtonWidget* m_New = nullptr;
    bf::gui::CButtonWidget* m_Delete = nullptr;
    bf::gui::CButtonWidget* m_Ok = nullptr;
};

} // namespace game
