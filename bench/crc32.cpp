// CRC-32 throughput over a 16 MB buffer: our sliced-table Crc32 against zlib's crc32() on the
// same bytes (the same register with inverted start and end), plus the
// one-byte table step for reference. Prints Crc32's speed as a ratio of
// zlib's.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "core/Checksum.h"

namespace {

// Filled on the first call and shared by the cases, which fetch it before their timed loops so
// that generating it is not measured. The fixed seed gives the same bytes on every run.
const std::vector<uint8_t>& Buffer() {
    static const std::vector<uint8_t> buffer = [] {
        std::vector<uint8_t> bytes(16u << 20);
        std::mt19937 random(1);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        return bytes;
    }();
    return buffer;
}

void Crc32Buffer(benchmark::State& state) {
    const std::vector<uint8_t>& data = Buffer();
    for (auto _ : state) benchmark::DoNotOptimize(bf::Crc32(data.data(), data.size()));
    // The library turns this total into the bytes_per_second counter that RateReporter collects.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(Crc32Buffer)->Unit(benchmark::kMillisecond);

void ZlibCrc32(benchmark::State& state) {
    const std::vector<uint8_t>& data = Buffer();
    // 0 is zlib's starting value for a new checksum, and crc32_z takes the length as a size_t.
    for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, data.data(), data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(ZlibCrc32)->Unit(benchmark::kMillisecond);

void Crc32UpdateBytewise(benchmark::State& state) {
    const std::vector<uint8_t>& data = Buffer();
    for (auto _ : state) {
        // Restarts for each pass, so an iteration is one whole checksum of 16,777,216 single-byte
        // steps.
        uint32_t crc = 0;
        for (uint8_t b : data) crc = bf::Crc32Update(b, crc);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(Crc32UpdateBytewise)->Unit(benchmark::kMillisecond);

// Console output plus the bytes per second of each benchmark.
class RateReporter : public bench::CCheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        CCheckedReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as mean or deviation are skipped; of several repetitions under one
            // name, the last one's rate stays.
            if (run.run_type != Run::RT_Iteration) continue;
            auto counter = run.counters.find("bytes_per_second");
            if (counter != run.counters.end()) m_Rates[run.benchmark_name()] = counter->second.value;
        }
    }
    // 0 stands for a case that has no recorded rate.
    double Rate(const std::string& name) const {
        auto found = m_Rates.find(name);
        return found == m_Rates.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_Rates;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    const int status = bench::RunRegistered(reporter);
    benchmark::Shutdown();
    // Both names must match the registered ones exactly, or the rate reads as 0 and the ratio line
    // is dropped.
    double ours = reporter.Rate("Crc32Buffer");
    double zlib = reporter.Rate("ZlibCrc32");
    // A command-line filter may leave out either case; the check also keeps the division from a
    // zero divisor. MB here is a million bytes: a pass of 10 ms prints as 1678 MB/s.
    if (ours > 0 && zlib > 0) {
        std::printf("Crc32 %.0f MB/s, zlib crc32 %.0f MB/s, ratio %.2f\n", ours / 1e6, zlib / 1e6, ours / zlib);
    }
    return status;
}
