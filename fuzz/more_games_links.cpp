// Arbitrary bytes as the promotional-links file "drevin.xml" in the game's
// folder (a folder of its own, holding the picture the demo names), read by
// the links of a window with a "more_games_button". The button shows
// exactly when the set-up succeeds; then there are 1 to 20 links, each with
// an address, the picture lies inside the game's folder and is at least
// 3 x 3, every area's corner hits that area or an earlier one that also
// holds it, and choosing a link opens it only when it is an http or https
// address. The links window opens, takes presses on the areas and draws on
// the null device.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Files.h"
#include "core/TextConversion.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/shell/MoreGamesDialog.h"
#include "game/shell/MoreGamesLinks.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "gui/BaseWindow.h"
#include "gui/Widget.h"
#include "platform/MessageBox.h"
#include "platform/WebAddress.h"

namespace {

// An 8 x 6 RGBA picture.
const char kPicture[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00"
    "\x08\x00\x00\x00\x06\x08\x06\x00\x00\x00\xfe\x05\xdf\xfb\x00\x00\x00\x56\x49"
    "\x44\x41\x54\x78\xda\x15\xca\x21\x01\xc3\x40\x0c\x00\xc0\x57\x32\x5c\x11\x2f"
    "\xa2\x38\x4a\x02\xab\x22\xb8\x22\x22\x62\x38\x86\xb6\x7b\x70\xec\xd6\x5a\xcf"
    "\xef\xc3\x26\x48\x8a\x66\x58\xeb\x12\xd8\x04\x49\xd1\xcc\x75\xc2\x2d\xb0\x09"
    "\x92\xa2\x99\xfb\x84\x14\xd8\x04\x49\xd1\x4c\x9e\xf0\x0a\x6c\x82\xa4\x68\xe6"
    "\x3d\xe1\x2b\xb0\x09\x92\xa2\x19\xfe\x30\xff\x6e\x41\xf7\x37\x59\xce\x00\x00"
    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// The game's folder, with the demo's picture path; removed when the run ends.
const std::filesystem::path& GameFolder()
{
    static const std::filesystem::path* const folder = [] {
        auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("bf-fuzz-links-" + std::to_string(getpid())));
        std::filesystem::create_directories(*made / "gui/moregames");
        std::ofstream(*made / "gui/moregames/more_games.png", std::ios::binary).write(kPicture, sizeof kPicture - 1);
        std::atexit([] { std::filesystem::remove_all(GameFolder()); });
        return made;
    }();
    return *folder;
}

// The game's folder is the current folder while the object lives (the
// links read their file and picture from there); the fuzzer's own folder
// is current again afterwards.
class CInGameFolder {
public:
    CInGameFolder() : m_Before(std::filesystem::current_path()) { std::filesystem::current_path(GameFolder()); }
    ~CInGameFolder() { std::filesystem::current_path(m_Before); }

private:
    std::filesystem::path m_Before;
};

bool Holds(const bf::CRectF& area, float px, float py)
{
    return area.x <= px && px < area.x + area.width && area.y <= py && py < area.y + area.height;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    const CInGameFolder inGameFolder;
    {
        std::ofstream file(game::CMoreGamesLinks::kConfigFile, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!file)
            return 0;
    }
    boost::intrusive_ptr<bf::gui::CBaseWindow> owner(new bf::gui::CBaseWindow(bf::CPooledString()));
    boost::intrusive_ptr<bf::gui::CWidget> button(
        new bf::gui::CWidget(bf::CPooledString(bf::CFixedString<char, 24>("more_games_button")), 0, 0));
    owner->AddChild(button);
    {
        game::CMoreGamesLinks links;
        const bool attached = links.AttachButton(*owner);
        if (attached != !(button->GetFlags() & bf::gui::kWidgetHidden) || attached != links.IsEnabled())
            bf::fuzz::Fail("the button shows exactly when the set-up succeeds");
        if (attached) {
            game::MoreGamesLinkTable& table = links.GetTable();
            if (table.m_Count < 1 || table.m_Count > game::MoreGamesLinkTable::kLinkCount)
                bf::fuzz::Fail("there are 1 to 20 links");
            if (links.GetButtonTitle().empty() || links.GetDialogTitle().empty())
                bf::fuzz::Fail("both titles are there");
            if (!bf::IsSafeRelativePath(links.GetImagePath().c_str()) || !links.GetPicture() ||
                links.GetPicture()->GetWidth() < 3 || links.GetPicture()->GetHeight() < 3)
                bf::fuzz::Fail("the picture lies in the game's folder and is at least 3 x 3");
            boost::intrusive_ptr<game::CMoreGamesDialog> dialog = links.OpenDialog();
            for (int i = 0; i < table.m_Count; ++i) {
                const bf::CRectF area = table.m_Areas[i];
                if (table.m_Links[i].empty())
                    bf::fuzz::Fail("every link has an address");
                if (!(area.width >= 1 && area.height >= 1) || area.x < -1e6f || area.y < -1e6f || area.x > 1e6f ||
                    area.y > 1e6f)
                    continue;
                const bf::CPoint corner(static_cast<int>(area.x), static_cast<int>(area.y));
                int first = -1;
                for (int k = 0; k < table.m_Count && first < 0; ++k)
                    if (Holds(table.m_Areas[k], float(corner.x), float(corner.y)))
                        first = k;
                if (table.HitTest(corner) != (first < 0 ? std::u16string() : table.m_Links[first]) ||
                    table.m_Hit != first || first > i)
                    bf::fuzz::Fail("an area's corner hits the first area that holds it");
                platform::ClearOpenedWebAddresses();
                links.OpenSelectedLink();
                const std::string address = bf::WideToAnsi(table.m_Links[first]);
                const bool opens = platform::IsOpenableWebAddress(address);
                const std::vector<std::string> opened = platform::GetOpenedWebAddresses();
                if (opened.size() != (opens ? 1u : 0u) || (opens && opened[0] != address))
                    bf::fuzz::Fail("a chosen link opens exactly when it is a web address");
                const bf::CVector2 at = dialog->GetGlobalPosition(true);
                const bf::CPoint press(static_cast<int>(at.x + game::CMoreGamesDialog::kPictureOffset) + corner.x,
                                       static_cast<int>(at.y + game::CMoreGamesDialog::kPictureOffset) + corner.y);
                dialog->OnMouseDown(press, 0, 0, false);
                dialog->OnMouseDown(press, 0, 0, true);
            }
            platform::ClearOpenedWebAddresses();
            dialog->UpdateTree();
            dialog->Draw(renderer);
            owner->CloseChildWindow();
            dialog->RemoveAllChildren();
        }
    }
    owner->RemoveAllChildren();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
