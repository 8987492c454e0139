/*
 * Plays streamed sounds through OpenAL from a fixed set of voices, each with one source and a ring
 * of buffers. Start fills the ring, and the pool's thread then calls Refill on each voice to
 * replace played buffers with newly read chunks. When the output device changes, SuspendAll takes
 * the pool lock and the voice locks and keeps them while the device is re-opened; ResumeAll
 * rebuilds the sources and lets go. Locks are taken pool first, then voice, and voice methods call
 * each other under their own lock, so that lock must be re-entrant.
 */
#include "sound/openalpool/OpenALPool.h"

#include "core/MessageBox.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/System.h"
#include "sound/DeviceChangeNotifier.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstring>

// A macro, so that __FILE__ and __LINE__ name the place of the check.
#define BF_AL_CHECK() ::bf::sound::OpenAL::CheckAlError(__FILE__, __LINE__)
#define BF_ALC_CHECK() ::bf::sound::OpenAL::CheckAlcError(__FILE__, __LINE__)

namespace bf::sound {

namespace {

// Written by Init and Shutdown (main thread, or the watcher during a device
// change while every voice lock is held); read by every voice operation.
std::atomic<ALCdevice*> g_Device{nullptr};
std::atomic<ALCcontext*> g_Context{nullptr};

COpenALPool* g_Pool = nullptr;
std::atomic<bool> g_StopUpdate{false};

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The "no audio device" warning is shown even while boxes are silenced. Only
// the main thread touches the silence flag; elsewhere the box is only logged.
void ShowNoDeviceWarning()
{
    const char* text = "Audio device has not been detected. The application will continue without sound.";
    if (!platform::IsMainThread()) {
        ShowMessageBox("Warning", text);
        return;
    }
    const bool silent = GetSilentMessages();
    SetSilentMessages(false);
    ShowMessageBox("Warning", text);
    SetSilentMessages(silent);
}

// The watcher's view of the device in use: empty when the open device was
// lost, else the name of the default output device.
void ProbeDevice(DeviceChangeNotifier::DeviceId& id)
{
    id.Clear();
    ALCdevice* device = g_Device.load();
    if (device && alcIsExtensionPresent(device, "ALC_EXT_disconnect")) {
        ALCint connected = 1;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        if (!connected) return;
    }
    const ALCchar* name = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT")
                              ? alcGetString(nullptr, ALC_DEFAULT_ALL_DEVICES_SPECIFIER)
                              : alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    if (name) id.Assign(platform::Utf8ToUtf16(name).c_str());
}

// Holds a voice lock for one operation.
class CVoiceLock {
public:
    explicit CVoiceLock(CCriticalSection& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CVoiceLock() { m_Lock.Unlock(); }
    CVoiceLock(const CVoiceLock&) = delete;
    CVoiceLock& operator=(const CVoiceLock&) = delete;

private:
    CCriticalSection& m_Lock;
};

} // namespace

// --- module ------------------------------------------------------------

bool OpenAL::HasDevice() { return g_Device.load() != nullptr; }

bool OpenAL::Init(bool createPool)
{
    bool ok = false;
    if (ALCdevice* device = alcOpenDevice(nullptr)) {
        // Published before the context exists, because BF_ALC_CHECK reads the error from g_Device.
        g_Device = device;
        ALCcontext* context = alcCreateContext(device, nullptr);
        if (BF_ALC_CHECK() && context) {
            alcMakeContextCurrent(context);
            g_Context = context;
            const ALfloat zero[3] = {0, 0, 0};
            const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
            alListenerfv(AL_POSITION, zero);
            alListenerfv(AL_VELOCITY, zero);
            alListenerfv(AL_ORIENTATION, orientation);
            ok = true;
        } else {
            // Without a context the device is of no use: voices must not
            // call into it.
            if (context) alcDestroyContext(context);
            g_Device = nullptr;
            alcCloseDevice(device);
        }
    } else {
        ShowNoDeviceWarning();
    }
    // The pool is created even when no device opened: its voices then have no source until a later
    // device change restores them.
    if (createPool) {
        COpenALPool::Create();
        DeviceChangeNotifier& notifier = DeviceChangeNotifier::GetInstance();
        notifier.SetCallback(&OpenAL::OnDefaultDeviceChanged);
        notifier.StartWatching(&ProbeDevice);
    }
    return ok;
}

void OpenAL::Shutdown(bool destroyPool)
{
    if (destroyPool) {
        // The watcher may be re-opening the device: it ends before the pool goes.
        DeviceChangeNotifier& notifier = DeviceChangeNotifier::GetInstance();
        notifier.StopWatching();
        notifier.SetCallback(nullptr);
        // The pool goes while the context is still current, since the voices delete their sources
        // and buffers in it.
        COpenALPool::Destroy();
    }
    if (ALCcontext* context = g_Context.exchange(nullptr)) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (ALCdevice* device = g_Device.exchange(nullptr)) alcCloseDevice(device);
}

// The order matters: voices delete their sources before the context is destroyed and create new
// ones after Init. Passing false keeps the pool and the watcher in place. If no device opens, the
// voices stay silent until a later change.
void OpenAL::OnDefaultDeviceChanged()
{
    COpenALPool* pool = COpenALPool::GetInstance();
    if (pool) pool->SuspendAll();
    Shutdown(false);
    Init(false);
    if (pool) pool->ResumeAll();
}

bool OpenAL::CheckAlcError(const char* file, int line)
{
    ALCdevice* device = g_Device.load();
    const ALCenum error = alcGetError(device);
    if (error == ALC_NO_ERROR) return true;
    const ALCchar* text = alcGetString(device, error);
    ShowMessageFormat("OpenAL ALC error", "%s\nFile %s, line %i.", text ? text : "", BaseName(file), line);
    return false;
}

bool OpenAL::CheckAlError(const char* file, int line)
{
    // Reading the error also clears it, so a check can report an error left by an earlier call
    // that was not checked.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    const ALchar* text = alGetString(error);
    ShowMessageFormat("OpenAL error", "%s\nFile %s, line %i.", text ? text : "", BaseName(file), line);
    return false;
}

// --- voice -------------------------------------------------------------

COpenALVoice::COpenALVoice() : m_Stream(static_cast<int>(kChunkBytes))
{
    CVoiceLock lock(m_Lock);
    if (OpenAL::HasDevice()) CreateSource();
}

COpenALVoice::~COpenALVoice()
{
    {
        CVoiceLock lock(m_Lock);
        m_Stream.Close();
        if (OpenAL::HasDevice()) DeleteSource();
    }
    m_Lock.Destroy();
}

void COpenALVoice::CreateSource()
{
    alGenSources(1, &m_Source);
    BF_AL_CHECK();
    alGenBuffers(kBufferCount, m_Buffers);
    BF_AL_CHECK();
    // Channels go to the outputs as they are, without spatialisation.
    alSourcei(m_Source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    BF_AL_CHECK();
    // A new source starts at gain 1, so the kept gain is applied again, also when SetGain ran
    // while there was no device.
    alSourcef(m_Source, AL_GAIN, m_Gain);
    BF_AL_CHECK();
}

void COpenALVoice::DeleteSource()
{
    // The source goes first: OpenAL refuses to delete buffers that are still queued on one.
    alDeleteSources(1, &m_Source);
    BF_AL_CHECK();
    alDeleteBuffers(kBufferCount, m_Buffers);
    BF_AL_CHECK();
    m_Source = 0;
    std::memset(m_Buffers, 0, sizeof(m_Buffers));
}

bool COpenALVoice::Open(const char* path)
{
    CVoiceLock lock(m_Lock);
    if (m_State != kStopped) Stop();
    m_Stream.Close();
    m_TimeBase = 0;
    // Keeps a later Restore from applying the previous sound's position to the new file.
    m_WasPlaying = false;
    return m_Stream.Open(path);
}

void COpenALVoice::Release()
{
    CVoiceLock lock(m_Lock);
    if (!m_Stream.IsOpen()) return;
    // Called even when m_State is already kStopped: Poll sets that state without taking played
    // buffers off the source.
    Stop();
    m_Stream.Close();
    m_TimeBase = 0;
    m_WasPlaying = false;
}

bool COpenALVoice::IsInUse() const
{
    CVoiceLock lock(m_Lock);
    return m_Stream.IsOpen();
}

void COpenALVoice::SetLooping(bool looping)
{
    CVoiceLock lock(m_Lock);
    m_Looping = looping;
}

bool COpenALVoice::IsLooping() const
{
    CVoiceLock lock(m_Lock);
    return m_Looping;
}

double COpenALVoice::GetLength() const
{
    CVoiceLock lock(m_Lock);
    return m_Stream.GetLength();
}

double COpenALVoice::BufferSeconds(int bytes) const
{
    const int rate = m_Stream.GetRate();
    if (rate <= 0 || bytes <= 0) return 0;
    // Samples have 16 bits, so a frame takes 2 bytes in mono and 4 in stereo: 176400 bytes of
    // stereo at 44100 Hz last 1 second.
    return static_cast<double>(bytes) / ((m_Stream.IsStereo() ? 4.0 : 2.0) * rate);
}

// Expects the lock held and an empty queue, as Stop leaves it, because the ring is counted from 0
// again. When the stream gives no data, m_State stays as it was.
void COpenALVoice::Start(bool paused)
{
    m_QueueHead = 0;
    if (paused) {
        // A source in its initial state holds its queue without playing it
        // (a stopped one would count every buffer as processed).
        alSourceRewind(m_Source);
        BF_AL_CHECK();
    }
    const ALenum format = m_Stream.IsStereo() ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    int queued = 0;
    for (; queued < kBufferCount; ++queued) {
        const unsigned bytes = ReadChunk(m_Chunk, kChunkBytes);
        if (bytes == 0) break;
        alBufferData(m_Buffers[queued], format, m_Chunk, static_cast<ALsizei>(bytes), m_Stream.GetRate());
        BF_AL_CHECK();
        alSourceQueueBuffers(m_Source, 1, &m_Buffers[queued]);
        BF_AL_CHECK();
    }
    if (queued == 0) return;
    if (paused) {
        m_State = kPaused;
    } else {
        alSourcePlay(m_Source);
        BF_AL_CHECK();
        m_State = kPlaying;
    }
}

void COpenALVoice::Play()
{
    CVoiceLock lock(m_Lock);
    if (!OpenAL::HasDevice() || m_State != kStopped) return;
    Start(false);
}

void COpenALVoice::Pause()
{
    CVoiceLock lock(m_Lock);
    if (!OpenAL::HasDevice() || m_State != kPlaying) return;
    alSourcePause(m_Source);
    BF_AL_CHECK();
    m_State = kPaused;
}

void COpenALVoice::Resume()
{
    CVoiceLock lock(m_Lock);
    if (!OpenAL::HasDevice() || m_State != kPaused) return;
    alSourcePlay(m_Source);
    BF_AL_CHECK();
    m_State = kPlaying;
}

void COpenALVoice::Stop()
{
    CVoiceLock lock(m_Lock);
    if (!OpenAL::HasDevice()) return;
    m_State = kStopped;
    // A stopped source counts its whole queue as processed, so the calls below can empty it, ready
    // for the next Start.
    alSourceStop(m_Source);
    BF_AL_CHECK();
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    BF_AL_CHECK();
    if (processed > kBufferCount) processed = kBufferCount;
    if (processed > 0) {
        ALuint unqueued[kBufferCount];
        alSourceUnqueueBuffers(m_Source, processed, unqueued);
        BF_AL_CHECK();
    }
    // Makes Refill return early until Start sets the head again.
    m_QueueHead = -1;
    m_TimeBase = 0;
}

bool COpenALVoice::IsStopped() const
{
    CVoiceLock lock(m_Lock);
    // False without a device, so a voice waiting for one is not reported as stopped.
    return OpenAL::HasDevice() && m_State == kStopped;
}

bool COpenALVoice::IsPaused() const
{
    CVoiceLock lock(m_Lock);
    return m_State == kPaused;
}

// IsStopped reads only m_State, so the natural end of a one-shot shows up there only after this
// call. A source also stops when its queue runs dry, which is why the stream must be at its end
// too.
void COpenALVoice::Poll()
{
    CVoiceLock lock(m_Lock);
    if (m_Looping || !OpenAL::HasDevice() || m_State != kPlaying) return;
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    BF_AL_CHECK();
    if (state == AL_STOPPED && m_Stream.IsAtEnd()) m_State = kStopped;
}

void COpenALVoice::SetGain(float gain)
{
    CVoiceLock lock(m_Lock);
    m_Gain = gain;
    if (!OpenAL::HasDevice()) return;
    alSourcef(m_Source, AL_GAIN, gain);
    BF_AL_CHECK();
}

float COpenALVoice::GetGain() const
{
    CVoiceLock lock(m_Lock);
    return m_Gain;
}

double COpenALVoice::GetTime() const
{
    CVoiceLock lock(m_Lock);
    if (!OpenAL::HasDevice()) return 0;
    ALfloat offset = 0;
    alGetSourcef(m_Source, AL_SEC_OFFSET, &offset);
    if (!BF_AL_CHECK()) offset = 0;
    // The source's offset counts from the first buffer still queued; m_TimeBase holds the time of
    // those already taken off. With 3 s taken off and an offset of 0.4, the result is 3.4. In a
    // loop the sum keeps growing past the file's length.
    return offset + m_TimeBase;
}

void COpenALVoice::SeekStream(double seconds)
{
    if (m_Stream.Seek(seconds)) {
        m_TimeBase = seconds;
    } else {
        m_TimeBase = 0;
        // A failed seek falls back to the beginning, with the time base to match.
        m_Stream.Rewind();
    }
}

void COpenALVoice::Seek(double seconds)
{
    CVoiceLock lock(m_Lock);
    // A paused voice stays paused at its new place.
    const bool paused = m_State == kPaused;
    // Stop resets both m_State and m_TimeBase, so the paused state is saved before it and the new
    // position is set after it.
    Stop();
    SeekStream(seconds);
    if (OpenAL::HasDevice()) Start(paused);
}

unsigned COpenALVoice::ReadChunk(short* buffer, unsigned bytes)
{
    CVoiceLock lock(m_Lock);
    if (!m_Stream.IsOpen() || (!m_Looping && m_Stream.IsAtEnd())) return 0;
    unsigned got = m_Stream.Read(buffer, bytes);
    // Only a looping stream that gave nothing at its end is rewound, and once per call, so a file
    // without samples returns 0 instead of looping forever. The last chunk before the wrap may be
    // shorter than asked.
    if (got == 0 && m_Looping && m_Stream.IsAtEnd()) {
        if (!m_Stream.Rewind()) return 0;
        got = m_Stream.Read(buffer, bytes);
    }
    return got;
}

void COpenALVoice::Refill()
{
    CVoiceLock lock(m_Lock);
    // Only a playing source uses up its queue. (A paused one whose source had
    // run dry would report every buffer processed at every pass.)
    if (!m_Stream.IsOpen() || !OpenAL::HasDevice() || m_State != kPlaying) return;
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    BF_AL_CHECK();
    if (processed <= 0 || m_QueueHead < 0) return;
    const ALenum format = m_Stream.IsStereo() ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    int requeued = 0;
    for (ALint i = 0; i < processed; ++i) {
        // OpenAL gives buffers back in the order they were queued, which is the order of m_Buffers
        // starting at the head.
        ALuint buffer = m_Buffers[m_QueueHead];
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        BF_AL_CHECK();
        // When the buffer leaves the queue, the source's offset falls by its length; adding that
        // length here keeps GetTime steady.
        m_TimeBase += BufferSeconds(size);
        alSourceUnqueueBuffers(m_Source, 1, &buffer);
        BF_AL_CHECK();
        const unsigned bytes = ReadChunk(m_Chunk, kChunkBytes);
        bool ended = false;
        // A one-shot at its end reads 0 bytes: the buffer stays off the queue and the source plays
        // out the rest.
        if (bytes > 0) {
            alBufferData(buffer, format, m_Chunk, static_cast<ALsizei>(bytes), m_Stream.GetRate());
            BF_AL_CHECK();
            alSourceQueueBuffers(m_Source, 1, &buffer);
            BF_AL_CHECK();
            ++requeued;
        } else if (m_Looping) {
            // The rewind failed: the loop cannot go on.
            m_State = kStopped;
            ended = true;
        }
        m_QueueHead = (m_QueueHead + 1) % kBufferCount;
        if (ended) break;
    }
    if (requeued > 0 && m_State == kPlaying) {
        ALint state = 0;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        BF_AL_CHECK();
        // Starved: the source ran dry before the refill came.
        if (state == AL_STOPPED) alSourcePlay(m_Source);
    }
}

// Returns with the lock held in both cases, so Restore must follow to release it. Without a
// device, what an earlier Suspend saved is left alone, and the sound can still come back once a
// device opens.
void COpenALVoice::Suspend()
{
    m_Lock.Lock();
    if (!OpenAL::HasDevice()) return;
    if (m_State != kStopped) {
        ALint state = 0;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        BF_AL_CHECK();
        // A one-shot that has played everything is over, not interrupted.
        const bool ended = !m_Looping && m_Stream.IsAtEnd() && state == AL_STOPPED;
        m_WasPlaying = !ended;
        m_WasPaused = m_State == kPaused;
        m_SavedTime = GetTime();
        m_SuspendMs = platform::MonotonicMs();
    } else {
        m_WasPlaying = false;
    }
    Stop();
    DeleteSource();
}

void COpenALVoice::Restore()
{
    if (OpenAL::HasDevice()) {
        CreateSource();
        if (m_WasPlaying && m_Stream.IsOpen()) {
            m_WasPlaying = false;
            double target = m_SavedTime;
            // A sound that was playing moves on by the time the change took: saved at 4.0 s and
            // away for 500 ms, it goes on at 4.5. A paused one returns to its saved place.
            if (!m_WasPaused) target += (platform::MonotonicMs() - m_SuspendMs) / 1000.0;
            const double length = m_Stream.GetLength();
            // The saved time counts all passes of a loop: 23.5 s in a 10 s file becomes 3.5.
            if (m_Looping) target = length > 0 ? std::fmod(target, length) : 0;
            // A one-shot whose time ran out during the re-open stays ended.
            if (m_Looping || target < length) {
                SeekStream(target);
                Start(m_WasPaused);
            }
        }
    }
    m_Lock.Unlock();
}

// --- pool --------------------------------------------------------------

COpenALPool::COpenALPool() = default;

COpenALPool::~COpenALPool()
{
    for (COpenALVoice& voice : m_Voices) voice.Stop();
    m_Lock.Destroy();
}

void COpenALPool::Create()
{
    if (g_Pool) return;
    g_Pool = new COpenALPool();
    // Cleared before the thread starts; left set by an earlier Destroy, it would end the new
    // thread at once.
    g_StopUpdate = false;
    g_Pool->m_Thread.Start(&UpdateRoutine, g_Pool);
}

void COpenALPool::Destroy()
{
    if (!g_Pool) return;
    g_StopUpdate = true;
    // The thread works on the voices, so it must end before they are deleted. It sees the flag
    // after the current pass and sleep.
    g_Pool->m_Thread.Join();
    g_Pool->m_Thread.Close();
    delete g_Pool;
    g_Pool = nullptr;
}

COpenALPool* COpenALPool::GetInstance() { return g_Pool; }

void COpenALPool::UpdateRoutine(void* pool)
{
    while (!g_StopUpdate) {
        static_cast<COpenALPool*>(pool)->Refill();
        platform::SleepMs(kRefillIntervalMs);
    }
}

// A voice counts as in use while its stream is open, so it must be released even after its sound
// has ended. If the first free voice cannot open the file, no other is tried.
COpenALVoice* COpenALPool::Acquire(const char* path)
{
    if (!g_Context.load()) return nullptr;
    for (COpenALVoice& voice : m_Voices) {
        if (voice.IsInUse()) continue;
        return voice.Open(path) ? &voice : nullptr;
    }
    ShowMessageFormat("Error", "Total number of concurrently playing sounds exceeded allowed maximum (%i).",
                      kVoiceCount);
    return nullptr;
}

void COpenALPool::Release(COpenALVoice* voice)
{
    if (voice) voice->Release();
}

void COpenALPool::Refill()
{
    CVoiceLock lock(m_Lock);
    for (COpenALVoice& voice : m_Voices) voice.Refill();
}

// Leaves the pool lock and all voice locks taken until ResumeAll; meanwhile the refill thread and
// voice calls from other threads wait.
void COpenALPool::SuspendAll()
{
    m_Lock.Lock();
    for (COpenALVoice& voice : m_Voices) voice.Suspend();
}

void COpenALPool::ResumeAll()
{
    for (COpenALVoice& voice : m_Voices) voice.Restore();
    m_Lock.Unlock();
}

// The voices are locked one at a time, so the sum can be out of date when other threads open or
// release voices meanwhile.
int COpenALPool::CountInUse() const
{
    int count = 0;
    for (const COpenALVoice& voice : m_Voices) count += voice.IsInUse() ? 1 : 0;
    return count;
}

} // namespace bf::sound
