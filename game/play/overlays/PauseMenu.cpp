/*
 * Turns button presses in the pause window into messages for the parent window or into dialogs
 * opened over the menu. The constructor loads the window and keeps a pointer to each button;
 * OnMessage then compares the sender with those pointers. Child dialogs report back through the
 * same OnMessage, which closes them. The edition is read once, at construction, and decides both
 * the third button's label and its action.
 */
#include "game/play/overlays/PauseMenu.h"

#include <string>

#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/StringTable.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/DifficulityDialog.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/WindowKit.h"
#include "gui/ButtonWidget.h"

namespace game {

namespace {

constexpr const char kWindowId[] = "pause_window";

// Null when the button is missing; the class copes with that, since it only compares or casts the
// pointer.
bf::gui::CBaseWidget* FindButton(const bf::gui::CWindow& menu, const char* name)
{
    bf::gui::CBaseWidget* button = menu.FindChild(name, true).get();
    if (!button)
        bf::CLog::GetInstance().Print("game", 2, "properties/gui.xml: the window \"%s\" has no button \"%s\"",
                                      kWindowId, name);
    return button;
}

} // namespace

CPauseMenu::CPauseMenu()
{
    LoadWindowElement(*this, kWindowId);
    m_Continue = FindButton(*this, "continue");
    m_Options = FindButton(*this, "options");
    m_Achievements = FindButton(*this, "achievements");
    m_MainMenu = FindButton(*this, "main_menu");
    const CProfileManager* profiles = CProfileManager::GetInstance();
    m_CeMode = profiles && profiles->IsCeMode();
    if (!m_CeMode)
        if (auto* button = dynamic_cast<bf::gui::CButtonWidget*>(m_Achievements))
            if (const char16_t* text = bf::CStringTable::GetInstance().GetText(kDifficultyText))
                button->SetText(text);
    // The base layout runs first because the placement below reads GetSize.
    CBaseWidget::UpdateLayout();
    UpdateLayout();
}

void CPauseMenu::UpdateLayout()
{
    const bf::CPoint design = DesignSize();
    const float scale = static_cast<float>(design.y) / static_cast<float>(kDesignHeight);
    const bf::CVector2 size = GetSize();
    // Centres the scaled size: a width of 400 at scale 0.5 on a 1000-wide design gives x = (1000 -
    // 200) / 2 = 400. kRaise is not scaled.
    SetPosition((static_cast<float>(design.x) - size.x * scale) / 2,
                (static_cast<float>(design.y) - size.y * scale) / 2 - kRaise);
    bf::CMatrix3 transform;
    transform.MakeScale(scale, scale);
    SetTransform(transform);
    // The cast gives null when no child is open or the child is the difficulty dialog.
    if (auto* options = dynamic_cast<COptionsWindow*>(GetChildWindow().get()))
        options->CenterOnScreen();
}

void CPauseMenu::TellParent(const char* message)
{
    if (bf::gui::CBaseWindow* parent = GetParentWindow())
        parent->OnMessage(message, this);
}

void CPauseMenu::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    const std::string text = message ? message : "";
    if (text == "options_window_ok" || text == "options_window_cancel" || text == "ach_window_close") {
        CloseChildWindow();
        return;
    }
    // The null check matters: a button that was not found is null too and would match a null
    // sender.
    if (text != "pressed" || !sender)
        return;
    if (sender == m_Continue) {
        TellParent("ingame_menu_wnd_closed");
    } else if (sender == m_Options) {
        boost::intrusive_ptr<COptionsWindow> options(new COptionsWindow());
        OpenChildWindow(options);
        options->CBaseWidget::UpdateLayout();
        options->CenterOnScreen();
    } else if (sender == m_MainMenu) {
        TellParent("back_to_main");
    } else if (sender == m_Achievements) {
        if (m_CeMode) {
            TellParent("open_ach_wnd");
            return;
        }
        boost::intrusive_ptr<CDifficulityDialog> dialog(new CDifficulityDialog());
        OpenChildWindow(dialog);
        CenterOnDesign(*dialog);
        dialog->UpdateLayout();
    }
}

} // namespace game
