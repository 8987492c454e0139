// Weather drops on the CPU: the vertices of both layers of a full rain (2000
// swaying, slanted drops each) for one frame, as the panel builds them before
// they go to the render batch. Target: well under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <cstdint>
#include <vector>

#include "core/Matrix3.h"
#include "core/Random.h"
#include "game/play/scene/WeatherEffects.h"

namespace {

const char kRain[] = R"(<?xml version="1.0"?>
<weather_effects>
  <weather id="rain" show_back_layer="true" sin_fall="true" back_rect="0 0 1366 430">
    <speed val1="2320" val2="1200"/>
    <angle val1="78" val2="80"/>
    <color val1="150" val2="90"/>
    <drops_count val1="2000" val2="2000"/>
    <scale val1="1" val2="1"/>
  </weather>
  <scenes><scene id="S" weather="rain"/></scenes>
</weather_effects>)";

void BM_WeatherTwoFullLayers(benchmark::State& state)
{
    bf::SeedRandom(1);
    game::CWeatherEffects weather;
    weather.ParseSceneTable(kRain, sizeof kRain - 1);
    weather.OnSceneChanged("S");
    std::vector<std::vector<platform::Vertex>> groups;
    const bf::CMatrix3 identity;
    const bf::CRectF uv(0, 0, 1, 1);
    int64_t time = 0;
    size_t vertices = 0;
    for (auto _ : state) {
        for (int layer = 0; layer < 2; ++layer) {
            weather.BuildLayer(layer, time, identity, uv, groups);
            for (const auto& group : groups)
                vertices += group.size();
        }
        time += 16;
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices/frame"] =
        benchmark::Counter(static_cast<double>(vertices) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WeatherTwoFullLayers)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BF_BENCHMARK_MAIN();
