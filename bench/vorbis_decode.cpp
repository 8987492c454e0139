// Ogg Vorbis decoding speed as a multiple of real time: the stream decoding a
// 30-second stereo file in the voices' 8192-byte chunks, beside oggdec
// decoding the same file to 16-bit samples (written to /dev/null). The file
// is made at start with sox and oggenc; without them, or without oggdec, the
// program says so and stops. Prints the stream's speed as a ratio of
// oggdec's.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/OggVorbisStream.h"

extern char** environ;

namespace {

constexpr double kSeconds = 30.0;
const char kFile[] = "bench.ogg";

// Runs a program with arguments (no shell), its output discarded; true when
// it exits with 0.
bool RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Tones and noise, so that every band carries data.
bool MakeFile() {
    return RunProgram({"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "bench.wav", "synth",
                std::to_string(kSeconds), "sine", "200-2000", "pinknoise", "gain", "-3"}) &&
           RunProgram({"oggenc", "-Q", "-q", "4", "--serial", "1", "-o", kFile, "bench.wav"});
}

void StreamDecode(benchmark::State& state) {
    bf::sound::COggVorbisStream stream(8192);
    std::vector<short> chunk(4096);
    double audioSeconds = 0;
    for (auto _ : state) {
        if (!stream.Open(kFile)) {
            state.SkipWithError("cannot open the file");
            return;
        }
        uint64_t bytes = 0;
        while (unsigned got = stream.Read(chunk.data(), 8192)) bytes += got;
        benchmark::DoNotOptimize(chunk.data());
        audioSeconds = double(bytes) / (4.0 * stream.GetRate());
    }
    // Seconds of sound decoded per second of processing.
    state.counters["x_real_time"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(StreamDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The external decoder, whole process included.
void OggdecDecode(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunProgram({"oggdec", "-Q", "-b", "16", "-o", "/dev/null", kFile})) {
            state.SkipWithError("oggdec failed");
            return;
        }
    }
    state.counters["x_real_time"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(OggdecDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

class SpeedReporter : public bench::CCheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        CCheckedReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto counter = run.counters.find("x_real_time");
            if (run.run_type == Run::RT_Iteration && counter != run.counters.end()) {
                if (run.benchmark_name().rfind("StreamDecode", 0) == 0) m_Stream = counter->second.value;
                if (run.benchmark_name().rfind("OggdecDecode", 0) == 0) m_Oggdec = counter->second.value;
            }
        }
    }
    double m_Stream = 0, m_Oggdec = 0;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bf_bench_vorbis_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);  // the stream reads below the current folder
    int result = 0;
    if (!MakeFile()) {
        std::printf("vorbis_decode: sox and oggenc (packages sox, vorbis-tools) are needed to make the file\n");
        result = 1;
    } else {
        SpeedReporter reporter;
        result = bench::RunRegistered(reporter);
        if (reporter.m_Stream > 0 && reporter.m_Oggdec > 0) {
            std::printf("stream %.0fx real time, oggdec %.0fx real time: %.2f of oggdec's speed (target 0.9 or more)\n",
                        reporter.m_Stream, reporter.m_Oggdec, reporter.m_Stream / reporter.m_Oggdec);
        }
    }
    benchmark::Shutdown();
    std::filesystem::current_path(folder.parent_path());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
