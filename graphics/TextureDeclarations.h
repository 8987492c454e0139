#pragma once
// The texture declarations: which image files exist (surfaces), how their
// images are grouped, and which named images live on them. One contiguous
// little-endian "TEX" 1 blob is both the in-memory database and the file
// "properties/resources.bindump"; when the dump is missing the same blob is
// built from "properties/resources.xml".
//
// Blob layout: a 16-byte header (magic, surface count, group count, image
// count), then without gaps the surface records (136 bytes, sorted by path),
// the group records (104 bytes, document order), the image index (104 bytes,
// sorted by id) and the image blocks (220 + 16 x rectangles bytes, in index
// order). Offsets are byte offsets from the start of the blob.
//
// A blob read from the dump is the file system's read-only memory: it is
// checked once when loaded and never written.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FixedString.h"
#include "graphics/TextureDeclarationsDump.h"

namespace bf {

class CVirtualFileSystem;

constexpr uint32_t kTextureDumpMagic = 0x01584554u;  // "TEX", revision 1
constexpr uint32_t kTextureDumpRevision = 1;
constexpr uint32_t kTextureMaxFrames = 32;   // delays and frame-map entries a block holds
constexpr uint32_t kTextureMaxParts = 512;   // "part" elements one image may declare

// Animation types of an image.
enum : uint32_t {
    kTextureAnimNone = 0,
    kTextureAnimOnce = 1,
    kTextureAnimLoop = 2,
    kTextureAnimPingPong = 3,
    kTextureAnimBackwardLoop = 4,
    kTextureAnimBackwardPingPong = 5,
};

constexpr uint16_t kTextureSurfaceNearest = 0x10;      // "!nearest" in the path
constexpr uint16_t kTextureSurfaceSizeFromFile = 0x20; // size read from the file at start
constexpr uint32_t kTextureGroupLoadOnDemand = 1;      // the group's "flags" held "load_on_demand"

struct TextureDumpHeader {
    uint32_t m_Magic;
    uint32_t m_SurfaceCount;
    uint32_t m_GroupCount;
    uint32_t m_ImageCount;
};

struct TextureSurfaceRecord {
    CFixedString<char, 120> m_Path;
    uint16_t m_Width;
    uint16_t m_Height;
    uint16_t m_Format;  // pixel-format code of the surface
    uint16_t m_Flags;   // kTextureSurface*
};

struct TextureGroupRecord {
    CFixedString<char, 88> m_Id;
    uint32_t m_Flags;         // kTextureGroupLoadOnDemand
    uint32_t m_ParentOffset;  // enclosing group's record, 0 at the top level
};

struct TextureIndexEntry {
    CFixedString<char, 88> m_Id;
    uint32_t m_BlockOffset;
    uint32_t m_GroupOffset;
};

struct TextureFrameRect {
    float m_U0, m_V0, m_U1, m_V1;  // texture coordinates of the surface
};

// The image block, also the information block of a texture handle. The
// frame rectangles follow the fixed part directly.
struct ImageInfo {
    CFixedString<char, 88> m_Name;
    uint32_t m_AnimType;
    uint32_t m_Flags;
    uint16_t m_FrameWidth;
    uint16_t m_FrameHeight;
    int16_t m_Delays[kTextureMaxFrames];   // ms; -1 ends a shorter list
    int8_t m_FrameMap[kTextureMaxFrames];  // frame indices in play order; -1 ends a shorter list
    uint32_t m_GroupOffset;
    uint32_t m_SurfaceOffset;  // 0 when the image's path named no surface
    uint8_t m_Columns;
    uint8_t m_Rows;
    uint8_t m_FrameCount;  // number of delays
    uint8_t m_MapCount;
    int16_t m_TotalDuration;  // sum of m_Delays[m_FrameMap[i]]
    uint16_t m_RectCount;

    static constexpr std::size_t kFixedSize = 220;
    static constexpr std::size_t SizeFor(std::size_t rects) { return kFixedSize + rects * sizeof(TextureFrameRect); }
    // The rectangles start at byte 220; the address goes through an integer
    // so that the compiler does not bound accesses to the fixed part.
    TextureFrameRect* GetFrameRects() {
        return reinterpret_cast<TextureFrameRect*>(reinterpret_cast<std::uintptr_t>(this) + kFixedSize);
    }
    const TextureFrameRect* GetFrameRects() const {
        return reinterpret_cast<const TextureFrameRect*>(reinterpret_cast<std::uintptr_t>(this) + kFixedSize);
    }
};

static_assert(sizeof(TextureDumpHeader) == 16);
static_assert(sizeof(TextureSurfaceRecord) == 136, "stored surface record");
static_assert(sizeof(TextureGroupRecord) == 104, "stored group record");
static_assert(sizeof(TextureIndexEntry) == 104, "stored index entry");
static_assert(sizeof(TextureFrameRect) == 16);
static_assert(sizeof(ImageInfo) == ImageInfo::kFixedSize, "stored image block");
static_assert(alignof(ImageInfo) == 4, "blocks sit at 4-byte offsets of the blob");

// Reads the size and pixel-format code of an image file while the blob is
// built from XML (images declared without parts). False when the file cannot
// be read.
typedef bool (*TextureImageSizeReader)(CVirtualFileSystem& files, const char* path, uint16_t* width,
                                       uint16_t* height, uint16_t* format);
// The reader of the program: the PVR header for ".pvr" and ".pvrlzo" paths,
// else the image decoders' size probe with format code 1.
bool ReadTextureImageSize(CVirtualFileSystem& files, const char* path, uint16_t* width, uint16_t* height,
                          uint16_t* format);

class CTextureDeclarations {
public:
    static constexpr const char* kDumpPath = "properties/resources.bindump";
    static constexpr const char* kXmlPath = "properties/resources.xml";

    // Created empty on first use, never destroyed.
    static CTextureDeclarations& GetInstance();

    CTextureDeclarations();
    // Over given data (not owned, not copied); the data must be a valid blob.
    CTextureDeclarations(const void* data, uint32_t size);
    ~CTextureDeclarations();
    CTextureDeclarations(const CTextureDeclarations&) = delete;
    CTextureDeclarations& operator=(const CTextureDeclarations&) = delete;

    // LoadFile(kDumpPath).
    bool Load();
    bool Load(CVirtualFileSystem& files);
    // Frees a previous blob, then takes the dump at path when the file
    // exists (false for a wrong version or a malformed dump), else builds
    // from kXmlPath.
    bool LoadFile(const char* path);
    bool LoadFile(const char* path, CVirtualFileSystem& files);
    // Builds the blob from an XML source; false when the file does not exist.
    bool BuildFromXml(const char* path);
    bool BuildFromXml(const char* path, CVirtualFileSystem& files);
    // Writes a blob built from XML, unchanged, to kDumpPath (below the current
    // folder); false for a blob read from the dump or when writing fails.
    bool SaveDump() const;
    void Unload();

    // The blob, null when empty.
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    // True when the blob was built from XML.
    bool IsOwned() const { return m_Owned; }

    uint32_t GetSurfaceCount() const;
    uint32_t GetGroupCount() const;
    uint32_t GetImageCount() const;
    const TextureSurfaceRecord* GetFirstSurface() const;
    const TextureGroupRecord* GetFirstGroup() const;
    const TextureIndexEntry* GetFirstIndexEntry() const;
    // The bytes at an offset of the blob; null when empty or out of range.
    const void* GetPointer(uint32_t offset) const;
    const ImageInfo* GetImage(const TextureIndexEntry& entry) const;
    // The surface record an image names; null for offset 0.
    const TextureSurfaceRecord* GetSurface(const ImageInfo& image) const;
    const TextureGroupRecord* GetGroup(uint32_t offset) const;

    // Binary search of the image index; null when the id is not declared.
    const TextureIndexEntry* FindImage(const CFixedStringBase<char>& id) const;
    const TextureIndexEntry* FindImage(const char* id) const;

    // True when the bytes are a well-formed blob: the magic, counts whose
    // records fit, valid fixed strings, offsets that name records of the
    // right kind, image blocks inside the blob with counts they can hold,
    // map entries naming existing frames, and a sorted index.
    static bool CheckDump(const uint8_t* data, std::size_t size);
    // The blob of an XML document; sizeReader reads the files of images
    // declared without parts through files. Returns what the XML reader
    // returns.
    static bool BuildBlob(const char* xml, std::size_t size, std::vector<uint8_t>& blob, CVirtualFileSystem& files,
                          TextureImageSizeReader sizeReader = ReadTextureImageSize);

private:
    const uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    bool m_Owned = false;
    CDumpMemory m_Memory;  // holds m_Data unless it was given to the constructor
};

} // namespace bf
