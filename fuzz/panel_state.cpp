// Loads arbitrary bytes as the game panel's section of a saved game over a
// fixed quest of ordinary and group items (one with the shadow and picture
// of the hidden-object item panel). A section the panel accepts must save
// again within the bytes the panel says it writes and load back to the same
// bytes; one it refuses must leave the panel as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "game/play/panel/GamePanel.h"
#include "platform/MessageBox.h"
#include "quest/Quest.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace {

const char kQuest[] = R"(<?xml version="1.0" encoding="utf-8"?>
<q>
  <Structure><level id="L1">
    <scene id="Room" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Box" guid="2" flags="2" size="400 300" work_area="0 0 400 300"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="key" guid="A" hint="$1"/><image id="coin" guid="B"/>
    <group id="lamp" guid="C"><image id="__inv" guid="D"/></group>
    <group id="bare" guid="E"><image id="body" guid="F"/></group>
    <group id="jar" guid="J"><image id="__shdw" guid="K"/><image id="__inv" guid="L"/></group>
    <area id="spot" guid="G"><point offset="0 0"/></area>
  </objects></scene_content>
  <scene_content guid="2"><objects><image id="part" guid="H"/></objects></scene_content>
</q>)";

game::CGamePanel& Panel() {
    static game::CGamePanel* panel = new game::CGamePanel;
    return *panel;
}

std::vector<uint8_t> Save(const game::CGamePanel& panel) {
    qe::CStateWriter writer;
    writer.Allocate(panel.GetSavedSize());
    panel.SaveState(writer);
    if (writer.HasFailed()) std::abort();
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qe::CQuest& quest = bf::fuzz::FixtureQuest(kQuest);
    game::CGamePanel& panel = Panel();
    const std::vector<uint8_t> before = Save(panel);
    qe::CStateReader reader(data, int(size));
    if (panel.LoadState(reader, quest)) {
        const int count = panel.GetInventory().GetCount();
        if (count < 0 || count > game::CInventory::kCellCount) std::abort();
        const std::vector<uint8_t> saved = Save(panel);
        qe::CStateReader again(saved.data(), int(saved.size()));
        if (!panel.LoadState(again, quest) || Save(panel) != saved) std::abort();
    } else if (Save(panel) != before) {
        std::abort();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
