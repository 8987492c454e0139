// WebM playback on the null device without the thread pool: the block
// index and its times, frame timing, looping, seeking through key frames,
// the clip's byte range, refusals and the colour and alpha pair.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GamePackWriter.h"
#include "core/VirtualFileSystem.h"
#include "graphics/WebmVideo.h"
#include "tests/graphics/VideoTestSupport.h"

// No single allocation above 256 MiB in the sanitizer build: what a clip
// claims must be checked before a decoder or a buffer is sized by it.
extern "C" __attribute__((weak)) const char* __asan_default_options() { return "max_allocation_size_mb=256"; }

namespace bf::graphics {
namespace {

using Frames = std::vector<std::vector<uint8_t>>;

class WebmVideoTest : public test::VideoFolderFixture {
protected:
    std::vector<uint8_t> Shown(CWebMVideoBase& video) { return test::SurfacePixels(video.GetSurface()); }
};

TEST_F(WebmVideoTest, BlockTimesComeFromTheTimecodeScale) {
    struct Case {
        const char* name;
        int width, height;
        uint32_t duration;
        int64_t step;
    } cases[] = {
        {"opaque.webm", 64, 48, 1000, 100},
        {"odd.webm", 60, 44, 300, 100},
        {"scale_2ms.webm", 64, 48, 2000, 200},  // a tick of 2 ms doubles every time
        {"no_duration.webm", 64, 48, 1000, 100}, // the end of the last block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWebMOpaqueVideo video;
        ASSERT_TRUE(video.Open(c.name));
        EXPECT_FALSE(video.IsAsynchronous());
        EXPECT_EQ(video.GetWidth(), c.width);
        EXPECT_EQ(video.GetHeight(), c.height);
        EXPECT_EQ(video.GetDuration(), c.duration);
        EXPECT_EQ(video.GetPosition(), 0u);
        const std::vector<WebMBlock>& blocks = video.GetDecoder().GetBlocks();
        ASSERT_EQ(int64_t(blocks.size()), c.duration / c.step);
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].time, int64_t(i) * c.step) << i;
            if (c.width == 64) {
                EXPECT_EQ(blocks[i].key, i % 4 == 0) << i; // a key frame every fourth frame
            }
        }
        EXPECT_EQ(Shown(video), test::DecodeWebMInOrder(c.name)[0]);
    }
}

TEST_F(WebmVideoTest, DecodedFramesMatchTheReferencePictures) {
    // Sizes that are and are not multiples of 16.
    EXPECT_EQ(test::DecodeWebMInOrder("opaque.webm")[5], test::ReferenceFrame("opaque_webm_frame5.yuv", 64, 48));
    EXPECT_EQ(test::DecodeWebMInOrder("odd.webm")[0], test::ReferenceFrame("odd_webm_frame0.yuv", 60, 44));
}

TEST_F(WebmVideoTest, UpdateShowsTheFrameOfThePositionAndPauseHoldsIt) {
    const Frames frames = test::DecodeWebMInOrder("opaque.webm");
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("opaque.webm"));
    for (int i = 0; i < 45; ++i) {
        NextFrame();
        video.Update();
        ASSERT_EQ(Shown(video), frames[video.GetPosition() / 100]) << video.GetPosition();
    }
    EXPECT_EQ(video.GetPosition(), 900u);
    // Paused once, neither the clock nor the picture moves; a negative count
    // holds it too.
    video.Pause();
    Advance(video, 100);
    video.Resume();
    video.Resume();
    Advance(video, 100);
    EXPECT_EQ(video.GetPosition(), 900u);
    video.Pause();
    Advance(video, 60);
    EXPECT_EQ(video.GetPosition(), 960u);
    EXPECT_EQ(Shown(video), frames[9]);
}

TEST_F(WebmVideoTest, WithoutLoopTheLastFrameStaysAndThePositionGrows) {
    const Frames frames = test::DecodeWebMInOrder("opaque.webm");
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("opaque.webm"));
    Advance(video, 1400);
    EXPECT_EQ(video.GetPosition(), 1400u);
    EXPECT_GT(video.GetPosition(), video.GetDuration());
    EXPECT_EQ(Shown(video), frames[9]);
    // Seek brings it back; at or beyond the end it is ignored.
    video.Seek(0);
    EXPECT_EQ(video.GetPosition(), 0u);
    EXPECT_EQ(Shown(video), frames[0]);
    video.Seek(1000);
    video.Seek(5000);
    EXPECT_EQ(video.GetPosition(), 0u);
    Advance(video, 240);
    EXPECT_EQ(Shown(video), frames[2]);
}

TEST_F(WebmVideoTest, LoopingContinuesAtTheOverrunFromTheKeyFrameBeforeIt) {
    const Frames frames = test::DecodeWebMInOrder("opaque.webm");
    CWebMOpaqueVideo video;
    video.SetLoop(true); // kept by Open and Close
    ASSERT_TRUE(video.Open("opaque.webm"));
    video.Close();
    ASSERT_TRUE(video.Open("opaque.webm"));
    Advance(video, 980);
    EXPECT_EQ(Shown(video), frames[9]);
    Advance(video, 60); // 1040: 40 into the second round
    EXPECT_EQ(video.GetPosition(), 40u);
    EXPECT_EQ(Shown(video), frames[0]);
    video.Seek(940);
    clock.Advance(520); // one long frame: 940 + 520 wraps to 460
    CTimeManager::GetInstance().Update();
    video.Update();
    EXPECT_EQ(video.GetPosition(), 460u);
    EXPECT_EQ(Shown(video), frames[4]);
    for (int i = 0; i < 80; ++i) {
        NextFrame();
        video.Update();
        ASSERT_EQ(Shown(video), frames[video.GetPosition() / 100]) << video.GetPosition();
    }
}

TEST_F(WebmVideoTest, SeeksLandOnTheirFrameForwardAndBack) {
    const Frames frames = test::DecodeWebMInOrder("opaque.webm");
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("opaque.webm"));
    // Forward within a run of delta frames, across key frames, to the last
    // frame, back to the start, back to a delta frame, and on from there.
    for (uint32_t t : {350u, 360u, 250u, 650u, 950u, 999u, 50u, 720u, 120u, 130u, 880u, 0u}) {
        video.Seek(t);
        EXPECT_EQ(video.GetPosition(), t);
        ASSERT_EQ(Shown(video), frames[t / 100]) << t;
    }
}

TEST_F(WebmVideoTest, ABlockOfNoDurationIsDecodedWithTheNextOne) {
    const Frames frames = test::DecodeWebMInOrder("same_time.webm");
    ASSERT_NE(frames[1], frames[2]);
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("same_time.webm"));
    const std::vector<WebMBlock>& blocks = video.GetDecoder().GetBlocks();
    EXPECT_EQ(blocks[1].time, 100);
    EXPECT_EQ(blocks[2].time, 100);
    for (int i = 0; i < 25; ++i) {
        NextFrame();
        video.Update();
        ASSERT_EQ(Shown(video), frames[test::SameTimeFrameAt(video.GetPosition())]) << video.GetPosition();
    }
    for (uint32_t t : {150u, 50u, 100u, 420u, 299u}) {
        video.Seek(t);
        ASSERT_EQ(Shown(video), frames[test::SameTimeFrameAt(t)]) << t;
    }
}

// Ten blocks 100 ms apart with key frames at 0, 400 and 800 ms.
std::vector<WebMBlock> TenBlocks() {
    std::vector<WebMBlock> blocks(10);
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i].time = int64_t(i) * 100;
        blocks[i].key = i % 4 == 0;
    }
    return blocks;
}

TEST(WebmBlockIterator, SeekStartsFromTheNearestUsefulBlock) {
    const std::vector<WebMBlock> blocks = TenBlocks();
    struct Case {
        int current; // -1: rewound
        int64_t t;
        int start; // -1: no block
        bool needDecode;
        int count;
    } cases[] = {
        {-1, 250, 0, true, 3},  // no current block: from the first key frame
        {2, 250, 2, false, 0},  // the current block covers t
        {1, 350, 1, true, 3},   // forward without a key frame on the way: on from the current block
        {1, 650, 4, true, 3},   // forward past a key frame: from it
        {6, 250, 0, true, 3},   // backward: the key frame before t
        {6, 750, 6, true, 2},   // forward, no key frame before t
        {9, 50, 0, false, 0},   // backward to the first block, which covers t
        {6, 950, 6, true, 4},   // forward to the end of the track: on from the current block
        {5, 1000, -1, false, 0}, // at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.t);
        CWebMBlockIterator iterator(&blocks, 1000);
        iterator.Rewind();
        if (c.current >= 0)
            iterator.SetPosition(size_t(c.current));
        bool needDecode = true;
        int count = -1;
        const WebMBlock* block = iterator.SeekTo(c.t, &needDecode, &count);
        EXPECT_EQ(block ? block - blocks.data() : -1, c.start);
        EXPECT_EQ(needDecode, c.needDecode);
        EXPECT_EQ(count, c.count);
    }
}

TEST(WebmBlockIterator, TimesDurationsAndTheSavedPositions) {
    // The second and third blocks share a time: the first of them lasts 0.
    std::vector<WebMBlock> blocks(4);
    const int64_t times[] = {0, 100, 100, 200};
    for (size_t i = 0; i < 4; ++i)
        blocks[i].time = times[i];
    blocks[0].key = true;
    CWebMBlockIterator iterator(&blocks, 300);
    iterator.Rewind();
    EXPECT_EQ(iterator.Current(), nullptr);
    int64_t time = -1, duration = -1;
    iterator.PeekNext(&time, &duration);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(duration, 100);
    iterator.Next();
    iterator.Next();
    EXPECT_EQ(iterator.CurrentDuration(), 0);
    EXPECT_FALSE(iterator.Covers(100));
    iterator.Push();
    iterator.Next();
    iterator.Next();
    EXPECT_EQ(iterator.CurrentDuration(), 100); // the last block lasts to the end
    EXPECT_TRUE(iterator.Covers(299));
    EXPECT_EQ(iterator.Next(), nullptr);
    EXPECT_EQ(iterator.Next(), nullptr);
    iterator.PeekNext(&time, &duration);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(duration, 0);
    iterator.Pop();
    EXPECT_EQ(iterator.CurrentIndex(), 1);
    // A seek into the shared time decodes up to the later block.
    bool needDecode = false;
    int count = 0;
    iterator.Rewind();
    EXPECT_EQ(iterator.SeekTo(150, &needDecode, &count), &blocks[0]);
    EXPECT_TRUE(needDecode);
    EXPECT_EQ(count, 3);
}

TEST_F(WebmVideoTest, BrokenOtherCodecOrMissingFilesAreRefused) {
    test::TempDir dir;
    for (const char* name : {"truncated.webm", "vp9.webm", "opaque.ogv"})
        test::WriteFileBytes(dir / name, test::ReadFileBytes(test::VideoFixture(name)));
    test::WriteFileBytes(dir / "noise.webm", std::string(5000, 'x'));
    test::WriteFileBytes(dir / "empty.webm", "");
    test::ScopedCurrentDir inside(dir.Path());
    for (const char* name :
         {"truncated.webm", "vp9.webm", "opaque.ogv", "noise.webm", "empty.webm", "missing.webm"}) {
        SCOPED_TRACE(name);
        CWebMOpaqueVideo video;
        EXPECT_FALSE(video.Open(name));
        EXPECT_EQ(video.GetWidth(), 0);
        EXPECT_EQ(video.GetDuration(), 0u);
        video.Update();
        video.Seek(0);
        video.Draw(nullptr, 0, 0);
        EXPECT_EQ(video.GetSurface(), nullptr);
        EXPECT_EQ(video.GetPosition(), 0u);
    }
    CWebMOpaqueVideo video;
    EXPECT_FALSE(video.Open(nullptr));
}

TEST_F(WebmVideoTest, SizesBeyondWhatAFrameBufferHoldsAreRefusedBeforeAllocating) {
    // A track of 16383 x 16383 pixels would need a frame buffer of 1 GiB.
    CWebMOpaqueVideo track;
    EXPECT_FALSE(track.Open("huge_track.webm"));
    EXPECT_EQ(track.GetWidth(), 0);
    // A 60 x 44 track whose first key frame claims 14651 x 16339: that frame
    // is never decoded (the decoder would allocate 362 MB for it), and the
    // frames after it have nothing to refer to.
    CWebMOpaqueVideo frame;
    ASSERT_TRUE(frame.Open("huge_key_frame.webm"));
    EXPECT_EQ(frame.GetWidth(), 60);
    EXPECT_EQ(frame.GetDecoder().GetImage(), nullptr);
    const std::vector<uint8_t> white(size_t(60) * 44 * 4, 0xFF);
    EXPECT_EQ(Shown(frame), white);
    frame.SetLoop(true);
    Advance(frame, 500);
    frame.Seek(150);
    EXPECT_EQ(Shown(frame), white);
}

TEST(WebmReader, ReadsStayInsideTheClipsRange) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "pack.bin", "before" "0123456789" "after");
    FILE* file = std::fopen((dir / "pack.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    BFMkvReader reader;
    ASSERT_EQ(reader.OpenFileRange(file, 6, 10), 0);
    EXPECT_EQ(reader.OpenFileRange(file, 0, 1), -1); // one file at a time
    int64_t total = 0, available = 0;
    EXPECT_EQ(reader.Length(&total, &available), 0);
    EXPECT_EQ(total, 10);
    EXPECT_EQ(available, 10);
    uint8_t buffer[16] = {};
    EXPECT_EQ(reader.Read(int64_t(2), 8L, buffer), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), "23456789");
    EXPECT_EQ(reader.Read(int64_t(8), 4L, buffer), -1); // would read the next entry's bytes
    EXPECT_EQ(reader.Read(int64_t(10), 0L, buffer), -1);
    EXPECT_EQ(reader.Read(int64_t(-1), 1L, buffer), -1);
    EXPECT_EQ(reader.Read(int64_t(3), 0L, buffer), 0);
    // The parser's view ends with the clip too.
    uint64_t got = 0;
    EXPECT_EQ(reader.Skip(7, &got).code, webm::Status::kOkCompleted);
    EXPECT_EQ(reader.Read(size_t(8), buffer, &got).code, webm::Status::kOkPartial);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "789");
    EXPECT_EQ(reader.Read(size_t(1), buffer, &got).code, webm::Status::kEndOfFile);
    EXPECT_EQ(got, 0u);
    reader.Close();
    EXPECT_EQ(reader.Length(&total, &available), -1);

    const char memory[] = "abcdef";
    EXPECT_EQ(reader.OpenMemory(nullptr, 3), -1);
    ASSERT_EQ(reader.OpenMemory(memory, 6), 0);
    EXPECT_EQ(reader.Read(int64_t(4), 2L, buffer), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "ef");
    EXPECT_EQ(reader.Read(int64_t(4), 3L, buffer), -1);
}

TEST_F(WebmVideoTest, AClipInTheGamePackPlaysLikeTheLooseFile) {
    const Frames frames = test::DecodeWebMInOrder("opaque.webm");
    test::TempDir dir;
    std::string image, error;
    // Another entry follows the clip in the pack.
    ASSERT_TRUE(BuildGamePack({{"video/packed.webm", test::ReadFileBytes(test::VideoFixture("opaque.webm"))},
                               {"video/after.webm", test::ReadFileBytes(test::VideoFixture("odd.webm"))}},
                              image, &error))
        << error;
    test::WriteFileBytes(dir / "test.pack", image);
    CVirtualFileSystem& files = CVirtualFileSystem::GetInstance();
    ASSERT_TRUE(files.Mount((dir / "test.pack").c_str()));
    {
        CWebMOpaqueVideo video;
        ASSERT_TRUE(video.Open("video/packed.webm"));
        EXPECT_EQ(video.GetDuration(), 1000u);
        EXPECT_EQ(Shown(video), frames[0]);
        for (uint32_t t : {550u, 990u, 130u}) {
            video.Seek(t);
            EXPECT_EQ(Shown(video), frames[t / 100]) << t;
        }
        CWebMOpaqueVideo after;
        ASSERT_TRUE(after.Open("video/after.webm"));
        EXPECT_EQ(after.GetWidth(), 60);
    }
    files.Unmount((dir / "test.pack").c_str());
}

TEST_F(WebmVideoTest, ATextureThatCannotBeMadeDrawsNothingAndIsRetried) {
    const Frames frames = test::DecodeWebMInOrder("opaque.webm");
    platform::NullDevice().FailCall("CreateTexture", platform::E_OUTOFMEMORY, 2);
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("opaque.webm"));
    EXPECT_EQ(video.GetSurface(), nullptr);
    Advance(video, 320); // decoding goes on without a surface
    video.Draw(nullptr, 0, 0);
    EXPECT_EQ(video.GetSurface(), nullptr); // the second failure
    video.Draw(nullptr, 0, 0);
    ASSERT_NE(video.GetSurface(), nullptr);
    EXPECT_EQ(Shown(video), frames[3]);
    Advance(video, 100);
    EXPECT_EQ(Shown(video), frames[4]);
}

TEST_F(WebmVideoTest, AlphaComesFromThePartnersLuma) {
    const Frames frames = test::DecodeWebMInOrder("opaque.webm");
    CWebMTranslucentVideo video;
    ASSERT_TRUE(video.Open("opaque.webm", "alpha.webm"));
    EXPECT_EQ(video.GetWidth(), 64);
    EXPECT_EQ(video.GetDuration(), 1000u);
    auto check = [&](size_t frame) {
        const std::vector<uint8_t> pixels = Shown(video);
        test::ExpectAlphaRamp(pixels, 64, 48, 2, 6);
        ASSERT_EQ(pixels.size(), frames[frame].size());
        for (size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_EQ(std::memcmp(&pixels[i], &frames[frame][i], 3), 0) << frame << " pixel " << i / 4;
    };
    check(0);
    Advance(video, 260);
    check(2);
    video.Seek(550);
    check(5);
    video.SetLoop(true);
    Advance(video, 600); // 1150 wraps to 150
    EXPECT_EQ(video.GetPosition(), 150u);
    check(1);
    video.Seek(1000); // the end is refused
    EXPECT_EQ(video.GetPosition(), 150u);
}

TEST_F(WebmVideoTest, APairOfDifferentSizesIsRefused) {
    CWebMTranslucentVideo video;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(video.Open("opaque.webm", "alpha_narrow.webm"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Video \"opaque.webm\" and alpha video \"alpha_narrow.webm\" has diffrent width or height\n");
    EXPECT_FALSE(video.Open("opaque.webm", "missing.webm"));
    EXPECT_FALSE(video.Open("missing.webm", "alpha.webm"));
    EXPECT_EQ(video.GetSurface(), nullptr);
    EXPECT_EQ(video.GetWidth(), 0);
    EXPECT_EQ(video.GetDuration(), 0u);
    // The same object opens a matching pair afterwards.
    EXPECT_TRUE(video.Open("opaque.webm", "alpha.webm"));
    EXPECT_EQ(video.GetWidth(), 64);
}

} // namespace
} // namespace bf::graphics
