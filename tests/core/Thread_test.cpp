/*
 * Checks the wrappers for threads, recursive critical sections and self-resetting events, and the
 * atomic increment. A thread routine receives a single void pointer, so the tests pass it an
 * object on their own stack, which has to live for as long as the routine uses it. Plain fields
 * written by a routine are read only after Join; where no Join is possible, an event reports that
 * the routine got that far.
 */
#include "core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

namespace bf {
namespace {

// Generous bound for waits that only guard against a hang.
constexpr uint32_t kHangMs = 30000;

struct StartProbe {
    CEvent ran;
    void* seen = nullptr;
};

void RecordArgument(void* argument) {
    auto* probe = static_cast<StartProbe*>(argument);
    // Stored before the event is set, so that a thread released by the event would find it filled
    // in.
    probe->seen = probe;
    probe->ran.Set();
}

TEST(ThreadTest, StartRunsRoutineAndJoinWaitsForIt) {
    StartProbe probe;
    CThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.Join()); // nothing to wait for
    ASSERT_TRUE(thread.Start(&RecordArgument, &probe));
    // The short routine may have returned by now. IsRunning therefore says that the object holds a
    // thread, which lasts until Close, and not that the routine is still executing.
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_NE(thread.GetHandle(), nullptr);
    EXPECT_FALSE(thread.Start(&RecordArgument, &probe)); // already holds a thread
    EXPECT_TRUE(thread.Join());
    EXPECT_EQ(probe.seen, &probe); // written by the thread, read after the join
    EXPECT_TRUE(thread.Join());    // an ended thread: waiting succeeds again
    thread.Close();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetHandle(), nullptr);

    StartProbe second;
    EXPECT_TRUE(thread.Start(&RecordArgument, &second)); // free again after Close
    EXPECT_TRUE(thread.Join());
    EXPECT_EQ(second.seen, &second);
}

TEST(ThreadTest, ClosingOrDestroyingDoesNotWaitForTheThread) {
    CEvent release;
    CEvent done;
    struct Args {
        CEvent* release;
        CEvent* done;
    } args{&release, &done};
    // The lambda captures nothing, so it converts to the plain function pointer that Start takes.
    auto routine = [](void* p) {
        auto* a = static_cast<Args*>(p);
        a->release->Wait();
        a->done->Set();
    };
    {
        CThread thread;
        // The routine is blocked until release is set after this scope. A destructor that joined
        // would hang here.
        ASSERT_TRUE(thread.Start(routine, &args));
    } // goes while the thread still waits
    release.Set();
    EXPECT_EQ(done.Wait(kHangMs), 1);

    // The first round's waits used up both signals, so the events and args can serve again.
    ASSERT_TRUE(StartDetachedThread(routine, &args));
    release.Set();
    EXPECT_EQ(done.Wait(kHangMs), 1);
    EXPECT_FALSE(StartDetachedThread(nullptr, nullptr));
}

TEST(ThreadTest, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
    CCriticalSection section;
    EXPECT_TRUE(section.IsInitialised());
    ASSERT_TRUE(section.Lock());
    ASSERT_TRUE(section.Lock()); // the owner locks again
    // The third lock by the same owner, so three Unlock calls are needed before another thread can
    // get in.
    EXPECT_TRUE(section.TryLock());

    std::atomic<int> otherGot{-1};
    auto tryFromOther = [&] {
        // The attempt needs a thread of its own: on the owning thread TryLock would succeed by
        // recursion and prove nothing.
        CThread thread;
        struct Args {
            CCriticalSection* section;
            std::atomic<int>* got;
        } args{&section, &otherGot};
        thread.Start(
            [](void* p) {
                auto* a = static_cast<Args*>(p);
                const bool got = a->section->TryLock();
                // Released by the thread that took it; otherwise the section would stay owned by a
                // thread that has ended.
                if (got) a->section->Unlock();
                *a->got = got ? 1 : 0;
            },
            &args);
        thread.Join();
        return otherGot.load();
    };
    EXPECT_EQ(tryFromOther(), 0);
    section.Unlock();
    section.Unlock();
    EXPECT_EQ(tryFromOther(), 0); // still held once
    section.Unlock();
    EXPECT_EQ(tryFromOther(), 1);

    section.Destroy();
    EXPECT_FALSE(section.IsInitialised());
    EXPECT_FALSE(section.Lock());
    EXPECT_FALSE(section.Unlock());
    EXPECT_FALSE(section.TryLock());
    section.Destroy(); // twice is harmless
}

TEST(ThreadTest, EventResetsAfterReleasingOneWait) {
    CEvent event;
    EXPECT_TRUE(event.IsValid());
    // The timed wait returns 1 when signalled, -1 when the time ran out and 0 when the event is
    // closed.
    EXPECT_EQ(event.Wait(0), -1); // not signalled at first
    EXPECT_EQ(event.Wait(5), -1);
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Set()); // a second Set before the wait adds nothing
    EXPECT_EQ(event.Wait(0), 1);
    EXPECT_EQ(event.Wait(0), -1);

    // A Set from another thread releases a waiter without a time limit.
    CThread setter;
    ASSERT_TRUE(setter.Start([](void* e) { static_cast<CEvent*>(e)->Set(); }, &event));
    EXPECT_TRUE(event.Wait());
    setter.Join();

    event.Close();
    EXPECT_FALSE(event.IsValid());
    EXPECT_FALSE(event.Set());
    EXPECT_FALSE(event.Wait());
    EXPECT_EQ(event.Wait(5), 0);
}

TEST(ThreadTest, EventCloseReleasesAWaiter) {
    CEvent event;
    // A value the routine never writes, so a routine that did not run cannot pass for a result.
    std::atomic<int> result{-2};
    CThread waiter;
    struct Args {
        CEvent* event;
        std::atomic<int>* result;
    } args{&event, &result};
    ASSERT_TRUE(waiter.Start(
        [](void* p) {
            auto* a = static_cast<Args*>(p);
            *a->result = a->event->Wait() ? 1 : 0;
        },
        &args));
    // Nothing makes sure the waiter is already waiting, so the close may come before or during its
    // Wait; both must report failure.
    event.Close();
    ASSERT_TRUE(waiter.Join());
    // Either it saw the closed event at once or was woken by the close.
    EXPECT_EQ(result.load(), 0);
}

TEST(ThreadTest, InterlockedIncrementHandsOutEachValueOnce) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // The increment returns the new value, so starting at -1 makes 0 the first number handed out.
    int counter = -1;
    struct Args {
        int* counter;
        std::vector<int> got;
    };
    // Sized once and never grown, because the threads keep pointers to its elements. Each thread
    // fills its own list, which leaves the counter as the only shared data.
    std::vector<Args> args(kThreads, Args{&counter, {}});
    std::vector<CThread> threads(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_TRUE(threads[i].Start(
            [](void* p) {
                auto* a = static_cast<Args*>(p);
                for (int n = 0; n < kPerThread; ++n) a->got.push_back(InterlockedIncrement(a->counter));
            },
            &args[i]));
    }
    std::set<int> all;
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_TRUE(threads[i].Join());
        all.insert(args[i].got.begin(), args[i].got.end());
    }
    // The set merges duplicates, so 8000 entries mean that no value was given out twice. With 0 as
    // the lowest and 7999 as the highest there are no gaps either.
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
    EXPECT_EQ(*all.begin(), 0);
    EXPECT_EQ(*all.rbegin(), kThreads * kPerThread - 1);
    EXPECT_EQ(counter, kThreads * kPerThread - 1);
}

} // namespace
} // namespace bf
