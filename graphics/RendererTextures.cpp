#include "graphics/RendererTextures.h"

namespace bf {

namespace {

// Before the texture code is installed: no texture has a surface.
class CNoTextures final : public CRendererTextures {
public:
    CSurface* GetSurface(const CTexture*) override { return nullptr; }
    float GetWidth(const CTexture*) override { return 0; }
    float GetHeight(const CTexture*) override { return 0; }
    CRectF GetFrameRect(const CTexture*, int) override { return CRectF(); }
    CRectF GetUVRect(const CTexture*) override { return CRectF(); }
    platform::ITexture* GetD3DTexture(CSurface*) override { return nullptr; }
    int GetSurfaceWidth(const CSurface*) override { return 0; }
    int GetSurfaceHeight(const CSurface*) override { return 0; }
    bool IsRenderTarget(const CSurface*) override { return false; }
    int GetVideoMemory(const CSurface*) override { return 0; }
    const char* GetFileName(const CSurface*) override { return ""; }
    CSurface* FindByTexture(platform::ITexture*) override { return nullptr; }
    void ReleaseTextures(bool) override {}
};

CNoTextures g_NoTextures;
CRendererTextures* g_Textures = &g_NoTextures;

} // namespace

CRendererTextures& GetRendererTextures() {
    return *g_Textures;
}

void SetRendererTextures(CRendererTextures* textures) {
    g_Textures = textures ? textures : &g_NoTextures;
}

} // namespace bf
