// Loads arbitrary bytes as the saved state of a fixed quest of every object
// kind (groups in groups included); a state it accepts or half applies must
// still save to exactly the quest's state size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/MessageBox.h"
#include "quest/Quest.h"
#include "quest/StateWriter.h"

namespace {

const char kQuest[] = R"(<?xml version="1.0" encoding="utf-8"?>
<q>
  <Structure><level id="L1">
    <scene id="One" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Two" guid="2" flags="2" size="400 300" work_area="0 0 400 300"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="a" guid="A"/><area id="b" guid="B"><point offset="0 0"/></area>
    <group id="c" guid="C"><clip id="d" guid="D"/><group id="e" guid="E"><video id="f" guid="F"/></group></group>
  </objects></scene_content>
  <scene_content guid="2"><objects><clip id="g" guid="G" animation_flags="0"/><image id="h" guid="A"/></objects>
  </scene_content>
</q>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qe::CQuest& quest = bf::fuzz::FixtureQuest(kQuest);
    quest.LoadState(data, int(size));
    qe::CStateWriter writer;
    writer.Allocate(quest.GetStateSize());
    quest.SaveState(writer);
    if (writer.HasFailed() || writer.GetLength() != quest.GetStateSize()) std::abort();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
