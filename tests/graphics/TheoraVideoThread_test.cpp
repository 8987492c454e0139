// Theora playback with the thread pool running: after a Draw the packets
// the next decode begins with are decoded and converted ahead on a worker.
// Side by side with videos made before the pool started, which decode in
// Draw alone, the frames shown after every step must be the same, whether
// the worker has finished by then or not.
#include <gtest/gtest.h>

#include <vector>

#include "core/Thread.h"
#include "core/ThreadPool.h"
#include "graphics/TheoraVideo.h"
#include "tests/graphics/VideoTestSupport.h"

namespace bf::graphics {
namespace {

class TheoraVideoThreadTest : public test::VideoFolderFixture {
protected:
    void TearDown() override {
        mt::CThreadPool::Destroy();
        test::VideoFolderFixture::TearDown();
    }
    static void StartPool() {
        ASSERT_NE(mt::CThreadPool::Create(), nullptr);
        ASSERT_TRUE(mt::CThreadPool::GetInstance()->Start());
    }
    template <class Video>
    void Play(Video& plain, Video& ahead, bool letTheWorkerFinish);
};

// One step of the playing, done to both videos of a pair.
struct Step {
    enum Kind { Frames, Jump, Seek, Loop, StopPool } kind;
    uint32_t value; // frames of 20 ms, a jump's or a seek's milliseconds
    bool draw;      // Draw after the step
};

// Opening, frame steps of 20 ms, jumps over frames, Seek forward past the
// next frame and within the frame shown, Seek back, steps without Draw, the
// end of the data, wraps of a looping video, and a pool that stops.
const Step kSteps[] = {
    {Step::Frames, 3, true},   {Step::Frames, 12, true},   {Step::Jump, 150, true}, {Step::Seek, 455, false},
    {Step::Frames, 1, true},   {Step::Seek, 470, false},   {Step::Frames, 2, true}, {Step::Seek, 620, true},
    {Step::Seek, 100, true},   {Step::Frames, 10, false},  {Step::Frames, 1, true}, {Step::Jump, 700, true},
    {Step::Frames, 5, true},   {Step::Seek, 990, true},    {Step::Seek, 0, true},   {Step::Loop, 1, true},
    {Step::Frames, 30, true},  {Step::Jump, 1300, true},   {Step::Frames, 8, true}, {Step::Seek, 640, false},
    {Step::Frames, 20, true},  {Step::StopPool, 0, true},  {Step::Frames, 30, true},
};

template <class Video>
void TheoraVideoThreadTest::Play(Video& plain, Video& ahead, bool letTheWorkerFinish) {
    for (size_t s = 0; s < sizeof kSteps / sizeof kSteps[0]; ++s) {
        const Step& step = kSteps[s];
        const uint32_t frames = step.kind == Step::Frames ? step.value : 1;
        for (uint32_t f = 0; f < frames; ++f) {
            switch (step.kind) {
            case Step::Frames:
            case Step::Jump:
                clock.Advance(step.kind == Step::Jump ? step.value : 20);
                CTimeManager::GetInstance().Update();
                plain.Update();
                ahead.Update();
                break;
            case Step::Seek:
                plain.Seek(step.value);
                ahead.Seek(step.value);
                break;
            case Step::Loop:
                plain.SetLoop(true);
                ahead.SetLoop(true);
                break;
            case Step::StopPool:
                mt::CThreadPool::GetInstance()->Stop();
                break;
            }
            if (step.draw) {
                plain.Draw(nullptr, 0, 0);
                ahead.Draw(nullptr, 0, 0);
            }
            if (letTheWorkerFinish)
                Sleep(2);
            ASSERT_EQ(ahead.GetPosition(), plain.GetPosition()) << "step " << s;
            ASSERT_EQ(test::SurfacePixels(ahead.GetSurface()), test::SurfacePixels(plain.GetSurface()))
                << "step " << s << " at " << plain.GetPosition() << " ms";
        }
    }
}

TEST_F(TheoraVideoThreadTest, FramesShownAreThoseOfDecodingInDraw) {
    for (bool letTheWorkerFinish : {false, true}) {
        SCOPED_TRACE(letTheWorkerFinish ? "the worker finishes between steps" : "the worker may be busy");
        CTheoraOpaqueVideo plain;
        CTheoraTranslucentVideo plainPair;
        StartPool();
        CTheoraOpaqueVideo ahead;
        CTheoraTranslucentVideo aheadPair;
        ASSERT_FALSE(plain.IsAsynchronous());
        ASSERT_TRUE(ahead.IsAsynchronous());
        ASSERT_TRUE(plain.Open("opaque.ogv"));
        ASSERT_TRUE(ahead.Open("opaque.ogv"));
        ASSERT_TRUE(plainPair.Open("opaque.ogv", "alpha.ogv"));
        ASSERT_TRUE(aheadPair.Open("opaque.ogv", "alpha.ogv"));
        Play(plain, ahead, letTheWorkerFinish);
        mt::CThreadPool::Destroy();
        StartPool();
        Play(plainPair, aheadPair, letTheWorkerFinish);
        mt::CThreadPool::Destroy();
    }
}

} // namespace
} // namespace bf::graphics
