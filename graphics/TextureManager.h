#pragma once
// The texture manager: the single owner of every surface and of the handles
// of all declared images. It builds them from the texture declarations
// without loading pixels, answers lookups by image name, loads a surface
// when it is first drawn, keeps the video memory of created textures under
// a budget by evicting the least recently used evictable surfaces (never
// one already drawn in the current frame), and
// preloads queued surfaces for a bounded time each frame. Main thread only.
#include <cstdint>
#include <deque>
#include <vector>

#include "core/NameIndex.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"

namespace bf {

class CTextureDeclarations;

class CTextureManager {
public:
    static constexpr uint32_t kDefaultBudget = 0x8000000;       // 128 MiB
    static constexpr uint32_t kDefaultLowWaterMark = 0x6000000; // 96 MiB
    static constexpr float kPreloadBudgetMs = 10.0f;

    // Created on first use, never destroyed.
    static CTextureManager& GetInstance();

    void SetLoadOnDemand(bool onDemand) { m_OnDemand = onDemand; }
    bool IsLoadOnDemand() const { return m_OnDemand; }
    void BuildTextures(const CTextureDeclarations& declarations);
    bool IsBuilt() const { return m_Built; }

    CTexture* GetTexture(const char* name);
    const CTexture* GetTexture(const char* name) const;

    CSurface* CreateSurface(int width, int height);
    CSurface* CreateRenderTarget(int width, int height);
    CSurface* CloneSurface(CSurface* surface);
    bool CloneTexture(const CTexture& source, CTexture& destination);

    // Makes a surface resident and fills it from its file.
    void LoadSurface(CSurface* surface);

    void AddVideoMemory(uint32_t bytes);
    void SubtractVideoMemory(uint32_t bytes);
    uint32_t GetVideoMemory() const { return m_VideoMemory; }
    void SetBudget(uint32_t bytes) { m_Budget = bytes; }
    void SetLowWaterMark(uint32_t bytes) { m_LowWaterMark = bytes; }
    void EvictToLowWater();

    void DropUnusedSurfaces() { m_Surfaces.DropUnused(); }
    void ReleaseAll() { m_Surfaces.ReleaseAll(); }
    void ReleaseRenderTargets() { m_Surfaces.ReleaseRenderTargets(); }
    void EvictEvictable() { m_Surfaces.EvictEvictable(); }
    void CreateAll() { m_Surfaces.CreateAll(); }
    CSurface* FindSurfaceByTexture(platform::ITexture* texture) { return m_Surfaces.FindByTexture(texture); }

    // Queues the surfaces whose paths match a file pattern for preloading.
    void PreloadFiles(const char* pattern);
    // Queues given surfaces for preloading (replacing any list).
    void SetPreloadList(std::vector<CSurface*> surfaces);
    bool IsPreloading() const { return !m_Preload.empty(); }
    // The per-frame preload step: loads queued surfaces while less than
    // kPreloadBudgetMs of raw time has passed (at least one each frame).
    void Update();

    // Evicts every flagged surface and builds again from the kept
    // declarations.
    void Rebuild();

    const char* GetTextureName(const CTexture& texture) const { return texture.GetName(); }
    const char* GetSurfacePath(const CSurface& surface) const { return surface.GetPath(); }
    CSurfaceList& GetSurfaceList() { return m_Surfaces; }

    // Tests: forgets the textures, the surfaces, the preload list and the
    // declarations, and returns to the state after construction.
    void ResetForTests();

private:
    CTextureManager() = default;

    CSurfaceList m_Surfaces;
    bool m_OnDemand = true;
    bool m_Built = false;
    const CTextureDeclarations* m_Declarations = nullptr;
    std::deque<CTexture> m_Textures; // every build's handles, never moved
    // The current build's image ids by position, over the declarations'
    // data as it was when built (a reload without a rebuild is searched the
    // slow way).
    CNameIndex m_ImageIndex;
    const uint8_t* m_IndexedData = nullptr;
    size_t m_TextureBase = 0;        // the current build's first handle
    size_t m_TextureCount = 0;
    std::vector<CSurface*> m_Preload;
    size_t m_PreloadPosition = 0;
    uint32_t m_VideoMemory = 0;
    bool m_OverBudgetLogged = false; // until the memory in use is within the budget again
    uint32_t m_Budget = kDefaultBudget;
    uint32_t m_LowWaterMark = kDefaultLowWaterMark;
};

} // namespace bf
