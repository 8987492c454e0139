// PNG and JPEG decoding from memory beside the same files decoded with the
// libraries' plain calls (libpng's simplified reader, libjpeg's plain
// decompress loop). Prints each speed in MB of decoded pixels a second and
// our time as a ratio of the plain calls' time (target 1.1 or less).
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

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

void OurPng(benchmark::State& state) {
    for (auto _ : state) {
        bf::misc::imagelib::CPNGDecoder decoder;
        bf::CImageBuffer image;
        if (!decoder.DecodeFromMemory(PngFile().data(), PngFile().size(), image))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels);
    }
    SetSpeed(state);
}
BENCHMARK(OurPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainPng(benchmark::State& state) {
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, PngFile().data(), PngFile().size()))
            state.SkipWithError("begin failed");
        image.format = PNG_FORMAT_BGRA;
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    SetSpeed(state);
}
BENCHMARK(PlainPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void OurJpeg(benchmark::State& state) {
    for (auto _ : state) {
        bf::misc::imagelib::CJPEGDecoder decoder;
        bf::CImageBuffer image;
        if (!decoder.DecodeFromMemory(JpegFile().data(), JpegFile().size(), image))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels);
    }
    SetSpeed(state);
}
BENCHMARK(OurJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainJpeg(benchmark::State& state) {
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(JpegFile().data()),
                     static_cast<unsigned long>(JpegFile().size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + size_t(info.output_scanline) * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    SetSpeed(state);
}
BENCHMARK(PlainJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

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
            std::printf("%s: ours %.0f MB/s, plain library calls %.0f MB/s: our time %.2fx theirs (target 1.1 or less)\n",
                        kind, ours, plain, plain / ours);
    }
    benchmark::Shutdown();
    return status;
}
