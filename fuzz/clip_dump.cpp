// Loads arbitrary bytes as the clip library. The first byte chooses the
// form: even, the compiled dump; odd, an XML source, whose built library
// must pass the dump check and is then stored as the dump. The dump is read
// through a mounted pack into the process's library, and every clip of it
// (up to a few dozen) is built with its hidden items, every kind of item and
// path, played along its tracks, copied, searched and drawn on the null
// device.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/Clip.h"
#include "anim/ClipLibrary.h"
#include "anim/PathObject.h"
#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "graphics/Renderer.h"
#include "platform/MessageBox.h"

namespace {

constexpr uint32_t kMaxClips = 32;

void PlayClips(const bf::CClipDeclarations& library, bf::CRenderer& renderer) {
    const auto* index = reinterpret_cast<const bf::ClipIndexEntry*>(library.GetData() + 8);
    for (uint32_t i = 0; i < library.GetCount() && i < kMaxClips; ++i) {
        bf::misc::anim::CClip clip;
        if (!clip.Load(index[i].m_Id, true))
            continue;
        clip.SetSize(bf::CVector2(clip.GetSize().x * 2 + 1, clip.GetSize().y + 3));
        clip.Play();
        for (int ms : {0, 15, 250, 1000, 60000}) {
            clip.AdvanceTo(ms);
            clip.Update();
        }
        clip.SetTime(33);
        bf::misc::anim::CClip copy(clip);
        copy.Update();
        if (renderer.BeginFrame()) {
            clip.Draw(renderer);
            copy.SetAngle(0.5f);
            copy.SetFlags(3);
            copy.Draw(renderer);
            renderer.EndFrame();
        }
        for (const bf::misc::anim::CClipObject* object : clip.GetObjects())
            copy.FindObject(object->GetId().Chars());
        for (const bf::misc::anim::CPathObject& path : clip.GetPaths())
            copy.FindPath(path.GetId().Chars());
        clip.Stop();
        clip.RefreshResources();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 1) {
        bf::CClipDeclarations::ClipMap map;
        bf::CClipDeclarations::ParseXml(bytes.data(), bytes.size(), map);
        const std::vector<uint8_t> blob = bf::CClipDeclarations::BuildBlob(map);
        if (!bf::CClipDeclarations::CheckDump(blob.data(), blob.size()))
            std::abort();
        bytes.assign(blob.begin(), blob.end());
    }
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    bf::misc::anim::CClip::SetBuildHiddenItems(true);
    bf::CVirtualFileSystem& files = bf::CVirtualFileSystem::GetInstance();
    bf::CClipDeclarations& library = bf::CClipDeclarations::GetInstance();
    {
        bf::fuzz::CScopedPack pack(files, {{"properties/clips.bindump", bytes}});
        if (pack.IsMounted()) {
            library.Load(files);
            if (library.GetData())
                PlayClips(library, renderer);
        }
        // The library holds the pack's memory: let it go (to an empty
        // library, read from a file system without packs) before the unmount.
        static bf::CVirtualFileSystem* const nothing = new bf::CVirtualFileSystem;
        library.Load(*nothing);
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
