/*
 * Shows a hub of picture buttons and turns presses on them into calls on the parent window. One
 * table ties a button's place, caption and message to its index, and the constructor, the hit
 * tests and the message lookup share that index. Mouse moves set hover flags that Draw leaves to
 * the buttons, while presses either close this window through the parent or send the parent a
 * message.
 */
#include "game/shell/ExtrasWindow.h"

#include <string>

#include "core/StringTable.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"

namespace game {

namespace {

struct ButtonEntry {
    int x, y;
    int captionId;
    const char* message;
};
// The row order matters: row i takes the textures numbered i + 1, so the first row uses
// "extras_buttons_def_1". Swapping rows swaps pictures as well as messages.
constexpr ButtonEntry kButtons[CExtrasWindow::kButtonCount] = {
    {388, 282, 1092, "open_achievements_window"}, {129, 173, 1090, "open_concept_window"},
    {646, 173, 1091, "open_video_window"},        {388, 57, 1089, "open_wp_window"},
    {199, 441, 1093, "open_music_window"},        {577, 441, 1094, "open_char_window"},
};

} // namespace

const char* CExtrasWindow::GetButtonMessage(int index)
{
    // An index outside 0 to 5 gives an empty string rather than null.
    return index >= 0 && index < kButtonCount ? kButtons[index].message : "";
}

CExtrasWindow::CExtrasWindow()
{
    LoadWindowElement(*this, "extras_window");
    SetupCloseButton(m_Close);
    m_Font = bf::core::CFontManager::GetInstance().FindFont("Font_box");
    bf::CStringTable& strings = bf::CStringTable::GetInstance();
    for (int i = 0; i < kButtonCount; ++i) {
        CButton& button = m_Buttons[i];
        const std::string n = std::to_string(i + 1);
        button.SetTextures("extras_buttons_def_" + n, "extras_buttons_select_" + n);
        button.m_Rect.x = kButtons[i].x;
        button.m_Rect.y = kButtons[i].y;
        button.m_Text = strings.GetText(kButtons[i].captionId);
        // The caption hangs from the middle of the bottom edge. With x 388 and a width of 201 the
        // sum is 488.5, cut to 488.
        button.m_TextPos = bf::CPoint(
            static_cast<int>(static_cast<float>(button.m_Rect.x) + static_cast<float>(button.m_Rect.width) / 2.0f),
            button.m_Rect.y + button.m_Rect.height);
    }
    // The qualified call is needed because this class's own UpdateLayout hides the base one.
    CBaseWidget::UpdateLayout();
    UpdateLayout();
}

void CExtrasWindow::UpdateLayout()
{
    ApplyExtrasLayout(*this, m_Close);
}

void CExtrasWindow::OnMessage(const char*, bf::gui::CBaseWidget*) {}

bool CExtrasWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // Cleared before the base window sees the move, so a move handled there leaves no button lit.
    m_Close.m_Hovered = false;
    for (CButton& button : m_Buttons)
        button.m_Hovered = false;
    if (CWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    if (m_Close.m_Enabled && m_Close.Contains(point)) {
        m_Close.m_Hovered = true;
        return true;
    }
    for (CButton& button : m_Buttons) {
        if (button.m_Enabled && button.Contains(point)) {
            button.m_Hovered = true;
            return true;
        }
    }
    return false;
}

bool CExtrasWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    if (!broadcast)
        return false;
    bf::gui::CBaseWindow* parent = GetParentWindow();
    if (m_Close.m_Enabled && m_Close.Contains(point)) {
        if (parent)
            parent->CloseChildWindow();
        return true;
    }
    for (int i = 0; i < kButtonCount; ++i) {
        if (m_Buttons[i].m_Enabled && m_Buttons[i].Contains(point)) {
            // The parent may close this window during the call, so no member is read afterwards.
            // Without a parent the press is still consumed.
            if (parent)
                parent->OnMessage(kButtons[i].message, nullptr);
            return true;
        }
    }
    return false;
}

bool CExtrasWindow::OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    return CWindow::OnMouseUp(point, button, modifiers, broadcast);
}

void CExtrasWindow::Draw(bf::CRenderer& renderer)
{
    CBaseWindow::Draw(renderer);
    const bf::CColor none = bf::CColor::FromArgb(0);
    for (const CButton& button : m_Buttons) {
        button.Draw(renderer);
        if (m_Font)
            renderer.DrawTextAt(m_Font, button.m_Text, static_cast<float>(button.m_TextPos.x),
                                static_cast<float>(button.m_TextPos.y), 0, 0, 1.0f, ExtrasWhite(255), none);
    }
    m_Close.Draw(renderer);
}

} // namespace game
