/*
 * Turns a press on the links picture or on the close button into a message to the parent window,
 * leaving the hit area's index in the shared link table, from which CMoreGamesLinks opens the
 * address.
 */
#include "game/shell/MoreGamesDialog.h"

#include <cstring>

#include "game/ui/WindowKit.h"
#include "graphics/Renderer.h"

namespace game {

CMoreGamesDialog::CMoreGamesDialog(MoreGamesLinkTable& table, bf::CTexture* picture)
    : m_Table(table), m_Picture(picture)
{
    if (CWindow::FindElement("more_games_dialog"))
        LoadWindowElement(*this, "more_games_dialog");
    m_Close = FindChild("button_close", false).get();
}

void CMoreGamesDialog::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    // Without the template m_Close can be null; the test of sender keeps a message without a
    // sender from matching it.
    if (message && std::strcmp(message, "pressed") == 0 && sender && sender == m_Close)
        if (bf::gui::CBaseWindow* parent = GetParentWindow())
            parent->OnMessage("more_games_dialog_destroyed", this);
}

bool CMoreGamesDialog::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    // The window's own widgets come first, so a button lying over a link area wins the press.
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    // Every press comes in two passes: the link opens once, in the second.
    if (!broadcast || m_Table.HitTest(point).empty())
        return false;
    if (bf::gui::CBaseWindow* parent = GetParentWindow())
        parent->OnMessage("more_games_dialog_open_link", this);
    return true;
}

void CMoreGamesDialog::Draw(bf::CRenderer& renderer)
{
    if (m_Picture) {
        bf::CColor white;
        white.Set(255, 255, 255, 255);
        renderer.DrawTextureFrameAt(m_Picture, kPictureOffset, kPictureOffset, -1, white);
    }
    CWindow::Draw(renderer);
}

} // namespace game
