#pragma once
// A play window on a small fixed quest for the fuzz targets of the saved
// game: a start scene with an item to take, a second scene and a close-up,
// and a minigame that saves a count. Built at the first call with the game's
// commands and minigame types and kept for the run; nothing is written to
// disk. Main thread only.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/minigames/kit/StandardMinigame.h"
#include "game/play/GameWindow.h"
#include "quest/QuestData.h"
#include "quest/scripts/GameServices.h"
#include "quest/scripts/MinigameRegistry.h"
#include "quest/scripts/ScriptData.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace bf::fuzz {

// Saves and loads one count; refuses a negative one.
class CCountingMinigame : public game::CStandardMinigame {
public:
    void Init() override {}
    void SaveState(qe::CStateWriter& writer) const override { writer.WriteInt(m_Count); }
    bool LoadState(qe::CStateReader& reader) override
    {
        m_Count = reader.ReadInt();
        return !reader.HasFailed() && m_Count >= 0;
    }

private:
    int m_Count = 7;
};

inline const char kPlayQuest[] = R"(<?xml version="1.0" encoding="utf-8"?>
<quest><Structure><level id="L1">
  <scene id="S1" guid="S1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
  <scene id="T1" guid="T1" flags="0" size="1366 768" work_area="0 0 1366 768"/>
  <scene id="C1" guid="C1" flags="2" size="600 400" work_area="0 0 600 400"/>
</level></Structure>
<scene_content guid="S1"><objects>
  <image id="coin" guid="S1c" image_id="plain" offset="50 50" size="10 10"/>
  <area id="door" guid="S1d" offset="650 50" size="100 100"><point offset="600 0"/><point offset="700 0"/><point offset="700 100"/></area>
</objects><scripts>
  <auto_action_block guid="S1A" id="S1A"><commands><take_silent object="coin"/></commands></auto_action_block>
  <scene_block guid="S1D" id="S1D" object="door" scene="T1"/>
  <minigame_block guid="S1M" id="S1M" minigame="counting"/>
</scripts></scene_content>
<scene_content guid="C1"><objects/><scripts><minigame_block guid="C1M" id="C1M" minigame="counting"/></scripts></scene_content>
</quest>)";

// The window, its level "L1" started and its first frames run; the quest
// of the first call stays for the run.
inline game::CGameWindow& PlayWindow(const char* questXml = kPlayQuest)
{
    static game::CGameWindow* const window = [questXml] {
        // The play window's sounds go nowhere.
        setenv("ALSOFT_DRIVERS", "null", 0);
        UseNullDevice();
        qe::scripts::RegisterGameCommands();
        qe::scripts::RegisterGameMinigames();
        qe::CMinigameRegistry::GetInstance().Register(
            "counting", [](const char*) -> std::unique_ptr<qe::CMinigameBase> { return std::make_unique<CCountingMinigame>(); });
        CVirtualFileSystem files;
        {
            CScopedPack pack(files, {{"properties/quest.xml", questXml}});
            qe::CQuestData::GetInstance().LoadFromSource(files);
            qe::scripts::CScriptData::GetInstance().LoadFromSource(files);
        }
        auto* made = new game::CGameWindow();
        made->AddRef();
        made->StartLevel(qe::RecordName("L1"));
        for (int i = 0; i < 3; ++i)
            made->UpdateTree();
        return made;
    }();
    return *window;
}

} // namespace bf::fuzz
