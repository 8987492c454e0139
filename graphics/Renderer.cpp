/*
 * Owns the device's life and the mapping from design space to window pixels, and brackets each
 * frame. A mode change stores the new mode and runs InitGraphics, which releases what a reset
 * cannot keep, creates or resets the device and recomputes the aspect. Device failures are
 * recorded in m_IsDeviceLost instead of being reported to the caller, and BeginFrame retries
 * through RestoreDevice before it opens a scene. The aspect scale and offset feed the state stack,
 * the input router and back-buffer capture, so UpdateAspect has to follow every change of window
 * size, design size or ratio setting.
 */
#include "graphics/Renderer.h"

#include <algorithm>

#include "core/Application.h"
#include "core/Log.h"
#include "graphics/D3DDevice.h"
#include "graphics/PixelShader.h"
#include "graphics/RendererTextures.h"
#include "graphics/TextRender.h"
#include "graphics/Surface.h"
#include "platform/Window.h"

namespace bf {

namespace {

// ---- the application's side -------------------------------------------------

void GuiSetViewport(const CRectF& viewport, const CVector2& k) {
    core::CApplication* app = core::CApplication::GetInstance();
    if (app && app->GetInputRouter())
        app->GetInputRouter()->SetViewport(viewport, k);
}

void AppGetWindowSize(int& width, int& height) {
    // Cleared first, so that without an application the caller reads 0 by 0.
    width = height = 0;
    if (core::CApplication* app = core::CApplication::GetInstance())
        app->GetWindowSize(width, height);
}

void AppSetWindowSize(bool fullscreen, bool trueColour, int width, int height) {
    if (core::CApplication* app = core::CApplication::GetInstance())
        app->SetWindowSize(fullscreen, trueColour, width, height);
}

} // namespace

CRenderer::CRenderer() {
    m_StateStack = new CRenderStateStack;
    m_Batch = new CRenderBatch;
    // The batch hears of surface releases from here on; the destructor unregisters it before
    // deleting it, or a later release would call a dead object.
    CSurface::AddReleaseListener(m_Batch);
    m_TextRender = new graphics::CTextRender;
}

CRenderer::~CRenderer() {
    delete m_TextRender;
    CSurface::RemoveReleaseListener(m_Batch);
    delete m_Batch;
    delete m_StateStack;
}

// ---- mode ----------------------------------------------------------------------

bool CRenderer::EnumerateDisplayModes() {
    m_Batch->EnumerateDisplayModes(m_DisplayModes);
    return true;
}

// Example: 800x600 onto 1920x1080 gives ratios 1.333 and 1.778, so the picture is 1440 wide, k is
// (1.8, 1.8) and the offset (240, 0). 1000x500 onto 1000x1000 gives bars of 250 above and below,
// with k (1, 1).
void CRenderer::ComputeAspect(int sw, int sh, int ww, int wh, bool preserve, CVector2& k, CVector2& offset) {
    offset = CVector2(0, 0);
    k = CVector2(1, 1);
    // Unset or equal sizes keep the identity mapping; a zero window height would also divide by
    // zero below.
    if ((sw == 0 && sh == 0) || (sw == ww && sh == wh) || wh == 0 || ww == 0)
        return;
    // A zero design side leaves no ratio to keep: stretch.
    if (sw == 0 || sh == 0)
        return;
    const float sa = static_cast<float>(sw) / static_cast<float>(sh);
    const float wa = static_cast<float>(ww) / static_cast<float>(wh);
    float width = static_cast<float>(ww), height = static_cast<float>(wh);
    if (preserve) {
        // The tolerance keeps rounding noise between nearly equal ratios from producing thin bars;
        // such sizes fill the window.
        if (wa - sa > 0.001f) {
            int w = static_cast<int>(static_cast<float>(wh) * sa);
            offset.x = static_cast<float>(ww - w) / 2;
            width = static_cast<float>(w);
        } else if (sa - wa > 0.001f) {
            int h = static_cast<int>(static_cast<float>(ww) / sa);
            offset.y = static_cast<float>(wh - h) / 2;
            height = static_cast<float>(h);
        }
    }
    // Uses the size already cut to whole pixels, so the far design edge lands exactly on the edge
    // of the bar.
    k.x = width / static_cast<float>(sw);
    k.y = height / static_cast<float>(sh);
}

void CRenderer::UpdateAspect() {
    ComputeAspect(m_SourceWidth, m_SourceHeight, m_Width, m_Height, m_PreserveAspectRatio, m_AspectK, m_AspectOffset);
    m_StateStack->SetAspect(m_AspectK, m_AspectOffset);
    GuiSetViewport(GetViewportRect(), m_AspectK);
}

void CRenderer::SetSourceSize(int width, int height) {
    m_SourceWidth = width;
    m_SourceHeight = height;
    UpdateAspect();
}

void CRenderer::SetPreserveAspectRatio(bool preserve) {
    m_PreserveAspectRatio = preserve;
    UpdateAspect();
}

CRectF CRenderer::GetViewportRect() const {
    // The offset is one bar and the bars are symmetrical, hence twice: 1920 - 2 * 240 = 1440.
    return CRectF(m_AspectOffset.x, m_AspectOffset.y, static_cast<float>(m_Width) - 2 * m_AspectOffset.x,
                  static_cast<float>(m_Height) - 2 * m_AspectOffset.y);
}

bool CRenderer::SetMode(bool fullscreen, bool trueColour, int width, int height) {
    if (fullscreen == m_IsFullscreen && trueColour == m_IsTrueColour && width == m_Width && height == m_Height)
        return true;
    // The flag is used up here: only a fullscreen change with it set drops the whole device.
    // Otherwise the device survives and InitGraphics resets it.
    if (fullscreen != m_IsFullscreen && m_RecreateDevice) {
        m_RecreateDevice = false;
        ReleaseDevice(false);
    }
    m_IsFullscreen = fullscreen;
    m_IsTrueColour = trueColour;
    m_Width = width;
    m_Height = height;
    return InitGraphics();
}

bool CRenderer::InitGraphics() {
    // Direct3D 9 refuses a reset while render targets or back-buffer references are still held.
    ReleaseDevice(true);
    platform::WindowHandle window = platform::GetMainWindow();
    // In a window the client area overrides the requested size; if it cannot be read, the stored
    // size stands.
    if (!m_IsFullscreen) {
        platform::Rect client;
        if (window && platform::GetClientRect(window, client)) {
            m_Width = client.Width();
            m_Height = client.Height();
        }
    }
    CLog::GetInstance().Print("renderer", 1,
                              "CRenderer::InitGraphics called with m_SourceWidth=%i m_SourceHeight=%i m_Width=%i "
                              "m_Height=%i m_IsFullscreen=%i",
                              m_SourceWidth, m_SourceHeight, m_Width, m_Height, m_IsFullscreen ? 1 : 0);
    m_IsDeviceLost = true;
    m_Batch->OnDeviceReset();
    CD3DDevice& holder = CD3DDevice::GetInstance();
    const bool created = holder.CreateOrReset(window, m_Width, m_Height, m_IsFullscreen);

    // The size may just have changed above. This runs even when creation failed, so input mapping
    // still follows the window.
    UpdateAspect();
    CLog::GetInstance().Print("renderer", 1,
                              "CRenderer::InitGraphics calculated aspect: m_AspectK.X=%f m_AspectK.Y=%f "
                              "m_AspectOffset.Y=%f m_AspectOffset.X=%f",
                              m_AspectK.x, m_AspectK.y, m_AspectOffset.y, m_AspectOffset.x);
    if (created && holder.GetDevice())
        m_Batch->InitDeviceStates();
    // A device that could not be made or reset stays lost: the next frame
    // tries again.
    m_IsDeviceLost = !created;
    return true;
}

void CRenderer::ReleaseDevice(bool keepDevice) {
    // Nothing buffered may draw after its textures are gone, and the frame's
    // query goes with the device it came from.
    m_Batch->Flush();
    m_Batch->OnDeviceReset();
    CD3DDevice& holder = CD3DDevice::GetInstance();
    if (keepDevice) {
        GetRendererTextures().ReleaseTextures(true);
        holder.ReleaseBackBuffer();
    } else {
        // Shaders and textures belong to the device, so they go before it does.
        ReleaseAllPixelShaders();
        GetRendererTextures().ReleaseTextures(false);
        holder.ReleaseAll();
    }
}

bool CRenderer::CreateOrResetDevice(int width, int height, bool fullscreen) {
    return CD3DDevice::GetInstance().CreateOrReset(platform::GetMainWindow(), width, height, fullscreen);
}

void CRenderer::RequestModeSwitch(bool trueColour) {
    // Only records the request. A windowed renderer acts on it in ApplyPendingWindowedSwitch, a
    // fullscreen one in RestoreDevice once the device is lost; a later request replaces the colour
    // choice.
    m_IsModeSwitchPending = true;
    m_PendingIsTrueColour = trueColour;
}

void CRenderer::ApplyPendingWindowedSwitch() {
    // A fullscreen request stays pending here for RestoreDevice to pick up.
    if (!m_IsModeSwitchPending || m_IsFullscreen)
        return;
    m_IsModeSwitchPending = false;
    m_RecreateDevice = true;
    int width = 0, height = 0;
    AppGetWindowSize(width, height);
    AppSetWindowSize(false, m_PendingIsTrueColour, width, height);
}

// False means the device cannot be reset yet. True does not promise a usable device, since
// InitGraphics may have failed, so BeginFrame checks again.
bool CRenderer::RestoreDevice() {
    CD3DDevice& holder = CD3DDevice::GetInstance();
    if (platform::IDevice* device = holder.GetDevice()) {
        platform::HRESULT result = device->TestCooperativeLevel();
        if (LogIfFailed(result, "Test cooperative level", 0)) {
            m_IsDeviceLost = true;
            // D3DERR_DEVICENOTRESET means the device is ready for a reset, so control falls
            // through to it; other failures wait for the next frame.
            if (result != platform::D3DERR_DEVICENOTRESET)
                return false;
        }
    }
    if (m_IsDeviceLost && m_IsModeSwitchPending && m_IsFullscreen) {
        m_IsModeSwitchPending = false;
        m_RecreateDevice = true;
        ReleaseDevice(false);
        AppSetWindowSize(true, m_PendingIsTrueColour, 0, 0);
        return true;
    }
    if (m_IsDeviceLost || !holder.GetDevice())
        InitGraphics();
    return true;
}

bool CRenderer::BeginFrame() {
    if (!RestoreDevice())
        return false;
    if (!CD3DDevice::GetInstance().GetDevice() || m_IsDeviceLost)
        return false;
    if (!m_Batch->BeginScene()) {
        // Marking the device lost sends the next frame through InitGraphics.
        m_IsDeviceLost = true;
        return false;
    }
    // Pushes left over from the last frame are dropped, and the hook below starts from the base
    // entries.
    m_StateStack->Reset();
    if (m_OnBeginFrame)
        m_OnBeginFrame();
    return true;
}

bool CRenderer::EndFrame() {
    m_Batch->EndScene();
    // Runs after the scene is closed, so the hook is outside the span where drawing is allowed.
    if (m_OnEndFrame)
        m_OnEndFrame();
    return true;
}

void CRenderer::SetFrameHooks(FrameHook onBeginFrame, FrameHook onEndFrame) {
    m_OnBeginFrame = onBeginFrame;
    m_OnEndFrame = onEndFrame;
}

void CRenderer::SetRenderTarget(CSurface* surface) {
    if (!surface) {
        m_Batch->SetRenderTarget(nullptr);
        return;
    }
    CRendererTextures& textures = GetRendererTextures();
    // The current target stays in place when the surface is refused.
    if (!textures.IsRenderTarget(surface))
        return;
    m_Batch->SetRenderTarget(textures.GetD3DTexture(surface));
}

// ---- diagnostics -------------------------------------------------------------

bool CRenderer::CaptureBackBuffer(unsigned*& pixels, unsigned& width, unsigned& height, const CRect& area) {
    // Cleared before the first early return and set again only after a successful read, so a
    // failure leaves null and zeros.
    pixels = nullptr;
    width = height = 0;
    platform::ISurface* backBuffer = CD3DDevice::GetInstance().GetBackBuffer();
    if (m_IsDeviceLost || !backBuffer)
        return false;
    platform::SurfaceDesc desc;
    if (platform::Failed(backBuffer->GetDesc(&desc)))
        return false;

    platform::PixelRect rect{0, 0, m_Width, m_Height};
    if (area.width != 0 && area.height != 0) {
        // The area is cut to the design space, then mapped as drawing is. With k 1.8 and offset
        // (240, 0), a 200x100 area at (100, 50) becomes pixels 420 to 780 across and 90 to 270
        // down.
        int left = std::max(area.x, 0), top = std::max(area.y, 0);
        int right = std::min(area.x + area.width, m_SourceWidth);
        int bottom = std::min(area.y + area.height, m_SourceHeight);
        rect.left = static_cast<int>(static_cast<float>(left) * m_AspectK.x + m_AspectOffset.x);
        rect.top = static_cast<int>(static_cast<float>(top) * m_AspectK.y + m_AspectOffset.y);
        rect.right = static_cast<int>(static_cast<float>(right) * m_AspectK.x + m_AspectOffset.x);
        rect.bottom = static_cast<int>(static_cast<float>(bottom) * m_AspectK.y + m_AspectOffset.y);
    }
    // Only what the back buffer holds can be read.
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, static_cast<int>(desc.width));
    rect.bottom = std::min(rect.bottom, static_cast<int>(desc.height));
    // An area wholly outside ends here, before its negative size could turn into a huge unsigned
    // one.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;

    // Draws still buffered have to reach the back buffer to appear in the copy.
    m_Batch->Flush();
    const unsigned w = static_cast<unsigned>(rect.right - rect.left);
    const unsigned h = static_cast<unsigned>(rect.bottom - rect.top);
    unsigned* buffer = new unsigned[static_cast<size_t>(w) * h];
    if (platform::Failed(backBuffer->ReadPixels(rect, buffer))) {
        delete[] buffer;
        return false;
    }
    pixels = buffer;
    width = w;
    height = h;
    return true;
}

} // namespace bf
