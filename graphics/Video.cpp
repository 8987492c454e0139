#include "graphics/Video.h"

#include <cstring>

#include "core/MessageBox.h"
#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "graphics/Surface.h"
#include "graphics/TextureManager.h"
#include "graphics/TheoraVideo.h"
#include "graphics/WebmVideo.h"

namespace bf::graphics {

void CVideo::Draw(CRenderer* renderer, float x, float y, float width, float height) {
    const CColor white = CColor::FromArgb(0xFFFFFFFFu);
    Draw(renderer, x, y, width, height, &white);
}

void CVideo::Draw(CRenderer* renderer, float x, float y) { Draw(renderer, x, y, -1.0f, -1.0f); }

// ---- factory ----------------------------------------------------------------

namespace {

bool IsTheoraName(const char* name) { return name && std::strstr(name, ".ogv") != nullptr; }

const char* OrEmpty(const char* text) { return text ? text : ""; }

// A video that fails to open is still returned, after the message box.
template <class Video>
CVideo* OpenOpaque(const char* kind, const char* fileName, bool* opened) {
    auto* video = new Video();
    if (!video->Open(fileName)) {
        ShowMessageFormat("Error", "Can't load opaque %s video: %s", kind, OrEmpty(fileName));
        if (opened)
            *opened = false;
    }
    return video;
}

template <class Video>
CVideo* OpenTranslucent(const char* kind, const char* colourFileName, const char* alphaFileName, bool* opened) {
    auto* video = new Video();
    if (!video->Open(colourFileName, alphaFileName)) {
        ShowMessageFormat("Error", "Can't load translucent %s video: '%s' and '%s'", kind, OrEmpty(colourFileName),
                          OrEmpty(alphaFileName));
        if (opened)
            *opened = false;
    }
    return video;
}

} // namespace

CVideo* CreateOpaqueVideo(const char* fileName, bool* opened) {
    if (opened)
        *opened = true;
    return IsTheoraName(fileName) ? OpenOpaque<CTheoraOpaqueVideo>("Theora", fileName, opened)
                                  : OpenOpaque<CWebMOpaqueVideo>("WebM", fileName, opened);
}

CVideo* CreateTranslucentVideo(const char* colourFileName, const char* alphaFileName, bool* opened) {
    if (opened)
        *opened = true;
    return IsTheoraName(colourFileName)
               ? OpenTranslucent<CTheoraTranslucentVideo>("Theora", colourFileName, alphaFileName, opened)
               : OpenTranslucent<CWebMTranslucentVideo>("WebM", colourFileName, alphaFileName, opened);
}

// ---- colour conversion --------------------------------------------------------

namespace {

constexpr int kShift = 13;

struct YuvTables {
    int32_t luma[256];
    int32_t crToRed[256];
    int32_t cbToGreen[256];
    int32_t crToGreen[256];
    int32_t cbToBlue[256];
    uint8_t clampStore[320 + 256 + 448];
    const uint8_t* clamp; // indexable from -320 to 703

    YuvTables() {
        // The half is added to the scaled factor, then the product truncated.
        const double scale = 1 << kShift;
        for (int i = 0; i < 256; ++i) {
            luma[i] = int32_t((1.164 * scale + 0.5) * (i - 16));
            crToRed[i] = int32_t((1.596 * scale + 0.5) * (i - 128));
            cbToGreen[i] = int32_t((0.391 * scale + 0.5) * (i - 128));
            crToGreen[i] = int32_t((0.813 * scale + 0.5) * (i - 128));
            cbToBlue[i] = int32_t((2.018 * scale + 0.5) * (i - 128));
        }
        for (int i = 0; i < int(sizeof(clampStore)); ++i) {
            const int v = i - 320;
            clampStore[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
        clamp = clampStore + 320;
    }

    void Pixel(uint8_t* out, int y, int cb, int cr) const {
        const int32_t l = luma[y];
        out[0] = clamp[(l + cbToBlue[cb]) >> kShift];
        out[1] = clamp[(l - (cbToGreen[cb] + crToGreen[cr])) >> kShift];
        out[2] = clamp[(l + crToRed[cr]) >> kShift];
    }
};

struct AlphaTable {
    uint8_t expand[256];
    AlphaTable() {
        for (int i = 0; i < 256; ++i)
            expand[i] = uint8_t(i <= 16 ? 0 : i >= 235 ? 255 : (i - 16) * 255 / 219);
    }
};

// One core for both kinds; alphaTable null leaves the alpha bytes alone.
void Convert(uint8_t* destination, int width, int height, int lumaStride, int cbStride, int crStride,
             const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int alphaStride, const uint8_t* alpha,
             const AlphaTable* alphaTable) {
    const YuvTables tables;
    for (int row = 0; row < height; ++row) {
        uint8_t* out = destination + size_t(row) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            tables.Pixel(out, luma[x], cb[x / 2], cr[x / 2]);
            if (alphaTable)
                out[3] = alphaTable->expand[alpha[x]];
        }
        luma += lumaStride;
        if (alphaTable)
            alpha += alphaStride;
        if (row & 1) {
            cb += cbStride;
            cr += crStride;
        }
    }
}

} // namespace

void ConvertYuvToArgb(uint8_t* destination, int width, int height, int lumaStride, int cbStride, int crStride,
                      const uint8_t* luma, const uint8_t* cb, const uint8_t* cr) {
    Convert(destination, width, height, lumaStride, cbStride, crStride, luma, cb, cr, 0, nullptr, nullptr);
}

void ConvertYuvaToArgb(uint8_t* destination, int width, int height, int lumaStride, int cbStride, int crStride,
                       const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int alphaStride,
                       const uint8_t* alpha) {
    const AlphaTable alphaTable;
    Convert(destination, width, height, lumaStride, cbStride, crStride, luma, cb, cr, alphaStride, alpha,
            &alphaTable);
}

void ConvertVpxImage(uint8_t* destination, const VpxImageView& image) {
    ConvertYuvToArgb(destination, image.width, image.height, image.strides[0], image.strides[1], image.strides[2],
                     image.planes[0], image.planes[1], image.planes[2]);
}

void ConvertVpxImageWithAlpha(uint8_t* destination, const VpxImageView& colour, const VpxImageView& alpha) {
    ConvertYuvaToArgb(destination, colour.width, colour.height, colour.strides[0], colour.strides[1],
                      colour.strides[2], colour.planes[0], colour.planes[1], colour.planes[2], alpha.strides[0],
                      alpha.planes[0]);
}

void ConvertTheoraImage(uint8_t* destination, const TheoraPicture& picture) {
    ConvertYuvToArgb(destination, picture.lumaWidth, picture.lumaHeight, picture.lumaStride, picture.chromaStride,
                     picture.chromaStride, picture.luma, picture.cb, picture.cr);
}

void ConvertTheoraImageWithAlpha(uint8_t* destination, const TheoraPicture& colour, const TheoraPicture& alpha) {
    ConvertYuvaToArgb(destination, colour.lumaWidth, colour.lumaHeight, colour.lumaStride, colour.chromaStride,
                      colour.chromaStride, colour.luma, colour.cb, colour.cr, alpha.lumaStride, alpha.luma);
}

// ---- texture shared by every kind ------------------------------------------------

CVideoTexture::~CVideoTexture() { m_Texture.Delete(); }

bool CVideoTexture::Ensure(int width, int height) {
    if (m_Surface)
        return true;
    if (width <= 0 || height <= 0)
        return false;
    CTextureManager& manager = CTextureManager::GetInstance();
    m_Surface = manager.CreateSurface(width, height);
    if (!m_Surface) {
        // The failed surface is unreferenced; drop it so retries do not pile up.
        manager.DropUnusedSurfaces();
        return false;
    }
    m_Texture.CreateForSurface(m_Surface);
    return true;
}

void CVideoTexture::Upload(const uint8_t* frameBuffer) {
    if (m_Surface && frameBuffer)
        m_Surface->Upload(reinterpret_cast<const uint32_t*>(frameBuffer));
}

void CVideoTexture::Draw(CRenderer* renderer, float x, float y, float width, float height, const CColor* color) {
    if (!m_Surface || !renderer)
        return;
    if (width < 0)
        width = float(m_Surface->GetWidth());
    if (height < 0)
        height = float(m_Surface->GetHeight());
    const CColor white = CColor::FromArgb(0xFFFFFFFFu);
    renderer->DrawTextureFrame(&m_Texture, CRectF(x, y, width, height), -1, color ? *color : white);
}

void CVideoTexture::Drop() {
    m_Texture = CTexture();
    m_Surface = nullptr;
    CTextureManager::GetInstance().DropUnusedSurfaces();
}

// ---- clock and size shared by every kind -------------------------------------------

void CVideoBase::Pause() { ++m_Timing->pauseCount; }
void CVideoBase::Resume() { --m_Timing->pauseCount; }

uint32_t CVideoBase::GetPosition() { return m_Timing->position; }

void CVideoBase::SetLoop(bool loop) { m_Timing->loop = loop; }

bool CVideoBase::Tick() {
    if (m_Timing->pauseCount != 0)
        return false;
    m_Timing->position += uint32_t(CTimeManager::GetInstance().GetFrameDelta());
    return true;
}

int CVideoBase::GetWidth() { return EnsureSurface() ? GetSurface()->GetWidth() : PictureWidth(); }
int CVideoBase::GetHeight() { return EnsureSurface() ? GetSurface()->GetHeight() : PictureHeight(); }

} // namespace bf::graphics
