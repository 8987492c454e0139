/*
 * Shows the credits as a set of animated pages, one at a time, with two arrows and a close button
 * that the window draws and hit-tests itself. The constructor loads textures and clips and sets
 * the arrow areas; Relayout then scales the window and places the pages and the close button.
 * Mouse handlers offer each event to the base window first and look at the three buttons only if
 * it was not taken. Wrapped keeps the page number a valid index for Draw.
 */
#include "game/ui/CreditsWindow.h"

#include <string>

#include "core/Matrix3.h"
#include "game/profile/DesignSize.h"
#include "game/ui/WindowKit.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace game {

namespace {

void SetTextures(CCreditsWindow::PageButton& button, const char* normal, const char* highlighted)
{
    bf::CTextureManager& textures = bf::CTextureManager::GetInstance();
    button.textures[0] = textures.GetTexture(normal);
    button.textures[1] = textures.GetTexture(highlighted);
}

// A missing texture counts as zero wide, so the layout sums still work without it.
int Width(const bf::CTexture* texture)
{
    return texture ? texture->GetWidth() : 0;
}

void DrawAt(bf::CRenderer& renderer, const CCreditsWindow::PageButton& button, const bf::CPoint& point)
{
    bf::CColor white;
    white.Set(255, 255, 255, 255);
    if (bf::CTexture* texture = button.textures[button.highlighted ? 1 : 0])
        renderer.DrawTextureFrameAt(texture, static_cast<float>(point.x), static_cast<float>(point.y), -1, white);
}

// Meant for single steps: -1 gives the last page and kPageCount gives 0. It is not a modulo, so a
// larger jump past the end also lands on page 0.
int Wrapped(int page)
{
    if (page < 0)
        return CCreditsWindow::kPageCount - 1;
    if (page >= CCreditsWindow::kPageCount)
        return 0;
    return page;
}

} // namespace

CCreditsWindow::CCreditsWindow()
{
    LoadWindowElement(*this, "credits_window");
    SetTextures(m_Left, "ach_but_left_def", "ach_but_left_sel");
    SetTextures(m_Right, "ach_but_right_def", "ach_but_right_sel");
    SetTextures(m_Close, "gui_gamepanel_gamepanel_closereg_button_def", "gui_gamepanel_gamepanel_closereg_button_sel");
    if (const bf::CTexture* close = m_Close.textures[0]) {
        m_Close.rect.width = close->GetWidth();
        m_Close.rect.height = close->GetHeight();
    }
    const float w = GetSize().x, h = GetSize().y;
    // The area that takes the press is a strip 200 wide along the edge, larger than the picture's
    // own place in it. In a window 1000 wide the strip starts at 800, and an 80-wide arrow is
    // drawn at 1000 - 80 - 60 = 860.
    m_Right.rect = bf::CRect(static_cast<int>(w - 200), 50, 200, static_cast<int>(h));
    m_Right.point = bf::CPoint(static_cast<int>(w - static_cast<float>(Width(m_Right.textures[0])) - 60),
                               static_cast<int>(h / 2));
    m_Left.rect = bf::CRect(0, 50, 200, static_cast<int>(h));
    m_Left.point = bf::CPoint(60, static_cast<int>(h / 2));
    for (int i = 0; i < kPageCount; ++i)
        m_Pages[i].Load(("crp" + std::to_string(i + 1)).c_str(), true);
    // Every page takes the first one's size, so turning pages does not change the size of the
    // picture.
    const bf::CVector2 pageSize = m_Pages[0].GetSize();
    for (bf::misc::anim::CClip& page : m_Pages)
        page.SetSize(pageSize);
    UpdateLayout();
    Relayout();
}

void CCreditsWindow::Relayout()
{
    // The scale follows the height alone and is used for both axes, which keeps the proportions.
    const float scale = static_cast<float>(DesignSize().y) / static_cast<float>(kDesignHeight);
    bf::CMatrix3 transform;
    transform.MakeScale(scale, scale);
    SetTransform(transform);
    const float w = GetSize().x, h = GetSize().y;
    for (bf::misc::anim::CClip& page : m_Pages)
        page.SetPosition(bf::CVector2(w * scale / 2, h * scale / 2));
    // The button sticks out 22 past the right edge and 10 above the top: with a width of 1000 and
    // a picture 80 wide, x is 942.
    m_Close.rect.x = static_cast<int>(w - static_cast<float>(Width(m_Close.textures[0])) + 22);
    m_Close.rect.y = -10;
    m_Page = Wrapped(m_Page);
}

void CCreditsWindow::OnMessage(const char*, bf::gui::CBaseWidget*) {}

void CCreditsWindow::TurnPage(int by)
{
    m_Page = Wrapped(m_Page + by);
    PlaySoundType("click");
}

bool CCreditsWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    // Child widgets get the press in both passes; the window's own buttons act only in the
    // broadcast one.
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    if (!broadcast)
        return false;
    if (m_Left.visible && m_Left.rect.Contains(point.x, point.y)) {
        TurnPage(-1);
        return true;
    }
    if (m_Right.visible && m_Right.rect.Contains(point.x, point.y)) {
        TurnPage(1);
        return true;
    }
    if (m_Close.visible && m_Close.rect.Contains(point.x, point.y)) {
        // The opener lets go of this window: keep it to the end.
        const boost::intrusive_ptr<CCreditsWindow> self(this);
        if (bf::gui::CBaseWindow* parent = GetParentWindow())
            parent->CloseChildWindow();
        return true;
    }
    return false;
}

bool CCreditsWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // Cleared before the base class sees the move, so no button stays highlighted when a child
    // widget takes it.
    m_Close.highlighted = m_Left.highlighted = m_Right.highlighted = false;
    if (CWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    for (PageButton* button : {&m_Close, &m_Left, &m_Right}) {
        if (button->visible && button->rect.Contains(point.x, point.y)) {
            button->highlighted = true;
            return true;
        }
    }
    return false;
}

void CCreditsWindow::Draw(bf::CRenderer& renderer)
{
    CWindow::Draw(renderer);
    // The page goes over the window's own drawing and under the buttons, which therefore stay
    // visible on every page.
    m_Pages[m_Page].Draw(renderer);
    DrawAt(renderer, m_Left, m_Left.point);
    DrawAt(renderer, m_Right, m_Right.point);
    DrawAt(renderer, m_Close, bf::CPoint(m_Close.rect.x, m_Close.rect.y));
}

} // namespace game
