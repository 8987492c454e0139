/*
 * Builds a strip of tab buttons with one panel each and shows a single panel at a time. The tabs
 * come from LoadFromSettings, which lays out the strip, gives the panels a common size and then
 * selects one. Button and panel share an index in m_Tabs, and m_Selected is the index of the shown
 * pair. A button's "pressed" message reaches OnMessage, which finds the index by its sender;
 * SelectPanel then swaps the old and new pairs and tells the parent.
 */
#include "gui/TabWidget.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/Settings.h"
#include "core/TextConversion.h"

namespace bf::gui {

namespace {

constexpr uint32_t kPanelHidden = kWidgetHidden | kWidgetInactive;
constexpr uint32_t kAnchorAll = kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom;
constexpr int kPanelLayer = 2;
constexpr int kBackImageLayer = 1;
// Below the back image's 1 and the panels' 2, while loading gives the buttons 3 and up, so
// selecting a tab moves its button to the other side of both.
constexpr int kSelectedButtonLayer = -1;

} // namespace

CTabWidget::CTabWidget() : CTabWidget(CPooledString(), 0, 0) {}

CTabWidget::CTabWidget(const CPooledString& name, int layer, uint32_t eventMask) : CWidget(name, layer, eventMask) {}

CTabWidget::~CTabWidget() = default;

// ---- tabs ------------------------------------------------------------------------

CWidgetPtr CTabWidget::GetPanel(int index) const {
    return index >= 0 && index < GetCount() ? m_Tabs[index].panel : CWidgetPtr();
}

CButtonWidgetPtr CTabWidget::GetTabButton(int index) const {
    return index >= 0 && index < GetCount() ? m_Tabs[index].button : CButtonWidgetPtr();
}

// Case-sensitive; with equal names the first panel wins. FindPanel passes the -1 for an unknown
// name to GetPanel, whose range check turns it into null.
int CTabWidget::FindPanelIndex(const char* name) const {
    for (int i = 0; i < GetCount(); ++i)
        if (std::strcmp(m_Tabs[i].panel->GetName().GetText(), name) == 0) return i;
    return -1;
}

CWidgetPtr CTabWidget::FindPanel(const char* name) const { return GetPanel(FindPanelIndex(name)); }

void CTabWidget::SelectPanel(int index) {
    // Selecting the shown tab again is ignored, so the parent gets no second message.
    if (index < 0 || index >= GetCount() || index == m_Selected) return;
    const CTab& shown = m_Tabs[index];
    shown.panel->RemoveFlags(kPanelHidden);
    shown.button->SetDisabled(true);
    shown.button->SetLayer(kSelectedButtonLayer);
    if (m_Selected >= 0) {
        const CTab& before = m_Tabs[m_Selected];
        before.panel->AddFlags(kPanelHidden);
        before.button->SetDisabled(false);
        before.button->SetLayer(ButtonLayer(m_Selected));
    }
    // Set before the notification, so the new index is in place when the parent's handler runs.
    m_Selected = index;
    OnPanelSelected();
}

void CTabWidget::OnPanelSelected() { SendToParent("panel_selected"); }

void CTabWidget::OnMessage(const char* message, CBaseWidget* sender) {
    // The parent's handler may drop this widget.
    const CKeepAlive alive(this);
    CWidget::OnMessage(message, sender);
    if (!sender || strcasecmp(message, "pressed") != 0) return;
    for (int i = 0; i < GetCount(); ++i)
        if (m_Tabs[i].button.get() == sender) {
            SelectPanel(i);
            return;
        }
}

// ---- size ------------------------------------------------------------------------

CVector2 CTabWidget::GetPreferredSize() const {
    if (m_Tabs.empty()) return CVector2(0, 0);
    // The last tab stands for all, since SizePanels has made the panels equal. A 400 by 300 panel
    // under a button 30 high gives 400 by 330.
    const CVector2 panel = m_Tabs.back().panel->GetSize(), button = m_Tabs.back().button->GetSize();
    return m_Vertical ? CVector2(panel.x + button.x, panel.y) : CVector2(panel.x, panel.y + button.y);
}

// Needs at least one tab, and the back image still at its own size. The first pass finds the
// largest extent on each axis, the second gives it to every panel.
void CTabWidget::SizePanels() {
    // At least the back image under the panels, and along the strip at
    // least the tabs with the room after them.
    const CVector2 back = m_BackImage->GetSize();
    const CButtonWidget& last = *m_Tabs.back().button;
    const CVector2 end = last.GetPosition().Add(last.GetSize());
    // For a strip on top, a back image of 300 by 200, overlap 5, a last tab ending at 340 and
    // margin 10 start the common size at 350 by 195.
    CVector2 common = m_Vertical ? CVector2(back.x - m_BackImageOverlap, std::max(back.y, end.y + m_StripEndMargin))
                                 : CVector2(std::max(back.x, end.x + m_StripEndMargin), back.y - m_BackImageOverlap);
    for (const CTab& tab : m_Tabs) {
        tab.panel->UpdateLayout();
        const CVector2 size = tab.panel->GetSize();
        common = CVector2(std::max(common.x, size.x), std::max(common.y, size.y));
    }
    for (const CTab& tab : m_Tabs) {
        tab.panel->SetSize(common.x, common.y);
        tab.panel->UpdateLayoutPositions();
    }
}

// ---- settings --------------------------------------------------------------------

void CTabWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const core::CSettingsGroup& look = FindTemplate(templates, "tab_template", element);
    const CWidgetInsets insets = ReadInsetsGroup(look, "tab_insets");
    m_FirstTabOffset = look.GetFloat("tab_offset_left");
    m_StripEndMargin = look.GetFloat("tab_offset_right");
    m_BackImageOverlap = look.GetFloat("tab_offset_bottom");
    const float space = look.GetFloat("tab_space");
    m_Vertical = look.GetBool("alignment_left");

    // Children of "tabs" with another name than "tab" are skipped.
    std::vector<const core::CSettingsGroup*> tabElements;
    for (const core::CSettingsGroup* child = element.GetChild("tabs").FindFirstChild(); child;
         child = child->FindNextSibling())
        if (std::strcmp(child->GetName().GetText(), "tab") == 0) tabElements.push_back(child);
    const int count = static_cast<int>(tabElements.size());

    // Each button starts where the previous one ends, less the overlap.
    float along = m_FirstTabOffset;
    for (int i = 0; i < count; ++i) {
        CTab tab;
        tab.button = new CButtonWidget();
        tab.button->LoadFromSettings(look, templates);
        tab.button->SetAnchors(kAnchorLeft | kAnchorTop);
        tab.button->SetText(AnsiToWide(tabElements[i]->GetValue("caption")));
        const CVector2 preferred = tab.button->GetPreferredSize();
        tab.button->SetSize(preferred.x, preferred.y);
        if (i > 0) {
            // The new tab is not in m_Tabs yet, so the last entry is the previous one. If that
            // starts at 10 and is 80 wide, a space of 5 puts this button at 85.
            const CButtonWidget& previous = *m_Tabs.back().button;
            along = m_Vertical ? previous.GetPosition().y + previous.GetSize().y - space
                               : previous.GetPosition().x + previous.GetSize().x - space;
        }
        if (m_Vertical)
            tab.button->SetPosition(0, along);
        else
            tab.button->SetPosition(along, 0);

        tab.panel = new CWidget(CPooledString(), 0, 0);
        tab.panel->LoadFromSettings(*tabElements[i], templates);
        // Comes after loading, so the template's insets replace any the panel has loaded.
        tab.panel->SetInsets(insets);
        const CVector2 button = tab.button->GetSize();
        if (m_Vertical)
            tab.panel->SetPosition(button.x, 0);
        else
            tab.panel->SetPosition(0, button.y);
        tab.panel->SetLayer(kPanelLayer);
        tab.button->SetLayer(count + 2 - i);
        m_Tabs.push_back(tab);
    }

    if (m_Vertical) {
        // One column width: the widest button's.
        float widest = 0;
        for (const CTab& tab : m_Tabs) widest = std::max(widest, tab.button->GetSize().x);
        for (const CTab& tab : m_Tabs) {
            // Widths of 60, 90 and 75 all become 90, and the panels, until now placed by their own
            // button's width, move to x 90.
            tab.button->SetSize(widest, tab.button->GetSize().y);
            tab.panel->SetPosition(widest, 0);
        }
    }

    if (count > 0) {
        m_BackImage = new CImageWidget(look.GetValue("back_image").c_str(), CPooledString(), 0, 0);
        for (const CTab& tab : m_Tabs) {
            tab.panel->SetAnchors(kAnchorAll);
            AddChild(tab.button);
        }
        // Measures the back image, so it must run before that is stretched below; GetPreferredSize
        // in turn needs the panel sizes set here.
        SizePanels();
        const CVector2 preferred = GetPreferredSize();
        SetSize(preferred.x, preferred.y);

        m_BackImage->SetLayer(kBackImageLayer);
        CSprite& sprite = m_BackImage->GetSprite();
        sprite.SetFlags(sprite.GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
        m_BackImage->SetAnchors(kAnchorAll);
        const CVector2 panelAt = m_Tabs.back().panel->GetPosition();
        if (m_Vertical) {
            m_BackImage->SetPosition(panelAt.x - m_BackImageOverlap, 0);
            m_BackImage->SetSize(m_Size.x - panelAt.x + m_BackImageOverlap, m_Size.y);
        } else {
            // The image reaches into the strip by the overlap: in a widget of 400 by 330 with
            // panels at y 30 and overlap 5, it starts at 25 and is 305 high, ending at the bottom
            // edge.
            m_BackImage->SetPosition(0, panelAt.y - m_BackImageOverlap);
            m_BackImage->SetSize(m_Size.x, m_Size.y - panelAt.y + m_BackImageOverlap);
        }
        AddChild(m_BackImage);

        for (const CTab& tab : m_Tabs) {
            // Every panel starts hidden; SelectPanel below reveals one and also runs the selection
            // notification during loading.
            tab.panel->AddFlags(kPanelHidden);
            AddChild(tab.panel);
        }
        // A "selected" outside the tabs would leave every panel hidden: the
        // first tab is shown instead.
        const int selected = element.GetInt("selected");
        SelectPanel(selected >= 0 && selected < count ? selected : 0);
    }

    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
