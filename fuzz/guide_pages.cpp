// Arbitrary bytes as "properties/guide.xml" and, after "\n#page\n", as the
// page the current profile remembers (a decimal number). The guide opens on
// that page when the file has it and on the contents otherwise; its page
// buttons then turn every page forwards and back one at a time, each link
// of the contents leads to its page or is refused, and the profile always
// holds the page shown. Every page draws on the null device and takes the
// pointer over its pictures and buttons.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/TextConversion.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GuideWindow.h"
#include "graphics/Renderer.h"
#include "platform/MessageBox.h"

namespace {

// A profile of the collector's edition, current for the run. Its folder is
// made by the manager and removed at once: nothing here writes a profile.
game::CProfile& Profile()
{
    static game::CProfile* const profile = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("bf-fuzz-guide-" + std::to_string(getpid()));
        game::CProfileManager::Create(bf::Utf8ToWide(folder.string()).c_str(), game::kCollectorsEdition);
        std::filesystem::remove_all(folder);
        game::CProfileManager* profiles = game::CProfileManager::GetInstance();
        profiles->SelectProfile(profiles->AddProfile(u"Fuzz"));
        if (!profiles->GetCurrentProfile())
            bf::fuzz::Fail("the profile is made");
        return profiles->GetCurrentProfile();
    }();
    return *profile;
}

int ParsePage(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value < -0x7FFFFFFFLL ? -0x7FFFFFFF : value > 0x7FFFFFFFLL ? 0x7FFFFFFF : int(value);
}

bf::CPoint Middle(const bf::CRect& rect)
{
    return bf::CPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// A press where the guide acts (the hit-tested pass), then the broadcast.
void Press(game::CGuideWindow& guide, const bf::CRect& rect)
{
    guide.OnMouseDown(Middle(rect), 0, 0, false);
    guide.OnMouseDown(Middle(rect), 0, 0, true);
    guide.OnMouseUp(Middle(rect), 0, 0, false);
}

// The page shown is the profile's, its number is shown one-based, and the
// buttons lead exactly as far as the pages go.
void Check(const game::CGuideWindow& guide, const game::CProfile& profile, int page)
{
    const int count = guide.GetPageCount();
    if (guide.GetCurrentPage() != page || page < 0 || page > count)
        bf::fuzz::Fail("the guide shows the page expected, within its pages");
    if (guide.GetPageNumberText() != bf::Utf8ToWide(std::to_string(page + 1)))
        bf::fuzz::Fail("the plate shows the page's number from 1");
    if (guide.GetPreviousButton().m_Enabled != (page > 0) || guide.GetNextButton().m_Enabled != (page < count))
        bf::fuzz::Fail("the page buttons lead exactly as far as the pages go");
    if (page != 0 && profile.GetGuidePage() != page)
        bf::fuzz::Fail("the profile holds the page shown");
}

void Show(game::CGuideWindow& guide, bf::CRenderer& renderer)
{
    for (int k = 0; k < game::CGuideWindow::kPictureCount; ++k)
        guide.OnMouseMove(Middle(guide.GetPicture(k).m_Rect), 0, false);
    guide.OnMouseMove(Middle(guide.GetNextButton().m_Rect), 0, false);
    guide.UpdateTree();
    guide.Draw(renderer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    game::CProfile& profile = Profile();
    const std::vector<std::string> parts = bf::fuzz::SplitInput(data, size, "\n#page\n", 2);
    const int remembered = ParsePage(parts[1]);
    profile.SetGuidePage(remembered);
    boost::intrusive_ptr<game::CGuideWindow> guide;
    {
        bf::fuzz::CScopedPack pack(bf::CVirtualFileSystem::GetInstance(), {{"properties/guide.xml", parts[0]}});
        if (!pack.IsMounted())
            return 0;
        guide = new game::CGuideWindow();
    }
    const int count = guide->GetPageCount();
    for (int k = 0; k < count; ++k)
        if (guide->GetPage(k).m_HeaderTextId < 0 || guide->GetPage(k).m_BodyTextId < 0)
            bf::fuzz::Fail("a text id is never negative");
    int page = remembered >= 0 && remembered <= count ? remembered : 0;
    Check(*guide, profile, page);
    Show(*guide, renderer);

    // Forwards to the last page and back to the contents.
    while (page < count) {
        Press(*guide, guide->GetNextButton().m_Rect);
        Check(*guide, profile, ++page);
        if (page < 8 || page % 16 == 0 || page == count)
            Show(*guide, renderer);
    }
    Press(*guide, guide->GetNextButton().m_Rect);
    Check(*guide, profile, page);
    while (page > 0) {
        Press(*guide, guide->GetPreviousButton().m_Rect);
        Check(*guide, profile, --page);
        if (page % 16 == 0)
            Show(*guide, renderer);
    }
    if (profile.GetGuidePage() != 0 && count > 0)
        bf::fuzz::Fail("back on the contents, the profile holds page 0");

    // Each link of the contents, pressed on its lower text.
    for (int i = 0; i < game::CGuideWindow::kLinkCount; ++i) {
        guide->GoToPage(0);
        Check(*guide, profile, 0);
        const game::CGuideLink& link = guide->GetLink(i);
        Press(*guide, link.m_LowerRect);
        Check(*guide, profile, link.m_TargetPage <= count ? link.m_TargetPage : 0);
        Show(*guide, renderer);
    }
    guide->RemoveAllChildren();
    guide.reset();
    platform::ClearRecordedMessageBoxes();
    return 0;
}
