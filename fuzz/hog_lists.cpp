// Arbitrary text as "properties/hogs.xml", read by the hidden-object item
// panel over a fixed quest; then each scene's list is selected, its shown
// items taken and the first removed, and the panel's section saved and
// loaded: the lists keep their bounds and the section loads back to the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "game/play/panel/HogInventory.h"
#include "platform/MessageBox.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace {

// A fixed quest supplies the scenes and objects, so only the item lists vary with the input. One
// panel parses the lists, is played through both scenes in turn, and is then saved; a second panel
// is filled from those bytes alone and saved again for comparison. The panel state builds up
// across the scenes, so the saved section reflects the takes and removals made in each.
const char kQuest[] = R"(<?xml version="1.0" encoding="utf-8"?>
<q>
  <Structure><level id="L1">
    <scene id="Hog" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Other" guid="2" flags="0" size="800 600" work_area="0 0 800 600"/>
  </level></Structure>
  <scene_content guid="1"><objects>
    <image id="a" guid="A"/><image id="b" guid="B"/>
    <group id="g" guid="G"><image id="__shdw" guid="GS"/><image id="__inv" guid="GI"/></group>
    <group id="bare" guid="E"><image id="body" guid="F"/></group>
  </objects></scene_content>
  <scene_content guid="2"><objects><image id="c" guid="C"/></objects></scene_content>
</q>)";

// The buffer is allocated at exactly the size the panel announces, and the written length must
// match it. Both a section that outgrows its announced size and one that falls short therefore
// abort.
std::vector<uint8_t> Save(const game::CHogInventory& panel) {
    qe::CStateWriter writer;
    writer.Allocate(panel.GetSavedSize());
    panel.SaveState(writer);
    if (writer.HasFailed() || writer.GetLength() != panel.GetSavedSize()) std::abort();
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qe::CQuest& quest = bf::fuzz::FixtureQuest(kQuest);
    game::CHogInventory panel;
    panel.ParseLevel(reinterpret_cast<const char*>(data), size, quest);
    for (const auto& entry : panel.GetRecords()) {
        const game::CHogInventory::Record& record = entry.second;
        // A record may hold zero items, but its shown count starts at 1; neither may pass the
        // number of cells, since the loop below indexes cells by position.
        if (record.itemCount < 0 || record.itemCount > game::CHogInventory::kCellCount || record.shown < 1 ||
            record.shown > game::CHogInventory::kCellCount)
            std::abort();
    }
    for (qe::CScene* scene : {quest.FindScene(qe::RecordName("Hog")), quest.FindScene(qe::RecordName("Other"))}) {
        if (!panel.HasHog(scene->GetName()))
            continue;
        panel.SelectHog(*scene);
        // The shown count is read afresh on each pass because taking an item may change it. The
        // flag alternates with the index: cells 0 and 2 pass true, cell 1 passes false.
        for (int i = 0; i < panel.GetShownCount(); ++i) {
            const game::CHogInventory::Cell& cell = panel.GetCurrentRecord()->cells[size_t(i)];
            if (!cell.IsEmpty())
                panel.Take(quest.FindObjectByPath(cell.path.Chars()), i % 2 == 0);
        }
        panel.Update();
        // With nothing taken there is no first object, and the removal is skipped.
        if (qe::CSceneObject* first = panel.GetTakenObject(0))
            panel.Remove(first);
    }
    const std::vector<uint8_t> saved = Save(panel);
    game::CHogInventory loaded;
    qe::CStateReader reader(saved.data(), int(saved.size()));
    // The second panel never parses the input text, so whatever the section needs must come from
    // the saved bytes and the quest. Saving it again runs only if the load succeeded.
    if (!loaded.LoadState(reader, quest) || Save(loaded) != saved) std::abort();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
