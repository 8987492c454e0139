/*
 * Turns one player's state into the attributes of a single XML element and back, and keeps the
 * rules for the uid and the collection string. Load and Save walk the same key table, so a new
 * stored counter needs one row there; the name, uid, options and achievements are handled by hand
 * around that walk. Load checks the uid before it changes a member, so a refused file leaves the
 * profile as it was. Collected items live in one character string addressed by arithmetic, which
 * is why its length must never fall below thirty.
 */
#include "game/profile/Profile.h"

#include <cstring>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/TextConversion.h"
#include "core/XmlWriter.h"

namespace game {

namespace {

// NewUid draws an index below 36 into this text and IsValidUid accepts the same characters, so the
// three must change together.
constexpr const char kUidAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// Five groups of six: a flag the collections window reads, then five items.
constexpr int kCollectionsLength = 30;
// Place 0 of a group is the flag and places 1 to 5 are the items: collection 2 has its flag at 12
// and its items at 13 to 17.
constexpr int kCollectionGroup = 6;

void ResetCollections(CProfile::Collections& collections)
{
    collections.Clear();
    collections.Resize(kCollectionsLength, '0');
}

} // namespace

// The stored attributes after the options, in the order they are written.
struct CProfile::IntKey {
    // The kind decides which member pointer is followed: kCounter uses counter, kAvailable and
    // kLocked use gallery, kCollections uses neither. The unused pointers are null, so a row with
    // the wrong kind would dereference null.
    enum Kind { kCounter, kCollections, kAvailable, kLocked };
    const char* name;
    Kind kind;
    int32_t CProfile::*counter;
    CGalleryFlags CProfile::*gallery;
};

// Each gallery takes two rows, one for each of its masks. Load looks keys up by name, so the order
// matters only for the written file.
const CProfile::IntKey CProfile::kIntKeys[] = {
    {"total_hint", IntKey::kCounter, &CProfile::m_TotalHint, nullptr},
    {"hog_hint", IntKey::kCounter, &CProfile::m_HogHint, nullptr},
    {"mg_hint", IntKey::kCounter, &CProfile::m_MgHint, nullptr},
    {"cutscene_skip", IntKey::kCounter, &CProfile::m_CutsceneSkip, nullptr},
    {"papers_count", IntKey::kCounter, &CProfile::m_PapersCount, nullptr},
    {"curlevel", IntKey::kCounter, &CProfile::m_CurLevel, nullptr},
    {"tutorial", IntKey::kCounter, &CProfile::m_Tutorial, nullptr},
    {"collections", IntKey::kCollections, nullptr, nullptr},
    {"dif_change_count", IntKey::kCounter, &CProfile::m_DifChangeCount, nullptr},
    {"bonus_en", IntKey::kCounter, &CProfile::m_BonusEn, nullptr},
    {"unlock_extras", IntKey::kCounter, &CProfile::m_UnlockExtras, nullptr},
    {"video_open", IntKey::kAvailable, nullptr, &CProfile::m_Videos},
    {"video_dis", IntKey::kLocked, nullptr, &CProfile::m_Videos},
    {"concept_open", IntKey::kAvailable, nullptr, &CProfile::m_Concepts},
    {"concept_dis", IntKey::kLocked, nullptr, &CProfile::m_Concepts},
    {"wp_open", IntKey::kAvailable, nullptr, &CProfile::m_Wallpapers},
    {"wp_dis", IntKey::kLocked, nullptr, &CProfile::m_Wallpapers},
    {"unlock_char", IntKey::kCounter, &CProfile::m_UnlockChar, nullptr},
    {"unlock_mus", IntKey::kCounter, &CProfile::m_UnlockMus, nullptr},
    {"guide_page", IntKey::kCounter, &CProfile::m_GuidePage, nullptr},
};

// The string needs its full length from the start, because CollectItem and SetCollectionOpened
// write into it by index.
CProfile::CProfile()
{
    ResetCollections(m_Collections);
}

CProfile::CProfile(const char16_t* name, const char* uid) : CProfile()
{
    m_Name.Assign(name);
    // strncpy adds no terminator when uid has eight characters or more, so the next line sets it.
    // The uid is not validated here.
    std::strncpy(m_Uid, uid, kUidLength);
    m_Uid[kUidLength] = 0;
}

bool CProfile::IsValidUid(const std::string& uid)
{
    if (uid.size() != kUidLength)
        return false;
    for (char c : uid)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

std::string CProfile::NewUid()
{
    std::string uid;
    for (int i = 0; i < kUidLength; ++i)
        uid += kUidAlphabet[bf::Random() % 36];
    return uid;
}

// Example: "saves/a1b2c3d4.prf.bp" gives "a1b2c3d4".
std::string CProfile::UidOfFileName(const char16_t* path)
{
    const std::u16string text(path ? path : u"");
    const size_t slash = text.find_last_of(u"/\\");
    const std::u16string name = text.substr(slash == std::u16string::npos ? 0 : slash + 1);
    // Cuts at the first dot, not the last, so that a backup's double extension goes too. Without a
    // dot the whole name is kept.
    const std::u16string stem = name.substr(0, name.find(u'.'));
    std::string uid;
    // A character outside ASCII becomes '?', which no valid uid contains, so such a file name can
    // never match one.
    for (char16_t c : stem)
        uid += c < 0x80 ? static_cast<char>(c) : '?';
    return uid;
}

bool CProfile::Load(const char16_t* path)
{
    bf::core::CSettings settings;
    if (!settings.LoadXmlW(path, kMaxFileBytes)) {
        bf::CLog::GetInstance().PrintWide("game", 2, u"Profile %ls cannot be read", path);
        return false;
    }
    const bf::core::CSettingsGroup& root = settings.GetFirstChild();
    const std::string uid = root.GetStringCopy("uid");
    if (!IsValidUid(uid)) {
        bf::CLog::GetInstance().PrintWide("game", 2, u"Profile %ls has no valid uid", path);
        return false;
    }
    // The uid names the profile's files: one that differs from the file's
    // own name is damage, and would write a second profile and lose the save.
    if (uid != UidOfFileName(path)) {
        bf::CLog::GetInstance().PrintWide("game", 2, u"Profile %ls holds the uid %hs, not the one of its file name",
                                          path, uid.c_str());
        return false;
    }
    m_Name.Assign(root.GetWString("name").c_str());
    // The uid was checked to have eight characters, so the copy with its terminator fills m_Uid
    // exactly.
    std::memcpy(m_Uid, uid.c_str(), kUidLength + 1);
    m_Achievements.Load();

    // The 16-bit options are read through a 32-bit local that starts with the current value, which
    // is what an absent key leaves in place. The cast keeps the low 16 bits only; the 0 to 100
    // range is applied later by the profile manager.
    uint32_t value = m_Options.m_SoundVolume;
    root.ReadUInt("sound_vol", value);
    m_Options.m_SoundVolume = static_cast<uint16_t>(value);
    value = m_Options.m_MusicVolume;
    root.ReadUInt("music_vol", value);
    m_Options.m_MusicVolume = static_cast<uint16_t>(value);
    root.ReadBool("custom_cursors", m_Options.m_CustomCursors);
    value = m_Options.m_Difficulty;
    root.ReadUInt("difficulty", value);
    m_Options.m_Difficulty = static_cast<uint16_t>(value);

    for (const IntKey& key : kIntKeys) {
        if (!root.HasValue(key.name))
            continue;
        switch (key.kind) {
        case IntKey::kCounter:
            root.ReadInt(key.name, this->*key.counter);
            break;
        case IntKey::kCollections: {
            Collections stored;
            root.GetFixedString(key.name, stored);
            // A text too short to hold the five groups is padded with items
            // not found, so that every group can be read.
            if (stored.GetLength() > 10)
                m_Collections.Assign(stored);
            else
                ResetCollections(m_Collections);
            // A kept text of 11 to 29 characters is filled up with '0'. With 12 characters the
            // first two groups are as stored and the last three read as unopened and empty.
            if (m_Collections.GetLength() < kCollectionsLength)
                m_Collections.Resize(kCollectionsLength, '0');
            break;
        }
        case IntKey::kAvailable:
        case IntKey::kLocked: {
            CGalleryFlags& flags = this->*key.gallery;
            int32_t mask = static_cast<int32_t>(key.kind == IntKey::kAvailable ? flags.GetAvailableMask()
                                                                                : flags.GetLockedMask());
            root.ReadInt(key.name, mask);
            // SetMasks takes both masks, so the other one is passed back unchanged. The two rows
            // of a gallery can therefore be read in either order.
            if (key.kind == IntKey::kAvailable)
                flags.SetMasks(static_cast<uint32_t>(mask), flags.GetLockedMask());
            else
                flags.SetMasks(flags.GetAvailableMask(), static_cast<uint32_t>(mask));
            break;
        }
        }
    }
    // Achievements the text does not reach stay locked.
    m_Achievements.FromString(root.GetStringCopy("achi"));
    return true;
}

bool CProfile::Save(const char16_t* path, const char* backupSuffix, std::string* error) const
{
    bf::CXmlWriter writer(true);
    bf::CXmlWriter::CElement element(writer, "Profile");
    element.WriteAttributeW("name", m_Name.Chars());
    element.WriteAttribute("uid", m_Uid);
    element.WriteAttribute("sound_vol", std::to_string(m_Options.m_SoundVolume));
    element.WriteAttribute("music_vol", std::to_string(m_Options.m_MusicVolume));
    element.WriteAttribute("custom_cursors", m_Options.m_CustomCursors ? "true" : "false");
    element.WriteAttribute("difficulty", std::to_string(m_Options.m_Difficulty));
    for (const IntKey& key : kIntKeys) {
        switch (key.kind) {
        case IntKey::kCounter:
            element.WriteAttribute(key.name, std::to_string(this->*key.counter));
            break;
        case IntKey::kCollections:
            element.WriteAttribute(key.name, m_Collections.Chars());
            break;
        case IntKey::kAvailable:
            element.WriteAttribute(key.name, std::to_string(static_cast<int32_t>((this->*key.gallery).GetAvailableMask())));
            break;
        case IntKey::kLocked:
            element.WriteAttribute(key.name, std::to_string(static_cast<int32_t>((this->*key.gallery).GetLockedMask())));
            break;
        }
    }
    element.WriteAttribute("achi", m_Achievements.ToString());
    // Closed by hand because the element's own scope ends only after SaveToFile has run.
    element.Close();
    return writer.SaveToFile(path, backupSuffix, error);
}

// Collection 1, item 2 is written at 1 * 6 + 1 + 2 = 9. Collecting an item again changes no
// character, and still returns true if the collection is complete.
bool CProfile::CollectItem(int collection, int item)
{
    if (collection < 0 || collection >= kCollectionCount || item < 0 || item >= kItemsPerCollection)
        return false;
    m_Collections.Chars()[collection * kCollectionGroup + 1 + item] = '1';
    // The character was written through a raw pointer, which bypasses the string, so its hash has
    // to be renewed by hand.
    m_Collections.ComputeHash();
    m_LastCollection = collection;
    for (int i = 1; i <= kItemsPerCollection; ++i)
        if (m_Collections.GetChar(static_cast<size_t>(collection * kCollectionGroup + i)) == '0')
            return false;
    return true;
}

void CProfile::SetCollectionOpened(int collection)
{
    if (collection < 0 || collection >= kCollectionCount)
        return;
    m_Collections.Chars()[collection * kCollectionGroup] = '1';
    m_Collections.ComputeHash();
}

// Looks at the items only; whether a collection's box was opened does not matter.
bool CProfile::AreAllCollectionsComplete() const
{
    for (int c = 0; c < kCollectionCount; ++c)
        for (int i = 1; i <= kItemsPerCollection; ++i)
            if (m_Collections.GetChar(static_cast<size_t>(c * kCollectionGroup + i)) != '1')
                return false;
    return true;
}

// Going back to 0 does not switch the tutorial on again: m_Tutorial keeps its value.
void CProfile::SetDifficulty(int value)
{
    m_Options.m_Difficulty = static_cast<uint16_t>(value);
    if (value > 0)
        m_Tutorial = 1;
}

} // namespace game
