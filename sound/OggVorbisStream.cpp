#include "sound/OggVorbisStream.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/VirtualFileSystem.h"

namespace bf::sound {

namespace {

const char kChannel[] = "sound";

// Pages a seek tries, going back one at a time, before it decodes from the
// first page.
constexpr int kSeekAttempts = 4;

} // namespace

// --- COggPageReader ----------------------------------------------------------

COggPageReader::COggPageReader(int chunkSize) : m_ChunkSize(chunkSize > 0 ? chunkSize : 8192) {
    std::memset(&m_Stream, 0, sizeof(m_Stream));
    std::memset(&m_Sync, 0, sizeof(m_Sync));
    std::memset(&m_Page, 0, sizeof(m_Page));
}

COggPageReader::~COggPageReader() {
    Detach();
}

void COggPageReader::Attach(const void* data, uint32_t size, int serial) {
    Detach();
    m_Data = static_cast<const unsigned char*>(data);
    m_Size = size;
    ogg_stream_init(&m_Stream, serial);
    ogg_sync_init(&m_Sync);
    std::memset(&m_Page, 0, sizeof(m_Page));
    m_AdoptSerial = serial == -1;
    m_Position = 0;
    m_EndOfData = false;
}

void COggPageReader::Detach() {
    if (!m_Data) return;
    ogg_sync_clear(&m_Sync);
    ogg_stream_clear(&m_Stream);
    std::memset(&m_Page, 0, sizeof(m_Page));
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
    m_EndOfData = false;
}

bool COggPageReader::SeekTo(uint32_t position) {
    if (!m_Data || position > m_Size) return false;
    m_Position = position;
    ogg_sync_reset(&m_Sync);
    ogg_stream_reset(&m_Stream);
    m_EndOfData = false;
    return true;
}

bool COggPageReader::NextPage() {
    if (!m_Data) return false;
    for (;;) {
        const int result = ogg_sync_pageout(&m_Sync, &m_Page);
        if (result == 1) {
            if (m_AdoptSerial || ogg_page_serialno(&m_Page) == m_Stream.serialno) return true;
            continue;  // a page of another logical stream
        }
        if (result != 0) continue;  // bytes skipped while finding the next page
        const uint32_t count = std::min<uint32_t>(uint32_t(m_ChunkSize), m_Size - m_Position);
        if (count == 0) {
            m_EndOfData = true;
            return false;
        }
        char* buffer = ogg_sync_buffer(&m_Sync, long(count));
        if (!buffer) {
            m_EndOfData = true;
            return false;
        }
        std::memcpy(buffer, m_Data + m_Position, count);
        ogg_sync_wrote(&m_Sync, long(count));
        m_Position += count;
    }
}

// --- COggVorbisStream --------------------------------------------------------

COggVorbisStream::COggVorbisStream(int chunkSize)
    : m_Reader(chunkSize), m_ChunkSize(chunkSize > 0 ? chunkSize : kDefaultChunkSize) {
    std::memset(&m_Info, 0, sizeof(m_Info));
    std::memset(&m_Comment, 0, sizeof(m_Comment));
    std::memset(&m_Dsp, 0, sizeof(m_Dsp));
    std::memset(&m_Block, 0, sizeof(m_Block));
}

COggVorbisStream::~COggVorbisStream() {
    Close();
}

bool COggVorbisStream::Open(const char* path) {
    Close();
    uint32_t size = 0;
    const char* data = CVirtualFileSystem::GetInstance().ReadFile(path, &size);
    if (!data) return false;
    m_FileData = data;
    m_FileSize = size;
    return ParseHeaders();
}

void COggVorbisStream::Close() {
    if (!m_FileData) return;
    CVirtualFileSystem::GetInstance().FreeFile(m_FileData);
    m_FileData = nullptr;
    m_FileSize = 0;
    ResetDecoder();
}

void COggVorbisStream::ResetDecoder() {
    // The synthesis state refers to the info, so it goes first.
    if (m_SynthesisReady) {
        vorbis_block_clear(&m_Block);
        vorbis_dsp_clear(&m_Dsp);
        m_SynthesisReady = false;
    }
    vorbis_comment_clear(&m_Comment);
    vorbis_info_clear(&m_Info);
    m_Reader.Detach();
    m_Rate = 0;
    m_Stereo = false;
    m_AtEnd = false;
}

bool COggVorbisStream::Rewind() {
    if (!IsOpen()) return false;
    ResetDecoder();
    return ParseHeaders();
}

bool COggVorbisStream::ParseHeaders() {
    m_AtEnd = false;
    vorbis_info_init(&m_Info);
    vorbis_comment_init(&m_Comment);
    m_Reader.Attach(m_FileData, m_FileSize, -1);

    int headers = 0;
    bool ok = false;
    ogg_packet packet;
    while (NextPacket(packet)) {
        if (headers == 0) {
            if (!vorbis_synthesis_idheader(&packet)) continue;  // not the start of a Vorbis stream
            m_Reader.SetAdoptSerial(false);
        }
        if (vorbis_synthesis_headerin(&m_Info, &m_Comment, &packet) != 0) break;
        if (++headers < 3) continue;
        if ((m_Info.channels != 1 && m_Info.channels != 2) || m_Info.rate > INT32_MAX) break;
        if (vorbis_synthesis_init(&m_Dsp, &m_Info) != 0) break;
        if (vorbis_block_init(&m_Dsp, &m_Block) != 0) {
            vorbis_dsp_clear(&m_Dsp);
            break;
        }
        m_SynthesisReady = true;
        ok = true;
        break;
    }
    if (ok) {
        m_Stereo = m_Info.channels == 2;
        m_Rate = int(m_Info.rate);
        return true;
    }
    // The file goes back to the file system: the stream is closed and its
    // voice stays free.
    Close();
    return false;
}

bool COggVorbisStream::NextPacket(ogg_packet& packet) {
    ogg_stream_state& stream = m_Reader.GetStreamState();
    for (;;) {
        const int result = ogg_stream_packetout(&stream, &packet);
        if (result == 1) return true;
        if (result != 0) continue;  // a gap in the data
        for (;;) {
            if (!m_Reader.NextPage()) return false;
            ogg_page& page = m_Reader.GetPage();
            if (m_Reader.IsAdoptingSerial()) ogg_stream_reset_serialno(&stream, ogg_page_serialno(&page));
            if (ogg_stream_pagein(&stream, &page) != 0) {
                CLog::GetInstance().Print(kChannel, 2, "ogg_stream_pagein failed");
                continue;
            }
            break;
        }
    }
}

int16_t COggVorbisStream::FloatToSample(float value) {
    // Clamped before the conversion, which then truncates toward zero; the
    // selects keep the loop free of branches.
    float scaled = value * 32768.0f;
    scaled = scaled == scaled ? scaled : 0.0f;
    scaled = scaled > -32768.0f ? scaled : -32768.0f;
    scaled = scaled < 32767.0f ? scaled : 32767.0f;
    return int16_t(scaled);
}

unsigned COggVorbisStream::Read(short* out, unsigned bytes) {
    if (IsAtEnd()) return 0;
    const int channels = m_Stereo ? 2 : 1;
    unsigned wanted = bytes / 2;
    unsigned produced = 0;
    for (;;) {
        float** pcm = nullptr;
        const int frames = vorbis_synthesis_pcmout(&m_Dsp, &pcm);
        if (frames > 0) {
            const unsigned take = std::min(unsigned(frames), wanted / unsigned(channels));
            if (out && channels == 2) {
                short* to = out + produced;
                const float* left = pcm[0];
                const float* right = pcm[1];
                for (unsigned i = 0; i < take; ++i) {
                    to[2 * i] = FloatToSample(left[i]);
                    to[2 * i + 1] = FloatToSample(right[i]);
                }
            } else if (out) {
                short* to = out + produced;
                const float* mono = pcm[0];
                for (unsigned i = 0; i < take; ++i) to[i] = FloatToSample(mono[i]);
            }
            vorbis_synthesis_read(&m_Dsp, int(take));
            wanted -= take * unsigned(channels);
            produced += take * unsigned(channels);
            if (wanted < unsigned(channels)) break;
            continue;
        }
        ogg_packet packet;
        if (!NextPacket(packet)) break;
        DecodePacket(packet);
    }
    if (m_Reader.IsDataExhausted() && vorbis_synthesis_pcmout(&m_Dsp, nullptr) <= 0) m_AtEnd = true;
    return produced * 2;
}

bool COggVorbisStream::DecodePacket(ogg_packet& packet) {
    const int result = vorbis_synthesis(&m_Block, &packet);
    if (result == OV_ENOTAUDIO) return false;
    if (result != 0) {
        CLog::GetInstance().Print(kChannel, 2, "vorbis_synthesis failed");
        return false;
    }
    if (vorbis_synthesis_blockin(&m_Dsp, &m_Block) != 0) {
        CLog::GetInstance().Print(kChannel, 2, "vorbis_synthesis_blockin failed");
        return false;
    }
    return true;
}

bool COggVorbisStream::FindPageAtOrBefore(int64_t limit, uint32_t& pagePosition, int64_t& pageGranule) {
    // Bisection over byte positions for the page with the greatest granule
    // position at or before the limit; a byte position leads to the first
    // page of the stream at or after it that has a granule position (a page
    // on which no packet ends, granule -1, says nothing of its time).
    uint32_t low = 0, high = m_FileSize;
    bool found = false;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        m_Reader.SeekTo(mid);
        bool page = false;
        int64_t granule = -1;
        while (granule < 0 && (page = m_Reader.NextPage())) granule = ogg_page_granulepos(&m_Reader.GetPage());
        if (page && granule <= limit) {
            if (!found || granule > pageGranule) {
                found = true;
                pageGranule = granule;
                pagePosition = mid;
            }
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return found;
}

void COggVorbisStream::RestartAt(uint32_t pagePosition) {
    // The page itself is decoded: its packets prime the decoder, and the one
    // ending on it carries the granule position that places the samples.
    m_AtEnd = false;
    m_Reader.SeekTo(pagePosition);
    vorbis_synthesis_restart(&m_Dsp);
}

bool COggVorbisStream::PlaceRestart(uint32_t pagePosition, bool fromStart, int64_t& first) {
    RestartAt(pagePosition);
    int64_t given = 0;
    ogg_packet packet;
    for (;;) {
        const int waiting = vorbis_synthesis_pcmout(&m_Dsp, nullptr);
        if (waiting > 0) {
            vorbis_synthesis_read(&m_Dsp, waiting);
            given += waiting;
        }
        if (!NextPacket(packet)) return false;
        if (!DecodePacket(packet) || m_Dsp.granulepos == -1) continue;
        first = m_Dsp.granulepos - vorbis_synthesis_pcmout(&m_Dsp, nullptr) - given;
        // Only a decoder that knew its place before the last packet cuts the
        // encoder's padding off the end; from the last packet alone the
        // padding would count as samples before the end.
        return fromStart || !packet.e_o_s;
    }
}

bool COggVorbisStream::Seek(double seconds) {
    // Not-a-number fails this test as well.
    if (!(seconds >= 0.001) || !IsOpen()) return false;
    const double targetValue = seconds * m_Rate;
    if (!(targetValue < 9.0e18)) return false;  // beyond any granule position
    const int64_t target = int64_t(targetValue);
    // From the end on there is nothing left to play.
    if (target >= GetEndGranule()) return false;

    uint32_t pagePosition = 0;
    int64_t pageGranule = 0;
    if (!FindPageAtOrBefore(target, pagePosition, pageGranule)) {
        ShowMessageBox("Error", "Audio seek to time failed.");
        return false;
    }
    // When decoding from the page found starts after the target (its first
    // packet continued from the page before and was the only one ending on
    // it) or cannot place itself (the next packet ends the stream), an
    // earlier page is taken, and after a few the first one. A page of
    // granule 0 decodes as from the start.
    for (int attempt = 1;; ++attempt) {
        int64_t first = 0;
        if (PlaceRestart(pagePosition, pageGranule == 0, first) && first <= target) {
            // Decoding is repeatable: from the same page again, the frames
            // before the target are skipped.
            RestartAt(pagePosition);
            const unsigned frameBytes = m_Stereo ? 4 : 2;
            for (int64_t skip = target - first; skip > 0;) {
                const unsigned frames = unsigned(std::min<int64_t>(skip, 1 << 20));
                const unsigned got = Read(nullptr, frames * frameBytes);
                if (got == 0) return false;
                skip -= got / frameBytes;
            }
            return true;
        }
        if (pagePosition == 0) return false;  // the data ends before the target
        if (attempt >= kSeekAttempts || pageGranule == 0 ||
            !FindPageAtOrBefore(pageGranule - 1, pagePosition, pageGranule)) {
            pagePosition = 0;
            pageGranule = 0;
        }
    }
}

int64_t COggVorbisStream::GetEndGranule() const {
    if (!IsOpen()) return 0;
    COggPageReader reader(m_ChunkSize);
    reader.Attach(m_FileData, m_FileSize, m_Reader.GetSerial());
    uint32_t step = uint32_t(m_ChunkSize);
    uint32_t start = m_FileSize > step ? m_FileSize - step : 0;
    for (;;) {
        reader.SeekTo(start);
        bool any = false;
        int64_t last = 0;
        while (reader.NextPage()) {
            const int64_t granule = ogg_page_granulepos(&reader.GetPage());
            if (granule >= 0) {
                any = true;
                last = granule;
            }
            if (ogg_page_eos(&reader.GetPage())) break;
        }
        if (any) return last;
        if (start == 0) return 0;
        start = start > step ? start - step : 0;
        // Another stream's pages may fill the end of a multiplexed file: the
        // step grows so that the search reads the file a bounded number of
        // times.
        step = step <= UINT32_MAX / 2 ? step * 2 : UINT32_MAX;
    }
}

double COggVorbisStream::GetLength() const {
    if (!IsOpen() || m_Rate <= 0) return 0.0;
    return double(GetEndGranule()) / m_Rate;
}

} // namespace bf::sound
