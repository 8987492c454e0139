// PNG and JPEG decoders over libpng and libjpeg, the JPEG writer and the
// shrink.
//
// Both libraries report errors by jumping back to a setjmp point. The
// functions holding a setjmp point keep every object with a destructor out
// of their frames; what must be freed on the error path (the pixel buffer,
// the row buffer, the output file) is held in volatile locals so that its
// value survives the jump.
#include "graphics/ImageDecoding.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

// libjpeg-turbo's colour spaces with an alpha byte.
#ifndef JCS_ALPHA_EXTENSIONS
#error "libjpeg-turbo is needed (JCS_EXT_BGRA)"
#endif

#include "core/Files.h"
#include "core/Log.h"
#include "core/VirtualFileSystem.h"

namespace bf {

CImageBuffer::~CImageBuffer() { Free(); }

void CImageBuffer::Assign(int newWidth, int newHeight, uint32_t* newPixels) {
    Free();
    width = newWidth;
    height = newHeight;
    pixels = newPixels;
}

void CImageBuffer::Free() {
    std::free(pixels);
    pixels = nullptr;
    width = 0;
    height = 0;
}

namespace misc::imagelib {

namespace {

// width x height x 4 bytes, computed in 64 bits; null when the size is 0,
// does not fit in memory or cannot be allocated.
uint32_t* AllocatePixels(uint64_t width, uint64_t height) {
    if (width == 0 || height == 0 || !FitsImageLimits(width, height))
        return nullptr;
    const uint64_t bytes = width * height * 4;
    if (bytes / 4 / height != width || bytes > SIZE_MAX)
        return nullptr;
    return static_cast<uint32_t*>(std::malloc(static_cast<size_t>(bytes)));
}

} // namespace

void CImageDecoder::SetInput(const void* data, size_t size) {
    m_Data = static_cast<const uint8_t*>(data);
    m_Size = size;
    m_Position = 0;
}

size_t CImageDecoder::Read(void* destination, size_t count) {
    if (!destination || !m_Data || count == 0 || m_Position >= m_Size)
        return 0;
    const size_t n = count < m_Size - m_Position ? count : m_Size - m_Position;
    std::memcpy(destination, m_Data + m_Position, n);
    m_Position += n;
    return n;
}

bool CImageDecoder::ReadSizeFromMemory(const void*, size_t, int&, int&) { return false; }

bool CImageDecoder::DecodeFromMemory(const void*, size_t, CImageBuffer&) { return false; }

bool CImageDecoder::ReadSize(const char* path, int& width, int& height) {
    CVirtualFileSystem& vfs = CVirtualFileSystem::GetInstance();
    uint32_t size = 0;
    const char* data = vfs.ReadFile(path, &size);
    if (!data)
        return false;
    const bool result = ReadSizeFromMemory(data, size, width, height);
    vfs.FreeFile(data);
    return result;
}

bool FitsImageLimits(uint64_t width, uint64_t height) {
    return width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels;
}

bool CImageDecoder::Decode(const char* path, CImageBuffer& image) {
    CVirtualFileSystem& vfs = CVirtualFileSystem::GetInstance();
    uint32_t size = 0;
    const char* data = vfs.ReadFile(path, &size);
    if (!data)
        return false;
    // The file is mapped: the limits are checked before any pixel is read.
    bool result = false;
    int width = 0, height = 0;
    if (size > kMaxImageFileBytes)
        CLog::GetInstance().Print("imagelib", 3, "The image %s has %u bytes, more than the %u allowed", path, size,
                                  kMaxImageFileBytes);
    else if (!ReadSizeFromMemory(data, size, width, height))
        CLog::GetInstance().Print("imagelib", 3, "The image %s has no readable header", path);
    else if (!FitsImageLimits(uint64_t(width), uint64_t(height)))
        CLog::GetInstance().Print("imagelib", 3, "The image %s is %d x %d pixels, more than the %u x %u or %u pixels allowed",
                                  path, width, height, kMaxImageSide, kMaxImageSide, kMaxImagePixels);
    else
        result = DecodeFromMemory(data, size, image);
    vfs.FreeFile(data);
    return result;
}

// ---------------------------------------------------------------- PNG

namespace {

constexpr png_uint_32 kMaxPngSide = 16384;
constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxPngCachedChunks = 128;

} // namespace

struct PngCallbacks {
    static void ReadData(png_structp png, png_bytep out, size_t count) {
        auto* decoder = static_cast<CPNGDecoder*>(png_get_io_ptr(png));
        if (!decoder || decoder->Read(out, count) != count)
            png_error(png, "Read Error");
    }

    static void Error(png_structp png, png_const_charp message) {
        auto* decoder = static_cast<CPNGDecoder*>(png_get_error_ptr(png));
        if (decoder) {
            std::strncpy(decoder->m_Message, message ? message : "", sizeof decoder->m_Message - 1);
            decoder->m_Message[sizeof decoder->m_Message - 1] = 0;
        }
        png_longjmp(png, 1);
    }
};

bool CPNGDecoder::ReadSizeFromMemory(const void* data, size_t size, int& width, int& height) {
    return Run(data, size, &width, &height, nullptr);
}

bool CPNGDecoder::DecodeFromMemory(const void* data, size_t size, CImageBuffer& image) {
    return Run(data, size, nullptr, nullptr, &image);
}

bool CPNGDecoder::Run(const void* data, size_t size, int* outWidth, int* outHeight, CImageBuffer* image) {
    SetInput(data, size);
    m_Message[0] = 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngCallbacks::Error, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    uint32_t* volatile pixels = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(pixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, this, &PngCallbacks::ReadData);
    // Bounds on what a file can make libpng allocate. Ancillary chunks are
    // skipped unread: the pixels need none of them, and libpng only warns
    // about one whose stated length is too large, then allocates it whole.
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(png, kMaxPngCachedChunks);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (width > INT32_MAX || height > INT32_MAX)
        png_error(png, "Image too large");

    if (!image) {
        png_destroy_read_struct(&png, &info, nullptr);
        *outWidth = static_cast<int>(width);
        *outHeight = static_cast<int>(height);
        return true;
    }

    // Every output pixel becomes four bytes blue, green, red, alpha.
    png_set_expand(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_strip_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "Unsupported pixel layout");

    pixels = AllocatePixels(width, height);
    if (!pixels)
        png_error(png, "Out of memory");
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(pixels + static_cast<size_t>(y) * width), nullptr);
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    image->Assign(static_cast<int>(width), static_cast<int>(height), pixels);
    return true;
}

// ---------------------------------------------------------------- JPEG

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Lets libjpeg print its message, then returns to the setjmp point.
void JpegErrorExit(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void InstallErrorManager(JpegError& error) {
    jpeg_std_error(&error.manager);
    error.manager.error_exit = &JpegErrorExit;
}

// A source over the file's memory itself: the library reads the bytes
// where they are, without a copy through a buffer of its own.
struct JpegSource {
    jpeg_source_mgr manager;
    size_t size;

    // What the library reads past the end: a truncated file ends with a
    // fake end-of-image marker.
    static constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

    static JpegSource* From(j_decompress_ptr info) { return reinterpret_cast<JpegSource*>(info->src); }

    static void Init(j_decompress_ptr) {}

    // Called only once the whole file has been read.
    static boolean Fill(j_decompress_ptr info) {
        JpegSource* source = From(info);
        if (source->size == 0)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }

    static void Skip(j_decompress_ptr info, long count) {
        if (count <= 0)
            return;
        jpeg_source_mgr& manager = From(info)->manager;
        if (static_cast<size_t>(count) > manager.bytes_in_buffer) {
            // Past the end: what follows is the fake end marker.
            Fill(info);
            return;
        }
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= static_cast<size_t>(count);
    }

    static void Term(j_decompress_ptr) {}

    void Install(j_decompress_ptr info, const void* bytes, size_t count) {
        size = bytes ? count : 0;
        manager.init_source = &Init;
        manager.fill_input_buffer = &Fill;
        manager.skip_input_data = &Skip;
        manager.resync_to_restart = &jpeg_resync_to_restart;
        manager.term_source = &Term;
        manager.next_input_byte = static_cast<const JOCTET*>(bytes);
        manager.bytes_in_buffer = size;
        info->src = &manager;
    }
};

} // namespace

bool CJPEGDecoder::ReadSizeFromMemory(const void* data, size_t size, int& width, int& height) {
    return Run(data, size, &width, &height, nullptr);
}

bool CJPEGDecoder::DecodeFromMemory(const void* data, size_t size, CImageBuffer& image) {
    return Run(data, size, nullptr, nullptr, &image);
}

bool CJPEGDecoder::Run(const void* data, size_t size, int* outWidth, int* outHeight, CImageBuffer* image) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegError error;
    JpegSource source;
    InstallErrorManager(error);
    info.err = &error.manager;
    uint32_t* volatile pixels = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return false;
    }
    jpeg_create_decompress(&info);
    SetInput(data, size);
    source.Install(&info, data, size);
    jpeg_read_header(&info, TRUE);

    if (!image) {
        *outWidth = static_cast<int>(info.image_width);
        *outHeight = static_cast<int>(info.image_height);
        jpeg_destroy_decompress(&info);
        return true;
    }

    // Colour and grey files decode to colour; CMYK files are refused.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The library writes blue, green, red and an alpha of 0xFF straight into
    // the pixels: the values 0xFF000000 | r << 16 | g << 8 | b.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4)
        ERREXIT(&info, JERR_BAD_J_COLORSPACE);
    const JDIMENSION width = info.output_width;
    pixels = AllocatePixels(width, info.output_height);
    if (!pixels)
        ERREXIT1(&info, JERR_OUT_OF_MEMORY, 0);
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        JDIMENSION count = info.output_height - first;
        if (count > 16)
            count = 16;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(pixels + static_cast<size_t>(first + i) * width);
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    const int height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    image->Assign(static_cast<int>(width), height, pixels);
    return true;
}

bool SaveJpeg(const char16_t* path, const uint32_t* pixels, int width, int height, int quality) {
    if (!path || !pixels || width <= 0 || height <= 0)
        return false;
    if (quality > 100)
        quality = 100;
    FILE* const file = OpenFileW(path, "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegError error;
    InstallErrorManager(error);
    info.err = &error.manager;
    JSAMPLE* volatile row = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        std::free(row);
        return false;
    }
    jpeg_create_compress(&info);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_stdio_dest(&info, file);
    row = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(width) * 3));
    if (!row)
        ERREXIT1(&info, JERR_OUT_OF_MEMORY, 0);
    jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[1] = {row};
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = pixels + static_cast<size_t>(y) * width;
        JSAMPLE* out = row;
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<JSAMPLE>(in[x] >> 16);
            out[1] = static_cast<JSAMPLE>(in[x] >> 8);
            out[2] = static_cast<JSAMPLE>(in[x]);
        }
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(row);
    // A file that could not be written out completely is a failure.
    const bool written = !std::ferror(file);
    return std::fclose(file) == 0 && written;
}

// ---------------------------------------------------------------- choice by extension

namespace {

CImageDecoder* DecoderForPath(const char* path, CPNGDecoder& png, CJPEGDecoder& jpeg) {
    if (!path)
        return nullptr;
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return nullptr;
    if (strcasecmp(dot, ".png") == 0)
        return &png;
    if (strcasecmp(dot, ".jpg") == 0)
        return &jpeg;
    return nullptr;
}

} // namespace

bool GetImageSize(const char* path, int& width, int& height) {
    CPNGDecoder png;
    CJPEGDecoder jpeg;
    CImageDecoder* decoder = DecoderForPath(path, png, jpeg);
    return decoder && decoder->ReadSize(path, width, height);
}

bool LoadImage(const char* path, CImageBuffer& image) {
    CPNGDecoder png;
    CJPEGDecoder jpeg;
    CImageDecoder* decoder = DecoderForPath(path, png, jpeg);
    return decoder && decoder->Decode(path, image);
}

// ---------------------------------------------------------------- shrink

void ShrinkImage(const uint32_t* source, int sourceWidth, int sourceHeight,
                 uint32_t* destination, int destinationWidth, int destinationHeight) {
    if (!source || !destination || sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return;
    const float fy = static_cast<float>(sourceHeight) / static_cast<float>(destinationHeight);
    const float fx = static_cast<float>(sourceWidth) / static_cast<float>(destinationWidth);
    // At least one source pixel per destination pixel, so that enlarging
    // picks the nearest pixel instead of dividing by zero.
    const int ny = fy >= 1.0f ? static_cast<int>(fy) : 1;
    const int nx = fx >= 1.0f ? static_cast<int>(fx) : 1;
    const uint64_t count = static_cast<uint64_t>(nx) * static_cast<uint64_t>(ny);
    float y = 0.0f;
    for (int i = 0; i < destinationHeight; ++i, y += fy) {
        uint32_t* out = destination + static_cast<size_t>(i) * destinationWidth;
        float x = 0.0f;
        for (int j = 0; j < destinationWidth; ++j, x += fx) {
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < ny; ++k) {
                int row = static_cast<int>(y + static_cast<float>(k));
                if (row >= sourceHeight)
                    row = sourceHeight - 1;
                const uint32_t* in = source + static_cast<size_t>(row) * sourceWidth;
                for (int l = 0; l < nx; ++l) {
                    int column = static_cast<int>(x + static_cast<float>(l));
                    if (column >= sourceWidth)
                        column = sourceWidth - 1;
                    const uint32_t p = in[column];
                    a += p >> 24;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                }
            }
            out[j] = static_cast<uint32_t>(a / count) << 24 | static_cast<uint32_t>(r / count) << 16 |
                     static_cast<uint32_t>(g / count) << 8 | static_cast<uint32_t>(b / count);
        }
    }
}

} // namespace misc::imagelib
} // namespace bf
