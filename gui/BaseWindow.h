#pragma once
// A top-level widget tree: the GUI manager's root window or the modal child
// of another window. A window holds at most one modal child; while it is
// open the child takes every input event (all count as handled) and is drawn
// on top. A window also keeps the keyboard focus of its tree. Messages of
// its widgets stop here.
#include <boost/intrusive_ptr.hpp>

#include "gui/BaseWidget.h"

namespace bf::gui {

class CBaseWindow;
using CBaseWindowPtr = boost::intrusive_ptr<CBaseWindow>;

class CBaseWindow : public CBaseWidget {
public:
    explicit CBaseWindow(const CPooledString& name);
    // Releases the modal child.
    ~CBaseWindow() override;

    // (0, 0) when not through windows; else the opener's global position
    // plus the own position.
    CVector2 GetGlobalPosition(bool throughWindows) const override;
    // Moves the focus: the old widget hears false, the new one true (each
    // only while active and not removed); the field takes the new widget in
    // any case.
    void SetFocus(CBaseWidget* widget) override;
    // Own content unless hidden, then the modal child on top.
    void Draw(CRenderer& renderer) override;
    // Closes a removed modal child, then updates the open one.
    void OnUpdate() override;

    // Makes the window the modal child, replacing (and closing) an open one.
    virtual void OpenChildWindow(const CBaseWindowPtr& window);
    // Asks the modal child to close; drops it when it agrees.
    virtual void CloseChildWindow();
    // The window became a root or a modal child.
    virtual void OnShow();
    // The window stops being a root or a modal child; false refuses (only
    // the opener's CloseChildWindow listens).
    virtual bool OnClose();

    const CBaseWindowPtr& GetChildWindow() const { return m_ChildWindow; }
    // The window that opened this one (kept after closing).
    CBaseWindow* GetParentWindow() const { return m_ParentWindow; }
    CBaseWidget* GetFocusedWidget() const { return m_FocusedWidget; }

    // Forgets the focused widget when it is the widget or lies below it.
    void ForgetFocusWithin(const CBaseWidget& widget);
    // Forgets the focused widget (the window closes).
    void ClearFocus() { m_FocusedWidget = nullptr; }

    CBaseWindow* GetOwningWindow() override { return this; }

protected:
    // Input: with a modal child, everything goes to it (unless it is
    // inactive or removed) and counts as handled. Without one, keys go to the
    // focused widget first and are then broadcast (handled when the focused
    // widget handled them); pointer events go to the children.
    bool HandlePointerEvent(const CPoint& point, const CPointerEvent& event, bool broadcast) override;
    bool HandleKeyEvent(KeyKind kind, int code, int modifiers, int keyData, bool broadcast) override;

    CBaseWindow* m_ParentWindow = nullptr;
    CBaseWindowPtr m_ChildWindow;
    CBaseWidget* m_FocusedWidget = nullptr;
};

} // namespace bf::gui
