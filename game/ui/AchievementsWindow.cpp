/*
 * Shows the current profile's achievements page by page, drawing the rows, arrows and close button
 * itself instead of using child widgets. UpdateLayout places the window and its rows and then
 * calls FillPage, which copies one page of entries into m_Rows and decides which arrows are
 * visible. Draw and the mouse methods work only from that prepared state, so a change of m_Page
 * has no effect on screen until FillPage runs. The two real widgets, the back and collection
 * buttons, report through OnMessage, and requests to leave go to the parent window as messages.
 */
#include "game/ui/AchievementsWindow.h"

#include <algorithm>
#include <cstring>

#include "core/Application.h"
#include "core/Matrix3.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ProfileManager.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// Left-aligned, wrapped lines.
constexpr int kRowTextFlags = 0x28;
constexpr int kLockedTextAlpha = 70;

bf::CTexture* Texture(const char* name)
{
    return bf::CTextureManager::GetInstance().GetTexture(name);
}

bf::CColor White(int alpha)
{
    bf::CColor color;
    color.Set(alpha, 255, 255, 255);
    return color;
}

// A null widget matches no name, so callers need not check the sender first.
bool NameIs(const bf::gui::CBaseWidget* widget, const char* name)
{
    return widget && bf::core::SettingsName(name).Equals(widget->GetName());
}

void DrawButton(bf::CRenderer& renderer, const CAchievementsWindow::CDrawnButton& button)
{
    // Index 0 is the normal picture and 1 the hovered one. A texture that was not found is
    // skipped.
    if (bf::CTexture* texture = button.textures[button.hover ? 1 : 0])
        renderer.DrawTextureFrameAt(texture, static_cast<float>(button.rect.x), static_cast<float>(button.rect.y), -1,
                                    White(255));
}

void PlayClick()
{
    bf::sound::CAudioManager::GetInstance()->PlaySound(bf::sound::CAudioManager::Name("click"));
}

} // namespace

CAchievementsWindow::CAchievementsWindow()
{
    const bf::core::CSettingsGroup* element = FindElement("achievements_window");
    LoadFromSettings(element ? *element : bf::core::CSettingsGroup::GetEmptyGroup(), GetTemplates());
    m_BackButton = FindChild("back_button", true).get();
    m_CollectionButton = FindChild("col_button", true).get();
    CProfileManager* profiles = CProfileManager::GetInstance();
    // Outside CE mode, or with no profile manager, the collection button is both hidden and
    // inactive, so it can be neither seen nor used.
    if (m_CollectionButton && !(profiles && profiles->IsCeMode()))
        m_CollectionButton->SetFlags(bf::gui::kWidgetHidden | bf::gui::kWidgetInactive);

    m_Close.textures[0] = Texture("gui_gamepanel_gamepanel_closereg_button_def");
    m_Close.textures[1] = Texture("gui_gamepanel_gamepanel_closereg_button_sel");
    if (m_Close.textures[0]) {
        m_Close.rect.width = m_Close.textures[0]->GetWidth();
        m_Close.rect.height = m_Close.textures[0]->GetHeight();
    }
    bf::core::CFontManager& fonts = bf::core::CFontManager::GetInstance();
    m_NameFont = fonts.FindFont("Font_box");
    m_TextFont = fonts.FindFont("Font_predmet");
    m_BlockOff = Texture("ach_block_off");
    m_BlockOn = Texture("ach_block_on");
    m_Unknown = Texture("ach_pics_ask");
    m_Ornament = Texture("ach_but_mid");
    const int ornamentWidth = m_Ornament ? m_Ornament->GetWidth() : 0;
    // Needs the size read by LoadFromSettings above. In a window 900 wide an ornament 200 wide
    // starts at 450 - 100 = 350, which puts the page number at (386, 612).
    m_OrnamentPoint = bf::CPoint(static_cast<int>(GetSize().x / 2) - ornamentWidth / 2, 575);
    m_PageAnchor = bf::CPoint(m_OrnamentPoint.x + 36, m_OrnamentPoint.y + 37);
    m_Previous.textures[0] = Texture("ach_but_left_def");
    m_Previous.textures[1] = Texture("ach_but_left_sel");
    m_Previous.rect = bf::CRect(385, 583, 52, 45);
    m_Previous.visible = false;
    m_Next.textures[0] = Texture("ach_but_right_def");
    m_Next.textures[1] = Texture("ach_but_right_sel");
    m_Next.rect = bf::CRect(540, 583, 52, 45);
    CBaseWidget::UpdateLayout();
    // Comes last because the row spacing needs the height of m_BlockOff and the rows start with
    // m_Unknown; both must be loaded by now.
    UpdateLayout();
}

void CAchievementsWindow::UpdateLayout()
{
    bf::CPoint design(kDesignWidth, kDesignHeight);
    if (bf::core::CApplication* app = bf::core::CApplication::GetInstance())
        design = app->GetRenderer()->GetSourceSize();
    // The height alone sets the scale, and the width follows it, so the window keeps its
    // proportions. At scale 1.5 a window 800 wide takes 1200, and on a design area 2000 wide its
    // left edge lies at 400.
    const float scale = static_cast<float>(design.y) / static_cast<float>(kDesignHeight);
    const bf::CVector2 size = GetSize();
    const float width = size.x * scale, height = size.y * scale;
    SetPosition((static_cast<float>(design.x) - width) / 2, (static_cast<float>(design.y) - height) / 2);
    bf::CMatrix3 transform;
    transform.MakeScale(scale, scale);
    SetTransform(transform);
    m_Close.rect.x = static_cast<int>(width - static_cast<float>(m_Close.rect.width) + 22);
    m_Close.rect.y = -10;
    const int blockHeight = m_BlockOff ? m_BlockOff->GetHeight() : 0;
    for (int i = 0; i < kRowsPerPage; ++i) {
        CRow& row = m_Rows[i];
        if (i == 0) {
            row.position = bf::CPoint(40, 50);
            row.nameRect = bf::CRect(300, 47, 400, 35);
            row.descriptionRect = bf::CRect(300, 82, 475, 60);
        } else {
            const CRow& previous = m_Rows[i - 1];
            // Each row hangs below the one before it, so the loop must run from the top. With a
            // block 130 high the second row starts at 50 + 130 + 6 = 186, its name at 183 and its
            // description at 183 + 35 = 218.
            row.position = bf::CPoint(40, previous.position.y + blockHeight + 6);
            row.nameRect = previous.nameRect;
            row.nameRect.y = row.position.y - 3;
            row.descriptionRect = previous.descriptionRect;
            row.descriptionRect.y = row.nameRect.y + row.nameRect.height;
        }
        row.picture = m_Unknown;
    }
    // The loop above has reset the row pictures to m_Unknown, so the page is filled again to bring
    // back those of unlocked achievements.
    FillPage();
}

void CAchievementsWindow::FillPage()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    const CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    // All rows are hidden first and only the filled ones shown again. A short last page, or no
    // profile at all, therefore leaves no rows from the page before.
    for (CRow& row : m_Rows)
        row.hidden = true;
    const int count = profile ? profile->GetAchievements().GetCount() : 0;
    if (profile) {
        const CAchievementList& list = profile->GetAchievements();
        // The end is cut to the count, so a page that is not full never reads past the entries.
        const int first = m_Page * kRowsPerPage, last = std::min(first + kRowsPerPage, count);
        bf::CStringTable& strings = bf::CStringTable::GetInstance();
        for (int index = first; index < last; ++index) {
            const CAchievementList::Entry& entry = list.GetEntries()[index];
            CRow& row = m_Rows[index - first];
            row.hidden = false;
            row.unlocked = entry.m_Unlocked;
            row.name = strings.GetText(entry.m_NameId);
            row.description = strings.GetText(entry.m_DescriptionId);
            row.picture = entry.m_Unlocked ? Texture(entry.m_Picture.Chars()) : m_Unknown;
        }
    }
    m_Previous.visible = m_Page > 0;
    m_Next.visible = m_Page + 1 < count / kRowsPerPage;
    // Pages count from 0 inside but from 1 on screen. The digits are ASCII, so copying them char
    // by char into the wide text is enough.
    const std::string number = std::to_string(m_Page + 1);
    m_PageText.assign(number.begin(), number.end());
}

// Does not check the range itself. OnMouseDown calls it only for a visible arrow, and FillPage
// sets that visibility anew after each turn.
void CAchievementsWindow::TurnPage(int by)
{
    m_Page += by;
    FillPage();
    PlayClick();
}

void CAchievementsWindow::Draw(bf::CRenderer& renderer)
{
    CWindow::Draw(renderer);
    const bf::CColor none = bf::CColor::FromArgb(0);
    for (const CRow& row : m_Rows) {
        if (row.hidden)
            continue;
        const float x = static_cast<float>(row.position.x), y = static_cast<float>(row.position.y);
        if (bf::CTexture* block = row.unlocked ? m_BlockOn : m_BlockOff)
            renderer.DrawTextureFrameAt(block, x, y, -1, White(255));
        // The picture is centred on the point (185, 48) of the row whatever its size: one of 100
        // by 80 is drawn at x + 135, y + 8.
        if (bf::CTexture* picture = row.unlocked ? row.picture : m_Unknown)
            renderer.DrawTextureFrameAt(picture, x + 185 - static_cast<float>(picture->GetWidth()) / 2,
                                        y + 48 - static_cast<float>(picture->GetHeight()) / 2, -1, White(255));
        // Locked achievements keep their name and description readable but faint, at alpha 70 of
        // 255.
        const bf::CColor ink = White(row.unlocked ? 255 : kLockedTextAlpha);
        renderer.SetColor(ink);
        renderer.DrawTextBox(m_NameFont, row.name, row.nameRect, kRowTextFlags, 0, ink, none, none, none, -1, -1);
        renderer.DrawTextBox(m_TextFont, row.description, row.descriptionRect, kRowTextFlags, 0, ink, none, none,
                             none, -1, -1);
        // Puts the renderer's colour back to full white, so the faint ink of a locked row does not
        // carry over to what is drawn next.
        renderer.SetColor(White(255));
    }
    if (m_Previous.visible)
        DrawButton(renderer, m_Previous);
    if (m_Next.visible)
        DrawButton(renderer, m_Next);
    if (m_Ornament)
        renderer.DrawTextureFrameAt(m_Ornament, static_cast<float>(m_OrnamentPoint.x),
                                    static_cast<float>(m_OrnamentPoint.y), -1, White(255));
    renderer.DrawTextAt(m_TextFont, m_PageText, static_cast<float>(m_PageAnchor.x), static_cast<float>(m_PageAnchor.y),
                        0, 0, 1.0f, White(255), none);
    DrawButton(renderer, m_Close);
}

bool CAchievementsWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // Cleared before the base class is asked, so no drawn button stays lit when a child widget
    // takes the move.
    m_Previous.hover = m_Next.hover = m_Close.hover = false;
    if (CWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    // At most one button lights up, and a hidden arrow is passed over even when the mouse is on
    // its place.
    if (m_Previous.visible && m_Previous.rect.Contains(point.x, point.y))
        m_Previous.hover = true;
    else if (m_Next.visible && m_Next.rect.Contains(point.x, point.y))
        m_Next.hover = true;
    else if (m_Close.rect.Contains(point.x, point.y))
        m_Close.hover = true;
    // The move is reported as not handled even when a drawn button has lit up.
    return false;
}

bool CAchievementsWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    // Child widgets get the press first; the drawn buttons answer only in the broadcast pass that
    // the next test lets through.
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    if (!broadcast)
        return false;
    if (m_Previous.visible && m_Previous.rect.Contains(point.x, point.y)) {
        TurnPage(-1);
        return true;
    }
    if (m_Next.visible && m_Next.rect.Contains(point.x, point.y)) {
        TurnPage(1);
        return true;
    }
    if (m_Close.rect.Contains(point.x, point.y)) {
        PlayClick();
        // Sends the same message as the back button does in OnMessage, so the parent handles both
        // ways out alike.
        if (bf::gui::CBaseWindow* parent = GetParentWindow())
            parent->OnMessage("menu_button", this);
        return true;
    }
    return false;
}

void CAchievementsWindow::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    if (!message || std::strcmp(message, "pressed") != 0)
        return;
    // Both buttons only pass a request on, so without a parent there is nothing to do.
    bf::gui::CBaseWindow* parent = GetParentWindow();
    if (!parent)
        return;
    if (NameIs(sender, "back_button"))
        parent->OnMessage("menu_button", this);
    else if (NameIs(sender, "col_button"))
        parent->OnMessage("open_col_wnd", this);
}

} // namespace game
