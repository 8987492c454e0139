#pragma once
// One player: a name, an eight-character uid that names the profile's files,
// the options, the achievements, progress counters and flags, the collected
// items and the extras galleries' flags. Stored as one XML element "Profile"
// whose attributes hold every field. Main thread only.
#include <cstdint>
#include <string>

#include "core/FixedString.h"
#include "game/profile/AchievementList.h"
#include "game/profile/GalleryFlags.h"

namespace game {

struct CProfileOptions {
    uint16_t m_SoundVolume = 70;
    uint16_t m_MusicVolume = 30;
    bool m_CustomCursors = true;
    uint16_t m_Difficulty = 0; // 0 casual, 1 advanced, 2 expert
};

// Chapter state of the story (key "curlevel").
enum ECurrentLevel { kMainStoryRunning = 0, kBonusRunning = 1, kBonusFinished = 2, kMainStoryFinished = 3 };

// Bits of the extras flag word (key "unlock_extras").
enum EExtrasFlags { kExtrasUnlockPending = 16, kExtrasBonusAnimation = 64, kExtrasBonusUnlocked = 128 };

class CProfile {
public:
    using Name = bf::CFixedString<char16_t, 13>;
    using Collections = bf::CFixedString<char, 88>;
    static constexpr int kUidLength = 8;
    static constexpr int kCollectionCount = 5;
    static constexpr int kItemsPerCollection = 5;
    static constexpr int kVideoCount = 20;
    static constexpr int kConceptCount = 9;
    static constexpr int kWallpaperCount = 8;

    // The defaults, an empty name and uid, no achievement unlocked.
    CProfile();
    CProfile(const char16_t* name, const char* uid);

    // True for exactly eight characters of [0-9a-z]: only such a uid names
    // the profile's files.
    static bool IsValidUid(const std::string& uid);
    // Eight draws of the pseudo-random generator, each a digit or a letter.
    static std::string NewUid();

    // Largest profile file read (a profile takes about 1 KB).
    static constexpr uint32_t kMaxFileBytes = 256u << 10;

    // Reads the profile file; false (logged, naming the file) when it cannot
    // be parsed, is larger than kMaxFileBytes, has no valid uid or a uid
    // other than its file name's (the name up to its first '.', so that
    // "<uid>.prf" and its backup "<uid>.prf.bp" both name it). Keys that
    // are absent keep their values.
    bool Load(const char16_t* path);
    // The file name of path up to its first '.'.
    static std::string UidOfFileName(const char16_t* path);
    // Writes the profile file through a temporary file renamed into place;
    // false when it could not be written.
    // Writes the profile through a temporary file renamed over path; with a
    // backup suffix the file path held before stays as path + suffix. error,
    // when given, receives the reason of a failure.
    bool Save(const char16_t* path, const char* backupSuffix = nullptr, std::string* error = nullptr) const;

    const Name& GetName() const { return m_Name; }
    void SetName(const char16_t* name) { m_Name.Assign(name); }
    const char* GetUid() const { return m_Uid; }
    CProfileOptions& GetOptions() { return m_Options; }
    const CProfileOptions& GetOptions() const { return m_Options; }
    CAchievementList& GetAchievements() { return m_Achievements; }
    const CAchievementList& GetAchievements() const { return m_Achievements; }

    // Marks the item found and remembers the collection; true when the
    // collection's five items are now all found. Indices outside 0..4 are
    // refused (false, nothing changed).
    bool CollectItem(int collection, int item);
    bool AreAllCollectionsComplete() const;
    // Marks the collection's box opened; indices outside 0..4 are refused.
    void SetCollectionOpened(int collection);
    const Collections& GetCollectionState() const { return m_Collections; }
    int GetLastCollection() const { return m_LastCollection; }

    void SetExtrasFlags(int bits) { m_UnlockExtras |= bits; }
    void ClearExtrasFlags(int bits) { m_UnlockExtras &= ~bits; }
    bool HasExtrasFlag(int bits) const { return (m_UnlockExtras & bits) != 0; }

    int GetDifficulty() const { return m_Options.m_Difficulty; }
    // Any difficulty above casual also switches the tutorial off.
    void SetDifficulty(int value);
    void CountDifficultyChange() { ++m_DifChangeCount; }
    int GetDifficultyChangeCount() const { return m_DifChangeCount; }

    CGalleryFlags& GetVideoFlags() { return m_Videos; }
    CGalleryFlags& GetConceptFlags() { return m_Concepts; }
    CGalleryFlags& GetWallpaperFlags() { return m_Wallpapers; }
    const CGalleryFlags& GetVideoFlags() const { return m_Videos; }
    const CGalleryFlags& GetConceptFlags() const { return m_Concepts; }
    const CGalleryFlags& GetWallpaperFlags() const { return m_Wallpapers; }

    int GetCurrentLevel() const { return m_CurLevel; }
    void SetCurrentLevel(int level) { m_CurLevel = level; }
    int GetGuidePage() const { return m_GuidePage; }
    void SetGuidePage(int page) { m_GuidePage = page; }
    bool AreCharactersUnlocked() const { return m_UnlockChar != 0; }
    void SetCharactersUnlocked(bool unlocked) { m_UnlockChar = unlocked ? 1 : 0; }

    // The counters the play screen keeps.
    int GetTotalHints() const { return m_TotalHint; }
    int GetHogHints() const { return m_HogHint; }
    int GetMinigameHints() const { return m_MgHint; }
    void AddTotalHint() { ++m_TotalHint; }
    void AddHogHint() { ++m_HogHint; }
    void AddMinigameHint() { ++m_MgHint; }
    int GetCutsceneSkips() const { return m_CutsceneSkip; }
    void SetCutsceneSkips(int count) { m_CutsceneSkip = count; }
    int GetTutorial() const { return m_Tutorial; }
    void SetTutorial(int value) { m_Tutorial = value; }

private:
    struct IntKey;
    static const IntKey kIntKeys[];

    Name m_Name;
    char m_Uid[kUidLength + 1] = {};
    CProfileOptions m_Options;
    CAchievementList m_Achievements;
    int32_t m_TotalHint = 0;
    int32_t m_HogHint = 0;
    int32_t m_MgHint = 0;
    int32_t m_CutsceneSkip = 0;
    int32_t m_PapersCount = 0;
    int32_t m_Tutorial = 0;
    int32_t m_CurLevel = 0;
    int32_t m_BonusEn = 0;
    int32_t m_DifChangeCount = 0;
    int32_t m_LastCollection = 0; // not stored
    int32_t m_UnlockExtras = 0;
    int32_t m_UnlockChar = 0;
    int32_t m_UnlockMus = 0;
    int32_t m_GuidePage = 0;
    Collections m_Collections;
    CGalleryFlags m_Videos{kVideoCount};
    CGalleryFlags m_Concepts{kConceptCount};
    CGalleryFlags m_Wallpapers{kWallpaperCount};
};

} // namespace game
