#pragma once
// The script commands that move items between the scenes, the inventory
// strip, the hidden-object item panel, the item held at the cursor and the
// player's collections. All are done inside their constructor. Main thread
// only.
#include "game/play/commands/GameCommand.h"

namespace game {

// "take": the object (by path) goes into the hidden-object item panel while
// it is shown, else into the inventory with its found box and flight; the
// object is hidden in its scene either way.
class CTakeCommand : public CGameCommand {
public:
    CTakeCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);

protected:
    // Both takes: inventory or item panel, with or without the flight.
    void Take(const qe::scripts::CCommandRecord& node, bool withFlight);
    CTakeCommand(qe::CScene* scene, void* gameContext) : CGameCommand(scene, gameContext) {}
};

// "take_silent": "take" without the flight and its sound.
class CTakeSilentCommand : public CTakeCommand {
public:
    CTakeSilentCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "take_hog": an object of the own scene straight into the inventory,
// silently, whatever the panel shows.
class CTakeHogCommand : public CGameCommand {
public:
    CTakeHogCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "take_complex": close-up scene, object path, and 1 for no flight; the
// inventory keeps the item as one that opens that close-up.
class CTakeComplexCommand : public CGameCommand {
public:
    CTakeComplexCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "take_part": one part of an item collected in "total_parts" parts; the
// clicked "render_object" flies, both are hidden.
class CTakePartCommand : public CGameCommand {
public:
    CTakePartCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "take_to_cursor": cursor picture (empty: the object's own) and object; the
// object is held at the cursor and hidden, with the sound "take_to_hand".
class CTakeToCursorCommand : public CGameCommand {
public:
    CTakeToCursorCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "remove": the item leaves the strip (or the cursor); the scene object is
// left as it is.
class CRemoveCommand : public CGameCommand {
public:
    CRemoveCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "replace_predmet": the strip draws the item of path "object" by the
// object "replace" ("scene/object") from now on.
class CReplacePredmetCommand : public CGameCommand {
public:
    CReplacePredmetCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "set_part_complex": a part item ("part_object", "scene/object") becomes a
// complex item opening "miniscene".
class CSetPartComplexCommand : public CGameCommand {
public:
    CSetPartComplexCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "clear_active_object": the cursor lets go of its item.
class CClearActiveObjectCommand : public CGameCommand {
public:
    CClearActiveObjectCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "collect": collectible "coin_id" of collection "col_id" (both 1..5) is
// found in the current profile, with its popup and the sound "take_coll".
class CCollectCommand : public CGameCommand {
public:
    CCollectCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

} // namespace game
