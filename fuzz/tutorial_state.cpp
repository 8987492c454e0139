// Loads arbitrary bytes as the tutorial's save block. A block the loader
// accepts must save and load back to the same bytes, and the tutorial must
// then set its state up, draw, and take clicks, hover and frames without a
// panel or a scene; one it refuses must leave the tutorial as it was.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "game/play/overlays/Tutorial.h"
#include "platform/MessageBox.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace {

std::vector<uint8_t> Save(const game::CTutorial& tutorial) {
    qe::CStateWriter writer;
    writer.Allocate(tutorial.GetStateSize());
    tutorial.SaveState(writer);
    if (writer.HasFailed()) std::abort();
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    static game::CTutorial* tutorial = new game::CTutorial;
    const std::vector<uint8_t> before = Save(*tutorial);
    qe::CStateReader reader(data, int(size));
    if (tutorial->LoadState(reader)) {
        if (tutorial->GetPage() < 0 || tutorial->GetPage() >= game::CTutorial::kMaxPages) std::abort();
        const std::vector<uint8_t> saved = Save(*tutorial);
        qe::CStateReader again(saved.data(), int(saved.size()));
        if (!tutorial->LoadState(again) || Save(*tutorial) != saved) std::abort();
        tutorial->SetupState(false);
        tutorial->OnSceneChanged(nullptr);
        for (int frame = 0; frame < 3; ++frame) tutorial->Update();
        tutorial->Draw(renderer);
        tutorial->OnMouseMove(bf::CPoint(10, 10));
        tutorial->OnClick(bf::CPoint(10, 10));
        tutorial->OnLevelStart();
    } else if (Save(*tutorial) != before) {
        std::abort();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
