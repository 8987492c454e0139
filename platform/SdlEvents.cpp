/*
 * Turns SDL events into Windows-style messages. Translate picks the event type, drops events of
 * other windows where the event names one, and hands window, button, key and text events to a
 * helper that updates the translator's state and appends messages through Push. That state ties
 * the events together: a key press sets the modifiers that later mouse messages report, and its
 * packed key data travels with the text that follows. Since state is carried from event to event,
 * events must be fed in the order SDL delivers them. The free functions at the top map SDL keys to
 * virtual keys and scan codes.
 */
#include "platform/SdlEvents.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"

#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// Keys whose code is the same on every layout, by position.
int VirtualKeyOfPosition(SDL_Scancode code)
{
    // Both numberings run in step here: SDL's letter positions are consecutive, and the virtual
    // key of a letter is its upper-case ASCII code.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return VK_F1 + (code - SDL_SCANCODE_F1);
    // SDL numbers F13 to F24 in a separate run from F1 to F12, so this needs its own range. F13
    // gives VK_F1 + 12 + 0, the code right after F12.
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + (code - SDL_SCANCODE_F13);
    switch (code) {
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    // The US backslash key and its ISO counterpart share one virtual key, and kScanCodes gives
    // them one scan code too.
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    // The same virtual key as the main Enter; only the extended flag from kScanCodes tells the two
    // apart.
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    // Both sides of Ctrl, Shift and Alt give the common code, which is what the messages carry.
    // SideVirtualKey supplies the side for the key state.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    // Zero means no virtual key, and TranslateKey then drops the event without touching the key
    // state.
    default: return 0;
    }
}

// The left or right code of a modifier, which the key state also keeps.
int SideVirtualKey(SDL_Scancode code)
{
    switch (code) {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    // Zero tells TranslateKey to record the key under its ordinary virtual key. The left and right
    // Windows keys end up here because their ordinary codes already differ by side.
    default: return 0;
    }
}

// Pairs an SDL key position with the PC scan code and extended flag that go into a key message's
// lParam.
struct ScanEntry {
    SDL_Scancode code;
    uint8_t scan;
    // Separates keys that share a scan code: 0x1C is the main Enter when false and the keypad
    // Enter when true.
    bool extended;
};

// ScanCodeFromSdl searches this from the top and takes the first match, so a position should
// appear once. Scan codes may repeat: 0x47 stands for both Home and keypad 7, with only Home
// extended.
const ScanEntry kScanCodes[] = {
    {SDL_SCANCODE_A, 0x1E, false}, {SDL_SCANCODE_B, 0x30, false}, {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_D, 0x20, false}, {SDL_SCANCODE_E, 0x12, false}, {SDL_SCANCODE_F, 0x21, false},
    {SDL_SCANCODE_G, 0x22, false}, {SDL_SCANCODE_H, 0x23, false}, {SDL_SCANCODE_I, 0x17, false},
    {SDL_SCANCODE_J, 0x24, false}, {SDL_SCANCODE_K, 0x25, false}, {SDL_SCANCODE_L, 0x26, false},
    {SDL_SCANCODE_M, 0x32, false}, {SDL_SCANCODE_N, 0x31, false}, {SDL_SCANCODE_O, 0x18, false},
    {SDL_SCANCODE_P, 0x19, false}, {SDL_SCANCODE_Q, 0x10, false}, {SDL_SCANCODE_R, 0x13, false},
    {SDL_SCANCODE_S, 0x1F, false}, {SDL_SCANCODE_T, 0x14, false}, {SDL_SCANCODE_U, 0x16, false},
    {SDL_SCANCODE_V, 0x2F, false}, {SDL_SCANCODE_W, 0x11, false}, {SDL_SCANCODE_X, 0x2D, false},
    {SDL_SCANCODE_Y, 0x15, false}, {SDL_SCANCODE_Z, 0x2C, false},
    {SDL_SCANCODE_1, 0x02, false}, {SDL_SCANCODE_2, 0x03, false}, {SDL_SCANCODE_3, 0x04, false},
    {SDL_SCANCODE_4, 0x05, false}, {SDL_SCANCODE_5, 0x06, false}, {SDL_SCANCODE_6, 0x07, false},
    {SDL_SCANCODE_7, 0x08, false}, {SDL_SCANCODE_8, 0x09, false}, {SDL_SCANCODE_9, 0x0A, false},
    {SDL_SCANCODE_0, 0x0B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false}, {SDL_SCANCODE_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false}, {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, 0x39, false}, {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false}, {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false}, {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false}, {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_COMMA, 0x33, false}, {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false}, {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {SDL_SCANCODE_F1, 0x3B, false}, {SDL_SCANCODE_F2, 0x3C, false}, {SDL_SCANCODE_F3, 0x3D, false},
    {SDL_SCANCODE_F4, 0x3E, false}, {SDL_SCANCODE_F5, 0x3F, false}, {SDL_SCANCODE_F6, 0x40, false},
    {SDL_SCANCODE_F7, 0x41, false}, {SDL_SCANCODE_F8, 0x42, false}, {SDL_SCANCODE_F9, 0x43, false},
    {SDL_SCANCODE_F10, 0x44, false}, {SDL_SCANCODE_F11, 0x57, false}, {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_F13, 0x64, false}, {SDL_SCANCODE_F14, 0x65, false}, {SDL_SCANCODE_F15, 0x66, false},
    {SDL_SCANCODE_F16, 0x67, false}, {SDL_SCANCODE_F17, 0x68, false}, {SDL_SCANCODE_F18, 0x69, false},
    {SDL_SCANCODE_F19, 0x6A, false}, {SDL_SCANCODE_F20, 0x6B, false}, {SDL_SCANCODE_F21, 0x6C, false},
    {SDL_SCANCODE_F22, 0x6D, false}, {SDL_SCANCODE_F23, 0x6E, false}, {SDL_SCANCODE_F24, 0x76, false},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true}, {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {SDL_SCANCODE_PAUSE, 0x45, false}, {SDL_SCANCODE_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, 0x47, true}, {SDL_SCANCODE_PAGEUP, 0x49, true},
    {SDL_SCANCODE_DELETE, 0x53, true}, {SDL_SCANCODE_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true}, {SDL_SCANCODE_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, 0x4B, true}, {SDL_SCANCODE_DOWN, 0x50, true}, {SDL_SCANCODE_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true}, {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false}, {SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false}, {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_KP_1, 0x4F, false}, {SDL_SCANCODE_KP_2, 0x50, false}, {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_4, 0x4B, false}, {SDL_SCANCODE_KP_5, 0x4C, false}, {SDL_SCANCODE_KP_6, 0x4D, false},
    {SDL_SCANCODE_KP_7, 0x47, false}, {SDL_SCANCODE_KP_8, 0x48, false}, {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_0, 0x52, false}, {SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false}, {SDL_SCANCODE_APPLICATION, 0x5D, true},
    {SDL_SCANCODE_LCTRL, 0x1D, false}, {SDL_SCANCODE_LSHIFT, 0x2A, false},
    {SDL_SCANCODE_LALT, 0x38, false}, {SDL_SCANCODE_LGUI, 0x5B, true},
    {SDL_SCANCODE_RCTRL, 0x1D, true}, {SDL_SCANCODE_RSHIFT, 0x36, false},
    {SDL_SCANCODE_RALT, 0x38, true}, {SDL_SCANCODE_RGUI, 0x5C, true},
};

} // namespace

// Tries the number row, then the keypad, then the layout's symbol, and last the physical position.
// The order matters: on a French layout the 1 key has '&' as its symbol, yet must still give '1'.
// On that same layout the key in the US Q position has the symbol 'a' and so gives 'A'.
int VirtualKeyFromSdl(const SDL_Keysym& key)
{
    const SDL_Scancode code = key.scancode;
    // The number row gives digits on every layout (shifted or not).
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return '1' + (code - SDL_SCANCODE_1);
    if (code == SDL_SCANCODE_0)
        return '0';
    // The keypad's digits with Num Lock on, its navigation keys with it off.
    if ((code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0) || code == SDL_SCANCODE_KP_PERIOD) {
        // Indexed by the keypad digit, so entry 0 is Insert, 5 is Clear and 7 is Home.
        static const int kNavigation[10] = {VK_INSERT, VK_END,   VK_DOWN, VK_NEXT, VK_LEFT,
                                            VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
        const bool numLock = (key.mod & KMOD_NUM) != 0;
        if (code == SDL_SCANCODE_KP_PERIOD)
            return numLock ? VK_DECIMAL : VK_DELETE;
        // SDL places keypad 0 after keypad 9, so it needs its own case. Keypad 7 gives 1 + 6 = 7.
        const int digit = code == SDL_SCANCODE_KP_0 ? 0 : 1 + (code - SDL_SCANCODE_KP_1);
        return numLock ? VK_NUMPAD0 + digit : kNavigation[digit];
    }
    // Letters and punctuation follow the layout.
    const SDL_Keycode sym = key.sym;
    // SDL key symbols for letters are lower case even with Shift held, so one range is enough.
    if (sym >= 'a' && sym <= 'z')
        return 'A' + (sym - 'a');
    switch (sym) {
    case ';': return VK_OEM_1;
    case '=': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    case '`': return VK_OEM_3;
    case '[': return VK_OEM_4;
    case '\\': return VK_OEM_5;
    case ']': return VK_OEM_6;
    case '\'': return VK_OEM_7;
    // Enter, arrows, function keys and modifiers also come this way, as their symbols match none
    // of the cases above.
    default: break;
    }
    // A layout without Latin letters: the letter of the key's position.
    return VirtualKeyOfPosition(code);
}

// Writes extended on both paths, so the caller never reads a stale flag. An unlisted key gives 0,
// which TranslateKey does not treat as failure: the message goes out with an empty scan field.
int ScanCodeFromSdl(SDL_Scancode code, bool& extended)
{
    for (const ScanEntry& entry : kScanCodes) {
        if (entry.code == code) {
            extended = entry.extended;
            return entry.scan;
        }
    }
    extended = false;
    return 0;
}

// The handle is stamped on the messages, while the SDL id filters incoming events. With
// doubleClicks off, every press is sent as a plain button-down. Held keys and buttons are left as
// they were.
void SdlEventTranslator::SetWindow(WindowHandle window, uint32_t sdlWindowId, bool doubleClicks)
{
    m_Window = window;
    m_SdlWindowId = sdlWindowId;
    m_DoubleClicks = doubleClicks;
}

// Sets the starting geometry; later move and resize events overwrite it. The origin turns wheel
// positions into screen coordinates, and the size decides whether the pointer is inside the client
// area.
void SdlEventTranslator::SetClientArea(int x, int y, int width, int height)
{
    m_Origin = {x, y};
    m_Width = width;
    m_Height = height;
}

// Answers from the events translated so far, not from the live keyboard. Codes outside 0 to 255
// count as up, which also keeps the array index in range.
uint16_t SdlEventTranslator::KeyState(int virtualKey) const
{
    if (virtualKey < 0 || virtualKey > 0xFF)
        return 0;
    bool down = m_Keys[virtualKey];
    // Mouse buttons are tracked in m_Buttons rather than in m_Keys, so these three codes replace
    // the value read above.
    switch (virtualKey) {
    case VK_LBUTTON: down = (m_Buttons & MK_LBUTTON) != 0; break;
    case VK_RBUTTON: down = (m_Buttons & MK_RBUTTON) != 0; break;
    case VK_MBUTTON: down = (m_Buttons & MK_MBUTTON) != 0; break;
    default: break;
    }
    return down ? kKeyDownState : 0;
}

// Forgets everything held, without sending any key-up or button-up messages. TranslateWindowEvent
// calls it when focus is lost, since the releases may then go to another window and the keys would
// seem stuck.
void SdlEventTranslator::ReleaseAll()
{
    for (bool& key : m_Keys)
        key = false;
    m_AltGrDown = false;
    m_Buttons = 0;
}

// Recomputes the common modifier codes from their sides after each change. With both Shift keys
// held, releasing the left one leaves VK_SHIFT down. A common code passed in directly would be
// overwritten at once, so callers must pass the side code.
void SdlEventTranslator::SetKey(int virtualKey, bool down)
{
    m_Keys[virtualKey & 0xFF] = down;
    m_Keys[VK_SHIFT] = m_Keys[VK_LSHIFT] || m_Keys[VK_RSHIFT];
    m_Keys[VK_CONTROL] = m_Keys[VK_LCONTROL] || m_Keys[VK_RCONTROL];
    m_Keys[VK_MENU] = m_Keys[VK_LMENU] || m_Keys[VK_RMENU];
}

// Says whether Alt is held as a menu key. A right Alt acting as AltGr does not count, because it
// is used to type characters.
bool SdlEventTranslator::MenuAltDown() const
{
    return Down(VK_LMENU) || (Down(VK_RMENU) && !m_AltGrDown);
}

// Builds the wParam flags of mouse messages from the current state, so callers must update
// m_Buttons before calling it.
WParam SdlEventTranslator::MouseKeys() const
{
    WParam keys = m_Buttons;
    if (Down(VK_SHIFT))
        keys |= MK_SHIFT;
    if (Down(VK_CONTROL))
        keys |= MK_CONTROL;
    return keys;
}

void SdlEventTranslator::Push(std::vector<Message>& out, uint32_t message, WParam wParam, LParam lParam,
                              uint32_t timestamp) const
{
    Message m;
    m.window = m_Window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // The offset between the two clocks is only good to a millisecond or
    // two (each counts whole milliseconds from its own start): a message is
    // never stamped after the present.
    m.time = timestamp + m_TimeOffset;
    // The difference is taken as signed so that the test still works when the millisecond counter
    // wraps. A stamp of 1002 with the clock at 1000 becomes 1000; a stamp of 5 with the clock at
    // 0xFFFFFFFE is 7 ahead and is also pulled back.
    const uint32_t now = TickCountMs();
    if (static_cast<int32_t>(m.time - now) > 0)
        m.time = now;
    out.push_back(m);
}

// Appends to out without clearing it. One event may add no message, one or several, in the order a
// window would receive them.
void SdlEventTranslator::Translate(const SDL_Event& event, std::vector<Message>& out)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.windowID == m_SdlWindowId)
            TranslateWindowEvent(event.window, out);
        break;
    // A quit event names no window, so there is no id to check. The wParam of 1 says that the
    // session really is ending.
    case SDL_QUIT:
        // A signal or the end of the session asks the program to stop.
        Push(out, WM_ENDSESSION, 1, 0, event.quit.timestamp);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.windowID != m_SdlWindowId)
            break;
        m_Pointer = {event.motion.x, event.motion.y};
        // Motion can be reported outside the client area, for instance while a drag is captured.
        // The cursor query is sent only for points inside, ahead of the move; the move itself is
        // sent either way.
        if (m_Pointer.x >= 0 && m_Pointer.y >= 0 && m_Pointer.x < m_Width && m_Pointer.y < m_Height)
            Push(out, WM_SETCURSOR, reinterpret_cast<WParam>(m_Window), MakeLParam(HTCLIENT, WM_MOUSEMOVE),
                 event.motion.timestamp);
        Push(out, WM_MOUSEMOVE, MouseKeys(), MakeLParam(event.motion.x, event.motion.y), event.motion.timestamp);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.windowID == m_SdlWindowId)
            TranslateButton(event.button, out);
        break;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.windowID != m_SdlWindowId)
            break;
        // Falls back to the whole-number field when the precise one is zero.
        float notches = event.wheel.preciseY != 0 ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // Whole notches only: a handler that divides by WHEEL_DELTA would
        // drop every part-notch of a smooth wheel.
        m_WheelRest += notches;
        // Truncation is towards zero, so the remainder keeps its sign in both directions. Three
        // events of 0.4 add up to 1.2: the third sends one notch and about 0.2 is kept.
        const float whole = std::trunc(m_WheelRest);
        m_WheelRest -= whole;
        if (whole == 0)
            break;
        const float units = whole * WHEEL_DELTA;
        // The delta must fit a signed 16-bit half of wParam. The limit of 32760 is 273 whole
        // notches of 120, so a clamped value still divides evenly.
        const int delta = units > 32760 ? 32760 : units < -32760 ? -32760 : static_cast<int>(units);
        // Wheel messages carry screen coordinates, unlike the other mouse messages here, hence the
        // added origin. The cast to 16 bits keeps a negative delta from spilling over the key
        // flags.
        Push(out, WM_MOUSEWHEEL, MakeWParam(static_cast<uint32_t>(MouseKeys()), static_cast<uint16_t>(delta)),
             MakeLParam(m_Origin.x + event.wheel.mouseX, m_Origin.y + event.wheel.mouseY), event.wheel.timestamp);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Window id 0 means SDL had no window with keyboard focus to name; such events are
        // accepted as ours.
        if (event.key.windowID == 0 || event.key.windowID == m_SdlWindowId)
            TranslateKey(event.key, out);
        break;
    case SDL_TEXTINPUT:
        if (event.text.windowID == 0 || event.text.windowID == m_SdlWindowId)
            TranslateText(event.text, out);
        break;
    default:
        break;
    }
}

// Keeps the origin, size and minimised or maximised flags up to date as it reports them, since
// later messages are built from these.
void SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out)
{
    const uint32_t t = event.timestamp;
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        Push(out, WM_PAINT, 0, 0, t);
        break;
    case SDL_WINDOWEVENT_MOVED:
        m_Origin = {event.data1, event.data2};
        Push(out, WM_MOVE, 0, MakeLParam(event.data1, event.data2), t);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The size is stored even while minimised, so that a later restore can report it. Only the
        // message is held back, as it would wrongly announce a visible size.
        m_Width = event.data1;
        m_Height = event.data2;
        if (!m_Minimised)
            Push(out, WM_SIZE, m_Maximised ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeLParam(m_Width, m_Height), t);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // m_Maximised is left alone, so minimising does not by itself forget that the window was
        // maximised.
        m_Minimised = true;
        Push(out, WM_SIZE, SIZE_MINIMIZED, 0, t);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_Minimised = false;
        m_Maximised = true;
        Push(out, WM_SIZE, SIZE_MAXIMIZED, MakeLParam(m_Width, m_Height), t);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        m_Minimised = false;
        m_Maximised = false;
        Push(out, WM_SIZE, SIZE_RESTORED, MakeLParam(m_Width, m_Height), t);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Push(out, WM_ACTIVATEAPP, 1, 0, t);
        // The high half of wParam tells the receiver whether the window is minimised while being
        // activated.
        Push(out, WM_ACTIVATE, MakeWParam(WA_ACTIVE, m_Minimised ? 1 : 0), 0, t);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The state is cleared before the messages are queued. Their order mirrors gaining focus:
        // there the application comes first and the window second, here the reverse.
        ReleaseAll();
        Push(out, WM_ACTIVATE, MakeWParam(WA_INACTIVE, m_Minimised ? 1 : 0), 0, t);
        Push(out, WM_ACTIVATEAPP, 0, 0, t);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // This only passes on the request; nothing is closed here, so the receiver decides.
        Push(out, WM_CLOSE, 0, 0, t);
        break;
    default:
        break;
    }
}

// Handles the left, right and middle buttons; others are ignored before any state changes.
void SdlEventTranslator::TranslateButton(const SDL_MouseButtonEvent& event, std::vector<Message>& out)
{
    uint32_t down;
    uint32_t up;
    uint32_t doubleClick;
    WParam bit;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        down = WM_LBUTTONDOWN, up = WM_LBUTTONUP, doubleClick = WM_LBUTTONDBLCLK, bit = MK_LBUTTON;
        break;
    case SDL_BUTTON_RIGHT:
        down = WM_RBUTTONDOWN, up = WM_RBUTTONUP, doubleClick = WM_RBUTTONDBLCLK, bit = MK_RBUTTON;
        break;
    case SDL_BUTTON_MIDDLE:
        down = WM_MBUTTONDOWN, up = WM_MBUTTONUP, doubleClick = WM_MBUTTONDBLCLK, bit = MK_MBUTTON;
        break;
    default:
        return;
    }
    m_Pointer = {event.x, event.y};
    const LParam point = MakeLParam(event.x, event.y);
    if (event.type == SDL_MOUSEBUTTONUP) {
        // The bit changes before MouseKeys is read, so a release message no longer lists its own
        // button, while a press message does.
        m_Buttons &= ~bit;
        Push(out, up, MouseKeys(), point, event.timestamp);
        return;
    }
    m_Buttons |= bit;
    // A second press of the same button soon after and close to the first
    // is a double click; the press after a double click starts anew.
    const bool isDouble = m_DoubleClicks && m_LastPressCounts && m_LastPressButton == event.button &&
                          event.timestamp - m_LastPressTime <= kDoubleClickMs &&
                          std::abs(event.x - m_LastPressPoint.x) <= kDoubleClickDistance &&
                          std::abs(event.y - m_LastPressPoint.y) <= kDoubleClickDistance;
    // A double click cannot be the first half of another one. Four quick presses in one spot give
    // down, double, down, double. A press that is too late, too far away or of another button
    // starts a new pair.
    m_LastPressCounts = !isDouble;
    m_LastPressButton = event.button;
    m_LastPressTime = event.timestamp;
    m_LastPressPoint = m_Pointer;
    Push(out, isDouble ? doubleClick : down, MouseKeys(), point, event.timestamp);
}

// Reads the old key state, applies the change, then reads the new state, because the message needs
// both. Moving SetKey earlier or later would break the repeat flag or the handling of Alt.
void SdlEventTranslator::TranslateKey(const SDL_KeyboardEvent& event, std::vector<Message>& out)
{
    const int vk = VirtualKeyFromSdl(event.keysym);
    if (vk == 0)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const int side = SideVirtualKey(event.keysym.scancode);
    // Modifiers are stored by side while the message keeps the common code, so left Shift sets
    // VK_LSHIFT but sends VK_SHIFT.
    const int stateKey = side ? side : vk;
    const bool wasDown = Down(stateKey);
    // Needed for releases: once SetKey has run, a released Alt no longer counts as held, yet its
    // key-up must still be a system message.
    const bool menuAltBefore = MenuAltDown();
    // SDL gives the right Alt key the symbol SDLK_MODE when the layout uses it as AltGr. This must
    // be settled before the second MenuAltDown call, or the AltGr press would be taken for a menu
    // Alt.
    if (event.keysym.scancode == SDL_SCANCODE_RALT)
        m_AltGrDown = down && event.keysym.sym == SDLK_MODE;
    SetKey(stateKey, down);
    const bool menuAlt = MenuAltDown();
    const bool ctrl = Down(VK_CONTROL);

    // Keys typed with Alt (not with Ctrl+Alt, which is a shortcut or AltGr)
    // and F10 are the system's; so is the release of such an Alt.
    const bool system = vk == VK_F10 || ((down ? menuAlt : menuAltBefore) && !ctrl);
    bool extended = false;
    const int scan = ScanCodeFromSdl(event.keysym.scancode, extended);
    // The low half is the repeat count, always 1 here, and the scan code sits above it. The A key,
    // scan 0x1E, gives 0x001E0001.
    uint32_t lParam = 1 | (static_cast<uint32_t>(scan) << 16);
    if (extended)
        lParam |= kKeyExtendedBit;
    // Uses the state after the change, so the release of the only held Alt goes out without this
    // bit. Ctrl+Alt keys carry it although they are not system messages.
    if (menuAlt)
        lParam |= kKeyAltDownBit;
    // A release always reports the key as previously down. A press does so if SDL marks it as a
    // repeat or our own state already had the key down.
    if (!down)
        lParam |= kKeyPreviousStateBit | kKeyReleaseBit;
    else if (event.repeat || wasDown)
        lParam |= kKeyPreviousStateBit;
    // Going through a signed 32-bit value makes a wider LParam repeat the top bit, as a receiver
    // testing for a negative value expects.
    const LParam packed = static_cast<LParam>(static_cast<int32_t>(lParam));

    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Push(out, message, static_cast<WParam>(vk), packed, event.timestamp);
    if (down) {
        // Kept for TranslateText, whose SDL event has no key data of its own.
        m_LastKeyLParam = packed;
        // Alt+Enter also arrives as the keyboard-menu command for Enter.
        // Only the first press: holding the keys does not repeat the command.
        if (vk == VK_RETURN && system && !event.repeat && !wasDown)
            Push(out, WM_SYSCOMMAND, SC_KEYMENU, VK_RETURN, event.timestamp);
    }
}

// Sends typed text as character messages. Text typed with AltGr passes, because MenuAltDown leaves
// AltGr out.
void SdlEventTranslator::TranslateText(const SDL_TextInputEvent& event, std::vector<Message>& out)
{
    // Alt with a key is a shortcut, not typing.
    if (MenuAltDown())
        return;
    // One message is sent per UTF-16 unit, so a character beyond the basic plane, such as an
    // emoji, arrives as two. All of them carry the key data of the latest press, even when one
    // press yields several characters.
    for (char16_t unit : Utf8ToUtf16(std::string(event.text)))
        Push(out, WM_CHAR, unit, m_LastKeyLParam, event.timestamp);
}

} // namespace platform
