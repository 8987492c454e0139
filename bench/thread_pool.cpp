// Thread-pool round trip: from Enqueue until the task has run on an idle
// worker, observed through an event the task sets. A second figure goes
// through CThreadPool::Wait, which polls every millisecond.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <chrono>
#include <cstdio>

#include "core/ThreadPool.h"

namespace {

using bf::mt::CThreadPool;

class SignalTask : public CThreadPool::CTask {
public:
    bool Run(const CThreadPool::CWorkerState*) override {
        m_Done.Set();
        return false;
    }
    bf::CEvent m_Done;
};

// Both benchmarks come through here and leave the pool running, so a later call may find it
// started and then skips Start.
CThreadPool* StartedPool() {
    CThreadPool* pool = CThreadPool::Create();
    if (!pool->IsStarted()) pool->Start();
    return pool;
}

// Mean of the latest RoundTrip run, read by main after the runs; it stays 0 if that benchmark is
// filtered out.
double g_RoundTripUs = 0;

void RoundTrip(benchmark::State& state) {
    CThreadPool* pool = StartedPool();
    // One task object serves all iterations, which works because each Enqueue is followed by a
    // wait for its signal before the next.
    SignalTask task;
    double totalUs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (pool->Enqueue(&task) < 0) {
            state.SkipWithError("task refused");
            break;
        }
        task.m_Done.Wait();
        // The clock is read after Wait returns, so the time includes waking this thread.
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    // Guards the division when no iteration ran; 500 us over 10 iterations gives 50.
    if (state.iterations() > 0) g_RoundTripUs = totalUs / static_cast<double>(state.iterations());
}
// This thread mostly sleeps in Wait, so its processor time would understate the round trip.
BENCHMARK(RoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void RoundTripWithWait(benchmark::State& state) {
    CThreadPool* pool = StartedPool();
    SignalTask task;
    for (auto _ : state) {
        const int id = pool->Enqueue(&task);
        if (id < 0 || !pool->Wait(id)) {
            state.SkipWithError("task refused");
            break;
        }
        task.m_Done.Wait(0); // consume the signal
    }
}
BENCHMARK(RoundTripWithWait)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int status = bench::RunRegistered();
    benchmark::Shutdown();
    // Ends the pool the benchmarks shared, once none of them can use it.
    CThreadPool::Destroy();
    std::printf("thread pool round trip (enqueue to completion, idle workers): %.1f us (target < 100 us)\n",
                g_RoundTripUs);
    return status;
}
