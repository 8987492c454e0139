#pragma once
// The benchmarks' shared run: the registered cases go through the console
// reporter, and the program fails (exit status 1) when a case stopped with an
// error or no case ran at all, so that a benchmark which no longer measures
// what it says breaks the test run instead of printing figures of nothing.
//
// BF_BENCH_SHORT=1 (scripts/test) asks for a handful of iterations: a case
// with a fixed count takes it through Count(), and the test run passes a
// small --benchmark_min_time for the others. No figure is checked.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

inline bool Short()
{
    const char* value = std::getenv("BF_BENCH_SHORT");
    return value && *value && *value != '0';
}

// A fixed iteration count, or a few in the short mode.
inline benchmark::IterationCount Count(benchmark::IterationCount full)
{
    return Short() ? std::min<benchmark::IterationCount>(full, 3) : full;
}

// A case's minimum running time in seconds, or a hundredth of a second in
// the short mode.
inline double MinSeconds(double full)
{
    return Short() ? 0.01 : full;
}

// The console reporter, counting the runs and those that stopped with an
// error.
class CCheckedReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            ++m_Runs;
            if (run.error_occurred) {
                ++m_Failed;
                std::fprintf(stderr, "%s could not run: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    int Runs() const { return m_Runs; }
    int Failed() const { return m_Failed; }

private:
    int m_Runs = 0;
    int m_Failed = 0;
};

// Runs the registered cases that the command line selects through the
// reporter given; 0 when every one of them ran, else 1 (with the reason on
// standard error).
inline int RunRegistered(CCheckedReporter& reporter)
{
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.Failed() > 0) {
        std::fprintf(stderr, "%d of %d cases could not run\n", reporter.Failed(), reporter.Runs());
        return 1;
    }
    if (reporter.Runs() == 0) {
        std::fprintf(stderr, "no case ran\n");
        return 1;
    }
    return 0;
}

inline int RunRegistered()
{
    CCheckedReporter reporter;
    return RunRegistered(reporter);
}

} // namespace bench

// In place of BENCHMARK_MAIN(): the same, with the failure check.
#define BF_BENCHMARK_MAIN()                                                                                            \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                        \
            return 1;                                                                                                  \
        const int status = bench::RunRegistered();                                                                     \
        benchmark::Shutdown();                                                                                         \
        return status;                                                                                                 \
    }
