// Arbitrary bytes as the texture declarations: checked as a dump and, when
// the checker takes them, read in place the way the texture manager reads
// them; then built as the XML source, whose blobs always pass the checker.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/VirtualFileSystem.h"
#include "graphics/TextureDeclarations.h"

namespace {

unsigned g_Sink;

bool FakeSize(bf::CVirtualFileSystem&, const char* path, uint16_t* width, uint16_t* height, uint16_t* format) {
    if (path[0] == 0) return false;
    *width = uint16_t(64 + path[0]);
    *height = uint16_t(32 + path[0]);
    *format = 1;
    return true;
}

// Every record reachable from the index: blocks, rectangles, frames, groups
// up to the top level, surfaces, and a lookup of each id.
void Walk(const std::vector<uint32_t>& storage, std::size_t size) {
    const bf::CTextureDeclarations declarations(storage.data(), uint32_t(size));
    const bf::TextureIndexEntry* index = declarations.GetFirstIndexEntry();
    for (uint32_t i = 0; i < declarations.GetImageCount(); ++i) {
        const bf::ImageInfo* image = declarations.GetImage(index[i]);
        if (!image) std::abort();
        for (uint32_t r = 0; r < image->m_RectCount; ++r) g_Sink += unsigned(image->GetFrameRects()[r].m_U1 > 0.5f);
        for (uint32_t m = 0; m < image->m_MapCount; ++m) g_Sink += unsigned(image->m_Delays[image->m_FrameMap[m]]);
        for (const bf::TextureGroupRecord* group = declarations.GetGroup(image->m_GroupOffset); group;
             group = declarations.GetGroup(group->m_ParentOffset))
            g_Sink += group->m_Id.CachedOrComputedHash();
        if (const bf::TextureSurfaceRecord* surface = declarations.GetSurface(*image))
            g_Sink += surface->m_Path.CachedOrComputedHash() + surface->m_Width;
        if (!declarations.FindImage(index[i].m_Id)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned((size + 3) / 4);
    if (size) std::memcpy(aligned.data(), data, size);
    if (bf::CTextureDeclarations::CheckDump(reinterpret_cast<const uint8_t*>(aligned.data()), size))
        Walk(aligned, size);

    static bf::CVirtualFileSystem* files = new bf::CVirtualFileSystem;
    std::vector<uint8_t> blob;
    bf::CTextureDeclarations::BuildBlob(reinterpret_cast<const char*>(data), size, blob, *files, FakeSize);
    if (!bf::CTextureDeclarations::CheckDump(blob.data(), blob.size())) std::abort();
    std::vector<uint32_t> built((blob.size() + 3) / 4);
    std::memcpy(built.data(), blob.data(), blob.size());
    Walk(built, blob.size());
    return 0;
}
