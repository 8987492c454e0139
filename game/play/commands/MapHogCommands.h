#pragma once
// The script commands of the travel map (its scene signs, its page and the
// map button) and of hidden-object play (helper objects by difficulty, an
// item's findability, the next item of the item panel). All are done inside
// their constructor and report no error of their own. Main thread only.
#include "game/play/commands/GameCommand.h"

namespace game {

// "map_scene_open": the map opens the signs of that scene.
class CMapSceneOpenCommand : public CGameCommand {
public:
    CMapSceneOpenCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "map_scene_close": the map closes the sign of that scene.
class CMapSceneCloseCommand : public CGameCommand {
public:
    CMapSceneCloseCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "map_set_page": below 100 enables the map button and shows pages 0..6;
// 100 or more disables the button and keeps the page.
class CMapSetPage : public CGameCommand {
public:
    CMapSetPage(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "show_hog": the object (by path) shown on a casual profile, hidden on any
// harder one; a missing object finishes silently.
class CShowHogCommand : public CGameCommand {
public:
    CShowHogCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "hog_toggle": one or two arguments; flips the first's not-findable flag.
class CHogToggleCommand : public CGameCommand {
public:
    CHogToggleCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "set_next_object": exactly one item path, chosen for the item panel's
// next free cell while that panel is shown.
class CSetNextObjectCommand : public CGameCommand {
public:
    CSetNextObjectCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

} // namespace game
