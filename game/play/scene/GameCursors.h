#pragma once
// The play screen's cursors: six entries (ids 0 to 5) added to the cursor
// manager's table once per process, and the rule that picks the cursor for
// the view on top from what lies under the pointer: a gear over an object
// that wants an item, a hand or fist over one to click or take, a magnifier
// over a close-up link, the helper's wand while its item is held. Main
// thread only.
namespace qe {
class CSceneView;
}

namespace game {

class CGameCursors {
public:
    // The game's cursor ids.
    enum ECursor {
        kNeedsItem = 0,
        kAcceptsItem = 1,
        kLook = 2,
        kPuzzle = 3,
        kHelperItem = 4,
        kTake = 5,
    };
    // The hover answer that hands the choice to the navigation arrows.
    static constexpr int kNavigationArrows = -1;

    // Adds the six entries the first time a play window is built.
    CGameCursors();

    // The cursor for what lies under the pointer in the view's scene (as
    // its last hover found it), set on the cursor manager.
    void ChooseCursor(const qe::CSceneView& view) const;
    // The hourglass, while the scripts run.
    void ShowBusyCursor() const;

    // The rule itself: the scene's cursor target state (0 nothing, 1 wants
    // an item or another one, 2 accepts the held item, 3 clickable, 4 scene
    // link, 5 close-up link), the name of the object under the pointer, and
    // whether the helper's item is held. kNavigationArrows for a scene link.
    static int PickCursor(int targetState, const char* objectName, bool helperItemHeld);
    // The table was added to the cursor manager in this process.
    static bool IsRegistered();
};

} // namespace game
