// Loads arbitrary bytes as the journal's part of a saved game. A record the
// journal accepts must hold at most its hundred notes, save within its
// declared size and load back to the same bytes; one it refuses must leave
// the notes as they were.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/play/overlays/Journal.h"
#include "platform/MessageBox.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace {

std::vector<uint8_t> Save(const game::CJournal& journal) {
    qe::CStateWriter writer;
    writer.Allocate(journal.GetStateSize());
    journal.SaveState(writer);
    if (writer.HasFailed()) std::abort();
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static game::CJournal* journal = new game::CJournal;
    const std::vector<uint8_t> before = Save(*journal);
    qe::CStateReader reader(data, int(size));
    if (journal->LoadState(reader)) {
        if (journal->GetNoteCount() < 0 || journal->GetNoteCount() > game::CJournal::kMaxNotes) std::abort();
        const std::vector<uint8_t> saved = Save(*journal);
        qe::CStateReader again(saved.data(), int(saved.size()));
        if (!journal->LoadState(again) || Save(*journal) != saved) std::abort();
        // The book opens on the loaded notes.
        journal->Open();
    } else if (Save(*journal) != before) {
        std::abort();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
