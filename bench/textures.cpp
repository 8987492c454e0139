// Texture benchmarks:
//  - the upload of a 1366 x 768 32-bit image into a surface on the OpenGL
//    device (SDL's offscreen driver unless a display is present);
//  - texture lookups by image name over 2000 declared images.
// Prints the figures after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/D3DDevice.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 1366, kHeight = 768;
constexpr int kImages = 2000;

double g_UploadMs = 0;
double g_LookupsPerSecond = 0;

void BM_UploadGl(benchmark::State& state) {
    platform::WindowClass windowClass;
    windowClass.name = u"bench";
    windowClass.proc = &platform::DefWindowProc;
    platform::RegisterWindowClass(windowClass);
    platform::WindowHandle window =
        platform::CreateMainWindow(u"bench", u"textures bench", platform::WS_POPUP, 0, 0, 320, 200);
    platform::SetDeviceBackend(platform::DeviceBackend::OpenGL);
    bf::CD3DDevice::GetInstance().ReleaseAll();
    {
        bf::CRenderer renderer;
        renderer.SetSourceSize(320, 200);
        renderer.SetMode(false, true, 320, 200);
        bf::CSurface* surface = bf::CTextureManager::GetInstance().CreateSurface(kWidth, kHeight);
        if (!window || renderer.IsDeviceLost() || !surface) {
            state.SkipWithError("no OpenGL device");
        } else {
            std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
            for (auto _ : state) {
                bool ok = surface->Upload(pixels.data());
                benchmark::DoNotOptimize(ok);
            }
            surface->Release();
        }
        renderer.ReleaseDevice(false);
    }
    platform::DestroyWindow(window);
    platform::UnregisterWindowClass(u"bench");
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_UploadGl)->Unit(benchmark::kMillisecond);

// A "TEX" 1 blob of kImages single-frame images on one surface.
std::vector<uint8_t> MakeDeclarations(std::vector<std::string>& names) {
    for (int i = 0; i < kImages; ++i)
        names.push_back("image_" + std::to_string(100000 + i));
    const size_t surfaceBase = sizeof(bf::TextureDumpHeader);
    const size_t groupBase = surfaceBase + sizeof(bf::TextureSurfaceRecord);
    const size_t indexBase = groupBase + sizeof(bf::TextureGroupRecord);
    const size_t blockBase = indexBase + kImages * sizeof(bf::TextureIndexEntry);
    std::vector<uint8_t> blob(blockBase + kImages * bf::ImageInfo::SizeFor(1));
    *reinterpret_cast<bf::TextureDumpHeader*>(blob.data()) = {bf::kTextureDumpMagic, 1, 1, kImages};
    auto* surface = new (blob.data() + surfaceBase) bf::TextureSurfaceRecord;
    surface->m_Path.Assign("atlas.png");
    surface->m_Width = surface->m_Height = 1024;
    surface->m_Format = 1;
    surface->m_Flags = 0;
    auto* group = new (blob.data() + groupBase) bf::TextureGroupRecord;
    group->m_Id.Assign("all");
    group->m_Flags = group->m_ParentOffset = 0;
    for (size_t j = 0; j < size_t(kImages); ++j) {
        const uint32_t offset = uint32_t(blockBase + j * bf::ImageInfo::SizeFor(1));
        auto* entry = new (blob.data() + indexBase + j * sizeof(bf::TextureIndexEntry)) bf::TextureIndexEntry;
        entry->m_Id.Assign(names[j].c_str());
        entry->m_BlockOffset = offset;
        entry->m_GroupOffset = uint32_t(groupBase);
        auto* info = new (blob.data() + offset) bf::ImageInfo;
        info->m_Name.Assign(names[j].c_str());
        std::memset(info->m_Delays, 0xFF, sizeof(info->m_Delays));
        std::memset(info->m_FrameMap, 0xFF, sizeof(info->m_FrameMap));
        info->m_FrameWidth = info->m_FrameHeight = 16;
        info->m_GroupOffset = uint32_t(groupBase);
        info->m_SurfaceOffset = uint32_t(surfaceBase);
        info->m_Columns = info->m_Rows = info->m_FrameCount = 1;
        info->m_RectCount = 1;
        info->GetFrameRects()[0] = bf::TextureFrameRect{0, 0, 1, 1};
    }
    return blob;
}

void BM_Lookup(benchmark::State& state) {
    std::vector<std::string> names;
    static const std::vector<uint8_t> blob = MakeDeclarations(names);
    static bf::CTextureDeclarations declarations(blob.data(), uint32_t(blob.size()));
    bf::CTextureManager& manager = bf::CTextureManager::GetInstance();
    manager.BuildTextures(declarations);
    if (names.empty())
        for (int i = 0; i < kImages; ++i)
            names.push_back("image_" + std::to_string(100000 + i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.GetTexture(names[i].c_str()));
        i = (i + 7) % names.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Lookup);

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.benchmark_name().rfind("BM_UploadGl", 0) == 0)
                g_UploadMs = seconds * 1000;
            else if (run.benchmark_name().rfind("BM_Lookup", 0) == 0 && seconds > 0)
                g_LookupsPerSecond = 1 / seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nupload of a %d x %d texture on the OpenGL device: %.3f ms\n", kWidth, kHeight, g_UploadMs);
    std::printf("texture lookups by name (%d images): %.1f million per second\n", kImages, g_LookupsPerSecond / 1e6);
    return 0;
}
