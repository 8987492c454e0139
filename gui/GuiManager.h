#pragma once
// Holds the root window and turns the main window's mouse and keyboard
// messages into widget events. A new root set with SetRootWindow waits until
// the next Update, so screens never change in the middle of an event.
// Points go from window pixels to root coordinates through the letterboxed
// view and its scale (SetViewport). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/GuiManagerInterface.h"
#include "gui/BaseWindow.h"

namespace bf {

class CRenderer;

// Framework key codes: digits and letters keep their virtual-key codes,
// other keys map to 10000 and up, unmapped keys to 0.
constexpr unsigned kKeyLeft = 10000;
constexpr unsigned kKeyRight = 10001;
constexpr unsigned kKeyUp = 10002;
constexpr unsigned kKeyDown = 10003;
constexpr unsigned kKeyHome = 10004;
constexpr unsigned kKeyEnd = 10005;
constexpr unsigned kKeyPageUp = 10006;
constexpr unsigned kKeyPageDown = 10007;
constexpr unsigned kKeyInsert = 10008;
constexpr unsigned kKeyDelete = 10009;
constexpr unsigned kKeySpace = 10010;
constexpr unsigned kKeyBackspace = 10011;
constexpr unsigned kKeyEnter = 10012;
constexpr unsigned kKeyTab = 10013;
constexpr unsigned kKeyEscape = 10014;
constexpr unsigned kKeyF1 = 10015; // F1 to F12: 10015 to 10026
constexpr unsigned kKeySlash = 10027;
constexpr unsigned kKeyMinus = 10029;
constexpr unsigned kKeyPlus = 10030;

unsigned VirtualKeyToKeyCode(int virtualKey);

// Modifier bits of every event.
constexpr int kModifierShift = 0x1;
constexpr int kModifierCtrl = 0x2;
constexpr int kModifierAlt = 0x4;

// Recent clicks, for telling double clicks apart (the window system's own
// double-click messages are what the manager uses).
class CDoubleClickDetector {
public:
    struct CClick {
        CPoint point;
        int32_t time = 0;
    };

    // Records a click at the root clock's time; true when a recorded click
    // nearer than the distance lies within the time window of it.
    bool RecordClick(const CPoint& point);
    // As RecordClick, at a given time.
    bool RecordClickAt(const CPoint& point, int32_t time);
    // The point lies nearer than the distance to the last double click.
    bool IsNearLastDoubleClick(const CPoint& point) const;
    void SetTimeWindow(int32_t ms) { m_TimeWindow = ms; }
    void SetDistance(int32_t pixels) { m_Distance = pixels; }
    const CPoint& GetLastDoubleClick() const { return m_LastDoubleClick; }

private:
    std::vector<CClick> m_Clicks;
    CPoint m_LastDoubleClick;
    int32_t m_TimeWindow = 300;
    int32_t m_Distance = 60;
};

// An object told of raw pointer input, in window pixels.
class CGesture {
public:
    // States 3, 4 and 5 are finished.
    static bool IsFinishedState(int state) { return state >= 3 && state <= 5; }

    virtual ~CGesture() = default;
    virtual void OnMouseDown(const std::vector<CPoint>& points, uint32_t time) = 0;
    virtual void OnMouseMove(const std::vector<CPoint>& points, uint32_t time) = 0;
    virtual void OnMouseUp(const std::vector<CPoint>& points, uint32_t time) = 0;
    virtual void Update() = 0;
    virtual void Reset() = 0;

    int GetState() const { return m_State; }
    void SetState(int state) { m_State = state; }
    virtual int GetKind() const { return 0; }

protected:
    int m_State = 0;
};

class CGestureList {
public:
    using Ptr = std::shared_ptr<CGesture>;

    // Once per listener; false when it is listed already.
    bool Add(const Ptr& gesture, const std::string& key = std::string());
    void Remove(const Ptr& gesture);
    void Remove(const std::string& key);
    bool IsEmpty() const { return m_Entries.empty(); }

    // Finished listeners are reset first; then every unfinished one hears it.
    void OnMouseDown(const std::vector<CPoint>& points, uint32_t time);
    // Every unfinished listener.
    void OnMouseMove(const std::vector<CPoint>& points, uint32_t time);
    void OnMouseUp(const std::vector<CPoint>& points, uint32_t time);
    void Update();

private:
    struct Entry {
        Ptr gesture;
        std::string key;
    };
    std::vector<Ptr> Unfinished() const;
    std::vector<Entry> m_Entries;
};

class CGuiManager : public core::CGuiManagerInterface {
public:
    using WindowPtr = gui::CBaseWindowPtr;

    CGuiManager();
    ~CGuiManager() override;

    // ---- frame ----
    void Update() override;
    // Renders the root; -1 without a root, 0 otherwise.
    int Render(core::CRendererInterface& renderer) override;
    int Render(CRenderer& renderer);

    // ---- root window ----
    // The window becomes the root at the next Update (replacing a pending
    // one not yet taken).
    void SetRootWindow(const core::CWindowPtr& window) override;
    core::CWindowPtr GetRootWindow() const override { return m_Root; }
    core::CWindowPtr GetChildWindow(const core::CWindowPtr& window) const override;
    void ReleaseWindows() override;
    const WindowPtr& GetRoot() const { return m_Root; }
    const WindowPtr& GetPendingRoot() const { return m_PendingRoot; }

    // ---- window messages ----
    void HandleWindowMessage(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                             platform::LParam lParam) override;
    // A press adds 1, a release takes 1 (never below 0); the first press
    // captures the mouse, the last release lets it go.
    void CaptureMouse(bool press);
    void ReleaseMouseCapture() override;
    int GetCaptureCount() const { return m_CaptureCount; }
    void SetViewport(const CRectF& view, const CVector2& scale) override;
    const CRectF& GetViewport() const { return m_View; }
    const CVector2& GetScale() const { return m_Scale; }
    // Shift, Ctrl and Alt from the keyboard state.
    static int GetKeyModifiers();
    // Alt from the keyboard state, Shift and Ctrl from a mouse message's
    // key-state word.
    static int GetMouseModifiers(unsigned keyState);

    // ---- events in root coordinates ----
    void OnMouseDown(const CPoint& point, int button, int modifiers, uint32_t time) override;
    void OnMouseUp(const CPoint& point, int button, int modifiers, uint32_t time) override;
    void OnMouseMove(const CPoint& point, int modifiers, uint32_t time) override;
    void OnDoubleClick(const CPoint& point, int modifiers) override;
    void OnMouseWheel(const CPoint& point, int steps, int modifiers) override;
    void OnKeyDown(unsigned key, int modifiers, platform::LParam lParam) override;
    void OnKeyUp(unsigned key, int modifiers, platform::LParam lParam) override;
    void OnChar(char16_t character, int modifiers, platform::LParam lParam) override;
    // Senders of the point events, from window pixels.
    void SendPointEventA(const CPoint& pixels);
    void SendPointEventB(const CPoint& pixels);
    void SendPointValueEventA(const CPoint& pixels, int value);
    void SendPointValueEventB(const CPoint& pixels, int value);
    void SendPointDeltaEventA(const CPoint& pixels, float dx, float dy, int value);
    void SendPointDeltaEventB(const CPoint& pixels, float dx, float dy, int value);
    void SendPointScaleEvent(const CPoint& pixels, float scale, int value);

    // ---- coordinates ----
    CPoint ScreenToRoot(const CPoint& pixels) const;
    CPoint RootToScreen(const CPoint& point) const;

    // ---- services core reaches through the manager ----
    void RegisterWidgetKinds() override;
    void ApplyCursor() override;
    void RefreshCursor() override;
    void DrawCursor(core::CRendererInterface& renderer) override;

    CGestureList& GetGestures() { return m_Gestures; }
    CDoubleClickDetector& GetDoubleClickDetector() { return m_DoubleClicks; }

private:
    // The root when it may receive input (neither inactive nor removed).
    WindowPtr InputRoot() const;
    // Runs both passes of a pointer event on the root; the broadcast pass
    // only while the root still takes input.
    template <class Call> void BothPasses(const WindowPtr& root, const Call& call);
    // Both passes of a point event given in window pixels.
    template <class Call> void SendFromPixels(const CPoint& pixels, const Call& call);
    void HandleMouseMoveMessage(platform::WParam wParam, platform::LParam lParam, uint32_t time);

    WindowPtr m_PendingRoot;
    WindowPtr m_Root;
    CRectF m_View;
    CVector2 m_Scale{1, 1};
    int m_CaptureCount = 0;
    CDoubleClickDetector m_DoubleClicks;
    CGestureList m_Gestures;
};

} // namespace bf
