/*
 * Coordinates a label, a button and a list so that they act as one chooser. A press is first
 * offered to the children, whose messages come back through OnMessage and open or close the list;
 * OnMouseDown then handles presses on the label and outside the parts. The open state is kept
 * nowhere but in the list's flags, and ShowList changes them before SetSize, which reads them to
 * work out the height.
 */
#include "gui/ComboBoxWidget.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/Settings.h"
#include "core/TextConversion.h"

namespace bf::gui {

namespace {

constexpr uint32_t kClosed = kWidgetHidden | kWidgetInactive;
constexpr uint32_t kAnchorsFace = kAnchorLeft | kAnchorRight | kAnchorTop;

} // namespace

CComboBoxWidget::CComboBoxWidget() : CComboBoxWidget(CPooledString(), 0, 0) {}

// The list exists from construction on, so methods use it without a null check, while label,
// button and back image are null until LoadFromSettings.
CComboBoxWidget::CComboBoxWidget(const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask | kEventMouseDown), m_List(new CListWidget()) {
    m_List->AddFlags(kClosed);
}

CComboBoxWidget::~CComboBoxWidget() = default;

// ---- size and the list -----------------------------------------------------------

void CComboBoxWidget::SetSize(float width, float) {
    // The caller's height is ignored. With a button 24 high and a list 100 high the result is 24
    // closed and 124 open.
    const float height = ButtonHeight() + (IsListOpen() ? m_List->GetSize().y : 0);
    CWidget::SetSize(width, height);
}

CVector2 CComboBoxWidget::GetPreferredSize() const {
    // The scroll bar is left out because the list is later laid out wider than the label by just
    // that amount. A list preferring 120 with a 16 wide bar counts as 104; with a 20 wide button
    // and a narrower texture and label, the total is 124.
    float width = std::max(m_List->GetPreferredSize().x - m_List->GetScrollBarWidth(), TextureSize(m_BackImage).x);
    if (m_Label) width = std::max(width, m_Label->GetPreferredSize().x);
    const CVector2 button = m_Button ? m_Button->GetPreferredSize() : CVector2(0, 0);
    return CVector2(width + button.x, button.y);
}

void CComboBoxWidget::ShowList(bool open) {
    if (open) {
        m_List->RemoveFlags(kClosed);
        SetSize(m_Size.x, 0);
        m_List->SetPosition(0, ButtonHeight());
        SendToParent("list_showed");
    } else {
        m_List->AddFlags(kClosed);
        SetSize(m_Size.x, 0);
    }
}

void CComboBoxWidget::SetText(const std::u16string& text) {
    if (m_Label) m_Label->SetText(text);
    OnLineSelected();
}

void CComboBoxWidget::OnLineSelected() { SendToParent("line_selected"); }

void CComboBoxWidget::Clear() {
    m_List->Clear();
    SetText(std::u16string());
}

void CComboBoxWidget::SetSelectedIndex(int index, bool notify) {
    m_List->SetSelectedIndex(index, notify);
    // With notify, closing the list and updating the label are left to OnMessage, which reacts to
    // the list's "line_selected".
    if (notify) return;
    ShowList(false);
    if (m_Label) m_Label->SetText(SelectedText());
}

void CComboBoxWidget::OnMessage(const char* message, CBaseWidget* sender) {
    CWidget::OnMessage(message, sender);
    if (!sender) return;
    // The sender is compared as well as the text, so an equal message from another widget changes
    // nothing here.
    if (sender == m_List.get() && strcasecmp(message, "line_selected") == 0) {
        ShowList(false);
        SetText(SelectedText());
    } else if (m_Button && sender == m_Button.get() && std::strcmp(message, "pressed") == 0) {
        ShowList(!IsListOpen());
    }
}

// ---- pointer ---------------------------------------------------------------------

bool CComboBoxWidget::Inside(const CWidgetPtr& widget, const CPoint& point) {
    return widget && widget->GetBoundingQuad().Contains(static_cast<float>(point.x), static_cast<float>(point.y));
}

bool CComboBoxWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    // Remembered because the call below can already open or close the list through OnMessage.
    const uint32_t before = m_List->GetFlags() & kClosed;
    bool taken = CWidget::OnMouseDown(point, button, modifiers, false);
    const bool onLabel = Inside(m_Label, point), onList = Inside(m_List, point), onButton = Inside(m_Button, point);
    if (!broadcast) {
        // Only the label is toggled here; the button has its own path through OnMessage, and
        // handling it twice would undo the toggle.
        if (onLabel) {
            if (!IsListOpen()) {
                PlayWidgetSound(m_OpenSound);
                ShowList(true);
            } else {
                ShowList(false);
            }
            taken = true;
        }
        // A changed flag together with a press on the list alone means that a line was chosen.
        if ((m_List->GetFlags() & kClosed) != before && onList && !onButton && !onLabel)
            PlayWidgetSound(m_SelectSound);
    }
    // Runs for broadcast presses too, which is how a press elsewhere closes the list.
    if (!onLabel && !onList && !onButton && IsListOpen()) ShowList(false);
    return taken;
}

// ---- settings --------------------------------------------------------------------

void CComboBoxWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const core::CSettingsGroup& look = FindTemplate(templates, "combobox_template", element);
    look.GetFixedString("sound_on_open", m_OpenSound);
    look.GetFixedString("sound_on_select", m_SelectSound);
    // On a first load only the list exists, hence the null check.
    for (const CWidgetPtr& part : {CWidgetPtr(m_BackImage), CWidgetPtr(m_Label), CWidgetPtr(m_Button),
                                   CWidgetPtr(m_List)})
        if (part) RemoveChild(part);
    RemoveDeadChildren();

    m_Button = new CButtonWidget();
    m_Button->LoadFromSettings(look, templates);
    m_Label = new CLabelWidget();
    m_Label->LoadFromSettings(look, templates);
    m_Label->SetInsets(ReadInsetsGroup(look, "label_insets"));
    m_BackImage = new CImageWidget(look.GetValue("back_image").c_str(), CPooledString(), 0, 0);
    CSprite& sprite = m_BackImage->GetSprite();
    sprite.SetFlags(sprite.GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
    // The list is replaced, so strings added before loading are gone; the new ones come from the
    // element's "strings" group.
    m_List = new CListWidget(CSprite(), nullptr, nullptr, CPooledString(), 0, kEventMouseWheel);
    m_List->LoadFromSettings(look, templates);
    m_List->SetListHeight(element.GetInt("list_height"));
    // Must precede SetSize below, or the new list would count as open and add its height.
    m_List->AddFlags(kClosed);
    m_Label->SetColor(m_List->GetStateColor(CListWidget::ColorNormal));
    for (const core::CSettingsGroup* child = element.GetChild("strings").FindFirstChild(); child;
         child = child->FindNextSibling())
        if (std::strcmp(child->GetName().GetText(), "string") == 0) m_List->AddString(AnsiToWide(child->GetValue("text")));

    const CVector2 preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    // Continuing the widths above, 124 with a 20 wide button gives a label of 104 and a list of
    // 120.
    const float w = m_Size.x, h = m_Size.y, buttonWidth = m_Button->GetSize().x;
    m_Label->SetSize(w - buttonWidth, h);
    m_Label->SetAnchors(kAnchorsFace);
    m_BackImage->SetSize(m_Label->GetSize().x, h);
    m_BackImage->SetAnchors(kAnchorsFace);
    m_Button->SetAnchors(kAnchorRight | kAnchorTop);
    m_Button->SetPosition(m_Label->GetSize().x, 0);
    m_List->SetSize(w - buttonWidth + m_List->GetScrollBarWidth(), m_List->GetPreferredSize().y);
    m_List->SetAnchors(kAnchorsFace);
    AddChild(m_BackImage);
    AddChild(m_Label);
    AddChild(m_Button);
    AddChild(m_List);
    // Comes after AddChild, since the list's message needs this widget as its parent to reach
    // OnMessage and fill the label.
    SetSelectedIndex(element.GetInt("selected"), true);
    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
