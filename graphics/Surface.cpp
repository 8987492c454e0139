/*
 * Creates, fills, reads back and releases device textures and reloads them on demand.
 * GetD3DTexture asks the texture manager to load a missing texture and moves the surface to the
 * recent end of a linked list shared by the whole process. Release works in a fixed order: render
 * batches first, then the texture, the byte count, the list entry and the system copy.
 * CreateTexture starts with Release, so replacing an existing texture also discards the system
 * copy.
 */
#include "graphics/Surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Log.h"
#include "core/TimeManager.h"
#include "graphics/D3DDevice.h"
#include "graphics/RenderBatch.h"
#include "graphics/TextureManager.h"

namespace bf {

namespace {

CSurface* g_Head = nullptr; // least recently used
CSurface* g_Tail = nullptr; // most recently used

// Never destroyed: renderers may unregister during static teardown.
std::vector<CRenderBatch*>& ReleaseListeners() {
    static auto* listeners = new std::vector<CRenderBatch*>;
    return *listeners;
}

// Used when a surface has no record, so m_Record is not null and GetPath needs no check.
const SurfacePath& EmptyRecord() {
    static const CFixedString<char, 120> record;
    return record;
}

constexpr unsigned kBitsPerPixel[16] = {0, 32, 32, 16, 16, 16, 16, 16, 4, 2, 4, 4, 8, 8, 8, 8};

bool IsBlockCompressed(unsigned format) {
    return format == SurfaceFormatDxt1 || format == SurfaceFormatDxt3 || format == SurfaceFormatDxt5;
}

} // namespace

unsigned GetBitsPerPixel(unsigned format) {
    return format < 16 ? kBitsPerPixel[format] : 0;
}

unsigned ComputeTextureBytes(unsigned format, unsigned width, unsigned height) {
    return width * GetBitsPerPixel(format) * height / 8;
}

platform::Format GetDeviceFormat(unsigned format) {
    switch (format) {
    case SurfaceFormatA8R8G8B8: return platform::D3DFMT_A8R8G8B8;
    case SurfaceFormatA4R4G4B4: return platform::D3DFMT_A4R4G4B4;
    case SurfaceFormatR5G6B5: return platform::D3DFMT_R5G6B5;
    case SurfaceFormatA1R5G5B5: return platform::D3DFMT_A1R5G5B5;
    case SurfaceFormatDxt1: return platform::D3DFMT_DXT1;
    case SurfaceFormatDxt3: return platform::D3DFMT_DXT3;
    case SurfaceFormatDxt5: return platform::D3DFMT_DXT5;
    default: return platform::D3DFMT_UNKNOWN;
    }
}

// ---- CSurface -------------------------------------------------------------------

CSurface::CSurface(int width, int height, uint8_t flags)
    : m_Width(static_cast<uint16_t>(width)), m_Height(static_cast<uint16_t>(height)), m_Flags(flags),
      m_Record(&EmptyRecord()) {}

// Release returns early when there is no texture, so the system copy and the list entry are
// dropped here as well.
CSurface::~CSurface() {
    Release();
    FreeSystemCopy();
    Unlink();
}

// The pointer is kept as given, so the record has to outlive the surface.
void CSurface::SetRecord(const SurfacePath* record) {
    m_Record = record ? record : &EmptyRecord();
}

platform::ITexture* CSurface::GetD3DTexture() {
    if (!m_Texture)
        Restore();
    // A surface that could not be created stays out of the resident list
    // and is tried again at its next use.
    if (m_Texture) {
        const uint32_t stamp = GetFrameStamp();
        // A surface alone in the list has no neighbours; the head test tells it from one that is
        // not listed.
        bool listed = m_Next || m_Previous || g_Head == this;
        // The same stamp means the surface was already moved in this frame, but Release unlinks
        // it, so one recreated within the frame must be listed again.
        if (m_LastUse != stamp || !listed)
            Touch(stamp);
    }
    return m_Texture;
}

// The evicted mark goes whether or not the load worked, so CreateAll takes the surface in again.
void CSurface::Restore() {
    CTextureManager::GetInstance().LoadSurface(this);
    m_Flags = static_cast<uint8_t>(m_Flags & ~kSurfaceEvicted);
}

// The mark makes CreateAll skip the surface, which is loaded again at its next GetD3DTexture.
void CSurface::Evict() {
    Release();
    m_Flags |= kSurfaceEvicted;
}

void CSurface::BeforeWrite() {
    if (!m_Texture)
        return;
    for (CRenderBatch* batch : ReleaseListeners())
        batch->OnTextureWrite(m_Texture);
}

void CSurface::Release() {
    if (!m_Texture)
        return;
    // Vertices buffered with this texture are drawn before it goes.
    for (CRenderBatch* batch : ReleaseListeners())
        batch->OnTextureRelease(m_Texture);
    m_Texture->Release();
    m_Texture = nullptr;
    if (m_VideoMemory != 0) {
        CTextureManager::GetInstance().SubtractVideoMemory(static_cast<uint32_t>(m_VideoMemory));
        m_VideoMemory = 0;
    }
    Unlink();
    FreeSystemCopy();
}

// Moves the surface to the tail: with A, B, C listed, touching A gives B, C, A. The tail itself
// needs just the new stamp.
void CSurface::Touch(uint32_t stamp) {
    m_LastUse = stamp;
    if (g_Tail == this)
        return;
    Unlink();
    m_Previous = g_Tail;
    if (g_Tail)
        g_Tail->m_Next = this;
    else
        g_Head = this;
    g_Tail = this;
}

// The first test covers a surface that is not listed. Otherwise the neighbours are joined, and the
// head or tail moves on if it was this surface.
void CSurface::Unlink() {
    if (!m_Next && !m_Previous && g_Head != this && g_Tail != this)
        return;
    if (m_Previous)
        m_Previous->m_Next = m_Next;
    else if (g_Head == this)
        g_Head = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    else if (g_Tail == this)
        g_Tail = m_Previous;
    m_Next = m_Previous = nullptr;
}

uint32_t CSurface::GetFrameStamp() {
    return static_cast<uint32_t>(CTimeManager::GetInstance().GetTime());
}

CSurface* CSurface::GetLeastRecentlyUsed() {
    return g_Head;
}

CSurface* CSurface::GetMostRecentlyUsed() {
    return g_Tail;
}

// Release and BeforeWrite walk this vector while calling the batches, so a batch must not register
// or unregister from inside those calls.
void CSurface::AddReleaseListener(CRenderBatch* batch) {
    ReleaseListeners().push_back(batch);
}

void CSurface::RemoveReleaseListener(CRenderBatch* batch) {
    auto& listeners = ReleaseListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), batch), listeners.end());
}

// Holds one zeroed 32-bit word per pixel whatever the texture's format; the old copy goes first
// because the size may have changed.
void CSurface::AllocSystemCopy() {
    FreeSystemCopy();
    if (!m_Texture)
        GetD3DTexture();
    m_SystemCopy = new uint32_t[size_t(m_Width) * m_Height]();
}

void CSurface::FreeSystemCopy() {
    delete[] m_SystemCopy;
    m_SystemCopy = nullptr;
}

bool CSurface::Upload(const uint32_t* pixels) {
    if (!m_Texture)
        GetD3DTexture();
    return UploadData(pixels, unsigned(m_Width) * m_Height * 4, m_Width, m_Height, SurfaceFormatA8R8G8B8);
}

bool CSurface::UploadSystemCopy() {
    if (!m_Texture)
        GetD3DTexture();
    if (!m_Texture || !m_SystemCopy)
        return false;
    return Upload(m_SystemCopy);
}

// The data has to be packed without row padding in the surface's own format, m_Format. A size
// other than the surface's is refused before anything is flushed or locked.
bool CSurface::UploadData(const void* data, unsigned, int width, int height, unsigned) {
    if (!m_Texture)
        GetD3DTexture();
    if (!m_Texture || !data || width != m_Width || height != m_Height)
        return false;
    // Queued vertices were meant for the old pixels, so they are drawn before the lock.
    BeforeWrite();
    platform::LockedRect locked;
    if (LogIfFailed(m_Texture->LockRect(0, &locked, nullptr, platform::D3DLOCK_DISCARD | platform::D3DLOCK_NOSYSLOCK),
                    "LockRect", 3))
        return false;
    const auto* source = static_cast<const uint8_t*>(data);
    auto* target = static_cast<uint8_t*>(locked.bits);
    const size_t pitch = static_cast<size_t>(locked.pitch);
    size_t rowBytes, rows;
    // A block row covers four pixel rows, so its bytes are bits * width * 4 / 8, which is bits *
    // width / 2: DXT1 at width 64 gives 4 * 64 / 2 = 128, sixteen blocks of 8 bytes.
    if (IsBlockCompressed(m_Format)) {
        // One row of 4 x 4 blocks; a last partial row counts.
        rowBytes = size_t(GetBitsPerPixel(m_Format)) * m_Width / 2;
        // A height of 10 gives (10 + 3) / 4 = 3 block rows.
        rows = (size_t(m_Height) + 3) / 4;
    } else {
        rowBytes = size_t(GetBitsPerPixel(m_Format)) * m_Width / 8;
        rows = m_Height;
    }
    // Equal pitch means the device pads nothing, so one copy does for all rows; otherwise each row
    // starts at its own pitch offset.
    if (pitch == rowBytes) {
        std::memcpy(target, source, rows * pitch);
    } else {
        for (size_t row = 0; row < rows; ++row)
            std::memcpy(target + pitch * row, source + rowBytes * row, std::min(rowBytes, pitch));
    }
    LogIfFailed(m_Texture->UnlockRect(0), "UnlockRect", 3);
    return true;
}

// The system copy has to be allocated beforehand. It is filled from 32-bit formats only, since it
// holds one word per pixel; on a failure it keeps its contents.
void CSurface::ReadBack() {
    if (!m_Texture)
        GetD3DTexture();
    if (!m_Texture || !m_SystemCopy || GetBitsPerPixel(m_Format) != 32)
        return;
    platform::LockedRect locked;
    if (platform::Failed(m_Texture->LockRect(0, &locked, nullptr, platform::D3DLOCK_READONLY)))
        return;
    // Four bytes a pixel, rows a pitch apart (the pitch may be padded).
    const size_t rowBytes = size_t(m_Width) * 4;
    const size_t pitch = static_cast<size_t>(locked.pitch);
    if (pitch >= rowBytes) {
        const auto* source = static_cast<const uint8_t*>(locked.bits);
        auto* target = reinterpret_cast<uint8_t*>(m_SystemCopy);
        for (size_t row = 0; row < m_Height; ++row)
            std::memcpy(target + rowBytes * row, source + pitch * row, rowBytes);
    }
    m_Texture->UnlockRect(0);
}

// ---- CSurfaceList ----------------------------------------------------------------

CSurface* CSurfaceList::Add(int width, int height, uint8_t flags) {
    // The reference count starts at 0, so DropUnused removes the surface unless AddRef is called
    // first. No texture is made yet.
    m_Surfaces.emplace_back(width, height, flags);
    return &m_Surfaces.back();
}

bool CSurfaceList::CreateTexture(CSurface* surface) {
    surface->Release();
    platform::Format format = GetDeviceFormat(surface->m_Format);
    if (format == platform::D3DFMT_UNKNOWN) {
        CLog::GetInstance().Print("texman", 3, "unknown format for windows texture: %d", surface->m_Format);
        surface->m_VideoMemory = 0;
        return false;
    }
    platform::IDevice* device = CD3DDevice::GetInstance().GetDevice();
    if (!device)
        return false;
    // Direct3D 9 accepts render targets only in the default pool, whose textures must be released
    // before a device reset; managed ones are kept by the runtime.
    const bool renderTarget = (surface->m_Flags & kSurfaceRenderTarget) != 0;
    platform::ITexture* texture = nullptr;
    platform::HRESULT result = device->CreateTexture(surface->m_Width, surface->m_Height, 1,
                                                     renderTarget ? platform::D3DUSAGE_RENDERTARGET : 0, format,
                                                     renderTarget ? platform::D3DPOOL_DEFAULT : platform::D3DPOOL_MANAGED,
                                                     &texture);
    if (platform::Failed(result) || !texture) {
        if (texture)
            texture->Release();
        if (!surface->m_CreateFailureLogged) {
            surface->m_CreateFailureLogged = true;
            const char* path = surface->GetPath();
            CLog::GetInstance().Print("graphics", 3, "Create texture failed for \"%s\" (%d x %d), result: %x", *path ? path : "(no file)",
                                      surface->m_Width, surface->m_Height, static_cast<unsigned>(result));
        }
        return false;
    }
    surface->m_CreateFailureLogged = false;
    surface->m_Texture = texture;
    // Counted only for a texture that exists; counting may evict others.
    unsigned bytes = ComputeTextureBytes(surface->m_Format, surface->m_Width, surface->m_Height);
    surface->m_VideoMemory = static_cast<int32_t>(bytes);
    CTextureManager::GetInstance().AddVideoMemory(bytes);
    return true;
}

void CSurfaceList::CreateSurface(CSurface* surface) {
    // Read before CreateTexture, which may set the flag itself and would otherwise silence the
    // message below at the first failure.
    const bool told = surface->m_CreateFailureLogged;
    if (!surface->m_Texture && !CreateTexture(surface)) {
        if (!told)
            CLog::GetInstance().Print("texman", 3, "Can't create surface");
    } else if (surface->m_SystemCopy)
        surface->UploadSystemCopy();
}

// Unlike eviction this leaves no mark, so CreateAll makes the textures anew.
void CSurfaceList::ReleaseAll() {
    for (CSurface& surface : m_Surfaces)
        surface.Release();
}

void CSurfaceList::ReleaseRenderTargets() {
    for (CSurface& surface : m_Surfaces)
        if (surface.m_Flags & kSurfaceRenderTarget)
            surface.Release();
}

void CSurfaceList::CreateAll() {
    for (CSurface& surface : m_Surfaces)
        if (!(surface.m_Flags & kSurfaceEvicted))
            CreateSurface(&surface);
}

void CSurfaceList::EvictAll() {
    for (CSurface& surface : m_Surfaces)
        if (surface.m_Flags != 0)
            surface.Evict();
}

void CSurfaceList::EvictEvictable() {
    for (CSurface& surface : m_Surfaces)
        if (surface.m_Flags & kSurfaceEvictable)
            surface.Evict();
}

// Erasing runs the destructor, which releases the texture and unlinks the surface; pointers to it
// dangle from here on.
void CSurfaceList::DropUnused() {
    m_Surfaces.remove_if([](const CSurface& surface) { return surface.m_RefCount == 0; });
}

namespace {

// Gives the source a system copy read back from its texture when it has
// none; true when the copy was made here.
bool EnsureReadBack(CSurface* source) {
    // The result tells the caller whether to free the copy afterwards; one that was there before
    // is left in place. If the texture cannot be read, the new copy stays zeroed.
    if (source->GetSystemCopy())
        return false;
    source->AllocSystemCopy();
    source->ReadBack();
    return true;
}

} // namespace

bool CSurfaceList::Copy(CSurface* source, CSurface* destination) {
    destination->m_Width = source->m_Width;
    destination->m_Height = source->m_Height;
    // The render target flag is the one flag taken over; the destination's format stays its own.
    destination->m_Flags = source->m_Flags & kSurfaceRenderTarget;
    if (!CreateTexture(destination))
        return false;
    bool madeCopy = false;
    if (!destination->m_SystemCopy) {
        destination->AllocSystemCopy();
        madeCopy = true;
    }
    // Done after CreateTexture, since counting the new texture may evict the source and free its
    // system copy.
    bool readSource = EnsureReadBack(source);
    std::memcpy(destination->m_SystemCopy, source->m_SystemCopy, size_t(source->m_Width) * source->m_Height * 4);
    destination->UploadSystemCopy();
    if (readSource)
        source->FreeSystemCopy();
    if (madeCopy)
        destination->FreeSystemCopy();
    return true;
}

// Box filter: each target pixel is the average of a block of source pixels. From 256 to 64 the
// ratio is 4, so a block has 4 x 4 = 16 pixels; from 64 to 128 it is 0.5 and column 5 takes source
// column 2. The destination keeps its system copy afterwards.
bool CSurfaceList::Resample(CSurface* source, CSurface* destination, int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    destination->m_Width = static_cast<uint16_t>(width);
    destination->m_Height = static_cast<uint16_t>(height);
    destination->m_Flags = source->m_Flags & kSurfaceRenderTarget;
    if (!CreateTexture(destination))
        return false;
    bool readSource = EnsureReadBack(source);
    destination->AllocSystemCopy(); // sized for the new size
    const float sy = float(source->m_Height) / float(height);
    const float sx = float(source->m_Width) / float(width);
    // A box of at least one source pixel, so enlarging repeats pixels.
    const int ny = std::max(1, int(sy)), nx = std::max(1, int(sx));
    const float n = float(nx * ny);
    const int lastRow = source->m_Height - 1, lastColumn = source->m_Width - 1;
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            uint32_t sums[4] = {0, 0, 0, 0};
            for (int r = 0; r < ny; ++r) {
                // The fraction counts in the start row but not in the block's height: from 5 rows
                // to 2 the ratio is 2.5 and ny is 2, so the blocks are rows 0-1 and 2-3. The clamp
                // catches rounding past the last row.
                int row = std::min(int(sy * float(i)) + r, lastRow);
                for (int c = 0; c < nx; ++c) {
                    int column = std::min(int(sx * float(j)) + c, lastColumn);
                    uint32_t pixel = source->m_SystemCopy[size_t(row) * source->m_Width + size_t(column)];
                    // Channels are summed apart so that no carry spills from one into the next.
                    for (int k = 0; k < 4; ++k)
                        sums[k] += (pixel >> (8 * k)) & 0xFF;
                }
            }
            uint32_t result = 0;
            for (int k = 0; k < 4; ++k)
                result |= (uint32_t(float(sums[k]) / n) & 0xFF) << (8 * k);
            destination->m_SystemCopy[size_t(i) * size_t(width) + size_t(j)] = result;
        }
    }
    destination->UploadSystemCopy();
    if (readSource)
        source->FreeSystemCopy();
    return true;
}

// Testing m_Texture first keeps the search from loading surfaces that are not resident.
CSurface* CSurfaceList::FindByTexture(platform::ITexture* texture) {
    for (CSurface& surface : m_Surfaces)
        if (surface.m_Texture && surface.GetD3DTexture() == texture)
            return &surface;
    return nullptr;
}

CSurface* CSurfaceList::FindByName(const char* path) {
    if (!path)
        return nullptr;
    for (CSurface& surface : m_Surfaces)
        if (surface.m_Record->Compare(path) == 0)
            return &surface;
    return nullptr;
}

} // namespace bf
