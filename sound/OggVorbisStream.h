#pragma once
// Ogg Vorbis decoding of one sound file held whole in memory: the file is read
// through the virtual file system, framed into pages and packets with libogg
// and decoded with libvorbis into 16-bit interleaved PCM. Only mono and stereo
// files are accepted.
#include <cstdint>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

namespace bf::sound {

// Ogg pages of one logical stream out of one memory block, handed to the sync
// layer a chunk at a time; pages of the other streams of a multiplexed file
// are passed over. The block belongs to the caller and must outlive the
// attachment.
class COggPageReader {
public:
    explicit COggPageReader(int chunkSize = 8192);
    ~COggPageReader();
    COggPageReader(const COggPageReader&) = delete;
    COggPageReader& operator=(const COggPageReader&) = delete;

    // Detaches any previous block and starts reading this one at its first
    // byte. A serial of -1 adopts the serial of every page read until
    // SetAdoptSerial(false); meanwhile every page is given.
    void Attach(const void* data, uint32_t size, int serial);
    void Detach();
    bool IsAttached() const { return m_Data != nullptr; }

    // Restarts reading at a byte position; false without a block or past
    // its end.
    bool SeekTo(uint32_t position);
    // The next whole page of the stream's serial becomes current; false (and
    // IsDataExhausted) when the block ends first.
    bool NextPage();

    const ogg_page& GetPage() const { return m_Page; }
    ogg_page& GetPage() { return m_Page; }
    uint32_t GetSize() const { return m_Size; }
    bool IsDataExhausted() const { return m_EndOfData; }
    int GetSerial() const { return m_Stream.serialno; }

    bool IsAdoptingSerial() const { return m_AdoptSerial; }
    void SetAdoptSerial(bool adopt) { m_AdoptSerial = adopt; }
    // The packet layer fed with the pages of the stream's serial.
    ogg_stream_state& GetStreamState() { return m_Stream; }

private:
    ogg_stream_state m_Stream;
    ogg_sync_state m_Sync;
    ogg_page m_Page;
    const unsigned char* m_Data = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_Position = 0;
    bool m_EndOfData = false;
    int m_ChunkSize;
    bool m_AdoptSerial = false;
};

// One Ogg Vorbis file decoded on demand. Each voice owns one stream and opens
// it again for every sound it plays.
class COggVorbisStream {
public:
    static constexpr int kDefaultChunkSize = 8192;

    explicit COggVorbisStream(int chunkSize = kDefaultChunkSize);
    ~COggVorbisStream();
    COggVorbisStream(const COggVorbisStream&) = delete;
    COggVorbisStream& operator=(const COggVorbisStream&) = delete;

    // Closes the stream, reads the whole file through the virtual file
    // system and parses the three Vorbis headers. False for a missing file,
    // a file that is not Vorbis, a broken header or more than two channels;
    // the stream is closed then.
    bool Open(const char* path);
    // Gives the file back to the virtual file system.
    void Close();
    // Decoding restarts at the first audio packet; false when not open.
    bool Rewind();

    bool IsOpen() const { return m_FileData != nullptr; }
    // True when not open or when every sample has been delivered.
    bool IsAtEnd() const { return !IsOpen() || m_AtEnd; }
    int GetRate() const { return m_Rate; }
    bool IsStereo() const { return m_Stereo; }

    // Decodes up to bytes of interleaved 16-bit samples (whole frames only)
    // into out, or discards them when out is null; returns the bytes
    // produced, 0 at the end.
    unsigned Read(short* out, unsigned bytes);
    // Continues decoding at the given time: the samples read next are those
    // a decode from the start gives there. Decoding restarts at a page found
    // by bisection over the file, at or before the time; the decoder's own
    // granule position then says where it stands, and the samples up to the
    // time are skipped. False below 0.001 s (the caller rewinds instead), at
    // or past the end, or when no page fits.
    bool Seek(double seconds);
    // Length in seconds from the granule position of the last pages; 0 when
    // not open.
    double GetLength() const;

    // A decoded sample as 16 bits: value × 32768 truncated toward zero and
    // clamped to -32768..32767 (not-a-number gives 0).
    static int16_t FloatToSample(float value);

private:
    bool ParseHeaders();
    void ResetDecoder();
    bool NextPacket(ogg_packet& packet);
    // Decodes one packet into the decoder's waiting frames; false when it
    // gave none (not audio, or broken: logged).
    bool DecodePacket(ogg_packet& packet);
    // The bisection of Seek: the page with the greatest granule position at
    // or before the limit.
    bool FindPageAtOrBefore(int64_t limit, uint32_t& pagePosition, int64_t& pageGranule);
    // The granule position of the stream's last page: its end in frames.
    int64_t GetEndGranule() const;
    // Decoding starts again at the first page at or after the byte position.
    void RestartAt(uint32_t pagePosition);
    // Restarts there and decodes until the decoder knows its granule
    // position; first is then the frame of the first sample decoded after
    // the restart. False when the data ended first or the position cannot
    // be trusted (it came from the end-of-stream packet, whose granule does
    // not count the encoder's padding, and decoding did not begin at the
    // start).
    bool PlaceRestart(uint32_t pagePosition, bool fromStart, int64_t& first);

    COggPageReader m_Reader;
    const char* m_FileData = nullptr;
    uint32_t m_FileSize = 0;
    int m_ChunkSize;
    bool m_AtEnd = false;
    vorbis_info m_Info;
    vorbis_comment m_Comment;
    vorbis_dsp_state m_Dsp;
    vorbis_block m_Block;
    bool m_SynthesisReady = false;  // m_Dsp and m_Block hold decoder memory
    int m_Rate = 0;
    bool m_Stereo = false;
};

} // namespace bf::sound
