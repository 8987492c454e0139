#pragma once
// The graphics device holder and the one logger of device results.
//
// CD3DDevice keeps the graphics system object, the device (null until
// created), its capabilities and a reference to the back buffer (render
// target 0 of the device). It is created on first use and never destroyed:
// the renderer releases its objects (ReleaseAll) at shutdown. Main thread
// only.
#include <cstdint>

#include "platform/Device.h"

namespace bf {

// The renderer's vertex: window pixels after transformation, z 0, rhw 1,
// diffuse 0xAARRGGBB, specular 0, texture coordinates.
using CVertex = platform::Vertex;
constexpr uint32_t kVertexFormat = platform::kVertexFvf; // 0x1C4
constexpr uint32_t kVertexStride = sizeof(CVertex);      // 32

// Fills a pre-transformed vertex in place (z 0, rhw 1, no specular):
// building whole records on the stack and copying them costs
// store-forwarding stalls on the drawing paths.
inline void SetVertex(CVertex& out, float x, float y, uint32_t argb, float u, float v) {
    out.x = x;
    out.y = y;
    out.z = 0;
    out.rhw = 1;
    out.diffuse = argb;
    out.specular = 0;
    out.u = u;
    out.v = v;
}

// Returns false for a success code. For a failure, logs "<what> failed,
// result: <hex>" on the channel "graphics" at the level and returns true.
bool LogIfFailed(platform::HRESULT result, const char* what, int level);

class CD3DDevice {
public:
    static CD3DDevice& GetInstance();

    // Creates the device on the window, or resets the existing one, for the
    // size and mode given (a windowed back buffer takes the window's drawing
    // area), then reads the capabilities and takes the back buffer. False
    // when any step fails.
    bool CreateOrReset(platform::WindowHandle window, int width, int height, bool fullscreen);

    // Drops the back-buffer reference (before a reset).
    void ReleaseBackBuffer();
    // Releases the back buffer, the device and the graphics system object;
    // the next creation makes a new graphics system of the current backend.
    void ReleaseAll();

    // The graphics system object, created when missing; null when the
    // backend cannot start.
    platform::IGraphics* GetGraphics();
    platform::IDevice* GetDevice() const { return m_Device; }
    const platform::DeviceCaps& GetCaps() const { return m_Caps; }
    platform::ISurface* GetBackBuffer() const { return m_BackBuffer; }

    CD3DDevice(const CD3DDevice&) = delete;
    CD3DDevice& operator=(const CD3DDevice&) = delete;

private:
    CD3DDevice() = default;
    ~CD3DDevice() = delete;

    platform::IGraphics* m_Graphics = nullptr;
    platform::IDevice* m_Device = nullptr;
    platform::DeviceCaps m_Caps;
    platform::ISurface* m_BackBuffer = nullptr;
};

} // namespace bf
