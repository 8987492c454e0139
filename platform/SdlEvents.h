#pragma once
// SDL events turned into window messages.
//
// The translator keeps what the messages need beyond a single event: the
// keys and buttons down, the last press (double clicks), the wheel's
// unfinished fraction of a notch, the window's place on the screen and the
// last key-down's lParam (characters carry it).
#include "platform/Window.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// The virtual-key code of a key: letters by the layout (the key's symbol)
// and by position when the layout's symbol is not a Latin letter, digits of
// the number row by position, the keypad by the Num Lock state, the rest by
// position. 0 for keys without a code.
int VirtualKeyFromSdl(const SDL_Keysym& key);

// The keyboard scan code a key message carries in lParam bits 16-23, and
// whether it is an extended key (bit 24). 0 for keys without one.
int ScanCodeFromSdl(SDL_Scancode code, bool& extended);

class SdlEventTranslator {
public:
    // Presses of one button within this many milliseconds, and at most this
    // many pixels apart on each axis, make a double click.
    static constexpr uint32_t kDoubleClickMs = 500;
    static constexpr int kDoubleClickDistance = 2;

    // The window the messages go to, and the SDL window whose events count.
    void SetWindow(WindowHandle window, uint32_t sdlWindowId, bool doubleClicks);
    // Screen position of the client area's top-left corner, and its size.
    void SetClientArea(int x, int y, int width, int height);
    // Message times are event time stamps plus this offset.
    void SetTimeOffset(uint32_t offset) { m_TimeOffset = offset; }

    // Appends the messages of one event.
    void Translate(const SDL_Event& event, std::vector<Message>& out);

    uint32_t WindowId() const { return m_SdlWindowId; }
    uint16_t KeyState(int virtualKey) const;
    // Forgets keys and buttons held (the window lost the keyboard).
    void ReleaseAll();
    // Last pointer position in client coordinates.
    Point Pointer() const { return m_Pointer; }
    bool Minimised() const { return m_Minimised; }
    bool Maximised() const { return m_Maximised; }

private:
    void Push(std::vector<Message>& out, uint32_t message, WParam wParam, LParam lParam, uint32_t timestamp) const;
    void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out);
    void TranslateButton(const SDL_MouseButtonEvent& event, std::vector<Message>& out);
    void TranslateKey(const SDL_KeyboardEvent& event, std::vector<Message>& out);
    void TranslateText(const SDL_TextInputEvent& event, std::vector<Message>& out);
    void SetKey(int virtualKey, bool down);
    WParam MouseKeys() const;
    // Alt held as a menu key: Alt-key messages become the SYS messages and
    // type no characters. AltGr (the layout's third-level key) is not.
    bool MenuAltDown() const;
    bool Down(int virtualKey) const { return m_Keys[virtualKey & 0xFF]; }

    WindowHandle m_Window = nullptr;
    uint32_t m_SdlWindowId = 0;
    bool m_DoubleClicks = true;
    uint32_t m_TimeOffset = 0;
    Point m_Origin;
    int m_Width = 0;
    int m_Height = 0;
    bool m_Minimised = false;
    bool m_Maximised = false;
    Point m_Pointer;
    bool m_Keys[256] = {};
    bool m_AltGrDown = false;
    WParam m_Buttons = 0; // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
    uint8_t m_LastPressButton = 0;
    uint32_t m_LastPressTime = 0;
    Point m_LastPressPoint;
    bool m_LastPressCounts = false; // a next press may make a double click
    float m_WheelRest = 0;          // unfinished part of a notch
    LParam m_LastKeyLParam = 1;
};

} // namespace platform
