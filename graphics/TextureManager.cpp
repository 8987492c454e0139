/*
 * Turns the declarations into surfaces and texture handles and then decides which surfaces hold
 * pixels. Surfaces are made in record order and handles in index order, so a position found in the
 * image index is also the position of the handle, counted from m_TextureBase. Lookups find nothing
 * until BuildTextures has run, and the declarations are kept by pointer, so they must stay alive.
 * Loading fills a surface from its path, while the byte counter behind AddVideoMemory and
 * SubtractVideoMemory starts an eviction once it passes the budget.
 */
#include "graphics/TextureManager.h"

#include <cstring>

#include "core/Log.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Pvr.h"
#include "graphics/TextureDeclarations.h"

namespace bf {

namespace {

// Matches anywhere in the path, so ".pvr" also accepts ".pvrlzo". A null path matches nothing.
bool PathHas(const char* path, const char* text) {
    return path && std::strstr(path, text) != nullptr;
}

// Size and format of a surface read from its file; 0 x 0 when unreadable.
void ReadSizeFromFile(const char* path, int& width, int& height, uint8_t& format) {
    width = height = 0;
    if (PathHas(path, ".pvr")) {
        format = 0;
        if (!ReadPvrHeader(path, &width, &height, &format))
            width = height = format = 0;
    } else {
        format = SurfaceFormatA8R8G8B8;
        if (!misc::imagelib::GetImageSize(path, width, height))
            width = height = 0;
    }
}

} // namespace

CTextureManager& CTextureManager::GetInstance() {
    static CTextureManager* manager = new CTextureManager;
    return *manager;
}

void CTextureManager::BuildTextures(const CTextureDeclarations& declarations) {
    // A second call does nothing until Rebuild or ResetForTests clears m_Built. Empty declarations
    // leave it clear, so a later call can still build.
    if (m_Built || !declarations.GetData())
        return;
    m_Declarations = &declarations;
    m_Built = true;
    const uint32_t started = GetTickCountMs();

    const uint32_t surfaceCount = declarations.GetSurfaceCount();
    const TextureSurfaceRecord* records = declarations.GetFirstSurface();
    std::vector<CSurface*> surfaces(surfaceCount);
    std::vector<bool> sizedFromFile(surfaceCount, false);
    CVirtualFileSystem& files = CVirtualFileSystem::GetInstance();
    for (uint32_t i = 0; i < surfaceCount; ++i) {
        const TextureSurfaceRecord& record = records[i];
        const char* path = record.m_Path.Chars();
        uint8_t flags = static_cast<uint8_t>(record.m_Flags);
        // The mode is read while building, so a later SetLoadOnDemand does not alter the flags
        // given here.
        if (m_OnDemand)
            flags |= kSurfaceEvictable | kSurfaceEvicted;
        int width = record.m_Width, height = record.m_Height;
        uint8_t format = static_cast<uint8_t>(record.m_Format);
        // A localized file need not have the declared size, so the file itself is asked.
        // sizedFromFile carries that choice to the image loop below, which then takes the frame
        // size from the surface.
        if (files.LocalizedFileExists(path) || (record.m_Flags & kTextureSurfaceSizeFromFile)) {
            ReadSizeFromFile(path, width, height, format);
            sizedFromFile[i] = true;
        }
        CSurface* surface = m_Surfaces.Add(width, height, flags);
        surface->SetFormat(format);
        surface->SetRecord(&record.m_Path);
        surfaces[i] = surface;
    }

    // Handles stay where they are for the rest of the process, also across
    // a rebuild.
    const uint32_t imageCount = declarations.GetImageCount();
    // Growing a deque at its end leaves references to existing elements valid. With 100 images,
    // the first build uses handles 0 to 99; a rebuild sets the base to 100 and lookups then go to
    // 100 to 199.
    m_TextureBase = m_Textures.size();
    m_Textures.resize(m_TextureBase + imageCount);
    const TextureIndexEntry* entries = declarations.GetFirstIndexEntry();
    for (uint32_t j = 0; j < imageCount; ++j) {
        const ImageInfo* info = declarations.GetImage(entries[j]);
        // The default handle stays in its place, so the positions after it still match the index.
        if (!info)
            continue;
        CTexture& texture = m_Textures[m_TextureBase + j];
        // An image whose path named no declared surface keeps no surface
        // and draws nothing.
        const TextureSurfaceRecord* record = declarations.GetSurface(*info);
        // Both pointers lie in the surface array, so their difference is the record number: a
        // record 272 bytes after the first gives 2 at 136 bytes each. The same number selects the
        // entry in surfaces.
        const ptrdiff_t index = record ? record - records : -1;
        if (index < 0 || static_cast<uint32_t>(index) >= surfaceCount) {
            texture.ShareInfo(info);
            continue;
        }
        CSurface* surface = surfaces[size_t(index)];
        texture.SetSurface(surface);
        if (sizedFromFile[size_t(index)] || (record->m_Flags & kTextureSurfaceSizeFromFile)) {
            // The whole surface becomes one frame, and "_2!" in the path halves its reported size:
            // a 256 x 128 surface gives a 128 x 64 frame.
            const bool half = PathHas(surface->GetPath(), "_2!");
            texture.SetSingleFrame(info->m_Name, half ? surface->GetWidth() >> 1 : surface->GetWidth(),
                                   half ? surface->GetHeight() >> 1 : surface->GetHeight());
        } else {
            texture.ShareInfo(info);
        }
    }
    m_TextureCount = imageCount;
    // An id that the declarations' own search does not lead to (a repeated
    // id, a damaged record) is left out, so both find the same image.
    m_ImageIndex.Build(imageCount, [&](uint32_t j, uint32_t& length) -> const char* {
        if (declarations.FindImage(entries[j].m_Id) != &entries[j])
            return nullptr;
        length = entries[j].m_Id.m_Length;
        return entries[j].m_Id.Chars();
    });
    // GetTexture compares this address with the current data to learn whether the index still
    // belongs to the declarations.
    m_IndexedData = declarations.GetData();
    CLog::GetInstance().Print("texman", 0, "Texture information created in %dms",
                              static_cast<int>(GetTickCountMs() - started));
}

CTexture* CTextureManager::GetTexture(const char* name) {
    // Casting const away is valid because this overload runs on a non-const manager.
    return const_cast<CTexture*>(static_cast<const CTextureManager*>(this)->GetTexture(name));
}

const CTexture* CTextureManager::GetTexture(const char* name) const {
    if (!name || !*name || !m_Built || !m_Declarations)
        return nullptr;
    size_t index = 0;
    if (m_Declarations->GetData() == m_IndexedData) {
        // A name is looked up as an id of 88 characters' room would hold it.
        const int64_t found = m_ImageIndex.Find(name, strnlen(name, 87));
        if (found < 0)
            return nullptr;
        index = size_t(found);
    } else {
        // The declarations now hold other data than the index was built from, so the position
        // comes from their own search.
        CFixedString<char, 88> id(name);
        const TextureIndexEntry* entry = m_Declarations->FindImage(id);
        if (!entry)
            return nullptr;
        index = static_cast<size_t>(entry - m_Declarations->GetFirstIndexEntry());
    }
    // Reloaded declarations may hold more images than were built; a position beyond the built
    // handles finds nothing.
    return index < m_TextureCount ? &m_Textures[m_TextureBase + index] : nullptr;
}

CSurface* CTextureManager::CreateSurface(int width, int height) {
    CSurface* surface = m_Surfaces.Add(width, height, 0);
    return m_Surfaces.CreateTexture(surface) ? surface : nullptr;
}

CSurface* CTextureManager::CreateRenderTarget(int width, int height) {
    CSurface* surface = m_Surfaces.Add(width, height, kSurfaceRenderTarget);
    return m_Surfaces.CreateTexture(surface) ? surface : nullptr;
}

CSurface* CTextureManager::CloneSurface(CSurface* source) {
    if (!source)
        return nullptr;
    CSurface* surface = m_Surfaces.Add(source->GetWidth(), source->GetHeight(), source->GetFlags());
    if (!m_Surfaces.Copy(source, surface))
        return nullptr;
    // The flags are read again after the copy, so a change it made to the source's flags reaches
    // the clone too.
    surface->SetFlags(source->GetFlags());
    return surface;
}

bool CTextureManager::CloneTexture(const CTexture& source, CTexture& destination) {
    if (!source.GetSurface())
        return false;
    CSurface* surface = CloneSurface(source.GetSurface());
    if (!surface)
        return false;
    // The destination is touched only once the clone exists, so a failure leaves it as it was.
    // SetSurface comes last so that it ends up on the clone whatever Assign has set.
    destination.Assign(source);
    destination.SetSurface(surface);
    return true;
}

void CTextureManager::LoadSurface(CSurface* surface) {
    m_Surfaces.CreateSurface(surface);
    // Without a texture the surface stays non-resident and is tried again
    // at its next use.
    if (surface->GetSystemCopy() || !surface->PeekD3DTexture())
        return;
    const char* path = surface->GetPath();
    if (PathHas(path, ".pvr")) {
        if (!LoadPvrIntoSurface(path, surface))
            CLog::GetInstance().Print("texman", 3, "Cannot load surface data with pvrimagecontainer: \"%s\"", path);
        return;
    }
    // An empty path names no file, so the texture stays as it was created.
    if (!*path)
        return;
    CImageBuffer image;
    if (!misc::imagelib::LoadImage(path, image)) {
        CLog::GetInstance().Print("texman", 3, "Cannot load surface data with imagelib: \"%s\"", path);
        return;
    }
    // Upload is given no dimensions, only the pixels, so the image must match the surface exactly.
    if (image.width == surface->GetWidth() && image.height == surface->GetHeight())
        surface->Upload(image.pixels);
}

void CTextureManager::AddVideoMemory(uint32_t bytes) {
    m_VideoMemory += bytes;
    // Eviction starts above the budget but aims for the lower mark, which leaves room for further
    // textures before the next walk. With the defaults, 130 MiB in use starts a walk that aims for
    // 96 MiB.
    if (m_Budget < m_VideoMemory)
        EvictToLowWater();
}

void CTextureManager::SubtractVideoMemory(uint32_t bytes) {
    // The counter is unsigned, so callers must subtract no more than they added; otherwise it
    // wraps to a huge value.
    m_VideoMemory -= bytes;
    if (m_VideoMemory <= m_Budget)
        m_OverBudgetLogged = false;
}

void CTextureManager::EvictToLowWater() {
    // The walk stops at the surfaces used in this frame (the newest end of
    // the list): evicting one would only load it again when it is drawn
    // next, and a scene bigger than the budget would reload its textures
    // every frame. Such a scene stays over the budget instead, said once.
    CSurface* surface = CSurface::GetLeastRecentlyUsed();
    while (surface && m_LowWaterMark < m_VideoMemory && !surface->IsUsedThisFrame()) {
        // The successor is fetched first, so the walk does not depend on the surface's links after
        // Evict. Nothing in this loop changes m_VideoMemory directly; it falls only when an
        // eviction reports back through SubtractVideoMemory.
        CSurface* next = surface->GetNext();
        if (surface->GetFlags() & kSurfaceEvictable)
            surface->Evict();
        surface = next;
    }
    if (m_Budget < m_VideoMemory && !m_OverBudgetLogged) {
        m_OverBudgetLogged = true;
        CLog::GetInstance().Print("texman", 2,
                                  "Textures in use take %u bytes, over the budget of %u bytes: the ones drawn in "
                                  "this frame are kept",
                                  m_VideoMemory, m_Budget);
    }
}

namespace {

struct PreloadCollector {
    CSurfaceList* surfaces;
    std::vector<CSurface*> found;
};

void CollectPreload(void* context, const char* path) {
    auto* collector = static_cast<PreloadCollector*>(context);
    // Files that match the pattern but belong to no surface are skipped.
    if (CSurface* surface = collector->surfaces->FindByName(path))
        collector->found.push_back(surface);
}

} // namespace

void CTextureManager::PreloadFiles(const char* pattern) {
    PreloadCollector collector{&m_Surfaces, {}};
    // A null pattern leaves the collection empty, which cancels a preload still under way.
    if (pattern)
        CVirtualFileSystem::GetInstance().EnumerateFiles(pattern, &CollectPreload, &collector);
    SetPreloadList(std::move(collector.found));
}

void CTextureManager::SetPreloadList(std::vector<CSurface*> surfaces) {
    // The list holds plain pointers, so its surfaces must exist until Update has reached them.
    m_Preload = std::move(surfaces);
    m_PreloadPosition = 0;
}

void CTextureManager::Update() {
    if (m_Preload.empty())
        return;
    CTimeManager& time = CTimeManager::GetInstance();
    const float started = time.GetRawTime();
    // The clock is read after each load, so one slow file can overrun the limit. With loads of 4
    // ms each it reads 4, 8 and 12, so three surfaces load in this frame and the fourth waits for
    // the next.
    do {
        m_Preload[m_PreloadPosition++]->GetD3DTexture();
    } while (m_PreloadPosition < m_Preload.size() && time.GetRawTime() - started < kPreloadBudgetMs);
    if (m_PreloadPosition >= m_Preload.size()) {
        // Emptying the list is what makes IsPreloading return false.
        m_Preload.clear();
        m_PreloadPosition = 0;
    }
}

void CTextureManager::Rebuild() {
    m_Surfaces.EvictAll();
    // BuildTextures would return at once if this were still set.
    m_Built = false;
    if (m_Declarations)
        BuildTextures(*m_Declarations);
}

void CTextureManager::ResetForTests() {
    // The handles go before the surfaces they refer to.
    m_Textures.clear();
    m_TextureBase = m_TextureCount = 0;
    m_Preload.clear();
    m_PreloadPosition = 0;
    m_Surfaces.ReleaseAll();
    m_Surfaces.GetSurfaces().clear();
    m_Declarations = nullptr;
    m_ImageIndex.Clear();
    m_IndexedData = nullptr;
    m_Built = false;
    m_OnDemand = true;
    // Zeroed after ReleaseAll, because a release that still subtracts its bytes would wrap a
    // counter already at zero.
    m_VideoMemory = 0;
    m_OverBudgetLogged = false;
    m_Budget = kDefaultBudget;
    m_LowWaterMark = kDefaultLowWaterMark;
}

} // namespace bf
