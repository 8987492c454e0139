// Arbitrary bytes as a ".pvr" and as a ".pvrlzo" file of a mounted pack, read
// the way the texture manager reads them: the header reader, CPvrFile, and
// the upload into a surface of the file's size and format on the null
// device, which must also refuse the file for a surface of another size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "graphics/Pvr.h"
#include "graphics/PvrFile.h"
#include "graphics/Surface.h"
#include "platform/MessageBox.h"

namespace {

// Bigger surfaces only make the run slower.
constexpr uint32_t kMaxSide = 512;

void Upload(const char* path) {
    int width = 0, height = 0;
    uint8_t format = 0;
    bf::ReadPvrHeader(path, &width, &height, &format);
    bf::CPvrFile file(path);
    bf::SPvrHeader header;
    if (!file.Data() || !bf::ParsePvrHeader(file.Data(), file.Size(), header))
        return;
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide)
        return;
    bf::CSurfaceList surfaces;
    for (const uint32_t shrink : {0u, 1u}) {
        const int w = int(header.width) - int(shrink && header.width > 1);
        bf::CSurface* surface = surfaces.Add(w, int(header.height), 0);
        surface->SetFormat(header.format);
        if (!surfaces.CreateTexture(surface))
            continue;
        const bool uploaded = bf::UploadPvr(file.Data(), file.Size(), surface);
        if (uploaded && w != int(header.width))
            std::abort();  // an upload into a surface of another size
        bf::LoadPvrIntoSurface(path, surface);
    }
    surfaces.ReleaseAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::fuzz::UseNullDevice();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bf::CVirtualFileSystem& files = bf::CVirtualFileSystem::GetInstance();
    {
        bf::fuzz::CScopedPack pack(files, {{"t.pvr", bytes}, {"t.pvrlzo", bytes}});
        if (pack.IsMounted()) {
            Upload("t.pvr");
            Upload("t.pvrlzo");
        }
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
