/*
 * Routes input, drawing and updates between a window's own widgets and its one modal child, and
 * keeps the keyboard focus of the tree. While a child window is set, pointer and key events go to
 * it alone, but drawing and updating still cover both. The opener owns the child through a counted
 * pointer; the child's link back and the focus are plain pointers, which the destructor and
 * ForgetFocusWithin clear.
 */
#include "gui/BaseWindow.h"

#include "gui/Widget.h"

namespace bf::gui {

namespace {
constexpr uint32_t kNoInput = kWidgetInactive | kWidgetRemoved;
}

CBaseWindow::CBaseWindow(const CPooledString& name) : CBaseWidget(name) {}

CBaseWindow::~CBaseWindow() {
    // A modal child held elsewhere must not reach its opener any more.
    if (m_ChildWindow) m_ChildWindow->m_ParentWindow = nullptr;
    m_ChildWindow.reset();
}

CVector2 CBaseWindow::GetGlobalPosition(bool throughWindows) const {
    if (!throughWindows) return CVector2(0, 0);
    // Positions add up along the chain of openers: a window at (10, 5) opened by a root at (100,
    // 50) gives (110, 55).
    const CVector2 base = m_ParentWindow ? m_ParentWindow->GetGlobalPosition(true) : CVector2(0, 0);
    return base.Add(m_Position);
}

void CBaseWindow::SetFocus(CBaseWidget* widget) {
    if (widget == m_FocusedWidget) return;
    if (m_FocusedWidget && !(m_FocusedWidget->GetFlags() & kNoInput)) {
        if (auto* old = dynamic_cast<CWidget*>(m_FocusedWidget)) old->SetFocused(false);
    }
    if (widget && !(widget->GetFlags() & kNoInput)) {
        if (auto* focused = dynamic_cast<CWidget*>(widget)) focused->SetFocused(true);
    }
    // Stored last, so both SetFocused calls run while the field still names the old widget.
    m_FocusedWidget = widget;
}

// Climbs from the focused widget through its parents; the walk ends at the first object that is
// not a CWidget.
void CBaseWindow::ForgetFocusWithin(const CBaseWidget& widget) {
    for (CBaseWidget* w = m_FocusedWidget; w;) {
        if (w == &widget) {
            m_FocusedWidget = nullptr;
            return;
        }
        auto* child = dynamic_cast<CWidget*>(w);
        w = child ? child->GetParent() : nullptr;
    }
}

bool CBaseWindow::HandlePointerEvent(const CPoint& point, const CPointerEvent& event, bool broadcast) {
    // The local pointer keeps the child alive even if its handler closes it.
    const CBaseWindowPtr child = m_ChildWindow;
    if (!child) return DispatchPointerEvent(point, event, broadcast);
    if (!(child->GetFlags() & kNoInput)) CallPointerEvent(*child, child->ParentToLocal(point), event, broadcast);
    return true;
}

bool CBaseWindow::HandleKeyEvent(KeyKind kind, int code, int modifiers, int keyData, bool broadcast) {
    const CBaseWindowPtr child = m_ChildWindow;
    if (child) {
        if (!(child->GetFlags() & kNoInput)) CallKeyEvent(*child, kind, code, modifiers, keyData, broadcast);
        return true;
    }
    // A key handler may drop the last outside reference to this window, and the broadcast below
    // still needs it.
    const CKeepAlive self(this);
    bool handled = false;
    if (m_FocusedWidget && !(m_FocusedWidget->GetFlags() & kNoInput))
        handled = CallKeyEvent(*m_FocusedWidget, kind, code, modifiers, keyData, broadcast);
    BroadcastKeyEvent(kind, code, modifiers, keyData);
    return handled;
}

void CBaseWindow::Draw(CRenderer& renderer) {
    if (!(m_Flags & kWidgetHidden)) CBaseWidget::Draw(renderer);
    if (const CBaseWindowPtr child = m_ChildWindow) child->Render(renderer);
}

void CBaseWindow::OnUpdate() {
    CBaseWidget::OnUpdate();
    // A child that refuses to close stays set and is still updated below.
    if (m_ChildWindow && (m_ChildWindow->GetFlags() & kWidgetRemoved)) CloseChildWindow();
    if (const CBaseWindowPtr child = m_ChildWindow) child->UpdateTree();
}

void CBaseWindow::OpenChildWindow(const CBaseWindowPtr& window) {
    if (!window) return;
    // The copy is needed because the argument may refer to a pointer that OnClose or the
    // assignment below changes, such as m_ChildWindow itself.
    const CBaseWindowPtr shown = window;
    if (const CBaseWindowPtr old = m_ChildWindow) {
        old->OnClose(); // replaced whatever it answers
        old->ClearFocus();
    }
    m_ChildWindow = shown;
    shown->m_ParentWindow = this;
    shown->OnShow();
}

void CBaseWindow::CloseChildWindow() {
    const CBaseWindowPtr child = m_ChildWindow;
    if (!child || !child->OnClose()) return;
    child->ClearFocus();
    // The close hook may have opened another child: that one stays.
    if (m_ChildWindow == child) m_ChildWindow.reset();
}

void CBaseWindow::OnShow() {}

bool CBaseWindow::OnClose() { return true; }

} // namespace bf::gui
