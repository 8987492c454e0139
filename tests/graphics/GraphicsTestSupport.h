#pragma once
// Shared pieces of the graphics suites: a headless main window with the
// null device, and stand-in textures and surfaces the renderer reads through
// its texture interface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "graphics/D3DDevice.h"
#include "graphics/RendererTextures.h"
#include "platform/NullDevice.h"
#include "platform/Window.h"
#include "platform/WindowHeadless.h"

namespace bf::test {

// A headless main window of the given client size and a fresh null device
// whose windowed back buffer has that size.
class NullDeviceWindow {
public:
    NullDeviceWindow(int width, int height) {
        platform::headless::Enable(true);
        platform::WindowClass windowClass;
        windowClass.name = u"graphics-test";
        windowClass.proc = &platform::DefWindowProc;
        platform::RegisterWindowClass(windowClass);
        m_Window = platform::CreateMainWindow(u"graphics-test", u"test", platform::WS_POPUP, 0, 0, width, height);
        EXPECT_NE(m_Window, nullptr);
        platform::SetDeviceBackend(platform::DeviceBackend::Null);
        platform::NullDevice().Reset();
        platform::NullDevice().windowWidth = static_cast<uint32_t>(width);
        platform::NullDevice().windowHeight = static_cast<uint32_t>(height);
        CD3DDevice::GetInstance().ReleaseAll();
    }
    ~NullDeviceWindow() {
        CD3DDevice::GetInstance().ReleaseAll();
        platform::DestroyWindow(m_Window);
        platform::UnregisterWindowClass(u"graphics-test");
        platform::headless::Enable(false);
    }
    platform::WindowHandle Window() const { return m_Window; }

private:
    platform::WindowHandle m_Window = nullptr;
};

// A real main window of the given client size in SDL's offscreen driver,
// with the OpenGL device backend chosen and no device made yet.
class OpenGlWindow {
public:
    OpenGlWindow(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform::WindowClass windowClass;
        windowClass.name = u"graphics-gl-test";
        windowClass.proc = &platform::DefWindowProc;
        EXPECT_TRUE(platform::RegisterWindowClass(windowClass));
        m_Window = platform::CreateMainWindow(u"graphics-gl-test", u"test", platform::WS_POPUP, 0, 0, width, height);
        EXPECT_NE(m_Window, nullptr);
        platform::SetDeviceBackend(platform::DeviceBackend::OpenGL);
        CD3DDevice::GetInstance().ReleaseAll();
    }
    ~OpenGlWindow() {
        CD3DDevice::GetInstance().ReleaseAll();
        if (m_Window)
            platform::DestroyWindow(m_Window);
        platform::UnregisterWindowClass(u"graphics-gl-test");
    }
    OpenGlWindow(const OpenGlWindow&) = delete;
    OpenGlWindow& operator=(const OpenGlWindow&) = delete;
    platform::WindowHandle Window() const { return m_Window; }

private:
    platform::WindowHandle m_Window = nullptr;
};

// Stand-ins for textures and surfaces: plain records handed to the renderer
// as opaque pointers.
struct FakeSurface {
    platform::ITexture* texture = nullptr; // null: cannot be loaded
    int width = 0;
    int height = 0;
    bool renderTarget = false;
    int videoMemory = 0;
    std::string name;
    int loads = 0; // GetD3DTexture calls
};

struct FakeTexture {
    FakeSurface* surface = nullptr;
    float width = 0;
    float height = 0;
    std::vector<CRectF> frames = {CRectF(0, 0, 1, 1)};
    // With several frames, each shows this long, in a loop.
    int frameDuration = 0;
};

inline CTexture* AsTexture(FakeTexture* texture) { return reinterpret_cast<CTexture*>(texture); }
inline CSurface* AsSurface(FakeSurface* surface) { return reinterpret_cast<CSurface*>(surface); }

class FakeTextures : public CRendererTextures {
public:
    FakeTextures() { SetRendererTextures(this); }
    ~FakeTextures() override { SetRendererTextures(nullptr); }

    std::vector<FakeSurface*> surfaces; // searched by FindByTexture
    int releasedRenderTargets = 0;
    int releasedAll = 0;

    static FakeTexture* T(const CTexture* t) { return reinterpret_cast<FakeTexture*>(const_cast<CTexture*>(t)); }
    static FakeSurface* S(const CSurface* s) { return reinterpret_cast<FakeSurface*>(const_cast<CSurface*>(s)); }

    CSurface* GetSurface(const CTexture* texture) override { return AsSurface(T(texture)->surface); }
    float GetWidth(const CTexture* texture) override { return T(texture)->width; }
    float GetHeight(const CTexture* texture) override { return T(texture)->height; }
    CRectF GetFrameRect(const CTexture* texture, int frame) override {
        const auto& frames = T(texture)->frames;
        if (frames.empty())
            return CRectF();
        return frame >= 0 && static_cast<size_t>(frame) < frames.size() ? frames[static_cast<size_t>(frame)]
                                                                           : frames[0];
    }
    CRectF GetUVRect(const CTexture* texture) override { return GetFrameRect(texture, 0); }
    int GetFrameAtTime(const CTexture* texture, int time) override {
        const FakeTexture& t = *T(texture);
        if (t.frames.size() < 2 || t.frameDuration <= 0)
            return -1;
        return time / t.frameDuration % static_cast<int>(t.frames.size());
    }
    platform::ITexture* GetD3DTexture(CSurface* surface) override {
        ++S(surface)->loads;
        return S(surface)->texture;
    }
    int GetSurfaceWidth(const CSurface* surface) override { return S(surface)->width; }
    int GetSurfaceHeight(const CSurface* surface) override { return S(surface)->height; }
    bool IsRenderTarget(const CSurface* surface) override { return S(surface)->renderTarget; }
    int GetVideoMemory(const CSurface* surface) override { return S(surface)->videoMemory; }
    const char* GetFileName(const CSurface* surface) override { return S(surface)->name.c_str(); }
    CSurface* FindByTexture(platform::ITexture* texture) override {
        for (FakeSurface* s : surfaces)
            if (s->texture == texture)
                return AsSurface(s);
        return nullptr;
    }
    void ReleaseTextures(bool renderTargetsOnly) override {
        if (renderTargetsOnly)
            ++releasedRenderTargets;
        else
            ++releasedAll;
    }
};

// The null device's name of the nth texture created since the record was
// cleared ("CreateTexture(...) -> texN").
inline std::string CreatedTextureName(int nth) {
    for (const std::string& line : platform::NullDevice().Calls())
        if (line.rfind("CreateTexture", 0) == 0 && nth-- == 0)
            return line.substr(line.find("-> ") + 3);
    return "";
}

} // namespace bf::test
