/*
 * Turns GUI input into fixed 16-byte records and later turns those records back into the same GUI
 * manager calls. While recording, the On… handlers funnel into Add, which stamps each event with
 * the root-clock time since Start, and Save encodes the collected list. For playback, Load fills a
 * list of its own, Start rewinds it and sets the time base, and Update hands the due events to
 * Replay. The two singletons share only the byte layout kept by EncodeEvent and DecodeEvent, so a
 * recording passes from one to the other through a file.
 */
#include "core/InputRecorder.h"

#include <cstdio>

#include "core/Application.h"
#include "core/Files.h"
#include "core/GuiManagerInterface.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/RendererInterface.h"
#include "core/SystemIntegration.h"
#include "core/TimeManager.h"

namespace bf {

namespace {

// Shifts out the low byte first whatever the byte order of the host, so 0x12345678 is stored as 78
// 56 34 12. GetU32 is the inverse.
void PutU32(unsigned char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// x takes the low 16 bits and y the high 16. The cast to uint16_t keeps a negative x from
// spreading its sign into y: (-1, 2) packs to 0x0002FFFF, and CInputEvent::GetPoint restores the
// signs. Coordinates outside -32768..32767 wrap.
uint32_t PackPoint(const CPoint& point)
{
    return static_cast<uint16_t>(point.x) | static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16;
}

// Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t GetU32(const unsigned char* in)
{
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

// Fills exactly kInputRecordSize bytes. The reserved bytes are written as 0 whatever the event
// holds, while DecodeEvent keeps what it reads there.
void EncodeEvent(const CInputEvent& event, unsigned char* out)
{
    PutU32(out, static_cast<uint32_t>(event.time));
    out[4] = event.kindAndModifiers;
    out[5] = 0;
    out[6] = static_cast<unsigned char>(event.value);
    out[7] = static_cast<unsigned char>(event.value >> 8);
    PutU32(out + 8, event.position);
    PutU32(out + 12, 0);
}

CInputEvent DecodeEvent(const unsigned char* in)
{
    CInputEvent event;
    event.time = static_cast<int32_t>(GetU32(in));
    event.kindAndModifiers = in[4];
    event.zero = in[5];
    event.value = static_cast<uint16_t>(in[6] | in[7] << 8);
    event.position = GetU32(in + 8);
    event.zero2 = GetU32(in + 12);
    return event;
}

// Going through int32_t extends the sign where LParam is a wider signed type, so a stored
// 0xC0000001 comes back negative instead of as a large positive number.
platform::LParam KeyLParam(uint32_t stored)
{
    return static_cast<platform::LParam>(static_cast<int32_t>(stored));
}

int RootTime()
{
    return CTimeManager::GetInstance().GetRootTime();
}

} // namespace

CPoint CInputEvent::GetPoint() const
{
    return CPoint(static_cast<int16_t>(position & 0xFFFF), static_cast<int16_t>(position >> 16));
}

// --- CInputRecorder ---

CInputRecorder& CInputRecorder::GetInstance()
{
    static CInputRecorder* recorder = new CInputRecorder;
    return *recorder;
}

// Events already collected stay in the list, and the new ones are timed from 0 again. Call Clear
// first to get a recording that holds only the new run.
void CInputRecorder::Start()
{
    m_Recording = true;
    m_StartTime = RootTime();
}

void CInputRecorder::Add(int kind, unsigned value, int modifiers, uint32_t position)
{
    if (!m_Recording)
        return;
    CInputEvent event;
    event.time = RootTime() - m_StartTime;
    // Kind in the low four bits, modifiers in the high four: a wheel event (4) with Ctrl (2) gives
    // 0x24.
    event.kindAndModifiers = static_cast<uint8_t>((kind & 0x0F) | (modifiers & 0x0F) << 4);
    // Keeps the low 16 bits. Wheel steps of -1 become 0xFFFF, which Replay reads back as signed.
    event.value = static_cast<uint16_t>(value);
    event.position = position;
    m_Events.push_back(event);
}

void CInputRecorder::OnMouseDown(const CPoint& point, int button, int modifiers)
{
    Add(InputMouseDown, static_cast<unsigned>(button), modifiers, PackPoint(point));
}

void CInputRecorder::OnMouseUp(const CPoint& point, int button, int modifiers)
{
    Add(InputMouseUp, static_cast<unsigned>(button), modifiers, PackPoint(point));
}

void CInputRecorder::OnMouseMove(const CPoint& point, int modifiers)
{
    Add(InputMouseMove, 0, modifiers, PackPoint(point));
}

void CInputRecorder::OnDoubleClick(const CPoint& point, int modifiers)
{
    Add(InputDoubleClick, 0, modifiers, PackPoint(point));
}

void CInputRecorder::OnMouseWheel(const CPoint& point, int steps, int modifiers)
{
    Add(InputMouseWheel, static_cast<unsigned>(steps), modifiers, PackPoint(point));
}

void CInputRecorder::OnKeyDown(unsigned key, int modifiers, platform::LParam lParam)
{
    Add(InputKeyDown, key, modifiers, static_cast<uint32_t>(lParam));
}

void CInputRecorder::OnKeyUp(unsigned key, int modifiers, platform::LParam lParam)
{
    Add(InputKeyUp, key, modifiers, static_cast<uint32_t>(lParam));
}

void CInputRecorder::OnChar(char16_t character, int modifiers, platform::LParam lParam)
{
    Add(InputChar, character, modifiers, static_cast<uint32_t>(lParam));
}

bool CInputRecorder::Save(const char16_t* path) const
{
    FILE* file = OpenFileW(path, "wb");
    if (!file)
        return false;
    unsigned char head[8];
    PutU32(head, static_cast<uint32_t>(kInputRecordSize));
    PutU32(head + 4, static_cast<uint32_t>(m_Events.size()));
    bool ok = fwrite(head, sizeof head, 1, file) == 1;
    for (const CInputEvent& event : m_Events) {
        unsigned char record[kInputRecordSize];
        EncodeEvent(event, record);
        ok = ok && fwrite(record, sizeof record, 1, file) == 1;
    }
    // Buffered data may reach the disk only in fclose, so its result counts too. It stands before
    // ok in the expression so that the file is closed even after a failed write.
    ok = fclose(file) == 0 && ok;
    return ok;
}

void CInputRecorder::DrawMarker(core::CRendererInterface& renderer) const
{
    if (m_Recording)
        renderer.FillQuad(CQuad::FromRect(0, 0, 50, 50), CColor::FromArgb(0xFFFF0000u));
}

// --- CInputReplayer ---

CInputReplayer& CInputReplayer::GetInstance()
{
    static CInputReplayer* replayer = new CInputReplayer;
    return *replayer;
}

bool CInputReplayer::Load(const char16_t* path)
{
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return false;
    // Cleared only once the file is open, so a path that cannot be opened keeps the previous
    // recording. m_Next is not touched here; Start has to follow before the new list is replayed
    // from its beginning.
    m_Events.clear();

    bool ok = false;
    unsigned char head[4];
    if (fread(head, sizeof head, 1, file) == 1 && static_cast<int32_t>(GetU32(head)) == kInputRecordSize) {
        ok = true;
        // A file that ends right after the tag passes as an empty recording: the count stays 0 and
        // Load returns true.
        uint32_t count = 0;
        if (fread(head, sizeof head, 1, file) == 1)
            count = GetU32(head);
        // The count is not trusted: room is made only for the records the
        // file holds, and reading stops at its end.
        long start = ftell(file);
        long size = -1;
        if (start >= 0 && fseek(file, 0, SEEK_END) == 0)
            size = ftell(file);
        if (start < 0 || size < start || fseek(file, start, SEEK_SET) != 0)
            size = start = 0;
        // With the 8-byte head read, a 56-byte file has room for (56 - 8) / 16 = 3 records, so a
        // count of 1000 reserves only 3. If the size cannot be measured nothing is reserved and
        // the vector grows as records are read.
        const uint64_t present = static_cast<uint64_t>(size - start) / kInputRecordSize;
        m_Events.reserve(static_cast<size_t>(count < present ? count : present));
        unsigned char record[kInputRecordSize];
        while (m_Events.size() < count && fread(record, sizeof record, 1, file) == 1)
            m_Events.push_back(DecodeEvent(record));
        if (m_Events.size() < count)
            CLog::GetInstance().Print("core", 2, "replay file holds %u of %u events",
                                      static_cast<unsigned>(m_Events.size()), count);
    } else {
        ShowMessageBoxW(u"Ошибка", u"Не удалось загрузить файл данных.\n"
                                   u"Файл повреждён или сохранён другой версией движка.");
    }
    fclose(file);
    return ok;
}

// Also restarts a replay that is already running. With an empty list the next Update ends it.
void CInputReplayer::Start()
{
    m_Active = true;
    m_StartTime = static_cast<float>(RootTime());
    m_Next = 0;
}

void CInputReplayer::Update(core::CGuiManagerInterface& gui)
{
    if (!m_Active)
        return;
    const int elapsed = static_cast<int>(static_cast<float>(RootTime()) - m_StartTime);
    // Strictly less: with events at 0, 16 and 40 ms and 20 ms elapsed, the first two are replayed
    // in this call, in order, and the third waits for a later frame.
    while (m_Next < m_Events.size() && m_Events[m_Next].time < elapsed) {
        // A copy, so the event stays valid even if a handler reached through gui loads another
        // recording and clears the list.
        const CInputEvent event = m_Events[m_Next];
        Replay(event, gui);
        ++m_Next;
    }
    if (m_Next >= m_Events.size())
        m_Active = false;
}

void CInputReplayer::Replay(const CInputEvent& event, core::CGuiManagerInterface& gui)
{
    const int modifiers = event.GetModifiers();
    // Buttons and wheel steps are signed, so 0xFFFF means -1 here; key codes and characters use
    // the unsigned value.
    const int16_t signedValue = static_cast<int16_t>(event.value);
    switch (event.GetKind()) {
    case InputMouseDown: gui.OnMouseDown(event.GetPoint(), signedValue, modifiers, 0); break;
    case InputMouseUp: gui.OnMouseUp(event.GetPoint(), signedValue, modifiers, 0); break;
    case InputMouseMove:
        gui.OnMouseMove(event.GetPoint(), modifiers, 0);
        // The GUI has already received the point, so failing to move the visible cursor does not
        // lose the event.
        MoveSystemCursor(event.GetPoint());
        break;
    case InputDoubleClick: gui.OnDoubleClick(event.GetPoint(), modifiers); break;
    case InputMouseWheel: gui.OnMouseWheel(event.GetPoint(), signedValue, modifiers); break;
    case InputKeyDown: gui.OnKeyDown(event.value, modifiers, KeyLParam(event.position)); break;
    case InputKeyUp: gui.OnKeyUp(event.value, modifiers, KeyLParam(event.position)); break;
    case InputChar: gui.OnChar(static_cast<char16_t>(event.value), modifiers, KeyLParam(event.position)); break;
    default: break; // kinds 8 to 15
    }
}

// Converts design units to window pixels, then to screen pixels. With a scale of 1.5 and a
// viewport starting at x = 100, a point at x = 200 lands on 200 * 1.5 + 100 = 400 in the window.
// Does nothing until the application, its renderer and its system integration exist.
void CInputReplayer::MoveSystemCursor(const CPoint& point)
{
    core::CApplication* app = core::CApplication::GetInstance();
    if (!app || !app->GetRenderer() || !app->GetSystemIntegration())
        return;
    const core::CRendererInterface& renderer = *app->GetRenderer();
    const CVector2 scale = *renderer.GetAspectK();
    const CRectF view = renderer.GetViewportRect();
    CPoint screen(static_cast<int>(point.x * scale.x) + static_cast<int>(view.x),
                  static_cast<int>(point.y * scale.y) + static_cast<int>(view.y));
    app->GetSystemIntegration()->ClientToScreen(screen);
    app->GetSystemIntegration()->SetCursorPos(screen);
}

void CInputReplayer::DrawMarker(core::CRendererInterface& renderer) const
{
    if (!m_Active)
        return;
    CQuad triangle;
    triangle.corners[0] = CVector2(0, 0);
    triangle.corners[1] = CVector2(40, 25);
    // Repeats corner 1, which folds the quad into a triangle.
    triangle.corners[2] = CVector2(40, 25);
    triangle.corners[3] = CVector2(0, 50);
    renderer.FillQuad(triangle, CColor::FromArgb(0xFF00FF00u));
}

} // namespace bf
