#pragma once
// WebM clips (VP8 video in a Matroska container): one colour file, or a
// colour and an alpha file of the same size played in step. The container
// is indexed once at open; frames are read from the file as they are
// decoded. When the thread pool runs, the next frame is decoded and
// converted ahead on a worker while the main thread shows the current one.
#include <webm/reader.h>
#include <webm/status.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/ThreadPool.h"
#include "graphics/Video.h"

struct vpx_codec_ctx;
struct vpx_image;

namespace bf::graphics {

// The bytes of one clip: a range of an open file (a pack entry), a whole
// loose file, or a memory block. Positions are relative to the clip.
class BFMkvReader : public webm::Reader {
public:
    BFMkvReader() = default;
    ~BFMkvReader() override;
    BFMkvReader(const BFMkvReader&) = delete;
    BFMkvReader& operator=(const BFMkvReader&) = delete;

    // The clip occupies [offset, offset + size) of the file; the reader
    // takes the handle over. -1 when the handle is null or a file is open.
    int OpenFileRange(FILE* file, int64_t offset, int64_t size);
    // A loose file, read "rb"; -1 when it cannot be opened.
    int Open(const char* path);
    // -1 when the pointer is null or a file is open.
    int OpenMemory(const void* data, int64_t size);
    void Close();

    // Exactly length bytes from position; -1 when any of them lies outside
    // the clip or cannot be read, 0 when they were read.
    int Read(int64_t position, long length, uint8_t* buffer);
    // Both set to the clip's length; -1 when nothing is open.
    int Length(int64_t* total, int64_t* available) const;

    // The parser's sequential view, starting at position 0 after opening.
    webm::Status Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* actual) override;
    webm::Status Skip(std::uint64_t count, std::uint64_t* actual) override;
    std::uint64_t Position() const override { return m_Cursor; }

private:
    int64_t m_Length = 0;
    FILE* m_File = nullptr;
    int64_t m_Base = 0;
    const uint8_t* m_Memory = nullptr;
    uint64_t m_Cursor = 0;
};

// One block of the video track that holds at least one frame: its time in
// milliseconds, whether it is a key frame, and where its first frame lies.
struct WebMBlock {
    int64_t time = 0;
    uint64_t position = 0;
    uint32_t size = 0;
    bool key = false;
};

// Walks the blocks of one track in file order. The position is before the
// first block (after Rewind), on a block, or past the last one.
class CWebMBlockIterator {
public:
    CWebMBlockIterator(const std::vector<WebMBlock>* blocks, int64_t duration);

    void Rewind();
    // The next block, or null at the end.
    const WebMBlock* Next();
    // Null before the first block and at the end.
    const WebMBlock* Current() const;
    // Index of the current block, -1 without one.
    ptrdiff_t CurrentIndex() const;
    int64_t CurrentTime() const;
    // Until the next block (or the end of the track); 0 without a block.
    int64_t CurrentDuration() const;
    // The next block's time and duration without moving; 0, 0 at the end.
    void PeekNext(int64_t* time, int64_t* duration) const;
    bool Covers(int64_t t) const;
    void SetPosition(size_t index);
    void Push();
    void Pop();
    // Places the iterator for showing time t. Returns the block to start
    // from (null when t is at or past the end); needDecode says whether
    // count blocks from it must be decoded to reach the block covering t.
    const WebMBlock* SeekTo(int64_t t, bool* needDecode, int* count);

private:
    int64_t TimeAt(ptrdiff_t index) const;
    int64_t DurationAt(ptrdiff_t index) const;

    const std::vector<WebMBlock>* m_Blocks;
    int64_t m_Duration;
    ptrdiff_t m_Index = -1; // -1 before the first block, size() at the end
    std::vector<ptrdiff_t> m_Saved;
};

// One WebM file: its block index, the reader of its frames and a VP8 decoder.
class CWebMDecoder {
public:
    CWebMDecoder();
    ~CWebMDecoder();
    CWebMDecoder(const CWebMDecoder&) = delete;
    CWebMDecoder& operator=(const CWebMDecoder&) = delete;

    // Through the game pack when it holds the name, else as a loose file.
    bool Open(const char* fileName);
    void Close();

    void DecodeCurrent();
    void DecodeNext();
    // Decodes on from the current block until a decoded block lasts longer
    // than 0 or the track ends, then puts the iterator back: the caller
    // must Skip the returned count once it may touch the decoder again.
    int DecodeAhead();
    void Skip(int count);
    // The image of the last decode when it has the track's size, else null.
    const vpx_image* GetImage() const { return m_Image; }
    // The image as a conversion source; false without one.
    bool GetImageView(VpxImageView* view) const;
    // The current block's time and duration.
    void GetCurrent(int64_t* time, int64_t* duration) const;
    // The next block's; NonEmpty passes over one block of no duration.
    void PeekNext(int64_t* time, int64_t* duration) const;
    void PeekNextNonEmpty(int64_t* time, int64_t* duration) const;
    bool Covers(int64_t t) const { return m_Blocks && m_Blocks->Covers(t); }
    // Decodes up to the block covering t, from the nearest key frame or on
    // from the block already decoded; nothing past the end.
    void Seek(int64_t t);

    bool IsOpen() const { return m_Open; }
    int64_t GetWidth() const { return m_Width; }
    int64_t GetHeight() const { return m_Height; }
    int64_t GetDuration() const { return m_Duration; }
    const std::vector<WebMBlock>& GetBlocks() const { return m_Index; }
    CWebMBlockIterator* GetIterator() const { return m_Blocks.get(); }

private:
    // One pass of the parser over the whole clip: the first video track,
    // which must be VP8, and its blocks. False for a damaged or cut file.
    bool Index();

    std::unique_ptr<BFMkvReader> m_Reader;
    std::vector<WebMBlock> m_Index;
    std::unique_ptr<vpx_codec_ctx> m_Codec;
    bool m_Open = false;
    std::unique_ptr<CWebMBlockIterator> m_Blocks;
    int64_t m_Track = -1;
    std::vector<uint8_t> m_FrameData;
    int64_t m_Duration = 0;
    int64_t m_Width = 0;
    int64_t m_Height = 0;
    const vpx_image* m_Image = nullptr;
};

struct CWebMTiming;
struct CWebMPlaybackState;
struct CWebMTranslucentState;

// Decodes the next frame of a video's streams ahead on a pool worker and
// converts the result into the frame buffer. While its id is pending, the
// worker owns the decoders and the buffer; it puts the iterators back, and
// the main thread moves them on by the counts once it has waited.
class CWebMDecodeTaskBase : public mt::CThreadPool::CTask {
public:
    // Which streams to decode: all, or only the colour or the alpha one.
    enum { kBoth = 0, kColourOnly = 1, kAlphaOnly = 2 };

    bool Run(const mt::CThreadPool::CWorkerState* flags) override;
    // Clears the results before the task is queued again. A wrapping task
    // moves its decoders to the start for real (a looping video at its last
    // frame) instead of decoding ahead and coming back.
    void Reset(int mode, bool wrap = false);

    int m_Decoded[2] = {}; // blocks decoded ahead: colour, alpha
    int m_Mode = kBoth;
    bool m_Wrap = false;
    int64_t m_WrapTime[2] = {}; // where a wrapping task seeks: colour, alpha
    bool m_Converted = false;

protected:
    explicit CWebMDecodeTaskBase(CWebMTiming* state) : m_State(state) {}

private:
    CWebMTiming* m_State;
};

class CDecodeTask : public CWebMDecodeTaskBase {
public:
    explicit CDecodeTask(CWebMPlaybackState* state);
};

class CDecodeTaskTranslucent : public CWebMDecodeTaskBase {
public:
    explicit CDecodeTaskTranslucent(CWebMTranslucentState* state);
};

// Which streams the translucent look-ahead decodes: both when the upcoming
// frames start together, else only the one that starts first.
int ChooseDecodeMode(int64_t colourTime, int64_t alphaTime);

// What both kinds share over their one or two streams (colour first),
// beyond the common clock: the advance to the position and the decoding
// ahead on the pool.
class CWebMVideoBase : public CVideoBase {
public:
    ~CWebMVideoBase() override;
    CWebMVideoBase(const CWebMVideoBase&) = delete;
    CWebMVideoBase& operator=(const CWebMVideoBase&) = delete;

    void Close() override;
    void Seek(uint32_t ms) override;
    using CVideo::Draw;
    void Draw(CRenderer* renderer, float x, float y, float width, float height, const CColor* color) override;
    // Nothing while paused or closed; otherwise the clock moves and the
    // frame of the new position is shown.
    void Update() override;
    uint32_t GetDuration() override;

    bool IsAsynchronous() const;

protected:
    explicit CWebMVideoBase(CWebMTiming* state);
    // With the kind's decoders open: the frame buffer, each byte first set
    // to fill, and the first frame shown. False closes the decoders.
    bool Start(uint8_t fill);
    void CloseDecoders();

    std::unique_ptr<CWebMTiming> m_State;

private:
    // Moves the decoders to the position and shows the frame there.
    void Advance();
    // Shows the position's frame again once a new surface exists.
    void Refresh();
    bool EnsureSurface() override;
    // Picks the target of the next conversion: the texture's locked frame,
    // else the frame buffer.
    void PrepareTarget();
    // Shows the target: unlocks the frame, or uploads the frame buffer.
    void ShowTarget();
    // Converts into the target unless the task already did, and shows it.
    void ConvertAndShow(bool converted);
    // The frame buffer converted (when there is an image) and uploaded
    // whole: the first frame, and the frame shown again on a new surface.
    void ShowThroughBuffer();
    // Ends the pending task (cancelled when its work is not wanted) and
    // moves the iterators over what it decoded.
    void CollectTask(bool cancel);
    void LookAhead();
};

class CWebMOpaqueVideo : public CWebMVideoBase {
public:
    CWebMOpaqueVideo();

    // Shows the first frame; false leaves the video closed. The loop flag
    // is kept.
    bool Open(const char* fileName);
    const CWebMDecoder& GetDecoder() const;

private:
    CWebMPlaybackState* m_Playback;
};

class CWebMTranslucentVideo : public CWebMVideoBase {
public:
    CWebMTranslucentVideo();

    // Both files must hold VP8 video of the same size.
    bool Open(const char* colourFileName, const char* alphaFileName);

private:
    CWebMTranslucentState* m_Playback;
};

} // namespace bf::graphics
