// Arbitrary bytes as the profile file "abcd1234.prf". A profile it accepts
// holds the uid of its file name and writes itself back as the same profile
// (its second save is byte for byte its first). Then the same bytes as the
// one profile of a profiles folder with a good backup beside it: the manager
// holds exactly that uid afterwards, loaded from the file or the backup, and
// whatever it refused is set aside, never deleted.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/TextConversion.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/profile/FileNotices.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"

namespace {

const char kBackup[] = "<?xml version=\"1.0\"?>\n<Profile name=\"Backup\" uid=\"abcd1234\" sound_vol=\"12\"/>\n";

const std::filesystem::path& Folder() { return bf::fuzz::RunFolder("profile"); }

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = Folder();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    const std::filesystem::path file = folder / "abcd1234.prf";
    const std::u16string wide = bf::Utf8ToWide(file.string());
    bf::fuzz::WriteWholeFile(file, data, size);

    game::CProfile profile;
    if (profile.Load(wide.c_str())) {
        if (std::string(profile.GetUid()) != "abcd1234")
            std::abort();
        const std::filesystem::path copy = folder / "abcd1234.copy";
        const std::u16string wideCopy = bf::Utf8ToWide(copy.string());
        if (!profile.Save(wideCopy.c_str()))
            std::abort();
        const std::string first = Read(copy);
        game::CProfile again;
        if (!again.Load(wideCopy.c_str()) || !again.Save(wideCopy.c_str()) || Read(copy) != first)
            std::abort();
        std::filesystem::remove(copy);
    }

    bf::fuzz::WriteWholeFile(folder / "abcd1234.prf.bp", kBackup, sizeof kBackup - 1);
    game::CFileNotices::GetInstance().Reset();
    {
        game::CProfileManager manager(bf::Utf8ToWide(folder.string()).c_str(), game::kStandardEdition);
        manager.LoadAll();
        if (manager.GetProfileCount() != 1 || std::string(manager.GetProfile(0)->GetUid()) != "abcd1234")
            std::abort();
        // A refused file went aside and was told.
        const bool refused = std::filesystem::exists(folder / "abcd1234.prf.damaged");
        if (refused != game::CFileNotices::GetInstance().HasPending())
            std::abort();
        if (!manager.SaveAll())
            std::abort();
    }
    game::CFileNotices::GetInstance().Reset();
    return 0;
}
