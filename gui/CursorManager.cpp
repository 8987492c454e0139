/*
 * Maps cursor ids to table entries and shows the current one either through the platform's system
 * cursor or as a texture drawn by the renderer. SetCursor only records an id; Apply looks it up
 * and leaves a pointer to the chosen image, and Draw later paints whatever that pointer names.
 * Those pointers aim into the manager's own table, so replacing the table must also clear them. A
 * texture lookup that fails while the table loads is repeated by Apply.
 */
#include "gui/CursorManager.h"

#include <algorithm>
#include <cmath>

#include "core/Application.h"
#include "core/Log.h"
#include "core/StandaloneApplicationWindows.h"
#include "graphics/Renderer.h"
#include "graphics/RendererTextures.h"
#include "graphics/TextureManager.h"

namespace bf {

namespace {

struct BuiltIn {
    int id;
    const char* image;
    int systemCursor;
};

// Built-ins carry no icon name, so in system mode nothing is drawn beside the pointer for them.
const BuiltIn kBuiltIns[] = {
    {kCursorPointer, "gui_cursors_pointer", platform::IDC_ARROW},
    {kCursorHand, "gui_cursors_hand", platform::IDC_HAND},
    {kCursorText, "gui_cursors_text", platform::IDC_IBEAM},
    {kCursorHourglass, "gui_cursors_hourglass", platform::IDC_WAIT},
};

// The texture manager's handle of an image name; null until the textures
// are built or for an undeclared name.
CTexture* FindTexture(const CFixedStringBase<char>& name) {
    return CTextureManager::GetInstance().GetTexture(name.Chars());
}

// An image missing when its entry was loaded (the textures were not built
// yet) is looked up again each time it is about to be shown, until found.
void FindIfMissing(CCursorImage& image) {
    if (!image.texture && !image.name.IsEmpty()) image.texture = FindTexture(image.name);
}

bool IsApplicationActive() {
    const core::CApplication* app = core::CApplication::GetInstance();
    // Without an application object the answer is true, so custom mode still works then.
    return !app || app->IsActive();
}

// Draws the image's texture into (x, y, its size) after moving it by offset.
void DrawImage(CRenderer& renderer, const CCursorImage& image, float x, float y, const CVector2& offset) {
    if (!image.texture) return;
    const CVector2 size = image.GetSize();
    // Both early returns come before PushTransform, so each push here is matched by its pop.
    if (size.x == 0 || size.y == 0) return;
    renderer.PushTransform();
    CMatrix3 move;
    move.MakeTranslation(offset.x, offset.y);
    renderer.MultTransform(move);
    CColor white;
    renderer.DrawTextureFrame(image.texture, CRectF(x, y, size.x, size.y), -1, white);
    renderer.PopTransform();
}

} // namespace

CVector2 CCursorImage::GetSize() const {
    if (!texture) return CVector2(0, 0);
    CRendererTextures& textures = GetRendererTextures();
    return CVector2(textures.GetWidth(texture), textures.GetHeight(texture));
}

// ---- CCursorSet --------------------------------------------------------------

bool CCursorSet::Add(const CCursorDescriptor& descriptor) {
    // m_LastIndex starts at -1, so the check passes up to 30 and the last entry filled is 31.
    if (m_LastIndex + 1 >= kCapacity) {
        CLog::GetInstance().Print("gui", 2, "CCursorSet::Add: the table is full, cursor %i refused", descriptor.id);
        return false;
    }
    m_Entries[++m_LastIndex] = descriptor;
    return true;
}

// The first match wins. An entry added later under id 101 stays hidden behind the built-in hand;
// only a replaced table can change what a built-in id shows.
CCursorDescriptor* CCursorSet::Find(int id) {
    for (int i = 0; i <= m_LastIndex; ++i)
        if (m_Entries[i].id == id) return &m_Entries[i];
    return nullptr;
}

// ---- CCursorManager ------------------------------------------------------------

core::CSystemIntegration* GuiSystemIntegration() {
    if (const core::CApplication* app = core::CApplication::GetInstance())
        if (core::CSystemIntegration* si = app->GetSystemIntegration()) return si;
    return core::CStandaloneApplicationWindows::GetInstance();
}

CCursorManager& CCursorManager::GetInstance() {
    static CCursorManager* manager = new CCursorManager; // never destroyed
    return *manager;
}

CCursorManager::CCursorManager() {
    AddBuiltIns();
    LoadTable();
}

void CCursorManager::AddBuiltIns() {
    for (const BuiltIn& entry : kBuiltIns) {
        CCursorDescriptor descriptor;
        descriptor.id = entry.id;
        descriptor.imageName = entry.image;
        descriptor.systemCursor.id = entry.systemCursor;
        m_Cursors.Add(descriptor);
    }
}

void CCursorManager::LoadTable() {
    if (m_Cursors.IsEmpty()) AddBuiltIns();
    for (int i = 0; i <= m_Cursors.GetLastIndex(); ++i) {
        CCursorDescriptor& entry = m_Cursors.GetEntry(i);
        // Makes repeated calls cheap: after AddCursors only the new entries are looked up.
        if (entry.loaded) continue;
        entry.image.name.Assign(entry.imageName);
        entry.image.texture = FindTexture(entry.imageName);
        entry.icon.name.Assign(entry.iconName);
        entry.icon.texture = entry.iconName.IsEmpty() ? nullptr : FindTexture(entry.iconName);
        // Set even when the lookup gave null. The name copied into the image is what lets
        // FindIfMissing try again later.
        entry.loaded = true;
    }
    m_Loaded = true;
}

void CCursorManager::SetCursor(int id) {
    if (!m_Loaded) LoadTable();
    // The id is not checked here. With an id that has no entry, Apply returns early and the cursor
    // shown before stays.
    m_CurrentId = id;
}

void CCursorManager::AddCursors(const CCursorSet& cursors) {
    // The built-ins have to go in before the caller's entries, because LoadTable adds them only to
    // a table that is still empty.
    if (m_Cursors.IsEmpty()) AddBuiltIns();
    for (int i = 0; i <= cursors.GetLastIndex(); ++i) m_Cursors.Add(cursors.GetEntry(i));
    LoadTable();
}

void CCursorManager::ReplaceCursors(const CCursorSet& cursors) {
    // Copies the set by value. An empty set brings the built-ins back through LoadTable.
    m_Cursors = cursors;
    // The images chosen before belong to entries that are gone.
    m_DrawImage = nullptr;
    m_IconImage = nullptr;
    LoadTable();
}

void CCursorManager::SetCustomCursor(bool custom) {
    m_CustomCursors = custom;
    if (!m_Loaded) LoadTable();
    SetCursor(m_CurrentId);
}

void CCursorManager::OnMouseMove(const CPoint& point) {
    // Undoes the choice of the widget that was under the pointer, so a widget wanting another
    // cursor must ask again on each move. The hourglass stays until SetCursor replaces it.
    if (!m_Hidden && m_CurrentId != kCursorHourglass) m_CurrentId = kCursorPointer;
    m_MousePosition = point;
}

void CCursorManager::Apply() {
    if (m_Frozen) return;
    CCursorDescriptor* entry = m_Cursors.Find(m_CurrentId);
    if (!entry) return;
    FindIfMissing(entry->image);
    FindIfMissing(entry->icon);
    core::CSystemIntegration* si = GuiSystemIntegration();
    if (!m_CustomCursors) {
        if (si) {
            if (m_Hidden)
                si->ShowSystemCursor(false);
            else
                si->SetCursorRecord(entry->systemCursor, true);
        }
        m_IconImage = &entry->icon;
        return;
    }
    // Custom mode. The hardware-cursor form (m_DeviceCursor) is not carried:
    // the drawn image serves in its place.
    if (IsApplicationActive()) {
        if (si) si->ShowSystemCursor(false);
        m_DrawImage = &entry->image;
    }
}

void CCursorManager::Draw(CRenderer& renderer) {
    if (!m_CustomCursors) {
        // System mode uses the position stored by OnMouseMove, whereas custom mode below asks the
        // platform for the pointer and converts it itself.
        if (m_IconImage)
            DrawImage(renderer, *m_IconImage, static_cast<float>(m_MousePosition.x + 9),
                      static_cast<float>(m_MousePosition.y + 9), CVector2(0, 0));
        return;
    }
    if (!m_DrawImage || m_Frozen || m_Hidden) return;
    core::CSystemIntegration* si = GuiSystemIntegration();
    if (!si) return;
    CPoint pointer;
    si->GetCursorPos(pointer);
    si->ScreenToClient(pointer);
    const CRectF view = renderer.GetViewportRect();
    const float px = static_cast<float>(pointer.x), py = static_cast<float>(pointer.y);
    const bool outside = px < view.x || px > view.x + view.width || py < view.y || py > view.y + view.height;
    // In a window, a pointer beyond the viewport draws nothing; in fullscreen it is clamped to the
    // nearest edge instead.
    if (!renderer.IsFullscreen() && outside) return;
    const CVector2& k = *renderer.GetAspectK();
    if (k.x == 0 || k.y == 0) return;
    // Window pixels become drawing units: with view.x 100, k.x 2 and the pointer at 500, x is (500
    // - 100) / 2 = 200.
    const float x = std::trunc((std::clamp(px, view.x, view.x + view.width) - view.x) / k.x);
    const float y = std::trunc((std::clamp(py, view.y, view.y + view.height) - view.y) / k.y);
    const CVector2 size = m_DrawImage->GetSize();
    // Half the size is taken off to centre the image: 32 units wide at x 200 covers 184 to 216.
    DrawImage(renderer, *m_DrawImage, x, y, CVector2(-size.x / 2, -size.y / 2));
}

} // namespace bf
