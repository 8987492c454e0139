/*
 * Keeps a sound going while moves arrive: OnMove starts it or raises a count, Step lowers the
 * count, and at zero the sound is stopped by name.
 */
#include "game/minigames/LoopingSoundCountdown.h"

#include "game/minigames/ClickPuzzle.h"
#include "sound/AudioManager.h"

namespace game {

void CLoopingSoundCountdown::OnMove()
{
    if (m_Count > 0) {
        // One move per step holds the count level; without moves it runs out.
        ++m_Count;
        return;
    }
    m_Count = 2;
    PlayClickSound(m_Sound);
}

void CLoopingSoundCountdown::Step()
{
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
