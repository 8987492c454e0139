/*
 * Holds delayed sounds in a fixed array and plays each when its countdown runs out. A delay of 0
 * marks a free slot, which Add reuses and Compact squeezes out.
 */
#include "game/play/audio/SoundQueue.h"

#include "core/TimeManager.h"
#include "sound/AudioManager.h"

namespace game {

void CSoundQueue::Compact()
{
    int kept = 0;
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].m_Delay > 0)
            m_Entries[kept++] = m_Entries[i];
    m_Count = kept;
}

void CSoundQueue::Add(const Name& sound, int delay)
{
    // When compacting frees nothing, the new sound is dropped.
    if (m_Count == kCapacity) {
        Compact();
        if (m_Count == kCapacity)
            return;
    }
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].m_Delay == 0) {
            m_Entries[i] = {sound, delay};
            return;
        }
    m_Entries[m_Count++] = {sound, delay};
}

void CSoundQueue::Update()
{
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    for (int i = 0; i < m_Count; ++i) {
        Entry& entry = m_Entries[i];
        if (entry.m_Delay == 0)
            continue;
        entry.m_Delay -= delta;
        if (entry.m_Delay <= 0) {
            // An overshoot such as 10 - 16 = -6 is set to 0, so the sound plays once and its slot
            // becomes free.
            entry.m_Delay = 0;
            if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance())
                audio->PlaySound(entry.m_Sound);
        }
    }
}

} // namespace game
