// Arbitrary bytes as the minigame section of a saved game, read by the play
// window's minigame manager over the minigames of a fixed level (one held
// in the start scene, one in a close-up): the reader stays inside the bytes
// and the manager's minigames stay as they were created.
#include <cstdint>
#include <cstdlib>

#include "fuzz/play_window.h"
#include "platform/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::CMinigameManager& manager = bf::fuzz::PlayWindow().GetMinigameManager();
    const int held = manager.GetHeldCount();
    qe::CStateReader reader(data, int(size));
    manager.LoadState(reader);
    if (reader.GetPosition() > int(size) || manager.GetHeldCount() != held)
        std::abort();
    qe::CStateWriter writer;
    writer.Allocate(manager.GetStateSize());
    manager.SaveState(writer);
    if (writer.HasFailed())
        std::abort();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
