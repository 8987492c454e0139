// The application's reaction to its window and the display: activity, the
// main window's messages, screen-mode changes and the cursor clip.
#include "core/Application.h"
#include "core/InputRecorder.h"
#include "core/Log.h"
#include "core/SystemIntegration.h"

namespace bf::core {

using namespace platform;

namespace {

const char* const kChannel = "app";

bool KeyHeld(int virtualKey)
{
    // Reads the key as it is now, not as it was when the message was queued, and keeps only the
    // held-down bit.
    return (GetAsyncKeyState(virtualKey) & kKeyDownState) != 0;
}

} // namespace

// --- Activity ---

void CApplication::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    // The new value must be stored first, because UpdateActive works the running state out from
    // the fields.
    m_Activated = activated;
    UpdateActive();
}

void CApplication::SetMinimised(bool minimised)
{
    if (minimised == m_Minimised)
        return;
    m_Minimised = minimised;
    UpdateActive();
}

void CApplication::UpdateActive()
{
    // The session lock counts here but not in IsActive, so m_Running can be false while IsActive
    // is true. Nothing below runs unless the combined state changes, however many messages report
    // it.
    const bool running = m_Activated && !m_Minimised && !m_Locked;
    if (running == m_Running)
        return;
    m_Running = running;

    // Time keeps running when activity is lost during loading. This test must come before m_State
    // changes below: on return from StateLoadingInactive the clock is still told to resume.
    if (!(m_State == StateLoading && !running))
        CTimeManager::GetInstance().Pause(!running);

    if (running) {
        if (m_State == StateLoadingInactive)
            m_State = StateLoading;
        // The clip was lifted when activity was lost; the stored rectangle brings it back.
        ApplyCursorClip();
        // Resumes only what the application itself paused. The flag also prevents a second pause
        // when WM_SIZE has already made one for the same minimise.
        if (m_MediaPausedByApp) {
            PauseMedia(false);
            m_MediaPausedByApp = false;
        }
    } else {
        // Only full-screen loading gets its own state; in a window it stays StateLoading.
        // FrameUpdate keeps working in both.
        if (m_Renderer && m_Renderer->IsFullscreen() && m_State == StateLoading)
            m_State = StateLoadingInactive;
        // Mouse capture, clip and hidden cursor would all get in the way of other programs, so
        // they're given up here. m_CursorClip itself is kept for the return.
        if (m_GuiManager)
            m_GuiManager->ReleaseMouseCapture();
        ClipCursor(nullptr);
        if (m_SystemIntegration)
            m_SystemIntegration->ShowSystemCursor(true);
        if (!m_MediaPausedByApp) {
            PauseMedia(true);
            m_MediaPausedByApp = true;
        }
    }
    // Called last, when state, time, cursor and media already match the new value.
    OnActiveChanged(running);
}

// --- Cursor clip ---

void CApplication::SetCursorClip(bool enable, const CRect& rect)
{
    // Stored before use, since ApplyCursorClip reads the fields, and kept so that the clip can be
    // set again after a move, a mode change or a return to activity.
    m_CursorClipEnabled = enable;
    m_CursorClip = rect;
    if (enable)
        ApplyCursorClip();
    else
        ClipCursor(nullptr);
}

void CApplication::ApplyCursorClip()
{
    if (!m_CursorClipEnabled || !m_SystemIntegration)
        return;
    // The two corners go from design to client to screen coordinates. With scale 1.40625 and view
    // (240, 0), a clip of the whole 1024x768 design becomes (240, 0) to (1680, 1080) in the client
    // area, then moves by the window's position.
    const CVector2 a = DesignToWindow(CVector2(static_cast<float>(m_CursorClip.x), static_cast<float>(m_CursorClip.y)));
    const CVector2 b = DesignToWindow(CVector2(static_cast<float>(m_CursorClip.x + m_CursorClip.width),
                                               static_cast<float>(m_CursorClip.y + m_CursorClip.height)));
    CPoint topLeft(static_cast<int>(a.x), static_cast<int>(a.y));
    CPoint bottomRight(static_cast<int>(b.x), static_cast<int>(b.y));
    m_SystemIntegration->ClientToScreen(topLeft);
    m_SystemIntegration->ClientToScreen(bottomRight);
    const Rect screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    ClipCursor(&screen);
}

// --- Window messages ---

void CApplication::OnWindowMessage()
{
    if (!m_SystemIntegration)
        return;
    // Held by reference, so the results set below reach the platform object.
    CCurrentMessage& current = m_SystemIntegration->GetCurrentMessage();
    // After Shutdown the GUI and the device are released, so messages get the default handling
    // only.
    if (m_ShutDown) {
        m_SystemIntegration->DefaultHandling();
        return;
    }
    const WindowHandle window = current.window;
    const uint32_t message = current.message;
    const WParam wParam = current.wParam;
    const LParam lParam = current.lParam;

    // A case that breaks goes on to the GUI manager and the default handling; one that returns
    // keeps the message from both.
    switch (message) {
    case WM_MOVE:
        // The clip is in screen coordinates and goes stale when the window moves.
        if (m_Renderer && !m_Renderer->IsFullscreen())
            ApplyCursorClip();
        break;
    case WM_SIZE: {
        if (wParam == SIZE_MAXIMIZED) {
            // The window is never maximised.
            PostMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
            return;
        }
        const bool minimised = wParam == SIZE_MINIMIZED;
        if (minimised != m_Minimised) {
            if (minimised) {
                if (!m_MediaPausedByApp) {
                    PauseMedia(true);
                    m_MediaPausedByApp = true;
                }
            } else {
                // Lets FrameRender draw the restored window once, even if activation hasn't
                // arrived yet.
                m_ForcedRedraw = true;
                if (m_MediaPausedByApp) {
                    PauseMedia(false);
                    m_MediaPausedByApp = false;
                }
            }
        }
        // Set directly and not through SetMinimised, as the media and redraw steps above needed
        // the old value for comparison.
        m_Minimised = minimised;
        UpdateActive();
        break;
    }
    case WM_CLOSE:
    case WM_QUIT:
    case WM_ENDSESSION:
        Quit();
        break;
    case WM_ACTIVATEAPP:
        m_Activated = wParam != 0;
        UpdateActive();
        current.result = 0;
        return;
    case WM_SETCURSOR:
        if (m_GuiManager)
            m_GuiManager->RefreshCursor();
        current.result = 1;
        break;
    case WM_KEYDOWN:
        // Ctrl+Alt+P or Ctrl+Alt+F1 starts the replay named "replay", or stops a running one.
        // Returning keeps the keystroke from the GUI.
        if (KeyHeld(VK_MENU) && KeyHeld(VK_CONTROL) && (wParam == 'P' || wParam == static_cast<WParam>(VK_F1))) {
            CInputReplayer& replayer = CInputReplayer::GetInstance();
            if (replayer.IsActive()) {
                replayer.Stop();
            } else {
                replayer.Load(u"replay");
                replayer.Start();
            }
            current.result = 1;
            return;
        }
        break;
    case WM_SYSCOMMAND:
        // The system menu never opens from the keyboard.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return;
        break;
    case WM_WTSSESSION_CHANGE:
        m_Locked = wParam == WTS_SESSION_LOCK;
        // A locked session is treated like a loss of focus: time, media and the cursor clip follow
        // through UpdateActive.
        UpdateActive();
        current.result = 0;
        return;
    default:
        break;
    }

    // The GUI sees input only while the game is active, but the default handling runs either way,
    // so the window goes on behaving normally in the background.
    if (IsActive() && m_GuiManager)
        m_GuiManager->HandleWindowMessage(window, message, wParam, lParam);
    m_SystemIntegration->DefaultHandling();
}

// --- Screen modes ---

bool CApplication::SetWindowSize(bool fullscreen, bool trueColour, int width, int height)
{
    // Keeps the size as asked, even if the change fails or the window is fitted smaller, and
    // GetWindowSize reports this size, not the real one.
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    return ChangeScreenMode(fullscreen, trueColour, width, height);
}

void CApplication::GetWindowSize(int& width, int& height) const
{
    width = m_RequestedWidth;
    height = m_RequestedHeight;
}

bool CApplication::ChangeScreenMode(bool fullscreen, bool trueColour, int width, int height)
{
    OnBeforeScreenModeChange(fullscreen, trueColour, width, height);
    CLog& log = CLog::GetInstance();

    // Taken before the device is released or reset, for the comparison at the end. Without a
    // renderer the old mode counts as 0 by 0 in a window.
    const int oldWidth = m_Renderer ? m_Renderer->GetWidth() : 0;
    const int oldHeight = m_Renderer ? m_Renderer->GetHeight() : 0;
    const bool oldTrueColour = m_Renderer ? m_Renderer->IsTrueColour() : false;
    const bool oldFullscreen = m_Renderer ? m_Renderer->IsFullscreen() : false;

    if (width == 0 || height == 0) {
        if (m_SystemIntegration)
            m_SystemIntegration->GetDesktopSize(width, height);
        trueColour = true;
        fullscreen = true;
    }

    if (fullscreen && m_Renderer) {
        // A listed mode of that size (either orientation) with the same
        // colour flag is taken as asked; one of that size with the other
        // flag turns the flag round; otherwise the last listed mode.
        const std::vector<CDisplayMode>& modes = m_Renderer->GetDisplayModes();
        bool exact = false;
        bool sizeOnly = false;
        for (const CDisplayMode& mode : modes) {
            const bool sameSize = (mode.width == width && mode.height == height) ||
                                  (mode.width == height && mode.height == width);
            if (!sameSize)
                continue;
            // An exact match ends the search, even after an entry that matched by size alone; the
            // other way round the search goes on. If 1024x768 is listed only without true colour,
            // a request for it with true colour keeps the size and drops the colour flag.
            if (mode.trueColour == trueColour) {
                exact = true;
                break;
            }
            sizeOnly = true;
        }
        if (!exact) {
            if (sizeOnly) {
                // With an empty list neither branch applies and the request goes through as it
                // stands.
                trueColour = !trueColour;
            } else if (!modes.empty()) {
                width = modes.back().width;
                height = modes.back().height;
                trueColour = modes.back().trueColour;
            }
        }
    }

    // Paused so that the time the switch takes doesn't count as game time.
    CTimeManager::GetInstance().Pause(true);

    if (oldFullscreen && !fullscreen && m_Renderer) {
        // The device leaves full screen before the window is restyled.
        m_Renderer->ReleaseDevice(true);
        m_Renderer->OnDeviceReset();
        m_Renderer->CreateOrResetDevice(width, height, false);
    }

    // Only windows are fitted to the work area; a full-screen size is used as chosen above.
    if (!fullscreen) {
        const CRect fitted = FitWindowSize(width, height);
        width = fitted.width;
        height = fitted.height;
    }

    log.Print(kChannel, 1, "change screen mode...");
    bool changed = false;
    // The window changes first and the renderer follows only if that worked. If either fails,
    // changed stays false and no hook is called, but the steps after this block still run.
    if (m_SystemIntegration && m_SystemIntegration->SetWindowMode(fullscreen, trueColour, width, height) &&
        (!m_Renderer || m_Renderer->SetMode(fullscreen, trueColour, width, height))) {
        // Compares the size after fitting or mode choice, not the one asked for, so a request that
        // ends in the present mode returns false.
        changed = width != oldWidth || height != oldHeight || trueColour != oldTrueColour ||
                  fullscreen != oldFullscreen;
        log.Print(kChannel, 1, "screen mode changed");
        if (changed)
            OnScreenModeChanged(fullscreen, trueColour, width, height);
    }

    CTimeManager::GetInstance().Pause(false);
    m_Minimised = false;
    UpdateActive();
    // UpdateActive returns early when the running state is the same, so the clip is applied here
    // as well to follow the new window and scale.
    ApplyCursorClip();
    log.Print(kChannel, 1, "change screen mode complete");
    return changed;
}

CRect CApplication::FitWindowSize(int width, int height)
{
    if (!m_SystemIntegration)
        return CRect(0, 0, width, height);
    CRect outer(0, 0, width, height);
    // Grows the rectangle from client to outer size; the difference is the room the frame and
    // caption need.
    m_SystemIntegration->ClientToWindowSize(outer);

    int dpiX = 96;
    int dpiY = 96;
    GetLogicalDpi(dpiX, dpiY);
    const double scaleX = dpiX / 96.0;
    const double scaleY = dpiY / 96.0;
    // Sizes grow with the display's DPI, 96 being scale 1: at 144 DPI a 1024x768 request becomes
    // 1536x1152 when that fits.
    const int outerWidth = static_cast<int>(outer.width * scaleX);
    const int outerHeight = static_cast<int>(outer.height * scaleY);
    width = static_cast<int>(width * scaleX);
    height = static_cast<int>(height * scaleY);

    CRect area;
    m_SystemIntegration->GetWorkArea(area);
    if (outerWidth > area.width || outerHeight > area.height) {
        // What is left of the work area once the frame and a margin of 15 scaled units are taken
        // off. The larger of the two sizes isn't kept even if only the other one was too big.
        width = static_cast<int>(area.width - (outerWidth - width) - 15 * scaleX);
        height = static_cast<int>(area.height - (outerHeight - height) - 15 * scaleY);
        const CPoint design = m_Renderer ? m_Renderer->GetSourceSize() : CPoint();
        // Guards both divisions below; without a known design size the window simply fills the
        // room left.
        if (design.x > 0 && design.y > 0 && height > 0) {
            const double aspect = static_cast<double>(design.x) / design.y;
            // Shrinks the side that is too long for the design's shape. With 993x674 left for a
            // 1024x768 design, 1.473 is above 1.333, so the width becomes 898 and the height
            // stays.
            if (static_cast<double>(width) / height > aspect)
                width = static_cast<int>(height * aspect);
            else
                height = static_cast<int>(width / aspect);
        }
    }
    return CRect(0, 0, width, height);
}

} // namespace bf::core
