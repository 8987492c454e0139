#pragma once
// The base of the game's script commands, holding the rules they all share:
// a command does its work in its constructor and is either done when that
// returns or finishes later in Update; arguments are read by position (the
// keys not looked at; one the record lacks reads as empty) or by exact,
// case-sensitive key (the last entry of a key wins); numbers read as
// decimals with a leading sign, text without one as 0; objects are looked up
// in the command's own scene and then as "scene/object" through the quest;
// an object a command needs and cannot find is reported with the box
// "Error" "Object not found '<path>'." (and the log), and the command is
// done. Commands reach the game through their context, the play window.
// Main thread only.
#include "quest/scripts/CommandBase.h"

namespace qe {
class CQuest;
class CSceneObject;
}

namespace game {

class CGamePanel;
class CGameWindow;

class CGameCommand : public qe::scripts::CCommandBase {
public:
    CGameCommand(qe::CScene* scene, void* gameContext) : CCommandBase(scene, gameContext) {}
    // Instant commands have nothing to do later.
    void Update() override {}

protected:
    // The play window that runs the command; null outside a game.
    CGameWindow* GetWindow() const;
    CGamePanel* GetPanel() const;
    // The quest of the command's scene.
    qe::CQuest* GetQuest() const;

    // The value of the last argument with exactly that key; null when the
    // record has none.
    static const char* FindKeyed(const qe::scripts::CCommandRecord& node, const char* key);
    static int ReadNumber(const char* text);
    static float ReadDecimal(const char* text);

    // The own scene's object of that name, else "scene/object" through the
    // quest; null when neither exists.
    qe::CSceneObject* LookupByPath(const char* path) const;
    qe::CSceneObject* LookupInScene(const char* name) const;
    // The shared report of a missing object; the command is done.
    void ReportMissing(const char* path);
    // Finishes a command whose record lacks an argument it needs: logged
    // with the command's name, the command is done.
    void ReportBadRecord(const qe::scripts::CCommandRecord& node, const char* what);
};

} // namespace game
