#pragma once
// Frame pacing: a timer thread that sleeps one period and signals an
// auto-reset event, over and over; the frame update waits for the event.
// Frames are paced by it, not by the display's refresh.
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/Thread.h"

namespace bf::core {

class CFrameTimer {
public:
    // The process-wide timer: period 0, no event, no thread.
    static CFrameTimer& GetInstance();

    // Period 1000 / framesPerSecond ms (integer division), 0 for 0. With a
    // period the event and the thread are created when missing; with 0 the
    // thread is joined and the event closed.
    void SetRate(unsigned framesPerSecond);
    // Blocks until the next tick; returns at once without an event.
    void Wait();
    // SetRate(0).
    void Stop();
    unsigned GetPeriod() const { return m_Period.load(); }
    bool IsRunning() const { return m_Thread.IsRunning(); }

    // The sleep of the timer thread (tests count the ticks with their own);
    // null restores the real one. Set it only while the timer is stopped.
    using SleepFunction = void (*)(uint32_t ms);
    void SetSleepFunction(SleepFunction sleep);

    CFrameTimer() = default;
    ~CFrameTimer();
    CFrameTimer(const CFrameTimer&) = delete;
    CFrameTimer& operator=(const CFrameTimer&) = delete;

private:
    static void ThreadMain(void* self);

    // Written by the main thread, read by the timer thread, which sees 0 at
    // the latest after its current sleep.
    std::atomic<unsigned> m_Period{0};
    std::unique_ptr<CEvent> m_Event;
    CThread m_Thread;
    SleepFunction m_Sleep = nullptr;
};

} // namespace bf::core
