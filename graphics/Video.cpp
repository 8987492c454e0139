/*
 * Picks and opens the video object that suits a file name, and carries what the kinds share: the
 * texture a frame is shown through and the clock behind the position. A frame reaches the surface
 * in one of two ways. Upload takes a finished frame buffer, while LockFrame lends system memory
 * for a converter to fill and ShowFrame passes that on to the surface's texture. Both need Ensure
 * to have made the surface first; Draw then draws from it. Tick only moves the position and
 * decodes nothing.
 */
#include "graphics/Video.h"

#include <cstring>

#include "core/MessageBox.h"
#include "core/ThreadPool.h"
#include "core/TimeManager.h"
#include "graphics/D3DDevice.h"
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

// Negative sizes stand for the surface's own width and height.
void CVideo::Draw(CRenderer* renderer, float x, float y) { Draw(renderer, x, y, -1.0f, -1.0f); }

// ---- factory ----------------------------------------------------------------

namespace {

// The match is case-sensitive and may fall anywhere in the name; a null name counts as not Theora
// and so goes to the WebM kind.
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
    // Set to true up front because the open helpers write the flag only on failure.
    if (opened)
        *opened = true;
    return IsTheoraName(fileName) ? OpenOpaque<CTheoraOpaqueVideo>("Theora", fileName, opened)
                                  : OpenOpaque<CWebMOpaqueVideo>("WebM", fileName, opened);
}

CVideo* CreateTranslucentVideo(const char* colourFileName, const char* alphaFileName, bool* opened) {
    if (opened)
        *opened = true;
    // The colour name alone picks the kind, so the alpha file is opened by the same one.
    return IsTheoraName(colourFileName)
               ? OpenTranslucent<CTheoraTranslucentVideo>("Theora", colourFileName, alphaFileName, opened)
               : OpenTranslucent<CWebMTranslucentVideo>("WebM", colourFileName, alphaFileName, opened);
}

// The colour conversion is in graphics/VideoConversion.cpp.

mt::CThreadPool* StartedThreadPool() {
    // A pool that exists but has not started gives null too, so callers need a single test.
    mt::CThreadPool* pool = mt::CThreadPool::GetInstance();
    return pool && pool->IsStarted() ? pool : nullptr;
}

// ---- texture shared by every kind ------------------------------------------------

CVideoTexture::~CVideoTexture() {
    ReleaseFrameTexture();
    m_Texture.Delete();
}

bool CVideoTexture::Ensure(int width, int height) {
    // The first size wins: once a surface exists the arguments are ignored until Drop clears it.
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
    // Each side is replaced on its own: on a 320x240 surface, width -1 with height 50 draws
    // 320x50. Zero is kept as given.
    if (width < 0)
        width = float(m_Surface->GetWidth());
    if (height < 0)
        height = float(m_Surface->GetHeight());
    const CColor white = CColor::FromArgb(0xFFFFFFFFu);
    renderer->DrawTextureFrame(&m_Texture, CRectF(x, y, width, height), -1, color ? *color : white);
}

// Repeated calls return the same memory until UnlockFrame or ShowFrame ends the lock. Null means
// no frame can be written directly, and the caller has to go through Upload.
uint8_t* CVideoTexture::LockFrame() {
    if (m_FrameBits)
        return m_FrameBits;
    platform::IDevice* device = CD3DDevice::GetInstance().GetDevice();
    if (!m_Surface || !device)
        return nullptr;
    // UpdateTexture needs both textures on one device, so a frame texture from an earlier device
    // is replaced.
    if (m_FrameTexture && m_FrameDevice != device)
        ReleaseFrameTexture();
    if (!m_FrameTexture) {
        // UpdateTexture reads only from system memory, hence the pool.
        if (platform::Failed(device->CreateTexture(uint32_t(m_Surface->GetWidth()), uint32_t(m_Surface->GetHeight()),
                                                   1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_SYSTEMMEM,
                                                   &m_FrameTexture)))
            return nullptr;
        m_FrameDevice = device;
    }
    platform::LockedRect locked;
    if (platform::Failed(m_FrameTexture->LockRect(0, &locked, nullptr, platform::D3DLOCK_DISCARD)))
        return nullptr;
    // Padded rows cannot take a frame as it is converted.
    if (size_t(locked.pitch) != size_t(m_Surface->GetWidth()) * 4) {
        // Unlocked directly, since m_FrameBits is not set yet and UnlockFrame would return early.
        // A 100 pixel row must have a pitch of exactly 400 bytes to pass.
        m_FrameTexture->UnlockRect(0);
        return nullptr;
    }
    m_FrameBits = static_cast<uint8_t*>(locked.bits);
    return m_FrameBits;
}

void CVideoTexture::UnlockFrame() {
    if (!m_FrameBits)
        return;
    m_FrameBits = nullptr;
    m_FrameTexture->UnlockRect(0);
}

void CVideoTexture::ShowFrame() {
    if (!m_FrameBits)
        return;
    // The source must be unlocked before the device copies from it.
    UnlockFrame();
    platform::ITexture* texture = m_Surface ? m_Surface->PeekD3DTexture() : nullptr;
    if (!texture && m_Surface)
        texture = m_Surface->GetD3DTexture();
    // A frame locked before the device changed is dropped, not handed to the new device.
    if (texture && m_FrameDevice == CD3DDevice::GetInstance().GetDevice()) {
        m_Surface->BeforeWrite();
        LogIfFailed(m_FrameDevice->UpdateTexture(m_FrameTexture, texture), "UpdateTexture", 3);
    }
}

void CVideoTexture::ReleaseFrameTexture() {
    // Ends any open lock first, which also clears m_FrameBits so that it cannot outlive the
    // texture.
    UnlockFrame();
    if (m_FrameTexture)
        m_FrameTexture->Release();
    m_FrameTexture = nullptr;
    m_FrameDevice = nullptr;
}

void CVideoTexture::Drop() {
    ReleaseFrameTexture();
    // The texture lets go of the surface before the manager is asked to drop the unused ones.
    m_Texture = CTexture();
    m_Surface = nullptr;
    CTextureManager::GetInstance().DropUnusedSurfaces();
}

// ---- clock and size shared by every kind -------------------------------------------

void CVideoBase::Pause() { ++m_Timing->pauseCount; }
// Pauses nest: two calls to Pause need two to Resume before Tick moves again.
void CVideoBase::Resume() { --m_Timing->pauseCount; }

uint32_t CVideoBase::GetPosition() { return m_Timing->position; }

void CVideoBase::SetLoop(bool loop) { m_Timing->loop = loop; }

// Returns whether the clock ran. At position 1000 a delta of 16 gives 1016; while paused it stays
// 1000. Wrapping at the end is left to the caller.
bool CVideoBase::Tick() {
    if (m_Timing->pauseCount != 0)
        return false;
    m_Timing->position += uint32_t(CTimeManager::GetInstance().GetFrameDelta());
    return true;
}

// Asking for the size may create the surface; if that fails, the picture's size is the answer.
int CVideoBase::GetWidth() { return EnsureSurface() ? GetSurface()->GetWidth() : PictureWidth(); }
int CVideoBase::GetHeight() { return EnsureSurface() ? GetSurface()->GetHeight() : PictureHeight(); }

} // namespace bf::graphics
