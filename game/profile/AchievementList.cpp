/*
 * Keeps one profile's achievement entries in a fixed table indexed by id and converts their
 * unlocked flags to and from text. The constructor loads the table; saved flags have to be applied
 * after that, because loading locks each entry it reads.
 */
#include "game/profile/AchievementList.h"

#include "core/Log.h"
#include "core/Settings.h"

namespace game {

namespace {
constexpr const char* kAchievementsFile = "properties/achievements.xml";
}

CAchievementList::CAchievementList()
{
    Load();
}

void CAchievementList::Load()
{
    m_Count = 0;
    bf::core::CSettings settings;
    if (!settings.LoadXml(kAchievementsFile))
        return;
    bool taken[kCapacity] = {};
    const bf::core::CSettingsGroup* root = settings.FindFirstChild();
    for (const bf::core::CSettingsGroup* child = root ? root->FindFirstChild() : nullptr; child;
         child = child->FindNextSibling()) {
        const int id = child->GetInt("Id");
        // The range test comes first, as it guards the index into the taken array.
        if (id < 0 || id >= kCapacity || taken[id]) {
            bf::CLog::GetInstance().Print("game", 2, "%s: achievement id %d %s, entry skipped", kAchievementsFile, id,
                                          id < 0 || id >= kCapacity ? "is outside 0..24" : "is repeated");
            continue;
        }
        taken[id] = true;
        Entry& entry = m_Entries[id];
        entry.m_NameId = child->GetInt("NameId");
        entry.m_DescriptionId = child->GetInt("DescrId");
        child->GetFixedString("PictId", entry.m_Picture);
        entry.m_Unlocked = false;
        // This counts accepted entries and is not the highest id. The text conversions walk the
        // indices below it, so the ids need to run from 0 without gaps.
        ++m_Count;
    }
}

void CAchievementList::Unlock(int index)
{
    if (index >= 0 && index < kCapacity)
        m_Entries[index].m_Unlocked = true;
}

bool CAchievementList::IsUnlocked(int index) const
{
    return index >= 0 && index < kCapacity && m_Entries[index].m_Unlocked;
}

std::string CAchievementList::ToString() const
{
    std::string text;
    for (int i = 0; i < m_Count; ++i)
        text += m_Entries[i].m_Unlocked ? '1' : '0';
    return text;
}

void CAchievementList::FromString(const std::string& text)
{
    // The length is tested before the character is read. With three entries and the text "10",
    // entry 0 is unlocked, entry 1 locked, and entry 2 locked because the text has ended.
    for (int i = 0; i < m_Count; ++i)
        m_Entries[i].m_Unlocked = i < static_cast<int>(text.size()) && text[static_cast<size_t>(i)] != '0';
}

} // namespace game
