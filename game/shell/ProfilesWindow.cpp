/*
 * Shows the player profiles in a list and lets the player add, delete or choose one. Refresh
 * rebuilds the list from the profile manager, so line i stands for profile i, and DeleteSelected
 * and Choose rely on that match to turn the selected line back into a profile. Changes come in
 * through OnMessage: "profiles_modified" rebuilds the list, while a press goes to the name window,
 * to AskDelete or to Choose.
 */
#include "game/shell/ProfilesWindow.h"

#include <cstring>

#include "game/profile/ProfileManager.h"
#include "game/shell/EditProfileWindow.h"
#include "game/ui/GenericDialog.h"
#include "game/ui/WindowKit.h"

namespace game {

CProfilesWindow::CProfilesWindow()
{
    LoadWindowElement(*this, "user_profiles");
    m_List = FindChildAs<bf::gui::CListWidget>(*this, "profiles_list", false);
    m_New = FindChildAs<bf::gui::CButtonWidget>(*this, "new", false);
    m_Delete = FindChildAs<bf::gui::CButtonWidget>(*this, "delete", false);
    m_Ok = FindChildAs<bf::gui::CButtonWidget>(*this, "ok", false);
    Refresh();
    UpdateLayout();
}

// CenterOnDesign works from the parent window's position, so the centring is done when the window
// is shown and not in the constructor.
void CProfilesWindow::OnShow()
{
    CWindow::OnShow();
    CenterInParent();
}

void CProfilesWindow::CenterInParent()
{
    CenterOnDesign(*this);
}

void CProfilesWindow::Refresh()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    // Without a manager the count is 0, so the loop below never touches the null pointer.
    const int count = profiles ? profiles->GetProfileCount() : 0;
    if (m_List) {
        m_List->Clear();
        // Stays -1 when no listed profile is the current one, which leaves no line to select.
        int current = -1;
        for (int i = 0; i < count; ++i) {
            const CProfile* profile = profiles->GetProfile(i);
            m_List->AddString(profile->GetName().Chars());
            if (profile == profiles->GetCurrentProfile())
                current = i;
        }
        m_List->SetSelectedIndex(current, false);
    }
    // The buttons follow the list as shown, before the name window adds
    // its profile.
    UpdateButtons();
    if (count == 0)
        OpenChildWindow(CEditProfileWindow::CreateNew());
}

void CProfilesWindow::UpdateButtons()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    const int count = profiles ? profiles->GetProfileCount() : 0;
    if (m_New)
        m_New->SetDisabled(count >= CProfileManager::kMaxProfiles);
    if (m_Delete)
        m_Delete->SetDisabled(count == 0);
    if (m_Ok)
        m_Ok->SetDisabled(count == 0);
}

void CProfilesWindow::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    if (!message)
        return;
    // Handled before the sender is checked, so this message works without a sender.
    if (std::strcmp(message, "profiles_modified") == 0) {
        Refresh();
        return;
    }
    // A button missing from the layout is a null member. Without this test a null sender would
    // match it below.
    if (!sender)
        return;
    if (std::strcmp(message, "line_selected") == 0 && sender == m_List) {
        UpdateButtons();
    } else if (std::strcmp(message, "pressed") == 0) {
        CProfileManager* profiles = CProfileManager::GetInstance();
        if (sender == m_New) {
            if (profiles && profiles->GetProfileCount() < CProfileManager::kMaxProfiles)
                OpenChildWindow(CEditProfileWindow::CreateNew());
        } else if (sender == m_Delete) {
            AskDelete();
        } else if (sender == m_Ok) {
            Choose();
        }
    }
}

void CProfilesWindow::AskDelete()
{
    if (!m_List || m_List->GetSelectedIndex() < 0)
        return;
    CGenericDialogPtr question = CGenericDialog::CreateWithTitle(CGenericDialog::kYesNo);
    // The callback captures nothing; it gets this window back through the user data.
    question->SetTitle(kDeleteTitleId).SetMessage(kDeleteTextId).SetUserData(this).SetYesCallback(
        [](CGenericDialog&, void* window) { static_cast<CProfilesWindow*>(window)->DeleteSelected(); });
    OpenChildWindow(question);
}

void CProfilesWindow::DeleteSelected()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    // The selection is read again when Yes is pressed, so the line selected at that moment counts,
    // not the one from when the question opened.
    if (profiles && m_List && m_List->GetSelectedIndex() >= 0)
        profiles->DeleteProfile(profiles->GetProfile(m_List->GetSelectedIndex()));
    // With no profile left this opens the name window in the place of the
    // question, which holds itself alive until its press is handled.
    Refresh();
}

void CProfilesWindow::Choose()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    if (!profiles)
        return;
    // The choice is made before the parent is told, so its handler already finds the new current
    // profile.
    profiles->SelectProfile(m_List ? profiles->GetProfile(m_List->GetSelectedIndex()) : nullptr);
    profiles->SaveAll();
    // The menu may replace this window while it hears the news.
    const boost::intrusive_ptr<CProfilesWindow> self(this);
    if (bf::gui::CBaseWindow* parent = GetParentWindow())
        parent->OnMessage("current_profile_changed", this);
    // Set after the message, so the parent hears from a window not yet marked as removed.
    AddFlags(bf::gui::kWidgetRemoved);
}

} // namespace game
