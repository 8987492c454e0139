#pragma once
// The one interface of a playing video clip, the factory that picks a kind
// from the file name, and the conversion of decoded YUV pictures into
// a frame buffer: width x height pixels, rows top to bottom without padding,
// each pixel the bytes blue, green, red, alpha.
#include <cstdint>
#include <vector>

#include "core/Color.h"
#include "graphics/Texture.h"

namespace platform {
class IDevice;
class ITexture;
} // namespace platform

namespace bf {
class CRenderer;
class CSurface;
namespace mt {
class CThreadPool;
} // namespace mt
} // namespace bf

namespace bf::graphics {

class CVideo {
public:
    virtual ~CVideo() = default;
    // Stops decoding, frees the decoder and frame buffer, drops the texture.
    virtual void Close() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Moves the position and shows the frame at it.
    virtual void Seek(uint32_t ms) = 0;
    // Draws the current frame; a negative width or height is the video's.
    virtual void Draw(CRenderer* renderer, float x, float y, float width, float height, const CColor* color) = 0;
    void Draw(CRenderer* renderer, float x, float y, float width, float height);
    void Draw(CRenderer* renderer, float x, float y);
    // Advances the position by the frame's time unless paused.
    virtual void Update() = 0;
    // Milliseconds; keeps growing past the end of a video that does not loop.
    virtual uint32_t GetPosition() = 0;
    virtual uint32_t GetDuration() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void SetLoop(bool loop) = 0;
};

// The thread pool when it runs: videos made then decode ahead on it.
mt::CThreadPool* StartedThreadPool();

// The largest picture any kind plays, in pixels (8K UHD): a clip that
// claims more is refused before a decoder or a frame buffer is made for it.
constexpr int64_t kMaxVideoPixels = int64_t(7680) * 4320;

// The creating kinds return the object even when it could not be opened
// (after a message box; *opened, when given, says which). The caller owns it.
// A name holding ".ogv" makes a Theora video, any other a WebM video.
CVideo* CreateOpaqueVideo(const char* fileName, bool* opened);
CVideo* CreateTranslucentVideo(const char* colourFileName, const char* alphaFileName, bool* opened);

// A decoded VP8 image: display size, the Y, Cb and Cr planes and their strides.
struct VpxImageView {
    int width = 0;
    int height = 0;
    const uint8_t* planes[3] = {};
    int strides[3] = {};
};

// How the chroma planes are sampled against the luma: 4:2:0 halves both
// directions, 4:2:2 only the width, 4:4:4 neither.
enum class ChromaSampling { k420, k422, k444 };

// A decoded Theora picture: luma size and stride, one stride for both chroma
// planes, the Y, Cb and Cr planes and their sampling.
struct TheoraPicture {
    int lumaWidth = 0;
    int lumaHeight = 0;
    int lumaStride = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
    int chromaStride = 0;
    const uint8_t* luma = nullptr;
    const uint8_t* cb = nullptr;
    const uint8_t* cr = nullptr;
    ChromaSampling sampling = ChromaSampling::k420;
};

// Fixed-point BT.601 (13 fractional bits). The plain kinds leave each alpha
// byte as it was; the alpha kinds take it from the alpha picture's luma.
// The cores and the VP8 kinds read 4:2:0 planes; the Theora kinds read the
// picture's sampling. Pure: callable from any thread.
void ConvertYuvToArgb(uint8_t* destination, int width, int height, int lumaStride, int cbStride, int crStride,
                      const uint8_t* luma, const uint8_t* cb, const uint8_t* cr);
void ConvertYuvaToArgb(uint8_t* destination, int width, int height, int lumaStride, int cbStride, int crStride,
                       const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int alphaStride,
                       const uint8_t* alpha);
void ConvertVpxImage(uint8_t* destination, const VpxImageView& image);
void ConvertVpxImageWithAlpha(uint8_t* destination, const VpxImageView& colour, const VpxImageView& alpha);
void ConvertTheoraImage(uint8_t* destination, const TheoraPicture& picture);
void ConvertTheoraImageWithAlpha(uint8_t* destination, const TheoraPicture& colour, const TheoraPicture& alpha);

// What every kind shares: the surface sized to the video and the texture on it.
class CVideoTexture {
public:
    ~CVideoTexture();
    // Creates the surface and texture when missing; false when that fails.
    bool Ensure(int width, int height);
    // Uploads a whole frame buffer when the surface exists.
    void Upload(const uint8_t* frameBuffer);
    // Draws the texture as the video's rectangle (nothing without a surface).
    void Draw(CRenderer* renderer, float x, float y, float width, float height, const CColor* color);
    // Drops the texture and forgets the surface.
    void Drop();
    CSurface* GetSurface() const { return m_Surface; }

    // The next frame, written where the device uploads it from (a
    // system-memory texture) so that showing it copies nothing on this
    // thread: memory for a whole frame buffer (rows width x 4 bytes apart)
    // that any thread may fill until ShowFrame, while the texture goes on
    // showing the last frame. Null when the device offers no such memory;
    // the frame buffer is then uploaded as before. Kept until ShowFrame or
    // Drop.
    uint8_t* LockFrame();
    // Uploads the locked frame into the texture.
    void ShowFrame();
    bool IsFrameLocked() const { return m_FrameBits != nullptr; }

private:
    // Unlocks the next frame without showing it.
    void UnlockFrame();
    void ReleaseFrameTexture();

    CSurface* m_Surface = nullptr;
    CTexture m_Texture;
    platform::ITexture* m_FrameTexture = nullptr; // the system-memory texture
    platform::IDevice* m_FrameDevice = nullptr;   // the device that made it
    uint8_t* m_FrameBits = nullptr;               // while locked
};

// What every kind keeps of its playback: the frame buffer, the clock in
// milliseconds, the pause count and the flags.
struct CVideoTiming {
    std::vector<uint8_t> frameBuffer;
    uint32_t position = 0;
    int pauseCount = 0;
    bool open = false;
    bool loop = false;
};

// The clock, the loop flag, the size and the texture of every kind, read
// through the timing the kind owns.
class CVideoBase : public CVideo {
public:
    void Pause() override;
    void Resume() override;
    uint32_t GetPosition() override;
    // The surface's size (made when missing), else the kind's picture size.
    int GetWidth() override;
    int GetHeight() override;
    void SetLoop(bool loop) override;

    // The surface the frames go to; null until it could be made.
    CSurface* GetSurface() const { return m_Texture.GetSurface(); }

protected:
    // Moves the clock by the frame's time unless paused; false when paused.
    bool Tick();
    // Creates the surface when missing; false when it cannot be made (tried
    // again at the next use).
    virtual bool EnsureSurface() = 0;
    // The size while there is no surface.
    virtual int PictureWidth() const { return 0; }
    virtual int PictureHeight() const { return 0; }

    CVideoTiming* m_Timing = nullptr;
    CVideoTexture m_Texture;
};

} // namespace bf::graphics
