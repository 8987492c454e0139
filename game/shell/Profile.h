/*
 * Holds a player's guide page and current level, both zero until set and stored without any range
 * check.
 */
#pragma once
// A player profile.
namespace game {

class CProfile {
public:
    void SetGuidePage(int page) { m_GuidePage = page; }
    int GetGuidePage() const { return m_GuidePage; }
    void SetCurrentLevel(int level) { m_CurrentLevel = level; }
    int GetCurrentLevel() const { return m_CurrentLevel; }

private:
    int m_GuidePage = 0;
    int m_CurrentLevel = 0;
};

} // namespace game
