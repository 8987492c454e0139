#pragma once
// The body shared by the video fuzz targets. Each input is stored in a game
// pack, with another entry after it, and the pack lives in an anonymous
// memory file: the clip is read through the pack's range of it and nothing
// is left on disk. The input is opened opaque and as both halves of a
// colour and alpha pair, on the null device under a renderer and with the
// thread pool running (the WebM kinds decode ahead on it); a video that
// opens is played frame by frame with a draw in every frame, seeked forward,
// back and to its end, paused, and looped past its end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/GamePackWriter.h"
#include "core/ThreadPool.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "graphics/D3DDevice.h"
#include "graphics/Renderer.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "platform/WindowHeadless.h"

namespace bf::fuzz {

// What every input plays on, made at the first input and torn down at exit.
class VideoStage {
public:
    static constexpr int kWidth = 64, kHeight = 64;

    static VideoStage& Get() {
        static VideoStage stage;
        return stage;
    }

    ~VideoStage() {
        mt::CThreadPool::Destroy();
        if (m_Renderer)
            m_Renderer->ReleaseDevice(false);
        delete m_Renderer;
        CD3DDevice::GetInstance().ReleaseAll();
        if (m_Window)
            platform::DestroyWindow(m_Window);
        platform::UnregisterWindowClass(u"fuzz-video");
        if (m_PackFd >= 0)
            close(m_PackFd);
    }
    VideoStage(const VideoStage&) = delete;
    VideoStage& operator=(const VideoStage&) = delete;

    // The pack holding the input under name, mounted; false when it cannot be.
    bool Mount(const char* name, const uint8_t* data, size_t size) {
        std::string image;
        const std::string bytes = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
        if (m_PackFd < 0 || !BuildGamePack({{name, bytes}, {"video/after.bin", std::string(64, '\xFF')}}, image))
            return false;
        if (ftruncate(m_PackFd, 0) != 0 || pwrite(m_PackFd, image.data(), image.size(), 0) != ssize_t(image.size()))
            return false;
        return CVirtualFileSystem::GetInstance().Mount(m_PackPath.c_str());
    }

    // The pack unmounted; the null device's record, which would grow with
    // every input, forgotten.
    void Unmount() {
        CVirtualFileSystem::GetInstance().Unmount(m_PackPath.c_str());
        platform::NullDevice().ClearRecord();
    }

    template <class Video>
    void Play(Video& video) {
        const uint32_t duration = video.GetDuration();
        Frames(video, 3, 40);
        video.Seek(duration / 2);
        Frames(video, 2, 40);
        video.Seek(duration / 4);
        video.Seek(duration);
        video.Seek(duration - 1);
        Frames(video, 1, 40);
        video.Pause();
        Frames(video, 1, 40);
        video.Resume();
        video.Seek(0);
        video.SetLoop(true);
        Frames(video, 2, duration + 17); // past the end twice: wraps
        video.Seek(duration / 3);
        Frames(video, 2, 40);
        (void)video.GetWidth();
        (void)video.GetHeight();
        (void)video.GetPosition();
    }

private:
    VideoStage() {
        platform::headless::Enable(true);
        platform::WindowClass windowClass;
        windowClass.name = u"fuzz-video";
        windowClass.proc = &platform::DefWindowProc;
        platform::RegisterWindowClass(windowClass);
        m_Window = platform::CreateMainWindow(u"fuzz-video", u"fuzz", platform::WS_POPUP, 0, 0, kWidth, kHeight);
        platform::SetDeviceBackend(platform::DeviceBackend::Null);
        platform::NullDevice().Reset();
        platform::NullDevice().windowWidth = kWidth;
        platform::NullDevice().windowHeight = kHeight;
        CD3DDevice::GetInstance().ReleaseAll();
        m_Renderer = new CRenderer;
        m_Renderer->SetSourceSize(kWidth, kHeight);
        if (!m_Window || !m_Renderer->SetMode(false, true, kWidth, kHeight))
            std::abort(); // a stage without a device would test nothing
        CTimeManager::GetInstance().SetTimeSource(m_Clock);
        CTimeManager::GetInstance().Update();
        if (!mt::CThreadPool::Create() || !mt::CThreadPool::GetInstance()->Start())
            std::abort();
        m_PackFd = memfd_create("fuzz-video-pack", 0);
        m_PackPath = "/proc/self/fd/" + std::to_string(m_PackFd);
    }

    // count frames of ms each: the clock moves, the video updates and is drawn.
    template <class Video>
    void Frames(Video& video, int count, uint32_t ms) {
        for (int i = 0; i < count; ++i) {
            m_Clock.Advance(ms);
            CTimeManager::GetInstance().Update();
            video.Update();
            if (m_Renderer->BeginFrame()) {
                video.Draw(m_Renderer, 0, 0);
                video.Draw(m_Renderer, 3, 5, 20, 10);
                m_Renderer->EndFrame();
            }
        }
    }

    platform::WindowHandle m_Window = nullptr;
    CRenderer* m_Renderer = nullptr;
    CManualTimeSource m_Clock{1000};
    int m_PackFd = -1;
    std::string m_PackPath;
};

template <class Opaque, class Translucent>
int FuzzVideoOpen(const char* name, const uint8_t* data, size_t size) {
    VideoStage& stage = VideoStage::Get();
    if (!stage.Mount(name, data, size))
        return 0;
    {
        Opaque video;
        if (video.Open(name))
            stage.Play(video);
    }
    {
        Translucent video;
        if (video.Open(name, name))
            stage.Play(video);
    }
    stage.Unmount();
    return 0;
}

} // namespace bf::fuzz
