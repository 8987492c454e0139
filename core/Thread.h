#pragma once
// Threads, locks, an auto-reset event and an interlocked counter.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace bf {

// Entry point of a started thread; it receives the argument given at start.
using ThreadRoutine = void (*)(void* argument);

// One started thread. The destructor lets a still running thread go on by
// itself (it does not wait for it).
class CThread {
public:
    CThread() = default;
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts routine(argument) on a new thread; false when this object already
    // holds a thread or the thread could not be created.
    bool Start(ThreadRoutine routine, void* argument);
    // A thread was started and its handle not closed yet.
    bool IsRunning() const { return m_Thread != nullptr; }
    // The thread, or null when none is held.
    std::thread* GetHandle() const { return m_Thread.get(); }
    // Waits without a time limit until the thread has ended; false when no
    // thread is held or the wait is impossible (a thread joining itself).
    bool Join();
    // Lets go of the thread without waiting for it.
    void Close();

private:
    std::unique_ptr<std::thread> m_Thread;
};

// Starts routine(argument) on a thread that nobody joins; false when the
// thread could not be created.
bool StartDetachedThread(ThreadRoutine routine, void* argument);

// Sleeps at least the given milliseconds (0 only yields).
void Sleep(uint32_t ms);
// Lets another ready thread run.
void SwitchToThread();

// A recursive lock: the owning thread may lock it again and must unlock it
// as often.
class CCriticalSection {
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Each false and doing nothing once the section is destroyed.
    bool Lock();
    bool Unlock();
    bool TryLock();
    bool IsInitialised() const { return m_Initialised; }
    // Deletes the section; no thread may hold it.
    void Destroy();

private:
    std::unique_ptr<std::recursive_mutex> m_Mutex;
    bool m_Initialised = false;
};

// An auto-reset event, not signalled at first: a Set releases one Wait (or
// the next one, when nobody waits).
class CEvent {
public:
    CEvent();
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Waits without a time limit; false when the event is not valid.
    bool Wait();
    // Waits at most ms milliseconds: 1 signalled, -1 timed out, 0 invalid.
    int Wait(uint32_t ms);
    bool Set();
    bool IsValid() const;
    // Ends the event; threads still waiting on it return failure.
    void Close();

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Signal;
    bool m_Signalled = false;
    bool m_Valid = false;
};

// Atomically adds 1 to *value and returns the new value.
int InterlockedIncrement(int* value);

} // namespace bf
