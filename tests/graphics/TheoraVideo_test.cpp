// Theora playback on the null device: opening, timing, seeking, looping,
// the picture region, and the colour and alpha pair.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/TheoraVideo.h"
#include "tests/graphics/VideoTestSupport.h"
#include "tests/support/TestSupport.h"

// Fresh heap memory holds a non-zero pattern in the sanitizer build, so that
// decoder state read before anything wrote it shows as the garbage it is.
extern "C" __attribute__((weak)) const char* __asan_default_options() {
    return "max_malloc_fill_size=1000000000:malloc_fill_byte=171";
}

namespace bf::graphics {
namespace {

// The same for glibc's allocator in the other builds, while it is in scope.
class ScopedMallocPattern {
public:
    ScopedMallocPattern() { mallopt(M_PERTURB, 171); }
    ~ScopedMallocPattern() { mallopt(M_PERTURB, 0); }
};

std::string FixtureClip(const char* name) { return test::VideoFixture(name); }
// Videos are read through the virtual file system, relative to the
// current folder, which the suites set to the clips' folder.
std::string Clip(const char* name) { return name; }

std::vector<uint8_t> Pixels(CSurface* surface) { return test::SurfacePixels(surface); }
std::vector<uint8_t> Reference(const char* name, int width, int height) {
    return test::ReferenceFrame(name, width, height);
}

using TheoraVideoTest = test::VideoFolderFixture;

TEST_F(TheoraVideoTest, OpensBesideAnAudioTrackAndShowsTheFirstFrame) {
    CTheoraOpaqueVideo video;
    ASSERT_TRUE(video.Open(Clip("opaque.ogv").c_str()));
    EXPECT_EQ(video.GetWidth(), 64);
    EXPECT_EQ(video.GetHeight(), 48);
    // Ten frames at ten a second, measured from the last pages.
    EXPECT_EQ(video.GetDuration(), 1000u);
    EXPECT_EQ(video.GetPosition(), 0u);
    ASSERT_NE(video.GetSurface(), nullptr);
    EXPECT_EQ(video.GetSurface()->GetWidth(), 64);
    const std::vector<uint8_t> first = Pixels(video.GetSurface());
    for (size_t i = 3; i < first.size(); i += 4)
        ASSERT_EQ(first[i], 255);
    video.Close();
    EXPECT_EQ(video.GetSurface(), nullptr);
    EXPECT_EQ(video.GetDuration(), 0u);
}

TEST_F(TheoraVideoTest, BrokenOrMissingFilesAreRefused) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "truncated.ogv", test::ReadFileBytes(FixtureClip("truncated.ogv")));
    test::WriteFileBytes(dir / "noise.ogv", std::string(5000, 'x'));
    test::WriteFileBytes(dir / "empty.ogv", "");
    // A file without a Theora stream fails once its data are exhausted.
    test::WriteFileBytes(dir / "audio_only.ogv", test::ReadFileBytes(FixtureClip("audio_only.ogv")));
    test::ScopedCurrentDir inside(dir.Path());
    for (const std::string path : {"truncated.ogv", "missing.ogv", "noise.ogv", "empty.ogv", "audio_only.ogv"}) {
        SCOPED_TRACE(path);
        CTheoraOpaqueVideo video;
        EXPECT_FALSE(video.Open(path.c_str()));
        EXPECT_EQ(video.GetWidth(), 0);
        EXPECT_EQ(video.GetDuration(), 0u);
        video.Update();
        video.Seek(0);
        video.Draw(nullptr, 0, 0);
        EXPECT_EQ(video.GetSurface(), nullptr);
    }
}

TEST_F(TheoraVideoTest, NoPictureIsTakenBeforeAFrameDecoded) {
    // The opaque clip cut inside the page of its first frame: all headers,
    // no frame. A decoder that has not decoded a frame has no picture to
    // give, at open and after the restart of a backward seek alike.
    ScopedMallocPattern pattern;
    test::TempDir dir;
    test::WriteFileBytes(dir / "no_frame.ogv", test::ReadFileBytes(FixtureClip("opaque.ogv")).substr(0, 5303));
    test::ScopedCurrentDir inside(dir.Path());
    CTheoraOpaqueVideo video;
    ASSERT_TRUE(video.Open("no_frame.ogv"));
    EXPECT_EQ(video.GetSurface(), nullptr);
    EXPECT_EQ(video.GetWidth(), 0);
    Advance(video, 200);
    video.Draw(nullptr, 0, 0);
    video.Seek(0);
    video.Draw(nullptr, 0, 0);
    EXPECT_EQ(video.GetSurface(), nullptr);
    CTheoraTranslucentVideo pair;
    EXPECT_FALSE(pair.Open("no_frame.ogv", "no_frame.ogv"));
}

TEST_F(TheoraVideoTest, DrawDecodesUpToThePositionAndUpdateNeverDecodes) {
    CTheoraOpaqueVideo video;
    ASSERT_TRUE(video.Open(Clip("opaque.ogv").c_str()));
    const std::vector<uint8_t> first = Pixels(video.GetSurface());
    Advance(video, 440);
    EXPECT_EQ(video.GetPosition(), 440u);
    EXPECT_EQ(Pixels(video.GetSurface()), first); // not drawn: nothing decoded
    video.Draw(nullptr, 0, 0);
    // The frame that ends at 500 ms is the fifth.
    EXPECT_EQ(Pixels(video.GetSurface()), Reference("opaque_frame4.yuv", 64, 48));

    // Paused, the clock holds; a negative count holds it too.
    video.Pause();
    Advance(video, 100);
    video.Resume();
    video.Resume();
    Advance(video, 100);
    video.Pause();
    EXPECT_EQ(video.GetPosition(), 440u);
}

TEST_F(TheoraVideoTest, SeekingBackRestartsAndSeekLimits) {
    CTheoraOpaqueVideo video;
    ASSERT_TRUE(video.Open(Clip("opaque.ogv").c_str()));
    Advance(video, 900);
    video.Draw(nullptr, 0, 0);
    video.Seek(450);
    EXPECT_EQ(video.GetPosition(), 450u);
    EXPECT_EQ(Pixels(video.GetSurface()), Reference("opaque_frame4.yuv", 64, 48));
    video.Seek(1001); // beyond the end: ignored
    EXPECT_EQ(video.GetPosition(), 450u);
    video.Seek(1000); // exactly the end is accepted
    EXPECT_EQ(video.GetPosition(), 1000u);
}

TEST_F(TheoraVideoTest, LoopingWrapsThePositionAndOtherwiseItKeepsGrowing) {
    CTheoraOpaqueVideo looping, once;
    once.SetLoop(true); // lost: opening resets the flag
    ASSERT_TRUE(looping.Open(Clip("opaque.ogv").c_str()));
    ASSERT_TRUE(once.Open(Clip("opaque.ogv").c_str()));
    looping.SetLoop(true);
    for (int i = 0; i < 72; ++i) { // 1440 ms
        NextFrame();
        looping.Update();
        once.Update();
        looping.Draw(nullptr, 0, 0);
        once.Draw(nullptr, 0, 0);
    }
    EXPECT_LT(looping.GetPosition(), 1000u);
    EXPECT_EQ(once.GetPosition(), 1440u);
    // Back at 440 ms after the wrap: the fifth frame again.
    looping.Seek(450);
    EXPECT_EQ(Pixels(looping.GetSurface()), Reference("opaque_frame4.yuv", 64, 48));
}

TEST_F(TheoraVideoTest, OnlyThePictureRegionIsShown) {
    CTheoraOpaqueVideo video;
    ASSERT_TRUE(video.Open(Clip("odd.ogv").c_str()));
    EXPECT_EQ(video.GetWidth(), 60);
    EXPECT_EQ(video.GetHeight(), 44);
    EXPECT_EQ(Pixels(video.GetSurface()), Reference("odd_frame0.yuv", 60, 44));
}

TEST_F(TheoraVideoTest, ChromaAtFullWidthOrHeightIsReadAtItsOwnResolution) {
    // Half red, half blue: across in the 4:4:4 clip, down in the 4:2:2 one.
    struct Case {
        const char* name;
        int width, height;
        bool across;
    } cases[] = {{"red_blue_444.ogv", 32, 16, true}, {"red_blue_422.ogv", 16, 32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto expectHalves = [&](const std::vector<uint8_t>& pixels) {
            ASSERT_EQ(pixels.size(), size_t(c.width) * c.height * 4);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const uint8_t* p = &pixels[(size_t(y) * c.width + x) * 4];
                    const int along = c.across ? x : y, half = (c.across ? c.width : c.height) / 2;
                    if (std::abs(along - half) < 3)
                        continue; // the encoder's ringing at the edge
                    const bool red = along < half;
                    // Blue, green, red: the coded colour, give or take the encoder's loss.
                    const int expected[3] = {red ? 0 : 255, 0, red ? 255 : 0};
                    for (int k = 0; k < 3; ++k)
                        ASSERT_NEAR(p[k], expected[k], 24) << x << "," << y << " byte " << k;
                }
        };
        CTheoraOpaqueVideo video;
        ASSERT_TRUE(video.Open(c.name));
        EXPECT_EQ(video.GetWidth(), c.width);
        expectHalves(Pixels(video.GetSurface()));
        CTheoraTranslucentVideo pair;
        ASSERT_TRUE(pair.Open(c.name, c.name));
        expectHalves(Pixels(pair.GetSurface()));
    }
}

TEST_F(TheoraVideoTest, ATextureThatCannotBeMadeDrawsNothingAndIsRetried) {
    platform::NullDevice().FailCall("CreateTexture", platform::E_OUTOFMEMORY, 2);
    CTheoraOpaqueVideo video;
    ASSERT_TRUE(video.Open(Clip("odd.ogv").c_str()));
    EXPECT_EQ(video.GetSurface(), nullptr);
    video.Draw(nullptr, 0, 0);
    EXPECT_EQ(video.GetSurface(), nullptr);
    video.Draw(nullptr, 0, 0);
    ASSERT_NE(video.GetSurface(), nullptr);
    EXPECT_EQ(Pixels(video.GetSurface()), Reference("odd_frame0.yuv", 60, 44));
}

TEST_F(TheoraVideoTest, AlphaComesFromThePartnersLuma) {
    CTheoraTranslucentVideo video;
    ASSERT_TRUE(video.Open(Clip("opaque.ogv").c_str(), Clip("alpha.ogv").c_str()));
    EXPECT_EQ(video.GetWidth(), 64);
    EXPECT_EQ(video.GetDuration(), 1000u);
    std::vector<uint8_t> pixels = Pixels(video.GetSurface());
    test::ExpectAlphaRamp(pixels, 64, 48, 0, 4);
    // The colour matches the opaque video's frame.
    video.Seek(450);
    pixels = Pixels(video.GetSurface());
    const std::vector<uint8_t> reference = Reference("opaque_frame4.yuv", 64, 48);
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(std::memcmp(&pixels[i], &reference[i], 3), 0) << i / 4;
    video.Seek(1000); // the pair refuses exactly the end
    EXPECT_EQ(video.GetPosition(), 450u);
}

TEST_F(TheoraVideoTest, APairOfDifferentSizesIsRefused) {
    CTheoraTranslucentVideo video;
    EXPECT_FALSE(video.Open(Clip("opaque.ogv").c_str(), Clip("odd.ogv").c_str()));
    EXPECT_FALSE(video.Open(Clip("opaque.ogv").c_str(), Clip("truncated.ogv").c_str()));
    EXPECT_EQ(video.GetSurface(), nullptr);
    EXPECT_EQ(video.GetWidth(), 0);
}

} // namespace
} // namespace bf::graphics
