/*
 * Decides whether another sound of a type may start now and hands out voices for it; OnStarted and
 * OnStopped keep the count and start time that CanPlay and CanResume test.
 */
#include "sound/SoundType.h"

#include "core/VirtualFileSystem.h"
#include "sound/openalpool/OpenALPool.h"

namespace bf::sound {

CSoundType::CSoundType() : m_LastStart(0.0f), m_Timer(GetAudioClock()->CreateTimer()) {}

bool CSoundType::SetFile(const char* path, int maxConcurrent, bool onDemand)
{
    (void)onDemand;
    m_MaxConcurrent = maxConcurrent;
    if (!path || !CVirtualFileSystem::GetInstance().FileExists(path)) return false;
    m_File = path;
    return true;
}

bool CSoundType::CanResume() const { return m_MaxConcurrent < 0 || m_PlayingCount < m_MaxConcurrent; }

bool CSoundType::CanPlay() const
{
    if (!CanResume()) return false;
    // With a delay of 100 and a start at 1000, a play at 1050 is refused and one at 1100 passes.
    if (m_ConcurrentDelay >= 0 && m_HasStarted &&
        static_cast<float>(m_Timer->m_Time) < m_LastStart + m_ConcurrentDelay)
        return false;
    return true;
}

COpenALVoice* CSoundType::AcquireVoice()
{
    if (m_File.empty()) return nullptr;
    COpenALPool* pool = COpenALPool::GetInstance();
    COpenALVoice* voice = pool ? pool->Acquire(m_File.c_str()) : nullptr;
    // A negative length means not yet measured; the voice reports seconds, so 2.5 becomes 2500.
    if (voice && m_Length < 0) {
        m_Length = voice->GetLength() * 1000.0;
        if (m_Length < 0) m_Length = 0;
    }
    return voice;
}

void CSoundType::OnStarted()
{
    ++m_PlayingCount;
    m_LastStart = static_cast<float>(m_Timer->m_Time);
    m_HasStarted = true;
}

void CSoundType::OnStopped()
{
    if (m_PlayingCount > 0) --m_PlayingCount;
}

} // namespace bf::sound
