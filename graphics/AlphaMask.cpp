// Opacity masks of the declared images: the "APH" dump and its hit test, and
// the builder the alpha compiler uses.
#include "graphics/AlphaMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "core/Log.h"
#include "core/VirtualFileSystem.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Texture.h"
#include "graphics/TextureDeclarations.h"

namespace bf {

namespace {

constexpr const char* kChannel = "textures_alpha";
constexpr uint32_t kEntrySize = sizeof(AlphaMaskEntry);
// A run is 16 bits: the top bit says opaque, the other 15 count pixels. 0x8003 is three opaque
// pixels, 0x0003 three transparent ones.
constexpr uint16_t kRunOpaque = 0x8000;
constexpr uint16_t kRunLengthMask = 0x7FFF;

// Copied with memcpy since p may be unaligned; the value is read in the machine's own byte order,
// as BuildAlphaDump stores it.
uint16_t ReadU16(const uint8_t* p) {
    uint16_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint32_t ReadU32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

} // namespace

// Loads the dump on the first call and keeps the object until the process ends, so the destructor
// does not run for it. When that load fails the instance stays, without masks, and later calls do
// not try again.
CTextureAlphaMasks& CTextureAlphaMasks::GetInstance() {
    static CTextureAlphaMasks* instance = [] {
        auto* masks = new CTextureAlphaMasks();
        masks->Load();
        return masks;
    }();
    return *instance;
}

CTextureAlphaMasks::~CTextureAlphaMasks() { Unload(); }

bool CTextureAlphaMasks::Load() { return Load(CVirtualFileSystem::GetInstance()); }

bool CTextureAlphaMasks::Load(CVirtualFileSystem& files) {
    // The old masks go first, so a failed load leaves none rather than the previous ones.
    Unload();
    uint32_t size = 0;
    const char* data = files.ReadFile(kDumpPath, &size);
    if (!data) return false;
    uint32_t magic = 0;
    if (!m_Memory.TakeFile(data, size, files, CheckDump, &magic)) {
        CLog::GetInstance().Print(kChannel, 3,
                                  "Textures alpha bindump is corrupted or has another version. Current revision: %u, "
                                  "bindump's revision%u",
                                  unsigned(kAlphaDumpRevision), unsigned(magic >> 24));
        return false;
    }
    return true;
}

void CTextureAlphaMasks::Unload() { m_Memory.Release(); }

// FindEntry and IsOpaqueAt trust the table and the run ranges they read, so the magic, the table's
// size, the ids and the ranges are settled here. Ids must ascend; equal neighbours pass.
bool CTextureAlphaMasks::CheckDump(const uint8_t* data, std::size_t size) {
    if (!data || size < kHeaderSize || size > UINT32_MAX || ReadU32(data) != kAlphaDumpMagic) return false;
    const uint32_t count = ReadU32(data + 4);
    // Widened to 64 bits so that a huge count cannot wrap to a small table size and pass.
    if (kHeaderSize + uint64_t(count) * kEntrySize > size) return false;
    AlphaMaskEntry previous{};
    for (uint32_t i = 0; i < count; ++i) {
        // Read through a copy: the bytes need not be aligned here.
        AlphaMaskEntry entry;
        std::memcpy(static_cast<void*>(&entry), data + kHeaderSize + std::size_t(i) * kEntrySize, kEntrySize);
        if (!IsValidStoredString(entry.m_Id, 88) || (i > 0 && previous.m_Id.Compare(entry.m_Id) > 0)) return false;
        // Run lengths are in bytes, two a run, hence even. Uniform entries are exempt because
        // IsOpaqueAt answers for them without reading runs.
        if (!entry.m_Uniform &&
            (entry.m_RunLength % 2 != 0 || uint64_t(entry.m_RunOffset) + entry.m_RunLength > size))
            return false;
        previous = entry;
    }
    return true;
}

const AlphaMaskEntry* CTextureAlphaMasks::FindEntry(const CFixedStringBase<char>& id) const {
    const uint8_t* data = m_Memory.GetData();
    if (!data) return nullptr;
    return FindEntryById(reinterpret_cast<const AlphaMaskEntry*>(data + kHeaderSize), ReadU32(data + 4), id);
}

bool CTextureAlphaMasks::IsOpaqueAt(const CTexture& texture, int x, int y) const {
    const ImageInfo* info = texture.GetInfo();
    return info && IsOpaqueAt(*info, x, y);
}

bool CTextureAlphaMasks::IsOpaqueAt(const ImageInfo& image, int x, int y) const {
    return IsOpaqueAt(image.m_Name, x, y);
}

// Walks the runs, adding up lengths until the sum passes the pixel's index. In row order with
// width 4, point (1, 2) is index 9; runs 0x0006 and 0x8006 end at 6 and 12, so the second one
// decides and the pixel is opaque. An unknown id, or an index past the last run, is not opaque.
bool CTextureAlphaMasks::IsOpaqueAt(const CFixedStringBase<char>& id, int x, int y) const {
    const AlphaMaskEntry* entry = FindEntry(id);
    if (!entry) return false;
    if (entry->m_Uniform) return entry->m_UniformOpacity != 0;
    // In 64 bits, so that a point outside the image cannot wrap around onto
    // a pixel inside it; a negative index is past every run.
    const int64_t index = entry->m_Order == 1 ? int64_t(x) + int64_t(y) * entry->m_Width
                                              : int64_t(y) + int64_t(x) * entry->m_Height;
    if (index < 0) return false;
    const uint8_t* run = m_Memory.GetData() + entry->m_RunOffset;
    const uint8_t* end = run + entry->m_RunLength;
    uint64_t runEnd = 0;
    for (; run + 2 <= end; run += 2) {
        const uint16_t value = ReadU16(run);
        runEnd += value & kRunLengthMask;
        if (uint64_t(index) < runEnd) return (value & kRunOpaque) != 0;
    }
    return false;
}

// Cuts each id to its stored form before sorting, since two long ids may become equal; the later
// mask then replaces the earlier one. An entry is either uniform, with no runs, or has a
// row-by-row list of them, and the blob holds header, entries and runs in that order.
std::vector<uint8_t> BuildAlphaDump(std::vector<AlphaMaskImage> masks) {
    std::map<std::string, AlphaMaskImage> sorted;  // byte order of the stored ids
    for (AlphaMaskImage& mask : masks) {
        CFixedString<char, 88> id;
        id.AssignChars(mask.m_Id.data(), std::min(mask.m_Id.size(), std::strlen(mask.m_Id.c_str())));
        sorted[std::string(id.Chars(), id.GetLength())] = std::move(mask);
    }
    std::vector<AlphaMaskEntry> entries;
    std::vector<uint16_t> runs;
    for (const auto& item : sorted) {
        const AlphaMaskImage& mask = item.second;
        AlphaMaskEntry entry{};
        entry.m_Id.AssignChars(item.first.data(), item.first.size());
        entry.m_Id.ComputeHash();
        entry.m_Width = mask.m_Width;
        entry.m_Height = mask.m_Height;
        // Order 1 means row by row, index x + y * width, which is how BuildAlphaMask fills
        // m_Opaque.
        entry.m_Order = 1;
        // The smaller count keeps reads inside a flag array shorter than the image. With no pixels
        // at all the mask counts as uniform and transparent.
        const std::size_t pixels = std::min(mask.m_Opaque.size(), std::size_t(mask.m_Width) * mask.m_Height);
        bool uniform = true;
        for (std::size_t i = 1; i < pixels && uniform; ++i) uniform = (mask.m_Opaque[i] != 0) == (mask.m_Opaque[0] != 0);
        entry.m_RunOffset = uint32_t(runs.size() * 2);  // relative until the entries are counted
        if (uniform) {
            entry.m_Uniform = 1;
            entry.m_UniformOpacity = pixels > 0 && mask.m_Opaque[0] != 0 ? 1 : 0;
        } else {
            std::size_t i = 0;
            while (i < pixels) {
                const bool opaque = mask.m_Opaque[i] != 0;
                std::size_t length = 1;
                // A run stops at 32767 pixels, the most 15 bits hold: 40000 opaque pixels become
                // 0xFFFF and 0x9C41, the latter for the remaining 7233.
                while (i + length < pixels && length < kRunLengthMask && (mask.m_Opaque[i + length] != 0) == opaque)
                    ++length;
                runs.push_back(uint16_t(length | (opaque ? kRunOpaque : 0)));
                i += length;
            }
            entry.m_RunLength = uint32_t(runs.size() * 2 - entry.m_RunOffset);
        }
        entries.push_back(entry);
    }
    const uint32_t runStart = CTextureAlphaMasks::kHeaderSize + uint32_t(entries.size()) * kEntrySize;
    std::vector<uint8_t> blob(runStart + runs.size() * 2);
    const uint32_t header[2] = {kAlphaDumpMagic, uint32_t(entries.size())};
    std::memcpy(blob.data(), header, sizeof(header));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The entry count now fixes where the runs begin, so offsets within the runs become
        // offsets from the start of the blob, as IsOpaqueAt reads them.
        entries[i].m_RunOffset += runStart;
        std::memcpy(blob.data() + CTextureAlphaMasks::kHeaderSize + i * kEntrySize, &entries[i], kEntrySize);
    }
    if (!runs.empty()) std::memcpy(blob.data() + runStart, runs.data(), runs.size() * 2);
    return blob;
}

// Marks a pixel opaque when its alpha, the top byte, is anything but zero. The mask covers the
// first frame, or the whole file when the image has no rectangles. Without file pixels it keeps
// its full size and is wholly transparent.
AlphaMaskImage BuildAlphaMask(const ImageInfo& image, const uint32_t* pixels, uint32_t fileWidth,
                              uint32_t fileHeight) {
    AlphaMaskImage mask;
    mask.m_Id.assign(image.m_Name.Chars(), image.m_Name.GetLength());
    mask.m_Width = image.m_FrameWidth;
    mask.m_Height = image.m_FrameHeight;
    mask.m_Opaque.assign(std::size_t(mask.m_Width) * mask.m_Height, 0);
    if (!pixels || fileWidth == 0 || fileHeight == 0) return mask;
    const TextureFrameRect rect = image.m_RectCount > 0 ? image.GetFrameRects()[0] : TextureFrameRect{0, 0, 1, 1};
    // Each logical pixel samples the file pixel under its centre, so a file
    // stored at another resolution than the image still maps onto it.
    const double left = double(rect.m_U0) * fileWidth, top = double(rect.m_V0) * fileHeight;
    // A 2-pixel image over the full width of a 4-pixel file has a step of 2 and samples columns 1
    // and 3.
    const double stepX = (double(rect.m_U1) - rect.m_U0) * fileWidth / std::max<uint32_t>(mask.m_Width, 1);
    const double stepY = (double(rect.m_V1) - rect.m_V0) * fileHeight / std::max<uint32_t>(mask.m_Height, 1);
    // NaN and negative values give 0, and values past the edge give the last pixel; limit - 1
    // cannot wrap, as zero file sizes have returned above.
    const auto clampTo = [](double v, uint32_t limit) {
        if (!(v >= 0)) return uint32_t(0);
        return v >= limit ? limit - 1 : uint32_t(v);
    };
    for (uint32_t y = 0; y < mask.m_Height; ++y) {
        const uint32_t sy = clampTo(std::floor(top + (y + 0.5) * stepY), fileHeight);
        for (uint32_t x = 0; x < mask.m_Width; ++x) {
            const uint32_t sx = clampTo(std::floor(left + (x + 0.5) * stepX), fileWidth);
            mask.m_Opaque[std::size_t(y) * mask.m_Width + x] = (pixels[std::size_t(sy) * fileWidth + sx] >> 24) != 0;
        }
    }
    return mask;
}

// Images without a surface, or whose file cannot be decoded, are left out, so the result can be
// shorter than the declarations and must not be indexed like them.
std::vector<AlphaMaskImage> BuildAlphaMasksFromDeclarations(const CTextureDeclarations& declarations,
                                                            CVirtualFileSystem& files) {
    std::vector<AlphaMaskImage> masks;
    // Each surface file is decoded once, however many images it holds.
    std::map<uint32_t, std::unique_ptr<CImageBuffer>> decoded;
    const TextureIndexEntry* entries = declarations.GetFirstIndexEntry();
    for (uint32_t i = 0; i < declarations.GetImageCount(); ++i) {
        const ImageInfo* image = declarations.GetImage(entries[i]);
        const TextureSurfaceRecord* surface = image ? declarations.GetSurface(*image) : nullptr;
        if (!surface) continue;
        auto found = decoded.find(image->m_SurfaceOffset);
        if (found == decoded.end()) {
            auto buffer = std::make_unique<CImageBuffer>();
            const char* path = surface->m_Path.Chars();
            const char* dot = std::strrchr(path, '.');
            uint32_t size = 0;
            const char* data = files.ReadFile(path, &size);
            bool ok = false;
            // The comparison is case-sensitive: .png and .PNG are taken, while .Png finds no
            // decoder and ends in the warning below.
            if (data && dot && (std::strcmp(dot, ".png") == 0 || std::strcmp(dot, ".PNG") == 0)) {
                misc::imagelib::CPNGDecoder png;
                ok = png.DecodeFromMemory(data, size, *buffer);
            } else if (data && dot && (std::strcmp(dot, ".jpg") == 0 || std::strcmp(dot, ".JPG") == 0)) {
                misc::imagelib::CJPEGDecoder jpeg;
                ok = jpeg.DecodeFromMemory(data, size, *buffer);
            }
            if (data) files.FreeFile(data);
            if (!ok) {
                CLog::GetInstance().Print(kChannel, 2, "Cannot read the pixels of \"%s\"", path);
                buffer.reset();
            }
            // A failed file is stored as null, so other images on that surface are skipped without
            // another read or warning.
            found = decoded.emplace(image->m_SurfaceOffset, std::move(buffer)).first;
        }
        if (!found->second) continue;
        const CImageBuffer& pixels = *found->second;
        masks.push_back(BuildAlphaMask(*image, pixels.pixels, uint32_t(pixels.width), uint32_t(pixels.height)));
    }
    return masks;
}

} // namespace bf
