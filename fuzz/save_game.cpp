// Arbitrary bytes as a whole save file of a fixed quest, loaded by the play
// window (header, sizes, quest, panel, minigame and ambient-sound sections,
// checksum). A load it accepts must let the window take a snapshot again;
// a refused one must leave it without a level.
//
// With BF_SAVE_SEED=<path> in the environment the target first writes the
// window's own save of the fixture level there (the seed corpus's start).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/TextConversion.h"
#include "fuzz/play_window.h"
#include "game/profile/ProfileManager.h"
#include "platform/MessageBox.h"
#include "quest/Quest.h"

namespace {

void WriteSeed(game::CGameWindow& window, const char* out)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bf-save-seed";
    std::filesystem::create_directories(folder);
    game::CProfileManager::Create(bf::Utf8ToWide(folder.string()).c_str());
    game::CProfileManager* profiles = game::CProfileManager::GetInstance();
    profiles->SelectProfile(profiles->AddProfile(u"Seed"));
    char16_t path[1024];
    if (!window.SaveState() || !profiles->GetSaveFilePath(profiles->GetCurrentProfile(), path, 1024)) {
        std::fprintf(stderr, "save_game: no seed\n");
        std::abort();
    }
    window.WriteSaveFile();
    std::filesystem::copy_file(bf::WideToUtf8(path), out, std::filesystem::copy_options::overwrite_existing);
    game::CProfileManager::DestroyInstance();
    std::filesystem::remove_all(folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::CGameWindow& window = bf::fuzz::PlayWindow();
    static const bool seeded = [&window] {
        if (const char* out = std::getenv("BF_SAVE_SEED"))
            WriteSeed(window, out);
        return true;
    }();
    (void)seeded;
    const int file = memfd_create("bf-fuzz-save", 0);
    if (file < 0)
        return 0;
    if (size == 0 || pwrite(file, data, size, 0) == ssize_t(size)) {
        const std::string path = "/proc/self/fd/" + std::to_string(file);
        const int result = window.LoadGameFile(bf::Utf8ToWide(path));
        if (result == game::CGameWindow::kSaveLoaded) {
            window.UpdateTree();
            if (window.GetQuest() && !window.GetQuest()->IsBusy() && !window.SaveState())
                std::abort();
        } else if (window.GetQuest()) {
            std::abort();
        }
    }
    close(file);
    platform::ClearRecordedMessageBoxes();
    return 0;
}
