/*
 * Paces frames with a background thread that sleeps one period, sets an event and repeats. Wait
 * blocks on that event, or returns at once when none exists. SetRate creates the event before the
 * thread that reads it, and a zero period ends the loop.
 */
#include "core/FrameTimer.h"

namespace bf::core {

CFrameTimer& CFrameTimer::GetInstance()
{
    // Never destroyed: the thread must not outlive a static teardown.
    static CFrameTimer* timer = new CFrameTimer;
    return *timer;
}

CFrameTimer::~CFrameTimer()
{
    Stop();
}

void CFrameTimer::SetRate(unsigned framesPerSecond)
{
    // Whole milliseconds: 60 gives 16, and rates above 1000 give 0, which stops the timer.
    m_Period = framesPerSecond != 0 ? 1000u / framesPerSecond : 0u;
    if (m_Period != 0) {
        if (!m_Event)
            m_Event = std::make_unique<CEvent>();
        if (!m_Thread.IsRunning())
            m_Thread.Start(&CFrameTimer::ThreadMain, this);
        return;
    }
    if (m_Thread.IsRunning()) {
        m_Thread.Join();
        m_Thread.Close();
    }
    if (m_Event) {
        m_Event->Close();
        m_Event.reset();
    }
}

void CFrameTimer::Wait()
{
    if (m_Event)
        m_Event->Wait();
}

void CFrameTimer::Stop()
{
    SetRate(0);
}

void CFrameTimer::SetSleepFunction(SleepFunction sleep)
{
    m_Sleep = sleep;
}

void CFrameTimer::ThreadMain(void* self)
{
    auto* timer = static_cast<CFrameTimer*>(self);
    // The event outlives the thread: SetRate(0) joins before closing it.
    CEvent* event = timer->m_Event.get();
    // Read once per thread start, so a later SetSleepFunction takes effect only after a restart.
    const SleepFunction sleep = timer->m_Sleep;
    for (unsigned period = timer->m_Period.load(); period != 0; period = timer->m_Period.load()) {
        if (sleep)
            sleep(period);
        else
            Sleep(period);
        event->Set();
    }
}

} // namespace bf::core
