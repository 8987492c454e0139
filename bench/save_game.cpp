// The saved game on the demo's first level (its largest), in a play window on
// the null device:
//  - the snapshot (the window's SaveState into its preallocated buffer), in
//    microseconds of processor and wall time, with the heap allocations it
//    makes (none expected; the target is under 1 ms);
//  - WriteSaveFile (temporary file, fsync, backup link, rename, folder sync) beside a
//    plain fopen/fwrite/fclose of the same bytes, in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/BenchClock.h"
#include "bench/BenchMain.h"
#include "bench/DemoPlayer.h"
#include "core/TimeManager.h"
#include "game/play/GameWindow.h"
#include "graphics/Renderer.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "quest/Quest.h"
#include "quest/QuestData.h"
#include "quest/scripts/GameServices.h"
#include "quest/scripts/ScriptData.h"

namespace {
std::atomic<long> g_Allocations{0};
}

// The counting pair is kept out of line: inlined into a caller, either half
// would show the compiler malloc() or free() meeting the other operator and
// raise a mismatch warning the pair does not deserve.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The demo's first level started in a play window, with a profile in a
// folder of its own for the save file.
struct SaveRig {
    platform::WindowHandle window = nullptr;
    std::unique_ptr<bf::CRenderer> renderer;
    std::unique_ptr<bench::CDemoPlayer> player;
    boost::intrusive_ptr<game::CGameWindow> play;
    std::string savePath;

    SaveRig()
    {
        platform::WindowClass windowClass;
        windowClass.name = u"bench";
        windowClass.proc = &platform::DefWindowProc;
        platform::RegisterWindowClass(windowClass);
        window = platform::CreateMainWindow(u"bench", u"save bench", platform::WS_POPUP, 0, 0, 1366, 768);
        platform::SetDeviceBackend(platform::DeviceBackend::Null);
        renderer = std::make_unique<bf::CRenderer>();
        renderer->SetSourceSize(1366, 768);
        renderer->SetMode(false, true, 1366, 768);
        player = std::make_unique<bench::CDemoPlayer>("save");
        savePath = player->SavePath();
        play = new game::CGameWindow();
        play->StartGame(false);
        // The level's opening commands run out before the first snapshot.
        for (int i = 0; i < 300 && (i < 10 || (play->GetQuest() && play->GetQuest()->IsBusy())); ++i) {
            usleep(16000);
            bf::CTimeManager::GetInstance().Update();
            play->UpdateTree();
        }
    }
    ~SaveRig()
    {
        play.reset();
        player.reset();
        renderer->ReleaseDevice(false);
        renderer.reset();
        platform::DestroyWindow(window);
        platform::UnregisterWindowClass(u"bench");
    }
    // True when a snapshot of the level was taken; else says why not.
    bool Ready(benchmark::State& state) const
    {
        const char* why = !play->GetQuest()   ? "the demo's first level did not start"
                          : savePath.empty()  ? "the profile has no save path"
                          : !play->SaveState() ? "the level takes no snapshot"
                                               : nullptr;
        if (why)
            state.SkipWithError(why);
        return why == nullptr;
    }
};

void Snapshot(benchmark::State& state)
{
    SaveRig rig;
    if (!rig.Ready(state))
        return;
    long allocations = 0;
    const double cpu0 = bench::ThreadCpuMs(), wall0 = bench::WallMs();
    for (auto _ : state) {
        const long before = g_Allocations.load();
        benchmark::DoNotOptimize(rig.play->SaveState());
        allocations += g_Allocations.load() - before;
    }
    const double n = double(state.iterations());
    state.counters["cpu_us"] = (bench::ThreadCpuMs() - cpu0) * 1000.0 / n;
    state.counters["wall_us"] = (bench::WallMs() - wall0) * 1000.0 / n;
    state.counters["allocations"] = double(allocations) / n;
    state.counters["bytes"] = double(rig.play->GetStateSize());
}

void WriteSaveFile(benchmark::State& state)
{
    SaveRig rig;
    if (!rig.Ready(state))
        return;
    const double cpu0 = bench::ThreadCpuMs(), wall0 = bench::WallMs();
    for (auto _ : state)
        rig.play->WriteSaveFile();
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = (bench::ThreadCpuMs() - cpu0) / n;
    state.counters["wall_ms"] = (bench::WallMs() - wall0) / n;
}

// The same number of bytes written straight over one file, unsynced.
void PlainWrite(benchmark::State& state)
{
    SaveRig rig;
    if (!rig.Ready(state))
        return;
    const std::string bytes(size_t(rig.play->GetStateSize()), '\x5a');
    const std::string path = rig.savePath + ".plain";
    const double cpu0 = bench::ThreadCpuMs(), wall0 = bench::WallMs();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), bytes.size(), 1, file) != 1) {
            state.SkipWithError("plain write failed");
            if (file)
                std::fclose(file);
            return;
        }
        std::fclose(file);
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = (bench::ThreadCpuMs() - cpu0) / n;
    state.counters["wall_ms"] = (bench::WallMs() - wall0) / n;
}

BENCHMARK(Snapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(WriteSaveFile)->Iterations(bench::Count(50))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainWrite)->Iterations(bench::Count(50))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (chdir(BF_DATA_DIR) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", BF_DATA_DIR);
        return 1;
    }
    qe::scripts::RegisterGameCommands();
    qe::scripts::RegisterGameMinigames();
    qe::CQuestData::GetInstance().Load();
    qe::scripts::CScriptData::GetInstance().Load();
    benchmark::Initialize(&argc, argv);
    const int status = bench::RunRegistered();
    benchmark::Shutdown();
    return status;
}
