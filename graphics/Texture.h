#pragma once
// Texture handles: a counted reference to a surface plus the image's
// information block (which part of the surface the image occupies, its
// logical size and how its frames animate).
//
// The texture manager's handles share the declared blocks and never free
// them; other handles own a private block unless it has kImageInfoShared.
// Main thread only.
#include <cstdint>

#include "core/Geometry.h"
#include "graphics/TextureDeclarations.h"

namespace bf {

class CSurface;

// A block that handles share instead of cloning and never free.
constexpr uint32_t kImageInfoShared = 2;

class CTexture {
public:
    CTexture() = default;
    ~CTexture();
    CTexture(const CTexture& other);
    CTexture& operator=(const CTexture& other);
    void Assign(const CTexture& other);
    // Releases the surface reference and frees an owned block.
    void Delete();

    // Holds the surface with a private one-frame block of the surface's size.
    void CreateForSurface(CSurface* surface);
    void SetSurface(CSurface* surface);
    CSurface* GetSurface() const { return m_Surface; }
    // A block the handle shares and never frees (the declarations' own).
    void ShareInfo(const ImageInfo* info);
    // A private block with one whole-surface frame of the given logical size.
    void SetSingleFrame(const CFixedStringBase<char>& name, int width, int height);
    const ImageInfo* GetInfo() const { return m_Info; }

    int GetWidth() const;
    int GetHeight() const;
    // Frame rectangle n as (u0, v0, u1, v1) in the x, y, width, height
    // fields; the first one when n is out of range.
    CRectF GetFrameRect(int n) const;
    CRectF GetUVRect() const;
    bool IsMultiFrame() const;
    // The frame shown at a time in ms; -1 when there is none.
    int GetFrameAtTime(int time) const;
    int16_t GetFrameStartTime(int n) const;
    // The whole frame animation in ms (0 without an information block).
    uint16_t GetAnimationTotal() const;

    // The 32-bit pixel at logical (x, y) of a frame in the surface's system
    // copy; null without a copy or outside the frame.
    uint32_t* GetPixelAddress(int x, int y, int frame);
    const uint32_t* GetPixelAddressConst(int x, int y, int frame) const;

    void AllocSystemCopy();
    void ReadBackPixels();
    void UploadSystemCopy();
    void FreeSystemCopy();
    void Evict();

    // The image's name and its surface's file path ("" when none).
    const char* GetName() const;
    const char* GetFilePath() const;

private:
    void FreeInfo();

    CSurface* m_Surface = nullptr;
    ImageInfo* m_Info = nullptr;
    bool m_OwnsInfo = false;
};

} // namespace bf
