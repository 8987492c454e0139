// WebM playback with the thread pool running: the next frame is decoded
// ahead on a worker, which owns the decoder and the frame buffer while its
// task is pending. The frames shown must be those of decoding in order,
// whatever the main thread does meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Thread.h"
#include "core/ThreadPool.h"
#include "graphics/WebmVideo.h"
#include "platform/NullDevice.h"
#include "tests/graphics/VideoTestSupport.h"

namespace bf::graphics {
namespace {

using Frames = std::vector<std::vector<uint8_t>>;

// Holds a pool worker until released.
class CBlockingTask : public mt::CThreadPool::CTask {
public:
    bool Run(const mt::CThreadPool::CWorkerState*) override {
        m_Running.Set();
        m_Release.Wait(30000);
        return false;
    }
    CEvent m_Running;
    CEvent m_Release;
};

class NoTask : public mt::CThreadPool::CTask {
public:
    bool Run(const mt::CThreadPool::CWorkerState*) override { return false; }
};

class WebmVideoThreadTest : public test::VideoFolderFixture {
protected:
    void SetUp() override {
        test::VideoFolderFixture::SetUp();
        m_Pool = mt::CThreadPool::Create();
        ASSERT_NE(m_Pool, nullptr);
        ASSERT_TRUE(m_Pool->Start());
        m_Frames = test::DecodeWebMInOrder("opaque.webm");
    }
    void TearDown() override {
        mt::CThreadPool::Destroy();
        test::VideoFolderFixture::TearDown();
    }

    static std::vector<uint8_t> Shown(CWebMVideoBase& video) { return test::SurfacePixels(video.GetSurface()); }

    // The colour bytes match the frame in order at the position.
    void ExpectColourOfPosition(CWebMVideoBase& video) {
        const std::vector<uint8_t> pixels = Shown(video);
        const std::vector<uint8_t>& frame = m_Frames[video.GetPosition() / 100];
        ASSERT_EQ(pixels.size(), frame.size());
        for (size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_EQ(std::memcmp(&pixels[i], &frame[i], 3), 0) << video.GetPosition() << " pixel " << i / 4;
    }
    // An opaque frame, converted straight into memory of no defined contents,
    // is opaque all over.
    void ExpectOpaque(CWebMOpaqueVideo& video) {
        const std::vector<uint8_t> pixels = Shown(video);
        for (size_t i = 3; i < pixels.size(); i += 4)
            ASSERT_EQ(pixels[i], 0xFF) << video.GetPosition() << " pixel " << i / 4;
    }

    void Jump(uint32_t ms) {
        clock.Advance(ms);
        CTimeManager::GetInstance().Update();
    }

    mt::CThreadPool* m_Pool = nullptr;
    Frames m_Frames;
};

TEST_F(WebmVideoThreadTest, FramesDecodedAheadAreThoseOfDecodingInOrder) {
    CWebMOpaqueVideo opaque;
    CWebMTranslucentVideo translucent;
    ASSERT_TRUE(opaque.Open("opaque.webm"));
    ASSERT_TRUE(translucent.Open("opaque.webm", "alpha.webm"));
    EXPECT_TRUE(opaque.IsAsynchronous());
    EXPECT_TRUE(translucent.IsAsynchronous());
    opaque.SetLoop(true);
    translucent.SetLoop(true);
    // Two and a half rounds in frames of 20 ms, then of uneven lengths.
    for (int i = 0; i < 125; ++i) {
        NextFrame();
        opaque.Update();
        translucent.Update();
        ExpectColourOfPosition(opaque);
        ExpectColourOfPosition(translucent);
        ExpectOpaque(opaque);
    }
    for (uint32_t step : {130u, 70u, 260u, 10u, 90u, 340u, 100u, 100u, 450u}) {
        Jump(step);
        opaque.Update();
        translucent.Update();
        ExpectColourOfPosition(opaque);
        ExpectColourOfPosition(translucent);
    }
}

TEST_F(WebmVideoThreadTest, NewFramesReachTheTextureWithoutACopyOnTheMainThread) {
    // Once open, a frame decoded ahead is converted where the device uploads
    // it from: each new frame is one copy by the device into the texture,
    // and the texture itself is never locked for a staging copy.
    CWebMOpaqueVideo opaque;
    CWebMTranslucentVideo translucent;
    ASSERT_TRUE(opaque.Open("opaque.webm"));
    ASSERT_TRUE(translucent.Open("opaque.webm", "alpha.webm"));
    for (CWebMVideoBase* video : {static_cast<CWebMVideoBase*>(&opaque), static_cast<CWebMVideoBase*>(&translucent)}) {
        uint32_t shown = video->GetPosition() / 100;
        size_t frames = 0;
        platform::NullDevice().ClearRecord();
        for (int i = 0; i < 40; ++i) {
            NextFrame();
            video->Update();
            frames += video->GetPosition() / 100 != shown;
            shown = video->GetPosition() / 100;
        }
        ASSERT_GT(frames, 0u);
        EXPECT_EQ(platform::NullDevice().Count("UpdateTexture"), frames);
        // One lock a frame: the memory of the frame after it.
        EXPECT_EQ(platform::NullDevice().Count("LockRect"), frames);
        ExpectColourOfPosition(*video);
    }
}

TEST_F(WebmVideoThreadTest, TheLookAheadDecodesABlockOfNoDurationWithTheNextOne) {
    const Frames frames = test::DecodeWebMInOrder("same_time.webm");
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("same_time.webm"));
    video.SetLoop(true);
    for (int i = 0; i < 110; ++i) {
        NextFrame();
        video.Update();
        ASSERT_EQ(Shown(video), frames[test::SameTimeFrameAt(video.GetPosition())]) << video.GetPosition();
    }
}

TEST_F(WebmVideoThreadTest, SeeksAndWrapsDropTheLookAheadAndKeepTheDecoderInStep) {
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("opaque.webm"));
    video.SetLoop(true);
    // 250 lands on the frame decoded ahead at 150, 340 on the one shown.
    for (uint32_t t : {150u, 250u, 620u, 30u, 990u, 350u, 340u, 10u}) {
        video.Seek(t);
        Sleep(20); // the worker decodes the next frame meanwhile
        ExpectColourOfPosition(video);
    }
    // At 150 the worker has decoded the frame at 200; a wrap to 350 goes on
    // from the frame it decoded, not from the one shown.
    video.Seek(150);
    Sleep(20);
    Jump(1200);
    video.Update();
    EXPECT_EQ(video.GetPosition(), 350u);
    ExpectColourOfPosition(video);
}

TEST_F(WebmVideoThreadTest, ARefusedTaskLeavesTheDecodingToTheMainThread) {
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("opaque.webm"));
    video.SetLoop(true);
    // One worker, held; a full queue refuses every further task.
    ASSERT_TRUE(m_Pool->RemoveWorkers(m_Pool->GetWorkerCount() - 1));
    CBlockingTask blocker;
    const int blockerId = m_Pool->Enqueue(&blocker);
    ASSERT_GE(blockerId, 0);
    ASSERT_EQ(blocker.m_Running.Wait(30000), 1);
    // The video's own pending task may hold one place.
    NoTask filler;
    std::vector<int> fillers;
    for (int id; (id = m_Pool->Enqueue(&filler)) >= 0;)
        fillers.push_back(id);
    for (int i = 0; i < 30; ++i) {
        NextFrame();
        video.Update();
        ExpectColourOfPosition(video);
    }
    blocker.m_Release.Set();
    for (int id : fillers)
        m_Pool->Wait(id);
    m_Pool->Wait(blockerId);
    for (int i = 0; i < 30; ++i) {
        NextFrame();
        video.Update();
        ExpectColourOfPosition(video);
    }
}

TEST_F(WebmVideoThreadTest, CloseAndDestroyWaitForTheWorker) {
    for (int round = 0; round < 20; ++round) {
        std::vector<std::unique_ptr<CWebMVideoBase>> videos;
        for (int i = 0; i < 4; ++i) {
            auto* opaque = new CWebMOpaqueVideo();
            videos.emplace_back(opaque);
            ASSERT_TRUE(opaque->Open("opaque.webm"));
            auto* pair = new CWebMTranslucentVideo();
            videos.emplace_back(pair);
            ASSERT_TRUE(pair->Open("opaque.webm", "alpha.webm"));
        }
        NextFrame();
        for (auto& video : videos)
            video->Update();
        // Closing, reopening and destroying with tasks queued or running.
        videos[0]->Close();
        static_cast<CWebMOpaqueVideo*>(videos[2].get())->Open("odd.webm");
        EXPECT_EQ(videos[2]->GetWidth(), 60);
        static_cast<CWebMTranslucentVideo*>(videos[3].get())->Open("opaque.webm", "alpha.webm");
        ExpectColourOfPosition(*videos[3]);
    }
}

TEST_F(WebmVideoThreadTest, AStoppedPoolLeavesNoTaskWaitingForever) {
    CWebMOpaqueVideo video;
    ASSERT_TRUE(video.Open("opaque.webm"));
    video.SetLoop(true);
    ASSERT_TRUE(m_Pool->Stop());
    for (int i = 0; i < 20; ++i) {
        NextFrame();
        video.Update();
        ExpectColourOfPosition(video);
    }
    video.Close();
}

} // namespace
} // namespace bf::graphics
