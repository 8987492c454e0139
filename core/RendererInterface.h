#pragma once
// What the application core asks of the renderer.
//
// The renderer lives in a higher layer (graphics); core declares here exactly
// the operations the application, the window procedure, the screen-mode
// changes and the input replayer call, and CRenderer implements them. The
// application gets its renderer from the factory the higher layers install
// (CApplication::SetServiceFactories).
//
// Coordinates: the design space is the logical screen of GetSourceSize()
// units; a design point p maps to window pixels as p * GetAspectK() plus the
// origin of GetViewportRect().
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"

namespace bf {

// One display mode of the adapter.
struct CDisplayMode {
    int width = 0;
    int height = 0;
    bool trueColour = true; // 32 bits per pixel
};

} // namespace bf

namespace bf::core {

class CRendererInterface {
public:
    virtual ~CRendererInterface() = default;

    // --- Screen mode ---
    // Fills the list of display modes (GetDisplayModes); always true.
    virtual bool EnumerateDisplayModes() = 0;
    virtual const std::vector<CDisplayMode>& GetDisplayModes() const = 0;
    virtual bool IsFullscreen() const = 0;
    virtual bool IsTrueColour() const = 0;
    // Window (back-buffer) size in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Stores the mode and recreates or resets the device when anything
    // changed; true at once when nothing did.
    virtual bool SetMode(bool fullscreen, bool trueColour, int width, int height) = 0;
    // (Re)creates or resets the device for the stored mode.
    virtual bool InitGraphics() = 0;
    // keepDevice: release what a reset needs released (render targets, the
    // back buffer); otherwise release shaders, textures and the device.
    virtual void ReleaseDevice(bool keepDevice) = 0;
    // Tells the render batch the device was reset (CRenderBatch::OnDeviceReset).
    virtual void OnDeviceReset() = 0;
    // Creates or resets the device on the main window
    // (CD3DDevice::CreateOrReset); false when no usable device results.
    virtual bool CreateOrResetDevice(int width, int height, bool fullscreen) = 0;
    // The display settings changed under the program: apply the mode again
    // on a later frame with this true-colour flag.
    virtual void RequestModeSwitch(bool trueColour) = 0;
    // At the start of each frame render: carries out a pending switch in
    // windowed mode (through CApplication::SetWindowSize).
    virtual void ApplyPendingWindowedSwitch() = 0;
    virtual bool IsDeviceLost() const = 0;

    // --- Frame ---
    // False when there is no usable device: draw nothing, skip EndFrame.
    virtual bool BeginFrame() = 0;
    // Flushes, presents and waits for the graphics card.
    virtual bool EndFrame() = 0;
    // Fills a quad in design coordinates, untextured.
    virtual void FillQuad(const CQuad& quad, const CColor& color) = 0;

    // --- Design space and aspect ---
    virtual void SetSourceSize(int width, int height) = 0;
    virtual void SetPreserveAspectRatio(bool preserve) = 0;
    virtual bool GetPreserveAspectRatio() const = 0;
    virtual CPoint GetSourceSize() const = 0;
    // Window pixels per design unit.
    virtual const CVector2* GetAspectK() const = 0;
    // The window area that shows the design space, in window pixels.
    virtual CRectF GetViewportRect() const = 0;
};

} // namespace bf::core
