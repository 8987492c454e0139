/*
 * Runs the main window of a standalone application: it creates and restyles the window, pumps its
 * messages, draws frames between them and keeps a second copy of the program from running.
 * Messages arrive at a static procedure, which hands them through a file-wide instance pointer to
 * the object. There each one is written into a shared message record, offered to the window's own
 * handling and, if that declines, passed to the application, which reads the same record. The
 * window class must be registered through Init before SetWindowMode can create the window.
 * Teardown goes the other way round, window first and class after it.
 */
#include "core/StandaloneApplicationWindows.h"

#include "core/Application.h"
#include "core/Log.h"

namespace bf::core {

using namespace platform;

namespace {

// Set by the constructor, so the last object built receives the messages. The destructor clears it
// only if it still points to the object being destroyed.
CStandaloneApplicationWindows* g_Instance = nullptr;

} // namespace

const char16_t* const CStandaloneApplicationWindows::kWindowClassName = u"BFMainWindow";
const char16_t* const CStandaloneApplicationWindows::kIconName = u"IDI_MAIN_ICON";

// --- CTaskbarThumbnail ---

CTaskbarThumbnail::CTaskbarThumbnail() : m_Available(IsTaskbarThumbnailAvailable()) {}

void CTaskbarThumbnail::Attach(WindowHandle window, const std::u16string& iconName)
{
    m_Window = window;
    m_IconName = iconName;
}

void CTaskbarThumbnail::SetIconic(bool)
{
    // Only a desktop that asks for thumbnails could use the setting.
}

void CTaskbarThumbnail::SendThumbnail(uint16_t, uint16_t)
{
    // Never asked for while unavailable; there is no bitmap to send.
}

// --- CStandaloneApplicationWindows ---

CStandaloneApplicationWindows::CStandaloneApplicationWindows(bool resizable) : m_Resizable(resizable)
{
    g_Instance = this;
    ReadCurrentDisplayMode();
}

CStandaloneApplicationWindows::~CStandaloneApplicationWindows()
{
    // The application must not reach a platform object that is gone.
    if (CApplication* app = CApplication::GetInstance())
        if (app->GetSystemIntegration() == this)
            app->SetSystemIntegration(nullptr);
    // The instance pointer is still set here, so messages sent during destruction reach this
    // object. After an earlier DestroyWindow() the handle, the class flag and the lock are already
    // reset, and none of them is released twice.
    if (m_Window && IsWindow(m_Window))
        platform::DestroyWindow(m_Window);
    if (m_ClassRegistered)
        UnregisterWindowClass(kWindowClassName);
    if (m_InstanceLock)
        CloseInstanceLock(m_InstanceLock);
    if (g_Instance == this)
        g_Instance = nullptr;
}

CStandaloneApplicationWindows* CStandaloneApplicationWindows::GetInstance()
{
    return g_Instance;
}

void CStandaloneApplicationWindows::ReadCurrentDisplayMode()
{
    // Read into a local first, so that a failed query leaves the previously known mode in place.
    DisplayMode mode;
    if (platform::GetCurrentDisplayMode(mode))
        m_CurrentDisplayMode = mode;
}

bool CStandaloneApplicationWindows::RegisterWindowClass()
{
    WindowClass windowClass;
    windowClass.name = kWindowClassName;
    windowClass.style = CS_DBLCLKS;
    windowClass.proc = &CStandaloneApplicationWindows::WindowProc;
    windowClass.iconName = kIconName;
    if (!platform::RegisterWindowClass(windowClass))
        return false;
    m_ClassRegistered = true;
    return true;
}

uint32_t CStandaloneApplicationWindows::GetWindowStyle(bool fullscreen) const
{
    if (fullscreen)
        return kFullscreenStyle;
    return m_Resizable ? kResizableStyle : kFixedStyle;
}

bool CStandaloneApplicationWindows::Init()
{
    if (!RegisterWindowClass())
        return false;
    // Event kinds 1 to 7 start out disabled in the application. This happens only once the class
    // is registered, so a failed Init leaves the application untouched.
    if (CApplication* app = CApplication::GetInstance())
        for (int kind = 1; kind <= 7; ++kind)
            app->SetEventKindEnabled(kind, false);
    return true;
}

void CStandaloneApplicationWindows::Run()
{
    MessageLoop();
}

void CStandaloneApplicationWindows::RunLoop()
{
    MessageLoop();
}

void CStandaloneApplicationWindows::RequestQuit()
{
    // Never reset here, so the quit ends every nested loop and any loop started later, unlike the
    // stop flag.
    m_QuitRequested = true;
}

void CStandaloneApplicationWindows::StopLoop()
{
    m_StopLoop = true;
}

void CStandaloneApplicationWindows::MessageLoop()
{
    // Each pass dispatches at most one message and then draws a frame, so a full queue cannot hold
    // up rendering. A stop requested during a pass still lets that pass finish its frame; a quit
    // leaves before the next frame.
    while (!m_StopLoop) {
        if (!m_QuitRequested) {
            Message message;
            if (PeekMessage(message)) {
                m_LastMessageTime = message.time;
                DispatchMessage(message);
            }
        }
        if (m_QuitRequested)
            break;
        if (CApplication* app = CApplication::GetInstance()) {
            app->FrameUpdate();
            app->FrameRender();
        }
    }
    // Cleared on the way out, so StopLoop ends only the innermost running loop: the loop around it
    // finds the flag false and goes on.
    m_StopLoop = false;
}

void CStandaloneApplicationWindows::DestroyWindow()
{
    // Without a window nothing is released here; a registered class or a held lock then waits for
    // the destructor.
    if (!m_Window)
        return;
    // A window the default handling of WM_CLOSE destroyed is already gone.
    if (IsWindow(m_Window))
        platform::DestroyWindow(m_Window);
    // Reset only after the destruction, so that messages sent by it still match m_Window and get
    // the main window's handling.
    m_Window = nullptr;
    if (m_ClassRegistered) {
        UnregisterWindowClass(kWindowClassName);
        m_ClassRegistered = false;
    }
    if (m_InstanceLock) {
        CloseInstanceLock(m_InstanceLock);
        m_InstanceLock = nullptr;
    }
}

bool CStandaloneApplicationWindows::CheckSingleInstance()
{
    CApplication* app = CApplication::GetInstance();
    const std::u16string product = app ? app->GetProductName() : std::u16string();
    if (product.empty())
        return true;
    // For a product named "Abc" the message is "NotifyAbc" and the lock "AbcMutexBF". Both copies
    // derive the same names, which is how the second one finds the first.
    m_InstanceMessage = RegisterWindowMessage(u"Notify" + product);
    const std::u16string lockName = product + u"MutexBF";
    bool already = false;
    m_InstanceLock = CreateInstanceLock(lockName, m_InstanceMessage, already);
    if (already) {
        // Without a registered message the running copy cannot be woken, but this one still
        // reports that it must not start.
        if (m_InstanceMessage != 0)
            WakeInstance(lockName);
        return false;
    }
    // A guard that cannot be made (logged by the layer) lets this one run.
    return true;
}

bool CStandaloneApplicationWindows::SetWindowMode(bool fullscreen, bool, int width, int height)
{
    const uint32_t style = GetWindowStyle(fullscreen);
    int outerWidth = width;
    int outerHeight = height;
    int x = 0;
    int y = 0;
    if (!fullscreen) {
        // The requested size is that of the client area, so the frame is added around it before
        // centring.
        Rect outer{0, 0, width, height};
        AdjustWindowRect(outer, style);
        outerWidth = outer.Width();
        outerHeight = outer.Height();
        Rect area;
        platform::GetWorkArea(area);
        // Centres the outer rectangle in the work area. With an area from 0 to 1920 and an outer
        // width of 816, x is 960 - 408 = 552.
        x = (area.right - area.left) / 2 + area.left - outerWidth / 2;
        y = (area.bottom - area.top) / 2 + area.top - outerHeight / 2;
    }

    if (m_Window) {
        if (!SetWindowStyle(m_Window, style))
            return false;
        CApplication* app = CApplication::GetInstance();
        CRendererInterface* renderer = app ? app->GetRenderer() : nullptr;
        // Leaving full screen moves the window to the centred position.
        const bool move = renderer && renderer->IsFullscreen() && !fullscreen;
        // The renderer must still report the old mode when this is called, since that is how
        // leaving full screen is recognised. In the other cases SWP_NOMOVE makes the call ignore x
        // and y.
        if (!SetWindowPos(m_Window, fullscreen ? HWND_TOPMOST : HWND_NOTOPMOST, x, y, outerWidth, outerHeight,
                          move ? 0u : SWP_NOMOVE))
            return false;
    } else {
        WindowHandle window = CreateMainWindow(kWindowClassName, u"", style, x, y, outerWidth, outerHeight);
        if (!window)
            return false;
        m_Thumbnail.Attach(window, kIconName);
        // Notices of a locked session do not exist here (see WM_WTSSESSION_CHANGE).
        if (fullscreen)
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        if (CApplication* app = CApplication::GetInstance())
            SetWindowText(window, app->GetWindowTitle());
        ShowWindow(window, SW_SHOW);
        // Stored last: messages sent while the window is being created, titled and shown do not
        // match m_Window yet and get the default handling only.
        m_Window = window;
    }
    m_Thumbnail.SetIconic(fullscreen);
    // The display stays on while full screen.
    SetDisplayRequired(fullscreen);
    return true;
}

bool CStandaloneApplicationWindows::GetDesktopSize(int& width, int& height)
{
    // Answers from the stored mode, read at construction and again on a display change, without
    // asking the system.
    width = m_CurrentDisplayMode.width;
    height = m_CurrentDisplayMode.height;
    return true;
}

CCurrentMessage& CStandaloneApplicationWindows::GetCurrentMessage()
{
    return m_CurrentMessage;
}

LResult CStandaloneApplicationWindows::DefaultHandling()
{
    CCurrentMessage& m = m_CurrentMessage;
    // The result goes into the record as well, because HandleMessage returns what it finds there.
    // A message sent during this call has restored the record by the time the assignment happens.
    m.result = DefWindowProc(m.window, m.message, m.wParam, m.lParam);
    return m.result;
}

void CStandaloneApplicationWindows::GetClientRect(CRect& rect)
{
    Rect client;
    if (!platform::GetClientRect(m_Window, client))
        client = Rect{};
    rect = CRect(0, 0, client.Width(), client.Height());
}

void CStandaloneApplicationWindows::ClientToWindowSize(CRect& rect)
{
    // Always reckons with the windowed style, even while full screen. Only the size changes; the
    // position in rect is kept.
    Rect outer{0, 0, rect.width, rect.height};
    AdjustWindowRect(outer, GetWindowStyle(false));
    rect.width = outer.Width();
    rect.height = outer.Height();
}

void CStandaloneApplicationWindows::GetWorkArea(CRect& rect)
{
    Rect area;
    if (!platform::GetWorkArea(area))
        area = Rect{};
    // Passes on the size only. An area from 60 to 1920 across becomes x 0 and width 1860.
    rect = CRect(0, 0, area.Width(), area.Height());
}

void CStandaloneApplicationWindows::ScreenToClient(CPoint& point)
{
    Point p{point.x, point.y};
    // If the conversion fails, the caller's point stays as it was.
    if (platform::ScreenToClient(m_Window, p))
        point = CPoint(p.x, p.y);
}

void CStandaloneApplicationWindows::ClientToScreen(CPoint& point)
{
    Point p{point.x, point.y};
    if (platform::ClientToScreen(m_Window, p))
        point = CPoint(p.x, p.y);
}

void CStandaloneApplicationWindows::SetCursorPos(const CPoint& point)
{
    platform::SetCursorPos(point.x, point.y);
}

void CStandaloneApplicationWindows::GetCursorPos(CPoint& point)
{
    Point p;
    if (platform::GetCursorPos(p))
        point = CPoint(p.x, p.y);
}

void CStandaloneApplicationWindows::SetCursorRecord(const CSystemCursor& cursor, bool applyNow)
{
    m_Cursor = cursor;
    // Applying also makes a hidden cursor visible. Otherwise the record is merely stored until the
    // next ShowSystemCursor(true).
    if (applyNow)
        ShowSystemCursor(true);
}

void CStandaloneApplicationWindows::GetCursorRecord(CSystemCursor& cursor)
{
    cursor = m_Cursor;
}

void CStandaloneApplicationWindows::ShowSystemCursor(bool show)
{
    // A cursor name takes precedence over the numeric id. Hiding sets no cursor but keeps the
    // record, so showing it again brings back the same one.
    if (show) {
        const CursorHandle cursor =
            m_Cursor.name.GetLength() != 0
                ? LoadCursor(std::u16string(m_Cursor.name.Chars(), m_Cursor.name.GetLength()))
                : LoadCursor(m_Cursor.id);
        SetCursor(cursor);
    } else {
        SetCursor(nullptr);
    }
    m_CursorShown = show;
}

bool CStandaloneApplicationWindows::IsSystemCursorShown()
{
    return m_CursorShown;
}

// --- The window procedure ---

LResult CStandaloneApplicationWindows::WindowProc(WindowHandle window, uint32_t message, WParam wParam,
                                                  LParam lParam)
{
    // Messages can arrive while no platform object exists; they get the default handling.
    if (!g_Instance)
        return DefWindowProc(window, message, wParam, lParam);
    return g_Instance->HandleMessage(window, message, wParam, lParam);
}

LResult CStandaloneApplicationWindows::HandleMessage(WindowHandle window, uint32_t message, WParam wParam,
                                                     LParam lParam)
{
    // A message sent while another is handled (DestroyWindow sends
    // WM_DESTROY) has the record to itself; the outer one gets it back.
    const CCurrentMessage outer = m_CurrentMessage;
    CCurrentMessage& m = m_CurrentMessage;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.result = 0;
    m.inHandler = true;

    // Covers other windows of the class and the main window before its handle is stored.
    if (!window || window != m_Window) {
        DefaultHandling();
    } else {
        LResult result = 0;
        if (HandleOwnMessage(message, wParam, lParam, result)) {
            m.result = result;
        } else if (CApplication* app = CApplication::GetInstance()) {
            // The call carries no arguments: the application finds the message through
            // GetCurrentMessage(). The result stays 0 unless it is set in the record, for instance
            // by DefaultHandling().
            app->OnWindowMessage();
        } else {
            DefaultHandling();
        }
    }

    m.inHandler = false;
    // Copied before the outer record is put back, which would overwrite it.
    const LResult result = m.result;
    // Only a nested message restores the record. When WM_CLOSE leads to WM_DESTROY, the inner call
    // finds inHandler true in its saved copy and gives WM_CLOSE its record back.
    if (outer.inHandler)
        m = outer;
    return result;
}

bool CStandaloneApplicationWindows::HandleOwnMessage(uint32_t message, WParam wParam, LParam lParam,
                                                     LResult& result)
{
    CApplication* app = CApplication::GetInstance();
    CRendererInterface* renderer = app ? app->GetRenderer() : nullptr;
    switch (message) {
    case WM_PAINT:
        if (app)
            app->FrameRender();
        result = 0;
        return true;
    case WM_ERASEBKGND:
        // Nonzero tells the system that the background is dealt with, so it does not erase it
        // before a frame is drawn.
        result = 1;
        return true;
    case WM_GETMINMAXINFO: {
        // Maximising keeps the current rectangle.
        Rect rect;
        if (lParam != 0 && GetWindowRect(m_Window, rect)) {
            auto* info = reinterpret_cast<CMinMaxInfo*>(lParam);
            // A window of 800 by 600 at (100, 50) reports just that size and position as its
            // maximised ones.
            info->maxSize = Point{rect.Width(), rect.Height()};
            info->maxPosition = Point{rect.left, rect.top};
        }
        result = 1;
        return true;
    }
    case WM_DISPLAYCHANGE: {
        // The low word is the new width and the high word the height, so 0x04380780 means 1920 by
        // 1080. wParam holds the bits per pixel, of which only 32 counts as true colour.
        const int width = LoWord(static_cast<uintptr_t>(lParam));
        const int height = HiWord(static_cast<uintptr_t>(lParam));
        const bool trueColour = wParam == 32;
        result = 1;
        // A change that already matches the renderer, such as one it caused itself, must not
        // request another mode switch.
        if (renderer && width == renderer->GetWidth() && height == renderer->GetHeight() &&
            trueColour == renderer->IsTrueColour())
            return true;
        ReadCurrentDisplayMode();
        if (renderer)
            renderer->RequestModeSwitch(trueColour);
        return true;
    }
    case WM_SETTINGCHANGE:
    case WM_DWMNCRENDERINGCHANGED:
        if (renderer && !renderer->IsFullscreen()) {
            // Asks for a switch with the colour depth unchanged. In full screen, or without a
            // renderer, the message goes on to the application instead.
            renderer->RequestModeSwitch(renderer->IsTrueColour());
            result = 1;
            return true;
        }
        return false;
    case WM_DWMSENDICONICTHUMBNAIL:
        // The high word is the largest width and the low word the largest height, the reverse of
        // WM_DISPLAYCHANGE.
        m_Thumbnail.SendThumbnail(HiWord(static_cast<uintptr_t>(lParam)), LoWord(static_cast<uintptr_t>(lParam)));
        return false;
    default:
        // The number is registered at run time and so cannot be a case label. The test against 0
        // keeps a message numbered 0 from raising the window when none was registered.
        if (m_InstanceMessage != 0 && message == m_InstanceMessage)
            RaiseWindow();
        return false;
    }
}

void CStandaloneApplicationWindows::RaiseWindow()
{
    WindowPlacement placement;
    // Restores only a minimised window, because SW_RESTORE would also shrink a maximised one.
    if (GetWindowPlacement(m_Window, placement) && placement.showCmd == SW_SHOWMINIMIZED)
        ShowWindow(m_Window, SW_RESTORE);
    SetForegroundWindow(m_Window);
    BringWindowToTop(m_Window);
}

} // namespace bf::core
