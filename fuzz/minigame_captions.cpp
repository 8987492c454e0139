// Arbitrary bytes as "properties/minigame_scenes.xml", read by a new game
// panel: each child element of the document element names a scene ("id")
// and the text its minigame shows ("TextKey"). The panel's caption of every
// named scene is the text of the last element that names it, and a scene
// the file does not name has none.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "core/Settings.h"
#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/play/panel/GamePanel.h"
#include "platform/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bf::fuzz::UseNullDevice();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<game::CGamePanel> panel;
    {
        bf::fuzz::CScopedPack pack(bf::CVirtualFileSystem::GetInstance(), {{"properties/minigame_scenes.xml", text}});
        if (!pack.IsMounted())
            return 0;
        panel = std::make_unique<game::CGamePanel>();
    }
    std::map<std::string, int> named;
    bf::core::CSettings document;
    if (document.ParseXmlString(text))
        if (const bf::core::CSettingsGroup* root = document.FindFirstChild())
            for (const bf::core::CSettingsGroup* entry = root->FindFirstChild(); entry; entry = entry->FindNextSibling())
                named[entry->GetValue("id")] = entry->GetInt("TextKey");
    for (const auto& [scene, caption] : named)
        if (panel->GetMinigameCaption(scene) != caption)
            bf::fuzz::Fail("a scene's caption is the text of the last element naming it");
    for (const char* scene : {"no such scene", "Closeup_Box_", "closeup_box"})
        if (!named.count(scene) && panel->GetMinigameCaption(scene) != 0)
            bf::fuzz::Fail("a scene the file does not name has no caption");
    panel.reset();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
