// Reads arbitrary bytes as "properties/dialogs.xml" and plays each dialog
// the text names (the first eight level and dialog id pairs, and one pair
// that is missing): the reader keeps at most 100 lines, and the timeline,
// driven by frames of varied length and by clicks on the skip button and
// beside it, starts every line at most once, in order, and always ends.
// Without a play window or a scene the bubble and the videos are left out;
// sounds go to OpenAL Soft's null output.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Settings.h"
#include "game/minigames/Dialog.h"
#include "platform/MessageBox.h"

namespace {

const bool g_NullAudio = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

// Whether the dialog ends within a bounded number of frames and clicks.
bool Plays(game::CDialog& dialog, uint8_t seed) {
    const bf::CRect& skip = dialog.GetSkipRect();
    int started = dialog.GetCurrent();
    for (int frame = 0; frame < 4 * game::CDialog::kMaxLines + 8; ++frame) {
        // Steps from a frame of nothing to a day, so that any line time is reached.
        const int step = (frame + seed) % 3 == 0 ? 0 : (frame % 5 == 4 ? 86400000 : 16 * (frame % 7));
        dialog.Advance(step);
        if (dialog.GetCurrent() < started || dialog.GetCurrent() > started + 1 ||
            dialog.GetCurrent() > dialog.GetLineCount())
            std::abort();
        started = dialog.GetCurrent();
        if ((seed + frame) % 4 == 1)
            dialog.OnClick(bf::CPoint(100, 100));
        if ((seed >> 2) % 8 == 7 && frame == 3)
            dialog.OnClick(bf::CPoint(skip.x + 1, skip.y + 1));
        dialog.OnMouseMove(bf::CPoint(skip.x, skip.y));
        if (dialog.IsDone())
            return !dialog.OnClick(bf::CPoint(100, 100));
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)g_NullAudio;
    bf::core::CSettings file;
    file.ParseXml(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> pairs = {{"no such level", "no such dialog"}};
    const bf::core::CSettingsGroup& top = file.GetFirstChild();
    for (const bf::core::CSettingsGroup* level = top.FindFirstChild(); level && pairs.size() < 9;
         level = level->FindNextSibling())
        for (const bf::core::CSettingsGroup* dialog = level->FindFirstChild(); dialog && pairs.size() < 9;
             dialog = dialog->FindNextSibling())
            pairs.emplace_back(level->GetValue("id"), dialog->GetValue("id"));
    for (const auto& [level, id] : pairs) {
        auto dialog = std::make_unique<game::CDialog>();
        dialog->UpdateLayout();
        dialog->ReadDialog(file, level, id);
        if (dialog->GetLineCount() < 0 || dialog->GetLineCount() > game::CDialog::kMaxLines)
            std::abort();
        if (!Plays(*dialog, uint8_t(size + id.size())))
            std::abort();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
