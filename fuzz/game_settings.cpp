// Arbitrary bytes as "settings.xml" beside one good profile. Whatever the
// file holds, the profile manager ends with a screen mode of 0 or 1 and a
// current profile that is the one it loaded or none, and the settings it
// writes back read in as the same settings.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/TextConversion.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/profile/FileNotices.h"
#include "game/profile/ProfileManager.h"

namespace {

const char kProfile[] = "<?xml version=\"1.0\"?>\n<Profile name=\"Ann\" uid=\"abcd1234\"/>\n";

const std::filesystem::path& Folder() { return bf::fuzz::RunFolder("settings"); }

void Check(const game::CProfileManager& manager)
{
    if (manager.GetScreenMode() != 0 && manager.GetScreenMode() != 1)
        std::abort();
    const game::CProfile* current = manager.GetCurrentProfile();
    if (manager.GetProfileCount() != 1 || (current && std::string(current->GetUid()) != "abcd1234"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = Folder();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    bf::fuzz::WriteWholeFile(folder / "abcd1234.prf", kProfile, sizeof kProfile - 1);
    bf::fuzz::WriteWholeFile(folder / "settings.xml", data, size);
    const std::u16string wide = bf::Utf8ToWide(folder.string());

    game::CProfileManager manager(wide.c_str(), game::kStandardEdition);
    manager.LoadAll();
    Check(manager);
    if (!manager.SaveAll())
        std::abort();
    game::CProfileManager again(wide.c_str(), game::kStandardEdition);
    again.LoadAll();
    Check(again);
    if (again.GetScreenMode() != manager.GetScreenMode() ||
        (again.GetCurrentProfile() == nullptr) != (manager.GetCurrentProfile() == nullptr))
        std::abort();
    game::CFileNotices::GetInstance().Reset();
    return 0;
}
