#pragma once
// What the player is told about the files kept for them: a profile or saved
// game that could not be read and was set aside, and the first save of a
// session that failed. The loaders and writers queue a notice (they log the
// details themselves); the root window, the main menu or the play screen,
// opens the oldest one in the game's message dialog as soon as it has no
// other child window (ShowNextFileNotice, GenericDialog.h), so the game goes
// on under it. Main thread only.
#include <deque>
#include <string>

namespace game {

// Texts of the notices; %1 and %2 stand for file names.
enum EFileNoticeText {
    kProfileKeptAsideText = 6750,   // the profile %1 could not be read, kept as %2
    kProfileRestoredText = 6751,    // the profile %1 could not be read, its backup loaded, kept as %2
    kProfileLeftText = 6752,        // the profile %1 could not be read nor set aside
    kSaveFailedText = 6753,         // the game could not be saved to %1
    kSaveKeptAsideText = 6754,      // the saved game %1 was kept as %2
};

class CFileNotices {
public:
    static CFileNotices& GetInstance();

    // Queues the text of the id with %1 and %2 replaced by the two names.
    void Report(int textId, const std::u16string& first, const std::u16string& second = std::u16string());
    // A save of the player's file that failed: the first of the session
    // queues a notice; true when it did.
    bool ReportFailedSave(const std::u16string& path);

    bool HasPending() const { return !m_Pending.empty(); }
    // The oldest notice's text, taken from the queue (empty when none).
    std::u16string TakeNext();

    // The text of the id with %1 and %2 replaced.
    static std::u16string Format(int textId, const std::u16string& first, const std::u16string& second);
    // The last component of a path.
    static std::u16string FileName(const std::u16string& path);

    // Forgets everything, as a new session (tests).
    void Reset();

private:
    std::deque<std::u16string> m_Pending;
    bool m_SaveFailureTold = false;
};

} // namespace game
