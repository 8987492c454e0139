// Arbitrary bytes as the saved record of a hidden-object scene, read by the
// scene's minigame in a play window: the reader stays inside the bytes, a
// refused record changes nothing, and an accepted one saves to a record that
// loads back to itself.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/play_window.h"
#include "game/minigames/Hog.h"
#include "platform/MessageBox.h"

namespace {

// The quest holds a single scene with a single minigame block, which gives the play window one
// minigame to test. That object's state is saved before and after the input is loaded into it, and
// the two records decide whether a refusal left it alone. An accepted state is then fed back into
// the same object.
const char kHogQuest[] = R"(<?xml version="1.0" encoding="utf-8"?>
<quest><Structure><level id="L1">
  <scene id="S1" guid="S1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
</level></Structure>
<scene_content guid="S1"><objects>
  <image id="hog1_a" guid="A" image_id="plain" offset="50 50" size="10 10"/>
  <group id="hog1_b" guid="B"><image id="object" guid="C" image_id="plain" offset="90 50" size="10 10"/></group>
  <image id="hog1_c" guid="D" image_id="plain" offset="130 50" size="10 10"/>
  <area id="leave" guid="E" offset="650 50" size="100 100"><point offset="600 0"/><point offset="700 0"/><point offset="700 100"/></area>
</objects><scripts>
  <minigame_block guid="S1M" id="S1M" minigame="hog"><arguments>
    <argument key="leave_area" value="leave"/><argument key="prev_scene" value="S1"/>
  </arguments></minigame_block>
</scripts></scene_content>
</quest>)";

// The buffer has the largest size allowed for a minigame's state, but only the bytes written are
// returned, so comparisons cover length and content and no unused space.
std::vector<uint8_t> Save(const game::CHog& hog)
{
    qe::CStateWriter writer;
    writer.Allocate(game::CMinigame::kMaxStateSize);
    hog.SaveState(writer);
    if (writer.HasFailed())
        std::abort();
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::CMinigameManager& manager = bf::fuzz::PlayWindow(kHogQuest).GetMinigameManager();
    if (manager.GetHeldCount() != 1)
        std::abort();
    // The cast relies on the quest text, whose only block names the "hog" minigame, and on the
    // count check above for index 0.
    auto& hog = *static_cast<game::CHog*>(manager.GetHeld(0));
    const std::vector<uint8_t> before = Save(hog);
    qe::CStateReader reader(data, int(size));
    const bool loaded = hog.LoadState(reader);
    // Stopping before the end is accepted, as is ending exactly at it; only a position past the
    // input aborts.
    if (reader.GetPosition() > int(size))
        std::abort();
    const std::vector<uint8_t> after = Save(hog);
    if (!loaded && after != before)
        std::abort();
    if (loaded) {
        // The second load starts from the saved record, not from the input, which may carry unread
        // bytes at its end and so need not match what is saved.
        qe::CStateReader again(after.data(), int(after.size()));
        if (!hog.LoadState(again) || Save(hog) != after)
            std::abort();
    }
    // This holds after a refused record as well as an accepted one.
    if (hog.GetFoundCount() < 0 || hog.GetFoundCount() > hog.GetItemCount())
        std::abort();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
