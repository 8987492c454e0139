/*
 * Gives the commands their way to the window, panel, quest and objects, and their argument
 * parsing. The lookups pass null along instead of failing, so a caller tests only the final
 * result. Both reports also finish the command, so the caller just returns after them.
 */
#include "game/play/commands/GameCommand.h"

#include "core/DataNumbers.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "game/play/GameWindow.h"
#include "quest/Quest.h"
#include "quest/Scene.h"

namespace game {

CGameWindow* CGameCommand::GetWindow() const
{
    // The context is an untyped pointer, so it must have been stored as exactly a CGameWindow
    // pointer; nothing is checked here.
    return static_cast<CGameWindow*>(GetContext());
}

CGamePanel* CGameCommand::GetPanel() const
{
    CGameWindow* window = GetWindow();
    return window ? &window->GetGamePanel() : nullptr;
}

qe::CQuest* CGameCommand::GetQuest() const
{
    return GetScene() ? GetScene()->GetQuest() : nullptr;
}

const char* CGameCommand::FindKeyed(const qe::scripts::CCommandRecord& node, const char* key)
{
    // The loop runs on after a match, which lets a later entry of the same key replace an earlier
    // one.
    const char* found = nullptr;
    const qe::RecordName wanted(key);
    for (int i = 0; i < node.GetArgumentCount(); ++i)
        if (node.GetArguments()[i].m_Key == wanted)
            found = node.GetArguments()[i].m_Value.Chars();
    return found;
}

int CGameCommand::ReadNumber(const char* text)
{
    // Null reads as 0, so the result of FindKeyed can be passed in directly for an optional key.
    return text ? bf::ParseDataInt(text) : 0;
}

float CGameCommand::ReadDecimal(const char* text)
{
    return text ? bf::ParseDataFloat(text) : 0.0f;
}

qe::CSceneObject* CGameCommand::LookupInScene(const char* name) const
{
    return GetScene() && name ? GetScene()->FindObject(qe::RecordName(name)) : nullptr;
}

qe::CSceneObject* CGameCommand::LookupByPath(const char* path) const
{
    // The whole path is first tried as a name in the own scene, which therefore wins over the
    // quest.
    if (qe::CSceneObject* own = LookupInScene(path))
        return own;
    qe::CQuest* quest = GetQuest();
    return quest && path ? quest->FindObjectByPath(path) : nullptr;
}

void CGameCommand::ReportMissing(const char* path)
{
    bf::ShowMessageFormat("Error", "Object not found '%s'.", path ? path : "");
    SetDone();
}

void CGameCommand::ReportBadRecord(const qe::scripts::CCommandRecord& node, const char* what)
{
    bf::CLog::GetInstance().Print("game", 2, "Command '%s' is missing %s; it does nothing", node.GetName().Chars(),
                                  what);
    SetDone();
}

} // namespace game
