// Video decode plus conversion at 1366 x 768, WebM (VP8) and Theora.
//
// The clips are made at each run by tools/make_bench_video.sh in a temporary
// folder (100 frames at 25 per second), or taken from --clips=FOLDER (holding
// bench.webm and bench.ogv) when given.
//
//  - Ours: a whole clip played through the video factory and the CVideo
//    interface, the way the game plays it: open (which shows the first
//    frame), then per frame the clock moves one frame time, Update and Draw,
//    until the position reaches the duration. Every frame is decoded on this
//    thread, converted to 32-bit ARGB in the video's frame buffer and copied
//    into its texture on the null device (CPU memory; no graphics card).
//    Draw is given no renderer: it draws nothing, but a kind that decodes in
//    Draw (Theora) still does. WebM once more with the thread pool started,
//    so that it decodes one frame ahead on a worker as in the game.
//  - ffmpeg decoding the same file to raw 4:2:0 video into /dev/null, wall
//    time of the whole process, with one thread and with its default.
//  - The conversion alone of one frame, for the breakdown.
//
// Prints frames per second and the ratio of our time to ffmpeg's after the
// runs (target: ours within 1.2 x of ffmpeg's). No figure is asserted.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ThreadPool.h"
#include "core/TimeManager.h"
#include "graphics/D3DDevice.h"
#include "graphics/TextureManager.h"
#include "graphics/Video.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "platform/WindowHeadless.h"

extern char** environ;

namespace {

using namespace bf;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1366, kHeight = 768;
constexpr int kClipFrames = 100; // what the script makes
constexpr int kFrameMs = 40;     // 25 frames per second
// A whole clip takes a few hundred milliseconds: several runs of each.
constexpr double kClipMinSeconds = 2.0;

enum Format { WebM, Theora, kFormats };
const char* const kNames[kFormats] = {"WebM", "Theora"};
const char* const kFiles[kFormats] = {"bench.webm", "bench.ogv"};

// Figures of the runs, per format: seconds per clip (0: not measured).
struct Figures {
    bool available = false;
    double oursSeconds = 0;
    int oursFrames = 0;
    double pooledSeconds = 0; // WebM decoding ahead on the thread pool
    double ffmpegSeconds[2] = {0, 0}; // one thread, default
};
Figures g_Figures[kFormats];
double g_ConvertMs = 0;    // one frame's conversion alone
bool g_MadeClips = false; // by the script, rather than given

// The frames of a clip: as many as our playing showed, else the script's.
int ClipFrames(Format format) {
    return g_Figures[format].oursFrames > 0 ? g_Figures[format].oursFrames : kClipFrames;
}

// ---- child processes -------------------------------------------------------------

// Runs the program with its arguments (no shell), its output to /dev/null
// when quiet; the exit status, or -1 when it could not be started.
int Run(const std::vector<std::string>& args, bool quiet) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- the engine on the null device -------------------------------------------------

CManualTimeSource g_Time{1000};

void StartEngine() {
    platform::headless::Enable(true);
    platform::WindowClass windowClass;
    windowClass.name = u"bench";
    windowClass.proc = &platform::DefWindowProc;
    platform::RegisterWindowClass(windowClass);
    platform::WindowHandle window =
        platform::CreateMainWindow(u"bench", u"video bench", platform::WS_POPUP, 0, 0, kWidth, kHeight);
    platform::SetDeviceBackend(platform::DeviceBackend::Null);
    platform::NullDevice().Reset();
    platform::NullDevice().windowWidth = kWidth;
    platform::NullDevice().windowHeight = kHeight;
    CD3DDevice::GetInstance().CreateOrReset(window, kWidth, kHeight, false);
    CTimeManager::GetInstance().SetTimeSource(g_Time);
    CTimeManager::GetInstance().Update();
}

// True when the factory opens the clip (the first frame then shown).
bool Opens(const char* file) {
    bool opened = false;
    std::unique_ptr<graphics::CVideo> video(graphics::CreateOpaqueVideo(file, &opened));
    return video && opened;
}

// Plays the whole clip once; the frames shown (the first one included), or
// 0 when it does not open or has no length.
int PlayWhole(const char* file) {
    platform::NullDevice().ClearRecord();
    bool opened = false;
    std::unique_ptr<graphics::CVideo> video(graphics::CreateOpaqueVideo(file, &opened));
    if (!video || !opened || video->GetDuration() == 0)
        return 0;
    // A step shows a new frame when it uploads to the texture.
    int frames = platform::NullDevice().Count("LockRect") > 0 ? 1 : 0;
    const uint32_t duration = video->GetDuration();
    while (video->GetPosition() < duration) {
        platform::NullDevice().ClearRecord();
        g_Time.Advance(kFrameMs);
        CTimeManager::GetInstance().Update();
        video->Update();
        video->Draw(nullptr, 0, 0);
        if (platform::NullDevice().Count("LockRect") > 0)
            ++frames;
    }
    video.reset();
    platform::NullDevice().ClearRecord();
    return frames;
}

// ---- benchmarks ------------------------------------------------------------------

// pooled: the thread pool runs, so a WebM video decodes the next frame on a
// worker while this thread uploads the current one, as in the game.
void Ours(benchmark::State& state, Format format, bool pooled) {
    if (pooled && !(mt::CThreadPool::Create() && mt::CThreadPool::GetInstance()->Start())) {
        mt::CThreadPool::Destroy();
        state.SkipWithError("the thread pool does not start");
        return;
    }
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        frames = PlayWhole(kFiles[format]);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (frames == 0) {
            state.SkipWithError("the clip does not play");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (pooled)
        mt::CThreadPool::Destroy();
    if (frames == 0)
        return;
    const double perClip = total / double(state.iterations());
    Figures& figures = g_Figures[format];
    if (pooled) {
        figures.pooledSeconds = perClip;
    } else {
        figures.oursSeconds = perClip;
        figures.oursFrames = frames;
    }
    state.counters["frames"] = frames;
    state.counters["fps"] = frames / perClip;
}

void Ffmpeg(benchmark::State& state, Format format, bool oneThread) {
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error"};
    if (oneThread)
        args.insert(args.end(), {"-threads", "1"});
    args.insert(args.end(), {"-i", kFiles[format], "-f", "rawvideo", "-pix_fmt", "yuv420p", "-y", "/dev/null"});
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int status = Run(args, false);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (status != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_Figures[format].ffmpegSeconds[oneThread ? 0 : 1] = total / double(state.iterations());
    state.counters["fps"] = ClipFrames(format) / (total / double(state.iterations()));
}

// The conversion of one 1366 x 768 frame from 4:2:0 planes.
void ConvertFrame(benchmark::State& state) {
    const int chromaWidth = (kWidth + 1) / 2, chromaHeight = (kHeight + 1) / 2;
    std::vector<uint8_t> luma(size_t(kWidth) * kHeight), cb(size_t(chromaWidth) * chromaHeight),
        cr(cb.size());
    for (size_t i = 0; i < luma.size(); ++i)
        luma[i] = uint8_t(i * 7 + i / kWidth);
    for (size_t i = 0; i < cb.size(); ++i) {
        cb[i] = uint8_t(i * 3);
        cr[i] = uint8_t(255 - i * 5);
    }
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4, 0xFF);
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        graphics::ConvertYuvToArgb(out.data(), kWidth, kHeight, kWidth, chromaWidth, chromaWidth, luma.data(),
                                   cb.data(), cr.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_ConvertMs = total * 1000 / double(state.iterations());
}

void PrintSummary(bool haveFfmpeg) {
    std::printf("\nvideo decode plus conversion, 1366 x 768, whole clip (open included):\n");
    for (int f = 0; f < kFormats; ++f) {
        const Figures& figures = g_Figures[f];
        if (!figures.available || figures.oursSeconds <= 0) {
            std::printf("  %-6s  %s\n", kNames[f], figures.available ? "not measured" : "not available");
            continue;
        }
        std::printf("  %-6s  ours: %7.1f fps (%d frames in %.1f ms)\n", kNames[f],
                    figures.oursFrames / figures.oursSeconds, figures.oursFrames, figures.oursSeconds * 1000);
        if (figures.pooledSeconds > 0)
            std::printf("          ours decoding ahead on the thread pool: %7.1f fps (%.1f ms)\n",
                        figures.oursFrames / figures.pooledSeconds, figures.pooledSeconds * 1000);
        if (g_MadeClips && figures.oursFrames != kClipFrames)
            std::printf("          warning: %d frames shown of the clip's %d\n", figures.oursFrames, kClipFrames);
        if (!haveFfmpeg)
            continue;
        const char* const how[2] = {"-threads 1", "default threads"};
        for (int t = 0; t < 2; ++t) {
            const double seconds = figures.ffmpegSeconds[t];
            if (seconds <= 0)
                continue;
            std::printf("          ffmpeg %-15s %7.1f fps (%.1f ms, process start included); ours / ffmpeg = "
                        "%.2f (target <= 1.2)\n",
                        how[t], ClipFrames(Format(f)) / seconds, seconds * 1000, figures.oursSeconds / seconds);
        }
    }
    if (g_ConvertMs > 0)
        std::printf("  conversion alone: %.2f ms a frame\n", g_ConvertMs);
}

} // namespace

int main(int argc, char** argv) {
    // A minimum time given on the command line replaces the one set here.
    bool minTimeGiven = false;
    for (int i = 1; i < argc; ++i)
        minTimeGiven = minTimeGiven || std::strncmp(argv[i], "--benchmark_min_time", 20) == 0;
    benchmark::Initialize(&argc, argv);
    std::string clips;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--clips=", 8) == 0)
            clips = argv[i] + 8;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const bool haveFfmpeg = Run({"ffmpeg", "-version"}, true) == 0;
    if (!haveFfmpeg)
        std::printf("ffmpeg is not available: its figures are left out\n");

    // The clips: made here in a temporary folder unless given.
    std::filesystem::path folder;
    if (clips.empty()) {
        if (!haveFfmpeg) {
            std::printf("no clips: without ffmpeg they cannot be made; give a folder with --clips=FOLDER\n");
            return 1;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "bf_bench_video_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::printf("cannot make a temporary folder\n");
            return 1;
        }
        folder = pattern;
        g_MadeClips = true;
        std::printf("making the 1366 x 768 clips in %s ...\n", folder.c_str());
        std::fflush(stdout);
        if (Run({BF_SOURCE_DIR "/tools/make_bench_video.sh", folder.string()}, false) != 0) {
            std::printf("tools/make_bench_video.sh failed\n");
            std::filesystem::remove_all(folder);
            return 1;
        }
    } else {
        folder = std::filesystem::absolute(clips);
    }
    // Videos are read through the virtual file system, relative to the
    // current folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    StartEngine();
    for (int f = 0; f < kFormats; ++f) {
        const bool exists = std::filesystem::exists(kFiles[f]);
        g_Figures[f].available = exists && Opens(kFiles[f]);
        if (!exists)
            std::printf("%s is not available: %s is missing\n", kNames[f], (folder / kFiles[f]).c_str());
        else if (!g_Figures[f].available)
            std::printf("%s is not available: the video factory does not open %s\n", kNames[f], kFiles[f]);
    }

    // Whole-clip runs: several of each unless the command line says otherwise.
    auto wholeClip = [minTimeGiven](benchmark::internal::Benchmark* b) {
        b->UseManualTime()->Unit(benchmark::kMillisecond);
        if (!minTimeGiven)
            b->MinTime(kClipMinSeconds);
    };
    for (int f = 0; f < kFormats; ++f) {
        if (!g_Figures[f].available)
            continue;
        const Format format = Format(f);
        const std::string name = kNames[f];
        wholeClip(benchmark::RegisterBenchmark(("Ours/" + name).c_str(), Ours, format, false));
        if (format == WebM)
            wholeClip(benchmark::RegisterBenchmark("Ours/WebM/pool", Ours, format, true));
        if (!haveFfmpeg)
            continue;
        wholeClip(benchmark::RegisterBenchmark(("Ffmpeg/" + name + "/threads:1").c_str(), Ffmpeg, format, true));
        wholeClip(benchmark::RegisterBenchmark(("Ffmpeg/" + name + "/default").c_str(), Ffmpeg, format, false));
    }
    benchmark::RegisterBenchmark("ConvertFrame", ConvertFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary(haveFfmpeg);

    std::filesystem::current_path(previous);
    if (g_MadeClips)
        std::filesystem::remove_all(folder);
    return 0;
}
