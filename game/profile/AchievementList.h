#pragma once
// The achievements of one profile: a fixed table of up to 25 entries read
// from "properties/achievements.xml" (a name and a description text id and
// a picture each), with one unlocked flag per entry. The profile stores the
// flags as a text of one '0' or '1' per entry. Main thread only.
#include <string>

#include "core/FixedString.h"

namespace game {

class CAchievementList {
public:
    static constexpr int kCapacity = 25;

    struct Entry {
        bool m_Unlocked = false;
        int m_NameId = 0;
        int m_DescriptionId = 0;
        bf::CFixedString<char, 88> m_Picture; // texture shown once unlocked
    };

    // 25 cleared entries, then Load.
    CAchievementList();

    // Fills the entries from "properties/achievements.xml": every child of
    // the first element is one entry, placed at its "Id". Ids outside 0..24
    // and repeated ids are skipped and logged. A missing file leaves the
    // entries as they were and the count at 0.
    void Load();

    const Entry* GetEntries() const { return m_Entries; }
    // How many entries the file supplied.
    int GetCount() const { return m_Count; }
    // Ignored unless 0 <= index <= 24.
    void Unlock(int index);
    bool IsUnlocked(int index) const;

    // Count characters, '1' or '0' per entry in index order.
    std::string ToString() const;
    // Entry i becomes unlocked exactly when character i is there and is not
    // '0', for i below the count: a shorter text leaves the rest locked.
    void FromString(const std::string& text);

private:
    Entry m_Entries[kCapacity];
    int m_Count = 0;
};

} // namespace game
