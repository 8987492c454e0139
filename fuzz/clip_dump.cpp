// Loads arbitrary bytes as the clip library. The first byte chooses the
// form: even, the compiled dump, read through a mounted pack and used in
// place; odd, an XML source, whose built library must pass the dump check.
// Every clip of an accepted library is then walked to its last point.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/ClipLibrary.h"
#include "core/GamePackWriter.h"
#include "core/VirtualFileSystem.h"
#include "platform/MessageBox.h"

namespace {

const std::string& PackPath() {
    static const std::string path = "/tmp/bf_fuzz_clip_dump_" + std::to_string(getpid()) + ".pack";
    return path;
}

volatile uint32_t g_Sink;

void Walk(const bf::CClipDeclarations& library) {
    const uint8_t* blob = library.GetData();
    const auto* index = reinterpret_cast<const bf::ClipIndexEntry*>(blob + 8);
    for (uint32_t i = 0; i < library.GetCount(); ++i) {
        const bf::ClipDeclaration* clip = library.Find(index[i].m_Id);
        if (!clip) clip = reinterpret_cast<const bf::ClipDeclaration*>(blob + index[i].m_Offset);
        for (const bf::ClipItemDeclaration* item = clip->GetFirstItem(); item->m_Size != 0;
             item = bf::ClipDeclaration::GetNextItem(item)) {
            uint32_t sum = item->m_Id.GetLength() + item->m_PathId.GetLength();
            if (item->m_Kind == bf::ClipItemPath) {
                const auto* path = reinterpret_cast<const bf::ClipPathDeclaration*>(item->GetPayload());
                for (unsigned p = 0; p < path->m_PointCount; ++p) sum += uint32_t(path->GetPoints()[p].m_Anchor.x);
            }
            for (unsigned k = 0; k < item->m_KeyPointCount; ++k) sum += uint32_t(item->GetKeyPoints()[k].m_Time);
            for (unsigned k = 0; k < item->m_SoundPointCount; ++k) sum += item->GetSoundPoints()[k].m_Id.GetLength();
            for (unsigned k = 0; k < item->m_EventPointCount; ++k) sum += item->GetEventPoints()[k].m_Id.GetLength();
            g_Sink = sum;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 1) {
        bf::CClipDeclarations::ClipMap map;
        bf::CClipDeclarations::ParseXml(bytes.data(), bytes.size(), map);
        const std::vector<uint8_t> blob = bf::CClipDeclarations::BuildBlob(map);
        if (!bf::CClipDeclarations::CheckDump(blob.data(), blob.size())) std::abort();
        platform::ClearRecordedMessageBoxes();
        return 0;
    }

    static bf::CVirtualFileSystem* files = new bf::CVirtualFileSystem;
    std::string image;
    if (!bf::BuildGamePack({{"properties/clips.bindump", bytes}}, image)) return 0;
    FILE* file = std::fopen(PackPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    if (files->Mount(PackPath().c_str())) {
        bf::CClipDeclarations library;
        library.Load(*files);
        if (library.GetData()) Walk(library);
        files->Unmount(PackPath().c_str());
    }
    std::remove(PackPath().c_str());
    platform::ClearRecordedMessageBoxes();
    return 0;
}
