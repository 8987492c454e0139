/*
 * Builds the damaged-save notice from its settings element, lets the opener add lines of detail,
 * and on OK informs the parent window before marking itself for removal.
 */
#include "game/shell/CorruptProfileDlg.h"

#include <cstring>

#include "core/Settings.h"
#include "gui/LabelWidget.h"

namespace game {

CCCorruptProfileDlg::CCCorruptProfileDlg()
    : CWindow(bf::CSprite(), bf::CPooledString(bf::CFixedString<char, 16>("corrupt_dlg")))
{
    const bf::core::CSettingsGroup* element = FindElement("corrupt_dlg");
    // Without the element the dialog loads from an empty group, so it may have no label; AddDetail
    // allows for that.
    LoadFromSettings(element ? *element : bf::core::CSettingsGroup::GetEmptyGroup(), GetTemplates());
    UpdateLayout();
}

void CCCorruptProfileDlg::AddDetail(const std::u16string& text)
{
    const bf::gui::CWidgetPtr child = FindChild("message_label", true);
    auto* label = dynamic_cast<bf::gui::CLabelWidget*>(child.get());
    if (!label || text.empty())
        return;
    const std::u16string shown = label->GetText();
    // Repeated calls add up: "A" and then "B" give the template's text, A and B on three lines.
    label->SetText(shown.empty() ? text : shown + u"\n" + text);
}

void CCCorruptProfileDlg::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    CWindow::OnMessage(message, sender);
    if (!message || std::strcmp(message, "pressed") != 0 || !sender ||
        !bf::core::SettingsName("ok_button").Equals(sender->GetName()))
        return;
    // The parent may close this dialog while it handles the message.
    const boost::intrusive_ptr<CCCorruptProfileDlg> self(this);
    if (bf::gui::CBaseWindow* parent = GetParentWindow())
        parent->OnMessage("corrupt_dlg_ok", nullptr);
    // Still touches this object after the parent's handler, which is why self is held until here.
    AddFlags(bf::gui::kWidgetRemoved);
}

} // namespace game
