/*
 * Shows a guide whose page 0 is a table of contents made of links and whose later pages hold a
 * header, a body text and pictures read from an XML file. Arrows, links and the back button all
 * lead to GoToPage, which checks the number, stores it in the profile and lets ShowPage fetch the
 * texts and textures that Draw uses. The window tests and draws its own arrows, links, pictures
 * and close button, after its child widgets have had the mouse event. While the big view is not
 * idle, these parts do not react. The pages must be loaded before a page is chosen.
 */
#include "game/ui/GuideWindow.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/profile/Profile.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "gui/CursorManager.h"

namespace game {

namespace {

constexpr const char* kGuideFile = "properties/guide.xml";
constexpr int kPointerCursor = 100;
constexpr int kGameCursor = 2;
// Wrapped lines, left and top aligned.
constexpr int kBodyTextFlags = 0x128;

struct LinkEntry {
    int upperX, upperY; // the lower text sits 28 below; no upper text when upperId is 0
    int lowerX, lowerY;
    int upperId, lowerId;
    int target;
};
// The target is a page number as GoToPage takes it, where 0 is the contents page. The last two
// entries have no upper text and leave its position at 0, 0.
constexpr LinkEntry kLinks[CGuideWindow::kLinkCount] = {
    {171, 210, 171, 238, 1500, 1501, 2},  {487, 210, 487, 238, 1502, 1503, 11}, {775, 210, 775, 238, 1504, 1505, 22},
    {171, 336, 171, 364, 1506, 1507, 39}, {487, 336, 487, 364, 1508, 1509, 60}, {775, 336, 775, 364, 1510, 1511, 77},
    {0, 0, 487, 463, 0, 1512, 109},       {0, 0, 487, 134, 0, 1499, 1},
};
// The order in which links are hit tested and drawn. It must name each index of kLinks once: a
// link left out would be neither drawn nor clickable.
constexpr int kLinkOrder[CGuideWindow::kLinkCount] = {7, 6, 0, 1, 2, 3, 4, 5};
const bf::CPoint kPicturePlaces[CGuideWindow::kPictureCount] = {{674, 78}, {674, 274}, {674, 471}};

bf::CRect AroundAnchor(const bf::CPoint& anchor)
{
    // Centres a 250 x 70 area on the anchor: (487, 463) gives a rectangle from (362, 428) to (612,
    // 498).
    return bf::CRect(anchor.x - 125, anchor.y - 35, 250, 70);
}

// A decimal text id; absent or empty is 0, and so is a value that is not a
// number (logged).
int TextId(const bf::core::CSettingsGroup& page, const char* key)
{
    const std::string& value = page.GetValue(key);
    if (value.empty())
        return 0;
    char* end = nullptr;
    errno = 0;
    const long id = std::strtol(value.c_str(), &end, 10);
    // Trailing characters such as in "12a" fail on *end, and errno catches what overflows a long.
    // The upper limit is still needed where long is wider than int, since the result is cast to
    // int.
    if (errno != 0 || *end != '\0' || id < 0 || id > 0x7FFFFFFF) {
        bf::CLog::GetInstance().Print("game", 2, "%s: %s=\"%s\" is not a text id", kGuideFile, key, value.c_str());
        return 0;
    }
    return static_cast<int>(id);
}

void SetCursor(int id)
{
    bf::CCursorManager::GetInstance().SetCursor(id);
}

} // namespace

bool CGuideLink::Contains(const bf::CPoint& point) const
{
    // The upper rectangle counts only with an upper text: without one its anchor is (0, 0), and
    // its area would catch presses near the window's top left corner.
    return m_LowerRect.Contains(point.x, point.y) || (!m_NoUpperText && m_UpperRect.Contains(point.x, point.y));
}

CGuideWindow::CGuideWindow()
{
    LoadWindowElement(*this, "guide_window");
    // Kept only to recognise the sender in OnMessage.
    m_BackButton = FindChild("back_button", false).get();
    // Must precede GoToPage below, which checks the profile's page against the number of pages
    // loaded.
    LoadPages();

    SetupCloseButton(m_Close);
    m_PlateTexture = ExtrasTexture("ach_but_mid");
    const float plateWidth = m_PlateTexture ? static_cast<float>(m_PlateTexture->GetWidth()) : 0.0f;
    // Centres the plate on x = 487 and then shifts it 15 to the right: a plate 200 wide starts at
    // 402.
    m_PlatePos = bf::CPoint(static_cast<int>(487.0f - plateWidth / 2.0f) + 15, 575);
    m_PageNumberPos = bf::CPoint(m_PlatePos.x + 35, m_PlatePos.y + 33);
    m_Next.SetTextures("ach_but_right_def", "ach_but_right_sel");
    m_Next.m_Rect = bf::CRect(540, 583, 52, 45);
    m_Previous.SetTextures("ach_but_left_def", "ach_but_left_sel");
    m_Previous.m_Rect = bf::CRect(390, 583, 52, 45);
    m_Previous.m_Enabled = false;
    for (int k = 0; k < kPictureCount; ++k)
        m_Pictures[k].m_Rect = bf::CRect(kPicturePlaces[k].x, kPicturePlaces[k].y, 273, 176);
    bf::core::CFontManager& fonts = bf::core::CFontManager::GetInstance();
    m_BoxFont = fonts.FindFont("Font_box");
    m_InterfaceFont = fonts.FindFont("font_interface");
    bf::CStringTable& strings = bf::CStringTable::GetInstance();
    for (int i = 0; i < kLinkCount; ++i) {
        CGuideLink& link = m_Links[i];
        const LinkEntry& entry = kLinks[i];
        link.m_NoUpperText = entry.upperId == 0;
        if (!link.m_NoUpperText)
            link.m_UpperText = strings.GetText(entry.upperId);
        link.m_LowerText = strings.GetText(entry.lowerId);
        link.m_UpperPos = bf::CPoint(entry.upperX, entry.upperY);
        link.m_LowerPos = bf::CPoint(entry.lowerX, entry.lowerY);
        // Built for links without an upper text as well; Contains leaves that rectangle out.
        link.m_UpperRect = AroundAnchor(link.m_UpperPos);
        link.m_LowerRect = AroundAnchor(link.m_LowerPos);
        link.m_LowerFont = m_BoxFont;
        link.m_UpperFont = m_InterfaceFont;
        link.m_TargetPage = entry.target;
    }

    const CProfile* profile = CurrentProfile();
    GoToPage(profile ? profile->GetGuidePage() : 0);
    // GoToPage returns early for a page that is already current or out of range, for instance a
    // stored page the file no longer has. This call makes sure that the page number and the arrows
    // are set in that case too.
    ShowPage();
    // The override does not call the base layout, so it is run here first.
    CBaseWidget::UpdateLayout();
    UpdateLayout();
}

void CGuideWindow::UpdateLayout()
{
    ApplyExtrasLayout(*this, m_Close);
}

void CGuideWindow::LoadPages()
{
    m_Pages.clear();
    bf::core::CSettings file;
    // On failure the list stays empty and the contents page is all that can be shown.
    if (!file.LoadXml(kGuideFile)) {
        bf::CLog::GetInstance().Print("game", 2, "Can't load '%s': the guide has no pages", kGuideFile);
        return;
    }
    // The page elements sit two levels down, below the first child of the file's first child.
    const bf::core::CSettingsGroup& pages = file.GetFirstChild().GetFirstChild();
    for (const bf::core::CSettingsGroup* group = pages.FindFirstChild(); group; group = group->FindNextSibling()) {
        CGuidePage page;
        page.m_HeaderTextId = TextId(*group, "HeaderTextId");
        page.m_BodyTextId = TextId(*group, "BodyTextId");
        // Each child element of a page counts as a picture, and its position decides which slot it
        // fills in ShowPage.
        for (const bf::core::CSettingsGroup* picture = group->FindFirstChild(); picture;
             picture = picture->FindNextSibling()) {
            bf::CFixedString<char, 88> name;
            name.AssignCString(picture->GetValue("id").c_str());
            page.m_Pictures.push_back(name);
        }
        m_Pages.push_back(page);
    }
}

void CGuideWindow::GoToPage(int page)
{
    // The page count itself is a valid number, because page 0 is the contents page: with a count
    // of 3, pages 0 to 3 exist and page 3 shows m_Pages[2].
    if (page < 0 || page > GetPageCount() || page == m_CurrentPage)
        return;
    m_CurrentPage = page;
    // Remembered so that the next guide window opens at this page.
    if (CProfile* profile = CurrentProfile())
        profile->SetGuidePage(page);
    ShowPage();
}

void CGuideWindow::ShowPage()
{
    // On page 0 the texts and textures of the last page stay in place; drawing and mouse handling
    // do not look at them there.
    if (m_CurrentPage > 0) {
        const CGuidePage& page = m_Pages[m_CurrentPage - 1];
        for (int k = 0; k < kPictureCount; ++k) {
            // Cleared first, so that a page with fewer pictures does not keep one from the page
            // before. Pictures beyond kPictureCount are ignored.
            m_Pictures[k].m_Texture = nullptr;
            if (k < static_cast<int>(page.m_Pictures.size()))
                m_Pictures[k].m_Texture = ExtrasTexture(std::string("guide_") + page.m_Pictures[k].Chars());
        }
        bf::CStringTable& strings = bf::CStringTable::GetInstance();
        m_HeaderText = strings.GetText(page.m_HeaderTextId);
        m_BodyText = strings.GetText(page.m_BodyTextId);
    }
    // Shown counting from 1, so the contents page reads "1" and the page after it "2". The digits
    // are plain ASCII and can be copied one by one into the wider text.
    const std::string number = std::to_string(m_CurrentPage + 1);
    m_PageNumberText.assign(number.begin(), number.end());
    // The arrows stop at both ends instead of wrapping; a disabled one is neither drawn nor hit.
    m_Previous.m_Enabled = m_CurrentPage > 0;
    m_Next.m_Enabled = m_CurrentPage < GetPageCount();
}

CGuideLink* CGuideWindow::LinkAt(const bf::CPoint& point)
{
    for (int index : kLinkOrder)
        if (m_Links[index].Contains(point))
            return &m_Links[index];
    return nullptr;
}

void CGuideWindow::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    if (message && std::strcmp(message, "pressed") == 0 && sender && sender == m_BackButton)
        GoToPage(0);
}

bool CGuideWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    // Comes before everything else: with a picture open, a press anywhere only starts its closing
    // and does not reach a button beneath.
    if (m_View.CloseOnPress())
        return true;
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    // During the opening or closing the child widgets have had their chance above, but the
    // window's own parts are skipped.
    if (broadcast || m_View.m_State != CGalleryBigView::kIdle)
        return false;
    if (m_Close.Contains(point)) {
        PlaySoundType("click");
        // The window does not close itself; the parent decides what to do with the message.
        if (bf::gui::CBaseWindow* parent = GetParentWindow())
            parent->OnMessage("close_guide_window", nullptr);
        return true;
    }
    if (m_Previous.m_Enabled && m_Previous.Contains(point)) {
        GoToPage(m_CurrentPage - 1);
        PlaySoundType("click");
        return true;
    }
    if (m_Next.m_Enabled && m_Next.Contains(point)) {
        GoToPage(m_CurrentPage + 1);
        PlaySoundType("click");
        return true;
    }
    if (m_CurrentPage == 0) {
        const CGuideLink* link = LinkAt(point);
        // GoToPage ignores a target beyond the loaded pages, yet the press still counts as handled
        // because a link was hit.
        if (link && link->m_TargetPage > 0)
            GoToPage(link->m_TargetPage);
        return link != nullptr;
    }
    for (int k = 0; k < kPictureCount; ++k) {
        if (m_Pictures[k].m_Texture && m_Pictures[k].m_Rect.Contains(point.x, point.y)) {
            // The slot number is kept by the view, and Draw uses it to find the texture again.
            m_View.Open(k, m_Pictures[k].m_Rect);
            return true;
        }
    }
    return false;
}

bool CGuideWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // Cursor and hover marks are reset on each move and set again below only for what lies under
    // the pointer.
    SetCursor(kPointerCursor);
    m_Previous.m_Hovered = m_Next.m_Hovered = m_Close.m_Hovered = false;
    for (CGuidePicture& picture : m_Pictures)
        picture.m_Hovered = false;
    // With the big view up, nothing behind it lights up, and the move is reported as handled.
    if (m_View.m_State != CGalleryBigView::kIdle)
        return true;
    if (m_CurrentPage == 0)
        for (CGuideLink& link : m_Links)
            link.m_Hovered = false;
    if (CWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    // The first hit wins and ends the search, so at most one of these buttons is marked.
    for (CExtrasButton* button : {&m_Close, &m_Previous, &m_Next}) {
        if (button->m_Enabled && button->Contains(point)) {
            button->m_Hovered = true;
            return true;
        }
    }
    if (m_CurrentPage == 0) {
        CGuideLink* link = LinkAt(point);
        if (link)
            link->m_Hovered = true;
        return link != nullptr;
    }
    for (CGuidePicture& picture : m_Pictures) {
        if (picture.m_Texture && picture.m_Rect.Contains(point.x, point.y)) {
            picture.m_Hovered = true;
            // Pictures alone change the cursor here; buttons and links only get their hover look.
            SetCursor(kGameCursor);
            return true;
        }
    }
    return false;
}

bool CGuideWindow::OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    return CWindow::OnMouseUp(point, button, modifiers, broadcast);
}

void CGuideWindow::OnUpdate()
{
    // Runs each frame in any state; an idle or fully open view is left unchanged.
    m_View.Update(bf::CTimeManager::GetInstance().GetFrameDelta());
    CWindow::OnUpdate();
}

void CGuideWindow::Draw(bf::CRenderer& renderer)
{
    // Drawn first, so that the window's own texts and pictures lie on top.
    CBaseWindow::Draw(renderer);
    const bf::CColor white = ExtrasWhite(255);
    const bf::CColor none = bf::CColor::FromArgb(0);
    if (m_CurrentPage == 0) {
        bf::CColor hover;
        hover.Set(255, 239, 115, 71);
        // LinkAt goes through the same list, so what is drawn and what can be hit stay in step.
        for (int index : kLinkOrder) {
            const CGuideLink& link = m_Links[index];
            const bf::CColor& ink = link.m_Hovered ? hover : white;
            if (!link.m_NoUpperText && link.m_UpperFont)
                renderer.DrawTextAt(link.m_UpperFont, link.m_UpperText, static_cast<float>(link.m_UpperPos.x),
                                    static_cast<float>(link.m_UpperPos.y), 0, 0, 1.0f, ink, none);
            if (link.m_LowerFont)
                renderer.DrawTextAt(link.m_LowerFont, link.m_LowerText, static_cast<float>(link.m_LowerPos.x),
                                    static_cast<float>(link.m_LowerPos.y), 0, 0, 1.0f, ink, none);
        }
    } else {
        if (m_BoxFont)
            renderer.DrawTextAt(m_BoxFont, m_HeaderText, static_cast<float>(m_HeaderPos.x),
                                static_cast<float>(m_HeaderPos.y), 2, 2, 1.0f, white, none);
        if (m_InterfaceFont)
            renderer.DrawTextBox(m_InterfaceFont, m_BodyText, m_BodyBox, kBodyTextFlags,
                                 static_cast<int>(m_BodyText.size()), white, none, none, none, -1, -1);
        for (const CGuidePicture& picture : m_Pictures)
            if (picture.m_Texture)
                renderer.DrawTextureFrame(picture.m_Texture,
                                          bf::CRectF(static_cast<float>(picture.m_Rect.x),
                                                     static_cast<float>(picture.m_Rect.y),
                                                     static_cast<float>(picture.m_Rect.width),
                                                     static_cast<float>(picture.m_Rect.height)),
                                          -1, white);
    }
    if (m_Previous.m_Enabled)
        m_Previous.Draw(renderer);
    if (m_Next.m_Enabled)
        m_Next.Draw(renderer);
    if (m_PlateTexture)
        renderer.DrawTextureFrameAt(m_PlateTexture, static_cast<float>(m_PlatePos.x),
                                    static_cast<float>(m_PlatePos.y), -1, white);
    if (m_InterfaceFont)
        renderer.DrawTextAt(m_InterfaceFont, m_PageNumberText, static_cast<float>(m_PageNumberPos.x),
                            static_cast<float>(m_PageNumberPos.y), 0, 0, 1.0f, white, none);
    m_Close.Draw(renderer);
    // Must stay last: the darkening has to cover the page, the arrows and the close button.
    // IsShown also ensures that m_Selected is not -1 before it is used as an index.
    if (m_View.IsShown())
        m_View.Draw(renderer, *this, m_Pictures[m_View.m_Selected].m_Texture);
}

} // namespace game
