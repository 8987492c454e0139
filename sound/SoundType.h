#pragma once
// A declared sound: the file it plays, its limits (how many may play at once,
// the least time between two starts) and the settings that new sounds of the
// type copy. Owned by value by the audio manager.
//
// Main thread only.
#include "sound/SoundBase.h"

#include <string>

namespace bf::sound {

class COpenALVoice;

class CSoundType : public CBaseSound {
public:
    // Its timer hangs on the clock "AudioManager".
    CSoundType();
    CSoundType(const CSoundType&) = default;
    CSoundType& operator=(const CSoundType&) = default;
    ~CSoundType() override = default;

    // Stores the limit; stores the path and returns true when the virtual
    // file system has the file. Every sound is streamed, so onDemand has no
    // effect.
    bool SetFile(const char* path, int maxConcurrent, bool onDemand);
    const std::string& GetFile() const { return m_File; }
    // Least milliseconds between two starts; negative: none.
    void SetConcurrentDelay(float ms) { m_ConcurrentDelay = ms; }
    float GetConcurrentDelay() const { return m_ConcurrentDelay; }
    // -1: unlimited.
    int GetMaxConcurrent() const { return m_MaxConcurrent; }
    // Milliseconds; -1 until a voice first opened the file.
    double GetLength() const { return m_Length; }
    // Started instances that are neither paused nor stopped.
    int GetPlayingCount() const { return m_PlayingCount; }

    // Below the limit, and the delay since the previous start (if any) over.
    bool CanPlay() const;
    // Below the limit (a paused sound coming back is not a new start).
    bool CanResume() const;
    // A free voice with the file opened, or null. The first voice measures
    // the length.
    COpenALVoice* AcquireVoice();
    void OnStarted();
    void OnStopped();

private:
    std::string m_File;
    double m_Length = -1.0;
    int m_PlayingCount = 0;
    int m_MaxConcurrent = -1;
    float m_LastStart;          // type timer's time of the last start
    bool m_HasStarted = false;  // the delay counts from a start that happened
    float m_ConcurrentDelay = -1.0f;
    CTimerPtr m_Timer;
};

} // namespace bf::sound
