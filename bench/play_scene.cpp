// The play screen drawing the demo's busiest scenes through the real
// renderer, its update included, at 1366 x 768, on the OpenGL device (SDL's
// offscreen driver unless a display is set) and on the null device (the
// engine's own cost, no driver):
//  - the study (the start scene: pictures, the candle clip) and the hall
//    (pictures, clips and the fireplace's WebM video object), each reached
//    the way a player reaches it, through the scene change with its
//    blackout; the case first checks that it is there (the main view shows
//    the scene, no change is running, the hall's video object plays, text is
//    drawn) and fails otherwise;
//  - the hall with 10 and 100 times its pictures and clips (each cloned on
//    top of the scene, particles and texts of the clips with them), and the
//    cost of each added object against the plain hall; once with the
//    backdrop cloned too (each copy of it covers every object before it, so
//    no run of a texture can be merged past it), once without (the copies of
//    an object overlap only each other, and their draws can merge);
//  - main-thread processor time per frame up to the end of submission (the
//    present and the wait for the GPU left out), the same with them, and the
//    wall time per frame;
//  - draw calls per frame, averaged over the measured frames (counted on
//    the null device, whose draws are the GL device's), and the texture
//    memory the frame holds, against the 128 MiB budget.
// The start of the program to its main menu, beside a minimal SDL program,
// is bench_startup's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "anim/ClipLibrary.h"
#include "anim/ParticleLibrary.h"
#include "bench/BenchClock.h"
#include "bench/BenchMain.h"
#include "bench/DemoPlayer.h"
#include "core/Declarations.h"
#include "core/ThreadPool.h"
#include "core/TimeManager.h"
#include "game/play/GameWindow.h"
#include "graphics/D3DDevice.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "quest/Quest.h"
#include "quest/QuestData.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/VideoObject.h"
#include "quest/scripts/GameServices.h"
#include "quest/scripts/ScriptData.h"

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kFrames = 600;
// Frames run before the measured ones: the scene change, then every
// picture in and the video playing.
constexpr int kMaxReachFrames = 900;
constexpr int kSettleFrames = 60;
constexpr double kBudgetMiB = 128;

bf::CDeclarationGroup g_Fonts;

// One measured case.
struct Figures {
    double cpuMs = 0;       // main thread per frame, present and wait included
    double drawCalls = 0;   // per frame (null device)
    double textDraws = 0;   // per frame, draws with a font's texture (null device)
    double textureMiB = 0;
    int objects = 0;        // the scene's objects
};
std::map<std::string, Figures> g_Figures;

// The demo's first level in a play window on a window of the design size,
// the given scene reached, its pictures and clips multiplied.
struct PlayRig {
    platform::WindowHandle window = nullptr;
    std::unique_ptr<bf::CRenderer> renderer;
    std::unique_ptr<bench::CDemoPlayer> player;
    boost::intrusive_ptr<game::CGameWindow> play;
    std::string failure; // why the scene is not there, empty when it is

    PlayRig(platform::DeviceBackend backend, const char* scene, int copies, bool backdrop)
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
        if (!window || renderer->IsDeviceLost()) {
            failure = "no device";
            return;
        }
        bf::CTextureManager::GetInstance().ResetForTests();
        bf::CTextureManager::GetInstance().BuildTextures(bf::CTextureDeclarations::GetInstance());
        bf::core::CFontManager::GetInstance().LoadGroup(g_Fonts, nullptr);
        player = std::make_unique<bench::CDemoPlayer>("play");
        play = new game::CGameWindow();
        play->StartGame(false);
        if (!play->GetQuest()) {
            failure = "the demo's first level did not start";
            return;
        }
        if (!Reach(scene))
            return;
        if (!Multiply(copies, backdrop))
            return;
        for (int i = 0; i < int(bench::Count(kSettleFrames)); ++i)
            Frame();
        failure = Check(scene);
    }
    ~PlayRig()
    {
        play.reset();
        player.reset();
        bf::CTextureManager::GetInstance().ResetForTests();
        renderer->ReleaseDevice(false);
        renderer.reset();
        platform::DestroyWindow(window);
        platform::UnregisterWindowClass(u"bench");
    }
    bool Ok() const { return failure.empty(); }
    qe::CScene* MainScene() { return play->GetSceneStack().GetMainView().GetScene(); }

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
    void Frame()
    {
        if (Submit())
            renderer->EndFrame();
    }

    // Opens the scene through the play window's scene change and runs frames
    // until the change is over.
    bool Reach(const char* scene)
    {
        const qe::RecordName name(scene);
        if (!MainScene() || !MainScene()->GetName().Equals(name)) {
            play->OpenSceneByName(name);
            if (!play->IsTransitionRunning() && !play->GetPendingSceneName().Equals(name)) {
                failure = std::string("the scene change to ") + scene + " did not start";
                return false;
            }
        }
        for (int i = 0; i < kMaxReachFrames; ++i) {
            if (!play->IsTransitionRunning() && MainScene() && MainScene()->GetName().Equals(name))
                return true;
            Frame();
            // The scene change runs on the game's clock, which the wall
            // clock moves: at least a frame's worth each frame.
            usleep(1000);
        }
        failure = std::string("still not in ") + scene + " after the scene change";
        return false;
    }

    // Adds copies - 1 clones of each drawn picture and clip of the main
    // scene on top of it, each a little to the side of the last; the
    // backdrop (a picture as large as the screen) only when asked.
    bool Multiply(int copies, bool backdrop)
    {
        qe::CScene* scene = MainScene();
        std::vector<const qe::CSceneObject*> originals;
        bool backdropFound = false;
        for (const auto& object : scene->GetObjects()) {
            if (!object->IsDrawn() || (object->GetKind() != qe::KindImage && object->GetKind() != qe::KindClip))
                continue;
            const bf::CVector2 size = object->GetSize();
            if (size.x >= float(kWidth) && size.y >= float(kHeight)) {
                backdropFound = true;
                if (!backdrop)
                    continue;
            }
            originals.push_back(object.get());
        }
        if (!backdrop && !backdropFound) {
            failure = "no picture as large as the screen to leave out";
            return false;
        }
        for (int copy = 1; copy < copies; ++copy)
            for (const qe::CSceneObject* original : originals) {
                std::unique_ptr<qe::CSceneObject> clone = original->Clone();
                const bf::CVector2 at = original->GetPosition();
                clone->SetPosition(at.x + float(copy % 20) * 3.0f, at.y + float(copy % 7) * 2.0f);
                scene->InsertObjectOnTop(clone.release());
            }
        return true;
    }

    // Empty when the frame shows what the case measures.
    std::string Check(const char* scene)
    {
        if (!MainScene() || !MainScene()->GetName().Equals(qe::RecordName(scene)) || play->IsTransitionRunning())
            return std::string("not in ") + scene;
        if (std::string(scene) == "Back_2") {
            bool playing = false;
            for (const auto& object : MainScene()->GetObjects())
                if (object->GetKind() == qe::KindVideo) {
                    const auto& video = static_cast<const qe::CVideoObject&>(*object);
                    playing = playing || (video.IsOpen() && video.IsPlayFlagSet());
                }
            if (!playing)
                return "the hall's video object does not play";
        }
        return {};
    }
};

// The record's names of the textures of the group's fonts and its
// children's, on the null device.
void AddFontTextures(const bf::CDeclarationGroup& group, std::set<std::string>& names)
{
    for (const auto& declaration : group.GetFonts())
        if (bf::graphics::CFont* font = bf::core::CFontManager::GetInstance().FindFont(declaration.m_Id.GetText()))
            if (bf::CTexture* texture = font->GetTexture())
                if (bf::CSurface* surface = texture->GetSurface())
                    names.insert(platform::NullDevice().NameOf(surface->PeekD3DTexture()));
    for (const bf::CDeclarationGroup& child : group.GetChildren())
        AddFontTextures(child, names);
}

std::set<std::string> FontTextures()
{
    std::set<std::string> names;
    AddFontTextures(g_Fonts, names);
    names.erase("null");
    return names;
}

// Draw calls per frame over measured frames on the null device, with those
// drawing text, and the scene's objects; false (and why) when the scene is
// not reached or draws no text.
bool CountFrames(const std::string& name, const char* scene, int copies, bool backdrop, Figures& figures,
                 std::string& why)
{
    PlayRig rig(platform::DeviceBackend::Null, scene, copies, backdrop);
    if (!rig.Ok()) {
        why = rig.failure;
        return false;
    }
    const std::set<std::string> fonts = FontTextures();
    const int frames = int(bench::Count(120));
    size_t draws = 0, text = 0;
    double cpu = 0;
    for (int i = 0; i < frames; ++i) {
        platform::NullDevice().ClearRecord();
        const double before = bench::ThreadCpuMs();
        rig.Frame();
        cpu += bench::ThreadCpuMs() - before;
        draws += platform::NullDevice().Draws().size();
        for (const platform::NullDraw& draw : platform::NullDevice().Draws())
            text += fonts.count(draw.texture0);
    }
    figures.drawCalls = double(draws) / frames;
    figures.textDraws = double(text) / frames;
    figures.objects = int(rig.MainScene()->GetObjects().size());
    g_Figures[name + "/null"] = Figures{cpu / frames, figures.drawCalls, figures.textDraws, 0, figures.objects};
    if (text == 0) {
        why = "no text drawn (fonts not loaded or the panel shows none)";
        return false;
    }
    return true;
}

void PlayScene(benchmark::State& state, const char* name, const char* scene, int copies, bool backdrop)
{
    Figures figures;
    std::string why;
    if (!CountFrames(name, scene, copies, backdrop, figures, why)) {
        state.SkipWithError(("null device: " + why).c_str());
        return;
    }
    PlayRig rig(platform::DeviceBackend::OpenGL, scene, copies, backdrop);
    if (!rig.Ok()) {
        state.SkipWithError(("OpenGL device: " + rig.failure).c_str());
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
    figures.cpuMs = (bench::ThreadCpuMs() - cpu0) / frames;
    state.counters["submit_cpu_ms_per_frame"] = submitCpu / frames;
    state.counters["cpu_ms_per_frame"] = figures.cpuMs;
    state.counters["wall_ms_per_frame"] = (bench::WallMs() - wall0) / frames;
    state.counters["draw_calls"] = figures.drawCalls;
    state.counters["text_draws"] = figures.textDraws;
    state.counters["objects"] = figures.objects;
    figures.textureMiB = double(bf::CTextureManager::GetInstance().GetVideoMemory()) / (1024.0 * 1024.0);
    state.counters["texture_MiB"] = figures.textureMiB;
    g_Figures[std::string(name) + "/gl"] = figures;
}

void Register()
{
    const struct {
        const char* name;
        const char* scene;
        int copies;
        bool backdrop;
    } cases[] = {{"study", "Back_1", 1, true},          {"hall", "Back_2", 1, true},
                 {"hall_x10", "Back_2", 10, true},      {"hall_x100", "Back_2", 100, true},
                 {"hall_x10_props", "Back_2", 10, false}, {"hall_x100_props", "Back_2", 100, false}};
    for (const auto& c : cases)
        benchmark::RegisterBenchmark((std::string("PlayScene/") + c.name).c_str(), PlayScene, c.name, c.scene,
                                     c.copies, c.backdrop)
            ->Iterations(bench::Count(kFrames))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

void PrintSummary()
{
    for (const auto& [key, figures] : g_Figures)
        if (key.size() > 3 && key.compare(key.size() - 3, 3, "/gl") == 0)
            std::printf("%s: %d objects, %.0f draw calls a frame (%.0f of text), %.2f ms main thread CPU on GL, "
                        "%.1f MiB of textures (%.0f%% of the %.0f MiB budget)\n",
                        key.c_str(), figures.objects, figures.drawCalls, figures.textDraws, figures.cpuMs,
                        figures.textureMiB, 100.0 * figures.textureMiB / kBudgetMiB, kBudgetMiB);
        else
            std::printf("%s: %.2f ms main thread CPU a frame on the null device\n", key.c_str(), figures.cpuMs);
    const auto base = g_Figures.find("hall/gl");
    const auto baseNull = g_Figures.find("hall/null");
    for (const char* name : {"hall_x10", "hall_x100", "hall_x10_props", "hall_x100_props"}) {
        const auto more = g_Figures.find(std::string(name) + "/gl");
        const auto moreNull = g_Figures.find(std::string(name) + "/null");
        if (base == g_Figures.end() || more == g_Figures.end() || baseNull == g_Figures.end() ||
            moreNull == g_Figures.end())
            continue;
        const double added = more->second.objects - base->second.objects;
        if (added <= 0)
            continue;
        std::printf("%s: %.0f objects added; per added object %.2f us main thread CPU on GL, %.2f us on the "
                    "null device, %.3f draw calls\n",
                    name, added, 1000.0 * (more->second.cpuMs - base->second.cpuMs) / added,
                    1000.0 * (moreNull->second.cpuMs - baseNull->second.cpuMs) / added,
                    (more->second.drawCalls - base->second.drawCalls) / added);
    }
}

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

    g_Fonts.LoadFile("properties/fonts.xml");

    benchmark::Initialize(&argc, argv);
    Register();
    const int status = bench::RunRegistered();
    PrintSummary();
    benchmark::Shutdown();
    bf::mt::CThreadPool::Destroy();
    return status;
}
