// The play screen drawing the demo's busiest scenes for 600 frames through
// the real renderer on the OpenGL device (SDL's offscreen driver unless a
// display is set), its update included, at 1366 x 768:
//  - the study (the start scene: pictures, the candle clip) and the hall
//    (pictures, a clip and the fireplace's WebM video object);
//  - main-thread processor time per frame up to the end of submission (the
//    present and the wait for the GPU left out), the same with them, and the
//    wall time per frame;
//  - draw calls per frame (counted on the null device) and the texture
//    memory the frame holds, against the 128 MiB budget.
// The start of the program to its main menu, beside a minimal SDL program,
// is bench_startup's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "anim/ClipLibrary.h"
#include "anim/ParticleLibrary.h"
#include "bench/BenchClock.h"
#include "core/ThreadPool.h"
#include "core/TimeManager.h"
#include "game/play/GameWindow.h"
#include "graphics/D3DDevice.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "quest/QuestData.h"
#include "quest/scripts/GameServices.h"
#include "quest/scripts/ScriptData.h"

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kFrames = 600;
constexpr double kBudgetMiB = 128;

struct Figures {
    double drawCalls = 0;
    double textureMiB = 0;
};
std::map<std::string, Figures> g_Figures;

// The demo's first level in a play window on a window of the design size.
struct PlayRig {
    platform::WindowHandle window = nullptr;
    std::unique_ptr<bf::CRenderer> renderer;
    boost::intrusive_ptr<game::CGameWindow> play;
    bool ok = false;

    PlayRig(platform::DeviceBackend backend, const char* scene)
    {
        platform::WindowClass windowClass;
        windowClass.name = u"bench";
        windowClass.proc = &platform::DefWindowProc;
        platform::RegisterWindowClass(windowClass);
        window = platform::CreateMainWindow(u"bench", u"play bench", platform::WS_POPUP, 0, 0, kWidth, kHeight);
        platform::SetDeviceBackend(backend);
        bf::CD3DDevice::GetInstance().ReleaseAll();
        renderer = std::make_unique<bf::CRenderer>();
        renderer->SetSourceSize(kWidth, kHeight);
        renderer->SetMode(false, true, kWidth, kHeight);
        if (!window || renderer->IsDeviceLost())
            return;
        bf::CTextureManager::GetInstance().ResetForTests();
        bf::CTextureManager::GetInstance().BuildTextures(bf::CTextureDeclarations::GetInstance());
        play = new game::CGameWindow();
        play->StartGame(false);
        play->OpenSceneByName(qe::RecordName(scene));
        ok = play->GetQuest() != nullptr;
    }
    ~PlayRig()
    {
        play.reset();
        bf::CTextureManager::GetInstance().ResetForTests();
        renderer->ReleaseDevice(false);
        renderer.reset();
        platform::DestroyWindow(window);
        platform::UnregisterWindowClass(u"bench");
    }
    // Up to the end of submission; false when the frame was skipped.
    bool Submit()
    {
        bf::CTimeManager::GetInstance().Update();
        play->UpdateTree();
        if (!renderer->BeginFrame())
            return false;
        play->Render(*renderer);
        renderer->Flush();
        return true;
    }
};

// Draw calls of a frame on the null device, after a few frames so that
// every picture is in.
Figures CountFrame(const char* scene)
{
    PlayRig rig(platform::DeviceBackend::Null, scene);
    Figures figures;
    if (!rig.ok)
        return figures;
    for (int i = 0; i < 5; ++i) {
        if (rig.Submit())
            rig.renderer->EndFrame();
    }
    platform::NullDevice().ClearRecord();
    if (rig.Submit())
        rig.renderer->EndFrame();
    figures.drawCalls = double(platform::NullDevice().Count("DrawPrimitiveUP"));
    return figures;
}

void PlayScene(benchmark::State& state, const char* scene)
{
    Figures figures = CountFrame(scene);
    PlayRig rig(platform::DeviceBackend::OpenGL, scene);
    if (!rig.ok) {
        state.SkipWithError("no OpenGL device or no demo level");
        return;
    }
    double submitCpu = 0;
    const double cpu0 = bench::ThreadCpuMs(), wall0 = bench::WallMs();
    for (auto _ : state) {
        const double before = bench::ThreadCpuMs();
        if (!rig.Submit()) {
            state.SkipWithError("frame skipped");
            return;
        }
        submitCpu += bench::ThreadCpuMs() - before;
        rig.renderer->EndFrame();
    }
    const double frames = double(state.iterations());
    state.counters["submit_cpu_ms_per_frame"] = submitCpu / frames;
    state.counters["cpu_ms_per_frame"] = (bench::ThreadCpuMs() - cpu0) / frames;
    state.counters["wall_ms_per_frame"] = (bench::WallMs() - wall0) / frames;
    state.counters["draw_calls"] = figures.drawCalls;
    figures.textureMiB = double(bf::CTextureManager::GetInstance().GetVideoMemory()) / (1024.0 * 1024.0);
    state.counters["texture_MiB"] = figures.textureMiB;
    g_Figures[scene] = figures;
}

BENCHMARK_CAPTURE(PlayScene, study, "Back_1")->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PlayScene, hall, "Back_2")->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The panel's sounds play into OpenAL Soft's null output.
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (chdir(BF_DATA_DIR) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", BF_DATA_DIR);
        return 1;
    }
    bf::mt::CThreadPool::Create()->Start();
    bf::CTextureDeclarations::GetInstance().Load();
    bf::CClipDeclarations::GetInstance().Load();
    bf::CParticleDeclarations::GetInstance().Load();
    qe::scripts::RegisterGameCommands();
    qe::scripts::RegisterGameMinigames();
    qe::CQuestData::GetInstance().Load();
    qe::scripts::CScriptData::GetInstance().Load();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [scene, figures] : g_Figures)
        std::printf("%s: %.0f draw calls a frame, %.1f MiB of textures (%.0f%% of the %.0f MiB budget)\n",
                    scene.c_str(), figures.drawCalls, figures.textureMiB, 100.0 * figures.textureMiB / kBudgetMiB,
                    kBudgetMiB);
    benchmark::Shutdown();
    bf::mt::CThreadPool::Destroy();
    return 0;
}
