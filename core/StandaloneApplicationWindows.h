#pragma once
// The platform object on the window layer: the main window, the message
// loop, the window procedure and the single-instance guard.
#include <string>

#include "core/SystemIntegration.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

namespace bf::core {

// What WM_GETMINMAXINFO's lParam points to: the sizes the window system
// uses when the window is maximised or resized by the user.
struct CMinMaxInfo {
    platform::Point reserved;
    platform::Point maxSize;
    platform::Point maxPosition;
    platform::Point minTrackSize;
    platform::Point maxTrackSize;
};

// The iconic taskbar thumbnail (the picture a taskbar shows of a full-screen
// window). No desktop here offers it: it reports itself unavailable and its
// operations then do nothing.
class CTaskbarThumbnail {
public:
    CTaskbarThumbnail();
    void Attach(platform::WindowHandle window, const std::u16string& iconName);
    bool IsAvailable() const { return m_Available; }
    void SetIconic(bool on);
    void SendThumbnail(uint16_t maxWidth, uint16_t maxHeight);

private:
    bool m_Available = false;
    platform::WindowHandle m_Window = nullptr;
    std::u16string m_IconName;
};

class CStandaloneApplicationWindows : public CSystemIntegration {
public:
    // Window styles.
    static constexpr uint32_t kFullscreenStyle = platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_SYSMENU;
    static constexpr uint32_t kResizableStyle = platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_CAPTION |
                                                platform::WS_SYSMENU | platform::WS_THICKFRAME |
                                                platform::WS_MINIMIZEBOX | platform::WS_MAXIMIZEBOX;
    static constexpr uint32_t kFixedStyle = platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_CAPTION |
                                            platform::WS_SYSMENU | platform::WS_MINIMIZEBOX;
    static const char16_t* const kWindowClassName; // "BFMainWindow"
    static const char16_t* const kIconName;        // "IDI_MAIN_ICON"

    explicit CStandaloneApplicationWindows(bool resizable);
    ~CStandaloneApplicationWindows() override;
    CStandaloneApplicationWindows(const CStandaloneApplicationWindows&) = delete;
    CStandaloneApplicationWindows& operator=(const CStandaloneApplicationWindows&) = delete;

    // The instance of the process (the last one constructed), or null.
    static CStandaloneApplicationWindows* GetInstance();

    bool Init() override;
    void Run() override;
    void RequestQuit() override;
    void DestroyWindow() override;
    bool CheckSingleInstance() override;
    void RunLoop() override;
    void StopLoop() override;
    bool SetWindowMode(bool fullscreen, bool trueColour, int width, int height) override;
    bool GetDesktopSize(int& width, int& height) override;
    CCurrentMessage& GetCurrentMessage() override;
    platform::LResult DefaultHandling() override;
    void GetClientRect(CRect& rect) override;
    void ClientToWindowSize(CRect& rect) override;
    void GetWorkArea(CRect& rect) override;
    void ScreenToClient(CPoint& point) override;
    void ClientToScreen(CPoint& point) override;
    void SetCursorPos(const CPoint& point) override;
    void GetCursorPos(CPoint& point) override;
    void SetCursorRecord(const CSystemCursor& cursor, bool applyNow) override;
    void GetCursorRecord(CSystemCursor& cursor) override;
    void ShowSystemCursor(bool show) override;
    bool IsSystemCursorShown() override;

    // Takes at most one message a pass and runs a frame, until the loop is
    // stopped or quitting was requested.
    virtual void MessageLoop();

    platform::WindowHandle GetWindowHandle() const { return m_Window; }
    // Time stamp of the last message taken from the queue.
    uint32_t GetLastMessageTime() const { return m_LastMessageTime; }
    bool IsQuitRequested() const { return m_QuitRequested; }
    // The single-instance message ("Notify" + product name), 0 when none.
    uint32_t GetInstanceMessage() const { return m_InstanceMessage; }
    const platform::DisplayMode& GetCurrentDisplayMode() const { return m_CurrentDisplayMode; }
    void ReadCurrentDisplayMode();
    bool RegisterWindowClass();
    uint32_t GetWindowStyle(bool fullscreen) const;

    // The procedure of the window class; forwards to the instance.
    static platform::LResult WindowProc(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                        platform::LParam lParam);

private:
    platform::LResult HandleMessage(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam);
    // The main window's own handling; true when the message is answered and
    // goes no further.
    bool HandleOwnMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam,
                          platform::LResult& result);
    void RaiseWindow();

    platform::WindowHandle m_Window = nullptr;
    bool m_QuitRequested = false;
    bool m_StopLoop = false;
    uint32_t m_InstanceMessage = 0;
    platform::InstanceLockHandle m_InstanceLock = nullptr;
    platform::DisplayMode m_CurrentDisplayMode;
    CSystemCursor m_Cursor;
    bool m_CursorShown = true;
    bool m_Resizable;
    CCurrentMessage m_CurrentMessage;
    CTaskbarThumbnail m_Thumbnail;
    uint32_t m_LastMessageTime = 0;
    bool m_ClassRegistered = false;
};

} // namespace bf::core
