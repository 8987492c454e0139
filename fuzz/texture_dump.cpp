// Arbitrary bytes as the texture declarations, and as the image files they
// name. The input is the declarations, optionally followed by "\n#image\n"
// and the bytes of an image file, which a mounted pack holds as
// "img/palette.png", "i.png", "i.jpg", "i.pvr" and "i.pvrlzo". The
// declarations are checked as a dump and built as the XML source with the
// program's own image-size reader (whose blob must always pass the check);
// each accepted blob is given to the texture manager, which builds its
// textures, answers the lookups of every image and its frames, and loads
// the small surfaces on the null device.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "platform/MessageBox.h"

namespace {

// Bigger surfaces only make the run slower.
constexpr int kMaxLoadedPixels = 1 << 16;

volatile float g_Sink;

void UseTextures(const std::vector<uint32_t>& storage, size_t size) {
    const bf::CTextureDeclarations declarations(storage.data(), uint32_t(size));
    bf::CTextureManager& manager = bf::CTextureManager::GetInstance();
    manager.ResetForTests();
    manager.BuildTextures(declarations);
    const bf::TextureIndexEntry* index = declarations.GetFirstIndexEntry();
    for (uint32_t i = 0; i < declarations.GetImageCount(); ++i) {
        bf::CTexture* texture = manager.GetTexture(index[i].m_Id.Chars());
        if (!texture)
            continue;
        float sum = float(texture->GetWidth() + texture->GetHeight()) + texture->GetUVRect().width;
        const bf::ImageInfo* info = texture->GetInfo();
        const int frames = info ? int(info->m_FrameCount) : 0;
        for (int n = -1; n <= frames && n < 64; ++n)
            sum += texture->GetFrameRect(n).x + float(texture->GetFrameStartTime(n));
        for (int time : {-1, 0, 1, 29, 30, 1000, 65535, 1 << 30})
            sum += float(texture->GetFrameAtTime(time));
        sum += float(texture->IsMultiFrame());
        g_Sink = sum;
        bf::CSurface* surface = texture->GetSurface();
        if (surface && !surface->PeekD3DTexture() &&
            int64_t(surface->GetWidth()) * surface->GetHeight() <= kMaxLoadedPixels)
            manager.LoadSurface(surface);
    }
    manager.ResetForTests();
}

std::vector<uint32_t> Aligned(const void* data, size_t size) {
    std::vector<uint32_t> words((size + 3) / 4);
    if (size)
        std::memcpy(words.data(), data, size);
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::fuzz::UseNullDevice();
    const std::vector<std::string> parts = bf::fuzz::SplitInput(data, size, "\n#image\n", 2);
    const std::string& declared = parts[0];
    const std::string& image = parts[1];
    bf::CVirtualFileSystem& files = bf::CVirtualFileSystem::GetInstance();
    {
        bf::fuzz::CScopedPack pack(files, {{"img/palette.png", image},
                                           {"i.png", image},
                                           {"i.jpg", image},
                                           {"i.pvr", image},
                                           {"i.pvrlzo", image}});
        if (pack.IsMounted()) {
            const std::vector<uint32_t> dump = Aligned(declared.data(), declared.size());
            if (bf::CTextureDeclarations::CheckDump(reinterpret_cast<const uint8_t*>(dump.data()), declared.size()))
                UseTextures(dump, declared.size());

            std::vector<uint8_t> blob;
            bf::CTextureDeclarations::BuildBlob(declared.data(), declared.size(), blob, files);
            if (!bf::CTextureDeclarations::CheckDump(blob.data(), blob.size()))
                std::abort();
            UseTextures(Aligned(blob.data(), blob.size()), blob.size());
        }
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
