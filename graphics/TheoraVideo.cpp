#include "graphics/TheoraVideo.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ThreadPool.h"
#include "core/VirtualFileSystem.h"
#include "graphics/Surface.h"

namespace bf::graphics {

namespace {

// Bytes handed to the Ogg layer per feed: 32 KiB for files of 64 KiB or
// more, else an eighth of the next power of two.
uint32_t ChunkSizeFor(uint32_t size) {
    if (size >= 65536)
        return 32768;
    uint32_t power = 1;
    while (power < size)
        power <<= 1;
    return std::max<uint32_t>(power / 8, 1);
}

} // namespace

// One Ogg/Theora file being decoded from memory.
class CTheoraStream {
public:
    CTheoraStream() = default;
    ~CTheoraStream() { Free(); }
    CTheoraStream(const CTheoraStream&) = delete;
    CTheoraStream& operator=(const CTheoraStream&) = delete;

    // Reads the file and parses its three headers; false frees everything.
    bool Open(const char* fileName);
    void Free();

    uint32_t FeedData();
    // One packet into the decoder; true when it was a frame.
    bool DecodePacket();
    // Decodes while the frame time is before the position and data remain;
    // true when any packet was taken.
    bool DecodeUpTo(uint32_t position);
    // Back to the file's start with a fresh decoder, holding the first frame.
    void Restart();
    // The length from the last pages of the file; rewinds the data.
    uint32_t FindDuration();
    // The decoder's last picture, cropped to the picture region, into
    // `picture` or `out`.
    bool TakePicture() { return TakePicture(picture); }
    bool TakePicture(TheoraPicture& out) const;

    TheoraPicture picture;
    uint32_t frameTime = 0;
    bool endOfData = false;

private:
    bool SearchHeaders();

    ogg_stream_state m_Stream{};
    ogg_sync_state m_Sync{};
    ogg_page m_Page{};
    ogg_packet m_Packet{};
    th_comment m_Comment{};
    th_info m_Info{};
    th_setup_info* m_Setup = nullptr;
    th_dec_ctx* m_Decoder = nullptr;
    const char* m_Data = nullptr;
    uint32_t m_Read = 0;
    uint32_t m_Size = 0;
    uint32_t m_Chunk = 0;
    bool m_StreamInit = false;
    bool m_SyncInit = false;
    // A frame was decoded since the decoder was made: until then its picture
    // buffer holds nothing defined (not even valid plane pointers).
    bool m_FrameDecoded = false;
};

bool CTheoraStream::Open(const char* fileName) {
    Free();
    uint32_t size = 0;
    const char* data = fileName ? CVirtualFileSystem::GetInstance().ReadFile(fileName, &size) : nullptr;
    if (!data)
        return false;
    m_Data = data;
    m_Size = size;
    if (size == 0) {
        Free();
        return false;
    }
    m_Chunk = ChunkSizeFor(size);
    ogg_sync_init(&m_Sync);
    m_SyncInit = true;
    th_info_init(&m_Info);
    th_comment_init(&m_Comment);
    if (!SearchHeaders() || m_Info.pic_width == 0 || m_Info.pic_height == 0 ||
        m_Info.pic_x + m_Info.pic_width > m_Info.frame_width ||
        m_Info.pic_y + m_Info.pic_height > m_Info.frame_height || m_Info.pixel_fmt == TH_PF_RSVD ||
        int64_t(m_Info.frame_width) * m_Info.frame_height > kMaxVideoPixels) {
        Free();
        return false;
    }
    m_Decoder = th_decode_alloc(&m_Info, m_Setup);
    if (!m_Decoder) {
        Free();
        return false;
    }
    return true;
}

bool CTheoraStream::SearchHeaders() {
    bool found = false;
    int headers = 0;
    // Beginning-of-stream pages: the first whose first packet is a Theora
    // header names the stream; the first other page ends the search.
    for (bool searching = true; searching;) {
        int result = ogg_sync_pageout(&m_Sync, &m_Page);
        if (result == 0) {
            if (FeedData() == 0)
                return false;
            continue;
        }
        if (result < 0)
            continue;
        if (!ogg_page_bos(&m_Page)) {
            if (!found)
                return false;
            ogg_stream_pagein(&m_Stream, &m_Page);
            searching = false;
            continue;
        }
        if (found)
            continue;
        ogg_stream_state trial;
        ogg_stream_init(&trial, ogg_page_serialno(&m_Page));
        ogg_stream_pagein(&trial, &m_Page);
        if (ogg_stream_packetout(&trial, &m_Packet) != 1) {
            ogg_stream_clear(&trial);
            return false;
        }
        if (th_decode_headerin(&m_Info, &m_Comment, &m_Setup, &m_Packet) > 0) {
            m_Stream = trial;
            m_StreamInit = true;
            found = true;
            headers = 1;
        } else {
            ogg_stream_clear(&trial);
        }
    }
    while (headers < 3) {
        const int result = ogg_stream_packetout(&m_Stream, &m_Packet);
        if (result < 0)
            return false;
        if (result > 0) {
            if (th_decode_headerin(&m_Info, &m_Comment, &m_Setup, &m_Packet) <= 0)
                return false;
            ++headers;
            continue;
        }
        if (ogg_sync_pageout(&m_Sync, &m_Page) > 0)
            ogg_stream_pagein(&m_Stream, &m_Page); // other streams' pages are refused
        else if (FeedData() == 0)
            return false;
    }
    return true;
}

void CTheoraStream::Free() {
    if (m_Decoder)
        th_decode_free(m_Decoder);
    if (m_Setup)
        th_setup_free(m_Setup);
    if (m_StreamInit)
        ogg_stream_clear(&m_Stream);
    if (m_SyncInit) {
        ogg_sync_clear(&m_Sync);
        th_comment_clear(&m_Comment);
        th_info_clear(&m_Info);
    }
    if (m_Data)
        CVirtualFileSystem::GetInstance().FreeFile(m_Data);
    m_Stream = ogg_stream_state{};
    m_Sync = ogg_sync_state{};
    m_Page = ogg_page{};
    m_Packet = ogg_packet{};
    m_Comment = th_comment{};
    m_Info = th_info{};
    m_Setup = nullptr;
    m_Decoder = nullptr;
    m_Data = nullptr;
    m_Read = m_Size = m_Chunk = 0;
    m_StreamInit = m_SyncInit = false;
    picture = TheoraPicture();
    frameTime = 0;
    endOfData = false;
    m_FrameDecoded = false;
}

uint32_t CTheoraStream::FeedData() {
    const uint32_t n = std::min(m_Chunk, m_Size - m_Read);
    if (n == 0)
        return 0;
    char* buffer = ogg_sync_buffer(&m_Sync, long(n));
    if (!buffer)
        return 0;
    std::memcpy(buffer, m_Data + m_Read, n);
    ogg_sync_wrote(&m_Sync, long(n));
    m_Read += n;
    return n;
}

bool CTheoraStream::DecodePacket() {
    if (!m_Decoder)
        return false;
    for (;;) {
        const int result = ogg_stream_packetout(&m_Stream, &m_Packet);
        if (result > 0)
            break;
        if (result < 0)
            continue; // a gap in the stream: take the next packet
        // Pages already fed come first: the header search leaves the ones
        // after the headers in the sync layer, all of a small file's.
        if (ogg_sync_pageout(&m_Sync, &m_Page) > 0) {
            ogg_stream_pagein(&m_Stream, &m_Page); // other streams' pages are refused
            continue;
        }
        if (FeedData() == 0) {
            endOfData = true;
            return false;
        }
    }
    ogg_int64_t granule = 0;
    const int result = th_decode_packetin(m_Decoder, &m_Packet, &granule);
    if (result < 0)
        return false; // a header or damaged packet
    // A dropped frame (TH_DUPFRAME) repeats the previous one and decodes
    // nothing: only a real frame gives the picture buffer its contents.
    if (result == 0)
        m_FrameDecoded = true;
    frameTime = uint32_t(th_granule_time(m_Decoder, granule) * 1000.0);
    return true;
}

bool CTheoraStream::DecodeUpTo(uint32_t position) {
    bool decoded = false;
    while (frameTime < position && !endOfData) {
        DecodePacket();
        decoded = true;
    }
    return decoded;
}

void CTheoraStream::Restart() {
    if (!m_Decoder)
        return;
    ogg_stream_reset(&m_Stream);
    th_decode_free(m_Decoder);
    m_Decoder = th_decode_alloc(&m_Info, m_Setup);
    m_FrameDecoded = false;
    picture.luma = picture.cb = picture.cr = nullptr; // planes of the freed decoder
    ogg_sync_reset(&m_Sync);
    m_Read = 0;
    frameTime = 0;
    endOfData = false;
    // The three headers are refused; the fourth packet is the first frame.
    for (int i = 0; i < 4; ++i)
        DecodePacket();
}

uint32_t CTheoraStream::FindDuration() {
    uint32_t duration = 0;
    const int serial = m_Stream.serialno;
    for (uint32_t i = 1; i <= 16 && duration == 0 && m_Decoder; ++i) {
        ogg_sync_reset(&m_Sync);
        const uint32_t window = std::min(i * 4096, m_Size);
        char* buffer = ogg_sync_buffer(&m_Sync, long(window));
        if (!buffer)
            break;
        std::memcpy(buffer, m_Data + (m_Size - window), window);
        ogg_sync_wrote(&m_Sync, long(window));
        // Skip to the first page boundary; a page starting right at the
        // window's start is passed over as well.
        ogg_sync_pageseek(&m_Sync, &m_Page);
        // The last page of the stream in the window that ends a packet.
        for (;;) {
            const int result = ogg_sync_pageout(&m_Sync, &m_Page);
            if (result == 0)
                break;
            if (result < 0)
                continue;
            if (ogg_page_serialno(&m_Page) != serial)
                continue;
            const ogg_int64_t granule = ogg_page_granulepos(&m_Page);
            if (granule >= 0)
                duration = std::max(duration, uint32_t(th_granule_time(m_Decoder, granule) * 1000.0));
        }
        if (window == m_Size && duration == 0)
            break; // larger windows hold nothing more
    }
    ogg_sync_reset(&m_Sync);
    m_Read = 0;
    frameTime = 0;
    return duration;
}

bool CTheoraStream::TakePicture(TheoraPicture& picture) const {
    th_ycbcr_buffer buffer;
    if (!m_Decoder || !m_FrameDecoded || th_decode_ycbcr_out(m_Decoder, buffer) != 0)
        return false;
    // Only the picture region is shown; the coded frame is padded to 16.
    const int x = int(m_Info.pic_x);
    const int y = int(m_Info.pic_y);
    const int xShift = m_Info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = m_Info.pixel_fmt == TH_PF_420 ? 1 : 0;
    picture.sampling = m_Info.pixel_fmt == TH_PF_444   ? ChromaSampling::k444
                       : m_Info.pixel_fmt == TH_PF_422 ? ChromaSampling::k422
                                                       : ChromaSampling::k420;
    picture.lumaWidth = int(m_Info.pic_width);
    picture.lumaHeight = int(m_Info.pic_height);
    picture.lumaStride = buffer[0].stride;
    picture.chromaWidth = buffer[1].width;
    picture.chromaHeight = buffer[1].height;
    picture.chromaStride = buffer[1].stride;
    picture.luma = buffer[0].data + ptrdiff_t(y) * buffer[0].stride + x;
    picture.cb = buffer[1].data + ptrdiff_t(y >> yShift) * buffer[1].stride + (x >> xShift);
    picture.cr = buffer[2].data + ptrdiff_t(y >> yShift) * buffer[2].stride + (x >> xShift);
    return true;
}

// ---- states ----------------------------------------------------------------------

struct CTheoraTiming : CVideoTiming {
    uint32_t duration = 0;

    void ResetTiming() {
        frameBuffer = std::vector<uint8_t>();
        position = duration = 0;
        pauseCount = 0;
        open = loop = false;
    }
};

struct CTheoraPlaybackState : CTheoraTiming {
    CTheoraStream stream;

    // Releases the stream and zeroes everything, loop flag included.
    void Reset() {
        stream.Free();
        ResetTiming();
    }
};

struct CTheoraTranslucentState : CTheoraTiming {
    CTheoraStream colour;
    CTheoraStream alpha;

    void Reset() {
        colour.Free();
        alpha.Free();
        ResetTiming();
    }
};

// ---- decoding ahead ------------------------------------------------------------------

// On a pool worker: for each stream chosen, the packets every later decode
// of it begins with (up to the first frame later than the one decoded when
// queued), then the pictures converted into the texture's next frame. While
// its id is pending the worker owns the streams and the target.
class CTheoraDecodeTask : public mt::CThreadPool::CTask {
public:
    bool Run(const mt::CThreadPool::CWorkerState* flags) override {
        for (int i = 0; i < count; ++i) {
            CTheoraStream& stream = *streams[i];
            if (!ahead[i] || stream.endOfData)
                continue;
            do {
                stream.DecodePacket();
                ++packets[i];
            } while (stream.frameTime <= startTime[i] && !stream.endOfData && !mt::CThreadPool::IsStopRequested(flags));
            if (mt::CThreadPool::IsStopRequested(flags))
                return false;
        }
        if (!target || packets[0] + packets[1] == 0)
            return false;
        TheoraPicture pictures[2];
        for (int i = 0; i < count; ++i)
            if (!streams[i]->TakePicture(pictures[i]))
                return false;
        if (count == 1) {
            // The locked frame starts undefined: its alpha is written too.
            pictures[1] = opaqueAlpha;
        } else if (pictures[0].lumaWidth != pictures[1].lumaWidth ||
                   pictures[0].lumaHeight != pictures[1].lumaHeight) {
            return false;
        }
        ConvertTheoraImageWithAlpha(target, pictures[0], pictures[1]);
        converted = true;
        return false;
    }

    CTheoraStream* streams[2] = {};
    int count = 0;
    // Set by the main thread before the task is queued.
    bool ahead[2] = {};
    uint32_t startTime[2] = {};
    uint8_t* target = nullptr;
    TheoraPicture opaqueAlpha;
    // The main thread's view of the streams' end flags at the start, which a
    // Seek clears as it clears the streams' own.
    bool startEnd[2] = {};
    // Results, read once the task has been waited for.
    int packets[2] = {};
    bool converted = false;
};

// ---- shared ----------------------------------------------------------------------

// Each kind closes, and so ends the look-ahead, before its streams go.
CTheoraVideoBase::~CTheoraVideoBase() = default;

void CTheoraVideoBase::SetStreams(CTheoraStream* colour, CTheoraStream* alpha) {
    m_Streams[0] = colour;
    m_Streams[1] = alpha;
    m_StreamCount = alpha ? 2 : 1;
    if (StartedThreadPool()) {
        m_Task.reset(new CTheoraDecodeTask);
        m_Task->count = m_StreamCount;
        for (int i = 0; i < m_StreamCount; ++i)
            m_Task->streams[i] = m_Streams[i];
    }
}

bool CTheoraVideoBase::WouldDecode(int stream, uint32_t t) const {
    if (m_TaskId >= 0)
        return !m_Task->startEnd[stream] && m_Task->startTime[stream] < t;
    return !m_Streams[stream]->endOfData && m_Streams[stream]->frameTime < t;
}

void CTheoraVideoBase::CollectAhead(bool cancel) {
    m_AheadConverted = false;
    if (m_TaskId < 0)
        return;
    if (mt::CThreadPool* pool = mt::CThreadPool::GetInstance()) {
        // A stopped pool never runs what is still queued.
        if (cancel || !pool->IsStarted())
            pool->Cancel(m_TaskId);
        pool->Wait(m_TaskId);
    }
    m_TaskId = -1;
    m_AheadConverted = !cancel && m_Task->converted;
    // A Seek may have cleared the end flags meanwhile.
    for (int i = 0; i < m_StreamCount; ++i)
        if (!m_Task->startEnd[i] && m_Task->packets[i] == 0)
            m_Streams[i]->endOfData = false;
}

bool CTheoraVideoBase::ShowAhead(bool decodedMore) {
    const bool shown = m_AheadConverted && !decodedMore && m_Texture.IsFrameLocked();
    m_AheadConverted = false;
    if (!shown)
        return false;
    m_Texture.ShowFrame();
    // The size comes from the picture shown.
    for (int i = 0; i < m_StreamCount; ++i)
        m_Streams[i]->TakePicture();
    return true;
}

bool CTheoraVideoBase::KeepAheadForSeek(uint32_t t) {
    if (m_TaskId < 0)
        return false;
    for (int i = 0; i < m_StreamCount; ++i)
        if (m_Task->startTime[i] < t)
            return false;
    for (int i = 0; i < m_StreamCount; ++i)
        m_Task->startEnd[i] = false;
    return true;
}

void CTheoraVideoBase::LookAhead() {
    if (!m_Task || m_TaskId >= 0 || !m_Timing->open)
        return;
    // The stream that decodes first, or both when their frames start
    // together: a later decode takes packets of exactly those first.
    uint32_t first = UINT32_MAX;
    for (int i = 0; i < m_StreamCount; ++i)
        if (!m_Streams[i]->endOfData)
            first = std::min(first, m_Streams[i]->frameTime);
    if (first == UINT32_MAX)
        return;
    CTheoraDecodeTask& task = *m_Task;
    for (int i = 0; i < m_StreamCount; ++i) {
        task.ahead[i] = !m_Streams[i]->endOfData && m_Streams[i]->frameTime == first;
        task.startTime[i] = m_Streams[i]->frameTime;
        task.startEnd[i] = m_Streams[i]->endOfData;
        task.packets[i] = 0;
    }
    task.converted = false;
    task.target = m_Texture.LockFrame();
    if (m_StreamCount == 1)
        task.opaqueAlpha = OpaqueAlpha(*m_Picture);
    mt::CThreadPool* pool = StartedThreadPool();
    // A refused task leaves the next Draw to decode everything itself.
    m_TaskId = pool ? pool->Enqueue(m_Task.get()) : -1;
}

CTheoraTiming* CTheoraVideoBase::Timing() const { return static_cast<CTheoraTiming*>(m_Timing); }

void CTheoraVideoBase::Update() { Tick(); }

uint32_t CTheoraVideoBase::GetDuration() { return Timing()->duration; }

bool CTheoraVideoBase::EnsureSurface() {
    if (GetSurface())
        return true;
    if (!m_Texture.Ensure(m_Picture->lumaWidth, m_Picture->lumaHeight))
        return false;
    if (!m_Timing->frameBuffer.empty())
        m_Texture.Upload(m_Timing->frameBuffer.data());
    return true;
}

void CTheoraVideoBase::UploadFrame() {
    // A surface made here receives the buffer as it is made.
    if (GetSurface())
        m_Texture.Upload(m_Timing->frameBuffer.data());
    else
        EnsureSurface();
}

void CTheoraVideoBase::WrapLoop() {
    const CTheoraTiming& timing = *Timing();
    if (timing.loop && timing.duration > 0 && timing.duration < timing.position)
        Seek(timing.position % timing.duration);
}

TheoraPicture CTheoraVideoBase::OpaqueAlpha(const TheoraPicture& colour) {
    if (m_OpaqueRow.size() < size_t(std::max(colour.lumaWidth, 0)))
        m_OpaqueRow.resize(size_t(colour.lumaWidth), 0xFF);
    TheoraPicture alpha;
    alpha.lumaWidth = colour.lumaWidth;
    alpha.lumaHeight = colour.lumaHeight;
    alpha.luma = m_OpaqueRow.data();
    return alpha;
}

bool CTheoraVideoBase::ShowConverted(const TheoraPicture& colour, const TheoraPicture* alpha) {
    uint8_t* frame = GetSurface() ? m_Texture.LockFrame() : nullptr;
    if (!frame)
        return false;
    ConvertTheoraImageWithAlpha(frame, colour, alpha ? *alpha : OpaqueAlpha(colour));
    m_Texture.ShowFrame();
    return true;
}

// ---- opaque ----------------------------------------------------------------------

CTheoraOpaqueVideo::CTheoraOpaqueVideo() : m_State(new CTheoraPlaybackState) {
    m_Timing = m_State.get();
    m_Picture = &m_State->stream.picture;
    SetStreams(&m_State->stream, nullptr);
}

CTheoraOpaqueVideo::~CTheoraOpaqueVideo() { Close(); }

bool CTheoraOpaqueVideo::Open(const char* fileName) {
    if (m_State->open)
        Close();
    m_State->Reset();
    CTheoraStream& stream = m_State->stream;
    if (!stream.Open(fileName))
        return false;
    m_State->open = true;
    m_State->duration = stream.FindDuration();
    stream.Restart();
    ConvertAndUpload();
    return true;
}

void CTheoraOpaqueVideo::ConvertAndUpload() {
    CTheoraStream& stream = m_State->stream;
    if (!stream.TakePicture())
        return;
    const TheoraPicture& picture = stream.picture;
    auto& buffer = m_State->frameBuffer;
    if (buffer.empty())
        buffer.assign(size_t(picture.lumaWidth) * size_t(picture.lumaHeight) * 4, 0xFF);
    if (ShowConverted(picture, nullptr))
        return;
    ConvertTheoraImage(buffer.data(), picture);
    UploadFrame();
}

void CTheoraOpaqueVideo::Close() {
    CollectAhead(true);
    if (m_State->open)
        m_State->Reset();
    m_Texture.Drop();
}

void CTheoraOpaqueVideo::Seek(uint32_t ms) {
    CTheoraPlaybackState& state = *m_State;
    if (!state.open || ms > state.duration || ms == state.position)
        return;
    if (ms < state.position) {
        CollectAhead(true);
        state.stream.Restart();
    } else if (KeepAheadForSeek(ms)) {
        // The frame shown is the frame at ms.
        state.position = ms;
        return;
    }
    CollectAhead(false);
    state.position = ms;
    const bool decoded = state.stream.DecodeUpTo(ms);
    state.stream.endOfData = false;
    if (!ShowAhead(decoded))
        ConvertAndUpload();
    LookAhead();
}

void CTheoraOpaqueVideo::Draw(CRenderer* renderer, float x, float y, float width, float height,
                              const CColor* color) {
    CTheoraPlaybackState& state = *m_State;
    // Decoding goes on without a surface: a clip whose first frame did not
    // decode gets its surface with the first picture that does.
    if (state.open) {
        WrapLoop();
        if (WouldDecode(0, state.position)) {
            CollectAhead(false);
            if (!ShowAhead(state.stream.DecodeUpTo(state.position)))
                ConvertAndUpload();
        }
    }
    // Without a surface nothing is locked to convert into; a drawn video
    // decodes ahead for its next Draw.
    const bool drawn = EnsureSurface();
    if (state.open)
        LookAhead();
    if (drawn)
        m_Texture.Draw(renderer, x, y, width, height, color);
}


// ---- translucent -------------------------------------------------------------------

CTheoraTranslucentVideo::CTheoraTranslucentVideo() : m_State(new CTheoraTranslucentState) {
    m_Timing = m_State.get();
    m_Picture = &m_State->colour.picture;
    SetStreams(&m_State->colour, &m_State->alpha);
}

CTheoraTranslucentVideo::~CTheoraTranslucentVideo() { Close(); }

bool CTheoraTranslucentVideo::Open(const char* colourFileName, const char* alphaFileName) {
    if (m_State->open)
        Close();
    m_State->Reset();
    CTheoraTranslucentState& state = *m_State;
    if (!state.colour.Open(colourFileName) || !state.alpha.Open(alphaFileName)) {
        m_State->Reset();
        return false;
    }
    state.duration = state.colour.FindDuration();
    state.colour.Restart();
    // The alpha stream's headers went to the search: its next packet is the
    // first frame.
    state.alpha.DecodePacket();
    // A pair whose pictures differ in size cannot be combined: refused.
    if (!state.colour.TakePicture() || !state.alpha.TakePicture() ||
        state.colour.picture.lumaWidth != state.alpha.picture.lumaWidth ||
        state.colour.picture.lumaHeight != state.alpha.picture.lumaHeight) {
        m_State->Reset();
        return false;
    }
    state.open = true;
    ConvertAndUpload();
    return true;
}

void CTheoraTranslucentVideo::ConvertAndUpload() {
    CTheoraTranslucentState& state = *m_State;
    if (!state.colour.TakePicture() || !state.alpha.TakePicture())
        return;
    const TheoraPicture& colour = state.colour.picture;
    const TheoraPicture& alpha = state.alpha.picture;
    if (colour.lumaWidth != alpha.lumaWidth || colour.lumaHeight != alpha.lumaHeight)
        return;
    if (state.frameBuffer.empty())
        state.frameBuffer.assign(size_t(colour.lumaWidth) * size_t(colour.lumaHeight) * 4, 0);
    if (ShowConverted(colour, &alpha))
        return;
    ConvertTheoraImageWithAlpha(state.frameBuffer.data(), colour, alpha);
    UploadFrame();
}

void CTheoraTranslucentVideo::Close() {
    CollectAhead(true);
    if (m_State->open)
        m_State->Reset();
    m_Texture.Drop();
}

void CTheoraTranslucentVideo::Seek(uint32_t ms) {
    CTheoraTranslucentState& state = *m_State;
    if (!state.open || ms >= state.duration || ms == state.position)
        return;
    if (ms < state.position) {
        CollectAhead(true);
        state.colour.Restart();
        state.alpha.Restart();
    } else if (KeepAheadForSeek(ms)) {
        // The frames shown are those at ms.
        state.position = ms;
        return;
    }
    CollectAhead(false);
    state.position = ms;
    bool decoded = false;
    for (CTheoraStream* stream : {&state.colour, &state.alpha}) {
        stream->endOfData = false;
        decoded = stream->DecodeUpTo(ms) || decoded;
    }
    if (!ShowAhead(decoded))
        ConvertAndUpload();
    LookAhead();
}

void CTheoraTranslucentVideo::Draw(CRenderer* renderer, float x, float y, float width, float height,
                                   const CColor* color) {
    CTheoraTranslucentState& state = *m_State;
    if (state.open) {
        WrapLoop();
        // Each stream behind the position decodes up to it; a stream at the
        // end of its data takes no packet.
        const bool due[2] = {WouldDecode(0, state.position), WouldDecode(1, state.position)};
        if (due[0] || due[1]) {
            CollectAhead(false);
            bool decoded = false;
            CTheoraStream* streams[2] = {&state.colour, &state.alpha};
            for (int i = 0; i < 2; ++i)
                if (due[i])
                    decoded = streams[i]->DecodeUpTo(state.position) || decoded;
            if (!ShowAhead(decoded))
                ConvertAndUpload();
        }
    }
    const bool drawn = EnsureSurface();
    if (state.open)
        LookAhead();
    if (drawn)
        m_Texture.Draw(renderer, x, y, width, height, color);
}

} // namespace bf::graphics
