/*
 * Packs texture declarations into one byte vector: the header, the surface records, one group
 * record, the index entries and then one ImageInfo block per image. Callers describe surfaces and
 * images in plain structs, where an image names its surface by index. MakeBlob turns these indices
 * into byte offsets from the start of the blob.
 */
#pragma once
// Texture declarations built in memory: a "TEX" 1 blob from a list of
// surfaces and single-frame images, for the texture suites and benchmarks.
#include <cstring>
#include <string>
#include <vector>

#include "graphics/TextureDeclarations.h"

namespace bf::test {

// Width and height are narrowed to 16 bits in the blob, so they must lie between 0 and 65535.
struct SurfaceDecl {
    std::string path;
    int width, height;
    uint16_t flags = 0;
};
struct ImageDecl {
    // MakeBlob writes the entries in the order given and does not sort them, so the caller has to
    // keep this order.
    std::string id; // ids in byte order
    int surface;    // index into the surfaces, -1 for none
};

// A "TEX" 1 blob: one group, every image a whole-surface single frame.
inline std::vector<uint8_t> MakeBlob(const std::vector<SurfaceDecl>& surfaces, const std::vector<ImageDecl>& images) {
    // Each base is the end of the section before it, so these lines fix the layout.
    const size_t surfaceBase = sizeof(TextureDumpHeader);
    const size_t groupBase = surfaceBase + surfaces.size() * sizeof(TextureSurfaceRecord);
    const size_t indexBase = groupBase + sizeof(TextureGroupRecord);
    const size_t blockBase = indexBase + images.size() * sizeof(TextureIndexEntry);
    // The vector gets its full size at once and never grows, so the pointers into it below stay
    // valid.
    std::vector<uint8_t> blob(blockBase + images.size() * ImageInfo::SizeFor(1));
    auto* header = reinterpret_cast<TextureDumpHeader*>(blob.data());
    *header = {kTextureDumpMagic, uint32_t(surfaces.size()), 1, uint32_t(images.size())};
    for (size_t i = 0; i < surfaces.size(); ++i) {
        auto* record = new (blob.data() + surfaceBase + i * sizeof(TextureSurfaceRecord)) TextureSurfaceRecord;
        record->m_Path.Assign(surfaces[i].path.c_str());
        record->m_Width = uint16_t(surfaces[i].width);
        record->m_Height = uint16_t(surfaces[i].height);
        record->m_Format = 1;
        record->m_Flags = surfaces[i].flags;
    }
    auto* group = new (blob.data() + groupBase) TextureGroupRecord;
    group->m_Id.Assign("group");
    group->m_Flags = group->m_ParentOffset = 0;
    for (size_t j = 0; j < images.size(); ++j) {
        const uint32_t blockOffset = uint32_t(blockBase + j * ImageInfo::SizeFor(1));
        auto* entry = new (blob.data() + indexBase + j * sizeof(TextureIndexEntry)) TextureIndexEntry;
        entry->m_Id.Assign(images[j].id.c_str());
        // The index entry leads to the image's block, and both carry the offset of the same group.
        entry->m_BlockOffset = blockOffset;
        entry->m_GroupOffset = uint32_t(groupBase);
        auto* info = new (blob.data() + blockOffset) ImageInfo;
        info->m_Name.Assign(images[j].id.c_str());
        std::memset(info->m_Delays, 0xFF, sizeof(info->m_Delays));
        std::memset(info->m_FrameMap, 0xFF, sizeof(info->m_FrameMap));
        // Only the single frame's delay is set; the other delays and the whole frame map keep
        // their 0xFF bytes.
        info->m_Delays[0] = 0;
        info->m_GroupOffset = uint32_t(groupBase);
        // Offset 0 can stand for no surface because the header lies there. Surface 1 would be one
        // record past surfaceBase.
        info->m_SurfaceOffset =
            images[j].surface < 0 ? 0 : uint32_t(surfaceBase + size_t(images[j].surface) * sizeof(TextureSurfaceRecord));
        if (images[j].surface >= 0) {
            info->m_FrameWidth = uint16_t(surfaces[size_t(images[j].surface)].width);
            info->m_FrameHeight = uint16_t(surfaces[size_t(images[j].surface)].height);
        }
        info->m_Columns = info->m_Rows = info->m_FrameCount = 1;
        info->m_RectCount = 1;
        info->GetFrameRects()[0] = TextureFrameRect{0, 0, 1, 1};
    }
    return blob;
}

} // namespace bf::test
