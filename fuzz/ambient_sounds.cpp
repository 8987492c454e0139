// Reads arbitrary bytes as a level's ambient-sound list and its save
// section: the bytes up to the first NUL are the XML of the list (level
// "L1"), the rest is the section. The reader keeps at most 255 sounds, and
// every list saves within the declared size. A section the loader accepts
// must save and load back to the same bytes; one it refuses must leave the
// list as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Settings.h"
#include "game/play/audio/BackgroundSounds.h"
#include "platform/MessageBox.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace {

std::vector<uint8_t> Save(const game::CBackgroundSounds& sounds) {
    qe::CStateWriter writer;
    writer.Allocate(sounds.GetStateSize());
    sounds.SaveState(writer);
    if (writer.HasFailed() || writer.GetLength() > sounds.GetStateSize()) std::abort();
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* end = data + size;
    const uint8_t* split = std::find(data, end, uint8_t(0));
    game::CBackgroundSounds sounds;
    bf::core::CSettings document;
    if (document.ParseXml(reinterpret_cast<const char*>(data), size_t(split - data)))
        sounds.ReadLevel(document, qe::RecordName("L1"));
    if (sounds.GetSounds().size() > size_t(game::CBackgroundSounds::kMaxSounds)) std::abort();
    const std::vector<uint8_t> before = Save(sounds);
    const uint8_t* section = split == end ? end : split + 1;
    qe::CStateReader reader(section, int(end - section));
    if (sounds.LoadState(reader)) {
        const std::vector<uint8_t> saved = Save(sounds);
        qe::CStateReader again(saved.data(), int(saved.size()));
        if (!sounds.LoadState(again) || Save(sounds) != saved) std::abort();
    } else if (Save(sounds) != before) {
        std::abort();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
