/*
 * Keeps the players' profiles in a fixed set of slots, fills them from the files of one folder,
 * writes them back together with the game settings, and passes the current profile's options on to
 * the sound, cursor and window code. Create comes first, then LoadAll, which empties the slots and
 * reads the folder; SaveAll writes everything out. A slot's free flag and m_Count change together,
 * and m_Current is either null or points into an occupied slot. Damaged or repeated files are set
 * aside where possible and reported to the player's notices.
 */
#include "game/profile/ProfileManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Application.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/TextConversion.h"
#include "core/XmlWriter.h"
#include "game/profile/FileCopy.h"
#include "game/profile/FileNotices.h"
#include "gui/CursorManager.h"
#include "platform/KeepAside.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// Paths are built in buffers of 256 characters: a folder this long leaves
// no room for any file name.
constexpr size_t kPathCapacity = 256;
// The longest folder accepted has 241 characters; with a separator, an eight-character uid and
// ".save" that makes 255, just below kPathCapacity.
constexpr size_t kMaxFolderLength = 242;
constexpr int kMaxVolume = 100;
// Both defaults repeat the initial values in CProfileOptions, so the getters answer the same
// without a current profile as with a new one.
constexpr int kDefaultSoundVolume = 70;
constexpr int kDefaultMusicVolume = 30;

// A function-local static is built on first use, so the holder exists whichever of the three
// callers below comes first.
std::unique_ptr<CProfileManager>& Instance()
{
    static std::unique_ptr<CProfileManager> instance;
    return instance;
}

void SetGroupVolume(const char* group, int volume)
{
    bf::sound::CAudioManager::Name name;
    name.Assign(group);
    bf::sound::CAudioManager::GetInstance()->SetGroupVolume(name, static_cast<float>(volume));
}

} // namespace

// A second call is ignored: the folder and edition of the first stay until DestroyInstance.
void CProfileManager::Create(const char16_t* folder, int edition)
{
    if (!Instance())
        Instance().reset(new CProfileManager(folder, edition));
}

CProfileManager* CProfileManager::GetInstance()
{
    return Instance().get();
}

// Profile pointers handed out earlier point into the manager's slots and must not be used after
// this.
void CProfileManager::DestroyInstance()
{
    Instance().reset();
}

// Only prepares the folder; no profile is read until LoadAll is called.
CProfileManager::CProfileManager(const char16_t* folder, int edition) : m_Folder(folder), m_Edition(edition)
{
    if (!bf::PathExists(m_Folder.c_str()))
        bf::CreateDirectoryTree(m_Folder.c_str());
}

// Adds a separator only when the folder lacks one: "saves" and "settings.xml" give
// "saves/settings.xml". When it returns false, out must not be used, as it may hold its old text
// or a path that is too long.
bool CProfileManager::BuildPath(const std::u16string& name, std::u16string& out) const
{
    if (m_Folder.size() >= kMaxFolderLength)
        return false;
    out = m_Folder;
    if (!out.empty() && out.back() != u'/' && out.back() != u'\\')
        out += u'/';
    out += name;
    return out.size() < kPathCapacity;
}

bool CProfileManager::BuildProfilePath(const CProfile& profile, const char16_t* extension, std::u16string& out) const
{
    // A uid consists of ASCII digits and letters, so widening it character by character is a
    // complete conversion.
    const std::string uid = profile.GetUid();
    return BuildPath(std::u16string(uid.begin(), uid.end()) + extension, out);
}

// Compares addresses, not uids, so a copy of a profile is not found. Null and the address of a
// freed slot give null as well.
CProfileManager::Slot* CProfileManager::FindSlot(const CProfile* profile)
{
    for (Slot& slot : m_Slots)
        if (!slot.free && &slot.profile == profile)
            return &slot;
    return nullptr;
}

// The slot being filled is still marked free while LoadProfileFile asks, so it cannot match
// itself.
bool CProfileManager::HoldsUid(const std::string& uid) const
{
    for (const Slot& slot : m_Slots)
        if (!slot.free && uid == slot.profile.GetUid())
            return true;
    return false;
}

// Returns the new path, or an empty string when the file stayed where it was; callers choose the
// notice for the player by that.
std::u16string CProfileManager::KeepAside(const std::u16string& path, const char* why)
{
    const std::string kept = platform::KeepAside(bf::ToDiskPath(path.c_str()));
    if (kept.empty()) {
        bf::CLog::GetInstance().PrintWide("game", 3, u"The %hs profile %ls could not be set aside; it stays in place",
                                          why, path.c_str());
        return std::u16string();
    }
    const std::u16string keptWide = bf::Utf8ToWide(kept);
    bf::CLog::GetInstance().PrintWide("game", 2, u"The %hs profile %ls was kept aside as %ls", why, path.c_str(),
                                      keptWide.c_str());
    return keptWide;
}

// Tries the file, then its backup, and otherwise leaves the slot free for the next file. Reading
// goes into a local profile first, so the slot is changed only once a profile is accepted.
void CProfileManager::LoadProfileFile(Slot& slot, const std::u16string& file)
{
    CFileNotices& notices = CFileNotices::GetInstance();
    const std::u16string name = CFileNotices::FileName(file);
    CProfile loaded;
    if (loaded.Load(file.c_str())) {
        if (!HoldsUid(loaded.GetUid())) {
            slot.profile = loaded;
            slot.free = false;
            slot.backupSafe = true;
            ++m_Count;
            return;
        }
        // Two files of one uid would share one save: the first one read
        // keeps it.
        bf::CLog::GetInstance().PrintWide("game", 2, u"Profile %ls repeats the uid %hs of a profile already loaded",
                                          file.c_str(), loaded.GetUid());
        const std::u16string kept = KeepAside(file, "repeated");
        notices.Report(kept.empty() ? kProfileLeftText : kProfileKeptAsideText, name, CFileNotices::FileName(kept));
        return;
    }
    bf::CLog::GetInstance().PrintWide("game", 2, u"Profile %ls skipped", file.c_str());
    // The previous version of the file, kept by the last save, stands in.
    const std::u16string backup = file + u".bp";
    CProfile restored;
    // The existence test comes first so that a missing backup does not add another log line from
    // Load. The uid test keeps a backup from becoming a second copy of a player already in a slot.
    if (bf::PathExists(backup.c_str()) && restored.Load(backup.c_str()) && !HoldsUid(restored.GetUid())) {
        // Must come before the copy below, which writes to the same path and would destroy the
        // damaged file.
        const std::u16string kept = KeepAside(file, "damaged");
        slot.profile = restored;
        slot.free = false;
        ++m_Count;
        // The damaged file may not become the backup: with it set aside the
        // backup is copied into its place; a file left in place is written
        // over without a backup.
        slot.backupSafe = !kept.empty() && CopyFileReplacing(backup.c_str(), file.c_str());
        bf::CLog::GetInstance().PrintWide("game", 2, u"Profile %ls was loaded from its backup", file.c_str());
        notices.Report(kProfileRestoredText, name, CFileNotices::FileName(kept));
        return;
    }
    const std::u16string kept = KeepAside(file, "damaged");
    notices.Report(kept.empty() ? kProfileLeftText : kProfileKeptAsideText, name, CFileNotices::FileName(kept));
}

void CProfileManager::LoadAll()
{
    // All slots are freed before the first file is read, so the search for repeated uids sees only
    // profiles of this pass.
    for (Slot& slot : m_Slots)
        slot.free = true;
    m_Count = 0;
    m_Current = nullptr;

    std::u16string pattern;
    std::vector<std::u16string> files;
    if (BuildPath(u"*.prf", pattern))
        bf::FindFilesW(files, pattern.c_str());
    // The order of the list matters: it decides which of two files with one uid is kept and which
    // files find no slot.
    for (const std::u16string& file : files) {
        Slot* slot = std::find_if(std::begin(m_Slots), std::end(m_Slots), [](const Slot& s) { return s.free; });
        if (slot == std::end(m_Slots)) {
            bf::CLog::GetInstance().Print("game", 2, "Can't load profile: maximum number of profiles reached.");
            // The remaining files are not touched; they stay in the folder but are not loaded.
            break;
        }
        // Nothing of an earlier occupant of the slot carries over.
        slot->profile = CProfile();
        slot->backupSafe = false;
        LoadProfileFile(*slot, file);
    }

    std::u16string settingsPath;
    if (!BuildPath(u"settings.xml", settingsPath))
        return;
    bf::core::CSettings settings;
    // Without readable settings the mode already held in m_ScreenMode is applied to the window,
    // and no profile is current.
    if (!settings.LoadXmlW(settingsPath.c_str(), CProfile::kMaxFileBytes)) {
        SetScreenMode(m_ScreenMode);
        return;
    }
    ApplySettings(settings.GetFirstChild(), settingsPath);
}

void CProfileManager::ApplySettings(const bf::core::CSettingsGroup& root, const std::u16string& path)
{
    bf::CLog& log = bf::CLog::GetInstance();
    // Values outside their sets fall back to the defaults of a start
    // without the file; an absent screen mode is windowed.
    int mode = 0;
    if (root.HasValue("screen_mode")) {
        const std::string text = root.GetStringCopy("screen_mode");
        if (text == "0" || text == "1") {
            // The text is known to be one digit here, so the subtraction gives 0 or 1.
            mode = text[0] - '0';
        } else {
            mode = 1;
            log.PrintWide("game", 2, u"%ls: screen_mode \"%hs\" is neither 0 nor 1; full screen is used", path.c_str(),
                          text.c_str());
        }
    }
    SetScreenMode(mode);
    bool preserve = false;
    if (root.HasValue("preserve_aspect_ratio")) {
        const std::string text = root.GetStringCopy("preserve_aspect_ratio");
        if (text == "true" || text == "false") {
            preserve = text == "true";
        } else {
            // An unreadable value keeps the renderer's present setting, while an absent key means
            // false.
            preserve = GetPreserveAspectRatio();
            log.PrintWide("game", 2, u"%ls: preserve_aspect_ratio \"%hs\" is neither true nor false; it stays %hs",
                          path.c_str(), text.c_str(), preserve ? "true" : "false");
        }
    }
    SetPreserveAspectRatio(preserve);
    if (!root.HasValue("current_profile_uid"))
        return;
    const std::string uid = root.GetStringCopy("current_profile_uid");
    if (!CProfile::IsValidUid(uid)) {
        log.PrintWide("game", 2, u"%ls: current_profile_uid \"%hs\" is not a uid; no profile is current", path.c_str(),
                      uid.c_str());
        return;
    }
    // Only m_Current is set here; volumes and cursors are not applied until ApplyCurrentProfile
    // runs. A uid that matches no loaded profile leaves m_Current null, as LoadAll set it.
    for (Slot& slot : m_Slots) {
        if (!slot.free && uid == slot.profile.GetUid()) {
            m_Current = &slot.profile;
            break;
        }
    }
}

bool CProfileManager::SaveProfileFile(Slot& slot, const std::u16string& path)
{
    // The file on disk becomes the backup (a second name for it, so the save
    // needs only its own room) only when it is one this program read or
    // wrote whole.
    std::string error;
    if (!slot.profile.Save(path.c_str(), slot.backupSafe ? ".bp" : nullptr, &error)) {
        bf::CLog::GetInstance().PrintWide("game", 3, u"Profile %ls not saved: %ls", path.c_str(),
                                          bf::Utf8ToWide(error).c_str());
        return false;
    }
    // The file now on disk was written whole, so the next save may turn it into the backup. A
    // failed save leaves the flag as it was.
    slot.backupSafe = true;
    return true;
}

// With no profiles nothing is written, not even the settings. A failed write makes the result
// false and is reported, but the other profiles and the settings are still attempted.
bool CProfileManager::SaveAll()
{
    if (m_Count == 0)
        return true;
    std::u16string path;
    bool saved = true;
    for (Slot& slot : m_Slots) {
        if (slot.free || !BuildProfilePath(slot.profile, u".prf", path))
            continue;
        if (!SaveProfileFile(slot, path)) {
            saved = false;
            CFileNotices::GetInstance().ReportFailedSave(path);
        }
    }
    if (!BuildPath(u"settings.xml", path))
        return saved;
    bf::CXmlWriter writer(true);
    bf::CXmlWriter::CElement element(writer, "GameSettings");
    element.WriteAttribute("screen_mode", std::to_string(m_ScreenMode));
    element.WriteAttribute("preserve_aspect_ratio", GetPreserveAspectRatio() ? "true" : "false");
    // Without a current profile the attribute is left out, which ApplySettings reads as no
    // selection.
    if (m_Current)
        element.WriteAttribute("current_profile_uid", m_Current->GetUid());
    element.Close();
    std::string error;
    if (!writer.SaveToFile(path.c_str(), nullptr, &error)) {
        bf::CLog::GetInstance().PrintWide("game", 3, u"Settings %ls not saved: %ls", path.c_str(),
                                          bf::Utf8ToWide(error).c_str());
        CFileNotices::GetInstance().ReportFailedSave(path);
        return false;
    }
    return saved;
}

// Takes the first free slot and returns null when there is none. The new profile is neither
// selected nor written to disk; the first happens through SelectProfile, the second through
// SaveAll.
CProfile* CProfileManager::AddProfile(const char16_t* name)
{
    for (Slot& slot : m_Slots) {
        if (!slot.free)
            continue;
        slot.profile = CProfile(name, CProfile::NewUid().c_str());
        slot.free = false;
        ++m_Count;
        return &slot.profile;
    }
    return nullptr;
}

void CProfileManager::DeleteProfile(CProfile* profile)
{
    Slot* slot = FindSlot(profile);
    if (!slot)
        return;
    std::u16string path;
    if (BuildProfilePath(*profile, u".prf", path)) {
        bf::RemoveFile(path.c_str());
        bf::RemoveFile((path + u".bp").c_str());
    }
    if (BuildProfilePath(*profile, u".save", path)) {
        bf::RemoveFile(path.c_str());
        bf::RemoveFile((path + u".bp").c_str());
    }
    // Freeing the slot and lowering the count must come before GetProfile(0), which could
    // otherwise return the profile just deleted. If none is left it returns null, and
    // SelectProfile then clears m_Current.
    slot->free = true;
    --m_Count;
    if (m_Current == profile)
        SelectProfile(GetProfile(0));
}

// Null clears the selection and leaves the sound and cursors as they are. A pointer that is not an
// occupied slot's profile is ignored.
void CProfileManager::SelectProfile(CProfile* profile)
{
    if (!profile) {
        m_Current = nullptr;
        return;
    }
    if (!FindSlot(profile))
        return;
    m_Current = profile;
    ApplyCurrentProfile();
}

void CProfileManager::ApplyCurrentProfile()
{
    if (!m_Current)
        return;
    // The setters write back into the profile, so a loaded volume of 250 is heard as 100 and also
    // stored as 100.
    const CProfileOptions options = m_Current->GetOptions();
    SetSoundVolume(options.m_SoundVolume);
    SetMusicVolume(options.m_MusicVolume);
    SetDifficulty(options.m_Difficulty);
    SetCustomCursors(options.m_CustomCursors);
}

// Counts occupied slots, not slot positions: with slots 0 and 2 in use, n = 1 gives slot 2.
// Deleting a profile therefore shifts the numbers of those after it.
CProfile* CProfileManager::GetProfile(int n)
{
    if (n < 0 || n >= m_Count)
        return nullptr;
    for (Slot& slot : m_Slots)
        if (!slot.free && n-- == 0)
            return &slot.profile;
    return nullptr;
}

// size counts char16_t units and has to include the terminator. On false the buffer is not
// written.
bool CProfileManager::GetSaveFilePath(const CProfile* profile, char16_t* buffer, size_t size) const
{
    std::u16string path;
    if (!profile || !BuildProfilePath(*profile, u".save", path) || path.size() >= size)
        return false;
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    return true;
}

int CProfileManager::GetSoundVolume() const
{
    return m_Current ? m_Current->GetOptions().m_SoundVolume : kDefaultSoundVolume;
}

int CProfileManager::GetMusicVolume() const
{
    return m_Current ? m_Current->GetOptions().m_MusicVolume : kDefaultMusicVolume;
}

// Without a current profile only the audio group changes; GetSoundVolume goes on returning the
// default.
void CProfileManager::SetSoundVolume(int volume)
{
    volume = std::min(std::max(volume, 0), kMaxVolume);
    SetGroupVolume("sound", volume);
    if (m_Current)
        m_Current->GetOptions().m_SoundVolume = static_cast<uint16_t>(volume);
}

void CProfileManager::SetMusicVolume(int volume)
{
    volume = std::min(std::max(volume, 0), kMaxVolume);
    SetGroupVolume("music", volume);
    if (m_Current)
        m_Current->GetOptions().m_MusicVolume = static_cast<uint16_t>(volume);
}

int CProfileManager::GetDifficulty() const
{
    return m_Current ? m_Current->GetOptions().m_Difficulty : 0;
}

// Writes the option alone. Unlike CProfile::SetDifficulty it leaves the tutorial counter
// untouched, so applying a profile does not change that counter.
void CProfileManager::SetDifficulty(int difficulty)
{
    if (m_Current)
        m_Current->GetOptions().m_Difficulty = static_cast<uint16_t>(difficulty);
}

bool CProfileManager::GetCustomCursors() const
{
    return m_Current && m_Current->GetOptions().m_CustomCursors;
}

// Without a current profile the cursor manager is not called either.
void CProfileManager::SetCustomCursors(bool custom)
{
    if (!m_Current)
        return;
    bf::CCursorManager::GetInstance().SetCustomCursor(custom);
    m_Current->GetOptions().m_CustomCursors = custom;
}

// The pointer belongs to the profile current at the time of the call and does not follow a later
// selection.
CProfileOptions* CProfileManager::GetCurrentOptions() const
{
    return m_Current ? &m_Current->GetOptions() : nullptr;
}

void CProfileManager::SetScreenMode(int mode)
{
    // Stored before the application is looked up, so SaveAll writes the chosen mode even when
    // there is no window to change.
    m_ScreenMode = mode;
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    if (!app)
        return;
    // Only 1 means full screen; any other value gives a window of the design size.
    if (mode == 1) {
        app->SetWindowSize(true, true, 0, 0);
        return;
    }
    app->GetRenderer()->SetSourceSize(kDesignWidth, kDesignHeight);
    app->SetWindowSize(false, true, kDesignWidth, kDesignHeight);
}

// The setting lives in the renderer, not here. Without an application this returns true, and the
// setter below has no effect.
bool CProfileManager::GetPreserveAspectRatio() const
{
    const bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    return app ? app->GetRenderer()->GetPreserveAspectRatio() : true;
}

void CProfileManager::SetPreserveAspectRatio(bool preserve)
{
    if (bf::core::CApplication* app = bf::core::CApplication::GetInstance())
        app->GetRenderer()->SetPreserveAspectRatio(preserve);
}

} // namespace game
