#pragma once
// What the application core asks of the GUI manager.
//
// The GUI toolkit lives in a higher layer (gui); core declares here exactly
// the operations the application, the window procedure and the input
// replayer call, and CGuiManager implements them. The application gets its
// GUI manager from the factory the higher layers install
// (CApplication::SetServiceFactories).
//
// Windows. Core handles windows as CWindowPtr, an intrusive pointer to their
// bf::misc::CRefCountedObj base: bf::gui::CBaseWindow (a CRefCountedObj
// through its widget base) converts to it implicitly, and both pointers share
// the window's one reference count. The GUI manager turns it back into its
// window type (a static_cast is safe: only windows are handed over), and
// answers GetChildWindow for the windows it holds.
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "platform/Window.h"

namespace bf::core {

class CRendererInterface;

using CWindowPtr = boost::intrusive_ptr<bf::misc::CRefCountedObj>;

class CGuiManagerInterface {
public:
    virtual ~CGuiManagerInterface() = default;

    // --- Frame ---
    // Switches to a pending root window, then updates the widget tree.
    virtual void Update() = 0;
    // Draws the root window; -1 without a root.
    virtual int Render(CRendererInterface& renderer) = 0;

    // --- Window messages ---
    // One keyboard or mouse message of the main window, in window pixels.
    virtual void HandleWindowMessage(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam) = 0;
    // Sets the capture count to 0 and releases the system capture.
    virtual void ReleaseMouseCapture() = 0;
    // The area of the window that shows the design space and the scale
    // (window pixels per design unit); the renderer calls it.
    virtual void SetViewport(const CRectF& view, const CVector2& scale) = 0;

    // --- Root window ---
    // The window becomes the root at the next Update.
    virtual void SetRootWindow(const CWindowPtr& window) = 0;
    virtual CWindowPtr GetRootWindow() const = 0;
    // The window's modal child window (CBaseWindow::GetChildWindow); null
    // when none.
    virtual CWindowPtr GetChildWindow(const CWindowPtr& window) const = 0;
    // Drops the pending and the current root window.
    virtual void ReleaseWindows() = 0;

    // --- Events in root-window (design-space) coordinates ---
    // button: 0 left, 1 right, 2 middle; modifiers: Shift 1, Ctrl 2, Alt 4;
    // time goes to the input listeners (0 from the replayer).
    virtual void OnMouseDown(const CPoint& point, int button, int modifiers, uint32_t time) = 0;
    virtual void OnMouseUp(const CPoint& point, int button, int modifiers, uint32_t time) = 0;
    virtual void OnMouseMove(const CPoint& point, int modifiers, uint32_t time) = 0;
    virtual void OnDoubleClick(const CPoint& point, int modifiers) = 0;
    // steps: the wheel delta divided by 120.
    virtual void OnMouseWheel(const CPoint& point, int steps, int modifiers) = 0;
    // key: the framework key code; lParam: the key message's lParam.
    virtual void OnKeyDown(unsigned key, int modifiers, platform::LParam lParam) = 0;
    virtual void OnKeyUp(unsigned key, int modifiers, platform::LParam lParam) = 0;
    virtual void OnChar(char16_t character, int modifiers, platform::LParam lParam) = 0;

    // --- Widget kinds and the cursor ---
    // Registers the standard widget kinds with the widget factory.
    virtual void RegisterWidgetKinds() = 0;
    // CCursorManager::Apply: applies the current cursor.
    virtual void ApplyCursor() = 0;
    // CCursorManager::Refresh: re-applies it (WM_SETCURSOR).
    virtual void RefreshCursor() = 0;
    // CCursorManager::Draw: the software cursor.
    virtual void DrawCursor(CRendererInterface& renderer) = 0;
};

} // namespace bf::core
