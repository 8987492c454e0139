// Arbitrary bytes as "properties/mm_layout.xml" and, after "\n#link\n", as
// "link.xml", read by the main menu of the standard edition with a current
// profile. Without a readable layout no button has a place; with one, the
// fourth button (the guide) shows exactly when "link.xml" says "guide" is
// "1" or "true". The pointer highlights the first button whose
// rectangle holds it; a press on the guide button (where no button tested
// before it takes the press) opens the guide link when it is an http or
// https address and nothing otherwise. The menu draws on the null device.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/TextConversion.h"
#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/profile/ProfileManager.h"
#include "game/shell/MainMenuWindow.h"
#include "graphics/Renderer.h"
#include "platform/MessageBox.h"
#include "platform/WebAddress.h"

namespace {

using Menu = game::CMainMenuWindow;

// A current profile of the standard edition for the run. Its folder is made
// by the manager and removed at once: nothing here writes a profile.
void UseProfile()
{
    static const bool made = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("bf-fuzz-menu-" + std::to_string(getpid()));
        game::CProfileManager::Create(bf::Utf8ToWide(folder.string()).c_str(), game::kStandardEdition);
        std::filesystem::remove_all(folder);
        game::CProfileManager* profiles = game::CProfileManager::GetInstance();
        profiles->SelectProfile(profiles->AddProfile(u"Fuzz"));
        Menu::SetFirstConstruction(false);
        return profiles->GetCurrentProfile() != nullptr;
    }();
    if (!made)
        bf::fuzz::Fail("the profile is made");
}

// The pointer is never far outside the window: the middle of a rectangle,
// kept within a few screens of the menu.
bf::CPoint Middle(const bf::CRect& rect)
{
    auto near = [](int64_t value) { return int(value < -10000 ? -10000 : value > 10000 ? 10000 : value); };
    return bf::CPoint(near(int64_t(rect.x) + rect.width / 2), near(int64_t(rect.y) + rect.height / 2));
}

// The window point over a menu point.
bf::CPoint ToWindow(const Menu& menu, const bf::CPoint& point)
{
    return bf::CPoint(point.x - static_cast<int>(menu.GetOffset()), point.y);
}

bool IsInside(const bf::CRect& rect, const bf::CPoint& point)
{
    return int64_t(rect.x) <= point.x && point.x < int64_t(rect.x) + rect.width && int64_t(rect.y) <= point.y &&
           point.y < int64_t(rect.y) + rect.height;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    UseProfile();
    const std::vector<std::string> parts = bf::fuzz::SplitInput(data, size, "\n#link\n", 2);
    boost::intrusive_ptr<Menu> menu;
    {
        bf::fuzz::CScopedPack pack(bf::CVirtualFileSystem::GetInstance(),
                                   {{"properties/mm_layout.xml", parts[0]}, {"link.xml", parts[1]}});
        if (!pack.IsMounted())
            return 0;
        menu = new Menu();
    }
    bf::core::CSettings link;
    bool guide = false;
    if (link.ParseXmlString(parts[1])) {
        const std::string& value = link.GetFirstChild().GetValue("guide");
        guide = value == "1" || value == "true";
    }
    if (menu->GetState() != Menu::kMenu)
        bf::fuzz::Fail("the menu shows its buttons");
    bf::core::CSettings layout;
    if (!layout.ParseXmlString(parts[0])) {
        // An unreadable layout leaves every button as it was made: nowhere.
        for (int i = 0; i < Menu::kButtonCount; ++i) {
            const Menu::LayoutButton& button = menu->GetButton(i);
            if (button.rect.width != 0 || button.rect.height != 0 || button.pictures[0] || button.pictures[1])
                bf::fuzz::Fail("a button without a layout has no place and no pictures");
        }
    } else if (menu->GetButton(Menu::kExtrasOrGuide).hidden == guide) {
        bf::fuzz::Fail("the guide button shows exactly when link.xml asks for it");
    }
    for (int i = 0; i < Menu::kButtonCount; ++i)
        if (i != Menu::kExtrasOrGuide && menu->GetButton(i).hidden)
            bf::fuzz::Fail("only the guide button is ever hidden");

    // The pointer over each button's middle highlights the first that holds it.
    for (int i = 0; i < Menu::kButtonCount; ++i) {
        const bf::CPoint point = ToWindow(*menu, Middle(menu->GetButton(i).rect));
        menu->OnMouseMove(point, 0, false);
        menu->OnMouseMove(point, 0, true);
        const bf::CPoint inMenu = menu->ScreenToMenu(point);
        int first = -1;
        for (int k = 0; k < Menu::kButtonCount && first < 0; ++k)
            if (IsInside(menu->GetButton(k).rect, inMenu))
                first = k;
        for (int k = 0; k < Menu::kButtonCount; ++k)
            if (menu->GetButton(k).state != (k == first ? 1 : 0))
                bf::fuzz::Fail("the pointer highlights the first button that holds it, and only that");
        menu->Draw(renderer);
    }

    // The guide button, pressed where no button tested before it lies.
    const Menu::LayoutButton& button = menu->GetButton(Menu::kExtrasOrGuide);
    const bf::CPoint point = ToWindow(*menu, Middle(button.rect));
    const bf::CPoint inMenu = menu->ScreenToMenu(point);
    bool taken = false;
    for (int k : {Menu::kPlay, Menu::kOptions, Menu::kProfiles, Menu::kExit})
        taken = taken || IsInside(menu->GetButton(k).rect, inMenu);
    if (!taken && IsInside(button.rect, inMenu)) {
        platform::ClearOpenedWebAddresses();
        menu->OnMouseDown(point, 0, 0, false);
        menu->OnMouseDown(point, 0, 0, true);
        const std::vector<std::string> opened = platform::GetOpenedWebAddresses();
        const bool opens = guide && platform::IsOpenableWebAddress(menu->GetGuideLink());
        if (opened.size() != (opens ? 1u : 0u) || (opens && opened[0] != menu->GetGuideLink()))
            bf::fuzz::Fail("the guide button opens the link exactly when it is a web address");
        platform::ClearOpenedWebAddresses();
    }
    menu->CloseChildWindow();
    menu->RemoveAllChildren();
    menu.reset();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
