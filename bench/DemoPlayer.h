#pragma once
// A player of the demo for the benchmarks that run the play screen: a
// profile manager over a temporary folder of its own, with one profile
// selected whose tutorial is switched off (as a harder difficulty does).
// A new profile's tutorial opens with a question that stops the game, and
// its steps keep the quest busy waiting for clicks, so without this the
// level never changes scene and never takes a snapshot.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/TextConversion.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"

namespace bench {

class CDemoPlayer {
public:
    explicit CDemoPlayer(const char* purpose)
        : m_Folder(std::filesystem::temp_directory_path() /
                   (std::string("bf-bench-") + purpose + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_Folder);
        game::CProfileManager::Create(bf::Utf8ToWide(m_Folder.string()).c_str());
        game::CProfileManager* profiles = game::CProfileManager::GetInstance();
        game::CProfile* profile = profiles->AddProfile(u"Bench");
        if (profile)
            profile->SetTutorial(1);
        profiles->SelectProfile(profile);
    }
    ~CDemoPlayer()
    {
        game::CProfileManager::DestroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    CDemoPlayer(const CDemoPlayer&) = delete;
    CDemoPlayer& operator=(const CDemoPlayer&) = delete;

    // The selected profile's save file, empty when it has none.
    std::string SavePath() const
    {
        game::CProfileManager* profiles = game::CProfileManager::GetInstance();
        char16_t path[1024];
        if (!profiles->GetCurrentProfile() || !profiles->GetSaveFilePath(profiles->GetCurrentProfile(), path, 1024))
            return {};
        return bf::WideToUtf8(path);
    }

private:
    std::filesystem::path m_Folder;
};

} // namespace bench
