/*
 * Ticks the box of the current profile's difficulty when built and turns the ticks back into a
 * stored difficulty on OK. Box changes reach OnMessage and go on to Select; the OK press goes to
 * Confirm, while Cancel only asks the parent to close its child. Confirm stores first and then
 * branches on the parent's name: under the main menu it leads to "start_main", elsewhere it closes
 * the dialog and passes the change to the root window. Whether the start notice was shown is
 * remembered for the whole process, not per dialog.
 */
#include "game/ui/DifficulityDialog.h"

#include <cstring>

#include "core/Application.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GenericDialog.h"
#include "game/ui/WindowKit.h"

namespace game {

namespace {

// Same order as EDifficulty, because the index of a box is used directly as the difficulty.
constexpr const char* kBoxNames[3] = {"casual", "advanced", "expert"};

bool g_StartNoticeShown = false;

CProfile* CurrentProfile()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

// Tells the main menu to begin the main story.
void SendStartMain(bf::gui::CBaseWindow* dialog)
{
    if (bf::gui::CBaseWindow* menu = dialog ? dialog->GetParentWindow() : nullptr)
        menu->OnMessage("start_main", dialog);
}

} // namespace

void CDifficulityDialog::ResetStartNotice()
{
    g_StartNoticeShown = false;
}

CDifficulityDialog::CDifficulityDialog()
{
    LoadWindowElement(*this, "difficulity_dlg");
    for (int i = 0; i < 3; ++i) {
        m_Boxes[i] = FindChildAs<bf::gui::CCheckboxWidget>(*this, kBoxNames[i], true);
        if (m_Boxes[i])
            m_Boxes[i]->SetChecked(false, false);
    }
    const CProfile* profile = CurrentProfile();
    m_OldDifficulty = profile ? profile->GetDifficulty() : kCasual;
    // A stored value outside 0..2 leaves all three boxes clear; OK pressed then stores nothing.
    if (m_OldDifficulty >= kCasual && m_OldDifficulty <= kExpert && m_Boxes[m_OldDifficulty])
        m_Boxes[m_OldDifficulty]->SetChecked(true, false);
    UpdateLayout();
}

void CDifficulityDialog::Select(const bf::gui::CBaseWidget* box)
{
    // The sender is ticked again even if the click had just cleared it, so a click cannot leave
    // the group empty.
    for (bf::gui::CCheckboxWidget* each : m_Boxes)
        if (each)
            each->SetChecked(each == box, false);
}

void CDifficulityDialog::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    if (!message || !sender)
        return;
    if (std::strcmp(message, "check_changed") == 0) {
        for (bf::gui::CCheckboxWidget* box : m_Boxes)
            if (box && box == sender)
                Select(box);
        return;
    }
    if (std::strcmp(message, "pressed") != 0)
        return;
    if (IsNamed(sender, "ok_button")) {
        Confirm();
    } else if (IsNamed(sender, "cancel_button")) {
        if (m_ParentWindow)
            m_ParentWindow->CloseChildWindow();
    }
}

void CDifficulityDialog::Confirm()
{
    CProfile* profile = CurrentProfile();
    int chosen = -1;
    // Counts down, so the lowest ticked box would win if several were ticked; -1 remains when none
    // is.
    for (int i = kExpert; i >= kCasual; --i)
        if (m_Boxes[i] && m_Boxes[i]->IsChecked())
            chosen = i;
    if (profile && chosen >= 0)
        profile->SetDifficulty(chosen);
    const int now = profile ? profile->GetDifficulty() : m_OldDifficulty;

    bf::gui::CBaseWindow* parent = m_ParentWindow;
    if (IsNamed(parent, "main_menu_window")) {
        if (g_StartNoticeShown) {
            SendStartMain(this);
            return;
        }
        // Set when the notice opens, not when it is confirmed.
        g_StartNoticeShown = true;
        CGenericDialogPtr notice = CGenericDialog::Create(CGenericDialog::kOk);
        notice->SetMessage(kStartNoticeTextId)
            .SetUserData(this)
            .SetOkCallback([](CGenericDialog&, void* dialog) {
                SendStartMain(static_cast<CDifficulityDialog*>(dialog));
            });
        OpenChildWindow(notice);
        return;
    }
    // Closing drops the last reference to this dialog but one: keep it
    // until the handling ends.
    const boost::intrusive_ptr<CDifficulityDialog> self(this);
    if (parent)
        parent->CloseChildWindow();
    if (IsRootWindow("main_game_window"))
        if (bf::core::CApplication* app = bf::core::CApplication::GetInstance())
            if (auto* play = dynamic_cast<CDifficultyListener*>(app->GetRootWindow().get()))
                play->ApplyDifficultyToScene();
    // Counts only a step down from expert: 2 to 1 counts, 2 to 2 and 1 to 0 do not. The main menu
    // branch has returned before this.
    if (profile && m_OldDifficulty == kExpert && now < kExpert)
        profile->CountDifficultyChange();
}

} // namespace game
