/*
 * Carries out panel script records: each constructor that acts reads its arguments and passes them
 * to a part of the panel, or to the play window for an achievement. GetPanel and GetWindow may
 * return null, and then the command does nothing yet still ends as done. SetDone therefore stands
 * first in the constructors that finish at once, so an early return cannot leave them waiting. The
 * image sequence differs: its constructor starts the overlay and Update polls it until it is idle.
 */
#include "game/play/commands/PanelCommands.h"

#include <string>

#include "game/play/GameWindow.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "quest/scripts/ScriptData.h"

namespace game {

using qe::scripts::CCommandRecord;

namespace {
// The value of a key, or "" when absent.
const char* KeyedOrEmpty(const char* value)
{
    // A std::string must not be built from a null pointer, so an absent key becomes an empty text
    // first.
    return value ? value : "";
}
} // namespace

CSayCommand::CSayCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (GetArgumentCount(node) == 1)
        if (CGamePanel* panel = GetPanel())
            panel->GetBubbleHelp().SayText(ReadNumber(GetArgument(node, 0)));
}

CSayBubbleCommand::CSayBubbleCommand(const CCommandRecord&, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
}

CSayDownCommand::CSayDownCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    const int textId = ReadNumber(FindKeyed(node, "sre_id"));
    const std::string sound = KeyedOrEmpty(FindKeyed(node, "sound_id"));
    CGamePanel* panel = GetPanel();
    if (!panel)
        return;
    panel->GetBubbleHelp().SayDown(textId, false, nullptr);
    // A record without "sound_id" gives an empty name here and asks for no extra sound.
    if (!sound.empty())
        PlayPanelSound(sound.c_str());
}

CSayDoubleCommand::CSayDoubleCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGamePanel* panel = GetPanel())
        panel->GetBubbleHelp().SayVoiced(ReadNumber(FindKeyed(node, "sre_id")),
                                         KeyedOrEmpty(FindKeyed(node, "sound_id")));
}

CAddNoteCommand::CAddNoteCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    CGamePanel* panel = GetPanel();
    if (GetArgumentCount(node) != 1 || !panel)
        return;
    // The button is told just when AddNote returns true; otherwise it stays as it was.
    if (panel->GetJournal().AddNote(GetArgument(node, 0)))
        panel->GetDiaryButton().OnNoteAdded(true);
}

CAddTaskCommand::CAddTaskCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    CGamePanel* panel = GetPanel();
    if (GetArgumentCount(node) != 1 || !panel)
        return;
    const std::string name = GetArgument(node, 0);
    panel->GetTaskList().AddTask(name.c_str());
    // The notice name is built from the argument, so "find_key" asks for "find_key_new".
    panel->GetTaskButton().ShowTaskEffect((name + "_new").c_str());
}

CRemoveTaskCommand::CRemoveTaskCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    CGamePanel* panel = GetPanel();
    if (GetArgumentCount(node) != 1 || !panel)
        return;
    const std::string name = GetArgument(node, 0);
    panel->GetTaskList().RemoveTask(name.c_str());
    // Built from the argument and not looked up in the list, so the task may be removed first:
    // "find_key" asks for "find_key_end".
    panel->GetTaskButton().ShowTaskEffect((name + "_end").c_str());
}

CEnableHelperCommand::CEnableHelperCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGamePanel* panel = GetPanel())
        panel->GetHelperButton().SetKind(ReadNumber(GetArgument(node, 0)));
}

CAchievementUnlockCommand::CAchievementUnlockCommand(const CCommandRecord& node, qe::CScene* scene,
                                                     void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGameWindow* window = GetWindow())
        window->UnlockAchievement(ReadNumber(GetArgument(node, 0)));
}

CSetTutorialState::CSetTutorialState(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGamePanel* panel = GetPanel())
        panel->GetTutorial().SetState(ReadNumber(GetArgument(node, 0)), true);
}

CImageSequenceCommand::CImageSequenceCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext), m_Panel(GetPanel())
{
    // A wrong count or a null panel starts nothing; being done here keeps the command from waiting
    // on an overlay it did not start.
    if (GetArgumentCount(node) != 4 || !m_Panel) {
        SetDone();
        return;
    }
    // The script gives the time before the prefix, while Start takes them the other way round: 40,
    // "boom", 683, 384 becomes Start("boom", 40, (683, 384)).
    m_Panel->GetImageSequence().Start(GetArgument(node, 1), ReadNumber(GetArgument(node, 0)),
                                      bf::CPoint(ReadNumber(GetArgument(node, 2)), ReadNumber(GetArgument(node, 3))));
}

void CImageSequenceCommand::Update()
{
    // This asks the shared overlay, not a sequence of its own, so another sequence started before
    // this one ends prolongs the wait.
    if (!m_Panel || !m_Panel->GetImageSequence().IsActive())
        SetDone();
}

} // namespace game
