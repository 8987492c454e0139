#pragma once
// One-bit opacity masks of the declared images, run-length encoded, so that
// hit tests need not read pixels back: the "APH" 1 dump
// "properties/texturesalpha.bindump", read-only, used in place.
//
// Layout (little-endian): magic, u32 entry count, entries of 112 bytes sorted
// by image id, then the run data. A run is a u16: bits 0-14 the length in
// pixels, bit 15 the opacity (1 opaque); the runs of an entry cover its pixel
// indices from 0 upwards, row by row (order 1: x + y x width) or column by
// column (any other order: y + x x height).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedString.h"
#include "graphics/TextureDeclarationsDump.h"

namespace bf {

class CTexture;
class CVirtualFileSystem;
struct ImageInfo;

constexpr uint32_t kAlphaDumpMagic = 0x01485041u;  // "APH", revision 1
constexpr uint32_t kAlphaDumpRevision = 1;

struct AlphaMaskEntry {
    CFixedString<char, 88> m_Id;
    uint16_t m_Width;
    uint16_t m_Height;
    uint32_t m_RunOffset;  // from the start of the blob
    uint32_t m_RunLength;  // bytes
    uint8_t m_Uniform;     // non-zero: the whole image has one opacity
    uint8_t m_UniformOpacity;
    uint8_t m_Order;       // 1 row by row, else column by column
    uint8_t m_Unused;
};
static_assert(sizeof(AlphaMaskEntry) == 112, "stored alpha entry");

class CTextureAlphaMasks {
public:
    static constexpr const char* kDumpPath = "properties/texturesalpha.bindump";
    static constexpr uint32_t kHeaderSize = 8;

    // Created and loaded on first use, never destroyed.
    static CTextureAlphaMasks& GetInstance();

    CTextureAlphaMasks() = default;
    ~CTextureAlphaMasks();
    CTextureAlphaMasks(const CTextureAlphaMasks&) = delete;
    CTextureAlphaMasks& operator=(const CTextureAlphaMasks&) = delete;

    // Reads kDumpPath: false and silent when it is missing; false with a log
    // line for a wrong version or a malformed dump.
    bool Load();
    bool Load(CVirtualFileSystem& files);
    bool IsLoaded() const { return m_Memory.GetData() != nullptr; }
    // Releases the blob.
    void Unload();

    // Opacity of pixel (x, y) of the image in its logical pixels; false for
    // an image without an entry and for points past the runs.
    bool IsOpaqueAt(const CTexture& texture, int x, int y) const;
    bool IsOpaqueAt(const ImageInfo& image, int x, int y) const;
    bool IsOpaqueAt(const CFixedStringBase<char>& id, int x, int y) const;
    const AlphaMaskEntry* FindEntry(const CFixedStringBase<char>& id) const;

    const uint8_t* GetData() const { return m_Memory.GetData(); }
    uint32_t GetSize() const { return m_Memory.GetSize(); }

    // True when the bytes are a well-formed dump: the magic, entries that
    // fit, valid fixed-string ids in sorted order, and run data inside the
    // blob with an even length.
    static bool CheckDump(const uint8_t* data, std::size_t size);

private:
    CDumpMemory m_Memory;
};

// One image's opacity, row by row: opaque[x + y x width] != 0.
struct AlphaMaskImage {
    std::string m_Id;
    uint16_t m_Width = 0;
    uint16_t m_Height = 0;
    std::vector<uint8_t> m_Opaque;
};

// The dump of the given masks: entries sorted by id (a later mask with the
// same id replaces an earlier one), row-by-row runs of at most 0x7FFF pixels,
// uniform entries without runs. Ids longer than 87 bytes are cut.
std::vector<uint8_t> BuildAlphaDump(std::vector<AlphaMaskImage> masks);

// The mask of a declared image from its surface's decoded pixels (32-bit
// ARGB, row by row, fileWidth x fileHeight): the image's first frame
// rectangle sampled at the image's logical size, opaque where alpha != 0.
AlphaMaskImage BuildAlphaMask(const ImageInfo& image, const uint32_t* pixels, uint32_t fileWidth,
                              uint32_t fileHeight);

// The masks of every declared image whose surface file decodes, through
// files; images whose files cannot be read are logged and left out.
std::vector<AlphaMaskImage> BuildAlphaMasksFromDeclarations(const class CTextureDeclarations& declarations,
                                                            CVirtualFileSystem& files);

} // namespace bf
