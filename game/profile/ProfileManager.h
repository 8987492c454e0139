#pragma once
// Up to nine player profiles and the settings of the installation: the
// screen mode, aspect preservation, the current profile and the edition the
// program was built as. Profiles live in the folder "saves" of the user data
// folder, one "<uid>.prf" each, beside "settings.xml" and each profile's
// save game "<uid>.save". Every file is written through a temporary file
// renamed into place. One instance, created at start-up and never
// destroyed; main thread only.
#include <memory>
#include <string>

#include "game/profile/DesignSize.h"
#include "game/profile/Profile.h"

namespace bf::core {
class CSettingsGroup;
}

namespace game {

// The edition value: what the collector's edition adds depends on it.
enum EGameEdition { kStandardEdition = 3, kCollectorsEdition = 4 };

class CProfileManager {
public:
    static constexpr int kMaxProfiles = 9;

    // The first call creates the manager over the folder (created with its
    // parents when missing); later calls do nothing.
    static void Create(const char16_t* folder, int edition = kStandardEdition);
    // The manager, or null before Create.
    static CProfileManager* GetInstance();
    // Ends the manager, so that the next Create makes a new one: for tests,
    // which start the application more than once in one process.
    static void DestroyInstance();

    // Tests make their own managers; the program's is made by Create.
    CProfileManager(const char16_t* folder, int edition);
    CProfileManager(const CProfileManager&) = delete;
    CProfileManager& operator=(const CProfileManager&) = delete;

    // Reads every "*.prf" of the folder (the first nine in listing order),
    // then "settings.xml": applies its screen mode and aspect preservation
    // and marks its current profile (applied later by SelectProfile); a
    // value outside its set is logged and its default used. A profile that
    // fails to load (or repeats a uid already loaded) is logged and set
    // aside as "<name>.damaged"; its backup "<uid>.prf.bp", when good, is
    // loaded in its place and copied back; the player is told through
    // CFileNotices. The save game stays where it is.
    void LoadAll();
    // With at least one profile: writes every profile, each after its
    // previous file became "<uid>.prf.bp", then "settings.xml". False when
    // a file could not be written (logged, naming it; the first failure of
    // the session becomes a notice); the files stay as they were.
    bool SaveAll();

    // The new profile in the first free slot, or null when nine exist.
    // Written only by the next SaveAll.
    CProfile* AddProfile(const char16_t* name);
    // Deletes a held profile with its profile file and save game (and the
    // save's backup); when it was current, the first remaining profile
    // becomes current.
    void DeleteProfile(CProfile* profile);
    // A held profile becomes current and its options are applied; null
    // clears the current profile.
    void SelectProfile(CProfile* profile);
    void ApplyCurrentProfile();
    CProfile* GetCurrentProfile() const { return m_Current; }
    int GetProfileCount() const { return m_Count; }
    // The n-th used slot in slot order, or null.
    CProfile* GetProfile(int n);
    // folder/uid.save; false when the path does not fit size characters
    // (terminator included) or the folder is too long for the manager's paths.
    bool GetSaveFilePath(const CProfile* profile, char16_t* buffer, size_t size) const;

    // The options of the current profile, with their defaults without one.
    int GetSoundVolume() const;
    int GetMusicVolume() const;
    // At most 100; reaches the sound group "sound" / "music" and, with a
    // current profile, is stored in it.
    void SetSoundVolume(int volume);
    void SetMusicVolume(int volume);
    int GetDifficulty() const;
    void SetDifficulty(int difficulty);
    bool GetCustomCursors() const;
    // Only with a current profile: reaches the cursor manager and is stored.
    void SetCustomCursors(bool custom);
    CProfileOptions* GetCurrentOptions() const;

    int GetScreenMode() const { return m_ScreenMode; }
    // 1: full screen at the desktop size; anything else: a 1366 x 768
    // window with the design size 1366 x 768.
    void SetScreenMode(int mode);
    // The renderer's flag (true without an application).
    bool GetPreserveAspectRatio() const;
    void SetPreserveAspectRatio(bool preserve);
    float GetScreenAspect() const { return m_ScreenAspect; }
    void SetScreenAspect(float aspect) { m_ScreenAspect = aspect; }

    int GetGameMode() const { return m_Edition; }
    bool IsCeMode() const { return m_Edition == kCollectorsEdition; }

    const std::u16string& GetFolder() const { return m_Folder; }

private:
    struct Slot {
        CProfile profile;
        bool free = true;
        // The profile's file on disk is one this program read or wrote
        // whole, so it may become the backup.
        bool backupSafe = false;
    };

    void LoadProfileFile(Slot& slot, const std::u16string& file);
    bool SaveProfileFile(Slot& slot, const std::u16string& path);
    void ApplySettings(const bf::core::CSettingsGroup& root, const std::u16string& path);
    bool HoldsUid(const std::string& uid) const;
    // Renames a file that could not be used out of the way; its new path,
    // empty when it stays in place (both logged).
    static std::u16string KeepAside(const std::u16string& path, const char* why);

    // folder + separator + name; false when the folder is too long for the
    // manager's 256-character paths.
    bool BuildPath(const std::u16string& name, std::u16string& out) const;
    bool BuildProfilePath(const CProfile& profile, const char16_t* extension, std::u16string& out) const;
    Slot* FindSlot(const CProfile* profile);

    std::u16string m_Folder;
    int m_ScreenMode = 1;
    float m_ScreenAspect = 0.0f;
    int m_Edition;
    Slot m_Slots[kMaxProfiles];
    int m_Count = 0;
    CProfile* m_Current = nullptr;
};

} // namespace game
