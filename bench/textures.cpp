// Texture benchmarks:
//  - the upload of a 1366 x 768 32-bit image into a surface on the OpenGL
//    device (SDL's offscreen driver unless a display is present);
//  - a video's new frame into its texture on that device, the two ways;
//  - texture lookups by image name over 2000 declared images;
//  - a scene whose declared PNG images take more than the texture manager's
//    128 MiB budget, drawn for 100 frames on the OpenGL device with loading
//    on demand: the surfaces loaded in each frame (every load after the
//    first frame is a texture the budget took away and the scene needed
//    again), and the main thread's processor and wall time per frame.
// Prints the figures after the runs.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "core/TimeManager.h"
#include "graphics/D3DDevice.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "graphics/Video.h"
#include "platform/Window.h"
#include "tests/graphics/TextureBlob.h"

namespace {

constexpr int kWidth = 1366, kHeight = 768;
constexpr int kImages = 2000;

// Filled by FigureReporter while the benchmarks run and printed by main afterwards; a benchmark
// that was filtered out or failed leaves its zero.
double g_UploadMs = 0;
double g_LookupsPerSecond = 0;

// A window of the given size with the OpenGL backend chosen and no device
// made yet.
class GlWindow {
public:
    // The device is made later, by the renderer's SetMode. Each benchmark therefore declares its
    // GlWindow before the renderer's scope, and the window outlives the device drawn through it.
    GlWindow(int width, int height) {
        platform::WindowClass windowClass;
        windowClass.name = u"bench";
        windowClass.proc = &platform::DefWindowProc;
        platform::RegisterWindowClass(windowClass);
        m_Window = platform::CreateMainWindow(u"bench", u"textures bench", platform::WS_POPUP, 0, 0, width, height);
        platform::SetDeviceBackend(platform::DeviceBackend::OpenGL);
        bf::CD3DDevice::GetInstance().ReleaseAll();
    }
    ~GlWindow() {
        platform::DestroyWindow(m_Window);
        platform::UnregisterWindowClass(u"bench");
    }
    platform::WindowHandle Get() const { return m_Window; }

private:
    platform::WindowHandle m_Window = nullptr;
};

// The window can be small because nothing is drawn to it; only the surface has the full 1366 x 768
// size.
void BM_UploadGl(benchmark::State& state) {
    GlWindow window(320, 200);
    {
        bf::CRenderer renderer;
        renderer.SetSourceSize(320, 200);
        renderer.SetMode(false, true, 320, 200);
        bf::CSurface* surface = bf::CTextureManager::GetInstance().CreateSurface(kWidth, kHeight);
        if (!window.Get() || renderer.IsDeviceLost() || !surface) {
            state.SkipWithError("no OpenGL device");
        } else {
            std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
            // Opaque pixels with scattered colours: pixel 1 is 2654435761 (0x9E3779B1) shifted
            // right by 8, giving 0xFF9E3779. The OR forces the alpha byte to 255 whatever the
            // shift leaves there.
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
            for (auto _ : state) {
                bool ok = surface->Upload(pixels.data());
                benchmark::DoNotOptimize(ok);
            }
            // Released while the device still exists, before ReleaseDevice below.
            surface->Release();
        }
        renderer.ReleaseDevice(false);
    }
    // 4,196,352 bytes an iteration. The count is widened to 64 bits first, so the product does not
    // overflow int.
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_UploadGl)->Unit(benchmark::kMillisecond);

// A video's new frame reaching its texture on the OpenGL device, at 1366 x
// 768 and 1920 x 1080: through the frame buffer and the surface's upload (a
// copy into staging memory, then the driver's), or written into the video
// texture's system-memory frame and copied by the device from that pixel
// buffer. The main thread's processor time per frame counts the calls only:
// in the game a worker writes the frame.
struct VideoFrameFigures {
    double cpuMs[2][2] = {}; // [size][through the frame buffer, system-memory frame]
};
// The first index matches the rows of kVideoSizes, the second is 0 for the frame buffer path and 1
// for the system-memory frame; main prints both side by side.
VideoFrameFigures g_VideoFrames;
const int kVideoSizes[2][2] = {{1366, 768}, {1920, 1080}};

// The first argument picks the size and the second the path. The framework's own timing includes
// filling the frame; the cpu sum leaves it out.
void BM_VideoFrameGl(benchmark::State& state) {
    const int size = int(state.range(0));
    const bool direct = state.range(1) != 0;
    const int width = kVideoSizes[size][0], height = kVideoSizes[size][1];
    GlWindow window(320, 200);
    double cpu = 0;
    {
        bf::CRenderer renderer;
        renderer.SetSourceSize(320, 200);
        renderer.SetMode(false, true, 320, 200);
        bf::graphics::CVideoTexture texture;
        if (!window.Get() || renderer.IsDeviceLost() || !texture.Ensure(width, height)) {
            state.SkipWithError("no OpenGL device");
        } else {
            // Also sets how many bytes fill covers, so the locked frame must hold at least width *
            // height * 4 bytes.
            std::vector<uint8_t> frame(size_t(width) * height * 4);
            uint32_t seed = 1;
            // Changes one byte in 64, enough to alter the frame at little cost. At offset 64 the
            // first call (seed 2) writes 128 and the second (seed 3) writes 192.
            auto fill = [&](uint8_t* bytes) {
                ++seed;
                for (size_t i = 0; i < frame.size(); i += 64)
                    bytes[i] = uint8_t(i * seed);
            };
            for (auto _ : state) {
                // Two timed stretches surround the fill: this one covers the lock, the second the
                // show or upload. On the frame buffer path this stretch holds no call.
                double start = bench::ThreadCpuMs();
                uint8_t* bits = direct ? texture.LockFrame() : nullptr;
                cpu += bench::ThreadCpuMs() - start;
                // The null test has to come before the fill, which writes through the pointer; the
                // break is needed because SkipWithError does not leave the loop by itself.
                if (direct && !bits) {
                    state.SkipWithError("no system-memory frame");
                    break;
                }
                fill(direct ? bits : frame.data());
                start = bench::ThreadCpuMs();
                if (direct)
                    texture.ShowFrame();
                else
                    texture.Upload(frame.data());
                cpu += bench::ThreadCpuMs() - start;
            }
        }
        // Runs on the error path too, and before the device is released.
        texture.Drop();
        renderer.ReleaseDevice(false);
    }
    // A benchmark skipped before its loop has no iterations to divide by. The framework may call
    // this function several times while it settles the iteration count; the last call's figure
    // stays.
    if (state.iterations() > 0) {
        g_VideoFrames.cpuMs[size][direct ? 1 : 0] = cpu / double(state.iterations());
        state.counters["main_cpu_ms_per_frame"] = cpu / double(state.iterations());
    }
}
// Four runs: each of the two sizes with each of the two paths.
BENCHMARK(BM_VideoFrameGl)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State& state) {
    std::vector<std::string> names;
    std::vector<bf::test::ImageDecl> images;
    for (int i = 0; i < kImages; ++i) {
        // Starting at 100000 gives names of equal length, image_100000 to image_101999, that
        // differ only in their last digits.
        names.push_back("image_" + std::to_string(100000 + i));
        images.push_back({names.back(), 0});
    }
    const std::vector<uint8_t> blob = bf::test::MakeBlob({{"atlas.png", 1024, 1024}}, images);
    bf::CTextureDeclarations declarations(blob.data(), uint32_t(blob.size()));
    bf::CTextureManager& manager = bf::CTextureManager::GetInstance();
    // The manager is a singleton shared with the other benchmarks, so it is reset before these
    // declarations go in and again before the local blob behind them is destroyed.
    manager.ResetForTests();
    manager.BuildTextures(declarations);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.GetTexture(names[i].c_str()));
        // 7 and 2000 share no factor, so the 2000 names each come up once before any repeats, and
        // neighbours are not asked for in turn. From 1995 the index wraps to 2.
        i = (i + 7) % names.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    manager.ResetForTests();
}
BENCHMARK(BM_Lookup);

// ---- a scene over the budget ------------------------------------------------------

constexpr int kSceneSurfaces = 36; // of 1024 x 1024: 144 MiB against 128 MiB
constexpr int kSceneSide = 1024;
constexpr int kSceneFrames = 100;

// A PNG of 8-bit RGBA rows (no filtering), deflated by zlib.
bool WritePng(const std::string& path, int width, int height, uint32_t seed) {
    // Each row is one filter byte of 0 followed by its pixels: 1024 rows of 4097 bytes make
    // 4,195,328 for a scene image.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            // The seed shifts red and green, so the images differ from one another; the casts let
            // values wrap at 256.
            raw.push_back(uint8_t(x + seed));
            raw.push_back(uint8_t(y ^ seed));
            raw.push_back(uint8_t((x * y) >> 6));
            raw.push_back(255);
        }
    }
    // compressBound gives the worst case, so the buffer is large enough for data that does not
    // shrink. compress2 reads packedSize as the room available and overwrites it with the length
    // used.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 1) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string file("\x89PNG\r\n\x1a\n", 8);
    // PNG stores its integers with the high byte first: 1024 is written as 00 00 04 00.
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(char(v >> shift));
    };
    // The length counts the data alone, while the checksum covers the type and the data. An empty
    // IEND thus has length 0 and a checksum over four bytes. The type must be four characters.
    auto chunk = [&](const char* type, const std::string& data) {
        be32(file, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        file += body;
        be32(file, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string header;
    be32(header, uint32_t(width));
    be32(header, uint32_t(height));
    // The explicit length keeps the zero bytes, which would otherwise end the string after two.
    // With width and height this makes the 13 bytes of the header.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    chunk("IHDR", header);
    chunk("IDAT", std::string(packed.begin(), packed.end()));
    chunk("IEND", "");
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first in the test so that the file is closed even after a short write; a
    // failure to flush at closing also counts as failure.
    return std::fclose(out) == 0 && ok;
}

// The first figures belong to frame 0 alone; the later ones are means over the remaining 99
// frames. ran stays false when the scene was skipped, and main then prints nothing for it.
struct SceneFigures {
    double firstLoads = 0, laterLoads = 0; // per frame
    double firstCpuMs = 0, firstWallMs = 0, laterCpuMs = 0, laterWallMs = 0;
    uint32_t videoMemory = 0;
    bool ran = false;
};
SceneFigures g_Scene;

// The scene draws 36 images of 4 MiB in each frame, so one frame asks for more than the budget
// holds at once.
void BM_SceneOverBudget(benchmark::State& state) {
    char folder[] = "/tmp/bench_textures_XXXXXX";
    char previous[4096];
    // mkdtemp fills in the folder's name in place. The old working directory is kept for the way
    // back, and entering the folder matters because the image paths are bare file names.
    if (!mkdtemp(folder) || !getcwd(previous, sizeof previous) || chdir(folder) != 0) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<bf::test::SurfaceDecl> surfaces;
    std::vector<bf::test::ImageDecl> images;
    bool written = true;
    for (int i = 0; i < kSceneSurfaces; ++i) {
        const std::string id = "scene_" + std::to_string(100 + i);
        surfaces.push_back({id + ".png", kSceneSide, kSceneSide});
        images.push_back({id, i});
        // Once one write fails, the rest are skipped; the error is reported further down, so the
        // clean-up at the end still runs.
        written = written && WritePng(surfaces.back().path, kSceneSide, kSceneSide, uint32_t(i * 37));
    }
    const std::vector<uint8_t> blob = bf::test::MakeBlob(surfaces, images);
    bf::CTextureDeclarations declarations(blob.data(), uint32_t(blob.size()));

    GlWindow window(kWidth, kHeight);
    // Frames 16 ms apart, whatever they take; the time manager keeps the
    // clock to the end of the process.
    static bf::CManualTimeSource clock(1000);
    bf::CTimeManager& time = bf::CTimeManager::GetInstance();
    time.SetTimeSource(clock);
    // Gives the time manager the manual clock's starting time before the first frame.
    time.Update();
    bf::CTextureManager& manager = bf::CTextureManager::GetInstance();
    manager.ResetForTests();
    manager.BuildTextures(declarations);
    {
        bf::CRenderer renderer;
        renderer.SetSourceSize(kWidth, kHeight);
        renderer.SetMode(false, true, kWidth, kHeight);
        if (!written || !window.Get() || renderer.IsDeviceLost()) {
            state.SkipWithError(written ? "no OpenGL device" : "cannot write the images");
        } else {
            // Looked up once here, so the frame times contain drawing and loading but no search by
            // name.
            std::vector<bf::CTexture*> textures;
            for (const bf::test::ImageDecl& image : images)
                textures.push_back(manager.GetTexture(image.id.c_str()));
            for (auto _ : state) {
                SceneFigures figures;
                for (int frame = 0; frame < kSceneFrames; ++frame) {
                    // The measured span runs from before BeginFrame until after the clock update,
                    // so it takes in the whole frame.
                    const double cpu = bench::ThreadCpuMs(), wall = bench::WallMs();
                    int loads = 0;
                    renderer.BeginFrame();
                    for (size_t i = 0; i < textures.size(); ++i) {
                        // Drawing a surface that is not resident loads it.
                        loads += textures[i]->GetSurface()->PeekD3DTexture() ? 0 : 1;
                        // Nine columns by four rows, using integer division for the row. The last
                        // image, 35, lands at x 1200, y 570 and ends at 1340 by 750, inside the
                        // 1366 x 768 screen.
                        const float x = float(i % 9) * 150, y = float(i / 9) * 190;
                        renderer.DrawTexture(textures[i], bf::CRectF(x, y, 140, 180), textures[i]->GetUVRect(),
                                             bf::CColor());
                    }
                    renderer.EndFrame();
                    clock.Advance(16);
                    time.Update();
                    const double cpuMs = bench::ThreadCpuMs() - cpu, wallMs = bench::WallMs() - wall;
                    if (frame == 0) {
                        figures.firstLoads = loads;
                        figures.firstCpuMs = cpuMs;
                        figures.firstWallMs = wallMs;
                    } else {
                        // Each frame adds its share of the mean: one frame with 36 reloads among
                        // 99 raises it by about 0.36.
                        figures.laterLoads += double(loads) / (kSceneFrames - 1);
                        figures.laterCpuMs += cpuMs / (kSceneFrames - 1);
                        figures.laterWallMs += wallMs / (kSceneFrames - 1);
                    }
                }
                // Read before ReleaseAll below, to show what the scene held after its last frame.
                figures.videoMemory = manager.GetVideoMemory();
                figures.ran = true;
                g_Scene = figures;
                // The next round starts from nothing loaded.
                state.PauseTiming();
                manager.ReleaseAll();
                state.ResumeTiming();
            }
        }
        renderer.ReleaseDevice(false);
    }
    // The manager drops the declarations before they and their blob go out of scope.
    manager.ResetForTests();
    // The files go first, while the working directory is still the temporary folder, because their
    // names are relative. rmdir takes only an empty folder, and runs after the process has moved
    // back out.
    for (const bf::test::SurfaceDecl& surface : surfaces)
        std::remove(surface.path.c_str());
    if (chdir(previous) != 0 || rmdir(folder) != 0)
        std::fprintf(stderr, "could not remove %s\n", folder);
}
// One iteration is already 100 frames, so the framework is kept from repeating the scene to reach
// its minimum time.
BENCHMARK(BM_SceneOverBudget)->Unit(benchmark::kMillisecond)->Iterations(1);

// Picks the two figures main needs out of the results, then hands the full list, failed runs
// included, to the base reporter.
class FigureReporter : public bench::CCheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // The adjusted time is per iteration in the run's own unit: 2.5 in milliseconds is
            // divided by 1000 to give 0.0025 s, which becomes 2.5 ms again for the upload.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // rfind from position 0 is a starts-with test, needed because the full name can carry
            // suffixes after the function's name.
            if (run.benchmark_name().rfind("BM_UploadGl", 0) == 0)
                g_UploadMs = seconds * 1000;
            else if (run.benchmark_name().rfind("BM_Lookup", 0) == 0 && seconds > 0)
                g_LookupsPerSecond = 1 / seconds;
        }
        CCheckedReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    // Must come before a window is made. The last argument 0 keeps a driver the caller has already
    // chosen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    // The reporter has filled the upload and lookup figures by the time this returns; the printing
    // below depends on that.
    const int status = bench::RunRegistered(reporter);
    benchmark::Shutdown();
    std::printf("\nupload of a %d x %d texture on the OpenGL device: %.3f ms\n", kWidth, kHeight, g_UploadMs);
    for (int size = 0; size < 2; ++size)
        std::printf("a video's new %d x %d frame into its texture on the OpenGL device, main-thread CPU: %.3f ms "
                    "through the frame buffer and staging, %.3f ms from the system-memory frame\n",
                    kVideoSizes[size][0], kVideoSizes[size][1], g_VideoFrames.cpuMs[size][0],
                    g_VideoFrames.cpuMs[size][1]);
    std::printf("texture lookups by name (%d images): %.1f million per second\n", kImages, g_LookupsPerSecond / 1e6);
    if (g_Scene.ran) {
        // The product is taken before the shift: 36 * 1024 * 1024 * 4 is 150,994,944, which fits
        // an int and gives 144 MiB.
        std::printf("scene of %d images of %dx%d (%d MiB) over the %u MiB budget, %d frames:\n", kSceneSurfaces,
                    kSceneSide, kSceneSide, kSceneSurfaces * kSceneSide * kSceneSide * 4 >> 20,
                    bf::CTextureManager::kDefaultBudget >> 20, kSceneFrames);
        std::printf("  first frame: %.0f loads, %.1f ms main-thread CPU, %.1f ms wall\n", g_Scene.firstLoads,
                    g_Scene.firstCpuMs, g_Scene.firstWallMs);
        std::printf("  later frames: %.2f loads per frame (target 0), %.2f ms main-thread CPU, %.2f ms wall per "
                    "frame; %u MiB in use at the end\n",
                    g_Scene.laterLoads, g_Scene.laterCpuMs, g_Scene.laterWallMs, g_Scene.videoMemory >> 20);
    }
    return status;
}
