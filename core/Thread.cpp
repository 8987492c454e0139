/*
 * Wraps standard threads, recursive mutexes and condition variables so that a failed thread start,
 * join or lock comes back as a return value. Both ways to start a thread share one helper, and a
 * held thread is either joined or detached. An event keeps its two flags under its own mutex,
 * where its waits, sets and close all meet.
 */
#include "core/Thread.h"

#include "platform/Clock.h"

#include <chrono>
#include <system_error>

namespace bf {

namespace {

std::unique_ptr<std::thread> NewThread(ThreadRoutine routine, void* argument) {
    if (!routine) return nullptr;
    try {
        return std::make_unique<std::thread>([routine, argument] { routine(argument); });
    } catch (const std::system_error&) {
        return nullptr;
    }
}

} // namespace

CThread::~CThread() { Close(); }

bool CThread::Start(ThreadRoutine routine, void* argument) {
    if (m_Thread) return false;
    m_Thread = NewThread(routine, argument);
    return m_Thread != nullptr;
}

// Joining keeps the thread object held, so Start goes on refusing until Close has run.
bool CThread::Join() {
    if (!m_Thread) return false;
    // A thread that was joined before has ended: waiting on it succeeds.
    if (!m_Thread->joinable()) return true;
    try {
        m_Thread->join();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CThread::Close() {
    if (!m_Thread) return;
    // Destroying a std::thread that is still joinable ends the program, so it is detached first.
    if (m_Thread->joinable()) m_Thread->detach();
    m_Thread.reset();
}

bool StartDetachedThread(ThreadRoutine routine, void* argument) {
    std::unique_ptr<std::thread> thread = NewThread(routine, argument);
    if (!thread) return false;
    thread->detach();
    return true;
}

void Sleep(uint32_t ms) { platform::SleepMs(ms); }

void SwitchToThread() { platform::YieldThread(); }

CCriticalSection::CCriticalSection() : m_Mutex(std::make_unique<std::recursive_mutex>()), m_Initialised(true) {}

CCriticalSection::~CCriticalSection() { Destroy(); }

bool CCriticalSection::Lock() {
    if (!m_Initialised) return false;
    try {
        m_Mutex->lock();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CCriticalSection::Unlock() {
    if (!m_Initialised) return false;
    m_Mutex->unlock();
    return true;
}

// The flag is tested first because the mutex pointer is null after Destroy.
bool CCriticalSection::TryLock() { return m_Initialised && m_Mutex->try_lock(); }

void CCriticalSection::Destroy() {
    if (!m_Initialised) return;
    m_Mutex.reset();
    m_Initialised = false;
}

CEvent::CEvent() : m_Valid(true) {}

CEvent::~CEvent() { Close(); }

bool CEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Valid) return false;
    // The condition is tested before sleeping and after each wake-up, so an earlier Set is not
    // lost and a spurious wake-up releases nobody.
    m_Signal.wait(lock, [this] { return m_Signalled || !m_Valid; });
    if (!m_Signalled) return false;
    m_Signalled = false;
    return true;
}

int CEvent::Wait(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Valid) return 0;
    // At the time limit the condition is tested once more: a Set that came in just then still
    // gives 1, not -1.
    if (!m_Signal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_Signalled || !m_Valid; }))
        return -1;
    if (!m_Signalled) return 0;
    m_Signalled = false;
    return 1;
}

bool CEvent::Set() {
    // Notified under the lock: a waiter released by this Set may destroy the
    // event as soon as it can take the lock.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Valid) return false;
    // A flag, not a count: two Sets with no Wait between them release one Wait.
    m_Signalled = true;
    m_Signal.notify_one();
    return true;
}

bool CEvent::IsValid() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Valid;
}

void CEvent::Close() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Valid = false;
    m_Signalled = false;
    // Waiters stop waiting on an event that is gone and report failure.
    m_Signal.notify_all();
}

int InterlockedIncrement(int* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

} // namespace bf
