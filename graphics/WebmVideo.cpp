#include "graphics/WebmVideo.h"

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <webm/callback.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/VirtualFileSystem.h"
#include "graphics/Surface.h"

namespace bf::graphics {

// ---- reader ------------------------------------------------------------------------

BFMkvReader::~BFMkvReader() { Close(); }

int BFMkvReader::OpenFileRange(FILE* file, int64_t offset, int64_t size) {
    if (!file || m_File || offset < 0 || size < 0)
        return -1;
    m_File = file;
    m_Base = offset;
    m_Length = size;
    m_Memory = nullptr;
    m_Cursor = 0;
    return 0;
}

int BFMkvReader::Open(const char* path) {
    if (!path || m_File)
        return -1;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return -1;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return -1;
    }
    return OpenFileRange(file, 0, size);
}

int BFMkvReader::OpenMemory(const void* data, int64_t size) {
    if (!data || m_File || size < 0)
        return -1;
    m_Memory = static_cast<const uint8_t*>(data);
    m_Length = size;
    m_Base = 0;
    m_Cursor = 0;
    return 0;
}

void BFMkvReader::Close() {
    if (m_File)
        std::fclose(m_File);
    m_File = nullptr;
    m_Memory = nullptr;
    m_Length = m_Base = 0;
    m_Cursor = 0;
}

int BFMkvReader::Read(int64_t position, long length, uint8_t* buffer) {
    if (position < 0 || length < 0 || position >= m_Length)
        return -1;
    if (length == 0)
        return 0;
    // The clip ends where its range ends: in a pack the next entry follows.
    if (length > m_Length - position || !buffer)
        return -1;
    if (m_Memory) {
        std::memcpy(buffer, m_Memory + position, size_t(length));
        return 0;
    }
    if (!m_File || fseeko(m_File, off_t(m_Base + position), SEEK_SET) != 0)
        return -1;
    return std::fread(buffer, 1, size_t(length), m_File) == size_t(length) ? 0 : -1;
}

int BFMkvReader::Length(int64_t* total, int64_t* available) const {
    if (!m_File && !m_Memory)
        return -1;
    if (total)
        *total = m_Length;
    if (available)
        *available = m_Length;
    return 0;
}

webm::Status BFMkvReader::Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* actual) {
    *actual = 0;
    const uint64_t left = m_Cursor < uint64_t(m_Length) ? uint64_t(m_Length) - m_Cursor : 0;
    const uint64_t n = std::min<uint64_t>(count, left);
    if (n == 0)
        return webm::Status(webm::Status::kEndOfFile);
    if (Read(int64_t(m_Cursor), long(n), buffer) != 0)
        return webm::Status(webm::Status::kEndOfFile);
    m_Cursor += n;
    *actual = n;
    return webm::Status(n == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
}

webm::Status BFMkvReader::Skip(std::uint64_t count, std::uint64_t* actual) {
    *actual = 0;
    const uint64_t left = m_Cursor < uint64_t(m_Length) ? uint64_t(m_Length) - m_Cursor : 0;
    const uint64_t n = std::min<uint64_t>(count, left);
    if (n == 0)
        return webm::Status(webm::Status::kEndOfFile);
    m_Cursor += n;
    *actual = n;
    return webm::Status(n == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
}

// ---- block iterator --------------------------------------------------------------------

CWebMBlockIterator::CWebMBlockIterator(const std::vector<WebMBlock>* blocks, int64_t duration)
    : m_Blocks(blocks), m_Duration(duration) {}

void CWebMBlockIterator::Rewind() { m_Index = -1; }

const WebMBlock* CWebMBlockIterator::Next() {
    const ptrdiff_t count = ptrdiff_t(m_Blocks->size());
    if (m_Index < count)
        ++m_Index;
    return Current();
}

const WebMBlock* CWebMBlockIterator::Current() const {
    return m_Index >= 0 && m_Index < ptrdiff_t(m_Blocks->size()) ? &(*m_Blocks)[size_t(m_Index)] : nullptr;
}

ptrdiff_t CWebMBlockIterator::CurrentIndex() const { return Current() ? m_Index : -1; }

int64_t CWebMBlockIterator::TimeAt(ptrdiff_t index) const { return (*m_Blocks)[size_t(index)].time; }

int64_t CWebMBlockIterator::DurationAt(ptrdiff_t index) const {
    const ptrdiff_t next = index + 1;
    const int64_t end = next < ptrdiff_t(m_Blocks->size()) ? TimeAt(next) : m_Duration;
    return end - TimeAt(index);
}

int64_t CWebMBlockIterator::CurrentTime() const { return Current() ? TimeAt(m_Index) : 0; }

int64_t CWebMBlockIterator::CurrentDuration() const { return Current() ? DurationAt(m_Index) : 0; }

void CWebMBlockIterator::PeekNext(int64_t* time, int64_t* duration) const {
    const ptrdiff_t next = m_Index + 1;
    if (next < 0 || next >= ptrdiff_t(m_Blocks->size())) {
        *time = 0;
        *duration = 0;
        return;
    }
    *time = TimeAt(next);
    *duration = DurationAt(next);
}

bool CWebMBlockIterator::Covers(int64_t t) const {
    if (!Current())
        return false;
    const int64_t time = TimeAt(m_Index);
    return time <= t && t < time + DurationAt(m_Index);
}

void CWebMBlockIterator::SetPosition(size_t index) { m_Index = ptrdiff_t(std::min(index, m_Blocks->size())); }

void CWebMBlockIterator::Push() { m_Saved.push_back(m_Index); }

void CWebMBlockIterator::Pop() {
    if (m_Saved.empty())
        return;
    m_Index = m_Saved.back();
    m_Saved.pop_back();
}

const WebMBlock* CWebMBlockIterator::SeekTo(int64_t t, bool* needDecode, int* count) {
    *needDecode = false;
    *count = 0;
    const ptrdiff_t blocks = ptrdiff_t(m_Blocks->size());
    if (t >= m_Duration || blocks == 0)
        return nullptr;
    // The block shown before the seek is already decoded.
    const ptrdiff_t previous = CurrentIndex();
    if (Covers(t))
        return Current();
    ptrdiff_t start = 0;
    if (previous >= 0 && TimeAt(previous) <= t) {
        // Forward: the last key frame up to t after the current block, or on
        // from the current block when there is none before the next key
        // frame past t (or the end).
        start = previous;
        ptrdiff_t lastKey = -1;
        for (ptrdiff_t i = previous + 1; i < blocks; ++i) {
            if (!(*m_Blocks)[size_t(i)].key)
                continue;
            if (TimeAt(i) > t) {
                if (lastKey >= 0)
                    start = lastKey;
                break;
            }
            lastKey = i;
        }
    } else {
        // Backward: the last key frame up to t from the start of the track,
        // or the first block.
        for (ptrdiff_t i = 0; i < blocks && TimeAt(i) <= t; ++i)
            if ((*m_Blocks)[size_t(i)].key)
                start = i;
    }
    m_Index = start;
    if (Covers(t))
        return Current();
    // Count the blocks from the start to the last one at or before t. When
    // the already decoded block lies on the way, start from it instead.
    ptrdiff_t last = start;
    while (last + 1 < blocks && TimeAt(last + 1) <= t) {
        ++last;
        if (last == previous)
            start = previous;
    }
    m_Index = start;
    *needDecode = true;
    *count = int(last - start + 1);
    return Current();
}

// ---- decoder ------------------------------------------------------------------------------

namespace {

// VP8 frames are at most 16383 pixels on either side.
constexpr uint64_t kMaxSide = 16383;
// Times beyond this many milliseconds (about 35 years) are clamped.
constexpr int64_t kMaxTime = int64_t(1) << 40;

int64_t TicksToMs(long double ticks, uint64_t scale) {
    const long double ms = ticks * (long double)scale / 1000000.0L;
    if (!(ms > 0))
        return 0;
    return ms >= (long double)kMaxTime ? kMaxTime : int64_t(ms);
}

// Collects the video track and the blocks of it from one pass over the file.
class CWebMIndexer : public webm::Callback {
public:
    explicit CWebMIndexer(uint64_t length) : m_Length(length) {}

    struct RawBlock {
        int64_t ticks = 0;
        uint64_t position = 0;
        uint64_t size = 0;
        bool key = false;
        bool hasFrame = false;
        uint64_t duration = 0; // BlockDuration in ticks, 0 when absent
    };

    uint64_t scale = 1000000;
    bool hasDuration = false;
    double durationTicks = 0;
    bool hasTrack = false;
    uint64_t track = 0;
    bool vp8 = false;
    uint64_t width = 0, height = 0;
    uint64_t defaultDuration = 0; // nanoseconds per frame, 0 when absent
    std::vector<RawBlock> blocks;

    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override {
        // No element may claim more bytes than the clip holds.
        if (metadata.size != webm::kUnknownElementSize &&
            (metadata.position > m_Length || metadata.size > m_Length - metadata.position))
            return webm::Status(webm::Status::kElementOverflow);
        *action = metadata.id == webm::Id::kCues || metadata.id == webm::Id::kTags ||
                          metadata.id == webm::Id::kChapters
                      ? webm::Action::kSkip
                      : webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override {
        scale = info.timecode_scale.value();
        if (info.duration.is_present() && std::isfinite(info.duration.value()) && info.duration.value() > 0) {
            hasDuration = true;
            durationTicks = info.duration.value();
        }
        return Ok();
    }

    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry) override {
        if (hasTrack || entry.track_type.value() != webm::TrackType::kVideo)
            return Ok();
        hasTrack = true;
        track = entry.track_number.value();
        vp8 = entry.codec_id.value() == "V_VP8";
        if (entry.video.is_present()) {
            width = entry.video.value().pixel_width.value();
            height = entry.video.value().pixel_height.value();
        }
        if (entry.default_duration.is_present())
            defaultDuration = entry.default_duration.value();
        return Ok();
    }

    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                webm::Action* action) override {
        m_ClusterTime = cluster.timecode.value();
        *action = webm::Action::kRead;
        return Ok();
    }

    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* action) override {
        *action = Begin(block) ? webm::Action::kRead : webm::Action::kSkip;
        m_Pending.key = block.is_key_frame;
        return Ok();
    }

    webm::Status OnSimpleBlockEnd(const webm::ElementMetadata&, const webm::SimpleBlock&) override {
        End();
        return Ok();
    }

    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block,
                              webm::Action* action) override {
        *action = Begin(block) ? webm::Action::kRead : webm::Action::kSkip;
        return Ok();
    }

    webm::Status OnBlockGroupEnd(const webm::ElementMetadata&, const webm::BlockGroup& group) override {
        // A block of a group is a key frame when it refers to no other block.
        m_Pending.key = group.references.empty();
        if (group.duration.is_present())
            m_Pending.duration = group.duration.value();
        End();
        return Ok();
    }

    webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* reader,
                         std::uint64_t* bytesRemaining) override {
        if (m_InBlock && !m_Pending.hasFrame) {
            m_Pending.hasFrame = true;
            m_Pending.position = metadata.position;
            m_Pending.size = metadata.size;
        }
        return Skip(reader, bytesRemaining);
    }

private:
    static webm::Status Ok() { return webm::Status(webm::Status::kOkCompleted); }

    bool Begin(const webm::Block& block) {
        m_InBlock = hasTrack && block.track_number == track && block.num_frames > 0;
        m_Pending = RawBlock();
        m_Pending.ticks = int64_t(std::min<uint64_t>(m_ClusterTime, uint64_t(INT64_MAX / 2))) + block.timecode;
        return m_InBlock;
    }

    void End() {
        if (m_InBlock && m_Pending.hasFrame)
            blocks.push_back(m_Pending);
        m_InBlock = false;
    }

    uint64_t m_Length;
    uint64_t m_ClusterTime = 0;
    bool m_InBlock = false;
    RawBlock m_Pending;
};

} // namespace

CWebMDecoder::CWebMDecoder() : m_Codec(new vpx_codec_ctx_t()) {}

CWebMDecoder::~CWebMDecoder() { Close(); }

bool CWebMDecoder::Open(const char* fileName) {
    Close();
    if (!fileName)
        return false;
    m_Reader.reset(new BFMkvReader);
    uint32_t offset = 0, size = 0;
    FILE* packed = CVirtualFileSystem::GetInstance().OpenPackedFile(fileName, &offset, &size);
    const int opened = packed ? m_Reader->OpenFileRange(packed, offset, size) : m_Reader->Open(fileName);
    if (opened != 0) {
        if (packed)
            std::fclose(packed); // not taken over
        Close();
        return false;
    }
    if (!Index()) {
        Close();
        return false;
    }
    m_Blocks.reset(new CWebMBlockIterator(&m_Index, m_Duration));
    m_Blocks->Rewind();
    uint32_t largest = 0;
    for (const WebMBlock& block : m_Index)
        largest = std::max(largest, block.size);
    try {
        m_FrameData.assign(largest, 0);
    } catch (const std::bad_alloc&) {
        Close();
        return false;
    }
    *m_Codec = vpx_codec_ctx_t();
    if (vpx_codec_dec_init(m_Codec.get(), vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK) {
        Close();
        return false;
    }
    m_Open = true;
    return true;
}

bool CWebMDecoder::Index() {
    int64_t length = 0;
    m_Reader->Length(&length, nullptr);
    CWebMIndexer indexer{uint64_t(length)};
    webm::WebmParser parser;
    webm::Status status(webm::Status::kOkPartial);
    try {
        for (uint64_t before = ~uint64_t(0); status.code == webm::Status::kOkPartial;) {
            if (m_Reader->Position() == before)
                break; // no progress
            before = m_Reader->Position();
            status = parser.Feed(&indexer, m_Reader.get());
        }
    } catch (const std::exception&) {
        return false;
    }
    // A damaged or cut file is refused as a whole; so is any codec but VP8,
    // and a picture too large for a frame buffer.
    if (!status.completed_ok() || !indexer.hasTrack || !indexer.vp8 || indexer.scale == 0 ||
        indexer.blocks.empty() || indexer.width == 0 || indexer.height == 0 || indexer.width > kMaxSide ||
        indexer.height > kMaxSide || int64_t(indexer.width * indexer.height) > kMaxVideoPixels)
        return false;
    m_Track = int64_t(indexer.track);
    m_Width = int64_t(indexer.width);
    m_Height = int64_t(indexer.height);
    m_Index.reserve(indexer.blocks.size());
    for (const CWebMIndexer::RawBlock& raw : indexer.blocks) {
        WebMBlock block;
        block.time = TicksToMs((long double)raw.ticks, indexer.scale);
        block.position = raw.position;
        block.size = uint32_t(std::min<uint64_t>(raw.size, UINT32_MAX));
        block.key = raw.key;
        m_Index.push_back(block);
    }
    if (indexer.hasDuration) {
        m_Duration = TicksToMs(indexer.durationTicks, indexer.scale);
    } else {
        // Without a Duration the clip ends with its last block: its own
        // duration, else the track's frame duration, else the last spacing.
        const CWebMIndexer::RawBlock& last = indexer.blocks.back();
        int64_t frame = 0;
        if (last.duration > 0)
            frame = TicksToMs((long double)last.duration, indexer.scale);
        else if (indexer.defaultDuration > 0)
            frame = TicksToMs((long double)indexer.defaultDuration, 1);
        else
            for (size_t i = m_Index.size() - 1; i > 0 && frame <= 0; --i)
                frame = m_Index.back().time - m_Index[i - 1].time;
        m_Duration = std::min(kMaxTime, m_Index.back().time + std::max<int64_t>(frame, 0));
    }
    return true;
}

void CWebMDecoder::Close() {
    m_Blocks.reset();
    m_Reader.reset();
    m_FrameData = std::vector<uint8_t>();
    m_Index = std::vector<WebMBlock>();
    if (m_Open)
        vpx_codec_destroy(m_Codec.get());
    m_Open = false;
    m_Track = -1;
    m_Duration = m_Width = m_Height = 0;
    m_Image = nullptr;
}

void CWebMDecoder::DecodeCurrent() {
    const WebMBlock* block = m_Blocks ? m_Blocks->Current() : nullptr;
    if (!m_Open || !block)
        return;
    m_Image = nullptr;
    if (block->size > m_FrameData.size() ||
        m_Reader->Read(int64_t(block->position), long(block->size), m_FrameData.data()) != 0)
        return;
    // A key frame states its picture size, and the decoder allocates for it:
    // one whose size is not the track's is refused before it is decoded.
    if (block->size > 0 && (m_FrameData[0] & 1) == 0) {
        vpx_codec_stream_info_t info{};
        info.sz = sizeof(info);
        if (vpx_codec_peek_stream_info(vpx_codec_vp8_dx(), m_FrameData.data(), block->size, &info) != VPX_CODEC_OK ||
            !info.is_kf || int64_t(info.w) != m_Width || int64_t(info.h) != m_Height)
            return;
    }
    if (vpx_codec_decode(m_Codec.get(), m_FrameData.data(), block->size, nullptr, 1) != VPX_CODEC_OK)
        return;
    vpx_codec_iter_t iterator = nullptr;
    const vpx_image_t* image = vpx_codec_get_frame(m_Codec.get(), &iterator);
    // A picture of another size than the track's cannot fill the frame buffer.
    if (image && image->fmt == VPX_IMG_FMT_I420 && int64_t(image->d_w) == m_Width &&
        int64_t(image->d_h) == m_Height)
        m_Image = image;
}

void CWebMDecoder::DecodeNext() {
    if (m_Blocks && m_Blocks->Next())
        DecodeCurrent();
}

int CWebMDecoder::DecodeAhead() {
    if (!m_Blocks)
        return 0;
    m_Blocks->Push();
    int count = 0;
    while (m_Blocks->Next()) {
        DecodeCurrent();
        ++count;
        if (m_Blocks->CurrentDuration() != 0)
            break;
    }
    m_Blocks->Pop();
    return count;
}

void CWebMDecoder::Skip(int count) {
    for (int i = 0; i < count && m_Blocks; ++i)
        m_Blocks->Next();
}

bool CWebMDecoder::GetImageView(VpxImageView* view) const {
    if (!m_Image)
        return false;
    view->width = int(m_Image->d_w);
    view->height = int(m_Image->d_h);
    for (int i = 0; i < 3; ++i) {
        view->planes[i] = m_Image->planes[i];
        view->strides[i] = m_Image->stride[i];
    }
    return true;
}

void CWebMDecoder::GetCurrent(int64_t* time, int64_t* duration) const {
    *time = m_Blocks ? m_Blocks->CurrentTime() : 0;
    *duration = m_Blocks ? m_Blocks->CurrentDuration() : 0;
}

void CWebMDecoder::PeekNext(int64_t* time, int64_t* duration) const {
    *time = *duration = 0;
    if (m_Blocks)
        m_Blocks->PeekNext(time, duration);
}

void CWebMDecoder::PeekNextNonEmpty(int64_t* time, int64_t* duration) const {
    PeekNext(time, duration);
    if (*duration != 0 || !m_Blocks)
        return;
    m_Blocks->Push();
    if (m_Blocks->Next())
        m_Blocks->PeekNext(time, duration);
    m_Blocks->Pop();
}

void CWebMDecoder::Seek(int64_t t) {
    if (!m_Open || t > m_Duration)
        return;
    const ptrdiff_t previous = m_Blocks->CurrentIndex();
    bool needDecode = false;
    int count = 0;
    if (!m_Blocks->SeekTo(t, &needDecode, &count))
        return;
    if (!needDecode) {
        if (m_Blocks->CurrentIndex() != previous)
            DecodeCurrent();
        return;
    }
    if (m_Blocks->CurrentIndex() == previous) {
        // The decoder already holds this block: go on from the next one.
        if (count <= 1)
            return;
        --count;
        m_Blocks->Next();
    }
    for (int i = 0; i < count; ++i) {
        DecodeCurrent();
        if (i + 1 < count)
            m_Blocks->Next();
    }
}

// ---- states -------------------------------------------------------------------------------

// A frame [time, time + duration).
struct FrameSpan {
    int64_t time = 0;
    int64_t duration = 0;
    bool Covers(int64_t t) const { return time <= t && t < time + duration; }
    void Clear() {
        time = -1;
        duration = 0;
    }
};

// One file of a video: its decoder, the frame in the texture and, with the
// pool, the frame that comes next, decoded ahead.
struct CWebMStream {
    CWebMDecoder decoder;
    FrameSpan upcoming;
    FrameSpan shown;
};

struct CWebMTiming : CVideoTiming {
    virtual ~CWebMTiming() = default;
    // The streams' last images into the target; false without them.
    virtual bool Convert() = 0;

    // Where the next frame is converted: the texture's locked frame, or the
    // frame buffer when the texture cannot be locked.
    uint8_t* target = nullptr;

    bool finished = false;
    bool asynchronous = false;
    int taskId = -1;
    std::unique_ptr<CWebMDecodeTaskBase> task;
    int width = 0, height = 0;
    std::vector<CWebMStream*> streams; // colour first
};

struct CWebMPlaybackState : CWebMTiming {
    CWebMStream stream;

    CWebMPlaybackState() { streams = {&stream}; }
    bool Convert() override {
        VpxImageView view;
        if (!target || !stream.decoder.GetImageView(&view))
            return false;
        if (target == frameBuffer.data()) {
            ConvertVpxImage(target, view);
            return true;
        }
        // A locked frame starts undefined: its alpha is written too, from a
        // row of opaque luma read again for every row.
        static const std::vector<uint8_t> opaqueRow(kMaxSide + 1, 0xFF);
        VpxImageView opaque;
        opaque.width = view.width;
        opaque.height = view.height;
        opaque.planes[0] = opaqueRow.data();
        ConvertVpxImageWithAlpha(target, view, opaque);
        return true;
    }
};

struct CWebMTranslucentState : CWebMTiming {
    CWebMStream colour;
    CWebMStream alpha;

    CWebMTranslucentState() { streams = {&colour, &alpha}; }
    bool Convert() override {
        VpxImageView colourView, alphaView;
        if (!target || !colour.decoder.GetImageView(&colourView) || !alpha.decoder.GetImageView(&alphaView))
            return false;
        ConvertVpxImageWithAlpha(target, colourView, alphaView);
        return true;
    }
};

namespace {

// The first block of a track and the time until a block starts after it.
void FirstFrame(const CWebMDecoder& decoder, FrameSpan* span) {
    const std::vector<WebMBlock>& blocks = decoder.GetBlocks();
    span->Clear();
    if (blocks.empty())
        return;
    span->time = blocks[0].time;
    int64_t end = decoder.GetDuration();
    for (const WebMBlock& block : blocks)
        if (block.time > span->time) {
            end = block.time;
            break;
        }
    span->duration = std::max<int64_t>(end - span->time, 0);
}

} // namespace

// ---- decode tasks ------------------------------------------------------------------------

CDecodeTask::CDecodeTask(CWebMPlaybackState* state) : CWebMDecodeTaskBase(state) {}

CDecodeTaskTranslucent::CDecodeTaskTranslucent(CWebMTranslucentState* state) : CWebMDecodeTaskBase(state) {}

void CWebMDecodeTaskBase::Reset(int mode, bool wrap) {
    m_Decoded[0] = m_Decoded[1] = 0;
    m_Mode = mode;
    m_Wrap = wrap;
    m_Converted = false;
}

bool CWebMDecodeTaskBase::Run(const mt::CThreadPool::CWorkerState* flags) {
    if (m_Wrap) {
        for (size_t i = 0; i < m_State->streams.size() && i < 2; ++i) {
            m_State->streams[i]->decoder.Seek(m_WrapTime[i]);
            if (mt::CThreadPool::IsStopRequested(flags))
                return false;
        }
        m_Converted = m_State->Convert();
        return false;
    }
    for (size_t i = 0; i < m_State->streams.size() && i < 2; ++i) {
        if (m_Mode == kBoth || m_Mode == int(i) + 1)
            m_Decoded[i] = m_State->streams[i]->decoder.DecodeAhead();
        // A cancelled task leaves the buffer to the main thread's frame.
        if (mt::CThreadPool::IsStopRequested(flags))
            return false;
    }
    // At the end of the tracks nothing new was decoded: the buffer already
    // holds the shown frame.
    if (m_Decoded[0] == 0 && m_Decoded[1] == 0)
        return false;
    m_Converted = m_State->Convert();
    return false;
}

int ChooseDecodeMode(int64_t colourTime, int64_t alphaTime) {
    if (colourTime == alphaTime)
        return CWebMDecodeTaskBase::kBoth;
    return colourTime > alphaTime ? CWebMDecodeTaskBase::kAlphaOnly : CWebMDecodeTaskBase::kColourOnly;
}

// ---- shared --------------------------------------------------------------------------------

CWebMVideoBase::CWebMVideoBase(CWebMTiming* state) : m_State(state) { m_Timing = state; }

CWebMVideoBase::~CWebMVideoBase() { Close(); }

void CWebMVideoBase::Update() {
    if (m_State->open && Tick())
        Advance();
}

uint32_t CWebMVideoBase::GetDuration() { return uint32_t(m_State->streams[0]->decoder.GetDuration()); }

bool CWebMVideoBase::IsAsynchronous() const { return m_State->asynchronous; }

void CWebMVideoBase::Draw(CRenderer* renderer, float x, float y, float width, float height,
                          const CColor* color) {
    if (!m_State->open || !EnsureSurface())
        return;
    m_Texture.Draw(renderer, x, y, width, height, color);
}

bool CWebMVideoBase::Start(uint8_t fill) {
    CWebMTiming& state = *m_State;
    state.width = int(state.streams[0]->decoder.GetWidth());
    state.height = int(state.streams[0]->decoder.GetHeight());
    try {
        state.frameBuffer.assign(size_t(state.width) * size_t(state.height) * 4, fill);
    } catch (const std::bad_alloc&) {
        std::fputs("can't allocate buffer\n", stdout);
        CloseDecoders();
        return false;
    }
    state.open = true;
    for (CWebMStream* stream : state.streams)
        state.open = state.open && stream->decoder.IsOpen();
    state.position = 0;
    state.finished = false;
    // Without a surface the frame is shown once one can be made.
    if (!GetSurface())
        m_Texture.Ensure(state.width, state.height);
    for (CWebMStream* stream : state.streams)
        stream->decoder.DecodeNext();
    ShowThroughBuffer();
    for (CWebMStream* stream : state.streams)
        stream->decoder.GetCurrent(&stream->shown.time, &stream->shown.duration);
    LookAhead();
    return true;
}

void CWebMVideoBase::CloseDecoders() {
    for (auto stream = m_State->streams.rbegin(); stream != m_State->streams.rend(); ++stream)
        (*stream)->decoder.Close();
}

void CWebMVideoBase::Close() {
    CWebMTiming& state = *m_State;
    if (state.open) {
        CollectTask(true);
        CloseDecoders();
        state.frameBuffer = std::vector<uint8_t>();
        state.target = nullptr;
        state.open = false;
    }
    m_Texture.Drop();
}

void CWebMVideoBase::Seek(uint32_t ms) {
    CWebMTiming& state = *m_State;
    if (!state.open || int64_t(ms) >= state.streams[0]->decoder.GetDuration())
        return;
    state.position = ms;
    for (CWebMStream* stream : state.streams) {
        stream->shown.Clear();
        stream->upcoming.Clear();
    }
    state.finished = false;
    Advance();
}

bool CWebMVideoBase::EnsureSurface() {
    if (GetSurface())
        return true;
    if (!m_State->open || !m_Texture.Ensure(m_State->width, m_State->height))
        return false;
    Refresh();
    return true;
}

void CWebMVideoBase::PrepareTarget() {
    CWebMTiming& state = *m_State;
    uint8_t* locked = m_Texture.LockFrame();
    state.target = locked ? locked : state.frameBuffer.data();
}

void CWebMVideoBase::ShowTarget() {
    CWebMTiming& state = *m_State;
    if (m_Texture.IsFrameLocked())
        m_Texture.ShowFrame();
    else
        m_Texture.Upload(state.frameBuffer.data());
}

void CWebMVideoBase::ShowThroughBuffer() {
    CWebMTiming& state = *m_State;
    state.target = state.frameBuffer.data();
    state.Convert();
    m_Texture.Upload(state.frameBuffer.data());
}

void CWebMVideoBase::ConvertAndShow(bool converted) {
    if (!converted) {
        PrepareTarget();
        converted = m_State->Convert();
    }
    // Without a new image a locked frame stays locked (and unseen): the
    // texture keeps the last frame.
    if (converted || !m_Texture.IsFrameLocked())
        ShowTarget();
}

void CWebMVideoBase::CollectTask(bool cancel) {
    CWebMTiming& state = *m_State;
    if (state.taskId < 0)
        return;
    if (mt::CThreadPool* pool = mt::CThreadPool::GetInstance()) {
        // A stopped pool never runs what is still queued.
        if (cancel || !pool->IsStarted())
            pool->Cancel(state.taskId);
        pool->Wait(state.taskId);
    }
    state.taskId = -1;
    // The worker put the iterators back; move them to the frames it decoded.
    for (size_t i = 0; i < state.streams.size() && i < 2; ++i) {
        state.streams[i]->decoder.Skip(state.task->m_Decoded[i]);
        state.task->m_Decoded[i] = 0;
    }
}

void CWebMVideoBase::LookAhead() {
    CWebMTiming& state = *m_State;
    // Without the pool each advance seeks its decoders: nothing to note.
    if (!state.asynchronous)
        return;
    // Past a block of no duration, the one after it is what comes next.
    bool atEnd = state.loop;
    for (CWebMStream* stream : state.streams) {
        stream->decoder.PeekNextNonEmpty(&stream->upcoming.time, &stream->upcoming.duration);
        atEnd = atEnd && stream->upcoming.duration == 0 && stream->decoder.GetIterator()->Current();
    }
    // After the last frame of a looping video comes the first one.
    if (atEnd)
        for (CWebMStream* stream : state.streams)
            FirstFrame(stream->decoder, &stream->upcoming);
    CollectTask(true);
    state.task->Reset(state.streams.size() == 2 && !atEnd
                          ? ChooseDecodeMode(state.streams[0]->upcoming.time, state.streams[1]->upcoming.time)
                          : CWebMDecodeTaskBase::kBoth,
                      atEnd);
    for (size_t i = 0; i < state.streams.size() && i < 2; ++i)
        state.task->m_WrapTime[i] = state.streams[i]->upcoming.time;
    // The worker converts straight into the texture's next frame.
    PrepareTarget();
    mt::CThreadPool* pool = StartedThreadPool();
    // A refused task leaves the next advance to decode on the main thread.
    state.taskId = pool ? pool->Enqueue(state.task.get()) : -1;
}

void CWebMVideoBase::Advance() {
    CWebMTiming& state = *m_State;
    if (!state.open || state.finished)
        return;
    auto shownCovers = [&] {
        for (CWebMStream* stream : state.streams)
            if (!stream->shown.Covers(state.position))
                return false;
        return true;
    };
    if (shownCovers())
        return;
    const int64_t duration = state.streams[0]->decoder.GetDuration();
    if (int64_t(state.position) >= duration) {
        if (!state.loop || duration <= 0) {
            state.finished = true;
            return;
        }
        state.position = uint32_t(int64_t(state.position) % duration);
        // What the look-ahead decoded lies past the end: dropped, unless it
        // went back to the start.
        if (!state.task || !state.task->m_Wrap)
            CollectTask(true);
    }
    bool converted = false;
    if (state.taskId >= 0) {
        // The look-ahead is wanted when it holds every frame now needed.
        bool wanted = true;
        for (CWebMStream* stream : state.streams)
            if (!stream->shown.Covers(state.position) && !stream->upcoming.Covers(state.position))
                wanted = false;
        CollectTask(!wanted);
        // A task that ran to its end converted the frames its decoders now
        // hold, wanted or not.
        converted = state.task->m_Converted;
    }
    // Without the look-ahead's frame (no pool, a refused task, a jump) a
    // decoder moves to the position itself.
    for (CWebMStream* stream : state.streams)
        if (!stream->decoder.Covers(state.position)) {
            stream->decoder.Seek(state.position);
            converted = false;
        }
    ConvertAndShow(converted);
    for (CWebMStream* stream : state.streams)
        stream->decoder.GetCurrent(&stream->shown.time, &stream->shown.duration);
    LookAhead();
}

void CWebMVideoBase::Refresh() {
    // The buffer may hold a frame decoded ahead: the shown frames again.
    CWebMTiming& state = *m_State;
    CollectTask(true);
    for (CWebMStream* stream : state.streams)
        if (stream->shown.time >= 0 && stream->decoder.GetIterator()->CurrentTime() != stream->shown.time)
            stream->decoder.Seek(stream->shown.time);
    ShowThroughBuffer();
    LookAhead();
}

// ---- kinds ------------------------------------------------------------------------------------

CWebMOpaqueVideo::CWebMOpaqueVideo() : CWebMVideoBase(new CWebMPlaybackState) {
    m_Playback = static_cast<CWebMPlaybackState*>(m_State.get());
    if (StartedThreadPool()) {
        m_Playback->asynchronous = true;
        m_Playback->task.reset(new CDecodeTask(m_Playback));
    }
}

const CWebMDecoder& CWebMOpaqueVideo::GetDecoder() const { return m_Playback->stream.decoder; }

bool CWebMOpaqueVideo::Open(const char* fileName) {
    if (m_Playback->open)
        Close();
    if (!m_Playback->stream.decoder.Open(fileName))
        return false;
    // Opaque frames keep the alpha of the buffer's first fill.
    return Start(0xFF);
}

CWebMTranslucentVideo::CWebMTranslucentVideo() : CWebMVideoBase(new CWebMTranslucentState) {
    m_Playback = static_cast<CWebMTranslucentState*>(m_State.get());
    if (StartedThreadPool()) {
        m_Playback->task.reset(new (std::nothrow) CDecodeTaskTranslucent(m_Playback));
        if (m_Playback->task)
            m_Playback->asynchronous = true;
        else
            std::fputs("Can't create decode task\n", stdout);
    }
}

bool CWebMTranslucentVideo::Open(const char* colourFileName, const char* alphaFileName) {
    CWebMTranslucentState& state = *m_Playback;
    if (state.open)
        Close();
    if (!state.colour.decoder.Open(colourFileName) || !state.alpha.decoder.Open(alphaFileName)) {
        CloseDecoders();
        return false;
    }
    // The alpha luma is read pixel for pixel beside the colour.
    if (state.colour.decoder.GetWidth() != state.alpha.decoder.GetWidth() ||
        state.colour.decoder.GetHeight() != state.alpha.decoder.GetHeight()) {
        std::printf("Video \"%s\" and alpha video \"%s\" has diffrent width or height\n", colourFileName,
                    alphaFileName);
        CloseDecoders();
        return false;
    }
    return Start(0);
}

} // namespace bf::graphics
