/*
 * OnMove feeds a counter and Step drains it, and the sound lives as long as the counter is above
 * zero.
 */
#include "game/minigames/kit/LoopingSoundCountdown.h"

#include "game/minigames/kit/ClickPuzzle.h"
#include "sound/AudioManager.h"

namespace game {

void CLoopingSoundCountdown::OnMove()
{
    if (m_Count > 0) {
        ++m_Count;
        return;
    }
    // Counting from 2 leaves one frame without a move: the first Step gives 1, the second gives 0
    // and stops the sound.
    m_Count = 2;
    if (!m_RepeatForever) {
        PlayClickSound(m_Sound);
        return;
    }
    using Audio = bf::sound::CAudioManager;
    if (Audio* audio = m_Sound.IsEmpty() ? nullptr : Audio::GetInstance())
        audio->PlaySound(Audio::Name(m_Sound.Chars()), bf::sound::kKeepValueF, bf::sound::kKeepValueF,
                         bf::sound::kKeepValue, -1);
}

void CLoopingSoundCountdown::Step()
{
    // At zero nothing is stopped, so sounds of the same type started elsewhere are not cut off.
    if (m_Count <= 0)
        return;
    if (--m_Count == 0)
        StopSound();
}

void CLoopingSoundCountdown::Stop()
{
    if (m_Count <= 0)
        return;
    m_Count = 0;
    StopSound();
}

void CLoopingSoundCountdown::StopSound() const
{
    if (m_Sound.IsEmpty())
        return;
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance())
        audio->StopSoundsOfType(bf::sound::CAudioManager::Name(m_Sound.Chars()), 0);
}

} // namespace game
