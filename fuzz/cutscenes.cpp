// Reads arbitrary bytes as the cut-scene list and plays every cut-scene it
// names through its videos on the null device: a frame of updates at a
// time, a click on the skip hint, a draw, until it stops. The player never
// holds more than its video limit and always comes back to idle.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/play/overlays/CutscenePlayer.h"
#include "graphics/Renderer.h"
#include "platform/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    const char* text = reinterpret_cast<const char*>(data);
    bf::core::CSettings document;
    document.ParseXml(text, size);
    std::vector<std::string> ids;
    const bf::core::CSettingsGroup* root = document.FindFirstChild();
    for (const bf::core::CSettingsGroup* entry = root ? root->FindFirstChild() : nullptr; entry && ids.size() < 8;
         entry = entry->FindNextSibling())
        ids.push_back(entry->GetValue("id"));

    game::CCutscenePlayer player;
    player.ParseList(text, size);
    for (const std::string& id : ids) {
        const qe::RecordName name(id.c_str());
        player.HasBackgroundSound(name);
        player.HasNoBlackIn(name);
        player.HasNoBlackOut(name);
        player.PlayFromGallery(name);
        for (int frame = 0; frame < 40 && player.IsPlaying(); ++frame) {
            if (player.GetVideoCount() > game::CCutscenePlayer::kMaxVideos) std::abort();
            const bf::CRect& skip = player.GetSkipRect();
            player.OnMouseMove(bf::CPoint(skip.x, skip.y));
            player.OnClick(bf::CPoint(skip.x, skip.y));
            player.Update();
            if (renderer.BeginFrame()) {
                player.Draw(renderer);
                renderer.EndFrame();
            }
        }
        player.Stop();
        if (player.IsPlaying() || player.GetCurrentIndex() != -1) std::abort();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
