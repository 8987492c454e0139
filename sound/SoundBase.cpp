/*
 * Holds the settings of a sound and the fades that change them over time. A fade does not store a
 * current value: each Step returns the part of the change due since the previous step, and the
 * owner adds it to the volume or balance. ComputeGain then combines volume, priority, group and
 * master levels into one percentage.
 */
#include "sound/SoundBase.h"

#include "sound/AudioManager.h"

#include <algorithm>
#include <limits>

namespace bf::sound {

CSoundFade::CSoundFade() : m_Start(-1000.0f), m_End(-1000.0f), m_Last(-1000.0f), m_Delta(0.0f) {}

CSoundFade::CSoundFade(float delta, float duration, float delay)
    : m_Timer(GetAudioClock()->CreateTimer()), m_Delta(delta)
{
    m_Start = static_cast<float>(m_Timer->m_Time) + delay;
    m_End = m_Start + duration;
    // Lies before any start time, which marks that no step has been taken yet.
    m_Last = std::numeric_limits<float>::lowest();
}

// A delta of 20 from 1000 to 1100, stepped at 1030 and 1120, returns 6 and then 14. A default fade
// has no timer and returns 0.
float CSoundFade::Step()
{
    const float now = m_Timer ? static_cast<float>(m_Timer->m_Time) : m_Last;
    float result = 0.0f;
    if (now >= m_Start) {
        if (m_End <= m_Start) {
            // No ramp: the whole change once the delay is over.
            result = m_Last < m_Start ? m_Delta : 0.0f;
        } else {
            const float upper = now >= m_End ? m_End : now;
            const float lower = m_Last >= m_Start ? m_Last : m_Start;
            result = m_Delta * (upper - lower) / (m_End - m_Start);
        }
    }
    m_Last = now;
    return result;
}

void CSoundFade::Pause(bool pause)
{
    if (m_Timer) m_Timer->Pause(pause);
}

// Delayed or timed changes queue up side by side, so their steps add up.
void CBaseSound::AddVolume(float delta, float fadeTime, float delay)
{
    if (fadeTime == 0 && delay == 0)
        m_Volume = std::clamp(m_Volume + delta, 0.0f, 100.0f);
    else
        m_VolumeFades.emplace_back(delta, fadeTime, delay);
}

void CBaseSound::SetVolume(float volume, float fadeTime, float delay)
{
    // Pending fades would otherwise move the volume away from the new target.
    m_VolumeFades.clear();
    AddVolume(std::clamp(volume, 0.0f, 100.0f) - m_Volume, fadeTime, delay);
}

void CBaseSound::SetPriority(int priority)
{
    if (priority == kKeepValue) return;
    m_Priority = priority < 0 ? 0 : priority;
}

void CBaseSound::SetRepeat(int repeat)
{
    if (repeat == kKeepValue) return;
    m_Repeat = repeat < 0 ? -1 : repeat;
}

// A new fade replaces the running one, while an immediate change leaves it in place.
void CBaseSound::SetBalance(float balance, float fadeTime, float delay)
{
    if (balance == kKeepValueF) return;
    const float target = std::clamp(balance, -1.0f, 1.0f);
    if (fadeTime == 0 && delay == 0)
        m_Balance = target;
    else
        m_BalanceFade = CSoundFade(target - m_Balance, fadeTime, delay);
}

void CBaseSound::SetSpeed(float speed) { (void)speed; }

void CBaseSound::SetVolumeValue(float volume)
{
    if (volume == kKeepValueF) return;
    m_Volume = std::clamp(volume, 0.0f, 100.0f);
}

// Volume 80 with a priority shift of -25 gives 60; group 50 and master 50 reduce that to 15.
// Clamping comes last, so a level raised above 100 can still be brought down by group or master.
int CBaseSound::ComputeGain() const
{
    const CAudioManager& manager = *CAudioManager::GetInstance();
    // Products before quotients, so that whole percentages stay exact.
    double level = m_Volume;
    level += manager.GetPriorityShift(m_Priority) * level / 100.0;
    level = manager.GetGroupVolume(m_Group) * level / 100.0;
    level = manager.GetMasterVolume() * level / 100.0;
    return static_cast<int>(std::clamp(level, 0.0, 100.0));
}

} // namespace bf::sound
