#pragma once
// The sound system's one contact with the audio library: the default output
// device with one context, and a fixed pool of 64 streaming voices. Each
// voice is a source with four queued 8192-byte buffers fed from an Ogg Vorbis
// stream; a background thread refills the queues every 20 ms. When the
// default output device changes, every voice is suspended, the device and
// context are opened again and each voice resumes where it was.
//
// Threads: the main thread (sound objects, Acquire, Release, Poll), the
// update thread (Refill) and the device watcher's thread (the device
// change). Locks are always taken pool lock before voice lock; main-thread
// voice operations take only the voice lock.
#include "core/Thread.h"
#include "sound/OggVorbisStream.h"

#include <atomic>
#include <cstdint>

namespace bf::sound {

namespace OpenAL {

// Opens the default device and a context and sets up the listener; false
// without a device (after the warning box) or when the context fails. With
// createPool, the pool is then created and the device watcher started,
// whether or not a device was found.
bool Init(bool createPool);
// With destroyPool, stops the device watcher and destroys the pool first;
// then destroys the context and closes the device.
void Shutdown(bool destroyPool);
// The device change: suspends every voice, re-opens the device and context,
// resumes the voices. Runs on the watcher's thread.
void OnDefaultDeviceChanged();
// Read the pending error of the device or of the context; false (after the
// error box naming the file and line) when there was one.
bool CheckAlcError(const char* file, int line);
bool CheckAlError(const char* file, int line);
// A device is open (the test of every voice operation).
bool HasDevice();

} // namespace OpenAL

class COpenALVoice {
public:
    static constexpr int kBufferCount = 4;
    static constexpr unsigned kChunkBytes = 8192;

    COpenALVoice();
    ~COpenALVoice();
    COpenALVoice(const COpenALVoice&) = delete;
    COpenALVoice& operator=(const COpenALVoice&) = delete;

    // Opens the file on the voice's stream (closing any previous one).
    bool Open(const char* path);
    // Stops and closes the stream; nothing when not in use.
    void Release();
    // The stream has a file open.
    bool IsInUse() const;
    // A looping voice rewinds its stream at the end instead of ending.
    void SetLooping(bool looping);
    bool IsLooping() const;
    // The stream's length in seconds.
    double GetLength() const;

    // Queues the first four chunks and starts, when stopped and a device
    // exists; nothing starts when the stream gives no data.
    void Play();
    void Pause();
    void Resume();
    // Stops, unqueues every buffer, time 0.
    void Stop();
    // A device exists and the voice is stopped.
    bool IsStopped() const;
    bool IsPaused() const;
    // Main thread, per frame: a non-looping voice whose source has played
    // everything at the end of its stream becomes stopped.
    void Poll();
    // Kept by the voice and given again to a source made after a device
    // change.
    void SetGain(float gain);
    float GetGain() const;
    // Seconds played since the start or the last seek (growing past the
    // length while looping); 0 without a device.
    double GetTime() const;
    // Plays on from the given time (a paused voice stays paused); from the
    // beginning when the stream cannot seek there (below 0.001 s, at or past
    // the end).
    void Seek(double seconds);

    // Up to bytes of PCM; a looping voice rewinds once at the end.
    unsigned ReadChunk(short* buffer, unsigned bytes);
    // Update thread: re-fills and re-queues the processed buffers.
    void Refill();
    // Device change: Suspend takes the voice lock and keeps it, Restore
    // gives it back.
    void Suspend();
    void Restore();

private:
    enum State { kPlaying = 0, kPaused = 1, kStopped = 2 };

    void CreateSource();
    void DeleteSource();
    // Queues up to four chunks and starts the source (or leaves it paused);
    // nothing when the first chunk is empty.
    void Start(bool paused);
    // Positions the stream at the time, else at its beginning; sets the time
    // base accordingly.
    void SeekStream(double seconds);
    // Playing time of a buffer of that many bytes in the stream's format.
    double BufferSeconds(int bytes) const;

    COggVorbisStream m_Stream;
    unsigned m_Buffers[kBufferCount] = {};
    int m_QueueHead = -1; // the oldest queued buffer, -1 when none
    unsigned m_Source = 0;
    int m_State = kStopped;
    bool m_Looping = false;
    double m_TimeBase = 0; // seconds of the buffers played and unqueued
    float m_Gain = 1.0f;
    // Kept between Suspend and Restore.
    bool m_WasPlaying = false;
    bool m_WasPaused = false;
    double m_SavedTime = 0;   // seconds
    double m_SuspendMs = 0;   // monotonic clock at Suspend
    short m_Chunk[kChunkBytes / sizeof(short)];
    mutable CCriticalSection m_Lock;
};

class COpenALPool {
public:
    static constexpr int kVoiceCount = 64;
    static constexpr unsigned kRefillIntervalMs = 20;

    // Once: the voices, the pool lock and the update thread.
    static void Create();
    // Stops the update thread (waiting for it), stops and destroys the voices.
    static void Destroy();
    static COpenALPool* GetInstance();

    // The first free voice with the file opened; null without a context,
    // when the file cannot be opened, or when all voices are busy (after the
    // error box).
    COpenALVoice* Acquire(const char* path);
    void Release(COpenALVoice* voice);
    // Refills every voice in use, in index order, under the pool lock.
    void Refill();
    // The two halves of the device change; all locks are held in between.
    void SuspendAll();
    void ResumeAll();
    int CountInUse() const;
    COpenALVoice& GetVoice(int index) { return m_Voices[index]; }

private:
    COpenALPool();
    ~COpenALPool();
    static void UpdateRoutine(void* pool);

    COpenALVoice m_Voices[kVoiceCount];
    CCriticalSection m_Lock;
    CThread m_Thread;
};

} // namespace bf::sound
