/*
 * Runs one playing sound: it takes a voice from its type, gives it the gain computed from the base
 * settings, and ends or repeats the sound when the voice runs out. Update drives this by polling
 * the voice, checking for its end and then stepping the fades. The overridden setters go through
 * ApplyGain, which also checks for the end, so even a setter can stop the sound or begin its next
 * round. OnStarted and OnStopped on the type are kept paired, and a paused or stopped sound is not
 * counted.
 */
#include "sound/Sound.h"

#include "sound/SoundType.h"
#include "sound/openalpool/OpenALPool.h"

#include <algorithm>
#include <cmath>

namespace bf::sound {

CSound::CSound(CSoundType& type) : CBaseSound(type), m_Type(&type) {}

CSound::~CSound() { ReleaseVoice(); }

void CSound::ReleaseVoice()
{
    if (!m_Voice) return;
    if (COpenALPool* pool = COpenALPool::GetInstance())
        pool->Release(m_Voice);
    m_Voice = nullptr;
}

void CSound::AddVolume(float delta, float fadeTime, float delay)
{
    CBaseSound::AddVolume(delta, fadeTime, delay);
    ApplyGain();
}

void CSound::SetPriority(int priority)
{
    CBaseSound::SetPriority(priority);
    ApplyGain();
}

void CSound::SetBalance(float balance, float fadeTime, float delay)
{
    CBaseSound::SetBalance(balance, fadeTime, delay);
    ApplyGain();
}

void CSound::SetSpeed(float speed)
{
    CBaseSound::SetSpeed(speed);
    ApplyGain();
}

bool CSound::Play(float balance, float volume, int priority, int repeat, float speed)
{
    // The old voice goes back before another is asked for; when none is had, the settings stay
    // unchanged but the sound has no voice.
    ReleaseVoice();
    m_Voice = m_Type->AcquireVoice();
    if (!m_Voice) return false;
    // The base operations: no gain is applied before the voice starts.
    CBaseSound::SetBalance(balance, 0, 0);
    SetVolumeValue(volume);
    CBaseSound::SetPriority(priority);
    CBaseSound::SetRepeat(repeat);
    CBaseSound::SetSpeed(speed);
    m_Type->OnStarted();
    m_Voice->SetGain(static_cast<float>(ComputeGain()) / 100.0f);
    m_Voice->SetLooping(m_Repeat == -1);
    m_Voice->Play();
    m_PauseCount = 0;
    return true;
}

void CSound::Pause()
{
    if (!m_Voice) return;
    // A stopped sound no longer counts on its type.
    if (m_PauseCount == 0 && !m_Stopped) m_Type->OnStopped();
    for (CSoundFade& fade : m_VolumeFades) fade.Pause(true);
    m_BalanceFade.Pause(true);
    if (++m_PauseCount == 1) m_Voice->Pause();
}

void CSound::Resume()
{
    if (!m_Voice || m_PauseCount == 0) return;
    // Only the last resume lets the sound sound again, and only the limit of
    // concurrent sounds is asked: coming back is not a new start.
    if (m_PauseCount == 1 && !m_Stopped && !m_Type->CanResume()) {
        // Pause already took this sound off its type's count; the pause count is still 1 here, so
        // Stop does not take it off twice.
        Stop(0);
        return;
    }
    for (CSoundFade& fade : m_VolumeFades) fade.Pause(false);
    m_BalanceFade.Pause(false);
    if (--m_PauseCount == 0) {
        if (!m_Stopped) m_Type->OnStarted();
        m_Voice->Resume();
    }
}

// An immediate stop only marks the sound; the voice is given back by the destructor or the next
// Play.
void CSound::Stop(float fadeTime)
{
    if (fadeTime == 0) {
        if (!m_Stopped && m_PauseCount == 0) m_Type->OnStopped();
        m_Stopped = true;
        SetRepeat(0);
    } else {
        // With a delta of 0 this is a plain countdown that leaves the volume alone until
        // UpdateFades calls Stop(0).
        m_StopFade = CSoundFade(0, fadeTime, 0);
    }
}

void CSound::Update()
{
    if (m_Voice) m_Voice->Poll();
    CheckFinished();
    UpdateFades();
}

void CSound::UpdateFades()
{
    bool changed = false;
    // The step is taken before the erase because the last one still carries the rest of the
    // change; the index stays put after an erase, as the next fade moves into its place.
    for (size_t i = 0; i < m_VolumeFades.size();) {
        const float step = m_VolumeFades[i].Step();
        if (m_VolumeFades[i].IsFinished())
            m_VolumeFades.erase(m_VolumeFades.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
        AddVolume(step, 0, 0);
        changed = true;
    }
    if (!m_BalanceFade.IsInactive()) {
        const float step = m_BalanceFade.Step();
        const bool finished = m_BalanceFade.IsFinished();
        SetBalance(std::clamp(m_Balance + step, -1.0f, 1.0f), 0, 0);
        changed = true;
        if (finished) m_BalanceFade = CSoundFade();
    }
    if (!m_StopFade.IsInactive()) {
        m_StopFade.Step();
        if (m_StopFade.IsFinished()) {
            Stop(0);
            changed = false;
        }
    }
    if (changed) ApplyGain();
}

void CSound::ApplyGain()
{
    if (m_Voice) m_Voice->SetGain(static_cast<float>(ComputeGain()) / 100.0f);
    CheckFinished();
}

void CSound::CheckFinished()
{
    if (!m_Voice) {
        Stop(0);
        return;
    }
    if (m_PauseCount == 0 && m_Voice->IsStopped()) OnVoiceFinished();
}

// A repeat of 3 plays three rounds: it drops to 2 and 1, each starting again, then to 0, which
// stops. Repeats of 0 and 1 both play once.
void CSound::OnVoiceFinished()
{
    if (m_Stopped) {
        Stop(0);
        return;
    }
    if (m_Repeat == -1) return;
    --m_Repeat;
    if (m_Repeat <= 0) {
        Stop(0);
        return;
    }
    // Balances the OnStarted that Play calls for the next round.
    m_Type->OnStopped();
    if (!Play(kKeepValueF, kKeepValueF, kKeepValue, kKeepValue, kKeepValueF)) {
        // No voice for the next round: the sound ends; its start was
        // withdrawn from the type already.
        m_Stopped = true;
        SetRepeat(0);
    }
}

void CSound::SetPosition(double seconds)
{
    if (m_Voice) m_Voice->Seek(seconds);
}

double CSound::GetPosition() const
{
    if (!m_Voice) return 0;
    const double t = m_Voice->GetTime() * 1000.0;
    const double length = m_Type->GetLength();
    // Wraps a looping voice's running time: 9500 ms in a 4000 ms sound gives 1500.
    if (t > length) return length > 0 ? t - length * std::trunc(t / length) : 0;
    return t;
}

double CSound::GetLength() const { return m_Type->GetLength(); }

} // namespace bf::sound
