#pragma once
// Developer input recording and replay.
//
// The recorder collects the mouse and keyboard events the GUI manager's
// handlers receive and saves them; the replayer loads such a file and feeds
// its events back into the GUI manager with the recorded timing, measured on
// the root clock, so that a run can be repeated exactly (and so that tests
// can drive the whole program).
//
// File: int32 16 (the record size, serving as the format tag), uint32 event
// count, then the 16-byte records, little-endian:
//   0  int32  time: root-clock ms since the recording started
//   4  uint8  bits 0-3 kind, bits 4-7 modifiers (Shift 1, Ctrl 2, Alt 4)
//   5  uint8  0
//   6  16-bit value: button or wheel steps (signed), key code or character
//   8  int16 x, int16 y (pointer events) or uint32 lParam (keyboard events)
//   12 uint32 0
#include <cstdint>
#include <vector>

#include "core/Geometry.h"
#include "platform/WindowMessages.h"

namespace bf::core {
class CGuiManagerInterface;
class CRendererInterface;
} // namespace bf::core

namespace bf {

enum InputEventKind : uint8_t {
    InputMouseDown = 0,
    InputMouseUp = 1,
    InputMouseMove = 2,
    InputDoubleClick = 3,
    InputMouseWheel = 4,
    InputKeyDown = 5,
    InputKeyUp = 6,
    InputChar = 7,
    // Kinds 8 to 15 are skipped when replayed.
};

struct CInputEvent {
    int32_t time = 0;
    uint8_t kindAndModifiers = 0;
    uint8_t zero = 0;
    uint16_t value = 0;
    uint32_t position = 0; // x and y, or the lParam
    uint32_t zero2 = 0;

    int GetKind() const { return kindAndModifiers & 0x0F; }
    int GetModifiers() const { return kindAndModifiers >> 4; }
    CPoint GetPoint() const;
};
static_assert(sizeof(CInputEvent) == 16, "the record is stored as it is");

constexpr int32_t kInputRecordSize = 16;

class CInputRecorder {
public:
    static CInputRecorder& GetInstance();

    void Start();
    void Stop() { m_Recording = false; }
    bool IsRecording() const { return m_Recording; }

    // Each appends one record while recording.
    void OnMouseDown(const CPoint& point, int button, int modifiers);
    void OnMouseUp(const CPoint& point, int button, int modifiers);
    void OnMouseMove(const CPoint& point, int modifiers);
    void OnDoubleClick(const CPoint& point, int modifiers);
    void OnMouseWheel(const CPoint& point, int steps, int modifiers);
    void OnKeyDown(unsigned key, int modifiers, platform::LParam lParam);
    void OnKeyUp(unsigned key, int modifiers, platform::LParam lParam);
    void OnChar(char16_t character, int modifiers, platform::LParam lParam);

    // Writes every event collected so far; false when the file cannot be
    // created or written.
    bool Save(const char16_t* path) const;
    // A red square in the top-left corner while recording.
    void DrawMarker(core::CRendererInterface& renderer) const;

    const std::vector<CInputEvent>& GetEvents() const { return m_Events; }
    void Clear() { m_Events.clear(); }

private:
    // position: x and y of a pointer event, or a key event's lParam.
    void Add(int kind, unsigned value, int modifiers, uint32_t position);

    bool m_Recording = false;
    int m_StartTime = 0;
    std::vector<CInputEvent> m_Events;
};

class CInputReplayer {
public:
    static CInputReplayer& GetInstance();

    // Loads a recording; false (keeping what was loaded) when the file
    // cannot be opened, false (with nothing loaded and an error box) when it
    // is not a recording. A count larger than the file holds loads the
    // records that are there.
    bool Load(const char16_t* path);
    void Start();
    void Stop() { m_Active = false; }
    bool IsActive() const { return m_Active; }
    // Once per frame: replays the events that are due.
    void Update(core::CGuiManagerInterface& gui);
    // A green triangle in the top-left corner while active.
    void DrawMarker(core::CRendererInterface& renderer) const;

    const std::vector<CInputEvent>& GetEvents() const { return m_Events; }
    uint32_t GetNextIndex() const { return m_Next; }

private:
    void Replay(const CInputEvent& event, core::CGuiManagerInterface& gui);
    void MoveSystemCursor(const CPoint& point);

    bool m_Active = false;
    std::vector<CInputEvent> m_Events;
    uint32_t m_Next = 0;
    float m_StartTime = 0;
};

} // namespace bf
