// SDL events to window messages: pointer, wheel, keys, characters, window.
#include "platform/SdlEvents.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {

// The helpers below stamp this id on their events. The translator drops events of another window,
// which the tests check with kSdlId + 1.
constexpr uint32_t kSdlId = 7;
// A made-up handle that is compared and passed on in messages, with no real window behind it.
const WindowHandle kWindow = reinterpret_cast<WindowHandle>(uintptr_t{1});

// The client area starts at screen point (100, 200), which the wheel test relies on. Passing false
// for doubleClicks stands for a window class without CS_DBLCLKS.
SdlEventTranslator MakeTranslator(bool doubleClicks = true)
{
    SdlEventTranslator t;
    t.SetWindow(kWindow, kSdlId, doubleClicks);
    t.SetClientArea(100, 200, 640, 480);
    return t;
}

// Held modifiers are not taken from mod: the tests press Ctrl, Alt or Shift with an event of its
// own and the translator remembers it. The keypad rows do need mod, as KMOD_NUM decides between
// digit and arrow.
SDL_Event Key(bool down, SDL_Scancode code, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false)
{
    SDL_Event e;
    // SDL_Event is a union, so clearing the whole of it gives a definite value to the fields that
    // are not set below.
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = kSdlId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// The clicks field stays zero, so a double click has to be worked out from the time and place of
// the presses and not from SDL's own count.
SDL_Event Button(bool down, Uint8 button, int x, int y, Uint32 time)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = kSdlId;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.timestamp = time;
    return e;
}

// The fraction travels in preciseY; the cast to the whole-number field cuts 0.5 and -0.6 alike to
// 0. The pointer is at (5, 6) in client coordinates.
SDL_Event Wheel(float notches, bool flipped = false)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = kSdlId;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = 5;
    e.wheel.mouseY = 6;
    return e;
}

// At most size - 1 bytes are copied into a zeroed buffer, so the text stays terminated even if
// strncpy fills all it may.
SDL_Event Text(const char* utf8)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = kSdlId;
    strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// data1 and data2 hold x and y for a move, width and height for a resize. The id can be changed to
// play an event of another window.
SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0, uint32_t windowId = kSdlId)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// The list is new for each call, so it holds just what this event produced. Held keys, the last
// click and wheel fractions live on in the translator, which makes the order of calls part of a
// test.
std::vector<Message> Feed(SdlEventTranslator& t, const SDL_Event& e)
{
    std::vector<Message> out;
    t.Translate(e, out);
    return out;
}

// lParam is kept as 32 unsigned bits so that values with the top bit set, such as 0xC01E0001, can
// be written and compared without sign extension.
struct Expected {
    uint32_t message;
    WParam wParam;
    uint32_t lParam;
};

void ExpectMessages(const std::vector<Message>& got, std::initializer_list<Expected> want, const char* what)
{
    // The count is asserted first because the loop indexes got by the length of want. A failed
    // ASSERT leaves this helper but not the calling test, which goes on with its next step.
    ASSERT_EQ(got.size(), want.size()) << what;
    size_t i = 0;
    for (const Expected& w : want) {
        EXPECT_EQ(got[i].window, kWindow) << what;
        EXPECT_EQ(got[i].message, w.message) << what << " #" << i;
        EXPECT_EQ(got[i].wParam, w.wParam) << what << " #" << i;
        EXPECT_EQ(static_cast<uint32_t>(got[i].lParam), w.lParam) << what << " #" << i << std::hex
                                                                   << " lParam 0x" << static_cast<uint32_t>(got[i].lParam);
        ++i;
    }
}

} // namespace

// The low word of a key lParam is the repeat count, here 1. Bits 16 to 23 hold the scan code, bit
// 24 marks an extended key, bit 29 Alt, bit 30 a key that was already down and bit 31 a release.
// So 0xC01E0001 is the release of scan code 0x1E.
TEST(InputTranslate, KeySequencesGiveWin32MessagesAndLParams)
{
    struct Step {
        const char* what;
        SDL_Event event;
        uint32_t message;
        WParam vk;
        uint32_t lParam;
    };
    // The rows form one sequence and cannot be reordered freely: X is a system key because the row
    // before pressed Alt. Alt's own release, 0xC0380001, has bit 29 clear since Alt no longer
    // counts as held. F10 is a system key without Alt, so its bit 29 is clear too. The AZERTY row
    // takes its letter from the layout ('a') but its scan code, 0x10, from the position; the
    // Cyrillic letter has no Latin key code, so the position supplies 'F'.
    const Step steps[] = {
        {"A down", Key(true, SDL_SCANCODE_A, 'a'), WM_KEYDOWN, 'A', 0x001E0001},
        {"A repeat", Key(true, SDL_SCANCODE_A, 'a', 0, true), WM_KEYDOWN, 'A', 0x401E0001},
        {"A up", Key(false, SDL_SCANCODE_A, 'a'), WM_KEYUP, 'A', 0xC01E0001},
        {"Left (extended)", Key(true, SDL_SCANCODE_LEFT, SDLK_LEFT), WM_KEYDOWN, VK_LEFT, 0x014B0001},
        {"Left up", Key(false, SDL_SCANCODE_LEFT, SDLK_LEFT), WM_KEYUP, VK_LEFT, 0xC14B0001},
        {"Alt down", Key(true, SDL_SCANCODE_LALT, SDLK_LALT), WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {"X with Alt", Key(true, SDL_SCANCODE_X, 'x'), WM_SYSKEYDOWN, 'X', 0x202D0001},
        {"X up with Alt", Key(false, SDL_SCANCODE_X, 'x'), WM_SYSKEYUP, 'X', 0xE02D0001},
        {"Alt up", Key(false, SDL_SCANCODE_LALT, SDLK_LALT), WM_SYSKEYUP, VK_MENU, 0xC0380001},
        {"F10 alone", Key(true, SDL_SCANCODE_F10, SDLK_F10), WM_SYSKEYDOWN, VK_F10, 0x00440001},
        {"F10 up", Key(false, SDL_SCANCODE_F10, SDLK_F10), WM_SYSKEYUP, VK_F10, 0xC0440001},
        // Ctrl+Alt is a shortcut: plain key messages, Alt noted in bit 29.
        {"Ctrl down", Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL), WM_KEYDOWN, VK_CONTROL, 0x001D0001},
        {"Alt with Ctrl", Key(true, SDL_SCANCODE_LALT, SDLK_LALT), WM_KEYDOWN, VK_MENU, 0x20380001},
        {"P with Ctrl+Alt", Key(true, SDL_SCANCODE_P, 'p'), WM_KEYDOWN, 'P', 0x20190001},
        {"Alt up with Ctrl", Key(false, SDL_SCANCODE_LALT, SDLK_LALT), WM_KEYUP, VK_MENU, 0xC0380001},
        {"Ctrl up", Key(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL), WM_KEYUP, VK_CONTROL, 0xC01D0001},
        {"right Ctrl (extended)", Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL), WM_KEYDOWN, VK_CONTROL, 0x011D0001},
        {"right Ctrl up", Key(false, SDL_SCANCODE_RCTRL, SDLK_RCTRL), WM_KEYUP, VK_CONTROL, 0xC11D0001},
        // Letters follow the layout, the number row its position.
        {"AZERTY A key", Key(true, SDL_SCANCODE_Q, 'a'), WM_KEYDOWN, 'A', 0x00100001},
        {"AZERTY 1 key", Key(true, SDL_SCANCODE_1, '&'), WM_KEYDOWN, '1', 0x00020001},
        {"Cyrillic layout", Key(true, SDL_SCANCODE_F, 0x0430), WM_KEYDOWN, 'F', 0x00210001},
        {"slash", Key(true, SDL_SCANCODE_SLASH, '/'), WM_KEYDOWN, VK_OEM_2, 0x00350001},
        {"minus", Key(true, SDL_SCANCODE_MINUS, '-'), WM_KEYDOWN, VK_OEM_MINUS, 0x000C0001},
        {"F12", Key(true, SDL_SCANCODE_F12, SDLK_F12), WM_KEYDOWN, VK_F12, 0x00580001},
        {"keypad 8, Num Lock on", Key(true, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), WM_KEYDOWN, VK_NUMPAD0 + 8,
         0x00480001},
        {"keypad 8, Num Lock off", Key(true, SDL_SCANCODE_KP_8, SDLK_KP_8), WM_KEYDOWN, VK_UP, 0x00480001},
    };
    // One translator serves the whole table, because the rows depend on the modifiers held by
    // earlier ones.
    SdlEventTranslator t = MakeTranslator();
    for (const Step& s : steps)
        ExpectMessages(Feed(t, s.event), {{s.message, s.vk, s.lParam}}, s.what);
}

// Every key the edit field handles arrives as the key message it expects:
// the navigation and deleting keys (extended where a PC keyboard sends them
// so) and, with Ctrl held, the letters of the select-all, clipboard and
// undo keys.
TEST(InputTranslate, EditingKeysGiveTheirVirtualKeys)
{
    struct Step {
        const char* what;
        SDL_Scancode code;
        SDL_Keycode sym;
        WParam vk;
        uint32_t lParam;
    };
    // The 01 in the top byte is the extended bit, which tells these arrows and navigation keys
    // from their keypad twins: Up is 0x0148 here, keypad 8 is 0x0048. Backspace and Enter carry no
    // such bit.
    const Step steps[] = {
        {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT, 0x014D0001},
        {"Up", SDL_SCANCODE_UP, SDLK_UP, VK_UP, 0x01480001},
        {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN, 0x01500001},
        {"Home", SDL_SCANCODE_HOME, SDLK_HOME, VK_HOME, 0x01470001},
        {"End", SDL_SCANCODE_END, SDLK_END, VK_END, 0x014F0001},
        {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR, 0x01490001},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT, 0x01510001},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE, 0x01530001},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK, 0x000E0001},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN, 0x001C0001},
    };
    SdlEventTranslator t = MakeTranslator();
    for (const Step& s : steps) {
        ExpectMessages(Feed(t, Key(true, s.code, s.sym)), {{WM_KEYDOWN, s.vk, s.lParam}}, s.what);
        // Releasing the key keeps it from still being held when the next row is fed.
        Feed(t, Key(false, s.code, s.sym));
    }

    // Ctrl leaves these as plain WM_KEYDOWN with the bare letter and scan code; the receiver
    // learns of Ctrl from the key state, not from the message.
    const Step letters[] = {
        {"Ctrl+A", SDL_SCANCODE_A, 'a', 'A', 0x001E0001}, {"Ctrl+C", SDL_SCANCODE_C, 'c', 'C', 0x002E0001},
        {"Ctrl+V", SDL_SCANCODE_V, 'v', 'V', 0x002F0001}, {"Ctrl+X", SDL_SCANCODE_X, 'x', 'X', 0x002D0001},
        {"Ctrl+Y", SDL_SCANCODE_Y, 'y', 'Y', 0x00150001}, {"Ctrl+Z", SDL_SCANCODE_Z, 'z', 'Z', 0x002C0001},
    };
    // Ctrl goes down once, before the loop, and stays held for the six letters.
    Feed(t, Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
    for (const Step& s : letters) {
        ExpectMessages(Feed(t, Key(true, s.code, s.sym, KMOD_LCTRL)), {{WM_KEYDOWN, s.vk, s.lParam}}, s.what);
        Feed(t, Key(false, s.code, s.sym, KMOD_LCTRL));
    }
    // Pressing and releasing letters must not disturb the modifier. The left key was pressed, yet
    // the side-neutral code answers as well.
    EXPECT_EQ(t.KeyState(VK_CONTROL), kKeyDownState);
    Feed(t, Key(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
}

// The side-neutral VK_SHIFT is down as long as either Shift is, so releasing the left key while
// the right is held must not clear it. It goes up with the second release.
TEST(InputTranslate, KeyStateFollowsBothSidesOfModifiers)
{
    SdlEventTranslator t = MakeTranslator();
    Feed(t, Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
    Feed(t, Key(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
    Feed(t, Key(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
    EXPECT_EQ(t.KeyState(VK_SHIFT), kKeyDownState);
    EXPECT_EQ(t.KeyState(VK_RSHIFT), kKeyDownState);
    EXPECT_EQ(t.KeyState(VK_LSHIFT), 0);
    Feed(t, Key(false, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT));
    EXPECT_EQ(t.KeyState(VK_SHIFT), 0);

    Feed(t, Key(true, SDL_SCANCODE_P, 'p'));
    // Mouse buttons share the key state table, under codes such as VK_RBUTTON.
    Feed(t, Button(true, SDL_BUTTON_RIGHT, 1, 1, 0));
    EXPECT_EQ(t.KeyState('P'), kKeyDownState);
    EXPECT_EQ(t.KeyState(VK_RBUTTON), kKeyDownState);
    // Losing the keyboard forgets what was held.
    Feed(t, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The releases may go to another window once the focus is gone, so a key kept as held here
    // could stay stuck. Mouse buttons are forgotten along with the keys.
    EXPECT_EQ(t.KeyState('P'), 0);
    EXPECT_EQ(t.KeyState(VK_RBUTTON), 0);
}

TEST(InputTranslate, AltEnterAlsoGivesTheKeyboardMenuCommandOnce)
{
    SdlEventTranslator t = MakeTranslator();
    Feed(t, Key(true, SDL_SCANCODE_LALT, SDLK_LALT));
    // Two messages come from one press: the system key with scan code 0x1C and the Alt bit, then
    // SC_KEYMENU with the character of the key, 13 for carriage return.
    ExpectMessages(Feed(t, Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN)),
                   {{WM_SYSKEYDOWN, VK_RETURN, 0x201C0001}, {WM_SYSCOMMAND, SC_KEYMENU, 13}}, "Alt+Enter");
    // The repeat adds bit 30, turning 0x20 in the top byte into 0x60. A second command while the
    // key is held would make a window that toggles on it flip back and forth.
    ExpectMessages(Feed(t, Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true)),
                   {{WM_SYSKEYDOWN, VK_RETURN, 0x601C0001}}, "held: no second command");
    Feed(t, Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN));
    Feed(t, Key(false, SDL_SCANCODE_LALT, SDLK_LALT));
    // With Alt released first, Enter is an ordinary key again: no Alt bit and no command after it.
    ExpectMessages(Feed(t, Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN)), {{WM_KEYDOWN, VK_RETURN, 0x001C0001}},
                   "Enter alone");
}

TEST(InputTranslate, TextBecomesOneCharPerUtf16UnitExceptWithAlt)
{
    SdlEventTranslator t = MakeTranslator();
    // Text events carry no key, so the characters borrow the lParam of the last key pressed. This
    // press is where the 0x001E0001 below comes from.
    Feed(t, Key(true, SDL_SCANCODE_A, 'a'));
    // a, e acute, euro sign, and U+1F600 as a surrogate pair.
    ExpectMessages(Feed(t, Text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")),
                   {{WM_CHAR, 0x61, 0x001E0001},
                    {WM_CHAR, 0xE9, 0x001E0001},
                    {WM_CHAR, 0x20AC, 0x001E0001},
                    {WM_CHAR, 0xD83D, 0x001E0001},
                    {WM_CHAR, 0xDE00, 0x001E0001}},
                   "text");

    // With plain Alt held a letter is a menu shortcut, so the text event that follows it must
    // yield nothing.
    Feed(t, Key(true, SDL_SCANCODE_LALT, SDLK_LALT));
    Feed(t, Key(true, SDL_SCANCODE_Q, 'q'));
    EXPECT_TRUE(Feed(t, Text("q")).empty()) << "Alt+Q types nothing";
    Feed(t, Key(false, SDL_SCANCODE_Q, 'q'));
    Feed(t, Key(false, SDL_SCANCODE_LALT, SDLK_LALT));

    // AltGr (the third-level key) is typing, and its keys are no system keys.
    Feed(t, Key(true, SDL_SCANCODE_RALT, SDLK_MODE));
    // SDLK_MODE as the symbol of the right Alt key marks it as AltGr. Q then stays WM_KEYDOWN with
    // bit 29 clear, where plain Alt would have made it a system key.
    ExpectMessages(Feed(t, Key(true, SDL_SCANCODE_Q, 'q')), {{WM_KEYDOWN, 'Q', 0x00100001}}, "AltGr+Q");
    // Unlike the Alt+Q text above this one goes through, with the lParam of the Q just pressed.
    ExpectMessages(Feed(t, Text("@")), {{WM_CHAR, '@', 0x00100001}}, "AltGr text");
}

TEST(InputTranslate, PressesMakeDoubleClicksOnlyCloseInTimeAndPlace)
{
    // delay runs from the first press to the second, not from the release between them; dx is how
    // far the pointer moved sideways.
    struct Case {
        const char* what;
        Uint8 first;
        Uint8 second;
        Uint32 delay;
        int dx;
        uint32_t expected;
    };
    // Both limits are inclusive: 500 ms and 2 pixels still count, 501 ms and 3 pixels do not. The
    // two presses must also be of the same button; left then right gives a plain right press.
    const Case cases[] = {
        {"quick left", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 300, 0, WM_LBUTTONDBLCLK},
        {"at the time limit", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 500, 0, WM_LBUTTONDBLCLK},
        {"too late", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 501, 0, WM_LBUTTONDOWN},
        {"2 pixels away", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 100, 2, WM_LBUTTONDBLCLK},
        {"3 pixels away", SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, 100, 3, WM_LBUTTONDOWN},
        {"right twice", SDL_BUTTON_RIGHT, SDL_BUTTON_RIGHT, 100, 0, WM_RBUTTONDBLCLK},
        {"middle twice", SDL_BUTTON_MIDDLE, SDL_BUTTON_MIDDLE, 100, 0, WM_MBUTTONDBLCLK},
        {"left then right", SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, 100, 0, WM_RBUTTONDOWN},
    };
    for (const Case& c : cases) {
        // A new translator for each row keeps the last press of one case from pairing with the
        // first press of the next.
        SdlEventTranslator t = MakeTranslator();
        Feed(t, Button(true, c.first, 10, 10, 1000));
        Feed(t, Button(false, c.first, 10, 10, 1050));
        const std::vector<Message> got = Feed(t, Button(true, c.second, 10 + c.dx, 10, 1000 + c.delay));
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].message, c.expected) << c.what;
    }

    // The press after a double click starts anew; without CS_DBLCLKS there
    // are no double clicks.
    SdlEventTranslator t = MakeTranslator();
    // Presses come at 0, 100 and 200 ms. The third is well within the time limit of the second, so
    // it is a plain press only because the double click used up the pair.
    uint32_t seen[3];
    for (int i = 0; i < 3; ++i) {
        seen[i] = Feed(t, Button(true, SDL_BUTTON_LEFT, 0, 0, 100 * i))[0].message;
        Feed(t, Button(false, SDL_BUTTON_LEFT, 0, 0, 100 * i + 10));
    }
    EXPECT_EQ(seen[0], WM_LBUTTONDOWN);
    EXPECT_EQ(seen[1], WM_LBUTTONDBLCLK);
    EXPECT_EQ(seen[2], WM_LBUTTONDOWN);
    // Presses 20 ms apart on the same spot would be a double click for the translator above.
    SdlEventTranslator plain = MakeTranslator(false);
    Feed(plain, Button(true, SDL_BUTTON_LEFT, 0, 0, 0));
    Feed(plain, Button(false, SDL_BUTTON_LEFT, 0, 0, 10));
    EXPECT_EQ(Feed(plain, Button(true, SDL_BUTTON_LEFT, 0, 0, 20))[0].message, WM_LBUTTONDOWN);
}

// Message times are the SDL timestamp plus the offset: the move at 20 with an offset of 5000 is
// stamped 5020. The key bits in wParam come from the Shift and Ctrl presses fed first.
TEST(InputTranslate, MouseMessagesCarryPointAndKeyState)
{
    SdlEventTranslator t = MakeTranslator();
    t.SetTimeOffset(5000);
    Feed(t, Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
    Feed(t, Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
    // The point is packed as two signed 16-bit halves, y above x: -4 becomes 0xFFFC and 30 becomes
    // 0x001E. The pressed button is already counted in its own message.
    ExpectMessages(Feed(t, Button(true, SDL_BUTTON_LEFT, 30, -4, 10)),
                   {{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, 0xFFFC001E}}, "press, point above the window");

    SDL_Event move;
    memset(&move, 0, sizeof move);
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = kSdlId;
    move.motion.x = 40;
    move.motion.y = 50;
    move.motion.timestamp = 20;
    const std::vector<Message> moved = Feed(t, move);
    // WM_SETCURSOR comes ahead of the move, so the window can choose its cursor first. Its lParam
    // has the hit-test code in the low half and the message that caused it in the high half.
    ExpectMessages(moved,
                   {{WM_SETCURSOR, reinterpret_cast<WParam>(kWindow), (WM_MOUSEMOVE << 16) | HTCLIENT},
                    {WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT | MK_CONTROL, (50 << 16) | 40}},
                   "move");
    EXPECT_EQ(moved[1].time, 5020u);

    // An offset that would stamp the message after the present is held at it.
    SdlEventTranslator ahead = MakeTranslator();
    // An offset a minute beyond the present would put the stamp in the future.
    ahead.SetTimeOffset(TickCountMs() + 60000);
    const std::vector<Message> early = Feed(ahead, move);
    ASSERT_FALSE(early.empty());
    // The tick count is 32 bits wide and wraps, so the signed difference is compared and not the
    // values. A stamp of 0xFFFFFFF0 checked at 0x10 gives -32, correctly earlier.
    EXPECT_LE(static_cast<int32_t>(early.back().time - TickCountMs()), 0);

    // The button is taken out of the state before the message is made, so MK_LBUTTON is absent
    // while the held modifiers remain.
    ExpectMessages(Feed(t, Button(false, SDL_BUTTON_LEFT, 40, 50, 30)),
                   {{WM_LBUTTONUP, MK_SHIFT | MK_CONTROL, (50 << 16) | 40}}, "release");
    move.motion.windowID = kSdlId + 1;
    EXPECT_TRUE(Feed(t, move).empty()) << "another window's pointer";
}

// Fractions of a notch are kept until they add up to a whole one, worth 120. Half a notch gives
// nothing and the next half gives 120; three notches at once give a single message of 360.
TEST(InputTranslate, WheelAccumulatesFractionsAndReportsScreenPoint)
{
    struct Step {
        float notches;
        bool flipped;
        int delta; // 0: no message
    };
    // The rows add up across steps: 0.25, 0.25 and 0.5 complete one notch, and -0.4 then -0.6
    // complete one downwards. A flipped wheel reverses the sign, so 1 gives -120.
    const Step steps[] = {
        {0.5f, false, 0}, {0.5f, false, 120}, {-1, false, -120}, {3, false, 360},  {0.25f, false, 0},
        {0.25f, false, 0}, {0.5f, false, 120}, {1, true, -120},   {-0.4f, false, 0}, {-0.6f, false, -120},
    };
    // The remainder is stored in the translator, so one instance has to see the whole table.
    SdlEventTranslator t = MakeTranslator();
    Feed(t, Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
    int index = 0;
    for (const Step& s : steps) {
        const std::vector<Message> got = Feed(t, Wheel(s.notches, s.flipped));
        if (s.delta == 0) {
            EXPECT_TRUE(got.empty()) << "step " << index;
        } else {
            ASSERT_EQ(got.size(), 1u) << "step " << index;
            EXPECT_EQ(got[0].message, WM_MOUSEWHEEL);
            // The high word is read as a signed number, which is how -120 survives the packing;
            // the low word holds the held keys.
            EXPECT_EQ(GetWheelDeltaWParam(got[0].wParam), s.delta) << "step " << index;
            EXPECT_EQ(GetKeyStateWParam(got[0].wParam), MK_SHIFT);
            // Screen coordinates: the client origin (100, 200) plus (5, 6).
            EXPECT_EQ(GetXLParam(got[0].lParam), 105);
            EXPECT_EQ(GetYLParam(got[0].lParam), 206);
        }
        ++index;
    }
}

// Size and minimised state carry over between rows. Restoring and maximising bring no size of
// their own, so both report the 800 by 600 of the earlier resize. Losing the focus while minimised
// puts 1 in the high word of WM_ACTIVATE. The application message comes first on gaining the focus
// and last on losing it.
TEST(InputTranslate, WindowEventsBecomeWindowMessages)
{
    struct Step {
        const char* what;
        SDL_Event event;
        std::initializer_list<Expected> messages;
    };
    // SDL_QUIT belongs to no window and has no id to compare, so it must get past the window check
    // that drops the last row.
    SDL_Event quit;
    memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    const Step steps[] = {
        {"exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), {{WM_PAINT, 0, 0}}},
        {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED, 30, 40), {{WM_MOVE, 0, (40 << 16) | 30}}},
        {"sized", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), {{WM_SIZE, SIZE_RESTORED, (600 << 16) | 800}}},
        {"focus in", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}}},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {"focus out while minimised",
         WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         {{WM_ACTIVATE, MakeWParam(WA_INACTIVE, 1), 0}, {WM_ACTIVATEAPP, 0, 0}}},
        {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), {{WM_SIZE, SIZE_RESTORED, (600 << 16) | 800}}},
        {"maximised", WindowEvent(SDL_WINDOWEVENT_MAXIMIZED), {{WM_SIZE, SIZE_MAXIMIZED, (600 << 16) | 800}}},
        {"close", WindowEvent(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE, 0, 0}}},
        {"end of session", quit, {{WM_ENDSESSION, 1, 0}}},
        {"another window", WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, kSdlId + 1), {}},
    };
    // A fresh translator per row would lose the remembered size and the minimised state that later
    // rows expect.
    SdlEventTranslator t = MakeTranslator();
    for (const Step& s : steps)
        ExpectMessages(Feed(t, s.event), s.messages, s.what);
}
