#pragma once
// Theora clips in Ogg files: one colour file, or a colour and an alpha file
// played in step. The whole file is read into memory at open; Draw decodes
// up to the position Update has moved to. When the thread pool runs, a
// video that has been drawn decodes ahead on a worker the packets that the
// next decode begins with (up to the first frame after the one decoded) and
// converts their picture, so that Draw only shows it; the frames shown stay
// those of decoding in Draw. Main thread only, but for that task.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Video.h"

namespace bf::graphics {

struct CTheoraPlaybackState;
struct CTheoraTranslucentState;
struct CTheoraTiming;
class CTheoraStream;
class CTheoraDecodeTask;

// What both kinds share beyond the common clock: the length, the size
// from the picture and the loop wrap.
class CTheoraVideoBase : public CVideoBase {
public:
    ~CTheoraVideoBase() override;
    CTheoraVideoBase(const CTheoraVideoBase&) = delete;
    CTheoraVideoBase& operator=(const CTheoraVideoBase&) = delete;

    // Moves the position only; Draw decodes up to it.
    void Update() override;
    uint32_t GetDuration() override;
    bool IsAsynchronous() const { return m_Task != nullptr; }

protected:
    CTheoraVideoBase() = default;
    // The kind's streams, colour first (alpha null for an opaque kind); the
    // look-ahead's task is made here when the pool runs.
    void SetStreams(CTheoraStream* colour, CTheoraStream* alpha);

    // Whether a decode up to t would take packets of the stream now: its
    // frame time is before t and its data last (seen as they were when the
    // pending look-ahead started).
    bool WouldDecode(int stream, uint32_t t) const;
    // Ends the pending look-ahead. Cancelled, its work is dropped and the
    // streams must restart or close; waited for, its packets are the first
    // of the decode that follows.
    void CollectAhead(bool cancel);
    // After a decode that began with the look-ahead's packets: shows the
    // picture it converted when the main thread took no packet more (true),
    // else false (the caller converts).
    bool ShowAhead(bool decodedMore);
    // Queues the look-ahead when the pool runs and none is pending.
    void LookAhead();
    // Converts the pictures (an opaque kind has no alpha) straight into the
    // texture's next frame and shows it; false when there is no surface or
    // the device offers no such memory (the frame buffer serves then).
    bool ShowConverted(const TheoraPicture& colour, const TheoraPicture* alpha);
    // A Seek forward to t that would decode nothing: the pending look-ahead
    // stays for a later decode; the end-of-data flags are cleared as Seek
    // clears them. False when no look-ahead is pending.
    bool KeepAheadForSeek(uint32_t t);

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

private:
    CTheoraStream* m_Streams[2] = {};
    int m_StreamCount = 0;
    std::unique_ptr<CTheoraDecodeTask> m_Task;
    int m_TaskId = -1;
    bool m_AheadConverted = false; // the collected task's picture is in the locked frame
    // A row of opaque luma, the alpha of an opaque kind's locked frames
    // (read again for every row), at least as wide as the picture.
    std::vector<uint8_t> m_OpaqueRow;
    TheoraPicture OpaqueAlpha(const TheoraPicture& colour);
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
