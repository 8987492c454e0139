#pragma once
// Theora clips in Ogg files: one colour file, or a colour and an alpha file
// played in step. The whole file is read into memory at open; decoding runs
// on the main thread inside Draw, up to the position Update has moved to.
#include <cstdint>
#include <memory>

#include "graphics/Video.h"

namespace bf::graphics {

struct CTheoraPlaybackState;
struct CTheoraTranslucentState;
struct CTheoraTiming;

// What both kinds share beyond the common clock: the length, the size
// from the picture and the loop wrap.
class CTheoraVideoBase : public CVideoBase {
public:
    // Moves the position only; Draw decodes up to it.
    void Update() override;
    uint32_t GetDuration() override;

protected:
    // The kind's timing and the picture that gives the size.
    CTheoraTiming* Timing() const;
    const TheoraPicture* m_Picture = nullptr;

    // Creates the surface from the picture when missing, showing the frame
    // already made; false when it cannot be made.
    bool EnsureSurface() override;
    // The frame buffer into the surface, which is made when missing.
    void UploadFrame();
    int PictureWidth() const override { return m_Picture->lumaWidth; }
    int PictureHeight() const override { return m_Picture->lumaHeight; }
    // With loop and a known length, a position past the end wraps.
    void WrapLoop();
};

class CTheoraOpaqueVideo : public CTheoraVideoBase {
public:
    CTheoraOpaqueVideo();
    ~CTheoraOpaqueVideo() override;
    CTheoraOpaqueVideo(const CTheoraOpaqueVideo&) = delete;
    CTheoraOpaqueVideo& operator=(const CTheoraOpaqueVideo&) = delete;

    // Reads and parses the file and shows its first frame; false leaves the
    // video closed. Opening resets the loop flag.
    bool Open(const char* fileName);
    void Close() override;
    void Seek(uint32_t ms) override;
    using CVideo::Draw;
    void Draw(CRenderer* renderer, float x, float y, float width, float height, const CColor* color) override;

private:
    void ConvertAndUpload();

    std::unique_ptr<CTheoraPlaybackState> m_State;
};

class CTheoraTranslucentVideo : public CTheoraVideoBase {
public:
    CTheoraTranslucentVideo();
    ~CTheoraTranslucentVideo() override;
    CTheoraTranslucentVideo(const CTheoraTranslucentVideo&) = delete;
    CTheoraTranslucentVideo& operator=(const CTheoraTranslucentVideo&) = delete;

    // Both files must hold Theora pictures of the same size.
    bool Open(const char* colourFileName, const char* alphaFileName);
    void Close() override;
    void Seek(uint32_t ms) override;
    using CVideo::Draw;
    void Draw(CRenderer* renderer, float x, float y, float width, float height, const CColor* color) override;

private:
    void ConvertAndUpload();

    std::unique_ptr<CTheoraTranslucentState> m_State;
};

} // namespace bf::graphics
