/*
 * Creates, resets and releases the one rendering device, and turns platform result codes into log
 * lines. CreateOrReset fetches the graphics object through GetGraphics, makes or resets the
 * device, then renews the capabilities and the back-buffer reference; a logged failure ends it
 * there and keeps what the earlier steps stored. ReleaseAll works in the reverse order and leaves
 * null pointers, from which a later CreateOrReset starts afresh.
 */
#include "graphics/D3DDevice.h"

#include "core/Log.h"

namespace bf {

bool LogIfFailed(platform::HRESULT result, const char* what, int level) {
    if (platform::Succeeded(result))
        return false;
    CLog::GetInstance().Print("graphics", level, "%s failed, result: %x", what, static_cast<unsigned>(result));
    return true;
}

CD3DDevice& CD3DDevice::GetInstance() {
    static CD3DDevice* instance = new CD3DDevice;
    return *instance;
}

platform::IGraphics* CD3DDevice::GetGraphics() {
    if (!m_Graphics)
        m_Graphics = platform::CreateGraphics(platform::D3D_SDK_VERSION);
    return m_Graphics;
}

bool CD3DDevice::CreateOrReset(platform::WindowHandle window, int width, int height, bool fullscreen) {
    platform::IGraphics* graphics = GetGraphics();
    if (!graphics)
        return false;

    platform::PresentParameters parameters;
    // A size that is not positive becomes 0 as well, rather than wrapping in the unsigned cast: -1
    // gives 0, not 4294967295.
    parameters.backBufferWidth = fullscreen && width > 0 ? static_cast<uint32_t>(width) : 0;
    parameters.backBufferHeight = fullscreen && height > 0 ? static_cast<uint32_t>(height) : 0;
    parameters.backBufferFormat = platform::D3DFMT_X8R8G8B8;
    parameters.backBufferCount = 1;
    parameters.multiSampleType = 0;
    // With this swap effect the back buffer's contents are undefined after a present, so each
    // frame has to be drawn in full.
    parameters.swapEffect = platform::D3DSWAPEFFECT_DISCARD;
    parameters.deviceWindow = nullptr;
    parameters.windowed = !fullscreen;
    parameters.enableAutoDepthStencil = false;
    parameters.fullScreenRefreshRate = 0;
    parameters.presentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;

    if (m_Device) {
        // A failed reset keeps the device, so the next call tries Reset again instead of creating
        // a second one.
        if (LogIfFailed(m_Device->Reset(&parameters), "Reset D3D device", 3))
            return false;
    } else {
        platform::IDevice* device = nullptr;
        if (LogIfFailed(graphics->CreateDevice(platform::D3DADAPTER_DEFAULT, platform::D3DDEVTYPE_HAL, window,
                                               platform::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                               &device),
                        "Create D3D device", 3))
            return false;
        m_Device = device;
    }

    if (LogIfFailed(graphics->GetDeviceCaps(platform::D3DADAPTER_DEFAULT, platform::D3DDEVTYPE_HAL, &m_Caps),
                    "Get device capabilities", 3))
        return false;
    // The reference held so far is given back first, because GetRenderTarget hands out a new one
    // that overwrites the pointer.
    ReleaseBackBuffer();
    platform::ISurface* backBuffer = nullptr;
    if (platform::Succeeded(m_Device->GetRenderTarget(0, &backBuffer)))
        m_BackBuffer = backBuffer;
    return true;
}

void CD3DDevice::ReleaseBackBuffer() {
    if (m_BackBuffer) {
        m_BackBuffer->Release();
        m_BackBuffer = nullptr;
    }
}

void CD3DDevice::ReleaseAll() {
    ReleaseBackBuffer();
    if (m_Device) {
        m_Device->Release();
        m_Device = nullptr;
    }
    if (m_Graphics) {
        m_Graphics->Release();
        m_Graphics = nullptr;
    }
    m_Caps = platform::DeviceCaps();
}

} // namespace bf
