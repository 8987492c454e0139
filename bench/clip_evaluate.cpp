// Evaluating a clip per frame: 50 objects of 255 interpolated, looping key
// points each: 6 images, half of them snapped to one of two paths, and 4
// clip views that each nest a clip of ten such images, half of them
// snapped (a clip record holds at most 256 KB, about a dozen such items).
// In an ordinary and in an absolute clip, and jumping. Prints the
// microseconds per frame of each; a frame should take well under a
// millisecond.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "anim/Clip.h"
#include "anim/ClipLibrary.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"

namespace {

using bf::misc::anim::CClip;

constexpr int kKeys = 255;

// An item's 255 keys, 10 ms apart, wandering over the clip and along the
// path parameter.
std::string Keys(int seed) {
    std::string text;
    char key[256];
    for (int k = 0; k < kKeys; ++k) {
        const int x = (k * 7 + seed * 13) % 400, y = (k * 11 + seed * 5) % 300;
        std::snprintf(key, sizeof key,
                      "<kp t=\"%d\" p=\"%d %d\" k=\"%.3f\" a=\"%.3f\" c=\"-1\" itpl=\"true\" "
                      "py=\"-10 -10 10 -10 10 10 -10 10\"/>",
                      k * 10, x, y, (k % 100) / 100.0, k * 0.01);
        text += key;
    }
    return text;
}

std::string Item(const char* kind, const std::string& id, const std::string& attributes, int seed) {
    return "<" + std::string(kind) + " id=\"" + id + "\" vis=\"true\" at=\"1\" " + attributes + ">" + Keys(seed) +
           "</" + kind + ">\n";
}

// Every odd item rides one of the two paths.
std::string Snap(int i) {
    return i % 2 ? std::string("path=\"p") + char('0' + i % 4 / 2) + "\" snap=\"true\"" : std::string();
}

const char kPaths[] =
    "<path id=\"p0\" p=\"0 0\" py=\"0 0 400 0 400 300 0 300\" closed=\"1\">"
    "<p a=\"0 0\" p1=\"0.2 0\" p2=\"0 0.2\"/><p a=\"1 0\" p1=\"1 0.2\" p2=\"0.8 0\"/>"
    "<p a=\"1 1\" p1=\"0.8 1\" p2=\"1 0.8\"/><p a=\"0 1\" p1=\"0 0.8\" p2=\"0.2 1\"/></path>\n"
    "<path id=\"p1\" p=\"50 50\" py=\"0 0 200 0 200 100 0 100\">"
    "<p a=\"0 0.5\" p1=\"0 0\" p2=\"0.3 0\"/><p a=\"1 0.5\" p1=\"0.7 1\" p2=\"1 1\"/></path>\n";

std::string ClipSource(const char* id, bool absolute) {
    std::string text = std::string("<Clip id=\"") + id + "\" w=\"400\" h=\"300\"" +
                       (absolute ? " absolute_transform=\"true\"" : "") + ">\n" + kPaths;
    for (int i = 0; i < 6; ++i) text += Item("image", "image" + std::to_string(i), Snap(i), i);
    for (int i = 0; i < 4; ++i) text += Item("clip", "view" + std::to_string(i), "clip_id=\"leaf\"", 10 + i);
    return text + "</Clip>\n";
}

std::string LeafSource() {
    std::string text = std::string("<Clip id=\"leaf\" w=\"400\" h=\"300\">\n") + kPaths;
    for (int i = 0; i < 10; ++i) text += Item("image", "leaf" + std::to_string(i), Snap(i), 100 + i);
    return text + "</Clip>\n";
}

bf::CManualTimeSource& Clock() {
    static bf::CManualTimeSource clock{1000};
    return clock;
}

// Writes the clips to a temporary game folder and reads them as the game
// does.
void LoadLibrary() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    bf::CTimeManager::GetInstance().SetTimeSource(Clock());
    bf::CTimeManager::GetInstance().Update();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("clip-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "properties");
    const std::string xml = "<?xml version=\"1.0\"?>\n" + ClipSource("ordinary", false) +
                            ClipSource("absolute", true) + LeafSource();
    if (FILE* file = std::fopen((folder / "properties/clips.xml").c_str(), "wb")) {
        std::fwrite(xml.data(), 1, xml.size(), file);
        std::fclose(file);
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    bf::CVirtualFileSystem files;
    bf::CClipDeclarations::GetInstance().Load(files);
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// One frame: 16 ms on the clock, then the clip's update.
void Evaluate(benchmark::State& state, const char* id) {
    LoadLibrary();
    CClip clip;
    if (!clip.Load(id, true)) {
        state.SkipWithError("the clip did not load");
        return;
    }
    clip.SetPosition(bf::CVector2(300, 200));
    clip.SetSize(bf::CVector2(600, 450));
    clip.SetAngle(0.3f);
    for (auto _ : state) {
        Clock().Advance(16);
        bf::CTimeManager::GetInstance().Update();
        clip.Update();
    }
    benchmark::DoNotOptimize(clip.GetObjects().front()->GetPosition());
}

void OrdinaryClipFrame(benchmark::State& state) { Evaluate(state, "ordinary"); }
BENCHMARK(OrdinaryClipFrame)->Unit(benchmark::kMicrosecond);

void AbsoluteClipFrame(benchmark::State& state) { Evaluate(state, "absolute"); }
BENCHMARK(AbsoluteClipFrame)->Unit(benchmark::kMicrosecond);

// A jump to a time on every frame: each object looks up its segment afresh.
void ClipJump(benchmark::State& state) {
    LoadLibrary();
    CClip clip;
    if (!clip.Load("ordinary", true)) {
        state.SkipWithError("the clip did not load");
        return;
    }
    int t = 0;
    for (auto _ : state) {
        t = (t + 977) % (kKeys * 10);
        clip.SetTime(t);
    }
}
BENCHMARK(ClipJump)->Unit(benchmark::kMicrosecond);

class FrameReporter : public bench::CCheckedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        CCheckedReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_Micros[run.benchmark_name()] = run.GetAdjustedRealTime();  // every run is in microseconds
    }
    std::map<std::string, double> m_Micros;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FrameReporter reporter;
    const int status = bench::RunRegistered(reporter);
    benchmark::Shutdown();
    for (const auto& entry : reporter.m_Micros)
        std::printf("%s: %.1f us per frame (50 objects x 255 keys)\n", entry.first.c_str(), entry.second);
    return status;
}
