#pragma once
// Surfaces: one device texture each, with what is needed to create, fill,
// count, drop and bring it back; and the list that owns them all.
//
// A surface is resident while its device texture exists. GetD3DTexture is
// the one point where a non-resident surface is loaded (through the texture
// manager) and where it is stamped as used in the current frame, which
// orders the process-wide resident list from least to most recently used.
// Main thread only.
#include <cstdint>
#include <list>

#include "core/FixedString.h"
#include "platform/Device.h"

namespace bf {

class CRenderBatch;

// Surface flags.
constexpr uint8_t kSurfaceEvictable = 0x02;
constexpr uint8_t kSurfaceEvicted = 0x04;
constexpr uint8_t kSurfaceRenderTarget = 0x08;
constexpr uint8_t kSurfaceNearest = 0x10;
constexpr uint8_t kSurfaceSizeFromFile = 0x20;

// Pixel-format codes (0-15); only some have a device format.
enum SurfaceFormat : uint8_t {
    SurfaceFormatNone = 0,
    SurfaceFormatA8R8G8B8 = 1,
    SurfaceFormatA4R4G4B4 = 3,
    SurfaceFormatR5G6B5 = 5,
    SurfaceFormatA1R5G5B5 = 6,
    SurfaceFormatPvrtc4 = 8,
    SurfaceFormatPvrtc2 = 9,
    SurfaceFormatEtc4 = 10,
    SurfaceFormatDxt1 = 11,
    SurfaceFormatDxt3 = 13,
    SurfaceFormatDxt5 = 15,
};

// Bits per pixel of a format code; 0 for codes outside 0-15.
unsigned GetBitsPerPixel(unsigned format);
// width x bits per pixel x height / 8.
unsigned ComputeTextureBytes(unsigned format, unsigned width, unsigned height);
// The device format of a code, D3DFMT_UNKNOWN when it has none.
platform::Format GetDeviceFormat(unsigned format);

// A surface's file path: the first field of its declaration record (a fixed
// string of capacity 120). Run-time surfaces share an empty one.
using SurfacePath = CFixedStringBase<char>;

class CSurface {
public:
    CSurface(int width, int height, uint8_t flags);
    ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // The device texture, restoring a non-resident surface first; stamps the
    // surface as used in this frame. Null when it cannot be created.
    platform::ITexture* GetD3DTexture();
    // The texture as it is, without loading or stamping.
    platform::ITexture* PeekD3DTexture() const { return m_Texture; }

    void Restore();
    void Evict();
    // Releases the device texture (after the renderers have flushed what
    // uses it), uncounts its bytes, unlinks the surface and frees the system
    // copy; nothing without a texture.
    void Release();
    // Tells the renderers that the texture's pixels are about to change, so
    // that what they hold to draw with it is drawn first.
    void BeforeWrite();
    void Touch(uint32_t stamp);
    void Unlink();

    void AllocSystemCopy();
    void FreeSystemCopy();
    bool Upload(const uint32_t* pixels);
    bool UploadSystemCopy();
    bool UploadData(const void* data, unsigned size, int width, int height, unsigned format);
    void ReadBack();

    void AddRef() { ++m_RefCount; }
    void ReleaseRef() { --m_RefCount; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    uint8_t GetFlags() const { return m_Flags; }
    void SetFlags(uint8_t flags) { m_Flags = flags; }
    uint8_t GetFormat() const { return m_Format; }
    void SetFormat(uint8_t format) { m_Format = format; }
    int GetRefCount() const { return m_RefCount; }
    int GetVideoMemory() const { return m_VideoMemory; }
    uint32_t GetLastUse() const { return m_LastUse; }
    uint32_t* GetSystemCopy() const { return m_SystemCopy; }
    // The declaration record, seen through its first field, the file path.
    const SurfacePath* GetRecord() const { return m_Record; }
    void SetRecord(const SurfacePath* record);
    const char* GetPath() const { return m_Record->Chars(); }

    // The stamp of the current frame: the time manager's time at its last
    // per-frame update, in whole milliseconds.
    static uint32_t GetFrameStamp();
    // Whether the surface's texture was asked for in the current frame.
    bool IsUsedThisFrame() const { return m_Texture && m_LastUse == GetFrameStamp(); }

    // The resident list, least recently used first; the surfaces used in the
    // current frame are its newest end.
    static CSurface* GetLeastRecentlyUsed();
    static CSurface* GetMostRecentlyUsed();
    CSurface* GetNext() const { return m_Next; }
    CSurface* GetPrevious() const { return m_Previous; }

    // Render batches that must flush and forget a device texture before it
    // is released (each renderer registers its batch).
    static void AddReleaseListener(CRenderBatch* batch);
    static void RemoveReleaseListener(CRenderBatch* batch);

private:
    friend class CSurfaceList;

    platform::ITexture* m_Texture = nullptr;
    uint32_t* m_SystemCopy = nullptr;
    uint16_t m_Width;
    uint16_t m_Height;
    int16_t m_RefCount = 0;
    uint8_t m_Flags;
    uint8_t m_Format = SurfaceFormatA8R8G8B8;
    int32_t m_VideoMemory = 0;
    uint32_t m_LastUse = 0;
    const SurfacePath* m_Record;
    // The device refused this surface's texture and that was logged: a
    // surface tried again at every use is named in the log once.
    bool m_CreateFailureLogged = false;
    CSurface* m_Next = nullptr;
    CSurface* m_Previous = nullptr;
};

// Every surface of the system, owned; surfaces never move, so pointers to
// them stay valid until DropUnused erases them.
class CSurfaceList {
public:
    CSurface* Add(int width, int height, uint8_t flags);
    bool CreateTexture(CSurface* surface);
    void CreateSurface(CSurface* surface);
    void ReleaseAll();
    void ReleaseRenderTargets();
    void CreateAll();
    void EvictAll();
    void EvictEvictable();
    void DropUnused();
    bool Copy(CSurface* source, CSurface* destination);
    bool Resample(CSurface* source, CSurface* destination, int width, int height);
    CSurface* FindByTexture(platform::ITexture* texture);
    CSurface* FindByName(const char* path);
    std::list<CSurface>& GetSurfaces() { return m_Surfaces; }

    // Orders by counted bytes, larger first.
    static bool ByVideoMemory(const CSurface& a, const CSurface& b) {
        return a.GetVideoMemory() > b.GetVideoMemory();
    }

private:
    std::list<CSurface> m_Surfaces;
};

} // namespace bf
