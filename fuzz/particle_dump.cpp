// Loads arbitrary bytes as the particle library. The first byte chooses the
// form: even, the compiled dump; odd, an XML source, whose built dump must
// pass the dump check. The dump is read through a mounted pack, and a few
// of its systems are loaded and run, so that any declared values go through
// emission and simulation.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/ParticleLibrary.h"
#include "anim/ParticleSystem.h"
#include "core/GamePackWriter.h"
#include "core/VirtualFileSystem.h"
#include "platform/MessageBox.h"

namespace {

const std::string& PackPath() {
    static const std::string path = "/tmp/bf_fuzz_particle_dump_" + std::to_string(getpid()) + ".pack";
    return path;
}

void RunSystems(const bf::CParticleDeclarations& library) {
    const auto* records = reinterpret_cast<const bf::ParticleDeclaration*>(library.GetData() + 8);
    for (uint32_t i = 0; i < library.GetCount() && i < 4; ++i) {
        bf::CParticleSystem system(nullptr);
        if (!system.Load(records[i].m_Id)) continue;
        for (int step = 0; step < 4; ++step) {
            system.SetPositionXY(float(step * 7), float(step * -3));
            system.Step(uint32_t(40 * step));
        }
        system.Advance(100, 30);
        system.SetEmission(system.GetEmission() * 2);
        system.Step(16);
        volatile bool finished = system.IsFinished();
        (void)finished;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 1) {
        std::vector<bf::ParticleDeclaration> list;
        bf::CParticleDeclarations::ParseXml(bytes.data(), bytes.size(), list);
        const std::vector<uint8_t> dump = bf::CParticleDeclarations::BuildDump(list);
        if (!bf::CParticleDeclarations::CheckDump(dump.data(), dump.size())) std::abort();
        bytes.assign(dump.begin(), dump.end());
    }

    static bf::CVirtualFileSystem* files = new bf::CVirtualFileSystem;
    std::string image;
    if (!bf::BuildGamePack({{"properties/particles.bindump", bytes}}, image)) return 0;
    FILE* file = std::fopen(PackPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    if (files->Mount(PackPath().c_str())) {
        bf::CParticleDeclarations& library = bf::CParticleDeclarations::GetInstance();
        library.Load(*files);
        if (library.GetData()) RunSystems(library);
        // The library uses the pack's buffer in place: release it first.
        library.Unload();
        files->Unmount(PackPath().c_str());
    }
    std::remove(PackPath().c_str());
    platform::ClearRecordedMessageBoxes();
    return 0;
}
