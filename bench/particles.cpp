// Particle system cost on the CPU: one step of a full 512-particle system,
// the draw of its particles into the render batch (turned or not, clipped
// or not), and a frame of 20 full systems stepped and drawn. The batch
// submits to the null device, so the figures leave out the graphics card.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "anim/ParticleLibrary.h"
#include "anim/ParticleSystem.h"
#include "core/VirtualFileSystem.h"
#include "graphics/D3DDevice.h"
#include "graphics/Renderer.h"
#include "graphics/RendererTextures.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "platform/WindowHeadless.h"

namespace {

using namespace bf;

// The two kinds differ only in spin, so the gap between their figures is the cost of turning.
// Emission is far above the 512 particle limit, which lets a system fill at once, and the long
// lives help keep it full.
const char kDeclarations[] = R"(<?xml version="1.0" encoding="utf-8"?>
<particles>
  <particle id="flat" flags="2048" emission="100000" max_life_particles="512" life_time_max="60000"
            life_time_min="30000" spread="6.28" start_speed_max="20" start_speed_min="5" grav_max="3"
            emiter_size="200 100" size="1 1.5 0.5 0.5 0.2" tex_id="spark"/>
  <particle id="turning" flags="2048" emission="100000" max_life_particles="512" life_time_max="60000"
            life_time_min="30000" spread="6.28" start_speed_max="20" start_speed_min="5" grav_max="3"
            emiter_size="200 100" size="1 1.5 0.5 0.5 0.2" spin="0.5 3 6 0.5 1" tex_id="spark"/>
</particles>)";

// One 16 x 16 texture on one device texture.
class BenchTextures : public CRendererTextures {
public:
    // Null until Scene creates the texture on the device; GetD3DTexture hands it out for any
    // surface.
    platform::ITexture* m_Texture = nullptr;
    // The result is only a non-null handle made from this object's own address. It must never be
    // used as a real CSurface; the methods here ignore the surface they are given.
    CSurface* GetSurface(const CTexture*) override { return reinterpret_cast<CSurface*>(this); }
    float GetWidth(const CTexture*) override { return 16; }
    float GetHeight(const CTexture*) override { return 16; }
    // The whole texture for any frame number, so each particle draws the same 16 x 16 image.
    CRectF GetFrameRect(const CTexture*, int) override { return CRectF(0, 0, 1, 1); }
    CRectF GetUVRect(const CTexture*) override { return CRectF(0, 0, 1, 1); }
    platform::ITexture* GetD3DTexture(CSurface*) override { return m_Texture; }
    int GetSurfaceWidth(const CSurface*) override { return 16; }
    int GetSurfaceHeight(const CSurface*) override { return 16; }
    bool IsRenderTarget(const CSurface*) override { return false; }
    // 16 x 16 pixels at 4 bytes each, as in the A8R8G8B8 texture made by Scene.
    int GetVideoMemory(const CSurface*) override { return 1024; }
    const char* GetFileName(const CSurface*) override { return "spark"; }
    CSurface* FindByTexture(platform::ITexture*) override { return nullptr; }
    void ReleaseTextures(bool) override {}
};

BenchTextures g_Textures;

// Any texture name gives the same fake handle, so no image file is needed. Like the surface handle
// it may only be passed back to g_Textures, never read as a CTexture.
CTexture* LookUp(const CFixedStringBase<char>&) {
    return reinterpret_cast<CTexture*>(&g_Textures);
}

// A renderer in a frame on the null device, and the declarations loaded.
struct Scene {
    platform::WindowHandle m_Window = nullptr;
    std::unique_ptr<CRenderer> m_Renderer;

    Scene() {
        char folder[] = "/tmp/bf_bench_particles_XXXXXX";
        if (mkdtemp(folder)) {
            // The declarations are read from properties/particle.xml under the working directory,
            // so the process moves into the temporary folder for the load. It moves back before
            // the folder is removed, so that it is not left in a deleted directory.
            const std::filesystem::path previous = std::filesystem::current_path();
            std::filesystem::current_path(folder);
            std::filesystem::create_directories("properties");
            std::ofstream("properties/particle.xml") << kDeclarations;
            CVirtualFileSystem files;
            CParticleDeclarations::GetInstance().Load(files);
            std::filesystem::current_path(previous);
            std::filesystem::remove_all(folder);
        }
        // Set before the window is created, so that the benchmark can run without a display.
        platform::headless::Enable(true);
        platform::WindowClass windowClass;
        windowClass.name = u"bench";
        windowClass.proc = &platform::DefWindowProc;
        platform::RegisterWindowClass(windowClass);
        m_Window = platform::CreateMainWindow(u"bench", u"bench", platform::WS_POPUP, 0, 0, 1366, 768);
        platform::SetDeviceBackend(platform::DeviceBackend::Null);
        platform::NullDevice().Reset();
        // Filled in after Reset and before the renderer sets its mode, with the same size as the
        // window above.
        platform::NullDevice().windowWidth = 1366;
        platform::NullDevice().windowHeight = 768;
        SetRendererTextures(&g_Textures);
        m_Renderer = std::make_unique<CRenderer>();
        m_Renderer->SetSourceSize(1366, 768);
        m_Renderer->SetMode(false, true, 1366, 768);
        // Has to follow SetMode, as it needs the renderer's device to exist.
        CD3DDevice::GetInstance().GetDevice()->CreateTexture(16, 16, 1, 0, platform::D3DFMT_A8R8G8B8,
                                                              platform::D3DPOOL_MANAGED, &g_Textures.m_Texture);
        SetParticleTextureLookup(&LookUp);
        // The frame is opened once and stays open, so the cases draw straight into it without
        // starting one of their own.
        m_Renderer->BeginFrame();
    }

    // Submits the batch and forgets what the null device recorded of it.
    void EndDraws() {
        m_Renderer->Flush();
        platform::NullDevice().ClearRecord();
    }
};

// The scene is built on the first call and shared by the cases after it. It is held by a plain
// pointer, so no destructor runs at exit in an uncertain order with other statics.
Scene& GetScene() {
    static Scene* scene = new Scene;  // lives to the end of the run
    return *scene;
}

// GetScene must have run before this, as it loads the declarations that Load looks up by name. The
// single 16 ms step does the filling, so callers get a system that already has its particles.
CParticleSystem FullSystem(const char* name, float x, float y) {
    CParticleSystem system(nullptr);
    system.Load(ParticleId(name));
    system.SetPositionXY(x, y);
    system.Step(16);
    return system;
}

// The cases leave their averages here for main to print, indexed by turning and then by clipped.
// The library may run a case several times while it settles the iteration count; the last run's
// figure stays.
double g_StepUs[2] = {0, 0};
double g_DrawUs[2][2] = {{0, 0}, {0, 0}};
double g_FrameMs = 0;

// Gives 0 instead of dividing by zero when no iteration ran; 5000 us over 1000 iterations gives 5.
double PerIteration(const benchmark::State& state, double totalUs) {
    return state.iterations() > 0 ? totalUs / double(state.iterations()) : 0;
}

void StepFull(benchmark::State& state) {
    // Called only for its effect: the declarations must be loaded before FullSystem.
    GetScene();
    CParticleSystem system = FullSystem(state.range(0) ? "turning" : "flat", 683, 384);
    double totalUs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        system.Step(16);
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(system.GetPool().data());
    }
    // Checked after the loop, because particles that died without being replaced would make the
    // steps cheaper than those of a full system.
    if (system.GetAliveCount() != 512) state.SkipWithError("the system is not full");
    g_StepUs[state.range(0)] = PerIteration(state, totalUs);
}
BENCHMARK(StepFull)->Arg(0)->Arg(1)->ArgName("turning")->Unit(benchmark::kMicrosecond);

void DrawFull(benchmark::State& state) {
    Scene& scene = GetScene();
    const bool turning = state.range(0) != 0;
    const bool clipped = state.range(1) != 0;
    CParticleSystem system = FullSystem(turning ? "turning" : "flat", 683, 384);
    // The state is saved here and restored after the loop, which also drops the clip, so that the
    // next case does not inherit it.
    scene.m_Renderer->PushState();
    // A 100 x 100 square centred on the system: 633 + 50 = 683 and 334 + 50 = 384. The emitter is
    // 200 wide, so the clip cuts through the cloud.
    if (clipped) scene.m_Renderer->PushClip(CQuad::FromRect(633, 334, 100, 100));
    double totalUs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        system.Draw(*scene.m_Renderer);
        // Flushing inside the timed span charges the submission of the batch to the draw.
        scene.m_Renderer->Flush();
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        // Outside the timed span: emptying the null device's record keeps it from growing with
        // each iteration without adding to totalUs.
        platform::NullDevice().ClearRecord();
    }
    scene.m_Renderer->PopState();
    g_DrawUs[turning][clipped] = PerIteration(state, totalUs);
}
BENCHMARK(DrawFull)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"turning", "clipped"})->Unit(benchmark::kMicrosecond);

void TwentySystems(benchmark::State& state) {
    Scene& scene = GetScene();
    std::vector<CParticleSystem> systems;
    // Ten systems of each kind in a row, from x = 80 to 60 * 19 + 80 = 1220, within the 1366 wide
    // screen.
    for (int i = 0; i < 20; ++i) systems.push_back(FullSystem(i % 2 ? "turning" : "flat", 60.0f * i + 80, 384));
    double totalUs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (CParticleSystem& system : systems) {
            system.Step(16);
            system.Draw(*scene.m_Renderer);
        }
        // One flush for all twenty systems, so the batch can gather particles across them as in a
        // real frame.
        scene.m_Renderer->Flush();
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        platform::NullDevice().ClearRecord();
    }
    // The average is in microseconds: 1500 us becomes 1.5 ms.
    g_FrameMs = PerIteration(state, totalUs) / 1000;
}
BENCHMARK(TwentySystems)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int status = bench::RunRegistered();
    benchmark::Shutdown();
    // Printed from the globals the cases filled in; a case left out by a filter shows as 0.
    std::printf("one step of a full 512-particle system: %.1f us (%.1f us with turning particles)\n", g_StepUs[0],
                g_StepUs[1]);
    std::printf("drawing it into the batch: %.1f us, turned %.1f us, clipped %.1f us, turned and clipped %.1f us\n",
                g_DrawUs[0][0], g_DrawUs[1][0], g_DrawUs[0][1], g_DrawUs[1][1]);
    std::printf("20 full systems stepped and drawn: %.2f ms a frame (target < 2 ms)\n", g_FrameMs);
    return status;
}
