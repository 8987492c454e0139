// The hint's target search over a level of 40 scenes linked in a chain, each
// also linked back, with the only things to do at the far end: a lever to
// pull and a lock for the key the player holds. From the first scene the
// search has to walk the whole chain twice (for a plain click and for the
// key) before it can point the way; processor and wall time per call,
// against the 1 ms a search may take of a 16 ms frame.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchClock.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/scene/SceneStack.h"
#include "graphics/D3DDevice.h"
#include "graphics/Renderer.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "quest/Quest.h"
#include "quest/QuestData.h"
#include "quest/Scene.h"
#include "quest/scripts/GameServices.h"
#include "quest/scripts/ScriptData.h"

namespace {

// Scene ids run from S0 to S39. ChainQuestXml builds the links and the far end from this count
// alone, so changing it only changes the length of the walk.
constexpr int kScenes = 40;
// Processor milliseconds, the unit of cpuMs below: 0.25 ms a call is reported as 25 percent.
constexpr double kBudgetMs = 1.0;

// Builds a 50 x 50 square with its left edge at x and its top at 100. The offset is the centre
// while the points are corners: x = 100 gives offset "125 125" and corners from (100, 100) to
// (150, 150). The texts go in unescaped, so ids must hold no XML special characters.
std::string Area(const std::string& id, const std::string& guid, int x)
{
    const auto p = [](int px, int py) { return "<point offset=\"" + std::to_string(px) + " " + std::to_string(py) + "\"/>"; };
    return "<area id=\"" + id + "\" guid=\"" + guid + "\" offset=\"" + std::to_string(x + 25) + " 125\" size=\"50 50\">" +
           p(x, 100) + p(x + 50, 100) + p(x + 50, 150) + p(x, 150) + "</area>";
}

std::string ChainQuestXml()
{
    // Two strings grow side by side because all scene elements sit inside Structure, while the
    // scene_content elements follow it. The two halves of a scene carry the same guid.
    std::string structure, content;
    for (int i = 0; i < kScenes; ++i) {
        const std::string name = "S" + std::to_string(i);
        structure += "<scene id=\"" + name + "\" guid=\"" + name + "\" flags=\"" + (i == 0 ? "1" : "0") +
                     "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
        std::string objects = Area("next", name + "n", 0) + Area("back", name + "b", 100);
        std::string scripts;
        // Every scene has both areas, but a link only where a neighbour exists: "next" in S39 and
        // "back" in S0 lead nowhere.
        if (i + 1 < kScenes)
            scripts += "<scene_block guid=\"" + name + "N\" id=\"" + name + "N\" object=\"next\" scene=\"S" +
                       std::to_string(i + 1) + "\"/>";
        if (i > 0)
            scripts += "<scene_block guid=\"" + name + "B\" id=\"" + name + "B\" object=\"back\" scene=\"S" +
                       std::to_string(i - 1) + "\"/>";
        if (i == 0)
            objects += Area("key", "S0k", 200);
        if (i + 1 == kScenes) {
            // At x = 300 and 400 these squares stay clear of the others at 0, 100 and 200, as each
            // is 50 wide.
            objects += Area("lever", name + "l", 300) + Area("lock", name + "k", 400);
            // The lever's empty active_object makes it a plain click. The lock names S0/key, the
            // object ShowHint puts in the inventory.
            scripts += "<action_block guid=\"" + name + "L\" id=\"" + name + "L\" object=\"lever\" active_object=\"\">"
                       "<correct_commands><hide object=\"lever\"/></correct_commands></action_block>"
                       "<action_block guid=\"" + name + "K\" id=\"" + name + "K\" object=\"lock\" "
                       "active_object=\"S0/key\"><correct_commands><hide object=\"lock\"/></correct_commands>"
                       "</action_block>";
        }
        content += "<scene_content guid=\"" + name + "\"><objects>" + objects + "</objects><scripts>" + scripts +
                   "</scripts></scene_content>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quest><Structure><level id=\"L1\">" + structure +
           "</level></Structure>" + content + "</quest>";
}

// The scene stack is given a host to notify; the search needs nothing done on these calls, so both
// are empty.
class Host : public game::CSceneStackHost {
public:
    void OnSceneChanged() override {}
    void ClearCloseupScene() override {}
};

void ShowHint(benchmark::State& state)
{
    platform::WindowClass windowClass;
    windowClass.name = u"bench";
    windowClass.proc = &platform::DefWindowProc;
    platform::RegisterWindowClass(windowClass);
    platform::WindowHandle window =
        platform::CreateMainWindow(u"bench", u"hint bench", platform::WS_POPUP, 0, 0, 1366, 768);
    // Chosen before the renderer is created and sets its mode, so that it runs on the null device.
    platform::SetDeviceBackend(platform::DeviceBackend::Null);
    auto renderer = std::make_unique<bf::CRenderer>();
    renderer->SetSourceSize(1366, 768);
    renderer->SetMode(false, true, 1366, 768);

    // L1 is the level id written by ChainQuestXml. The quest data must already be loaded, which
    // main does before running the cases.
    std::unique_ptr<qe::CQuest> quest = qe::CQuestData::GetInstance().CreateQuest(qe::RecordName("L1"), nullptr);
    if (!quest || !quest->GetStartScene()) {
        state.SkipWithError("the fixture level did not build");
        return;
    }
    quest->ActivateScripts();
    Host host;
    game::CSceneStack stack;
    stack.Init(quest.get(), &host);
    stack.OpenScene(quest->GetStartScene());
    {
        // The panel is given pointers to the stack and the quest, so this inner scope ends its
        // life before either is torn down.
        game::CGamePanel panel;
        panel.Init(&stack, nullptr);
        panel.SetQuest(quest.get());
        // With the key held from the start, the lock at the far end is a valid target and the
        // search has to look for it too.
        panel.GetInventory().AddItem(quest->GetStartScene()->FindObject(qe::RecordName("key")), false);
        game::CHint& hint = panel.GetHint();
        // One call before the clocks are read, so that work done only on a first call stays out of
        // the averages.
        bool used = hint.ShowHint();
        const double cpu0 = bench::ThreadCpuMs(), wall0 = bench::WallMs();
        for (auto _ : state) {
            used = hint.ShowHint();
            benchmark::DoNotOptimize(used);
        }
        // Averages span the whole loop: 1000 calls in 250 ms of processor time give 0.25 ms, shown
        // as 250 us and 25 percent of the budget.
        const double calls = double(state.iterations());
        const double cpuMs = (bench::ThreadCpuMs() - cpu0) / calls;
        state.counters["cpu_us_per_call"] = cpuMs * 1000;
        state.counters["wall_us_per_call"] = (bench::WallMs() - wall0) / calls * 1000;
        state.counters["share_of_budget_pct"] = 100 * cpuMs / kBudgetMs;
        state.counters["used"] = used ? 1 : 0;
    }
    // The stack closes its scenes while the quest that owns them still exists; the device goes
    // before its window.
    stack.CloseAll();
    quest.reset();
    renderer->ReleaseDevice(false);
    renderer.reset();
    platform::DestroyWindow(window);
    platform::UnregisterWindowClass(u"bench");
}

BENCHMARK(ShowHint)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a value already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bench_hint_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "properties");
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(folder / "properties" / "quest.xml") << ChainQuestXml();
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", folder.c_str());
        return 1;
    }
    qe::scripts::RegisterGameCommands();
    {
        bf::CVirtualFileSystem files;
        qe::scripts::CScriptData::GetInstance().LoadFromSource(files);
        qe::CQuestData::GetInstance().LoadFromSource(files);
    }
    benchmark::Initialize(&argc, argv);
    const int status = bench::RunRegistered();
    benchmark::Shutdown();
    // With an error code remove_all does not throw, so a failed clean-up leaves the benchmark's
    // status as it is.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
