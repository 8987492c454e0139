#pragma once
// The invisible watcher behind a widget's tool tip. It covers its owner
// (anchored on every side), never takes an event, and once the pointer has
// rested over it for more than 500 ms asks its window to show the text 30
// pixels below where the pointer last moved. The tip stays until the
// pointer leaves; coming back starts the wait again. A window that is not
// the topmost one (a modal child lies over it) shows nothing, and the tip
// still counts as shown until the pointer leaves.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "core/StringTable.h"
#include "gui/Widget.h"

namespace bf::gui {

class CToolTipHelperWidget : public CWidget {
public:
    // Named "ToolTipHelperWidget", hidden, watching moves.
    CToolTipHelperWidget();
    ~CToolTipHelperWidget() override;

    // Starts the wait in the hit-tested pass; a broadcast outside ends it
    // and hides a shown tip. Always false.
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    // Shows the tip once the wait is over.
    void OnUpdate() override;
    // Attaches, then anchors on all four sides.
    void SetParent(CBaseWidget* parent) override;

    // "$" references are resolved.
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return m_Text.GetResolved(); }
    void ResetHoverTime() { m_Waiting = false; }
    bool IsShown() const { return m_Shown; }

private:
    // The wait runs from the hover start (time-manager milliseconds; any
    // value, 0 included, is a time).
    bool m_Waiting = false;
    int m_HoverStart = 0;
    bool m_Shown = false;
    CPoint m_LastPoint;
    CLocalizedString m_Text;
};

} // namespace bf::gui
