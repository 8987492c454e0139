/*
 * Lets the pointer stay over a widget for a while, then has the window show a tool tip.
 * OnMouseMove records whether a wait runs, when it began and the last point; OnUpdate compares
 * that with the clock, so the tip appears without a further move.
 */
#include "gui/ToolTipHelperWidget.h"


#include "core/TimeManager.h"
#include "gui/Window.h"

namespace bf::gui {

namespace {

constexpr int kRestMs = 500;
constexpr int kBelowPointer = 30;

// The innermost modal window of the chain that holds the window.
CBaseWindow* TopmostWindow(CBaseWindow* window) {
    // Climbs only while the window is its parent's modal child; a window nested in another way
    // stops the climb.
    while (window->GetParentWindow() && window->GetParentWindow()->GetChildWindow().get() == window)
        window = window->GetParentWindow();
    while (window->GetChildWindow()) window = window->GetChildWindow().get();
    return window;
}

int NowMs() { return CTimeManager::GetInstance().GetTime(); }

} // namespace

CToolTipHelperWidget::CToolTipHelperWidget()
    : CWidget(CPooledString(CFixedString<char, 88>("ToolTipHelperWidget")), 0, kEventMouseMove) {
    m_Flags = kWidgetHidden;
}

CToolTipHelperWidget::~CToolTipHelperWidget() = default;

void CToolTipHelperWidget::SetText(const std::u16string& text) { m_Text.Assign(text); }

void CToolTipHelperWidget::SetParent(CBaseWidget* parent) {
    CWidget::SetParent(parent);
    SetAnchors(kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom);
}

bool CToolTipHelperWidget::OnMouseMove(const CPoint& point, int, bool broadcast) {
    const bool inside = HitTest(point);
    if (!broadcast && inside) {
        // A running wait keeps its start, so the 500 ms count from the first move over the widget,
        // while the point follows the latest one.
        if (!m_Waiting) {
            m_Waiting = true;
            m_HoverStart = NowMs();
        }
        m_LastPoint = point;
    } else if (broadcast && !inside) {
        if (m_Shown) {
            if (CBaseWindow* owner = GetOwningWindow())
                if (auto* window = dynamic_cast<CWindow*>(TopmostWindow(owner))) window->HideToolTip();
            m_Shown = false;
        }
        m_Waiting = false;
    }
    return false;
}

void CToolTipHelperWidget::OnUpdate() {
    if (!m_Waiting || m_Shown) return;
    // Widened to 64 bits so that the difference cannot overflow an int; at exactly 500 ms the wait
    // goes on.
    if (static_cast<int64_t>(NowMs()) - m_HoverStart <= kRestMs) return;
    CBaseWindow* owner = GetOwningWindow();
    if (owner && TopmostWindow(owner) == owner) {
        if (auto* window = dynamic_cast<CWindow*>(owner)) {
            const CVector2 global = GetGlobalPosition(false);
            // The last point is local to this widget: (10, 5) with the widget at (100, 200) gives
            // (110, 235).
            const CPoint at(m_LastPoint.x + RoundToInt(global.x), m_LastPoint.y + RoundToInt(global.y) + kBelowPointer);
            window->ShowToolTip(at, m_Text.GetResolved());
        }
    }
    m_Waiting = false;
    m_Shown = true;
}

} // namespace bf::gui
