// Video decode plus conversion, WebM (VP8) and Theora, at 1366 x 768 and
// 1920 x 1080.
//
// The clips are made at each run by tools/make_bench_video.sh in a temporary
// folder (100 frames at 25 per second), or taken from --clips=FOLDER (holding
// bench.webm, bench.ogv, bench1080.webm and bench1080.ogv) when given. In
// the short mode (BF_BENCH_SHORT=1) without ffmpeg, the demo's 1366 x 768
// menu video and a small Theora test clip stand in for the 1366 x 768 pair.
//
//  - Ours: a whole clip played through the video factory and the CVideo
//    interface, the way the game plays it: open (which shows the first
//    frame), then per frame the clock moves one frame time, Update and Draw,
//    until the position reaches the duration. Every frame is decoded and
//    converted to 32-bit ARGB, by WebM straight into the system-memory
//    texture the device uploads from, by Theora into its frame buffer,
//    which is copied into the texture, and uploaded to the graphics card:
//    on the OpenGL device (SDL's offscreen driver unless a display is set),
//    drawn through the renderer each frame, so that the figures hold what
//    the game's main thread pays for the upload. The frame's begin and
//    present are left out of the figures, its flush (where a draw waits
//    for a frame still being copied) is in. The frames a clip shows are
//    counted once on the null device (each new frame locks a texture
//    there). Once on this thread alone, and once with the thread pool
//    started, so that the next frame decodes on a worker as in the game;
//    each with the device's copies on its upload thread (as the game runs)
//    and on this thread (as before that thread). For each, the main
//    thread's processor time per new frame (CLOCK_THREAD_CPUTIME_ID) beside
//    the wall time, and apart from it the open (the file read, the duration
//    found, the first frame decoded) and each later new frame, which is
//    what a playing video costs a frame.
//  - libvpx and libtheora called directly on the same files in this process
//    (libwebm's index for the VP8 frame positions, libogg for the Theora
//    packets): decode only, and decode plus the same conversion.
//  - ffmpeg decoding the same file to raw 4:2:0 video into /dev/null with one
//    thread: its own -benchmark figure (the decode loop, processor and real
//    time) and the wall time of the whole process.
//  - The conversion alone of one frame, for the breakdown.
//  - The upload alone: a frame converted by another thread into the memory
//    LockFrame gave, then ShowFrame on this thread and the draw that shows
//    it, at both sizes, the copy on the upload thread and on this thread;
//    the processor time is what the main thread pays the device per new
//    frame, the wall time holds the wait for a copy still going.
//
// Prints the figures and the ratios after the runs (targets: ours within
// 1.2 x of the direct library decode plus conversion; at most 1 ms of the
// main thread per new WebM frame). No figure is asserted.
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
#include <thread>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include "bench/BenchClock.h"
#include "bench/BenchMain.h"
#include "core/ThreadPool.h"
#include "core/TimeManager.h"
#include "graphics/D3DDevice.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "graphics/Video.h"
#include "graphics/WebmVideo.h"
#include "platform/GlDevice.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"

extern char** environ;

namespace {

using namespace bf;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1366, kHeight = 768;
constexpr int kClipFrames = 100; // what the script makes
constexpr int kFrameMs = 40;     // 25 frames per second
// A whole clip takes a few hundred milliseconds: several runs of each.
constexpr double kClipMinSeconds = 2.0;

// The clips: two formats at two sizes.
enum Format { WebM, Theora, WebM1080, Theora1080, kFormats };
const char* const kNames[kFormats] = {"WebM 1366x768", "Theora 1366x768", "WebM 1920x1080", "Theora 1920x1080"};
const char* const kIds[kFormats] = {"WebM", "Theora", "WebM1080", "Theora1080"};
const char* const kFiles[kFormats] = {"bench.webm", "bench.ogv", "bench1080.webm", "bench1080.ogv"};
bool IsWebM(Format format) { return format == WebM || format == WebM1080; }

// Figures of one way of playing a clip.
struct Run {
    double wallSeconds = 0;   // per clip
    double mainCpuSeconds = 0; // per clip, the calling thread's processor time
    // Of that processor time, per clip: the open (the first frame shown
    // included), and the steps that show the other frames.
    double openCpuSeconds = 0;
    double stepsCpuSeconds = 0;
};

// Figures of the runs, per format (0: not measured).
struct Figures {
    bool available = false;
    Run ours, pooled;          // alone; with the thread pool
    // The same with the device's copies on this thread, as before the
    // upload thread.
    Run oursMainCopy, pooledMainCopy;
    int oursFrames = 0;
    Run direct[2];             // the library itself: decode only, decode plus conversion
    int directFrames = 0;
    double ffmpegSeconds = 0;  // the whole process, one thread
    double ffmpegBench[2] = {0, 0}; // its -benchmark figure: processor (user + system), real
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
// when quiet and its error output to errorsTo when given; the exit status,
// or -1 when it could not be started.
int Spawn(const std::vector<std::string>& args, bool quiet, const char* errorsTo = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errorsTo)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsTo, O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
platform::WindowHandle g_Window = nullptr;

// A window on SDL's video driver, for either device.
bool StartEngine() {
    platform::WindowClass windowClass;
    windowClass.name = u"bench";
    windowClass.proc = &platform::DefWindowProc;
    platform::RegisterWindowClass(windowClass);
    g_Window = platform::CreateMainWindow(u"bench", u"video bench", platform::WS_POPUP, 0, 0, kWidth, kHeight);
    CTimeManager::GetInstance().SetTimeSource(g_Time);
    CTimeManager::GetInstance().Update();
    return g_Window != nullptr;
}

// On the OpenGL device, the renderer the videos draw through.
std::unique_ptr<CRenderer> g_Renderer;

// Makes the device of that backend the current one, through a renderer on
// the OpenGL device; false when it cannot be created.
bool UseDevice(platform::DeviceBackend backend) {
    g_Renderer.reset();
    CD3DDevice::GetInstance().ReleaseAll();
    platform::SetDeviceBackend(backend);
    if (backend == platform::DeviceBackend::Null) {
        platform::NullDevice().Reset();
        platform::NullDevice().windowWidth = kWidth;
        platform::NullDevice().windowHeight = kHeight;
        return CD3DDevice::GetInstance().CreateOrReset(g_Window, kWidth, kHeight, false);
    }
    g_Renderer.reset(new CRenderer);
    g_Renderer->SetSourceSize(kWidth, kHeight);
    g_Renderer->SetMode(false, true, kWidth, kHeight);
    return !g_Renderer->IsDeviceLost();
}

// On the OpenGL device: a frame of the renderer around `step`, whose
// processor and wall milliseconds (the frame's own begin and present left
// out) are added. Elsewhere the step alone, timed.
template <class Step>
void TimedFrame(double* cpuMs, double* wallMs, Step step) {
    const bool frame = g_Renderer && g_Renderer->BeginFrame();
    const double cpuStart = bench::ThreadCpuMs(), wallStart = bench::WallMs();
    step(frame ? g_Renderer.get() : nullptr);
    if (frame)
        g_Renderer->Flush(); // the draws reach the device: a frame still being copied is waited for
    *cpuMs += bench::ThreadCpuMs() - cpuStart;
    *wallMs += bench::WallMs() - wallStart;
    if (frame)
        g_Renderer->EndFrame();
}

bool g_OnNullDevice = false;

// Where the device copies frames while a case runs: on this thread when
// asked, on its upload thread again at the end, however the case ends.
struct CopiesOnThisThread {
    explicit CopiesOnThisThread(bool on) { platform::SetGlUploadsOnDrawingThread(on); }
    ~CopiesOnThisThread() { platform::SetGlUploadsOnDrawingThread(false); }
    CopiesOnThisThread(const CopiesOnThisThread&) = delete;
    CopiesOnThisThread& operator=(const CopiesOnThisThread&) = delete;
};

// True when the factory opens the clip (the first frame then shown).
bool Opens(const char* file) {
    bool opened = false;
    std::unique_ptr<graphics::CVideo> video(graphics::CreateOpaqueVideo(file, &opened));
    return video && opened;
}

// The calling thread's processor milliseconds of one play: the open (which
// shows the first frame) and the steps after it; and the wall milliseconds
// of both.
struct MainThreadMs {
    double open = 0;
    double steps = 0;
    double wall = 0;
};

// Plays the whole clip once, drawing each frame on the OpenGL device; on
// the null device the frames shown (the first one included), elsewhere 1;
// 0 when it does not open or has no length.
int PlayWhole(const char* file, MainThreadMs* cpu = nullptr) {
    platform::NullDevice().ClearRecord();
    bool opened = false;
    MainThreadMs spent;
    std::unique_ptr<graphics::CVideo> video;
    TimedFrame(&spent.open, &spent.wall, [&](CRenderer* renderer) {
        video.reset(graphics::CreateOpaqueVideo(file, &opened));
        if (video && opened)
            video->Draw(renderer, 0, 0);
    });
    if (!video || !opened || video->GetDuration() == 0)
        return 0;
    // A step shows a new frame when it fills a texture (WebM locks the
    // memory of the frame after the one it shows).
    int frames = platform::NullDevice().Count("LockRect") > 0 ? 1 : 0;
    const uint32_t duration = video->GetDuration();
    while (video->GetPosition() < duration) {
        platform::NullDevice().ClearRecord();
        g_Time.Advance(kFrameMs);
        CTimeManager::GetInstance().Update();
        TimedFrame(&spent.steps, &spent.wall, [&](CRenderer* renderer) {
            video->Update();
            video->Draw(renderer, 0, 0);
        });
        if (platform::NullDevice().Count("LockRect") > 0)
            ++frames;
    }
    if (cpu) {
        cpu->open += spent.open;
        cpu->steps += spent.steps;
        cpu->wall += spent.wall;
    }
    video.reset();
    platform::NullDevice().ClearRecord();
    return g_OnNullDevice ? frames : 1;
}

// ---- benchmarks ------------------------------------------------------------------

// pooled: the thread pool runs, so a video decodes and converts the next
// frame on a worker while this thread shows the current one, as in the
// game. mainThreadCopies: the device copies each frame into its texture on
// this thread, as before the upload thread.
void Ours(benchmark::State& state, Format format, bool pooled, bool mainThreadCopies) {
    if (pooled && !(mt::CThreadPool::Create() && mt::CThreadPool::GetInstance()->Start())) {
        mt::CThreadPool::Destroy();
        state.SkipWithError("the thread pool does not start");
        return;
    }
    const CopiesOnThisThread copies(mainThreadCopies);
    MainThreadMs parts;
    int frames = 0;
    for (auto _ : state) {
        const double wallBefore = parts.wall;
        frames = PlayWhole(kFiles[format], &parts) > 0 ? g_Figures[format].oursFrames : 0;
        if (frames == 0) {
            state.SkipWithError("the clip does not play");
            break;
        }
        state.SetIterationTime((parts.wall - wallBefore) / 1000);
    }
    if (pooled)
        mt::CThreadPool::Destroy();
    if (frames == 0)
        return;
    const double runs = double(state.iterations());
    const Run run{parts.wall / 1000 / runs, (parts.open + parts.steps) / 1000 / runs, parts.open / 1000 / runs,
                  parts.steps / 1000 / runs};
    Figures& figures = g_Figures[format];
    (pooled ? (mainThreadCopies ? figures.pooledMainCopy : figures.pooled)
            : (mainThreadCopies ? figures.oursMainCopy : figures.ours)) = run;
    state.counters["frames"] = frames;
    state.counters["fps"] = frames / run.wallSeconds;
    state.counters["main_cpu_ms_per_frame"] = run.mainCpuSeconds * 1000 / frames;
    state.counters["open_cpu_ms"] = run.openCpuSeconds * 1000;
    if (frames > 1)
        state.counters["step_cpu_ms_per_frame"] = run.stepsCpuSeconds * 1000 / (frames - 1);
}

// ---- the libraries called directly ----------------------------------------------

// Decodes every frame of the VP8 track with libvpx (at the positions of
// libwebm's index, as ours reads them), converting each when asked; the
// frames decoded, 0 on failure.
int DecodeVp8Directly(const char* file, bool convert, std::vector<uint8_t>& out) {
    graphics::CWebMDecoder index;
    if (!index.Open(file))
        return 0;
    graphics::BFMkvReader reader;
    if (reader.Open(file) != 0)
        return 0;
    vpx_codec_ctx_t codec;
    if (vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
        return 0;
    out.resize(size_t(index.GetWidth()) * size_t(index.GetHeight()) * 4);
    std::vector<uint8_t> data;
    int frames = 0;
    for (const graphics::WebMBlock& block : index.GetBlocks()) {
        data.resize(block.size);
        if (reader.Read(int64_t(block.position), long(block.size), data.data()) != 0 ||
            vpx_codec_decode(&codec, data.data(), block.size, nullptr, 0) != VPX_CODEC_OK)
            break;
        vpx_codec_iter_t iterator = nullptr;
        if (const vpx_image_t* image = vpx_codec_get_frame(&codec, &iterator)) {
            ++frames;
            if (convert) {
                graphics::VpxImageView view;
                view.width = int(image->d_w);
                view.height = int(image->d_h);
                for (int p = 0; p < 3; ++p) {
                    view.planes[p] = image->planes[p];
                    view.strides[p] = image->stride[p];
                }
                graphics::ConvertVpxImage(out.data(), view);
            }
        }
    }
    vpx_codec_destroy(&codec);
    return frames;
}

// Decodes every frame of the first Theora stream with libogg and libtheora,
// converting each new picture when asked; the frames decoded (repeated ones
// included), 0 on failure.
int DecodeTheoraDirectly(const char* file, bool convert, std::vector<uint8_t>& out) {
    FILE* in = std::fopen(file, "rb");
    if (!in)
        return 0;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream{};
    bool haveStream = false;
    th_info info;
    th_comment comment;
    th_info_init(&info);
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    int headers = 0, frames = 0;
    bool failed = false;
    ogg_page page;
    ogg_packet packet;
    for (bool end = false; !end && !failed;) {
        while (ogg_sync_pageout(&sync, &page) != 1) {
            char* buffer = ogg_sync_buffer(&sync, 65536);
            const size_t n = std::fread(buffer, 1, 65536, in);
            ogg_sync_wrote(&sync, long(n));
            if (n == 0) {
                end = true;
                break;
            }
        }
        if (end)
            break;
        if (!haveStream) {
            if (!ogg_page_bos(&page))
                continue;
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            haveStream = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0)
            continue; // another stream's page
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (headers < 3) {
                if (th_decode_headerin(&info, &comment, &setup, &packet) <= 0) {
                    failed = true;
                    break;
                }
                if (++headers == 3) {
                    decoder = th_decode_alloc(&info, setup);
                    out.resize(size_t(info.frame_width) * info.frame_height * 4);
                    if (!decoder)
                        failed = true;
                }
                continue;
            }
            const int result = th_decode_packetin(decoder, &packet, nullptr);
            if (result != 0 && result != TH_DUPFRAME)
                continue;
            ++frames;
            th_ycbcr_buffer buffer;
            if (convert && result == 0 && th_decode_ycbcr_out(decoder, buffer) == 0) {
                graphics::TheoraPicture picture;
                picture.lumaWidth = buffer[0].width;
                picture.lumaHeight = buffer[0].height;
                picture.lumaStride = buffer[0].stride;
                picture.chromaWidth = buffer[1].width;
                picture.chromaHeight = buffer[1].height;
                picture.chromaStride = buffer[1].stride;
                picture.luma = buffer[0].data;
                picture.cb = buffer[1].data;
                picture.cr = buffer[2].data;
                graphics::ConvertTheoraImage(out.data(), picture);
            }
        }
    }
    if (decoder)
        th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    if (haveStream)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    std::fclose(in);
    return failed ? 0 : frames;
}

void Direct(benchmark::State& state, Format format, bool convert) {
    std::vector<uint8_t> out;
    double total = 0, cpu = 0;
    int frames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = bench::ThreadCpuMs();
        frames = IsWebM(format) ? DecodeVp8Directly(kFiles[format], convert, out)
                                : DecodeTheoraDirectly(kFiles[format], convert, out);
        cpu += (bench::ThreadCpuMs() - cpuStart) / 1000;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (frames == 0) {
            state.SkipWithError("the library does not decode the clip");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Figures& figures = g_Figures[format];
    figures.direct[convert ? 1 : 0] = Run{total / double(state.iterations()), cpu / double(state.iterations())};
    figures.directFrames = frames;
    state.counters["fps"] = frames / figures.direct[convert ? 1 : 0].wallSeconds;
}

// ffmpeg's decode with one thread: the whole process's wall time, and the
// figure of its own -benchmark option ("bench: utime=...s stime=...s
// rtime=...s"), which leaves out its start and probing.
void Ffmpeg(benchmark::State& state, Format format, const std::string& errorsFile) {
    const std::vector<std::string> args = {"ffmpeg",  "-nostdin", "-hide_banner", "-nostats", "-v",
                                           "info",    "-benchmark", "-threads",  "1",        "-i",
                                           kFiles[format], "-f",     "rawvideo", "-pix_fmt", "yuv420p",
                                           "-y",      "/dev/null"};
    double total = 0, benchCpu = 0, benchReal = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int status = Spawn(args, true, errorsFile.c_str());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (status != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        double user = 0, system = 0, real = 0;
        if (FILE* errors = std::fopen(errorsFile.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, errors))
                if (std::sscanf(line, "bench: utime=%lfs stime=%lfs rtime=%lfs", &user, &system, &real) == 3)
                    break;
            std::fclose(errors);
        }
        benchCpu += user + system;
        benchReal += real;
    }
    const double runs = double(state.iterations());
    Figures& figures = g_Figures[format];
    figures.ffmpegSeconds = total / runs;
    figures.ffmpegBench[0] = benchCpu / runs;
    figures.ffmpegBench[1] = benchReal / runs;
    state.counters["fps"] = ClipFrames(format) / figures.ffmpegSeconds;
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

// The main thread's part of showing one frame that another thread
// converted, on the OpenGL device: LockFrame (the system-memory texture's
// memory handed out), then, once a thread has converted a frame into it,
// ShowFrame (the upload into the texture drawn, or its hand-over to the
// upload thread), then the frame's draw of it (which waits for a copy still
// on the upload thread).
struct UploadFigures {
    double lockCpuMs = 0, showCpuMs = 0, showWallMs = 0, drawCpuMs = 0, drawWallMs = 0;
};
UploadFigures g_Upload[2][2]; // [1366 x 768, 1920 x 1080][upload thread, main thread]

void UploadFrame(benchmark::State& state, int size, bool mainThreadCopies) {
    const CopiesOnThisThread copies(mainThreadCopies);
    const int width = size == 0 ? kWidth : 1920, height = size == 0 ? kHeight : 1080;
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    std::vector<uint8_t> luma(size_t(width) * height, 0x80), chroma(size_t(chromaWidth) * chromaHeight, 0x60);
    graphics::CVideoTexture texture;
    if (!texture.Ensure(width, height)) {
        state.SkipWithError("no surface");
        return;
    }
    double lockCpu = 0, showCpu = 0, showWall = 0, drawCpu = 0, drawWall = 0;
    for (auto _ : state) {
        const double lockStart = bench::ThreadCpuMs();
        uint8_t* frame = texture.LockFrame();
        lockCpu += bench::ThreadCpuMs() - lockStart;
        if (!frame) {
            state.SkipWithError("the device gives no system-memory texture");
            return;
        }
        std::thread converter([&] {
            graphics::ConvertYuvToArgb(frame, width, height, width, chromaWidth, chromaWidth, luma.data(),
                                       chroma.data(), chroma.data());
        });
        converter.join();
        const double showStart = bench::ThreadCpuMs(), wallStart = bench::WallMs();
        texture.ShowFrame();
        showCpu += bench::ThreadCpuMs() - showStart;
        const double wall = bench::WallMs() - wallStart;
        showWall += wall;
        const double drawWallBefore = drawWall;
        TimedFrame(&drawCpu, &drawWall, [&](CRenderer* renderer) { texture.Draw(renderer, 0, 0, -1, -1, nullptr); });
        state.SetIterationTime((wall + drawWall - drawWallBefore) / 1000);
    }
    const double runs = double(state.iterations());
    UploadFigures& figures = g_Upload[size][mainThreadCopies ? 1 : 0];
    figures = UploadFigures{lockCpu / runs, showCpu / runs, showWall / runs, drawCpu / runs, drawWall / runs};
    state.counters["lock_cpu_ms"] = figures.lockCpuMs;
    state.counters["show_cpu_ms"] = figures.showCpuMs;
    state.counters["draw_cpu_ms"] = figures.drawCpuMs;
}

void PrintSummary(bool haveFfmpeg) {
    std::printf("\nvideo decode plus conversion, whole clip (open included); wall ms per clip, and the main "
                "thread's processor ms per new frame:\n");
    for (int f = 0; f < kFormats; ++f) {
        const Figures& figures = g_Figures[f];
        if (!figures.available || figures.ours.wallSeconds <= 0) {
            std::printf("  %-17s %s\n", kNames[f], figures.available ? "not measured" : "not available");
            continue;
        }
        const double frames = figures.oursFrames;
        auto line = [&](const char* what, const Run& run) {
            std::printf("    %-44s %8.1f ms wall %7.1f fps;  main thread %6.2f ms CPU per frame\n", what,
                        run.wallSeconds * 1000, frames / run.wallSeconds, run.mainCpuSeconds * 1000 / frames);
            if (frames > 1)
                std::printf("    %-44s of which the open %.1f ms CPU; each later new frame %.2f ms CPU\n", "",
                            run.openCpuSeconds * 1000, run.stepsCpuSeconds * 1000 / (frames - 1));
        };
        std::printf("  %s (%d frames shown)\n", kNames[f], figures.oursFrames);
        line("ours, one thread", figures.ours);
        if (figures.oursMainCopy.wallSeconds > 0)
            line("ours, one thread, uploads on the main thread", figures.oursMainCopy);
        if (figures.pooled.wallSeconds > 0)
            line("ours, thread pool (look-ahead on)", figures.pooled);
        if (figures.pooledMainCopy.wallSeconds > 0)
            line("ours, thread pool, uploads on the main thread", figures.pooledMainCopy);
        const char* const directNames[2] = {"the library directly, decode only", "the library directly + conversion"};
        for (int c = 0; c < 2; ++c)
            if (figures.direct[c].wallSeconds > 0)
                std::printf("    %-44s %8.1f ms wall, %8.1f ms CPU (%d frames)\n", directNames[c],
                            figures.direct[c].wallSeconds * 1000, figures.direct[c].mainCpuSeconds * 1000,
                            figures.directFrames);
        if (figures.direct[1].wallSeconds > 0)
            std::printf("    ours / direct decode + conversion: %.2f (one thread), %.2f CPU of the main thread "
                        "with the pool (target <= 1.2)\n",
                        figures.ours.wallSeconds / figures.direct[1].wallSeconds,
                        figures.pooled.wallSeconds > 0 ? figures.pooled.mainCpuSeconds / figures.direct[1].mainCpuSeconds
                                                       : 0.0);
        if (g_MadeClips && figures.oursFrames != kClipFrames)
            std::printf("    warning: %d frames shown of the clip's %d\n", figures.oursFrames, kClipFrames);
        if (!haveFfmpeg || figures.ffmpegSeconds <= 0)
            continue;
        std::printf("    ffmpeg -threads 1: its -benchmark figure %.1f ms CPU, %.1f ms real; the whole process %.1f "
                    "ms wall; ours / ffmpeg's figure = %.2f\n",
                    figures.ffmpegBench[0] * 1000, figures.ffmpegBench[1] * 1000, figures.ffmpegSeconds * 1000,
                    figures.ffmpegBench[1] > 0 ? figures.ours.wallSeconds / figures.ffmpegBench[1] : 0.0);
    }
    if (g_ConvertMs > 0)
        std::printf("  conversion alone: %.2f ms a 1366 x 768 frame\n", g_ConvertMs);
    const char* const uploadNames[2] = {"1366 x 768", "1920 x 1080"};
    const char* const uploadWays[2] = {"copied on the upload thread", "copied on the main thread"};
    for (int size = 0; size < 2; ++size)
        for (int way = 0; way < 2; ++way) {
            const UploadFigures& figures = g_Upload[size][way];
            if (figures.showWallMs <= 0)
                continue;
            std::printf("  a %s frame converted by another thread, %s; on the main thread: LockFrame %.3f ms "
                        "CPU, ShowFrame %.3f ms CPU (%.3f wall), the draw that shows it %.3f ms CPU (%.3f wall); "
                        "in all %.3f ms CPU\n",
                        uploadNames[size], uploadWays[way], figures.lockCpuMs, figures.showCpuMs, figures.showWallMs,
                        figures.drawCpuMs, figures.drawWallMs,
                        figures.lockCpuMs + figures.showCpuMs + figures.drawCpuMs);
        }
    std::printf("  (target: at most 1 ms of the main thread per new WebM frame with the look-ahead on)\n");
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

    const bool haveFfmpeg = Spawn({"ffmpeg", "-version"}, true) == 0;
    if (!haveFfmpeg)
        std::printf("ffmpeg is not available: its figures are left out\n");

    // The clips: made here in a temporary folder unless given.
    std::filesystem::path folder;
    bool standIns = false;
    if (clips.empty() && !haveFfmpeg && bench::Short()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "bf_bench_video_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::printf("cannot make a temporary folder\n");
            return 1;
        }
        folder = pattern;
        std::error_code error;
        std::filesystem::copy_file(BF_SOURCE_DIR "/data/video/tm_meinmenu_fin.webm", folder / kFiles[WebM], error);
        std::filesystem::copy_file(BF_SOURCE_DIR "/tests/fixtures/video/opaque.ogv", folder / kFiles[Theora], error);
        standIns = true;
        std::printf("short mode: the demo's menu video and a test clip stand in for the clips\n");
    } else if (clips.empty()) {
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
        if (Spawn({BF_SOURCE_DIR "/tools/make_bench_video.sh", folder.string()}, false) != 0) {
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

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int status = 0;
    if (!StartEngine() || !UseDevice(platform::DeviceBackend::Null)) {
        std::printf("no window or no null device\n");
        status = 1;
    }
    // The frames each clip shows, counted on the null device.
    g_OnNullDevice = true;
    for (int f = 0; f < kFormats && status == 0; ++f) {
        const bool exists = std::filesystem::exists(kFiles[f]);
        g_Figures[f].available = exists && Opens(kFiles[f]);
        if (g_Figures[f].available)
            g_Figures[f].oursFrames = PlayWhole(kFiles[f]);
        g_Figures[f].available = g_Figures[f].available && g_Figures[f].oursFrames > 0;
        if (!exists)
            std::printf("%s is not available: %s is missing\n", kNames[f], (folder / kFiles[f]).c_str());
        else if (!g_Figures[f].available)
            std::printf("%s is not available: the video factory does not open or play %s\n", kNames[f], kFiles[f]);
        // Every clip the run made or was given must play; only the stand-ins
        // leave the large pair out.
        if (!g_Figures[f].available && (!standIns || f == WebM || f == Theora))
            status = 1;
    }
    g_OnNullDevice = false;
    if (status == 0 && !UseDevice(platform::DeviceBackend::OpenGL)) {
        std::printf("no OpenGL device\n");
        status = 1;
    }

    // Whole-clip runs: several of each unless the command line says otherwise.
    auto wholeClip = [minTimeGiven](benchmark::internal::Benchmark* b) {
        b->UseManualTime()->Unit(benchmark::kMillisecond);
        if (!minTimeGiven)
            b->MinTime(bench::MinSeconds(kClipMinSeconds));
    };
    const std::string errorsFile = (folder / "ffmpeg_errors.txt").string();
    for (int f = 0; f < kFormats; ++f) {
        if (!g_Figures[f].available)
            continue;
        const Format format = Format(f);
        const std::string name = kIds[f];
        wholeClip(benchmark::RegisterBenchmark(("Ours/" + name).c_str(), Ours, format, false, false));
        wholeClip(benchmark::RegisterBenchmark(("Ours/" + name + "/main_thread_uploads").c_str(), Ours, format, false,
                                               true));
        wholeClip(benchmark::RegisterBenchmark(("Ours/" + name + "/pool").c_str(), Ours, format, true, false));
        wholeClip(benchmark::RegisterBenchmark(("Ours/" + name + "/pool/main_thread_uploads").c_str(), Ours, format,
                                               true, true));
        wholeClip(benchmark::RegisterBenchmark(("Direct/" + name + "/decode").c_str(), Direct, format, false));
        wholeClip(benchmark::RegisterBenchmark(("Direct/" + name + "/convert").c_str(), Direct, format, true));
        if (haveFfmpeg)
            wholeClip(benchmark::RegisterBenchmark(("Ffmpeg/" + name + "/threads:1").c_str(), Ffmpeg, format,
                                                   errorsFile));
    }
    benchmark::RegisterBenchmark("ConvertFrame", ConvertFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
    for (int size = 0; size < 2; ++size)
        for (bool mainThread : {false, true})
            benchmark::RegisterBenchmark((std::string("UploadFrame/") + (size == 0 ? "1366x768" : "1920x1080") +
                                          (mainThread ? "/main_thread_copy" : "/upload_thread"))
                                             .c_str(),
                                         UploadFrame, size, mainThread)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    if (status == 0) {
        status = bench::RunRegistered();
        PrintSummary(haveFfmpeg);
    }
    benchmark::Shutdown();
    g_Renderer.reset();
    CD3DDevice::GetInstance().ReleaseAll();

    std::filesystem::current_path(previous);
    if (g_MadeClips || standIns)
        std::filesystem::remove_all(folder);
    return status;
}
