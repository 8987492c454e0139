#pragma once
// Tabbed panels: a row of tab buttons along the top (or, with
// "alignment_left", a column down the left) over a back image and a stack
// of panels, of which one is shown. Pressing a tab's button shows its panel
// and hides the one shown before; the shown tab's button is disabled and
// drawn lowest, so the other buttons overlap it. Each panel is a plain
// widget loaded from its "tab" element with its own layout of children.
// The children's messages reach the parent first, unchanged; the tab widget
// tells its parent "panel_selected" whenever the shown panel changes.
//
// Main thread only.
#include <vector>

#include "gui/ButtonWidget.h"
#include "gui/ImageWidget.h"

namespace bf::gui {

class CTabWidget : public CWidget {
public:
    CTabWidget();
    CTabWidget(const CPooledString& name, int layer, uint32_t eventMask);
    ~CTabWidget() override;

    // (0, 0) without tabs; else a panel plus the strip beside or above it.
    CVector2 GetPreferredSize() const override;
    // Passed on; a tab button's "pressed" selects its tab.
    void OnMessage(const char* message, CBaseWidget* sender) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // "panel_selected" to the parent.
    virtual void OnPanelSelected();

    // Shows the tab's panel and hides the previous one; an index outside the
    // tabs or the shown one changes nothing.
    void SelectPanel(int index);
    int GetSelectedIndex() const { return m_Selected; }
    int GetCount() const { return static_cast<int>(m_Tabs.size()); }
    // Null outside the tabs.
    CWidgetPtr GetPanel(int index) const;
    CButtonWidgetPtr GetTabButton(int index) const;
    // The first panel of that name (its "id"); null or -1 when none.
    CWidgetPtr FindPanel(const char* name) const;
    int FindPanelIndex(const char* name) const;
    const CImageWidgetPtr& GetBackImage() const { return m_BackImage; }

private:
    struct CTab {
        CButtonWidgetPtr button;
        CWidgetPtr panel;
    };

    // The layer of an unselected tab's button: earlier tabs lie higher.
    int ButtonLayer(int index) const { return GetCount() + 2 - index; }
    void SizePanels();

    CImageWidgetPtr m_BackImage;
    std::vector<CTab> m_Tabs;
    int m_Selected = -1;
    float m_FirstTabOffset = 0;
    float m_StripEndMargin = 0;
    float m_BackImageOverlap = 0;
    bool m_Vertical = false;
};

using CTabWidgetPtr = boost::intrusive_ptr<CTabWidget>;

} // namespace bf::gui
