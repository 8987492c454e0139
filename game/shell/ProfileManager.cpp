/*
 * Keeps the player profiles in a set of slots, loads and saves them as files named by uid, and
 * applies the current one's options. A slot is marked free rather than removed, and m_Count
 * follows the number in use. Profiles are handed out as pointers into the slots, and m_Current is
 * such a pointer, so after a deletion the same address can later hold another profile. The option
 * setters act on the running game and also write into the current profile, which reaches the disk
 * through SaveAll.
 */
#include "game/shell/ProfileManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Application.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/XmlWriter.h"
#include "gui/CursorManager.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// Paths are built in buffers of 256 characters: a folder this long leaves
// no room for any file name.
constexpr size_t kPathCapacity = 256;
constexpr size_t kMaxFolderLength = 242;
constexpr int kMaxVolume = 100;
constexpr int kDefaultSoundVolume = 70;
constexpr int kDefaultMusicVolume = 30;

// Holds the only owner of the manager. It is empty before Create and after DestroyInstance, so
// GetInstance can return null.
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

// While a manager exists, a further call is ignored together with its folder and edition.
void CProfileManager::Create(const char16_t* folder, int edition)
{
    if (!Instance())
        Instance().reset(new CProfileManager(folder, edition));
}

CProfileManager* CProfileManager::GetInstance()
{
    return Instance().get();
}

void CProfileManager::DestroyInstance()
{
    Instance().reset();
}

CProfileManager::CProfileManager(const char16_t* folder, int edition) : m_Folder(folder), m_Edition(edition)
{
    if (!bf::PathExists(m_Folder.c_str()))
        bf::CreateDirectoryTree(m_Folder.c_str());
}

// Joins with a slash only where one is needed: "saves" and "a.prf" give "saves/a.prf", and an
// empty folder adds none. The longest accepted path has 255 characters, leaving room for the
// terminator. On false, out may hold an unusable path.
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
    // Copied once so that begin and end below belong to the same string.
    const std::string uid = profile.GetUid();
    return BuildPath(std::u16string(uid.begin(), uid.end()) + extension, out);
}

// Compares addresses without reading through the pointer, so a null, foreign or already deleted
// profile simply finds no slot.
CProfileManager::Slot* CProfileManager::FindSlot(const CProfile* profile)
{
    for (Slot& slot : m_Slots)
        if (!slot.free && &slot.profile == profile)
            return &slot;
    return nullptr;
}

// Starts from empty slots, so pointers obtained earlier no longer stand for the same profiles. A
// folder too long for a path yields no files, and later no settings either.
void CProfileManager::LoadAll()
{
    for (Slot& slot : m_Slots)
        slot.free = true;
    m_Count = 0;
    m_Current = nullptr;

    std::u16string pattern;
    std::vector<std::u16string> files;
    if (BuildPath(u"*.prf", pattern))
        bf::FindFilesW(files, pattern.c_str());
    for (const std::u16string& file : files) {
        Slot* slot = std::find_if(std::begin(m_Slots), std::end(m_Slots), [](const Slot& s) { return s.free; });
        if (slot == std::end(m_Slots)) {
            bf::CLog::GetInstance().Print("game", 2, "Can't load profile: maximum number of profiles reached.");
            break;
        }
        // Nothing of an earlier occupant of the slot carries over.
        slot->profile = CProfile();
        // A file that fails to load leaves its slot free, and the next file is tried in the same
        // slot.
        if (slot->profile.Load(file.c_str())) {
            slot->free = false;
            ++m_Count;
        } else {
            // The file and its save stay: a damaged profile is not lost for
            // good, and a later version may read it.
            bf::CLog::GetInstance().PrintWide("game", 2, u"Profile %ls skipped", file.c_str());
        }
    }

    std::u16string settingsPath;
    if (!BuildPath(u"settings.xml", settingsPath))
        return;
    bf::core::CSettings settings;
    if (!settings.LoadXmlW(settingsPath.c_str())) {
        // Without readable settings the present mode is applied again, so the window is still set
        // up.
        SetScreenMode(m_ScreenMode);
        return;
    }
    const bf::core::CSettingsGroup& root = settings.GetFirstChild();
    SetScreenMode(root.GetInt("screen_mode"));
    SetPreserveAspectRatio(root.GetBool("preserve_aspect_ratio"));
    const std::string uid = root.GetStringCopy("current_profile_uid");
    if (uid.size() != CProfile::kUidLength)
        return;
    for (Slot& slot : m_Slots) {
        if (!slot.free && uid == slot.profile.GetUid()) {
            // Only the pointer is set here; volumes and cursors follow when ApplyCurrentProfile
            // runs.
            m_Current = &slot.profile;
            break;
        }
    }
}

void CProfileManager::SaveAll()
{
    // With no profiles nothing is written, not even the screen settings.
    if (m_Count == 0)
        return;
    std::u16string path;
    for (const Slot& slot : m_Slots)
        if (!slot.free && BuildProfilePath(slot.profile, u".prf", path))
            slot.profile.Save(path.c_str());
    if (!BuildPath(u"settings.xml", path))
        return;
    bf::CXmlWriter writer(true);
    bf::CXmlWriter::CElement element(writer, "GameSettings");
    element.WriteAttribute("screen_mode", std::to_string(m_ScreenMode));
    element.WriteAttribute("preserve_aspect_ratio", GetPreserveAspectRatio() ? "true" : "false");
    if (m_Current)
        element.WriteAttribute("current_profile_uid", m_Current->GetUid());
    // The element is closed before saving so that the file holds a complete document.
    element.Close();
    writer.SaveToFile(path.c_str());
}

// Takes the first free slot and returns null when there is none. The new profile is neither
// selected nor saved here.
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
    // The paths are built from the profile's uid, so the files go before the slot is released. The
    // save's ".bp" companion goes with it.
    if (BuildProfilePath(*profile, u".prf", path))
        bf::RemoveFile(path.c_str());
    if (BuildProfilePath(*profile, u".save", path)) {
        bf::RemoveFile(path.c_str());
        bf::RemoveFile((path + u".bp").c_str());
    }
    slot->free = true;
    --m_Count;
    // Runs after the slot is freed, so GetProfile(0) cannot return the deleted profile. If none is
    // left it gives null, which clears the selection.
    if (m_Current == profile)
        SelectProfile(GetProfile(0));
}

// Null clears the selection without touching volumes or cursors; a profile that is not in a slot
// leaves the selection as it was.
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
    // A copy, because the setters below write back into the profile's own options. A stored volume
    // of 150 comes back as 100.
    const CProfileOptions options = m_Current->GetOptions();
    SetSoundVolume(options.m_SoundVolume);
    SetMusicVolume(options.m_MusicVolume);
    SetDifficulty(options.m_Difficulty);
    SetCustomCursors(options.m_CustomCursors);
}

// Counts occupied slots, not slot indices. With slots 0 and 2 in use, n = 1 drops to 0 at slot 0,
// skips slot 1 and matches slot 2. Numbers therefore shift after a deletion.
CProfile* CProfileManager::GetProfile(int n)
{
    if (n < 0 || n >= m_Count)
        return nullptr;
    for (Slot& slot : m_Slots)
        if (!slot.free && n-- == 0)
            return &slot.profile;
    return nullptr;
}

bool CProfileManager::GetSaveFilePath(const CProfile* profile, char16_t* buffer, size_t size) const
{
    std::u16string path;
    // The size must include the terminator: a path of 20 characters needs a buffer of 21. On
    // failure the buffer is left untouched.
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

// Limits the volume to 0 to 100 before the narrowing cast, so -5 becomes 0 and 130 becomes 100.
// Without a current profile the sound group still changes, but GetSoundVolume goes on returning
// the default.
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

void CProfileManager::SetDifficulty(int difficulty)
{
    if (m_Current)
        m_Current->GetOptions().m_Difficulty = static_cast<uint16_t>(difficulty);
}

bool CProfileManager::GetCustomCursors() const
{
    return m_Current && m_Current->GetOptions().m_CustomCursors;
}

// Unlike the volumes, this does nothing at all without a current profile.
void CProfileManager::SetCustomCursors(bool custom)
{
    if (!m_Current)
        return;
    bf::CCursorManager::GetInstance().SetCustomCursor(custom);
    m_Current->GetOptions().m_CustomCursors = custom;
}

// Points into the current profile, so writing through it changes what is saved but does not reach
// the audio groups or the cursors.
CProfileOptions* CProfileManager::GetCurrentOptions() const
{
    return m_Current ? &m_Current->GetOptions() : nullptr;
}

void CProfileManager::SetScreenMode(int mode)
{
    // Stored before the application is looked up, so SaveAll keeps the mode even when there is no
    // window to change.
    m_ScreenMode = mode;
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    if (!app)
        return;
    if (mode == 1) {
        app->SetWindowSize(true, true, 0, 0);
        return;
    }
    app->GetRenderer()->SetSourceSize(kDesignWidth, kDesignHeight);
    app->SetWindowSize(false, true, kDesignWidth, kDesignHeight);
}

// The renderer holds this setting, not the manager; without an application the answer is true, and
// the setter below has no effect.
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
