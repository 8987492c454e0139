// Text layout with a generated demo font (font_interface, DejaVu Sans 18):
//  - layout of a wrapped, justified paragraph filling a 1366 x 768 screen,
//    walked to its end by a hit test below the text: time per glyph and per
//    screen (target: under 1 ms a screen);
//  - the same paragraph drawn into the batch on the null device (glyph quads
//    built, transformed and batched): glyph vertices per second.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "graphics/D3DDevice.h"
#include "graphics/Font.h"
#include "graphics/Renderer.h"
#include "graphics/RendererTextures.h"
#include "graphics/TextRender.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "platform/WindowHeadless.h"

namespace {

// Both benchmarks lay out the same kind of paragraph in a box of this size, so their figures
// describe the same screen of text.
constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr uint32_t kFlags = bf::graphics::kTextWordWrap | bf::graphics::kTextJustify;

// The blob is declared before the font, so it is destroyed after the font that took its data.
struct LoadedFont {
    bf::graphics::FontBlob blob;
    bf::graphics::CFont font;
    bool ok = false;

    LoadedFont() {
        // A file that cannot be opened reads as an empty string, which leaves ok false; both
        // benchmarks then skip with an error.
        std::ifstream in(BF_DATA_DIR "/fonts/font_interface.xml", std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The 512 x 256 given here is the size BenchTextures reports and the size of the texture
        // DrawParagraph creates; change them together.
        bf::graphics::CompileFontDescription(xml.data(), xml.size(), 512, 256, "font_interface", blob);
        font.SetData(blob.Data());
        ok = !xml.empty();
    }
};

// Words of mixed lengths, Latin and Cyrillic, until the paragraph fills the
// screen's lines.
std::u16string Paragraph(const bf::graphics::CFont& font) {
    static const char16_t* const words[] = {u"the", u"lantern", u"keeper", u"found", u"an", u"old",
                                            u"map", u"under", u"Старый", u"дом", u"у", u"реки", u"AVATAR",
                                            u"quietly", u"and", u"Wavy"};
    // Whole lines only. With a line pitch of 24 pixels, for example, 768 / 24 gives 32 lines and a
    // capacity of 32 * 1366 = 43712 pixels, so words are added until the text is at least 41526.4
    // pixels wide. The pitch must not be zero, so callers check that the font loaded first.
    const int lines = kHeight / (font.GetPixelHeight() + font.GetLineGap());
    const unsigned capacity = static_cast<unsigned>(lines) * kWidth;
    std::u16string text;
    // The whole text is measured again for each added word, which is slow but happens before the
    // timed loops.
    for (size_t i = 0; font.GetTextWidth(text) < capacity * 0.95; ++i) {
        // Stepping by 7 through 16 words uses each word once before repeating, since 7 and 16
        // share no factor: indices 0, 7, 14, 5 give "the under and old".
        text += words[(i * 7) % (sizeof(words) / sizeof(words[0]))];
        text += u' ';
    }
    return text;
}

// Built on the first call and shared by both benchmarks, so reading and compiling the font stays
// out of the timed loops. A change made to the font in one benchmark is seen by the other.
LoadedFont& Font() {
    static LoadedFont font;
    return font;
}

// Needs no window, device or texture: only the font's measurements are used, through the hit test.
void LayoutParagraph(benchmark::State& state) {
    LoadedFont& f = Font();
    if (!f.ok) {
        state.SkipWithError("no font_interface.xml");
        return;
    }
    const std::u16string text = Paragraph(f.font);
    bf::graphics::CTextRender render;
    const bf::CRect box(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        int index = 0;
        bool left = false, upper = false;
        // The point at y 100000 lies far below the 768 pixel box, so no line can contain it and
        // the walk cannot stop early.
        render.HitTest(&f.font, text.c_str(), box, kFlags, 0, bf::CPoint(0, 100000), false, index, left, upper);
        benchmark::DoNotOptimize(index);
    }
    // Counts UTF-16 units, so the spaces between words are glyphs here too.
    state.counters["glyphs"] = static_cast<double>(text.size());
    // Seconds per glyph, printed with its SI prefix (ns).
    state.counters["time_per_glyph"] = benchmark::Counter(static_cast<double>(text.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(LayoutParagraph)->Unit(benchmark::kMicrosecond);

struct BenchSurface {
    platform::ITexture* texture = nullptr;
};

// Answers the renderer's texture questions from one surface, whichever texture or surface is asked
// about. The pointers it receives are never followed here, so any non-null address can serve as a
// texture.
class BenchTextures final : public bf::CRendererTextures {
public:
    BenchSurface surface;
    // The address only travels as an opaque handle; BenchSurface is not a CSurface and must not be
    // used as one.
    bf::CSurface* GetSurface(const bf::CTexture*) override { return reinterpret_cast<bf::CSurface*>(&surface); }
    float GetWidth(const bf::CTexture*) override { return 512; }
    float GetHeight(const bf::CTexture*) override { return 256; }
    bf::CRectF GetFrameRect(const bf::CTexture*, int) override { return bf::CRectF(0, 0, 1, 1); }
    bf::CRectF GetUVRect(const bf::CTexture*) override { return bf::CRectF(0, 0, 1, 1); }
    platform::ITexture* GetD3DTexture(bf::CSurface*) override { return surface.texture; }
    int GetSurfaceWidth(const bf::CSurface*) override { return 512; }
    int GetSurfaceHeight(const bf::CSurface*) override { return 256; }
    bool IsRenderTarget(const bf::CSurface*) override { return false; }
    int GetVideoMemory(const bf::CSurface*) override { return 0; }
    const char* GetFileName(const bf::CSurface*) override { return "font"; }
    bf::CSurface* FindByTexture(platform::ITexture*) override { return nullptr; }
    void ReleaseTextures(bool) override {}
};

void DrawParagraph(benchmark::State& state) {
    LoadedFont& f = Font();
    platform::headless::Enable(true);
    platform::WindowClass windowClass;
    windowClass.name = u"bench";
    windowClass.proc = &platform::DefWindowProc;
    platform::RegisterWindowClass(windowClass);
    platform::WindowHandle window =
        platform::CreateMainWindow(u"bench", u"text bench", platform::WS_POPUP, 0, 0, kWidth, kHeight);
    platform::SetDeviceBackend(platform::DeviceBackend::Null);
    // Done after the null backend is chosen and before the renderer sets its mode, so the device
    // used below belongs to that backend.
    bf::CD3DDevice::GetInstance().ReleaseAll();
    BenchTextures textures;
    bf::SetRendererTextures(&textures);
    {
        // The inner scope ends the renderer's life before the texture source is withdrawn and the
        // window destroyed.
        bf::CRenderer renderer;
        renderer.SetSourceSize(kWidth, kHeight);
        renderer.SetMode(false, true, kWidth, kHeight);
        platform::IDevice* device = bf::CD3DDevice::GetInstance().GetDevice();
        // The tests run left to right, so the texture is created only on an existing device.
        // Creation comes last, which means the error branch has no texture to release.
        if (!f.ok || !window || !device ||
            platform::Failed(device->CreateTexture(512, 256, 1, 0, platform::D3DFMT_A8R8G8B8,
                                                   platform::D3DPOOL_MANAGED, &textures.surface.texture))) {
            state.SkipWithError("no null device or font");
        } else {
            // The font is shared and outlives this function, while the surface is a local, so the
            // pointer is cleared again after the loop.
            f.font.m_Texture = reinterpret_cast<bf::CTexture*>(&textures.surface);
            const std::u16string text = Paragraph(f.font);
            const bf::CRect box(0, 0, kWidth, kHeight);
            const bf::CColor white, none = bf::CColor::FromArgb(0);
            for (auto _ : state) {
                state.PauseTiming();
                platform::NullDevice().ClearRecord();
                renderer.BeginFrame();
                state.ResumeTiming();
                renderer.DrawTextBox(&f.font, text, box, kFlags, 0, white, none, white, none, -1, -1);
                // Flushing inside the timed part charges the batch's hand-over to the text;
                // beginning and ending the frame are left out.
                renderer.Flush();
                state.PauseTiming();
                renderer.EndFrame();
                state.ResumeTiming();
            }
            // Six vertices a glyph, two triangles for each quad, computed from the text length and
            // not counted on the device.
            state.counters["glyph_vertices_per_s"] = benchmark::Counter(
                static_cast<double>(text.size() * 6), benchmark::Counter::kIsIterationInvariantRate);
            textures.surface.texture->Release();
            f.font.m_Texture = nullptr;
        }
        renderer.ReleaseDevice(false);
    }
    // Withdrawn before the local texture source goes out of scope.
    bf::SetRendererTextures(nullptr);
    platform::DestroyWindow(window);
    platform::UnregisterWindowClass(u"bench");
    platform::headless::Enable(false);
}
BENCHMARK(DrawParagraph)->Unit(benchmark::kMicrosecond);

} // namespace

BF_BENCHMARK_MAIN();
