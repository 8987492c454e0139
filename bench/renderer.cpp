// Textured quads per frame at 1366 x 768, 2,000 quads a frame.
//
//  - The renderer on the OpenGL device (SDL's offscreen driver unless a
//    display is set), with textures sorted (runs of one texture) and
//    interleaved (a new texture every quad), for 32 x 32 quads and for 4 x 4
//    ones (little to fill, so that the cost of submitting shows): the main
//    thread's processor time per frame (CLOCK_THREAD_CPUTIME_ID) and the wall
//    time per frame, present and the wait for the GPU included, and draw
//    calls per frame.
//  - The same quads through SDL's own renderer (SDL_RenderCopy, its OpenGL
//    driver, batching on, bilinear sampling like the renderer's, glFinish
//    after the present as the renderer waits for the GPU), in the same run,
//    and the ratios of the two.
//  - The CPU cost per quad of the draw path into the batch on the null
//    device (transform, clip test, state filter, copy).
//
// The OpenGL benchmarks run before SDL's renderer is created: the two hold
// contexts of their own on separate windows.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "graphics/D3DDevice.h"
#include "graphics/Renderer.h"
#include "graphics/RendererTextures.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kTextures = 8;
constexpr int kSpriteSize = 32; // texture size, and the quad size of the filled cases
constexpr int kQuads = 2000;
constexpr int kSmallQuad = 4;   // quad size of the fill-light cases

// Main-thread processor time and wall time per frame over a benchmark's
// loop, kept as counters for the summary.
class FrameClock {
public:
    explicit FrameClock(benchmark::State& state)
        : m_State(state), m_Cpu(bench::ThreadCpuMs()), m_Wall(bench::WallMs()) {}
    ~FrameClock() {
        const double frames = double(m_State.iterations());
        if (frames <= 0)
            return;
        m_State.counters["cpu_ms_per_frame"] = (bench::ThreadCpuMs() - m_Cpu) / frames;
        m_State.counters["wall_ms_per_frame"] = (bench::WallMs() - m_Wall) / frames;
    }

private:
    benchmark::State& m_State;
    double m_Cpu, m_Wall;
};

// ---- stand-in textures for the renderer --------------------------------------

struct BenchSurface {
    platform::ITexture* texture = nullptr;
};
struct BenchTexture {
    BenchSurface surface;
};

class BenchTextures final : public bf::CRendererTextures {
public:
    static BenchTexture* T(const bf::CTexture* t) {
        return reinterpret_cast<BenchTexture*>(const_cast<bf::CTexture*>(t));
    }
    static BenchSurface* S(const bf::CSurface* s) {
        return reinterpret_cast<BenchSurface*>(const_cast<bf::CSurface*>(s));
    }
    bf::CSurface* GetSurface(const bf::CTexture* t) override {
        return reinterpret_cast<bf::CSurface*>(&T(t)->surface);
    }
    float GetWidth(const bf::CTexture*) override { return kSpriteSize; }
    float GetHeight(const bf::CTexture*) override { return kSpriteSize; }
    bf::CRectF GetFrameRect(const bf::CTexture*, int) override { return bf::CRectF(0, 0, 1, 1); }
    bf::CRectF GetUVRect(const bf::CTexture*) override { return bf::CRectF(0, 0, 1, 1); }
    platform::ITexture* GetD3DTexture(bf::CSurface* s) override { return S(s)->texture; }
    int GetSurfaceWidth(const bf::CSurface*) override { return kSpriteSize; }
    int GetSurfaceHeight(const bf::CSurface*) override { return kSpriteSize; }
    bool IsRenderTarget(const bf::CSurface*) override { return false; }
    int GetVideoMemory(const bf::CSurface*) override { return kSpriteSize * kSpriteSize * 4; }
    const char* GetFileName(const bf::CSurface*) override { return ""; }
    bf::CSurface* FindByTexture(platform::ITexture*) override { return nullptr; }
    void ReleaseTextures(bool) override {}
};

uint32_t TexelOf(int texture, int x, int y) {
    return 0xFF000000u | uint32_t(texture * 30) << 16 | uint32_t(x * 8) << 8 | uint32_t(y * 8);
}

// Sprite positions, the same in every run.
struct Sprite {
    float x, y, size;
    int texture;
};
std::vector<Sprite> Sprites(int count, bool sorted, int size) {
    std::mt19937 random(7);
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        sprites[size_t(i)].x = float(random() % unsigned(kWidth - size));
        sprites[size_t(i)].y = float(random() % unsigned(kHeight - size));
        sprites[size_t(i)].size = float(size);
        sprites[size_t(i)].texture = sorted ? i * kTextures / count : i % kTextures;
    }
    return sprites;
}

// ---- the renderer ------------------------------------------------------------

// One renderer on a window of the design size, on the current backend.
struct RendererRig {
    platform::WindowHandle window = nullptr;
    std::unique_ptr<bf::CRenderer> renderer;
    BenchTextures textures;
    BenchTexture texture[kTextures];
    bool ok = false;

    explicit RendererRig(platform::DeviceBackend backend) {
        platform::WindowClass windowClass;
        windowClass.name = u"bench";
        windowClass.proc = &platform::DefWindowProc;
        platform::RegisterWindowClass(windowClass);
        window = platform::CreateMainWindow(u"bench", u"renderer bench", platform::WS_POPUP, 0, 0, kWidth, kHeight);
        platform::SetDeviceBackend(backend);
        bf::CD3DDevice::GetInstance().ReleaseAll();
        bf::SetRendererTextures(&textures);
        renderer = std::make_unique<bf::CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        renderer->SetMode(false, true, kWidth, kHeight);
        platform::IDevice* device = bf::CD3DDevice::GetInstance().GetDevice();
        if (!window || !device || renderer->IsDeviceLost())
            return;
        for (int t = 0; t < kTextures; ++t) {
            platform::ITexture*& tex = texture[t].surface.texture;
            if (platform::Failed(device->CreateTexture(kSpriteSize, kSpriteSize, 1, 0, platform::D3DFMT_A8R8G8B8,
                                                       platform::D3DPOOL_MANAGED, &tex)))
                return;
            platform::LockedRect locked;
            tex->LockRect(0, &locked, nullptr, 0);
            for (int y = 0; y < kSpriteSize; ++y)
                for (int x = 0; x < kSpriteSize; ++x) {
                    uint32_t texel = TexelOf(t, x, y);
                    std::memcpy(static_cast<char*>(locked.bits) + y * locked.pitch + x * 4, &texel, 4);
                }
            tex->UnlockRect(0);
        }
        ok = true;
    }
    ~RendererRig() {
        renderer->Flush();
        for (BenchTexture& t : texture)
            if (t.surface.texture) {
                renderer->GetRenderBatch()->OnTextureRelease(t.surface.texture);
                t.surface.texture->Release();
            }
        renderer->ReleaseDevice(false);
        renderer.reset();
        bf::SetRendererTextures(nullptr);
        platform::DestroyWindow(window);
        platform::UnregisterWindowClass(u"bench");
    }

    void Draw(const std::vector<Sprite>& sprites) {
        bf::CColor white;
        for (const Sprite& s : sprites)
            renderer->DrawTexture(reinterpret_cast<bf::CTexture*>(&texture[s.texture]),
                                  bf::CRectF(s.x, s.y, s.size, s.size), bf::CRectF(0, 0, 1, 1), white);
    }
};

std::map<std::string, double> g_DrawCalls;

// Draw calls of one frame of these sprites, counted on the null device.
double CountDrawCalls(const std::vector<Sprite>& sprites) {
    RendererRig rig(platform::DeviceBackend::Null);
    if (!rig.ok || !rig.renderer->BeginFrame())
        return 0;
    platform::NullDevice().ClearRecord();
    rig.Draw(sprites);
    rig.renderer->EndFrame();
    return double(platform::NullDevice().Count("DrawPrimitiveUP"));
}

// Arguments of the frame benchmarks: quads, sorted (1) or interleaved (0),
// quad size.
std::string CaseKey(int64_t sorted, int64_t size) {
    return std::string(sorted ? "sorted" : "interleaved") + ", " + std::to_string(size) + "x" + std::to_string(size);
}

void RendererGl(benchmark::State& state) {
    const std::vector<Sprite> sprites = Sprites(int(state.range(0)), state.range(1) != 0, int(state.range(2)));
    const std::string key = CaseKey(state.range(1), state.range(2));
    g_DrawCalls[key] = CountDrawCalls(sprites);
    RendererRig rig(platform::DeviceBackend::OpenGL);
    if (!rig.ok) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    {
        FrameClock clock(state);
        for (auto _ : state) {
            if (!rig.renderer->BeginFrame()) {
                state.SkipWithError("frame skipped");
                return;
            }
            rig.Draw(sprites);
            rig.renderer->EndFrame();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sprites.size()));
    state.counters["draw_calls"] = g_DrawCalls[key];
}

void FrameCases(benchmark::internal::Benchmark* b) {
    for (int64_t size : {kSpriteSize, kSmallQuad})
        for (int64_t sorted : {1, 0})
            b->Args({kQuads, sorted, size});
}
BENCHMARK(RendererGl)->Apply(FrameCases)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- SDL's renderer -------------------------------------------------------------

void SdlRenderer(benchmark::State& state) {
    const std::vector<Sprite> sprites = Sprites(int(state.range(0)), state.range(1) != 0, int(state.range(2)));
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Bilinear sampling, as the renderer's textures are sampled.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("sdl bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));

    SDL_Texture* textures[kTextures];
    std::vector<uint32_t> texels(kSpriteSize * kSpriteSize);
    for (int t = 0; t < kTextures; ++t) {
        textures[t] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSpriteSize,
                                        kSpriteSize);
        for (int y = 0; y < kSpriteSize; ++y)
            for (int x = 0; x < kSpriteSize; ++x)
                texels[size_t(y * kSpriteSize + x)] = TexelOf(t, x, y);
        SDL_UpdateTexture(textures[t], nullptr, texels.data(), kSpriteSize * 4);
        SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
    }
    {
        FrameClock clock(state);
        for (auto _ : state) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            for (const Sprite& s : sprites) {
                SDL_FRect dest{s.x, s.y, s.size, s.size};
                SDL_RenderCopyF(renderer, textures[s.texture], nullptr, &dest);
            }
            SDL_RenderPresent(renderer);
            // The renderer's frame waits for the GPU too.
            if (glFinish)
                glFinish();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sprites.size()));
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(SdlRenderer)->Apply(FrameCases)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- CPU cost per quad on the null device ---------------------------------------

void BatchNullDevice(benchmark::State& state) {
    const bool clipped = state.range(0) != 0;
    const std::vector<Sprite> sprites = Sprites(1000, true, kSpriteSize);
    RendererRig rig(platform::DeviceBackend::Null);
    if (!rig.ok) {
        state.SkipWithError("no null device");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        platform::NullDevice().ClearRecord();
        rig.renderer->BeginFrame();
        if (clipped)
            rig.renderer->PushClip(bf::CQuad::FromRect(0, 0, kWidth, kHeight));
        state.ResumeTiming();
        rig.Draw(sprites);
        rig.renderer->Flush();
        state.PauseTiming();
        rig.renderer->EndFrame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sprites.size()));
}
BENCHMARK(BatchNullDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Console output, then the figures per frame and the ratios to SDL's
// renderer.
class FrameReporter : public bench::CCheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        CCheckedReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            Figures& figures = m_Figures[run.benchmark_name()];
            for (auto& [name, counter] : run.counters) {
                if (name == "cpu_ms_per_frame")
                    figures.cpuMs = counter.value;
                else if (name == "wall_ms_per_frame")
                    figures.wallMs = counter.value;
                else if (name == "items_per_second" && counter.value > 0)
                    figures.nsPerItem = 1e9 / counter.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%d textured quads a frame at %dx%d, %d textures of %dx%d; milliseconds per frame, main "
                    "thread CPU and wall:\n",
                    kQuads, kWidth, kHeight, kTextures, kSpriteSize, kSpriteSize);
        std::printf("  %-20s %22s %22s %12s %12s %8s\n", "case", "renderer cpu / wall", "SDL renderer cpu / wall",
                    "cpu ratio", "wall ratio", "draws");
        for (int size : {kSpriteSize, kSmallQuad})
            for (int sorted : {1, 0}) {
                const std::string args =
                    "/" + std::to_string(kQuads) + "/" + std::to_string(sorted) + "/" + std::to_string(size);
                const Figures ours = Find("RendererGl" + args + "/real_time");
                const Figures sdl = Find("SdlRenderer" + args + "/real_time");
                const std::string key = CaseKey(sorted, size);
                std::printf("  %-20s %10.3f / %9.3f %10.3f / %9.3f %11.2fx %11.2fx %8.0f\n", key.c_str(), ours.cpuMs,
                            ours.wallMs, sdl.cpuMs, sdl.wallMs, sdl.cpuMs > 0 ? ours.cpuMs / sdl.cpuMs : 0.0,
                            sdl.wallMs > 0 ? ours.wallMs / sdl.wallMs : 0.0, g_DrawCalls[key]);
            }
        std::printf("  (ratio = renderer / SDL renderer; at most 1.00x means the renderer costs no more)\n");
        std::printf("  batch on the null device: %.1f ns/quad, %.1f ns/quad under a rectangular clip\n",
                    Find("BatchNullDevice/0").nsPerItem, Find("BatchNullDevice/1").nsPerItem);
    }

private:
    struct Figures {
        double cpuMs = 0, wallMs = 0, nsPerItem = 0;
    };
    Figures Find(const std::string& name) const {
        auto it = m_Figures.find(name);
        return it == m_Figures.end() ? Figures() : it->second;
    }
    std::map<std::string, Figures> m_Figures;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    FrameReporter reporter;
    const int status = bench::RunRegistered(reporter);
    benchmark::Shutdown();
    return status;
}
