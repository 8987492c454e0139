#pragma once
// A playing instance of a sound type: its own copy of the type's settings, a
// voice of the pool that plays it, and a pause count. Owned by value by the
// audio manager, which calls Update once per frame and erases the sound at
// the first update after it stopped.
//
// Main thread only.
#include "sound/SoundBase.h"

namespace bf::sound {

class COpenALVoice;
class CSoundType;

class CSound : public CBaseSound {
public:
    // Copies the type's settings; no voice yet.
    explicit CSound(CSoundType& type);
    // Gives the voice back to the pool.
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Each runs the base operation and then applies the gain.
    void AddVolume(float delta, float fadeTime, float delay) override;
    void SetPriority(int priority) override;
    void SetBalance(float balance, float fadeTime, float delay) override;
    void SetSpeed(float speed) override;

    // Starts on a fresh voice of the type; kKeepValue(F) keeps each value.
    // False when no voice could be had.
    bool Play(float balance, float volume, int priority, int repeat, float speed);
    // Pauses nest; the voice pauses on the first and resumes on the last.
    void Pause();
    // A resume that would let the sound sound again while its type is at its
    // limit stops it instead (it stays paused until erased).
    void Resume();
    bool IsPaused() const { return m_PauseCount != 0; }
    int GetPauseCount() const { return m_PauseCount; }
    // 0 stops at once; otherwise after fadeTime milliseconds.
    void Stop(float fadeTime);
    // Per frame: end of the voice, repeats, fades.
    void Update();
    // Gives the voice the computed gain.
    void ApplyGain();
    // Plays on from that time (the sound stays paused when it is).
    void SetPosition(double seconds);
    // Milliseconds within the current loop; 0 without a voice.
    double GetPosition() const;
    // The type's length in milliseconds.
    double GetLength() const;

    CSoundType* GetType() const { return m_Type; }
    COpenALVoice* GetVoice() const { return m_Voice; }

private:
    void UpdateFades();
    void CheckFinished();
    void OnVoiceFinished();
    void ReleaseVoice();

    CSoundType* m_Type;
    COpenALVoice* m_Voice = nullptr;
    int m_PauseCount = 0;
};

} // namespace bf::sound
