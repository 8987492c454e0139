/*
 * Forwards the renderer's questions about textures to the handles, surfaces and texture manager.
 * Callers go through GetRendererTextures, which returns whatever g_Textures points at, so one call
 * to SetRendererTextures redirects them together. The default object holds no state of its own.
 */
#include "graphics/RendererTextures.h"

#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace bf {

namespace {

// The texture handles, surfaces and texture manager of the program.
class CManagedTextures final : public CRendererTextures {
public:
    // The one query that accepts a null texture; the others dereference their argument, so callers
    // must check first.
    CSurface* GetSurface(const CTexture* texture) override { return texture ? texture->GetSurface() : nullptr; }
    float GetWidth(const CTexture* texture) override { return static_cast<float>(texture->GetWidth()); }
    float GetHeight(const CTexture* texture) override { return static_cast<float>(texture->GetHeight()); }
    CRectF GetFrameRect(const CTexture* texture, int frame) override { return texture->GetFrameRect(frame); }
    CRectF GetUVRect(const CTexture* texture) override { return texture->GetUVRect(); }
    int GetFrameAtTime(const CTexture* texture, int time) override {
        // Single-frame textures are never asked for a time and answer -1.
        return texture->IsMultiFrame() ? texture->GetFrameAtTime(time) : -1;
    }
    platform::ITexture* GetD3DTexture(CSurface* surface) override { return surface->GetD3DTexture(); }
    int GetSurfaceWidth(const CSurface* surface) override { return surface->GetWidth(); }
    int GetSurfaceHeight(const CSurface* surface) override { return surface->GetHeight(); }
    bool IsRenderTarget(const CSurface* surface) override {
        return (surface->GetFlags() & kSurfaceRenderTarget) != 0;
    }
    int GetVideoMemory(const CSurface* surface) override { return surface->GetVideoMemory(); }
    const char* GetFileName(const CSurface* surface) override { return surface->GetPath(); }
    CSurface* FindByTexture(platform::ITexture* texture) override {
        return CTextureManager::GetInstance().FindSurfaceByTexture(texture);
    }
    void ReleaseTextures(bool renderTargetsOnly) override {
        if (renderTargetsOnly)
            CTextureManager::GetInstance().ReleaseRenderTargets();
        else
            CTextureManager::GetInstance().ReleaseAll();
    }
};

CManagedTextures g_ManagedTextures;
// Points at the default object from the start, so the dereference in GetRendererTextures is valid
// before anything is installed.
CRendererTextures* g_Textures = &g_ManagedTextures;

} // namespace

CRendererTextures& GetRendererTextures() {
    return *g_Textures;
}

void SetRendererTextures(CRendererTextures* textures) {
    // The pointer is borrowed: nothing here deletes it, so the installed object must outlive its
    // use. References fetched earlier keep naming the previous object.
    g_Textures = textures ? textures : &g_ManagedTextures;
}

} // namespace bf
