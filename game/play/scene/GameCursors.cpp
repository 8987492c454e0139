/*
 * Adds a table of six cursors to the cursor manager once, then turns each hover result into a
 * cursor. ChooseCursor gets a target state and an object from the scene, PickCursor maps them and
 * the helper flag to an id, and the manager is given that id. A scene link is the exception: the
 * play window is first asked to show its own cursor. All instances share the registration flag.
 */
#include "game/play/scene/GameCursors.h"

#include <cstring>

#include "game/play/GameWindow.h"
#include "gui/CursorManager.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/SceneView.h"

namespace game {

namespace {

struct CursorEntry {
    const char* image;
    const char* icon;
};

// In id order, 0 to 5.
constexpr CursorEntry kCursorTable[] = {
    {"gui_cursors_pointer_gear", "gui_cursors_icon_gear"},
    {"gui_cursors_pointer_gear", "gui_cursors_icon_gear"},
    {"gui_cursors_magnifier", "gui_cursors_icon_magnifier"},
    {"gui_cursors_magnifier_puzzle", ""},
    {"gui_cursors_magic", "gui_cursors_icon_boy"},
    {"gui_cursors_hand_fist", "gui_cursors_icon_hand_point"},
};

bool g_Registered = false;

// The name starts with the three-character prefix; shorter names have none.
bool HasPrefix(const char* name, const char* prefix)
{
    return std::strlen(name) >= 3 && std::strncmp(name, prefix, 3) == 0;
}

} // namespace

CGameCursors::CGameCursors()
{
    if (g_Registered)
        return;
    bf::CCursorSet set;
    // The row number becomes the cursor id, so the rows must stay in the order of ECursor.
    for (int id = 0; id < static_cast<int>(sizeof kCursorTable / sizeof kCursorTable[0]); ++id) {
        bf::CCursorDescriptor cursor;
        cursor.id = id;
        cursor.imageName.Assign(kCursorTable[id].image);
        cursor.iconName.Assign(kCursorTable[id].icon);
        set.Add(cursor);
    }
    bf::CCursorManager::GetInstance().AddCursors(set);
    g_Registered = true;
}

bool CGameCursors::IsRegistered()
{
    return g_Registered;
}

int CGameCursors::PickCursor(int targetState, const char* objectName, bool helperItemHeld)
{
    // Tested before the state, so a held helper item wins even over a scene link and its
    // navigation arrows.
    if (helperItemHeld)
        return kHelperItem;
    switch (targetState) {
    case 1:
        return kNeedsItem;
    case 2:
        return kAcceptsItem;
    case 3: {
        // A null name counts as empty and ends at the hand. For example, "tk_key" gives kTake,
        // "ev_door" the plain pointer and "door" the hand.
        const char* name = objectName ? objectName : "";
        if (HasPrefix(name, "tk_") || HasPrefix(name, "tp_"))
            return kTake;
        if (HasPrefix(name, "lp_"))
            return kLook;
        if (HasPrefix(name, "ev_"))
            return bf::kCursorPointer;
        return bf::kCursorHand;
    }
    case 4:
        return kNavigationArrows;
    case 5:
        return kLook;
    default:
        return bf::kCursorPointer;
    }
}

void CGameCursors::ChooseCursor(const qe::CSceneView& view) const
{
    qe::CScene* scene = view.GetScene();
    qe::CSceneObject* object = nullptr;
    // Without a scene the state is 0 and the object stays null, which PickCursor answers with the
    // plain pointer.
    const int state = scene ? scene->GetCursorTarget(object) : 0;
    CGameWindow* window = CGameWindow::GetInstance();
    // Cleared before the choice on each call, so that the hover of an earlier scene link does not
    // outlast it.
    if (window)
        window->ClearNavigationHover();
    const bool helperHeld = window && window->IsHelperItemHeld();
    const int cursor = PickCursor(state, object ? object->GetName().Chars() : "", helperHeld);
    if (cursor == kNavigationArrows) {
        if (!window || !window->ShowLinkCursor())
            bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
        return;
    }
    bf::CCursorManager::GetInstance().SetCursor(cursor);
}

void CGameCursors::ShowBusyCursor() const
{
    bf::CCursorManager::GetInstance().SetCursor(bf::kCursorHourglass);
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->ClearNavigationHover();
}

} // namespace game
