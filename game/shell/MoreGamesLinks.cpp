/*
 * Reads the promotional links from a small tagged text file and runs the dialog that shows them.
 * AttachButton comes first: it stores the owner window, loads the titles, the picture and the link
 * table, and shows or hides the menu's button by the result. OpenDialog then lends the table and
 * the picture to a dialog, which writes the index of the pressed area into the table.
 * OpenSelectedLink reads that index back and hands the address to the platform.
 */
#include "game/shell/MoreGamesLinks.h"

#include <cstdio>
#include <string>

#include "core/Files.h"
#include "core/Log.h"
#include "core/TextConversion.h"
#include "game/profile/DesignSize.h"
#include "game/shell/MoreGamesDialog.h"
#include "game/ui/WindowKit.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "platform/WebAddress.h"

namespace game {

namespace {

// Widens char by char, which is right for ASCII only; the tag and attribute names passed in are
// all ASCII.
std::u16string Wide(const char* ascii)
{
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

// A decimal whole number, optionally signed, that fits an int; nothing
// else (no spaces, no exponent, no overflow).
bool ParseWhole(const std::u16string& text, int& value)
{
    const bool negative = !text.empty() && text[0] == u'-';
    size_t i = !text.empty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
    // Refuses an empty text and a lone sign.
    if (i >= text.size())
        return false;
    long long result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        result = result * 10 + (text[i] - u'0');
        // Checked after each digit, so the next multiplication by ten cannot overflow. The bound
        // is one above the largest int to let "-2147483648" through; the unsigned "2147483648"
        // also passes here and is refused by the range test below.
        if (result > 0x80000000LL)
            return false;
    }
    if (negative)
        result = -result;
    if (result > 0x7FFFFFFFLL || result < -0x80000000LL)
        return false;
    value = static_cast<int>(result);
    return true;
}

} // namespace

CMoreGamesLinks::CMoreGamesLinks() = default;

CMoreGamesLinks::~CMoreGamesLinks()
{
    if (m_Picture) {
        // Our reference has to go before the call, or the picture would still count as used.
        m_Picture.reset();
        bf::CTextureManager::GetInstance().DropUnusedSurfaces();
    }
}

bool CMoreGamesLinks::AttachButton(bf::gui::CBaseWindow& window)
{
    bf::gui::CBaseWidget* button = window.FindChild("more_games_button", false).get();
    if (!button)
        return false;
    // Kept as a plain pointer that OpenDialog uses later, so the window must still exist then.
    m_Owner = &window;
    if (!LoadConfig()) {
        button->AddFlags(bf::gui::kWidgetHidden);
        return false;
    }
    m_Enabled = true;
    button->RemoveFlags(bf::gui::kWidgetHidden);
    return true;
}

bool CMoreGamesLinks::LoadConfig()
{
    FILE* file = bf::OpenFileA(kConfigFile, "rb");
    if (!file)
        return false;
    // One character more than the limit, so that a longer file can be told from one that just
    // fits: 8191 characters read give no warning, 8192 do and are cut to 8191.
    std::string text(kMaxConfigChars + 1, '\0');
    const size_t read = std::fread(&text[0], 1, text.size(), file);
    std::fclose(file);
    if (read > kMaxConfigChars)
        bf::CLog::GetInstance().Print("game", 2, "%s: only its first %u characters are read", kConfigFile,
                                      static_cast<unsigned>(kMaxConfigChars));
    text.resize(read > kMaxConfigChars ? kMaxConfigChars : read);
    return LoadConfigText(bf::AnsiToWide(text));
}

// The parts are read in a fixed order and the first one missing ends the set-up. Parts read before
// a failure stay stored, so only the result tells whether the configuration is usable.
bool CMoreGamesLinks::LoadConfigText(const std::u16string& text)
{
    m_ButtonTitle = ReadTag(text, "ButtonTitle");
    if (m_ButtonTitle.empty())
        return false;
    m_DialogTitle = ReadTag(text, "DialogTitle");
    if (m_DialogTitle.empty())
        return false;
    m_ImagePath = ReadTag(text, "image");
    if (m_ImagePath.empty() || !LoadImage())
        return false;
    std::u16string links = ReadTag(text, "links");
    if (links.empty())
        return false;
    // Starts from an empty table with no area hit, so a second load does not add to the first.
    m_Table = MoreGamesLinkTable();
    bool found = true;
    // An unusable element returns false with found still true and is skipped; only a text without
    // a further "<URL" ends the search. Each call removes at least those four characters, so the
    // loop must end.
    while (found) {
        bf::CRectF area;
        std::u16string address;
        if (!ReadLinkArea(links, area, address, found))
            continue;
        // Tested only once a further usable link has been read, so exactly 20 links give no
        // warning and the 21st does.
        if (m_Table.m_Count == MoreGamesLinkTable::kLinkCount) {
            bf::CLog::GetInstance().Print("game", 2, "%s: links after the first %d are left out", kConfigFile,
                                          MoreGamesLinkTable::kLinkCount);
            break;
        }
        m_Table.m_Areas[m_Table.m_Count] = area;
        m_Table.m_Links[m_Table.m_Count] = address;
        ++m_Table.m_Count;
    }
    return m_Table.m_Count > 0;
}

std::u16string CMoreGamesLinks::ReadTag(const std::u16string& text, const char* tag)
{
    // The opening tag must match exactly, case included; one that carries attributes is not found.
    const std::u16string open = u"<" + Wide(tag) + u">";
    const std::u16string close = u"</" + Wide(tag) + u">";
    const size_t start = text.find(open);
    if (start == std::u16string::npos)
        return std::u16string();
    const size_t from = start + open.size();
    const size_t end = text.find(close, from);
    if (end == std::u16string::npos)
        return std::u16string();
    return text.substr(from, end - from);
}

bool CMoreGamesLinks::ReadLinkArea(std::u16string& text, bf::CRectF& area, std::u16string& address, bool& found)
{
    const size_t start = text.find(u"<URL");
    found = start != std::u16string::npos;
    if (!found) {
        text.clear();
        return false;
    }
    text.erase(0, start + 4);
    // Whatever happens below, the next search starts after this element.
    const size_t closing = text.find(u"</URL>");
    const size_t tagEnd = text.find(u'>');
    // Cut out before the text is shortened. Both begin at the same character, so tagEnd and
    // closing hold for the element too. Without a closing tag the rest of the text is used up, and
    // the next search finds nothing.
    std::u16string element = text.substr(0, closing == std::u16string::npos ? text.size() : closing);
    text.erase(0, closing == std::u16string::npos ? text.size() : closing + 6);
    // The closing tag has a '>' of its own, so an opening tag that lacks one yields a tagEnd
    // behind closing.
    if (closing == std::u16string::npos || tagEnd == std::u16string::npos || tagEnd > closing)
        return false;

    const std::u16string attributes = element.substr(0, tagEnd);
    int values[4] = {};
    const char* const names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const std::u16string opening = u" " + Wide(names[i]) + u"=\"";
        // The leading space keeps "x" from matching the end of a longer name, and the one put
        // before the attributes lets the first of them match as well. The attributes may come in
        // any order.
        const size_t at = (u" " + attributes).find(opening);
        if (at == std::u16string::npos)
            return false;
        // The search ran on a text one character longer, hence the minus one. For the attributes '
        // x="5"' the match is at 1 and the opening has 4 characters, so the value starts at 4, the
        // digit.
        const size_t valueStart = at + opening.size() - 1;
        const size_t valueEnd = attributes.find(u'"', valueStart);
        if (valueEnd == std::u16string::npos ||
            !ParseWhole(attributes.substr(valueStart, valueEnd - valueStart), values[i]))
            return false;
    }
    address = element.substr(tagEnd + 1);
    if (address.empty())
        return false;
    area = bf::CRectF(static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]),
                      static_cast<float>(values[3]));
    return true;
}

bool CMoreGamesLinks::LoadImage()
{
    const std::string path = bf::WideToAnsi(m_ImagePath);
    // The picture is one of the game's own files.
    if (!bf::IsSafeRelativePath(path.c_str())) {
        bf::CLog::GetInstance().Print("game", 2, "%s: the picture \"%s\" lies outside the game's folder", kConfigFile,
                                      path.c_str());
        return false;
    }
    m_Picture = LoadPictureFile(path.c_str());
    return m_Picture != nullptr;
}

boost::intrusive_ptr<CMoreGamesDialog> CMoreGamesLinks::OpenDialog()
{
    // The dialog gets a reference to the table and a bare picture pointer, so this object must
    // outlive it and keep its picture while the dialog is open.
    boost::intrusive_ptr<CMoreGamesDialog> dialog(new CMoreGamesDialog(m_Table, m_Picture.get()));
    if (!m_Owner)
        return dialog;
    m_Owner->OpenChildWindow(dialog);
    dialog->UpdateLayout();
    const bf::CPoint design = DesignSize();
    const float scale = static_cast<float>(design.y) / static_cast<float>(kDesignHeight);
    // The dialog's parents' positions, each at its own horizontal scale.
    float offsetX = 0, offsetY = 0;
    for (const bf::gui::CBaseWidget* parent = m_Owner; parent;) {
        const float parentScale = parent->GetTransform().m00;
        offsetX += parent->GetPosition().x * parentScale;
        offsetY += parent->GetPosition().y * parentScale;
        const auto* window = dynamic_cast<const bf::gui::CBaseWindow*>(parent);
        parent = window ? window->GetParentWindow() : nullptr;
    }
    // Read after UpdateLayout, since the centring needs the laid-out size.
    const bf::CVector2 size = dialog->GetSize();
    // The position is relative to the parents, so their summed offset is taken off the centred
    // place. At scale 1, a design width of 1366, a dialog 600 wide and parents at 100 give (1366 -
    // 600) / 2 - 100 = 283.
    dialog->SetPosition(((static_cast<float>(design.x) - size.x * scale) / 2 - offsetX * scale) / scale,
                        ((static_cast<float>(design.y) - size.y * scale) / 2 - offsetY * scale) / scale);
    return dialog;
}

void CMoreGamesLinks::OpenSelectedLink()
{
    const int hit = m_Table.m_Hit;
    // The index is -1 when the last press hit no area or none was made yet.
    if (hit < 0 || hit >= m_Table.m_Count)
        return;
    m_ChosenLink = m_Table.m_Links[hit];
    if (m_ChosenLink.empty())
        return;
    const std::string address = bf::WideToAnsi(m_ChosenLink);
    if (!platform::OpenWebAddress(address))
        bf::CLog::GetInstance().Print("game", 2, "%s: the link \"%s\" is not an http or https address", kConfigFile,
                                      address.c_str());
}

} // namespace game
