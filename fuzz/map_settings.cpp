// Reads arbitrary bytes as the travel map's settings and its save block: the
// bytes up to the first NUL are the XML of "map_settings.xml", the rest is
// the block. The reader keeps at most 7 pages of 15 signs; the map opens,
// draws and takes clicks and hover on any settings. A block the loader
// accepts must save and load back to the same bytes; one it refuses must
// leave the map as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Settings.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/play/overlays/GameMap.h"
#include "platform/MessageBox.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace {

std::vector<uint8_t> Save(const game::CGameMap& map) {
    qe::CStateWriter writer;
    writer.Allocate(map.GetSavedSize());
    map.SaveState(writer);
    if (writer.HasFailed() || writer.GetLength() != map.GetSavedSize()) std::abort();
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    const uint8_t* end = data + size;
    const uint8_t* split = std::find(data, end, uint8_t(0));
    game::CGameMap map;
    bf::core::CSettings document;
    if (document.ParseXml(reinterpret_cast<const char*>(data), size_t(split - data)))
        if (const bf::core::CSettingsGroup* root = document.FindFirstChild()) map.ReadSettings(*root);
    if (map.GetPageCount() < 0 || map.GetPageCount() > game::CGameMap::kPageCount) std::abort();
    for (int k = 0; k < game::CGameMap::kPageCount; ++k) {
        const int signs = map.GetMapPage(k).signCount;
        if (signs < 0 || signs > game::CGameMap::kSignsPerPage) std::abort();
        map.SetPage(k);
        map.OpenScene(map.GetMapPage(k).signs[0].id);
    }
    map.SetPage(0);
    map.Open();
    map.Draw(renderer);
    for (const bf::CPoint point : {bf::CPoint(0, 0), bf::CPoint(150, 150), bf::CPoint(220, 685), bf::CPoint(1120, 20)}) {
        map.OnMouseMove(point);
        map.OnClick(point);
    }
    map.CloseNow();

    const std::vector<uint8_t> before = Save(map);
    const uint8_t* block = split == end ? end : split + 1;
    qe::CStateReader reader(block, int(end - block));
    if (map.LoadState(reader)) {
        if (map.GetPage() < 0 || map.GetPage() >= game::CGameMap::kPageCount) std::abort();
        const std::vector<uint8_t> saved = Save(map);
        qe::CStateReader again(saved.data(), int(saved.size()));
        if (!map.LoadState(again) || Save(map) != saved) std::abort();
        map.Open();
        map.Draw(renderer);
    } else if (Save(map) != before) {
        std::abort();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
