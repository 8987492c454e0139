/*
 * Lays out the gallery stills and runs the fade around a chosen cut-scene. The constructor settles
 * from the profile which items can be played, and the mouse methods and Draw go by that stored
 * state. A press only records the item and sets kFadingOut; OnUpdate then moves m_Progress to 1,
 * starts the video through the main menu and brings m_Progress back to 0. Hovering and presses on
 * the stills and the close button work only in kIdle, so a second video cannot be picked during a
 * fade.
 */
#include "game/shell/VideoWindow.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/TimeManager.h"
#include "game/profile/Profile.h"
#include "game/shell/MainMenuWindow.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"

namespace game {

namespace {

// The order matters: an entry's index is also its place in the grid, its bit in the profile's
// video flags and, plus one, its texture number.
constexpr const char* kVideoIds[CVideoWindow::kCount] = {
    "rolik0",  "rolik01", "TM_R2",        "B12_fidback_mebel", "rolik02",       "R_B21",     "rolik03",
    "rolik04", "TM_FB7",  "rolik05_long", "TM_B29R4",          "TM_B38_Time",   "TM_B36_derevo", "B37_R5",
    "TM_R6",   "TM_CE_R1", "TM_CE_fb1",   "CETM_FB2",          "TM_CE_fb3",     "TM_CE_R2"};
constexpr int kColumns[] = {39, 223, 407, 591, 775};
constexpr int kRows[] = {75, 206, 337, 468};
constexpr int kDisabledTextId = 1492;

} // namespace

CVideoWindow::CVideoWindow()
{
    LoadWindowElement(*this, "video_window");
    m_BackButton = FindChild("back", false).get();
    m_PlayTexture = ExtrasTexture("extras_video_play_button_1");
    m_PlayHoverTexture = ExtrasTexture("extras_video_play_button_2");
    SetupCloseButton(m_Close);
    const CProfile* profile = CurrentProfile();
    for (int i = 0; i < kCount; ++i) {
        CVideoItem& item = m_Items[i];
        const std::string n = std::to_string(i + 1);
        // Items fill the grid row by row: i = 7 gives column 2 and row 1, so the still lies at
        // (407, 206), uses "extras_video_rolik_8" and plays "rolik04".
        item.m_Rect.x = kColumns[i % 5];
        item.m_Rect.y = kRows[i / 5];
        item.m_NormalTexture = ExtrasTexture("extras_video_rolik_" + n);
        item.m_DisabledTexture = ExtrasTexture("extras_video_rolik_dis_" + n);
        // The size comes from the normal still even for a locked item, whose other texture is
        // drawn at the same corner.
        item.m_Rect.width = item.m_NormalTexture ? item.m_NormalTexture->GetWidth() : 0;
        item.m_Rect.height = item.m_NormalTexture ? item.m_NormalTexture->GetHeight() : 0;
        item.m_VideoId.Assign(kVideoIds[i]);
        // Without a profile nothing plays.
        item.m_LockedBit = !profile || profile->GetVideoFlags().IsLocked(i);
        const bool available = profile && profile->GetVideoFlags().IsAvailable(i);
        // Both conditions are needed: an item that is available but still locked is not playable.
        item.m_ItemState = available && !item.m_LockedBit ? CVideoItem::kPlayable : CVideoItem::kNotPlayable;
    }
    // This class has its own UpdateLayout, so the base one must be called by its qualified name.
    CBaseWidget::UpdateLayout();
    UpdateLayout();
}

void CVideoWindow::UpdateLayout()
{
    ApplyExtrasLayout(*this, m_Close);
}

void CVideoWindow::ReturnToHub()
{
    game::ReturnToHub(*this);
}

void CVideoWindow::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    // The sender is tested for null too, or a null sender would match a back button missing from
    // the layout.
    if (message && std::strcmp(message, "pressed") == 0 && sender && sender == m_BackButton)
        ReturnToHub();
}

bool CVideoWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    // The base class goes first, so a press it handles never reaches the drawn items beneath.
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    if (!broadcast || m_State != kIdle)
        return false;
    if (m_Close.Contains(point)) {
        PlaySoundType("click");
        ReturnToHub();
        return true;
    }
    for (int i = 0; i < kCount; ++i) {
        if (!m_Items[i].Contains(point))
            continue;
        if (m_Items[i].m_ItemState == CVideoItem::kPlayable) {
            // The video does not start here; OnUpdate starts it once the screen is black.
            m_State = kFadingOut;
            m_Selected = i;
        } else {
            SayInMenuBubble(*this, kDisabledTextId);
        }
        return true;
    }
    return false;
}

bool CVideoWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // Highlights are cleared before any return, so none stays lit when the base class takes the
    // move or a fade is running.
    m_Close.m_Hovered = false;
    for (CVideoItem& item : m_Items)
        item.m_Hovered = false;
    if (CWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    if (!broadcast || m_State != kIdle)
        return true;
    if (m_Close.Contains(point)) {
        m_Close.m_Hovered = true;
        return true;
    }
    for (CVideoItem& item : m_Items) {
        if (item.m_ItemState == CVideoItem::kPlayable && item.Contains(point)) {
            item.m_Hovered = true;
            return true;
        }
    }
    return false;
}

void CVideoWindow::OnUpdate()
{
    // The share of a full fade that this frame covers: 250 ms gives 0.25, so four such frames make
    // the screen black.
    const float step = static_cast<float>(bf::CTimeManager::GetInstance().GetFrameDelta()) / kFadeMs;
    if (m_State == kFadingOut) {
        m_Progress = std::min(m_Progress + step, 1.0f);
        if (m_Progress >= 1.0f) {
            if (m_Selected >= 0 && m_Selected < kCount)
                if (auto* menu = dynamic_cast<CMainMenuWindow*>(GetParentWindow()))
                    menu->PlayGalleryCutscene(m_Items[m_Selected].m_VideoId.Chars());
            m_Selected = -1;
            // m_Progress stays at 1 here, and the next update uses that to recognise the start of
            // the fade-in.
            m_State = kFadingIn;
        }
    } else if (m_State == kFadingIn) {
        // The first update after the video: the cover is still black.
        if (m_Progress >= 1.0f)
            PlaySoundType("mm_loop");
        m_Progress = std::max(m_Progress - step, 0.0f);
        if (m_Progress <= 0.0f)
            m_State = kIdle;
    }
    CWindow::OnUpdate();
}

void CVideoWindow::Draw(bf::CRenderer& renderer)
{
    CBaseWindow::Draw(renderer);
    const bf::CColor white = ExtrasWhite(255);
    for (const CVideoItem& item : m_Items) {
        const float x = static_cast<float>(item.m_Rect.x), y = static_cast<float>(item.m_Rect.y);
        if (item.m_ItemState == CVideoItem::kPlayable) {
            if (item.m_NormalTexture)
                renderer.DrawTextureFrameAt(item.m_NormalTexture, x, y, -1, white);
            if (bf::CTexture* play = item.m_Hovered ? m_PlayHoverTexture : m_PlayTexture)
                renderer.DrawTextureFrameAt(play, x + 5, y + 5, -1, white);
        } else if (item.m_DisabledTexture) {
            renderer.DrawTextureFrameAt(item.m_DisabledTexture, x, y, -1, white);
        }
    }
    m_Close.Draw(renderer);
    // Drawn last so that it covers the stills and the close button as well. Half way through a
    // fade the alpha is 127.
    if (m_Progress > 0.0f) {
        bf::CColor cover;
        cover.Set(static_cast<int>(m_Progress * 255.0f), 0, 0, 0);
        CoverDesignArea(renderer, *this, cover);
    }
}

} // namespace game
