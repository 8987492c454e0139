/*
 * Edits one profile name and passes the result to the profile manager and the opener. The
 * constructor binds the controls and, in new mode, adds the profile straight away, so m_Profile is
 * what both ways out work on. Confirm cleans the name, compares it with the other profiles through
 * SameName and stores it; Refuse undoes the addition. Both end by flagging the window for removal,
 * while a name already taken leaves it open.
 */
#include "game/shell/EditProfileWindow.h"

#include <cstring>

#include "core/StringTable.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GenericDialog.h"
#include "game/ui/WindowKit.h"

namespace game {

namespace {

// Lower case for the letters of the scripts a player name is likely in
// (Latin, Greek, Cyrillic), from our own table rather than the process
// locale, so that the same names clash on every machine.
char16_t FoldCase(char16_t c)
{
    // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    // This capital's small letter lies in the block before, so it must be caught ahead of the pair
    // rule, which would turn it into 0x179.
    if (c == 0x178)
        return 0xFF;
    // The five codes left out have no partner beside them in this block.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Pairs of capital and small letter, even first, except where the
        // block shifts its pairs by one.
        const bool oddFirst = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Small letters map to themselves: 0x139 and 0x13A both give 0x13A in the shifted ranges,
        // 0x100 and 0x101 both give 0x101 elsewhere.
        return oddFirst ? static_cast<char16_t>(c + (c % 2)) : static_cast<char16_t>(c | 1);
    }
    // 0x3A2 is an unassigned gap in the Greek capitals.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<char16_t>(c + 0x20);
    // These capitals stand before the main alphabet and their small letters after it, hence the
    // wider step: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 0x50);
    return c;
}

} // namespace

CEditProfileWindowPtr CEditProfileWindow::CreateNew()
{
    return CEditProfileWindowPtr(new CEditProfileWindow(kNewProfile, nullptr));
}

CEditProfileWindowPtr CEditProfileWindow::CreateRename(CProfile* profile)
{
    return CEditProfileWindowPtr(new CEditProfileWindow(kRename, profile));
}

CEditProfileWindow::CEditProfileWindow(int mode, CProfile* profile) : m_Mode(mode), m_Profile(profile)
{
    LoadWindowElement(*this, "edit_profile");
    m_Edit = FindChildAs<bf::gui::CEditWidget>(*this, "edit", false);
    m_Ok = FindChildAs<bf::gui::CButtonWidget>(*this, "ok", false);
    m_Cancel = FindChildAs<bf::gui::CButtonWidget>(*this, "cancel", false);
    CProfileManager* profiles = CProfileManager::GetInstance();
    // Counted before AddProfile below; afterwards the new profile would be included and the count
    // could not be 0.
    if (m_Cancel && (!profiles || profiles->GetProfileCount() == 0))
        m_Cancel->SetDisabled(true);
    if (m_Edit)
        m_Edit->SetMaxChars(kMaxNameChars);
    // AddProfile gives null when all slots are used; the field is then not filled in and m_Profile
    // stays null.
    if (m_Mode == kNewProfile && profiles)
        m_Profile = profiles->AddProfile(bf::CStringTable::GetInstance().GetText(kDefaultNameTextId));
    if (m_Edit && m_Profile) {
        const std::u16string name = m_Profile->GetName().Chars();
        m_Edit->SetText(name);
        SetFocus(m_Edit);
        // The whole name is selected, so that typing replaces the default.
        m_Edit->SetSelection(0, static_cast<int>(name.size()));
    }
    if (m_Ok && (!m_Edit || m_Edit->GetText().empty()))
        m_Ok->SetDisabled(true);
    UpdateLayout();
}

CProfile::Name CEditProfileWindow::SanitizeName(const std::u16string& text)
{
    // One place of the capacity is kept for the terminator.
    std::u16string name = text.substr(0, CProfile::Name::kCapacity - 1);
    for (char16_t& c : name)
        if (c == u'$')
            c = u'S';
    CProfile::Name result;
    result.Assign(name.c_str());
    return result;
}

bool CEditProfileWindow::SameName(const CProfile::Name& a, const CProfile::Name& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    // Folding maps one character to one character, so names of different length can be ruled out
    // above.
    for (size_t i = 0; i < a.GetLength(); ++i)
        if (FoldCase(a.GetChar(i)) != FoldCase(b.GetChar(i)))
            return false;
    return true;
}

bool CEditProfileWindow::OnChar(char16_t character, int modifiers, int keyData, bool broadcast)
{
    if (character == u' ')
        return true;
    return CWindow::OnChar(character, modifiers, keyData, broadcast);
}

void CEditProfileWindow::OnShow()
{
    CWindow::OnShow();
    CenterOnDesign(*this);
}

void CEditProfileWindow::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    // Refusing a null sender also keeps a button the layout lacks, whose pointer is null, from
    // matching below.
    if (!message || !sender)
        return;
    if (std::strcmp(message, "text_changed") == 0 && sender == m_Edit) {
        if (m_Ok)
            m_Ok->SetDisabled(m_Edit->GetText().empty());
    } else if (std::strcmp(message, "pressed") == 0) {
        if (sender == m_Ok)
            Confirm();
        else if (sender == m_Cancel)
            Refuse();
    }
}

void CEditProfileWindow::Confirm()
{
    if (!m_Edit || m_Edit->GetText().empty())
        return;
    CProfileManager* profiles = CProfileManager::GetInstance();
    // The cleaned name is the one compared, since it is the one stored: "A$" clashes with an
    // existing "AS".
    const CProfile::Name name = SanitizeName(m_Edit->GetText());
    for (int i = 0; profiles && i < profiles->GetProfileCount(); ++i) {
        const CProfile* other = profiles->GetProfile(i);
        // The profile being edited is passed over, so a rename may keep its name or change only
        // the case.
        if (other && other != m_Profile && SameName(other->GetName(), name)) {
            CGenericDialogPtr taken = CGenericDialog::CreateWithTitle(CGenericDialog::kOk);
            taken->SetTitle(kNameTakenTitleId).SetMessage(kNameTakenTextId);
            OpenChildWindow(taken);
            return;
        }
    }
    if (m_Profile) {
        m_Profile->SetName(name.Chars());
        if (m_Mode == kNewProfile && profiles)
            profiles->SelectProfile(m_Profile);
    }
    // The opener may replace this window while it hears the news.
    const CEditProfileWindowPtr self(this);
    if (bf::gui::CBaseWindow* parent = GetParentWindow())
        parent->OnMessage(IsNamed(parent, "main_menu_window") ? "current_profile_changed" : "profiles_modified",
                          this);
    AddFlags(bf::gui::kWidgetRemoved);
}

void CEditProfileWindow::Refuse()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    // In rename mode there is nothing to undo, because the name is written only by Confirm.
    if (m_Mode == kNewProfile && profiles && m_Profile)
        profiles->DeleteProfile(m_Profile);
    // After the deletion the pointer must not be used again.
    m_Profile = nullptr;
    AddFlags(bf::gui::kWidgetRemoved);
}

} // namespace game
