/*
 * Builds a message box from a template, keeps the buttons its mode needs and routes their presses
 * to one of two callbacks. The constructor looks up the children once and later calls work on
 * those pointers, each of which may be null when the template lacks the child. The setters return
 * the dialog so that they can be chained before it is opened. Placing waits until OnShow, because
 * it depends on the laid out size and on the parent's position. ShowNextFileNotice uses the same
 * box for queued file notices.
 */
#include "game/ui/GenericDialog.h"

#include <cstring>

#include "core/Application.h"
#include "core/StringTable.h"
#include "game/profile/DesignSize.h"
#include "game/profile/FileNotices.h"

namespace game {

namespace {

constexpr const char* kButtonNames[4] = {"ok_button", "cancel_button", "yes_button", "no_button"};
// Indices into kButtonNames and m_Buttons; the three must keep one order.
enum { kOkButton, kCancelButton, kYesButton, kNoButton };
constexpr float kButtonGap = 25.0f;
constexpr float kButtonRowFromBottom = 100.0f;

// The buttons each mode keeps.
bool Uses(int mode, int button)
{
    switch (mode) {
    case CGenericDialog::kOk:
        return button == kOkButton;
    case CGenericDialog::kOkCancel:
        return button == kOkButton || button == kCancelButton;
    // A mode other than kOk and kOkCancel counts as Yes/No, as it does in OnShow.
    default:
        return button == kYesButton || button == kNoButton;
    }
}

// A direct child of that name, or null.
bf::gui::CWidget* DirectChild(bf::gui::CBaseWidget& window, const char* name)
{
    const bf::gui::CWidgetPtr child = window.FindChild(name, false);
    return child.get();
}

bool NameIs(const bf::gui::CBaseWidget* widget, const char* name)
{
    return widget && bf::core::SettingsName(name).Equals(widget->GetName());
}

} // namespace

CGenericDialogPtr CGenericDialog::Create(int mode)
{
    return CGenericDialogPtr(new CGenericDialog(mode, "generic_dialog_without_title"));
}

CGenericDialogPtr CGenericDialog::CreateWithTitle(int mode)
{
    return CGenericDialogPtr(new CGenericDialog(mode, "generic_dialog_with_title"));
}

CGenericDialog::CGenericDialog(int mode, const char* templateId) : m_Mode(mode)
{
    const bf::core::CSettingsGroup* element = FindElement(templateId);
    // An unknown template loads as an empty group: the dialog then has no buttons and no label,
    // which the null checks further on allow for.
    LoadFromSettings(element ? *element : bf::core::CSettingsGroup::GetEmptyGroup(), GetTemplates());
    for (int i = 0; i < 4; ++i)
        m_Buttons[i] = DirectChild(*this, kButtonNames[i]);
    m_MessageLabel = dynamic_cast<bf::gui::CLabelWidget*>(DirectChild(*this, "message_label"));
    for (int i = 0; i < 4; ++i)
        if (m_Buttons[i] && !Uses(mode, i))
            m_Buttons[i]->AddFlags(bf::gui::kWidgetHidden | bf::gui::kWidgetRemoved);
}

CGenericDialog& CGenericDialog::SetMessage(int textId)
{
    if (m_MessageLabel)
        m_MessageLabel->SetText(bf::CStringTable::GetInstance().GetText(textId));
    return *this;
}

CGenericDialog& CGenericDialog::SetTitle(int)
{
    return *this;
}

CGenericDialog& CGenericDialog::SetOkCallback(Callback callback)
{
    m_Positive = std::move(callback);
    return *this;
}

CGenericDialog& CGenericDialog::SetYesCallback(Callback callback)
{
    // Yes and OK share one slot, as do No and Cancel, so the later of two such calls replaces the
    // earlier.
    return SetOkCallback(std::move(callback));
}

CGenericDialog& CGenericDialog::SetCancelCallback(Callback callback)
{
    m_Negative = std::move(callback);
    return *this;
}

CGenericDialog& CGenericDialog::SetNoCallback(Callback callback)
{
    return SetCancelCallback(std::move(callback));
}

CGenericDialog& CGenericDialog::SetUserData(void* userData)
{
    // Handed to the callbacks as it is; the dialog does not own it, so it must stay valid until a
    // button is pressed.
    m_UserData = userData;
    return *this;
}

void CGenericDialog::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    if (!message || std::strcmp(message, "pressed") != 0)
        return;
    // A callback may close the window that holds this dialog.
    const CGenericDialogPtr self(this);
    if (NameIs(sender, "ok_button") || NameIs(sender, "yes_button")) {
        if (m_Positive)
            m_Positive(*this, m_UserData);
    } else if (NameIs(sender, "cancel_button") || NameIs(sender, "no_button")) {
        if (m_Negative)
            m_Negative(*this, m_UserData);
    }
    // Reached on a press from a sender of another name too, which closes the dialog without a
    // callback.
    AddFlags(bf::gui::kWidgetRemoved);
}

void CGenericDialog::OnShow()
{
    CWindow::OnShow();
    // Must come before GetSize, since the button row and the centring are worked out from the
    // size.
    UpdateLayout();
    const bf::CVector2 size = GetSize();
    const float row = size.y - kButtonRowFromBottom;
    if (m_Mode == kOk) {
        if (bf::gui::CWidget* ok = m_Buttons[kOkButton])
            ok->SetPosition((size.x - ok->GetSize().x) / 2, row);
    } else {
        bf::gui::CWidget* first = m_Buttons[m_Mode == kOkCancel ? kOkButton : kYesButton];
        bf::gui::CWidget* second = m_Buttons[m_Mode == kOkCancel ? kCancelButton : kNoButton];
        // The gap straddles the middle: in a dialog 600 wide a first button 150 wide starts at
        // 137.5 and ends at 287.5, and the second starts at 312.5.
        if (first)
            first->SetPosition(size.x / 2 - first->GetSize().x - kButtonGap / 2, row);
        if (second)
            second->SetPosition(size.x / 2 + kButtonGap / 2, row);
    }
    // The fixed design size serves only when there is no application to ask.
    bf::CPoint design(kDesignWidth, kDesignHeight);
    if (bf::core::CApplication* app = bf::core::CApplication::GetInstance())
        design = app->GetRenderer()->GetSourceSize();
    bf::CVector2 parent(0, 0);
    if (m_ParentWindow)
        parent = m_ParentWindow->GetGlobalPosition(true);
    // The position is relative to the parent, so the parent's global place is taken off: design
    // width 1024, dialog 600 and parent at 100 give 212 - 100 = 112.
    SetPosition((static_cast<float>(design.x) - size.x) / 2 - parent.x,
                (static_cast<float>(design.y) - size.y) / 2 - parent.y);
}

bool ShowNextFileNotice(bf::gui::CBaseWindow& owner)
{
    CFileNotices& notices = CFileNotices::GetInstance();
    // Tested before TakeNext, so a notice stays queued while the owner already has a child window.
    if (!notices.HasPending() || owner.GetChildWindow())
        return false;
    CGenericDialogPtr dialog = CGenericDialog::Create(CGenericDialog::kOk);
    const std::u16string text = notices.TakeNext();
    if (bf::gui::CLabelWidget* label = dialog->GetMessageLabel())
        label->SetText(text);
    owner.OpenChildWindow(dialog);
    return true;
}

} // namespace game
