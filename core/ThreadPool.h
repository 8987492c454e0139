#pragma once
// A pool of worker threads running tasks from a first-in first-out queue.
#include "core/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace bf::mt {

class CThreadPool {
public:
    // Flags of one worker, handed to the task it runs.
    struct CWorkerState {
        std::atomic<bool> m_Quit{false};   // the worker must end
        std::atomic<bool> m_Cancel{false}; // the running task should stop early
        std::atomic<int> m_RunningId{-1};  // id of the task being run, -1 when idle
        int m_Index = 0;                   // the worker's position
    };

    // Work for the pool. The pool never owns or deletes tasks.
    class CTask {
    public:
        virtual ~CTask() = default;
        // Runs on a worker thread; true queues the task again under the same id.
        virtual bool Run(const CWorkerState* state) = 0;
    };

    // GetTaskState results.
    enum {
        kTaskFinished = 0, // unknown, finished, cancelled or dropped
        kTaskRunning = 1,
        kTaskQueued = 2,
        kTaskFailed = 3, // a lock could not be taken or released
    };
    // Waiting tasks beyond this count are refused.
    static constexpr int kMaxQueuedTasks = 10;

    // Creates the pool once, with one worker per processor, not started.
    static CThreadPool* Create();
    // The pool; null before Create and after Destroy.
    static CThreadPool* GetInstance();
    // Stops the pool and deletes it. Never call it from a task.
    static void Destroy();

    // Starts the workers; false when already started or a thread failed to
    // start (the workers started so far are then stopped again).
    bool Start();
    // Ends and joins every worker; waiting tasks are dropped without running.
    // False when not started.
    bool Stop();
    bool IsStarted() const { return m_Started.load(); }
    int GetWorkerCount() const { return m_WorkerCount.load(); }
    bool AddWorkers(int n);
    // At least one worker always stays. Removed workers end after their
    // current task or wait.
    bool RemoveWorkers(int n);

    // Queues a task under a new id; -1 when the task is null or refused (the
    // id is used up all the same).
    int Enqueue(CTask* task);
    // Queues a task under the given id; -1 when refused.
    int EnqueueWithId(CTask* task, int id);
    int GetTaskState(int id);
    // Removes a waiting task or asks a running one to stop; false only when a
    // lock failed (an unknown id gives true).
    bool Cancel(int id);
    // Waits until the task is neither waiting nor running; false when a lock
    // failed. The caller sleeps until a task ends (or is dropped) and looks
    // again, so it wakes as soon as the work is done, without polling.
    bool Wait(int id);
    // For a running task: the pool or the caller wants it to leave early.
    static bool IsStopRequested(const CWorkerState* state);

private:
    struct CWorker;

    CThreadPool();
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    static void WorkerEntry(void* worker);
    void WorkerMain(CWorkerState* state);
    bool StartWorker(int index);
    static bool StopWorker(CWorker& worker);
    void ReapRetired();
    bool PushLocked(CTask* task, int id);
    // Wakes the callers of Wait: a task ended, or waiting ones were dropped.
    void NotifyEnded();

    // Workers by index (guarded by m_WorkersLock).
    std::vector<std::unique_ptr<CWorker>> m_Workers;
    // Removed workers that may still be finishing a task; joined before the
    // pool goes (guarded by m_WorkersLock).
    std::vector<std::unique_ptr<CWorker>> m_Retired;
    // Waiting tasks, oldest first, their ids, and the ids being run with
    // their workers (all guarded by m_QueueLock, so that a task is always
    // found in exactly one of them until it has finished).
    std::list<std::pair<CTask*, int>> m_Queue;
    std::multiset<int> m_QueuedIds;
    std::multimap<int, CWorkerState*> m_Running;
    CCriticalSection m_QueueLock;
    CCriticalSection m_WorkersLock;
    CEvent m_WakeUp;
    // Counts the ends of tasks (and drops of waiting ones); Wait sleeps on
    // the condition until it moves.
    std::mutex m_EndedMutex;
    std::condition_variable m_Ended;
    uint64_t m_EndedCount = 0;
    int m_IdCounter = -1;
    // Written under m_WorkersLock, read by anyone (a task may ask while Stop
    // holds the lock to join it).
    std::atomic<int> m_WorkerCount{0};
    std::atomic<bool> m_Started{false};
};

} // namespace bf::mt
