// PNG and JPEG decoding from memory beside the same files decoded with the
// libraries' plain calls (libpng's simplified reader, libjpeg's plain
// decompress loop). Prints each speed in MB of decoded pixels a second.
//
// The ratio of our time to the plain calls' comes from the paired cases:
// each round decodes the file once each way, in turns (the order swapped
// every round), so that both sides run under the same load on a shared
// machine; cases run one after the other see different loads, and their
// ratio swings with it. The medians of the rounds' wall and processor
// times give the ratio (target 1.1 or less), printed with the load average.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/BenchClock.h"
#include "core/TextConversion.h"
#include "graphics/ImageDecoding.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kPixelBytes = double(kWidth) * kHeight * 4;

// A picture with smooth gradients and some detail, as game art has.
std::vector<uint32_t> MakePixels() {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t r = (x * 255 / kWidth) ^ ((x * y) >> 9 & 15);
            const uint32_t g = (y * 255 / kHeight);
            const uint32_t b = ((x + y) >> 2) & 255;
            const uint32_t a = 255 - ((x ^ y) & 31);
            pixels[size_t(y) * kWidth + x] = a << 24 | (r & 255) << 16 | g << 8 | b;
        }
    return pixels;
}

std::string& PngFile() {
    static std::string file;
    return file;
}

std::string& JpegFile() {
    static std::string file;
    return file;
}

bool MakeFiles() {
    const std::vector<uint32_t> pixels = MakePixels();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return false;
    PngFile().resize(size);
    if (!png_image_write_to_memory(&image, &PngFile()[0], &size, 0, pixels.data(), 0, nullptr))
        return false;
    PngFile().resize(size);

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bf_bench_image_" + std::to_string(getpid()) + ".jpg")).string();
    if (!bf::misc::imagelib::SaveJpeg(bf::Utf8ToWide(path).c_str(), pixels.data(), kWidth, kHeight, 90))
        return false;
    std::ifstream in(path, std::ios::binary);
    JpegFile().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return !JpegFile().empty();
}

void SetSpeed(benchmark::State& state) {
    state.counters["MB/s"] = benchmark::Counter(kPixelBytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Our decode of a file in memory, as the game's loaders call it.
template <class Decoder>
bool DecodeOurs(const std::string& file) {
    Decoder decoder;
    bf::CImageBuffer image;
    const bool decoded = decoder.DecodeFromMemory(file.data(), file.size(), image);
    benchmark::DoNotOptimize(image.pixels);
    return decoded;
}

bool DecodeOurPng() { return DecodeOurs<bf::misc::imagelib::CPNGDecoder>(PngFile()); }
bool DecodeOurJpeg() { return DecodeOurs<bf::misc::imagelib::CJPEGDecoder>(JpegFile()); }

bool DecodePlainPng(std::vector<uint32_t>& pixels) {
    pixels.resize(size_t(kWidth) * kHeight);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, PngFile().data(), PngFile().size()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return false;
    benchmark::DoNotOptimize(pixels.data());
    return true;
}

// The plain loop: the library's memory source, one RGB row at a time.
bool DecodePlainJpeg(std::vector<unsigned char>& pixels) {
    pixels.resize(size_t(kWidth) * kHeight * 3);
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(JpegFile().data()),
                 static_cast<unsigned long>(JpegFile().size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const bool fits = info.output_width == unsigned(kWidth) && info.output_height == unsigned(kHeight) &&
                      info.output_components == 3;
    while (fits && info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (fits)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
    return fits;
}

void OurPng(benchmark::State& state) {
    for (auto _ : state)
        if (!DecodeOurPng())
            state.SkipWithError("decode failed");
    SetSpeed(state);
}
BENCHMARK(OurPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainPng(benchmark::State& state) {
    std::vector<uint32_t> pixels;
    for (auto _ : state)
        if (!DecodePlainPng(pixels))
            state.SkipWithError("read failed");
    SetSpeed(state);
}
BENCHMARK(PlainPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void OurJpeg(benchmark::State& state) {
    for (auto _ : state)
        if (!DecodeOurJpeg())
            state.SkipWithError("decode failed");
    SetSpeed(state);
}
BENCHMARK(OurJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainJpeg(benchmark::State& state) {
    std::vector<unsigned char> pixels;
    for (auto _ : state)
        if (!DecodePlainJpeg(pixels))
            state.SkipWithError("decode failed");
    SetSpeed(state);
}
BENCHMARK(PlainJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The paired rounds' medians, per kind: wall and processor milliseconds of
// ours and of the plain calls.
struct Paired {
    double ourWall = 0, ourCpu = 0, plainWall = 0, plainCpu = 0;
    int rounds = 0;
};
std::map<std::string, Paired>& PairedFigures() {
    static std::map<std::string, Paired> figures;
    return figures;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// One round decodes once each way, ours first in even rounds.
template <class Ours, class Plain>
void PairedRounds(benchmark::State& state, const char* kind, Ours ours, Plain plain) {
    std::vector<double> times[4]; // our wall, our CPU, plain wall, plain CPU
    int round = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursNow = (turn == 0) == (round % 2 == 0);
            const double wall = bench::WallMs(), cpu = bench::ThreadCpuMs();
            const bool decoded = oursNow ? ours() : plain();
            const int side = oursNow ? 0 : 2;
            times[side].push_back(bench::WallMs() - wall);
            times[side + 1].push_back(bench::ThreadCpuMs() - cpu);
            if (!decoded)
                state.SkipWithError(oursNow ? "our decode failed" : "the plain decode failed");
        }
        ++round;
    }
    Paired& figures = PairedFigures()[kind];
    figures = Paired{Median(times[0]), Median(times[1]), Median(times[2]), Median(times[3]), round};
    state.counters["ours_ms"] = figures.ourWall;
    state.counters["plain_ms"] = figures.plainWall;
    state.counters["ours_cpu_ms"] = figures.ourCpu;
    state.counters["plain_cpu_ms"] = figures.plainCpu;
}

void PairedPng(benchmark::State& state) {
    std::vector<uint32_t> pixels;
    PairedRounds(state, "Png", DecodeOurPng, [&pixels] { return DecodePlainPng(pixels); });
}
BENCHMARK(PairedPng)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinSeconds(2.0));

void PairedJpeg(benchmark::State& state) {
    std::vector<unsigned char> pixels;
    PairedRounds(state, "Jpeg", DecodeOurJpeg, [&pixels] { return DecodePlainJpeg(pixels); });
}
BENCHMARK(PairedJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::MinSeconds(2.0));

class SpeedReporter : public bench::CCheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        CCheckedReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto counter = run.counters.find("MB/s");
            if (run.run_type == Run::RT_Iteration && counter != run.counters.end())
                m_Speed[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = counter->second.value;
        }
    }
    std::map<std::string, double> m_Speed;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!MakeFiles()) {
        std::printf("image_decode: cannot make the test images\n");
        return 1;
    }
    SpeedReporter reporter;
    const int status = bench::RunRegistered(reporter);
    for (const char* kind : {"Png", "Jpeg"}) {
        const double ours = reporter.m_Speed[std::string("Our") + kind];
        const double plain = reporter.m_Speed[std::string("Plain") + kind];
        if (ours > 0 && plain > 0)
            std::printf("%s: ours %.0f MB/s, plain library calls %.0f MB/s (cases run apart)\n", kind, ours, plain);
        const Paired& paired = PairedFigures()[kind];
        if (paired.rounds > 0 && paired.plainWall > 0 && paired.plainCpu > 0)
            std::printf("%s, %d paired rounds: ours %.3f ms wall %.3f ms CPU, plain %.3f ms wall %.3f ms CPU: our "
                        "time %.2fx theirs wall, %.2fx CPU (target 1.1 or less)\n",
                        kind, paired.rounds, paired.ourWall, paired.ourCpu, paired.plainWall, paired.plainCpu,
                        paired.ourWall / paired.plainWall, paired.ourCpu / paired.plainCpu);
    }
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    benchmark::Shutdown();
    return status;
}
