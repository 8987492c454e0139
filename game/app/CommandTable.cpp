/*
 * Ties command names to the classes that carry them out. GetCommandTable holds one fixed list of
 * name and factory pairs, and RegisterCommandTable walks that list and hands each pair to the
 * shared CCommandRegistry. The factories are instances of the registry's own Make template, one
 * for each class, so a new command needs its class and one more line in the table. Nothing is
 * created here: a factory pointer is only stored, and a command object comes into being when the
 * registry's side calls it.
 */
#include "game/app/CommandTable.h"

#include "game/play/commands/AnimationCommands.h"
#include "game/play/commands/EffectCommands.h"
#include "game/play/commands/ItemCommands.h"
#include "game/play/commands/MapHogCommands.h"
#include "game/play/commands/PanelCommands.h"
#include "game/play/commands/SceneFlowCommands.h"
#include "game/play/commands/SoundCommands.h"
#include "quest/Scene.h"

namespace game {

using qe::scripts::CCommandRegistry;
using qe::scripts::CCommandRecord;

namespace {

// "ce_end" reads nothing and does nothing.
class CCeEndCommand : public qe::scripts::CCommandBase {
public:
    CCeEndCommand(const CCommandRecord&, qe::CScene* scene, void* gameContext) : CCommandBase(scene, gameContext)
    {
        // The command is done as soon as it is built. Update is empty and could not finish it
        // later, so without this call the command would stay unfinished.
        SetDone();
    }
    void Update() override {}
};

template <class Command>
constexpr qe::scripts::CommandFactory Factory()
{
    // Taking the address makes the compiler build Make for this class, so a command class that
    // Make cannot construct fails at compile time and not when a script runs.
    return &CCommandRegistry::Make<Command>;
}

} // namespace

const std::vector<CommandEntry>& GetCommandTable()
{
    // Built on the first call and shared by later ones, so the returned reference stays good for
    // the rest of the run. The names are string literals, which is why an entry can hold a bare
    // pointer to one.
    static const std::vector<CommandEntry> table = {
        {"take", Factory<CTakeCommand>()},
        {"take_complex", Factory<CTakeComplexCommand>()},
        {"take_part", Factory<CTakePartCommand>()},
        {"say_bubble", Factory<CSayBubbleCommand>()},
        {"say", Factory<CSayCommand>()},
        {"say_down", Factory<CSayDownCommand>()},
        {"add_note", Factory<CAddNoteCommand>()},
        {"hog_toggle", Factory<CHogToggleCommand>()},
        {"cut_scene", Factory<CCutSceneCommand>()},
        {"remove", Factory<CRemoveCommand>()},
        {"open_scene", Factory<COpenSceneCommand>()},
        {"close_miniscene", Factory<CCloseMinisceneCommand>()},
        {"complete_level", Factory<CCompleteLevelCommand>()},
        {"take_to_cursor", Factory<CTakeToCursorCommand>()},
        {"clear_active_object", Factory<CClearActiveObjectCommand>()},
        {"no_blackout", Factory<CNoBlackoutCommand>()},
        {"no_scale", Factory<CNoScaleCommand>()},
        {"take_silent", Factory<CTakeSilentCommand>()},
        {"set_next_object", Factory<CSetNextObjectCommand>()},
        {"take_hog", Factory<CTakeHogCommand>()},
        {"img_sequence", Factory<CImageSequenceCommand>()},
        {"draw_attention", Factory<CDrawAttentionCommand>()},
        {"start_shake_scene", Factory<CStartShakeSceneCommand>()},
        {"stop_shake_scene", Factory<CStopShakeSceneCommand>()},
        {"set_part_complex", Factory<CSetPartComplexCommand>()},
        {"move_object", Factory<CMoveObjectCommand>()},
        {"map_scene_open", Factory<CMapSceneOpenCommand>()},
        {"map_scene_close", Factory<CMapSceneCloseCommand>()},
        {"map_set_page", Factory<CMapSetPage>()},
        {"stop_sound", Factory<CStopSoundCommand>()},
        {"set_enable_bg_sound", Factory<CSetEnableBGSCommand>()},
        {"add_task", Factory<CAddTaskCommand>()},
        {"remove_task", Factory<CRemoveTaskCommand>()},
        {"frame_anim", Factory<CFrameAnimCommand>()},
        {"enable_helper", Factory<CEnableHelperCommand>()},
        {"play_onim", Factory<CPlayOnim>()},
        {"replace_predmet", Factory<CReplacePredmetCommand>()},
        {"play_stinger", Factory<CPlayStingerCommand>()},
        {"say_double", Factory<CSayDoubleCommand>()},
        {"achievement_unlock", Factory<CAchievementUnlockCommand>()},
        {"collect", Factory<CCollectCommand>()},
        {"set_tutorial_state", Factory<CSetTutorialState>()},
        {"rotate_object", Factory<CRotateObjectCommand>()},
        {"show_hog", Factory<CShowHogCommand>()},
        {"play_sound_delay", Factory<CSoundDelayCommand>()},
        {"ce_end", Factory<CCeEndCommand>()},
    };
    return table;
}

void RegisterCommandTable()
{
    CCommandRegistry& registry = CCommandRegistry::GetInstance();
    // Goes from the top of the table down. Names are passed on unchecked, so what happens to a
    // repeated one is up to Register.
    for (const CommandEntry& entry : GetCommandTable())
        registry.Register(entry.name, entry.factory);
}

} // namespace game
