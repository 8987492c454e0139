/*
 * Builds the panel buttons that send a fixed message to the play window when pressed. The base
 * class does the sending; the derived classes supply pictures, message and place, measured from
 * the middle of the design width.
 */
#include "game/play/panel/MenuButton.h"

#include "game/play/GameWindow.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ProfileManager.h"

namespace game {

namespace {
bool IsCollectorsEdition()
{
    const CProfileManager* profiles = CProfileManager::GetInstance();
    return profiles && profiles->IsCeMode();
}

int HalfWidth()
{
    return DesignSize().x / 2;
}
} // namespace

// The message pointer is kept as passed, so the text must outlive the button; the classes below
// pass string literals.
CMessageButton::CMessageButton(const char* normal, const char* hover, const bf::CRect& rect, const char* message,
                               bool clearHoverOnPress)
    : CPanelTextureButton(normal, hover, rect), m_Message(message), m_ClearHover(clearHoverOnPress)
{
}

void CMessageButton::Press()
{
    CGameWindow* window = nullptr;
    // The cast gives null when the stack's window is of another type; then, as without a stack,
    // the global window instance is used.
    if (m_SceneStack)
        window = dynamic_cast<CGameWindow*>(m_SceneStack->GetGameWindow());
    SendPanelMessage(window ? window : CGameWindow::GetInstance(), m_Message);
    if (m_ClearHover)
        ClearHover();
}

CMenuButton::CMenuButton()
    : CMessageButton("local_gp_menu_def", "local_gp_menu_sel", bf::CRect(), "menu_button", true)
{
    // The picture's size is known only once the base constructor has run, hence the empty
    // rectangle passed to it.
    const bf::CPoint size = TextureSize(GetNormalTexture());
    m_Rect.width = size.x;
    m_Rect.height = size.y;
    UpdateLayout();
}

void CMenuButton::UpdateLayout()
{
    // A design width of 1366 gives 683 - 519 = 164.
    m_Rect.x = HalfWidth() - 519;
    m_Rect.y = 729;
}

CCollectionButton::CCollectionButton()
    : CMessageButton("gui_gamepanel_gp_collection_def", "gui_gamepanel_gp_collection_sel",
                     bf::CRect(HalfWidth() + 446, 694, 61, 74), "open_col_wnd", true)
{
    // The edition is read once, at construction.
    SetEnabled(IsCollectorsEdition());
}

void CCollectionButton::UpdateLayout()
{
    m_Rect.x = HalfWidth() + 446;
}

CGuideButton::CGuideButton()
    : CMessageButton("local_gp_guide_def", "local_gp_guide_sel", bf::CRect(0, 749, 110, 45), "open_guide_window",
                     false)
{
    const int width = GetNormalTexture() ? TextureSize(GetNormalTexture()).x : 110;
    // Keeps the picture's right edge at 100 past the middle: a width of 110 starts it 10 left of
    // the middle.
    m_Rect.x = HalfWidth() + 100 - width;
    SetEnabled(IsCollectorsEdition());
}

} // namespace game
