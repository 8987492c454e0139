// Cost of one refill pass over 64 streaming stereo voices (the update
// thread's work every 20 ms): each voice loops the stereo fixture (tones and
// pink noise) on the audio library's null output, which plays in real time.
// Measured after 20 ms of playing (the regular pass) and after 200 ms (every
// voice's whole queue played: the heaviest pass). Prints both in µs.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Thread.h"
#include "sound/openalpool/OpenALPool.h"

namespace {

using bf::sound::COpenALPool;
using bf::sound::COpenALVoice;

// The voices are made here rather than taken from the pool, so that no
// update thread refills them behind the measurement.
std::vector<std::unique_ptr<COpenALVoice>> g_Voices;

void RefillPass(benchmark::State& state)
{
    const auto playMs = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bf::Sleep(playMs);
        state.ResumeTiming();
        for (auto& voice : g_Voices) voice->Refill();
    }
    state.counters["voices"] = double(g_Voices.size());
}
BENCHMARK(RefillPass)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(bench::Count(25));

class PassReporter : public bench::CCheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        CCheckedReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const double us = run.GetAdjustedRealTime();
            if (run.benchmark_name() == "RefillPass/20/iterations:25") m_Regular = us;
            if (run.benchmark_name() == "RefillPass/200/iterations:25") m_Heaviest = us;
        }
    }
    double m_Regular = 0, m_Heaviest = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The null output, from a configuration of our own.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("bf_bench_voice_pool_" + std::to_string(getpid()) + ".conf");
    std::ofstream(config) << "[general]\ndrivers = null\nfrequency = 44100\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);
    std::filesystem::current_path(std::string(BF_FIXTURES_DIR) + "/sound");

    int result = 0;
    if (!bf::sound::OpenAL::Init(false)) {
        std::printf("voice_pool: the audio library's null output could not be opened\n");
        result = 1;
    } else {
        for (int i = 0; i < COpenALPool::kVoiceCount; ++i) {
            auto voice = std::make_unique<COpenALVoice>();
            if (!voice->Open("stereo.ogg")) {
                std::printf("voice_pool: tests/fixtures/sound/stereo.ogg cannot be opened\n");
                result = 1;
                break;
            }
            voice->SetLooping(true);
            voice->Play();
            g_Voices.push_back(std::move(voice));
        }
        if (result == 0) {
            PassReporter reporter;
            result = bench::RunRegistered(reporter);
            std::printf("one refill pass over %d streaming stereo voices: %.0f us after 20 ms, %.0f us after 200 ms "
                        "(target well under 5000 us)\n",
                        COpenALPool::kVoiceCount, reporter.m_Regular, reporter.m_Heaviest);
        }
        g_Voices.clear();
        bf::sound::OpenAL::Shutdown(false);
    }
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(config, ignored);
    return result;
}
