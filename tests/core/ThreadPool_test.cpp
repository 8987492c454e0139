#include "core/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bf::mt {
namespace {

using State = CThreadPool::CWorkerState;

// A gate the test opens; tasks wait at it. Waits are bounded only to turn a
// hang into a failure.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    // Waits until open; a task also leaves when the pool asks it to stop.
    bool WaitOpen(const State* state = nullptr) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!m_Open) {
            if (state && CThreadPool::IsStopRequested(state)) return false;
            if (m_Changed.wait_for(lock, std::chrono::milliseconds(1)) == std::cv_status::timeout &&
                std::chrono::steady_clock::now() > deadline)
                return false;
        }
        return true;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

// Shared record of what ran, in order.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> entries;
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
    }
    std::vector<std::string> Get() {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
};

// Writes its name (and its running id) to the journal; asks to run again
// `repeats` times.
class NamedTask : public CThreadPool::CTask {
public:
    NamedTask(Journal& journal, std::string name, int repeats = 0)
        : m_Journal(journal), m_Name(std::move(name)), m_Repeats(repeats) {}
    bool Run(const State* state) override {
        m_Journal.Add(m_Name + ":" + std::to_string(state->m_RunningId.load()));
        return m_Repeats-- > 0;
    }

private:
    Journal& m_Journal;
    std::string m_Name;
    int m_Repeats;
};

// Signals that it started, then waits at the gate or (unless it ignores
// them) until told to stop.
class BlockingTask : public CThreadPool::CTask {
public:
    enum Mode { kHonourStop, kIgnoreStop, kRepeatOnce };
    explicit BlockingTask(Gate& gate, Mode mode = kHonourStop)
        : m_Gate(gate), m_Repeat(mode == kRepeatOnce), m_HonourStop(mode != kIgnoreStop) {}
    bool Run(const State* state) override {
        m_WorkerIndex = state->m_Index;
        m_Started.Set();
        m_SawStop = !m_Gate.WaitOpen(m_HonourStop ? state : nullptr);
        m_Result = 42; // plain field: Wait must order it before the reader
        const bool again = m_Repeat;
        m_Repeat = false;
        return again;
    }
    bool WaitStarted() { return m_Started.Wait(30000) == 1; }

    CEvent m_Started;
    int m_WorkerIndex = -1;
    bool m_SawStop = false;
    int m_Result = 0;

private:
    Gate& m_Gate;
    bool m_Repeat;
    bool m_HonourStop;
};

// Records whether a stop was requested when it began.
class ProbeTask : public CThreadPool::CTask {
public:
    bool Run(const State* state) override {
        m_StopAtStart = CThreadPool::IsStopRequested(state);
        m_Ran = true;
        return false;
    }
    bool m_StopAtStart = true;
    bool m_Ran = false;
};

class ThreadPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CThreadPool::GetInstance(), nullptr);
        m_Pool = CThreadPool::Create();
        ASSERT_NE(m_Pool, nullptr);
        EXPECT_EQ(CThreadPool::GetInstance(), m_Pool);
        EXPECT_EQ(CThreadPool::Create(), m_Pool); // once only
        EXPECT_GE(m_Pool->GetWorkerCount(), 1);
        SetWorkers(1);
    }
    void TearDown() override {
        CThreadPool::Destroy();
        EXPECT_EQ(CThreadPool::GetInstance(), nullptr);
    }
    void SetWorkers(int n) {
        const int count = m_Pool->GetWorkerCount();
        if (n > count) {
            ASSERT_TRUE(m_Pool->AddWorkers(n - count));
        } else if (n < count) {
            ASSERT_TRUE(m_Pool->RemoveWorkers(count - n));
        }
        ASSERT_EQ(m_Pool->GetWorkerCount(), n);
    }

    CThreadPool* m_Pool = nullptr;
};

TEST_F(ThreadPoolTest, QueueHoldsTenTasksAndIdsAreConsumedByRefusals) {
    Journal journal;
    NamedTask task(journal, "t");
    for (int i = 0; i < CThreadPool::kMaxQueuedTasks; ++i) EXPECT_EQ(m_Pool->Enqueue(&task), i);
    EXPECT_EQ(m_Pool->Enqueue(&task), -1); // the 11th: refused, id 10 used up
    EXPECT_EQ(m_Pool->EnqueueWithId(&task, 99), -1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(m_Pool->Enqueue(nullptr), -1); // uses no id
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error can't enqueue empty task\n");

    EXPECT_EQ(m_Pool->GetTaskState(3), CThreadPool::kTaskQueued);
    EXPECT_EQ(m_Pool->GetTaskState(10), CThreadPool::kTaskFinished);
    EXPECT_EQ(m_Pool->GetTaskState(12345), CThreadPool::kTaskFinished);

    EXPECT_TRUE(m_Pool->Cancel(3));
    EXPECT_EQ(m_Pool->Enqueue(&task), 11);
    EXPECT_EQ(m_Pool->EnqueueWithId(&task, 99), -1);
    EXPECT_TRUE(journal.Get().empty()); // nothing runs before Start
}

TEST_F(ThreadPoolTest, RunsInQueueOrderAndRequeuedTasksKeepTheirId) {
    Journal journal;
    NamedTask again(journal, "again", 1);
    NamedTask b(journal, "b");
    NamedTask c(journal, "c");
    const int idAgain = m_Pool->Enqueue(&again);
    const int idB = m_Pool->Enqueue(&b);
    const int idC = m_Pool->Enqueue(&c);
    ASSERT_TRUE(m_Pool->Start());
    EXPECT_FALSE(m_Pool->Start());
    EXPECT_TRUE(m_Pool->IsStarted());
    ASSERT_TRUE(m_Pool->Wait(idB));
    ASSERT_TRUE(m_Pool->Wait(idC));
    ASSERT_TRUE(m_Pool->Wait(idAgain));
    const std::string a = "again:" + std::to_string(idAgain);
    EXPECT_EQ(journal.Get(), (std::vector<std::string>{a, "b:" + std::to_string(idB), "c:" + std::to_string(idC), a}));
}

TEST_F(ThreadPoolTest, RequeueIsDroppedWhenTheQueueIsFull) {
    Gate gate;
    BlockingTask blocker(gate, BlockingTask::kRepeatOnce);
    Journal journal;
    NamedTask filler(journal, "f");
    ASSERT_TRUE(m_Pool->Start());
    const int id = m_Pool->Enqueue(&blocker);
    ASSERT_TRUE(blocker.WaitStarted());
    EXPECT_EQ(m_Pool->GetTaskState(id), CThreadPool::kTaskRunning);
    std::vector<int> fillers;
    for (int i = 0; i < CThreadPool::kMaxQueuedTasks; ++i) fillers.push_back(m_Pool->Enqueue(&filler));
    gate.Open();
    ASSERT_TRUE(m_Pool->Wait(id));
    for (int f : fillers) ASSERT_TRUE(m_Pool->Wait(f));
    EXPECT_EQ(m_Pool->GetTaskState(id), CThreadPool::kTaskFinished);
    EXPECT_EQ(journal.Get().size(), size_t(CThreadPool::kMaxQueuedTasks));
}

TEST_F(ThreadPoolTest, CancelRemovesAQueuedTask) {
    Journal journal;
    NamedTask dropped(journal, "dropped");
    NamedTask kept(journal, "kept");
    const int idDropped = m_Pool->Enqueue(&dropped);
    const int idKept = m_Pool->Enqueue(&kept);
    EXPECT_TRUE(m_Pool->Cancel(idDropped));
    EXPECT_EQ(m_Pool->GetTaskState(idDropped), CThreadPool::kTaskFinished);
    EXPECT_TRUE(m_Pool->Wait(idDropped)); // returns although the pool is not started
    EXPECT_TRUE(m_Pool->Cancel(777));     // unknown ids are fine
    ASSERT_TRUE(m_Pool->Start());
    ASSERT_TRUE(m_Pool->Wait(idKept));
    EXPECT_EQ(journal.Get(), (std::vector<std::string>{"kept:" + std::to_string(idKept)}));
}

TEST_F(ThreadPoolTest, CancelAsksARunningTaskToStopAndTheNextTaskStartsClear) {
    Gate gate; // never opened: the task only ends when it sees the stop request
    BlockingTask blocker(gate);
    ProbeTask probe;
    ASSERT_TRUE(m_Pool->Start());
    const int id = m_Pool->Enqueue(&blocker);
    const int probeId = m_Pool->Enqueue(&probe);
    ASSERT_TRUE(blocker.WaitStarted());
    EXPECT_EQ(m_Pool->GetTaskState(id), CThreadPool::kTaskRunning);
    EXPECT_EQ(m_Pool->GetTaskState(probeId), CThreadPool::kTaskQueued);
    EXPECT_TRUE(m_Pool->Cancel(id));
    ASSERT_TRUE(m_Pool->Wait(id));
    EXPECT_TRUE(blocker.m_SawStop);
    EXPECT_EQ(blocker.m_Result, 42);
    ASSERT_TRUE(m_Pool->Wait(probeId));
    EXPECT_TRUE(probe.m_Ran);
    EXPECT_FALSE(probe.m_StopAtStart); // same (only) worker, cancel cleared
}

// Wait sleeps until a task ends; a queued task that is cancelled or dropped
// by Stop never runs, and its waiters must wake all the same.
TEST_F(ThreadPoolTest, WaitersWakeWhenTheirQueuedTaskIsCancelledOrDropped) {
    Gate gate; // never opened
    BlockingTask blocker(gate);
    Journal journal;
    NamedTask cancelled(journal, "cancelled"), dropped(journal, "dropped");
    ASSERT_TRUE(m_Pool->Start());
    m_Pool->Enqueue(&blocker);
    ASSERT_TRUE(blocker.WaitStarted());
    const int idCancelled = m_Pool->Enqueue(&cancelled);
    const int idDropped = m_Pool->Enqueue(&dropped);
    std::atomic<int> woken{0};
    std::thread waitCancelled([&] { woken += m_Pool->Wait(idCancelled) ? 1 : 0; });
    std::thread waitDropped([&] { woken += m_Pool->Wait(idDropped) ? 1 : 0; });
    EXPECT_TRUE(m_Pool->Cancel(idCancelled));
    waitCancelled.join();
    EXPECT_EQ(woken.load(), 1);
    ASSERT_TRUE(m_Pool->Stop());
    waitDropped.join();
    EXPECT_EQ(woken.load(), 2);
    EXPECT_TRUE(journal.Get().empty());
}

TEST_F(ThreadPoolTest, WaitReturnsOnlyAfterTheRunningTaskEnded) {
    Gate gate;
    BlockingTask blocker(gate);
    ASSERT_TRUE(m_Pool->Start());
    const int id = m_Pool->Enqueue(&blocker);
    ASSERT_TRUE(blocker.WaitStarted());
    gate.Open();
    ASSERT_TRUE(m_Pool->Wait(id));
    EXPECT_FALSE(blocker.m_SawStop);
    EXPECT_EQ(blocker.m_Result, 42); // no race: the wait orders the task's writes
}

TEST_F(ThreadPoolTest, WorkerCountLimits) {
    const int count = m_Pool->GetWorkerCount();
    EXPECT_FALSE(m_Pool->RemoveWorkers(count)); // one must stay
    EXPECT_FALSE(m_Pool->RemoveWorkers(0));
    EXPECT_FALSE(m_Pool->AddWorkers(0));
    EXPECT_FALSE(m_Pool->AddWorkers(-1));
    EXPECT_FALSE(m_Pool->Stop()); // not started
    EXPECT_TRUE(m_Pool->AddWorkers(2));
    EXPECT_EQ(m_Pool->GetWorkerCount(), count + 2);
    EXPECT_FALSE(m_Pool->RemoveWorkers(count + 2));
    EXPECT_TRUE(m_Pool->RemoveWorkers(2));
    EXPECT_EQ(m_Pool->GetWorkerCount(), count);
}

TEST_F(ThreadPoolTest, RemovedWorkerStillReportsItsRunningTask) {
    SetWorkers(2);
    ASSERT_TRUE(m_Pool->Start());
    Gate gate;
    BlockingTask first(gate, BlockingTask::kIgnoreStop);
    BlockingTask second(gate, BlockingTask::kIgnoreStop);
    const int idFirst = m_Pool->Enqueue(&first);
    const int idSecond = m_Pool->Enqueue(&second);
    ASSERT_TRUE(first.WaitStarted());
    ASSERT_TRUE(second.WaitStarted());
    const int idOnLast = first.m_WorkerIndex == 1 ? idFirst : idSecond;
    ASSERT_TRUE(m_Pool->RemoveWorkers(1));
    EXPECT_EQ(m_Pool->GetWorkerCount(), 1);
    // The removed worker finishes its task; until then the task reads as running.
    EXPECT_EQ(m_Pool->GetTaskState(idOnLast), CThreadPool::kTaskRunning);
    gate.Open();
    ASSERT_TRUE(m_Pool->Wait(idFirst));
    ASSERT_TRUE(m_Pool->Wait(idSecond));
    EXPECT_EQ(first.m_Result, 42);
    EXPECT_EQ(second.m_Result, 42);

    // The pool goes on with the remaining worker, and can grow again.
    Journal journal;
    NamedTask after(journal, "after");
    ASSERT_TRUE(m_Pool->Wait(m_Pool->Enqueue(&after)));
    ASSERT_TRUE(m_Pool->AddWorkers(1));
    ASSERT_TRUE(m_Pool->Wait(m_Pool->Enqueue(&after)));
    EXPECT_EQ(journal.Get().size(), 2u);
}

TEST_F(ThreadPoolTest, EveryAcceptedTaskRunsWhileWorkersComeAndGo) {
    // Workers that are told to quit just after taking a task must hand it back.
    SetWorkers(3);
    ASSERT_TRUE(m_Pool->Start());
    constexpr int kTasks = 300;
    std::atomic<int> runs{0};
    struct CountTask : CThreadPool::CTask {
        std::atomic<int>* runs;
        bool Run(const State*) override {
            ++*runs;
            return false;
        }
    } task;
    task.runs = &runs;
    int accepted = 0;
    std::vector<int> ids;
    for (int i = 0; i < kTasks; ++i) {
        int id = m_Pool->Enqueue(&task);
        while (id == -1) { // queue full: let the workers catch up
            Sleep(0);
            id = m_Pool->Enqueue(&task);
        }
        ++accepted;
        ids.push_back(id);
        if (i % 10 == 0) {
            ASSERT_TRUE(m_Pool->RemoveWorkers(2));
        } else if (i % 10 == 5) {
            ASSERT_TRUE(m_Pool->AddWorkers(2));
        }
    }
    for (int id : ids) ASSERT_TRUE(m_Pool->Wait(id));
    EXPECT_EQ(runs.load(), accepted);
}

TEST_F(ThreadPoolTest, StopDropsWaitingTasksAndThePoolCanStartAgain) {
    Gate gate; // never opened
    BlockingTask blocker(gate);
    Journal journal;
    NamedTask waiting(journal, "waiting");
    ASSERT_TRUE(m_Pool->Start());
    const int id = m_Pool->Enqueue(&blocker);
    ASSERT_TRUE(blocker.WaitStarted());
    std::vector<int> waitingIds;
    for (int i = 0; i < 3; ++i) waitingIds.push_back(m_Pool->Enqueue(&waiting));
    ASSERT_TRUE(m_Pool->Stop()); // the running task sees quit and leaves
    EXPECT_FALSE(m_Pool->IsStarted());
    EXPECT_TRUE(blocker.m_SawStop);
    EXPECT_EQ(m_Pool->GetTaskState(id), CThreadPool::kTaskFinished);
    for (int w : waitingIds) EXPECT_EQ(m_Pool->GetTaskState(w), CThreadPool::kTaskFinished);
    EXPECT_TRUE(journal.Get().empty());

    ASSERT_TRUE(m_Pool->Start());
    ASSERT_TRUE(m_Pool->Wait(m_Pool->Enqueue(&waiting)));
    EXPECT_EQ(journal.Get().size(), 1u);
}

TEST_F(ThreadPoolTest, DestroyJoinsBusyWorkersWithTasksQueued) {
    SetWorkers(2);
    Gate gate; // never opened
    BlockingTask a(gate), b(gate);
    Journal journal;
    NamedTask waiting(journal, "waiting");
    ASSERT_TRUE(m_Pool->Start());
    m_Pool->Enqueue(&a);
    m_Pool->Enqueue(&b);
    ASSERT_TRUE(a.WaitStarted());
    ASSERT_TRUE(b.WaitStarted());
    ASSERT_TRUE(m_Pool->RemoveWorkers(1)); // one of them now retiring
    m_Pool->Enqueue(&waiting);
    CThreadPool::Destroy(); // must join both before the tasks go out of scope
    EXPECT_EQ(CThreadPool::GetInstance(), nullptr);
    EXPECT_TRUE(a.m_SawStop || b.m_SawStop);
    m_Pool = CThreadPool::Create(); // for TearDown
}

} // namespace
} // namespace bf::mt
