#pragma once
// PNG and JPEG decoding from memory into 32-bit 0xAARRGGBB pixel buffers,
// size probes from a file's header, a baseline JPEG writer and a box-filter
// shrink. Files are read whole through the virtual file system. Main thread.
#include <cstddef>
#include <cstdint>

namespace bf {

// A decoded image: width x height values 0xAARRGGBB (bytes in memory blue,
// green, red, alpha), owned and freed with the buffer.
class CImageBuffer {
public:
    CImageBuffer() = default;
    ~CImageBuffer();
    CImageBuffer(const CImageBuffer&) = delete;
    CImageBuffer& operator=(const CImageBuffer&) = delete;

    // Frees the pixels held so far and takes ownership of new ones
    // (allocated with std::malloc).
    void Assign(int width, int height, uint32_t* pixels);
    void Free();

    int width = 0;
    int height = 0;
    uint32_t* pixels = nullptr;
    int kind = 3; // set on construction, not read
};

namespace misc::imagelib {

// What a picture may be: a file of at most this many bytes, at most this many
// pixels a side and in all. Larger ones are refused before their pixels are
// read (a file by its header, with a log line naming it).
constexpr uint32_t kMaxImageFileBytes = 256u << 20;
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint32_t kMaxImagePixels = 8192u * 8192u;
bool FitsImageLimits(uint64_t width, uint64_t height);

// Base of the decoders: holds the input bytes and a read position.
class CImageDecoder {
public:
    CImageDecoder() = default;
    virtual ~CImageDecoder() = default;

    // Width and height from the header of an image in memory.
    virtual bool ReadSizeFromMemory(const void* data, size_t size, int& width, int& height);
    // The same for a file read through the virtual file system.
    virtual bool ReadSize(const char* path, int& width, int& height);
    // Decodes an image in memory; on success the buffer owns the pixels.
    virtual bool DecodeFromMemory(const void* data, size_t size, CImageBuffer& image);
    // The same for a file read through the virtual file system.
    virtual bool Decode(const char* path, CImageBuffer& image);

    // Copies up to count bytes from the read position and advances it;
    // 0 when there is nothing to read.
    size_t Read(void* destination, size_t count);

protected:
    void SetInput(const void* data, size_t size);

    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Position = 0;
};

// Images of more than 16384 pixels a side are refused; ancillary chunks are
// skipped.
class CPNGDecoder : public CImageDecoder {
public:
    bool ReadSizeFromMemory(const void* data, size_t size, int& width, int& height) override;
    bool DecodeFromMemory(const void* data, size_t size, CImageBuffer& image) override;
    // The text of the last libpng error (empty when none).
    const char* GetErrorMessage() const { return m_Message; }

private:
    bool Run(const void* data, size_t size, int* width, int* height, CImageBuffer* image);
    friend struct PngCallbacks;
    char m_Message[256] = {};
};

class CJPEGDecoder : public CImageDecoder {
public:
    bool ReadSizeFromMemory(const void* data, size_t size, int& width, int& height) override;
    bool DecodeFromMemory(const void* data, size_t size, CImageBuffer& image) override;

private:
    bool Run(const void* data, size_t size, int* width, int* height, CImageBuffer* image);
};

// The decoder for a path chosen by its extension (from the last '.',
// without regard to case): ".png" or ".jpg"; anything else gives false.
bool GetImageSize(const char* path, int& width, int& height);
bool LoadImage(const char* path, CImageBuffer& image);

// Writes a baseline JPEG of width x height 0xAARRGGBB pixels (alpha is
// dropped); quality above 100 is taken as 100.
bool SaveJpeg(const char16_t* path, const uint32_t* pixels, int width, int height, int quality);

// Box-filter shrink of a source image into a destination image. A
// destination of width or height 0 is left alone.
void ShrinkImage(const uint32_t* source, int sourceWidth, int sourceHeight,
                 uint32_t* destination, int destinationWidth, int destinationHeight);

} // namespace misc::imagelib
} // namespace bf
