/*
 * Runs queued tasks on worker threads that share one queue. A task moves from the queue to the
 * running map when a worker takes it, and leaves the map when its run ends, going back into the
 * queue if it asks to run again; both moves happen under the queue lock. The worker list has a
 * lock of its own, which Stop holds while joining, so the worker loop never takes it. Each end of
 * a task raises a counter that Wait sleeps on, while an auto-reset event wakes idle workers.
 */
#include "core/ThreadPool.h"

#include "core/SystemServices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bf::mt {

namespace {

CThreadPool* s_Instance = nullptr;

// A worker waits this long for a task before it looks at its quit flag again.
constexpr uint32_t kIdleWaitMs = 50;

} // namespace

// The thread and the running map keep pointers into this object, so it stays on the heap at one
// address and must be freed only after its thread has been joined or failed to start.
struct CThreadPool::CWorker {
    CWorkerState state;
    CThread thread;
    CThreadPool* pool = nullptr;
    std::atomic<bool> exited{false};
};

CThreadPool* CThreadPool::Create() {
    if (!s_Instance) s_Instance = new CThreadPool();
    return s_Instance;
}

CThreadPool* CThreadPool::GetInstance() { return s_Instance; }

void CThreadPool::Destroy() {
    if (!s_Instance) return;
    CThreadPool* pool = s_Instance;
    // Joins the workers first, since they use the locks and the event that are destroyed next.
    pool->Stop();
    // Workers of an unstarted pool do not exist; removed ones were joined by Stop.
    pool->m_QueueLock.Destroy();
    pool->m_WorkersLock.Destroy();
    pool->m_WakeUp.Close();
    s_Instance = nullptr;
    delete pool;
}

CThreadPool::CThreadPool() : m_WorkerCount(std::max(1, GetProcessorCount())) {}

CThreadPool::~CThreadPool() = default;

bool CThreadPool::StartWorker(int index) {
    auto worker = std::make_unique<CWorker>();
    worker->state.m_Index = index;
    worker->pool = this;
    if (!worker->thread.Start(&CThreadPool::WorkerEntry, worker.get())) return false;
    m_Workers.push_back(std::move(worker));
    return true;
}

bool CThreadPool::StopWorker(CWorker& worker) {
    worker.state.m_Quit = true;
    return worker.thread.Join();
}

void CThreadPool::ReapRetired() {
    for (auto it = m_Retired.begin(); it != m_Retired.end();) {
        // The flag is set as the last step of the thread's entry routine, so this join hardly
        // waits; a worker still busy with a task stays for a later call.
        if ((*it)->exited && (*it)->thread.Join())
            it = m_Retired.erase(it);
        else
            ++it;
    }
}

bool CThreadPool::Start() {
    if (!m_WorkersLock.Lock()) return false;
    bool ok = !m_Started;
    if (ok) {
        for (int i = 0; i < m_WorkerCount && ok; ++i) ok = StartWorker(i);
        if (ok) {
            m_Started = true;
        } else {
            // Roll back: the workers that did start end again.
            for (auto& worker : m_Workers) StopWorker(*worker);
            m_Workers.clear();
        }
    }
    m_WorkersLock.Unlock();
    return ok;
}

bool CThreadPool::Stop() {
    if (!m_WorkersLock.Lock()) return false;
    if (!m_Started) {
        m_WorkersLock.Unlock();
        return false;
    }
    for (auto& worker : m_Workers) {
        if (!StopWorker(*worker)) {
            m_WorkersLock.Unlock();
            return false;
        }
        worker.reset();
    }
    m_Workers.clear();
    for (auto& worker : m_Retired) {
        if (!worker->thread.Join()) {
            m_WorkersLock.Unlock();
            return false;
        }
    }
    m_Retired.clear();
    m_Started = false;
    m_WorkersLock.Unlock();

    // Cleared only after the joins, because a worker told to quit may still put its task back.
    if (m_QueueLock.Lock()) {
        m_Queue.clear();
        m_QueuedIds.clear();
        m_QueueLock.Unlock();
    }
    NotifyEnded();
    return true;
}

bool CThreadPool::AddWorkers(int n) {
    if (n <= 0) return false;
    if (!m_WorkersLock.Lock()) return false;
    bool ok = true;
    if (m_Started) {
        ReapRetired();
        const size_t before = m_Workers.size();
        for (int i = 0; i < n && ok; ++i) ok = StartWorker(m_WorkerCount + i);
        if (!ok) {
            // Roll back to the workers there were.
            while (m_Workers.size() > before) {
                StopWorker(*m_Workers.back());
                m_Workers.pop_back();
            }
        }
    }
    if (ok) m_WorkerCount += n;
    m_WorkersLock.Unlock();
    return ok;
}

bool CThreadPool::RemoveWorkers(int n) {
    if (!m_WorkersLock.Lock()) return false;
    const bool ok = n > 0 && n < m_WorkerCount;
    if (ok) {
        if (m_Started) {
            for (int i = 0; i < n; ++i) {
                std::unique_ptr<CWorker> worker = std::move(m_Workers.back());
                m_Workers.pop_back();
                worker->state.m_Quit = true;
                // Not joined at once, so the caller need not wait for a task still running; the
                // worker is kept until it has exited.
                m_Retired.push_back(std::move(worker));
            }
            ReapRetired();
        }
        m_WorkerCount -= n;
    }
    m_WorkersLock.Unlock();
    return ok;
}

int CThreadPool::Enqueue(CTask* task) {
    if (!task) {
        std::fputs("error can't enqueue empty task\n", stdout);
        return -1;
    }
    const int id = InterlockedIncrement(&m_IdCounter);
    return EnqueueWithId(task, id);
}

bool CThreadPool::PushLocked(CTask* task, int id) {
    // Only waiting tasks count: with 10 in the queue the next is refused, however many are
    // running.
    if (static_cast<int>(m_Queue.size()) >= kMaxQueuedTasks) return false;
    m_Queue.emplace_back(task, id);
    m_QueuedIds.insert(id);
    return true;
}

int CThreadPool::EnqueueWithId(CTask* task, int id) {
    if (!task) return -1;
    if (!m_QueueLock.Lock()) return -1;
    const bool queued = PushLocked(task, id);
    if (!m_QueueLock.Unlock() || !queued) return -1;
    if (!m_WakeUp.Set()) return -1;
    return id;
}

int CThreadPool::GetTaskState(int id) {
    if (!m_QueueLock.Lock()) return kTaskFailed;
    int state = kTaskFinished;
    if (m_QueuedIds.count(id) != 0)
        state = kTaskQueued;
    else if (m_Running.count(id) != 0)
        state = kTaskRunning;
    if (!m_QueueLock.Unlock()) return kTaskFailed;
    return state;
}

bool CThreadPool::Cancel(int id) {
    if (!m_QueueLock.Lock()) return false;
    bool removed = false;
    for (auto it = m_Queue.begin(); it != m_Queue.end(); ++it) {
        if (it->second == id) {
            m_Queue.erase(it);
            // Erasing by iterator takes out one entry; erasing by value would drop every queued
            // entry with this id.
            m_QueuedIds.erase(m_QueuedIds.find(id));
            removed = true;
            break;
        }
    }
    if (!removed) {
        auto running = m_Running.find(id);
        // Only raises a flag: the task has to look at it through IsStopRequested and return, and
        // its worker then wakes the waiters.
        if (running != m_Running.end()) running->second->m_Cancel = true;
    }
    const bool unlocked = m_QueueLock.Unlock();
    if (removed) NotifyEnded();
    return unlocked;
}

void CThreadPool::NotifyEnded() {
    {
        std::lock_guard<std::mutex> lock(m_EndedMutex);
        // Raised under the mutex, so it cannot slip in between a waiter's test of the count and
        // its sleep.
        ++m_EndedCount;
    }
    m_Ended.notify_all();
}

bool CThreadPool::Wait(int id) {
    for (;;) {
        // The count is read before the state, so that an end between the two
        // is not slept through.
        uint64_t seen;
        {
            std::lock_guard<std::mutex> lock(m_EndedMutex);
            seen = m_EndedCount;
        }
        const int state = GetTaskState(id);
        if (state == kTaskFinished) return true;
        if (state == kTaskFailed) return false;
        std::unique_lock<std::mutex> lock(m_EndedMutex);
        // If seen was 5 and the task ended after its state was read, the count is already 6 and
        // this returns at once.
        m_Ended.wait(lock, [&] { return m_EndedCount != seen; });
    }
}

bool CThreadPool::IsStopRequested(const CWorkerState* state) { return state->m_Quit || state->m_Cancel; }

void CThreadPool::WorkerEntry(void* arg) {
    auto* worker = static_cast<CWorker*>(arg);
    worker->pool->WorkerMain(&worker->state);
    worker->exited = true;
}

void CThreadPool::WorkerMain(CWorkerState* state) {
    while (!state->m_Quit) {
        CTask* task = nullptr;
        int id = -1;
        while (!task && !state->m_Quit) {
            if (!m_QueueLock.Lock()) std::abort();
            if (!m_Queue.empty()) {
                task = m_Queue.front().first;
                id = m_Queue.front().second;
                m_Queue.pop_front();
                m_QueuedIds.erase(m_QueuedIds.find(id));
                state->m_RunningId = id;
                // Cleared under the same lock that Cancel takes, so a request meant for the
                // worker's previous task does not stop this one.
                state->m_Cancel = false;
                m_Running.emplace(id, state);
            }
            if (!m_QueueLock.Unlock()) std::abort();
            // A signal (1) and a timeout (-1) both lead back to the queue and the quit flag; only
            // a closed event gives 0.
            if (!task && m_WakeUp.Wait(kIdleWaitMs) == 0) std::abort();
        }
        if (!task) break;

        bool runAgain = false;
        if (state->m_Quit) {
            // Told to end just after taking a task: hand the task back at the
            // front, so that it still runs (or is dropped by Stop) instead of
            // vanishing while it reads as finished.
            if (!m_QueueLock.Lock()) std::abort();
            m_Queue.emplace_front(task, id);
            m_QueuedIds.insert(id);
        } else {
            runAgain = task->Run(state);
            if (!m_QueueLock.Lock()) std::abort();
            // Queued again (when there is room) before it stops counting as
            // running, so that nobody sees it finished in between.
            if (runAgain) runAgain = PushLocked(task, id);
        }
        // The lock taken in either branch is still held. Two workers may run tasks under one id,
        // so the entry to erase is found by its state pointer.
        auto range = m_Running.equal_range(id);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == state) {
                m_Running.erase(it);
                break;
            }
        }
        state->m_RunningId = -1;
        if (!m_QueueLock.Unlock()) std::abort();
        NotifyEnded();
        // Passes the wake-up on: this worker may have used up the signal, and an idle one could
        // otherwise find the queued task only after its 50 ms wait.
        if (runAgain || state->m_Quit) m_WakeUp.Set();
    }
}

} // namespace bf::mt
