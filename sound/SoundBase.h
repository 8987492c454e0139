#pragma once
// What a declared sound and a playing sound share: volume, balance,
// priority, repeat count, group name, and the fades that move volume and
// balance over time or count down to a stop. Every timer here runs on the
// audio manager's clock "AudioManager", so fades and delays stand still while
// that clock (or the root clock) is paused.
//
// Main thread only.
#include "core/FixedString.h"
#include "core/TimeManager.h"

#include <vector>

namespace bf::sound {

// In the sound calls, this value (-2, or -2.0 for floats) keeps the current
// or declared value.
constexpr int kKeepValue = -2;
constexpr float kKeepValueF = -2.0f;

// The clock "AudioManager" (creates the audio manager on first use).
CClock* GetAudioClock();

// A linear ramp of delta over duration milliseconds, starting delay
// milliseconds after it was made, measured on its own timer.
class CSoundFade {
public:
    // The inactive fade: no change, no timer.
    CSoundFade();
    CSoundFade(float delta, float duration, float delay);

    // The part of delta that falls into the time since the previous step. A
    // fade of duration 0 gives its whole delta at the first step once its
    // delay has passed.
    float Step();
    bool IsFinished() const { return m_Last >= m_End; }
    bool IsInactive() const { return m_Delta == 0 && m_Start == m_End; }
    // Pauses or resumes the timer (nesting).
    void Pause(bool pause);

private:
    CTimerPtr m_Timer;
    float m_Start;
    float m_End;
    float m_Last;  // time of the previous step; below m_Start before the first
    float m_Delta;
};

class CBaseSound {
public:
    using GroupName = CFixedString<char, 88>;

    CBaseSound() = default;
    CBaseSound(const CBaseSound&) = default;
    CBaseSound& operator=(const CBaseSound&) = default;
    virtual ~CBaseSound() = default;

    // With fadeTime and delay 0 at once (clamped to 0..100), else as a fade.
    virtual void AddVolume(float delta, float fadeTime, float delay);
    // Drops the running volume fades and moves to the clamped volume.
    virtual void SetVolume(float volume, float fadeTime, float delay);
    // kKeepValue keeps; negatives become 0.
    virtual void SetPriority(int priority);
    // kKeepValue keeps; negatives become -1 (endless).
    virtual void SetRepeat(int repeat);
    // kKeepValueF keeps; with fadeTime and delay 0 at once (clamped to
    // -1..1), else replaces the balance fade.
    virtual void SetBalance(float balance, float fadeTime, float delay);
    // The speed is not stored: sounds always play at their own rate.
    virtual void SetSpeed(float speed);
    float GetSpeed() const { return 1.0f; }

    // kKeepValueF keeps; otherwise clamped to 0..100, without fades.
    void SetVolumeValue(float volume);

    float GetVolume() const { return m_Volume; }
    int GetPriority() const { return m_Priority; }
    int GetRepeat() const { return m_Repeat; }
    float GetBalance() const { return m_Balance; }
    const GroupName& GetGroup() const { return m_Group; }
    void SetGroup(const CFixedStringBase<char>& group) { m_Group.Assign(group); }
    bool IsStopped() const { return m_Stopped; }

    // Percent of full gain: the volume with the priority shift, scaled by
    // the group and master volumes, clamped to 0..100 and truncated.
    int ComputeGain() const;

protected:
    bool m_Stopped = false;
    int m_Priority = 0;
    int m_Repeat = 1;
    float m_Volume = 100.0f;
    float m_Balance = 0.0f;
    std::vector<CSoundFade> m_VolumeFades; // applied in insertion order
    CSoundFade m_BalanceFade;
    CSoundFade m_StopFade;                 // a countdown to a stop
    GroupName m_Group;
};

} // namespace bf::sound
