#pragma once
// The mouse cursor the player sees. Code asks for a cursor by id; the
// manager keeps a table of cursor descriptors and, each time it applies the
// cursor, shows either the entry's system cursor with an optional small icon
// drawn beside the pointer (system mode), or the entry's own image drawn at
// the pointer (custom mode). It also carries the flags that hide the cursor
// and that lock mouse input.
//
// Images are named textures. Textures are looked up when the table is
// loaded, and an image missing then again whenever its entry is applied;
// until the texture manager provides them every image is missing, counts as
// size (0, 0) and draws nothing. Main thread only.
#include <cstdint>

#include "core/FixedString.h"
#include "core/Geometry.h"
#include "core/SystemIntegration.h"

namespace bf {

class CRenderer;
class CTexture;

// Built-in cursor ids.
constexpr int kCursorPointer = 100;
constexpr int kCursorHand = 101;
constexpr int kCursorText = 102;
constexpr int kCursorHourglass = 103;

// A cursor image: the texture of that name, null when it is missing.
struct CCursorImage {
    CFixedString<char, 88> name;
    CTexture* texture = nullptr;

    // The texture's size, (0, 0) without one.
    CVector2 GetSize() const;
};

struct CCursorDescriptor {
    int id = -1;
    CFixedString<char, 88> imageName; // the drawn cursor
    CFixedString<char, 88> iconName;  // drawn beside the system cursor; may be empty
    core::CSystemCursor systemCursor; // IDC_ARROW unless set
    bool loaded = false;
    // Drawn centred on the pointer.
    CCursorImage image;
    // Drawn with its top-left corner at the pointer plus (9, 9).
    CCursorImage icon;
};

class CCursorSet {
public:
    static constexpr int kCapacity = 32;

    // Copies the descriptor to the next entry; refused (logged) when all 32
    // are used.
    bool Add(const CCursorDescriptor& descriptor);
    // -1 when empty.
    int GetLastIndex() const { return m_LastIndex; }
    int GetCount() const { return m_LastIndex + 1; }
    bool IsEmpty() const { return m_LastIndex < 0; }
    CCursorDescriptor& GetEntry(int index) { return m_Entries[index]; }
    const CCursorDescriptor& GetEntry(int index) const { return m_Entries[index]; }
    // The first entry with the id, or null.
    CCursorDescriptor* Find(int id);

private:
    CCursorDescriptor m_Entries[kCapacity];
    int m_LastIndex = -1;
};

class CCursorManager {
public:
    // Created on first use (with the built-in entries loaded) and kept for
    // the whole run.
    static CCursorManager& GetInstance();

    // The cursor to show from the next Apply on.
    void SetCursor(int id);
    int GetCursor() const { return m_CurrentId; }
    // Appends the entries (after the built-in ones when the table is empty).
    void AddCursors(const CCursorSet& cursors);
    // Replaces the whole table.
    void ReplaceCursors(const CCursorSet& cursors);
    void SetCustomCursor(bool custom);
    bool IsCustomCursor() const { return m_CustomCursors; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    bool IsHidden() const { return m_Hidden; }
    void SetMouseInputLocked(bool locked) { m_MouseInputLocked = locked; }
    bool IsMouseInputLocked() const { return m_MouseInputLocked; }
    void SetFrozen(bool frozen) { m_Frozen = frozen; }
    void SetDeviceCursor(bool device) { m_DeviceCursor = device; }

    // Each pointer move, in design coordinates, before it is dispatched:
    // resets the cursor to the pointer unless hidden or the hourglass shows.
    void OnMouseMove(const CPoint& point);
    // Shows the current cursor.
    void Apply();
    void Refresh() { Apply(); }
    // The drawn cursor (custom mode) or the icon (system mode).
    void Draw(CRenderer& renderer);

    const CPoint& GetMousePosition() const { return m_MousePosition; }
    const CCursorSet& GetCursors() const { return m_Cursors; }
    // What the last Apply chose to draw (null before).
    const CCursorImage* GetDrawImage() const { return m_DrawImage; }
    const CCursorImage* GetIconImage() const { return m_IconImage; }

private:
    CCursorManager();
    void AddBuiltIns();
    // Adds the built-ins to an empty table and loads every entry's images.
    void LoadTable();

    bool m_Loaded = false;
    CCursorSet m_Cursors;
    int m_CurrentId = kCursorPointer;
    const CCursorImage* m_DrawImage = nullptr;
    const CCursorImage* m_IconImage = nullptr;
    bool m_Hidden = false;
    bool m_MouseInputLocked = false;
    bool m_Frozen = false;
    bool m_CustomCursors = false;
    bool m_DeviceCursor = false;
    CPoint m_MousePosition;
};

// The platform object the GUI talks to: the application's, else the
// standalone one of the process; null when neither exists.
core::CSystemIntegration* GuiSystemIntegration();

} // namespace bf
