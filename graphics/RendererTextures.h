#pragma once
// What the renderer reads of textures, surfaces and the texture manager.
//
// By default these are the texture handles, surfaces and texture manager
// of the program; test suites install stand-ins with SetRendererTextures.
#include <cstdint>

#include "core/Geometry.h"
#include "platform/Device.h"

namespace bf {

class CTexture;
class CSurface;

class CRendererTextures {
public:
    virtual ~CRendererTextures() = default;

    // A texture's surface (null when it has none), its logical image size,
    // frame rectangle n in UVs (the first one when n is out of range) and
    // its whole UV rectangle (the first frame).
    virtual CSurface* GetSurface(const CTexture* texture) = 0;
    virtual float GetWidth(const CTexture* texture) = 0;
    virtual float GetHeight(const CTexture* texture) = 0;
    virtual CRectF GetFrameRect(const CTexture* texture, int frame) = 0;
    virtual CRectF GetUVRect(const CTexture* texture) = 0;
    // The frame a texture of several frames shows at a time in milliseconds
    // of its animation; -1 for a texture of one frame (every texture, for a
    // stand-in that does not say otherwise).
    virtual int GetFrameAtTime(const CTexture* texture, int time) {
        (void)texture;
        (void)time;
        return -1;
    }

    // A surface's device texture, loading an evicted surface (null when it
    // cannot be loaded); its size in pixels; whether it is a render target;
    // its size in video memory in bytes; its file name.
    virtual platform::ITexture* GetD3DTexture(CSurface* surface) = 0;
    virtual int GetSurfaceWidth(const CSurface* surface) = 0;
    virtual int GetSurfaceHeight(const CSurface* surface) = 0;
    virtual bool IsRenderTarget(const CSurface* surface) = 0;
    virtual int GetVideoMemory(const CSurface* surface) = 0;
    virtual const char* GetFileName(const CSurface* surface) = 0;

    // The texture manager: the surface owning a device texture (null when
    // none does), and the release of the device textures of render-target
    // surfaces only (before a reset) or of every surface.
    virtual CSurface* FindByTexture(platform::ITexture* texture) = 0;
    virtual void ReleaseTextures(bool renderTargetsOnly) = 0;
};

// The implementation in use; never null. Null installs the default one.
CRendererTextures& GetRendererTextures();
void SetRendererTextures(CRendererTextures* textures);

} // namespace bf
