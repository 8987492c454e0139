// The texture manager on the null device: building from declarations,
// lookups, loading on first use, the video-memory budget with eviction in
// least-recently-used order, run-time surfaces and the per-frame preload.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/TextConversion.h"
#include "core/TimeManager.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf {
namespace {

using platform::NullDevice;
using test::ImageDecl;
using test::MakeBlob;
using test::SurfaceDecl;

// A time source whose every read costs the given milliseconds.
class CostlyClock : public CTimeSource {
public:
    explicit CostlyClock(double cost) : m_Cost(cost) {}
    double GetElapsedMs() override { return m_Now += m_Cost; }

private:
    double m_Now = 0;
    double m_Cost;
};

class TextureManagerTest : public test::TextureManagerFixture {
protected:
    // Builds over the blob (kept alive by the fixture).
    void Build(const std::vector<SurfaceDecl>& surfaces, const std::vector<ImageDecl>& images) {
        blob = MakeBlob(surfaces, images);
        declarations = std::make_unique<CTextureDeclarations>(blob.data(), uint32_t(blob.size()));
        manager.BuildTextures(*declarations);
    }
    CSurface* SurfaceOf(const char* id) { return manager.GetTexture(id)->GetSurface(); }

    std::vector<uint8_t> blob;
    std::unique_ptr<CTextureDeclarations> declarations;
};

// Five 16 x 16 surfaces of 1024 bytes each, images "a" to "e".
const std::vector<SurfaceDecl> kFive = {
    {"a.png", 16, 16}, {"b.png", 16, 16}, {"c.png", 16, 16}, {"d.png", 16, 16}, {"e.png", 16, 16}};
const std::vector<ImageDecl> kFiveImages = {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}};

TEST_F(TextureManagerTest, LookupsBeforeAndAfterTheBuild) {
    EXPECT_EQ(manager.GetTexture("a"), nullptr);
    CTextureDeclarations empty;
    manager.BuildTextures(empty);
    EXPECT_FALSE(manager.IsBuilt());
    Build(kFive, {{"a", 0}, {"lost", -1}, {"z", 4}});
    ASSERT_TRUE(manager.IsBuilt());
    EXPECT_EQ(manager.GetTexture(""), nullptr);
    EXPECT_EQ(manager.GetTexture(nullptr), nullptr);
    EXPECT_EQ(manager.GetTexture("b"), nullptr);
    CTexture* a = manager.GetTexture("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, manager.GetTexture("a"));
    EXPECT_STREQ(a->GetName(), "a");
    EXPECT_STREQ(a->GetFilePath(), "a.png");
    EXPECT_EQ(a->GetWidth(), 16);
    EXPECT_EQ(SurfaceOf("z")->GetFlags(), kSurfaceEvictable | kSurfaceEvicted);
    // Building creates no device texture.
    EXPECT_EQ(NullDevice().CountPrefix("CreateTexture"), 0);
    // An image whose path named no surface has none and draws nothing.
    EXPECT_EQ(manager.GetTexture("lost")->GetSurface(), nullptr);
    EXPECT_EQ(manager.GetSurfaceList().FindByName("e.png"), SurfaceOf("z"));
    EXPECT_EQ(manager.GetSurfaceList().FindByName("x.png"), nullptr);
}

// Names are exact (no case folding) and, as an id's 88 characters of room
// hold them, cut after 87; a repeated id finds what the declarations' own
// search finds.
TEST_F(TextureManagerTest, LookupsByNameFindWhatTheDeclarationsFind) {
    const std::string id87(87, 'n');
    Build(kFive, {{"Door", 0}, {"door", 1}, {"key", 2}, {"key", 3}, {id87, 4}});
    for (const char* name : {"Door", "door", "key"}) {
        const TextureIndexEntry* entry = declarations->FindImage(name);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_NE(manager.GetTexture(name), nullptr) << name;
        EXPECT_STREQ(manager.GetTexture(name)->GetFilePath(),
                     declarations->GetSurface(*declarations->GetImage(*entry))->m_Path.Chars())
            << name;
    }
    EXPECT_EQ(manager.GetTexture("DOOR"), nullptr);
    EXPECT_EQ(manager.GetTexture("doo"), nullptr);
    ASSERT_NE(manager.GetTexture(id87.c_str()), nullptr);
    EXPECT_EQ(manager.GetTexture((id87 + "tail").c_str()), manager.GetTexture(id87.c_str()));
    EXPECT_EQ(manager.GetTexture(std::string(86, 'n').c_str()), nullptr);
}

TEST_F(TextureManagerTest, BudgetExactlyReachedKeepsEverythingOneByteMoreEvicts) {
    Build(kFive, kFiveImages);
    SurfaceOf("a")->GetD3DTexture();
    NextFrame();
    SurfaceOf("b")->GetD3DTexture();
    ASSERT_EQ(manager.GetVideoMemory(), 2048u);
    manager.AddVideoMemory(CTextureManager::kDefaultBudget - 2048);
    EXPECT_NE(SurfaceOf("a")->PeekD3DTexture(), nullptr);
    EXPECT_NE(SurfaceOf("b")->PeekD3DTexture(), nullptr);
    NextFrame(); // neither is drawn in this frame
    manager.AddVideoMemory(1);
    // Nothing reaches 96 MiB here, so every evictable surface goes.
    EXPECT_EQ(SurfaceOf("a")->PeekD3DTexture(), nullptr);
    EXPECT_EQ(SurfaceOf("b")->PeekD3DTexture(), nullptr);
    EXPECT_TRUE(SurfaceOf("a")->GetFlags() & kSurfaceEvicted);
    EXPECT_EQ(manager.GetVideoMemory(), CTextureManager::kDefaultBudget - 2048 + 1);
    manager.SubtractVideoMemory(CTextureManager::kDefaultBudget - 2048 + 1);
    // An evicted surface loads itself again when drawn.
    EXPECT_NE(SurfaceOf("a")->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager.GetVideoMemory(), 1024u);
}

TEST_F(TextureManagerTest, EvictionGoesFromLeastRecentlyUsedToTheLowWaterMark) {
    manager.SetBudget(4096);
    manager.SetLowWaterMark(2048);
    Build(kFive, kFiveImages);
    // A run-time surface is not evictable.
    CSurface* runtime = manager.CreateSurface(16, 16);
    ASSERT_NE(runtime, nullptr);
    runtime->GetD3DTexture();
    for (const char* id : {"c", "a", "d"}) {
        NextFrame();
        SurfaceOf(id)->GetD3DTexture();
    }
    EXPECT_EQ(manager.GetVideoMemory(), 4096u);
    NextFrame();
    SurfaceOf("c")->GetD3DTexture(); // now the most recently used
    NextFrame();
    SurfaceOf("e")->GetD3DTexture(); // 5120 > 4096
    EXPECT_EQ(manager.GetVideoMemory(), 2048u);
    EXPECT_NE(runtime->PeekD3DTexture(), nullptr);
    EXPECT_EQ(SurfaceOf("a")->PeekD3DTexture(), nullptr);
    EXPECT_EQ(SurfaceOf("d")->PeekD3DTexture(), nullptr);
    EXPECT_EQ(SurfaceOf("c")->PeekD3DTexture(), nullptr);
    EXPECT_NE(SurfaceOf("e")->PeekD3DTexture(), nullptr);
}

TEST_F(TextureManagerTest, ASceneOverTheBudgetKeepsWhatItDrawsAndSaysSoOnce) {
    test::TempDir dir;
    CLog::GetInstance().Open(AnsiToWide((dir / "log.txt").c_str()).c_str());
    manager.SetBudget(3072);
    manager.SetLowWaterMark(2048);
    Build(kFive, kFiveImages);
    SurfaceOf("e")->GetD3DTexture(); // drawn in an earlier frame: it may go
    NextFrame();
    // Every frame draws a, b, c and d: 4096 bytes, more than the budget.
    for (int frame = 0; frame < 3; ++frame) {
        NullDevice().ClearRecord();
        for (const char* id : {"a", "b", "c", "d"})
            ASSERT_NE(SurfaceOf(id)->GetD3DTexture(), nullptr) << id;
        // The first frame loads them (e goes); later frames load nothing.
        EXPECT_EQ(NullDevice().CountPrefix("CreateTexture"), frame == 0 ? 4u : 0u) << frame;
        EXPECT_EQ(SurfaceOf("e")->PeekD3DTexture(), nullptr);
        EXPECT_EQ(manager.GetVideoMemory(), 4096u);
        NextFrame();
    }
    // A frame that draws only a: loading e evicts the others down to the
    // low-water mark, which takes the manager back within its budget.
    SurfaceOf("a")->GetD3DTexture();
    SurfaceOf("e")->GetD3DTexture();
    EXPECT_EQ(manager.GetVideoMemory(), 2048u);
    EXPECT_NE(SurfaceOf("a")->PeekD3DTexture(), nullptr);
    EXPECT_NE(SurfaceOf("e")->PeekD3DTexture(), nullptr);
    // Over the budget again later: said again.
    NextFrame();
    for (const char* id : {"a", "b", "c", "d", "e"})
        SurfaceOf(id)->GetD3DTexture();
    EXPECT_EQ(manager.GetVideoMemory(), 5120u);
    CLog::GetInstance().Close();
    const std::string log = test::ReadFileBytes(dir / "log.txt");
    const std::string line = "over the budget of 3072 bytes";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << log;
}

TEST_F(TextureManagerTest, WithoutOnDemandLoadingNothingDeclaredIsEvicted) {
    manager.SetLoadOnDemand(false);
    manager.SetBudget(2048);
    manager.SetLowWaterMark(0);
    Build(kFive, kFiveImages);
    EXPECT_EQ(SurfaceOf("a")->GetFlags(), 0);
    for (const char* id : {"a", "b", "c", "d", "e"})
        EXPECT_NE(SurfaceOf(id)->GetD3DTexture(), nullptr) << id;
    EXPECT_EQ(manager.GetVideoMemory(), 5120u);
}

TEST_F(TextureManagerTest, FailedCreationCountsNothingAndIsRetriedAtTheNextUse) {
    Build(kFive, kFiveImages);
    NullDevice().FailCall("CreateTexture", platform::E_OUTOFMEMORY, 1);
    CSurface* a = SurfaceOf("a");
    EXPECT_EQ(a->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager.GetVideoMemory(), 0u);
    EXPECT_EQ(a->GetVideoMemory(), 0);
    EXPECT_EQ(CSurface::GetLeastRecentlyUsed(), nullptr);
    EXPECT_NE(a->GetD3DTexture(), nullptr);
    EXPECT_EQ(manager.GetVideoMemory(), 1024u);
    // A run-time surface that cannot be created is not handed out.
    NullDevice().FailCall("CreateTexture", platform::E_OUTOFMEMORY, 1);
    EXPECT_EQ(manager.CreateSurface(8, 8), nullptr);
}

TEST_F(TextureManagerTest, ASurfaceTheDeviceRefusesIsLoggedOnceWithItsPath) {
    test::TempDir dir;
    CLog::GetInstance().Open(Utf8ToWide(dir.Path() + "/log.txt").c_str());
    // Wider than the device takes: refused at every use.
    Build({{"huge.png", 5000, 16}, {"a.png", 16, 16}}, {{"a", 1}, {"huge", 0}});
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(SurfaceOf("huge")->GetD3DTexture(), nullptr);
    CLog::GetInstance().Flush();
    const std::string log = test::ReadFileBytes(dir.Path() + "/log.txt");
    CLog::GetInstance().Close();
    const std::string line = "Create texture failed for \"huge.png\" (5000 x 16), result: 8876086c";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_EQ(log.find("Can't create surface"), log.rfind("Can't create surface")) << log;
    EXPECT_NE(SurfaceOf("a")->GetD3DTexture(), nullptr);
}

TEST_F(TextureManagerTest, DeclaredFilesLoadAndHalfResolutionFilesKeepTheirLogicalSize) {
    test::TempDir dir;
    const std::string png = test::ReadFileBytes(test::FixturePath("images/rgba8.png"));
    test::WriteFileBytes(dir.Path() + "/pic_2!.png", png);
    test::WriteFileBytes(dir.Path() + "/pic.png", png);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // Both sized from their files (8 x 6); the declared sizes are wrong.
    Build({{"pic.png", 1, 1, kTextureSurfaceSizeFromFile}, {"pic_2!.png", 1, 1, kTextureSurfaceSizeFromFile}},
          {{"half", 1}, {"whole", 0}});
    CTexture* half = manager.GetTexture("half");
    CTexture* whole = manager.GetTexture("whole");
    EXPECT_EQ(half->GetWidth(), 4);
    EXPECT_EQ(half->GetHeight(), 3);
    EXPECT_EQ(whole->GetWidth(), 8);
    EXPECT_EQ(whole->GetSurface()->GetWidth(), 8);
    EXPECT_STREQ(half->GetName(), "half");

    // Loading decodes the file; reading back gives its pixels.
    half->AllocSystemCopy();
    half->ReadBackPixels();
    ASSERT_EQ(chdir(old), 0);
    CImageBuffer decoded;
    ASSERT_TRUE(misc::imagelib::CPNGDecoder().DecodeFromMemory(png.data(), png.size(), decoded));
    const uint32_t* pixel = half->GetPixelAddressConst(3, 2, 0);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(*pixel, decoded.pixels[4 * 8 + 6]); // logical (3, 2) is stored (6, 4)
}

TEST_F(TextureManagerTest, PreloadSpendsItsTimeBudgetEachFrame) {
    std::vector<SurfaceDecl> surfaces;
    for (int i = 0; i < 100; ++i)
        surfaces.push_back({"s" + std::to_string(100 + i) + ".png", 4, 4});
    Build(surfaces, {});
    std::vector<CSurface*> list;
    for (CSurface& surface : manager.GetSurfaceList().GetSurfaces())
        list.push_back(&surface);
    manager.SetPreloadList(list);
    // Every read of the raw time costs 4 ms: three loads fit in a frame.
    CostlyClock costly(4);
    CTimeManager::GetInstance().SetTimeSource(costly);
    int frames = 0;
    while (manager.IsPreloading() && frames < 1000) {
        manager.Update();
        ++frames;
    }
    CTimeManager::GetInstance().SetTimeSource(clock);
    EXPECT_EQ(frames, 34);
    EXPECT_EQ(manager.GetVideoMemory(), 100u * 64u);
    manager.Update(); // nothing queued: nothing happens
}

TEST_F(TextureManagerTest, EvictionFlushesVerticesThatUseTheTexture) {
    manager.SetBudget(1024);
    manager.SetLowWaterMark(0);
    Build(kFive, kFiveImages);
    CRenderer renderer;
    renderer.SetSourceSize(64, 64);
    ASSERT_TRUE(renderer.SetMode(false, true, 64, 64));
    ASSERT_TRUE(renderer.BeginFrame());
    CTexture* a = manager.GetTexture("a");
    renderer.DrawTexture(a, CRectF(0, 0, 16, 16), a->GetUVRect(), CColor());
    NullDevice().ClearRecord();
    NextFrame();
    SurfaceOf("b")->GetD3DTexture(); // over the budget: "a" goes
    EXPECT_EQ(a->GetSurface()->PeekD3DTexture(), nullptr);
    // The buffered quad was drawn before the texture was destroyed.
    const auto& calls = NullDevice().Calls();
    size_t draw = calls.size(), release = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (draw == calls.size() && calls[i].rfind("DrawPrimitiveUP", 0) == 0)
            draw = i;
        if (release == calls.size() && calls[i].rfind("Destroy(tex", 0) == 0)
            release = i;
    }
    EXPECT_LT(draw, calls.size());
    EXPECT_LT(draw, release);
    renderer.EndFrame();
    renderer.ReleaseDevice(false);
}

} // namespace
} // namespace bf
