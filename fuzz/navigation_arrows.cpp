// Reads arbitrary bytes as "properties/navigation_arrows.xml" for the level
// "L1" of a fixed quest of three scenes, then shows the hint arrow towards
// each scene and moves the mouse with no scene stack. The reader keeps only
// arrow children, at most 255 a scene, each with a direction 0 to 8; an
// arrow's target is a scene of the quest or none.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Settings.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/play/panel/NavigationArrows.h"
#include "platform/MessageBox.h"
#include "quest/Quest.h"

namespace {

const char kQuest[] = R"(<?xml version="1.0" encoding="utf-8"?>
<q>
  <Structure><level id="L1">
    <scene id="Room" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Hall" guid="2" flags="0" size="800 600" work_area="0 0 800 600"/>
    <scene id="Box" guid="3" flags="2" size="400 300" work_area="0 0 400 300"/>
  </level></Structure>
  <scene_content guid="1"><objects/></scene_content>
  <scene_content guid="2"><objects/></scene_content>
  <scene_content guid="3"><objects/></scene_content>
</q>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qe::CQuest& quest = bf::fuzz::FixtureQuest(kQuest);
    game::CNavigationArrows arrows;
    bf::core::CSettings document;
    if (document.ParseXml(reinterpret_cast<const char*>(data), size)) arrows.ReadLevel(document, quest);
    for (const auto& record : arrows.GetRecords()) {
        if (record.arrows.size() > size_t(game::CNavigationArrows::kMaxArrows)) std::abort();
        for (const auto& arrow : record.arrows) {
            if (arrow.direction < 0 || arrow.direction >= game::CNavigationArrows::kDirections) std::abort();
            if (arrow.target && arrow.target->GetQuest() != &quest) std::abort();
        }
    }
    for (const char* name : {"Room", "Hall", "Box"}) {
        bf::CVector2 point;
        arrows.ShowHintArrow(quest.FindScene(qe::RecordName(name)), point);
    }
    arrows.OnMouseMove(10, 10);
    arrows.Update();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
