/*
 * Turns window messages into events for one tree of widgets under a root window, and runs, draws
 * and replaces that root. A mouse message is converted from window pixels to root coordinates;
 * presses, moves and releases go to the gestures first and then to the root in two passes, while
 * keys and characters take a single pass. A new root is stored as pending and takes over in the
 * next Update, so a handler can ask for one while the old root is still at work. The conversions
 * share the view and scale given to SetViewport, which therefore has to be called before mouse
 * positions mean anything.
 */
#include "gui/GuiManager.h"

#include <algorithm>
#include <cmath>

#include "core/Application.h"
#include "core/InputRecorder.h"
#include "core/StandaloneApplicationWindows.h"
#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "gui/WidgetFactory.h"
#include "platform/Window.h"

namespace bf {

using gui::kWidgetInactive;
using gui::kWidgetRemoved;

namespace {

// A root with either flag gets no events and is not drawn.
constexpr uint32_t kNoInput = kWidgetInactive | kWidgetRemoved;

// Reads the key as it is now, not as it was when the message was queued; the mask drops the other
// bits of the state.
bool KeyDown(int virtualKey) { return (platform::GetAsyncKeyState(virtualKey) & platform::kKeyDownState) != 0; }

// (pixel - truncated origin) / scale, truncated; 0 for a scale of 0.
int WindowToDesign(int pixel, float origin, float scale) {
    if (scale == 0) return 0;
    // Pixel 113 with origin 10.6 and scale 2 gives (113 - 10) / 2 = 51.5, so 51. RootToScreen
    // truncates the origin in the same way, which keeps the two directions in step.
    return gui::TruncToInt(static_cast<float>(pixel - gui::TruncToInt(origin)) / scale);
}

// The whole pixels inside [low, low + extent]: a clamped point always counts
// as inside the view.
int ClampIntoView(int value, float low, float extent) {
    // Rounding inwards keeps the result within the view: low 10.5 and extent 100 allow 11 to 110.
    const int first = gui::TruncToInt(std::ceil(low));
    // std::clamp needs ordered bounds. Low 10.5 with extent 0.2 would give 11 and 10; the maximum
    // makes both 11.
    const int last = std::max(first, gui::TruncToInt(std::floor(low + extent)));
    return std::clamp(value, first, last);
}

CPoint MessagePoint(platform::LParam lParam) {
    return CPoint(platform::GetXLParam(lParam), platform::GetYLParam(lParam));
}

uint32_t CurrentMessageTime() {
    const core::CStandaloneApplicationWindows* windows = core::CStandaloneApplicationWindows::GetInstance();
    // Without an application instance the time is 0.
    return windows ? windows->GetLastMessageTime() : 0;
}

} // namespace

unsigned VirtualKeyToKeyCode(int vk) {
    using namespace platform;
    // Digits and capital letters keep their virtual key value as their key code.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<unsigned>(vk);
    // Relies on the function keys being consecutive in both sets: VK_F3 becomes kKeyF1 + 2.
    if (vk >= VK_F1 && vk <= VK_F12) return kKeyF1 + static_cast<unsigned>(vk - VK_F1);
    switch (vk) {
    case VK_LEFT: return kKeyLeft;
    case VK_RIGHT: return kKeyRight;
    case VK_UP: return kKeyUp;
    case VK_DOWN: return kKeyDown;
    case VK_HOME: return kKeyHome;
    case VK_END: return kKeyEnd;
    case VK_PRIOR: return kKeyPageUp;
    case VK_NEXT: return kKeyPageDown;
    case VK_INSERT: return kKeyInsert;
    case VK_DELETE: return kKeyDelete;
    case VK_SPACE: return kKeySpace;
    case VK_BACK: return kKeyBackspace;
    case VK_RETURN: return kKeyEnter;
    case VK_TAB: return kKeyTab;
    case VK_ESCAPE: return kKeyEscape;
    case VK_OEM_2: return kKeySlash;
    case VK_OEM_MINUS: return kKeyMinus;
    case VK_OEM_PLUS: return kKeyPlus;
    // Keys without a mapping give 0, and the key handlers still pass that 0 on to the root.
    default: return 0;
    }
}

// ---- CDoubleClickDetector ------------------------------------------------------

bool CDoubleClickDetector::RecordClick(const CPoint& point) {
    return RecordClickAt(point, CTimeManager::GetInstance().GetRootTime());
}

// Compares the new click with the remembered ones and rebuilds the list. A remembered click near
// the new one is dropped whether or not it matched, and the new click takes its place. With a
// window of 500, clicks on one spot at 1000, 1400 and 1600 give false, true and true, because the
// second click stays available to the third.
bool CDoubleClickDetector::RecordClickAt(const CPoint& point, int32_t time) {
    bool match = false;
    std::vector<CClick> kept;
    kept.reserve(m_Clicks.size() + 1);
    for (const CClick& click : m_Clicks) {
        // Widened to 64 bits so that the difference of two extreme times cannot overflow.
        const int64_t age = static_cast<int64_t>(time) - click.time;
        if (point.Sub(click.point).Length() < static_cast<float>(m_Distance)) {
            // The age is tested in both directions, so a click stamped later than the new time
            // matches only if it is less than the window ahead.
            if (age < m_TimeWindow && -age < m_TimeWindow) match = true;
            continue;
        }
        // A click older than the time window can never match again.
        if (age < m_TimeWindow) kept.push_back(click);
    }
    kept.push_back(CClick{point, time});
    m_Clicks.swap(kept);
    // The point (-1, -1) stands for no double click; a click without a match therefore also clears
    // the previous one.
    m_LastDoubleClick = match ? point : CPoint(-1, -1);
    return match;
}

bool CDoubleClickDetector::IsNearLastDoubleClick(const CPoint& point) const {
    // Without this test, points close to the top left corner would count as near a double click
    // that never happened.
    if (m_LastDoubleClick.x == -1 && m_LastDoubleClick.y == -1) return false;
    return point.Sub(m_LastDoubleClick).Length() < static_cast<float>(m_Distance);
}

// ---- CGestureList ----------------------------------------------------------------

bool CGestureList::Add(const Ptr& gesture, const std::string& key) {
    // Null and a gesture already in the list are refused. Duplicates are judged by the object and
    // not by the key, so several gestures may share one key.
    if (!gesture) return false;
    for (const Entry& entry : m_Entries)
        if (entry.gesture == gesture) return false;
    m_Entries.push_back(Entry{gesture, key});
    if (core::CSystemIntegration* si = GuiSystemIntegration()) si->SetEventKindEnabled(gesture->GetKind(), true);
    return true;
}

void CGestureList::Remove(const Ptr& gesture) {
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [&gesture](const Entry& e) { return e.gesture == gesture; }),
                    m_Entries.end());
}

// Removes each gesture that was added under this key.
void CGestureList::Remove(const std::string& key) {
    m_Entries.erase(
        std::remove_if(m_Entries.begin(), m_Entries.end(), [&key](const Entry& e) { return e.key == key; }),
        m_Entries.end());
}

// Returns a list of its own with counted pointers. A gesture handler may therefore add or remove
// entries while the callers walk the result; a gesture removed on the way stays alive and still
// gets the current call.
std::vector<CGestureList::Ptr> CGestureList::Unfinished() const {
    std::vector<Ptr> list;
    for (const Entry& entry : m_Entries)
        if (!CGesture::IsFinishedState(entry.gesture->GetState())) list.push_back(entry.gesture);
    return list;
}

void CGestureList::OnMouseDown(const std::vector<CPoint>& points, uint32_t time) {
    // Collected before any Reset, so the walk over m_Entries stays valid even if a Reset leads to
    // a change of the list.
    std::vector<Ptr> finished;
    for (const Entry& entry : m_Entries)
        if (CGesture::IsFinishedState(entry.gesture->GetState())) finished.push_back(entry.gesture);
    for (const Ptr& gesture : finished) gesture->Reset();
    // The list is taken again after the resets, so a gesture that has left its finished state sees
    // this very press. Moves and releases reset nothing: a finished gesture sits out until the
    // next press.
    for (const Ptr& gesture : Unfinished()) gesture->OnMouseDown(points, time);
}

void CGestureList::OnMouseMove(const std::vector<CPoint>& points, uint32_t time) {
    for (const Ptr& gesture : Unfinished()) gesture->OnMouseMove(points, time);
}

void CGestureList::OnMouseUp(const std::vector<CPoint>& points, uint32_t time) {
    for (const Ptr& gesture : Unfinished()) gesture->OnMouseUp(points, time);
}

void CGestureList::Update() {
    for (const Ptr& gesture : Unfinished()) gesture->Update();
}

// ---- CGuiManager -------------------------------------------------------------------

CGuiManager::CGuiManager() = default;

CGuiManager::~CGuiManager() = default;

// Runs the gestures, then a pending change of root, then the root itself. A root shown here is
// also updated in the same call, unless its flags forbid it.
void CGuiManager::Update() {
    m_Gestures.Update();
    if (m_PendingRoot) {
        // Taken out of the member before the callbacks run. If OnClose or OnShow asks for another
        // root, that request lands in the emptied member and waits for the next Update.
        const WindowPtr next = std::move(m_PendingRoot);
        m_PendingRoot.reset();
        // The local pointer keeps the old root alive until its focus is cleared.
        if (const WindowPtr old = m_Root) {
            old->OnClose(); // replaced whatever it answers
            old->ClearFocus();
        }
        m_Root = next;
        next->OnShow();
    }
    // Read again, since OnShow may have led to a change of m_Root; the copy keeps the window alive
    // through the calls below.
    const WindowPtr root = m_Root;
    if (!root) return;
    if (root->GetFlags() & kWidgetRemoved) {
        root->ClearFocus();
        // ClearFocus may run handlers, so the member is emptied only if it still holds this
        // window.
        if (m_Root == root) m_Root.reset();
        return;
    }
    if (!(root->GetFlags() & kWidgetInactive)) root->UpdateTree();
}

int CGuiManager::Render(core::CRendererInterface& renderer) {
    if (auto* concrete = dynamic_cast<CRenderer*>(&renderer)) return Render(*concrete);
    // Another kind of renderer draws nothing, but the result still tells whether there is a root:
    // 0 with one, -1 without.
    return m_Root ? 0 : -1;
}

int CGuiManager::Render(CRenderer& renderer) {
    const WindowPtr root = m_Root;
    if (!root) return -1;
    // An inactive or removed root is skipped and still counts as a root, so the result is 0.
    if (!(root->GetFlags() & kNoInput)) root->Render(renderer);
    return 0;
}

void CGuiManager::SetRootWindow(const core::CWindowPtr& window) {
    // Only stores the request. Null, or a window that is not a CBaseWindow, leaves nothing
    // pending: an earlier request is cancelled and the current root stays.
    m_PendingRoot = WindowPtr(dynamic_cast<gui::CBaseWindow*>(window.get()));
}

core::CWindowPtr CGuiManager::GetChildWindow(const core::CWindowPtr& window) const {
    // The cast gives null for a null or foreign window, and the result is then an empty pointer.
    const auto* concrete = dynamic_cast<const gui::CBaseWindow*>(window.get());
    return concrete ? core::CWindowPtr(concrete->GetChildWindow()) : core::CWindowPtr();
}

void CGuiManager::ReleaseWindows() {
    // Both pointers go at once, without OnClose or ClearFocus being called from here.
    m_Root.reset();
    m_PendingRoot.reset();
}

// ---- window messages ---------------------------------------------------------------

void CGuiManager::HandleWindowMessage(platform::WindowHandle, uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) {
    using namespace platform;
    // A replay drives the entry points itself; the window's own input is
    // silent meanwhile.
    if (CInputReplayer::GetInstance().IsActive()) return;
    // Concerns the mouse alone; the keyboard messages are dealt with before it is tested.
    const bool locked = CCursorManager::GetInstance().IsMouseInputLocked();
    const int mouseModifiers = GetMouseModifiers(GetKeyStateWParam(wParam));
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(VirtualKeyToKeyCode(static_cast<int>(wParam)), GetKeyModifiers(), lParam);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKeyUp(VirtualKeyToKeyCode(static_cast<int>(wParam)), GetKeyModifiers(), lParam);
        return;
    case WM_CHAR:
        OnChar(static_cast<char16_t>(wParam), GetKeyModifiers(), lParam);
        return;
    default:
        break;
    }
    if (locked) return;
    switch (message) {
    case WM_MOUSEMOVE:
        HandleMouseMoveMessage(wParam, lParam, CurrentMessageTime());
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Captured before the event is sent, so the release arrives here even if the pointer
        // leaves the window meanwhile. Buttons are numbered 0 left, 1 right, 2 middle.
        CaptureMouse(true);
        OnMouseDown(ScreenToRoot(MessagePoint(lParam)), message == WM_LBUTTONDOWN ? 0 : 1, mouseModifiers,
                    CurrentMessageTime());
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        CaptureMouse(false);
        OnMouseUp(ScreenToRoot(MessagePoint(lParam)), message == WM_LBUTTONUP ? 0 : 1, mouseModifiers,
                  CurrentMessageTime());
        break;
    case WM_LBUTTONDBLCLK:
        // Windows sends this message in place of the second button down, and a button up follows
        // it. It has to count as a press for the capture to stay paired.
        CaptureMouse(true);
        OnDoubleClick(ScreenToRoot(MessagePoint(lParam)), mouseModifiers);
        break;
    case WM_RBUTTONDBLCLK:
        CaptureMouse(true);
        // The right button has no double click event; its second press is handed on as an ordinary
        // one.
        OnMouseDown(ScreenToRoot(MessagePoint(lParam)), 1, mouseModifiers, 0);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        CaptureMouse(true);
        OnMouseDown(ScreenToRoot(MessagePoint(lParam)), 2, mouseModifiers, 0);
        break;
    case WM_MBUTTONUP:
        CaptureMouse(false);
        OnMouseUp(ScreenToRoot(MessagePoint(lParam)), 2, mouseModifiers, 0);
        break;
    case WM_MOUSEWHEEL: {
        Point client{GetXLParam(lParam), GetYLParam(lParam)};
        // The wheel message carries screen coordinates, unlike the other mouse messages, so they
        // are brought into the client area first.
        ScreenToClient(GetMainWindow(), client);
        // Whole notches by integer division: with a WHEEL_DELTA of 120, a delta of 240 gives 2
        // steps and -120 gives -1.
        OnMouseWheel(ScreenToRoot(CPoint(client.x, client.y)), GetWheelDeltaWParam(wParam) / WHEEL_DELTA,
                     mouseModifiers);
        break;
    }
    default:
        break;
    }
}

// In fullscreen a pointer outside the view is put back on its edge and the message ends there. In
// a window the move goes on with the clamped point, so a drag past the border is reported at the
// edge.
void CGuiManager::HandleMouseMoveMessage(platform::WParam wParam, platform::LParam lParam, uint32_t time) {
    const CPoint point = MessagePoint(lParam);
    const core::CApplication* app = core::CApplication::GetInstance();
    const core::CRendererInterface* renderer = app ? app->GetRenderer() : nullptr;
    const float px = static_cast<float>(point.x), py = static_cast<float>(point.y);
    // Points exactly on the borders count as inside. ClampIntoView returns such points, so the
    // move caused by SetCursorPos is not sent back again.
    const bool outside = px < m_View.x || px > m_View.x + m_View.width || py < m_View.y ||
                         py > m_View.y + m_View.height;
    const CPoint clamped(ClampIntoView(point.x, m_View.x, m_View.width),
                         ClampIntoView(point.y, m_View.y, m_View.height));
    if (renderer && renderer->IsFullscreen() && outside) {
        // The move to the edge arrives as a message of its own.
        platform::Point screen{clamped.x, clamped.y};
        // SetCursorPos expects screen coordinates, while the message and the view use client ones.
        platform::ClientToScreen(platform::GetMainWindow(), screen);
        platform::SetCursorPos(screen.x, screen.y);
        return;
    }
    CCursorManager& cursors = CCursorManager::GetInstance();
    // The cursor manager gets design coordinates, without the root's own ParentToLocal step that
    // the widgets' point goes through.
    cursors.OnMouseMove(
        CPoint(WindowToDesign(clamped.x, m_View.x, m_Scale.x), WindowToDesign(clamped.y, m_View.y, m_Scale.y)));
    OnMouseMove(ScreenToRoot(clamped), GetMouseModifiers(platform::GetKeyStateWParam(wParam)), time);
    // Comes after the widgets have handled the move, so a cursor chosen meanwhile takes effect
    // with this message.
    cursors.Apply();
}

void CGuiManager::CaptureMouse(bool press) {
    if (press) {
        // Counts the held buttons. Left and right pressed together make 2; releasing one leaves 1
        // and the capture stays, and releasing the other ends it.
        if (++m_CaptureCount == 1) platform::SetCapture(platform::GetMainWindow());
        return;
    }
    // A release without its press (held while activation was lost) leaves
    // the count at 0, so that presses and releases pair again.
    if (m_CaptureCount == 0) return;
    if (--m_CaptureCount == 0) ReleaseMouseCapture();
}

void CGuiManager::ReleaseMouseCapture() {
    // Cleared before the system call, which makes Windows send a capture message at once. When
    // called from elsewhere with buttons still down, their later releases find 0 and are ignored.
    m_CaptureCount = 0;
    platform::ReleaseCapture();
}

void CGuiManager::SetViewport(const CRectF& view, const CVector2& scale) {
    // The view is in client pixels and the scale in pixels per design unit. A scale of 0 makes
    // WindowToDesign return 0.
    m_View = view;
    m_Scale = scale;
}

int CGuiManager::GetKeyModifiers() {
    int modifiers = 0;
    if (KeyDown(platform::VK_MENU)) modifiers |= kModifierAlt;
    if (KeyDown(platform::VK_SHIFT)) modifiers |= kModifierShift;
    if (KeyDown(platform::VK_CONTROL)) modifiers |= kModifierCtrl;
    return modifiers;
}

int CGuiManager::GetMouseModifiers(unsigned keyState) {
    // MK_SHIFT (4) and MK_CONTROL (8) move down to 1 and 2, and the mask removes the button bits:
    // 0x9, left button with Ctrl, gives 2.
    int modifiers = static_cast<int>((keyState >> 2) & 0x3);
    // Alt is not part of a mouse message's key state and has to be asked for separately.
    if (KeyDown(platform::VK_MENU)) modifiers |= kModifierAlt;
    return modifiers;
}

// ---- events --------------------------------------------------------------------------

CGuiManager::WindowPtr CGuiManager::InputRoot() const {
    // Callers keep the returned pointer for the whole event, so the root survives a handler that
    // replaces it.
    return (m_Root && !(m_Root->GetFlags() & kNoInput)) ? m_Root : WindowPtr();
}

template <class Call> void CGuiManager::BothPasses(const WindowPtr& root, const Call& call) {
    // The direct pass comes first, the broadcast pass second. The second is left out if the first
    // has changed the root or made it inactive or removed, so a window closed by a click does not
    // hear the broadcast.
    call(*root, false);
    if (m_Root == root && !(root->GetFlags() & kNoInput)) call(*root, true);
}

void CGuiManager::OnMouseDown(const CPoint& point, int button, int modifiers, uint32_t time) {
    // Tested here as well as in the message handler, because this method can be called without a
    // window message.
    if (CCursorManager::GetInstance().IsMouseInputLocked()) return;
    const WindowPtr root = InputRoot();
    if (!root) return;
    // Gestures work in window pixels, so the root point is converted back; they see the press
    // before the widgets do.
    m_Gestures.OnMouseDown({RootToScreen(point)}, time);
    BothPasses(root, [&](gui::CBaseWindow& w, bool b) { w.OnMouseDown(point, button, modifiers, b); });
}

void CGuiManager::OnMouseUp(const CPoint& point, int button, int modifiers, uint32_t time) {
    if (CCursorManager::GetInstance().IsMouseInputLocked()) return;
    const WindowPtr root = InputRoot();
    if (!root) return;
    m_Gestures.OnMouseUp({RootToScreen(point)}, time);
    BothPasses(root, [&](gui::CBaseWindow& w, bool b) { w.OnMouseUp(point, button, modifiers, b); });
}

void CGuiManager::OnMouseMove(const CPoint& point, int modifiers, uint32_t time) {
    if (CCursorManager::GetInstance().IsMouseInputLocked()) return;
    const WindowPtr root = InputRoot();
    if (!root) return;
    m_Gestures.OnMouseMove({RootToScreen(point)}, time);
    BothPasses(root, [&](gui::CBaseWindow& w, bool b) { w.OnMouseMove(point, modifiers, b); });
}

void CGuiManager::OnDoubleClick(const CPoint& point, int modifiers) {
    if (CCursorManager::GetInstance().IsMouseInputLocked()) return;
    const WindowPtr root = InputRoot();
    if (!root) return;
    // Double clicks go to the widgets alone, not to the gestures.
    BothPasses(root, [&](gui::CBaseWindow& w, bool b) { w.OnDoubleClick(point, modifiers, b); });
}

void CGuiManager::OnMouseWheel(const CPoint& point, int steps, int modifiers) {
    if (CCursorManager::GetInstance().IsMouseInputLocked()) return;
    const WindowPtr root = InputRoot();
    if (!root) return;
    BothPasses(root, [&](gui::CBaseWindow& w, bool b) { w.OnMouseWheel(point, steps, modifiers, b); });
}

void CGuiManager::OnKeyDown(unsigned key, int modifiers, platform::LParam lParam) {
    // A single pass without broadcast, and the mouse lock has no say. The cast keeps the low 32
    // bits, where Windows puts the key data.
    if (const WindowPtr root = InputRoot())
        root->OnKeyDown(static_cast<int>(key), modifiers, static_cast<int>(lParam), false);
}

void CGuiManager::OnKeyUp(unsigned key, int modifiers, platform::LParam lParam) {
    if (const WindowPtr root = InputRoot())
        root->OnKeyUp(static_cast<int>(key), modifiers, static_cast<int>(lParam), false);
}

void CGuiManager::OnChar(char16_t character, int modifiers, platform::LParam lParam) {
    if (const WindowPtr root = InputRoot()) root->OnChar(character, modifiers, static_cast<int>(lParam), false);
}

// Shared path of the point events below: converts the pixels, then makes both passes. Neither the
// gestures nor the mouse lock take part.
template <class Call> void CGuiManager::SendFromPixels(const CPoint& pixels, const Call& call) {
    const CPoint point = ScreenToRoot(pixels);
    if (const WindowPtr root = InputRoot())
        BothPasses(root, [&](gui::CBaseWindow& w, bool broadcast) { call(w, point, broadcast); });
}

void CGuiManager::SendPointEventA(const CPoint& pixels) {
    SendFromPixels(pixels, [](gui::CBaseWindow& w, const CPoint& p, bool b) { w.OnPointEventA(p, b); });
}

void CGuiManager::SendPointEventB(const CPoint& pixels) {
    SendFromPixels(pixels, [](gui::CBaseWindow& w, const CPoint& p, bool b) { w.OnPointEventB(p, b); });
}

void CGuiManager::SendPointValueEventA(const CPoint& pixels, int value) {
    SendFromPixels(pixels,
                   [value](gui::CBaseWindow& w, const CPoint& p, bool b) { w.OnPointValueEventA(p, value, b); });
}

void CGuiManager::SendPointValueEventB(const CPoint& pixels, int value) {
    SendFromPixels(pixels,
                   [value](gui::CBaseWindow& w, const CPoint& p, bool b) { w.OnPointValueEventB(p, value, b); });
}

void CGuiManager::SendPointDeltaEventA(const CPoint& pixels, float dx, float dy, int value) {
    // Only the point is converted; dx, dy and value reach the window as given.
    SendFromPixels(pixels,
                   [=](gui::CBaseWindow& w, const CPoint& p, bool b) { w.OnPointDeltaEventA(p, dx, dy, value, b); });
}

void CGuiManager::SendPointDeltaEventB(const CPoint& pixels, float dx, float dy, int value) {
    SendFromPixels(pixels,
                   [=](gui::CBaseWindow& w, const CPoint& p, bool b) { w.OnPointDeltaEventB(p, dx, dy, value, b); });
}

void CGuiManager::SendPointScaleEvent(const CPoint& pixels, float scale, int value) {
    SendFromPixels(pixels,
                   [=](gui::CBaseWindow& w, const CPoint& p, bool b) { w.OnPointScaleEvent(p, scale, value, b); });
}

// ---- coordinates ---------------------------------------------------------------------

CPoint CGuiManager::ScreenToRoot(const CPoint& pixels) const {
    // Without a root there is no local space, and the pixels come back unchanged.
    if (!m_Root) return pixels;
    const CPoint design(WindowToDesign(pixels.x, m_View.x, m_Scale.x), WindowToDesign(pixels.y, m_View.y, m_Scale.y));
    // Two steps: the view and scale lead to design coordinates, then the root's own placement
    // leads to its local ones.
    return m_Root->ParentToLocal(design);
}

CPoint CGuiManager::RootToScreen(const CPoint& point) const {
    if (!m_Root) return point;
    const CPoint design = m_Root->LocalToParent(point);
    // Reverses ScreenToRoot up to the truncation: at scale 2, with view and root at the origin,
    // pixel 101 becomes 50 and returns as 100.
    return CPoint(gui::TruncToInt(static_cast<float>(design.x) * m_Scale.x) + gui::TruncToInt(m_View.x),
                  gui::TruncToInt(static_cast<float>(design.y) * m_Scale.y) + gui::TruncToInt(m_View.y));
}

// ---- services ------------------------------------------------------------------------

void CGuiManager::RegisterWidgetKinds() { bf::RegisterWidgetKinds(); }

void CGuiManager::ApplyCursor() { CCursorManager::GetInstance().Apply(); }

void CGuiManager::RefreshCursor() { CCursorManager::GetInstance().Refresh(); }

void CGuiManager::DrawCursor(core::CRendererInterface& renderer) {
    // With another kind of renderer no cursor is drawn.
    if (auto* concrete = dynamic_cast<CRenderer*>(&renderer)) CCursorManager::GetInstance().Draw(*concrete);
}

} // namespace bf
