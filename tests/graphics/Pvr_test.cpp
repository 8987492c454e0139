// PVR headers, ".pvrlzo" unpacking and uploads into surfaces, on files made
// by the small PVR and LZO writer below.
#include "graphics/Pvr.h"

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/D3DDevice.h"
#include "graphics/Surface.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace bf::test {
namespace {

// Writes least significant byte first, so 0x00018005 becomes 05 80 01 00. It overwrites in place
// and never grows the string: the four bytes must already exist.
void PutU32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// A version-2 PVR file: the 52-byte header, then the pixel data.
std::string MakePvr(uint32_t width, uint32_t height, uint32_t formatWord, const std::string& pixels,
                    const char* magic = "PVR!") {
    // Starting from zeros leaves every header field not written below at 0.
    std::string bytes(kPvrHeaderSize, '\0');
    PutU32(bytes, 0, kPvrHeaderSize);
    // Height comes before width in the header, the reverse of this function's parameters.
    PutU32(bytes, 4, height);
    PutU32(bytes, 8, width);
    PutU32(bytes, 16, formatWord);
    PutU32(bytes, 20, static_cast<uint32_t>(pixels.size()));
    std::memcpy(&bytes[44], magic, 4);
    PutU32(bytes, 48, 1);
    return bytes + pixels;
}

// Pixel bytes 0, 1, 2, ... of the given length.
std::string Ramp(size_t length) {
    std::string bytes(length, '\0');
    // The values run 3, 10, 17 and so on, modulo 256. As 7 is odd, they repeat only after 256
    // bytes, so a shifted or swapped row of the small pictures used here shows up in a comparison.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// A ".pvrlzo" file: the LZO1X stream, 4 unread bytes, the unpacked size.
std::string PackLzo(const std::string& file, uint32_t statedSize) {
    // The LZO library has to be initialised before its other calls; doing it again for each file
    // does no harm.
    EXPECT_EQ(lzo_init(), LZO_E_OK);
    // Data that does not compress makes LZO output larger than its input, by at most this margin:
    // 564 bytes of input get 564 + 35 + 64 + 3 = 666.
    std::vector<unsigned char> out(file.size() + file.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint length = 0;
    EXPECT_EQ(lzo1x_1_compress(reinterpret_cast<const unsigned char*>(file.data()), file.size(), out.data(),
                               &length, work.data()),
              LZO_E_OK);
    std::string packed(reinterpret_cast<const char*>(out.data()), length);
    packed += std::string(4, 'x');
    // Four placeholder bytes that PutU32 then overwrites, so the stated size is always the last
    // four bytes. It is a separate parameter so that a test can state a wrong one.
    packed += std::string(4, '\0');
    PutU32(packed, packed.size() - 4, statedSize);
    return packed;
}
std::string PackLzo(const std::string& file) { return PackLzo(file, static_cast<uint32_t>(file.size())); }

TEST(Pvr, PixelTypesMapToSurfaceFormats) {
    // Format 0 stands for a type without a surface format; the last four entries are such types.
    const struct {
        uint32_t type;
        uint8_t format;
    } cases[] = {{0, 3},   {1, 6},   {2, 5},   {5, 1},   {16, 4},  {17, 7},  {18, 2},  {19, 5},
                 {24, 9},  {25, 8},  {32, 11}, {34, 13}, {36, 15}, {54, 10}, {3, 0},   {4, 0},
                 {33, 0},  {255, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PvrTypeToFormat(c.type), c.format);
        // Only the low byte of the format word names the type.
        const std::string file = MakePvr(8, 4, 0x00018000u | c.type, Ramp(8 * 4 * 4));
        SPvrHeader header;
        // A type that maps to format 0 must make the whole parse fail, so the header fields are
        // compared only for the others. For type 5 the format word is 0x00018005, whose upper bits
        // must not matter.
        EXPECT_EQ(ParsePvrHeader(file.data(), file.size(), header), c.format != 0);
        if (c.format != 0) {
            EXPECT_EQ(header.width, 8u);
            EXPECT_EQ(header.height, 4u);
            EXPECT_EQ(header.format, c.format);
        }
    }
}

TEST(Pvr, HeaderChecks) {
    SPvrHeader header;
    const std::string good = MakePvr(16, 8, 5, Ramp(16 * 8 * 4));
    EXPECT_TRUE(ParsePvrHeader(good.data(), good.size(), header));
    EXPECT_EQ(header.dataSize, 16u * 8 * 4);
    const std::string badMagic = MakePvr(16, 8, 5, Ramp(16 * 8 * 4), "PVR?");
    EXPECT_FALSE(ParsePvrHeader(badMagic.data(), badMagic.size(), header));
    // One byte less than a header is refused even though the buffer really holds more: the length
    // passed in is what counts.
    EXPECT_FALSE(ParsePvrHeader(good.data(), kPvrHeaderSize - 1, header));
    EXPECT_FALSE(ParsePvrHeader(nullptr, 100, header));
    // 0x10000 is the first width that does not fit in 16 bits.
    const std::string tooWide = MakePvr(0x10000, 1, 5, "");
    EXPECT_FALSE(ParsePvrHeader(tooWide.data(), tooWide.size(), header));
    // PVRTC sizes come from the block counts: 4 bits a pixel in 4 x 4
    // blocks, 2 bits in 8 x 4, at least 2 x 2 blocks of 8 bytes.
    const std::string pvrtc4 = MakePvr(32, 16, 25, "");
    ASSERT_TRUE(ParsePvrHeader(pvrtc4.data(), pvrtc4.size(), header));
    // 32 / 4 = 8 blocks across and 16 / 4 = 4 down, 8 bytes each, make 256. The header's own size
    // field is 0 here, as MakePvr got no pixels, so the result cannot come from it.
    EXPECT_EQ(header.dataSize, 8u * 4 * 8);
    const std::string pvrtc2 = MakePvr(8, 4, 24, "");
    ASSERT_TRUE(ParsePvrHeader(pvrtc2.data(), pvrtc2.size(), header));
    // 8 x 4 pixels would be a single block; both counts are raised to 2, which gives 32 bytes.
    EXPECT_EQ(header.dataSize, 2u * 2 * 8);
}

TEST(Pvr, ReadPvrHeaderFromPlainAndPackedFiles) {
    TempDir dir;
    ScopedCurrentDir inside(dir.Path());
    // DXT5 takes 16 bytes for each 4 x 4 block, that is one byte a pixel, hence 64 * 32 bytes of
    // data.
    const std::string dxt5 = MakePvr(64, 32, 36, Ramp(64 * 32));
    ASSERT_TRUE(WriteFileBytes(dir / "a.pvr", dxt5));
    ASSERT_TRUE(WriteFileBytes(dir / "b.pvrlzo", PackLzo(MakePvr(20, 10, 2, Ramp(20 * 10 * 2)))));
    ASSERT_TRUE(WriteFileBytes(dir / "rgb555.pvr", MakePvr(4, 4, 3, Ramp(32))));
    ASSERT_TRUE(WriteFileBytes(dir / "short.pvr", dxt5.substr(0, 40)));
    // An LZO stream under the plain extension. It must be refused below, as the name decides
    // whether a file is unpacked.
    ASSERT_TRUE(WriteFileBytes(dir / "packed.pvr", PackLzo(dxt5)));

    int width = 0, height = 0;
    uint8_t format = 0;
    ASSERT_TRUE(ReadPvrHeader("a.pvr", &width, &height, &format));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(format, 15);
    ASSERT_TRUE(ReadPvrHeader("b.pvrlzo", &width, &height, &format));
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    EXPECT_EQ(format, 5);
    // Each output is optional; a caller may ask only whether the header is readable.
    EXPECT_TRUE(ReadPvrHeader("a.pvr", nullptr, nullptr, nullptr));
    // In turn: a type without a surface format, 40 bytes of a 52-byte header, packed data under a
    // plain name, and two files that do not exist.
    for (const char* refused : {"rgb555.pvr", "short.pvr", "packed.pvr", "missing.pvr", "missing.pvrlzo"})
        EXPECT_FALSE(ReadPvrHeader(refused, &width, &height, &format)) << refused;
    EXPECT_FALSE(ReadPvrHeader(nullptr, &width, &height, &format));
}

TEST(Pvr, UnpackUsesStaticBufferUpToItsSizeAndHeapAbove) {
    // The sizes sit on both sides of the limit: the first just fits the static buffer, the second
    // is one byte too long. The small one comes last to show that the static buffer is used again
    // after a heap result.
    for (uint32_t size : {kPvrStaticBufferSize, kPvrStaticBufferSize + 1, 100u}) {
        SCOPED_TRACE(size);
        // MakePvr adds the header, so taking it off here makes the file exactly size bytes: 100
        // means 48 bytes of pixels.
        const std::string file = MakePvr(4, 4, 5, Ramp(size - kPvrHeaderSize));
        const std::string packed = PackLzo(file);
        // Goes in as the packed length and comes back as the unpacked one.
        uint32_t length = static_cast<uint32_t>(packed.size());
        const uint8_t* buffer = nullptr;
        bool heap = true;
        ASSERT_TRUE(UnpackPvrLzo(packed.data(), length, buffer, heap));
        EXPECT_EQ(heap, size > kPvrStaticBufferSize);
        ASSERT_EQ(length, size);
        EXPECT_EQ(std::memcmp(buffer, file.data(), size), 0);
        // A heap buffer belongs to the caller and needs the array form of delete; the static
        // buffer must not be deleted.
        if (heap)
            delete[] buffer;
    }
}

TEST(Pvr, DamagedPackedFilesAreRefused) {
    const std::string file = MakePvr(16, 16, 5, Ramp(16 * 16 * 4));
    const std::string packed = PackLzo(file);
    std::string garbled = packed;
    // Overwrites every third byte but stops before the last 8, so the stated size stays right and
    // the stream itself must give the damage away.
    for (size_t i = 0; i + 8 < garbled.size(); i += 3)
        garbled[i] = static_cast<char>(0xF1);
    // The fourth case cuts out the second half of the stream but keeps the 8 trailing bytes; the
    // last is shorter than those 8 bytes alone.
    const std::string cases[] = {
        PackLzo(file, static_cast<uint32_t>(file.size()) + 1), // states more than it holds
        PackLzo(file, static_cast<uint32_t>(file.size()) - 1), // unpacks to more than stated
        PackLzo(file, 0xFFFFFFF0u),                            // a size no stream this short reaches
        packed.substr(0, packed.size() / 2) + packed.substr(packed.size() - 8),
        garbled,
        packed.substr(0, 7),
    };
    for (const std::string& c : cases) {
        uint32_t length = static_cast<uint32_t>(c.size());
        // A non-null marker that is never read through. With heap starting as true, it proves that
        // a failed call resets both outputs, so a caller has nothing to free.
        const uint8_t* buffer = reinterpret_cast<const uint8_t*>(1);
        bool heap = true;
        EXPECT_FALSE(UnpackPvrLzo(c.data(), length, buffer, heap));
        EXPECT_EQ(buffer, nullptr);
        EXPECT_FALSE(heap);
    }
}

// Surfaces on the null device, whose texture levels live in memory.
class PvrUpload : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CD3DDevice::GetInstance().CreateOrReset(m_Window.Window(), 64, 64, false)); }
    void TearDown() override { CD3DDevice::GetInstance().ReleaseAll(); }

    // The bytes of level 0 of the surface's texture, rows packed.
    static std::string Level0(CSurface& surface, size_t rowBytes, size_t rows) {
        platform::ITexture* texture = surface.PeekD3DTexture();
        if (!texture)
            return "";
        platform::LockedRect locked;
        if (platform::Failed(texture->LockRect(0, &locked, nullptr, platform::D3DLOCK_READONLY)))
            return "";
        std::string bytes;
        // Copied row by row because the pitch may be larger than the packed row. For block formats
        // a row here means a row of blocks. Failures above return an empty string, which no
        // expected pixels equal.
        for (size_t row = 0; row < rows; ++row)
            bytes.append(static_cast<const char*>(locked.bits) + row * locked.pitch, rowBytes);
        texture->UnlockRect(0);
        return bytes;
    }

    NullDeviceWindow m_Window{64, 64};
    // Destroyed after TearDown, so its surfaces are still there when the device releases
    // everything.
    CSurfaceList m_List;
};

TEST_F(PvrUpload, UploadsFirstLevelAsItIs) {
    // rowBytes and rows follow from the format: 6 pixels of 2 bytes make 12; DXT1 at 8 x 8 has two
    // blocks of 8 bytes in each of two rows; DXT5 at 8 x 6 has two blocks of 16 bytes, and its 6
    // lines round up to two block rows.
    const struct {
        uint32_t type;
        uint8_t format;
        int width, height;
        size_t rowBytes, rows;
    } cases[] = {
        {5, 1, 8, 4, 32, 4},    // ARGB 8888
        {0, 3, 6, 3, 12, 3},    // ARGB 4444
        {2, 5, 4, 2, 8, 2},     // RGB 565
        {32, 11, 8, 8, 16, 2},  // DXT1: rows of 4 x 4 blocks, 8 bytes each
        {36, 15, 8, 6, 32, 2},  // DXT5: a last partial block row counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string pixels = Ramp(c.rowBytes * c.rows);
        // A second mipmap level follows the first and is not uploaded.
        const std::string file = MakePvr(c.width, c.height, c.type, pixels + Ramp(16));
        CSurface* surface = m_List.Add(c.width, c.height, 0);
        // The format is set before the texture is created, so that the texture matches the type in
        // the file.
        surface->SetFormat(c.format);
        ASSERT_TRUE(m_List.CreateTexture(surface));
        ASSERT_TRUE(UploadPvr(file.data(), static_cast<uint32_t>(file.size()), surface));
        EXPECT_EQ(Level0(*surface, c.rowBytes, c.rows), pixels);
        // One byte short of what the upload reads.
        EXPECT_FALSE(UploadPvr(file.data(), static_cast<uint32_t>(kPvrHeaderSize + pixels.size() - 1), surface));
    }
}

TEST_F(PvrUpload, RefusesFilesThatDoNotMatchTheSurface) {
    CSurface* surface = m_List.Add(8, 4, 0);
    ASSERT_TRUE(m_List.CreateTexture(surface)); // A8R8G8B8
    const std::string pixels = Ramp(8 * 4 * 4);
    // The "other size" case swaps width and height, so its byte count is still 128 and only
    // comparing the dimensions can reject it.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"other format", MakePvr(8, 4, 0, pixels)},
        {"other size", MakePvr(4, 8, 5, pixels)},
        {"bad magic", MakePvr(8, 4, 5, pixels, "RVP!")},
        {"unknown type", MakePvr(8, 4, 3, pixels)},
        {"header only", MakePvr(8, 4, 5, "")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(UploadPvr(c.file.data(), static_cast<uint32_t>(c.file.size()), surface)) << c.what;
    // Ten bytes cannot hold a header, whatever they contain.
    EXPECT_FALSE(UploadPvr(pixels.data(), 10, surface));
    const std::string good = MakePvr(8, 4, 5, pixels);
    EXPECT_FALSE(UploadPvr(good.data(), static_cast<uint32_t>(good.size()), nullptr));
    // The same surface accepts a matching file, so the refusals above came from the files and left
    // it usable.
    EXPECT_TRUE(UploadPvr(good.data(), static_cast<uint32_t>(good.size()), surface));
}

TEST_F(PvrUpload, LoadsPlainAndPackedFiles) {
    TempDir dir;
    ScopedCurrentDir inside(dir.Path());
    const std::string pixels = Ramp(16 * 8 * 2);
    ASSERT_TRUE(WriteFileBytes(dir / "plain.pvr", MakePvr(16, 8, 1, pixels)));
    ASSERT_TRUE(WriteFileBytes(dir / "packed.pvrlzo", PackLzo(MakePvr(16, 8, 1, pixels))));
    for (const char* path : {"plain.pvr", "packed.pvrlzo"}) {
        SCOPED_TRACE(path);
        CSurface* surface = m_List.Add(16, 8, 0);
        // Format 6 is what type 1 in both files maps to; another value would make the upload
        // refuse them.
        surface->SetFormat(6); // A1R5G5B5
        ASSERT_TRUE(m_List.CreateTexture(surface));
        ASSERT_TRUE(LoadPvrIntoSurface(path, surface));
        // 16 pixels of 2 bytes give rows of 32 bytes, and both files must yield the same pixels,
        // packed or not.
        EXPECT_EQ(Level0(*surface, 32, 8), pixels);
        EXPECT_FALSE(LoadPvrIntoSurface(path, nullptr));
    }
    CSurface* surface = m_List.Add(16, 8, 0);
    EXPECT_FALSE(LoadPvrIntoSurface("missing.pvr", surface));
    EXPECT_FALSE(LoadPvrIntoSurface("", surface));
    EXPECT_FALSE(LoadPvrIntoSurface(nullptr, surface));
}

} // namespace
} // namespace bf::test
