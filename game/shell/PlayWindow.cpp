/*
 * Offers the main story and the bonus chapter as two buttons and passes the choice to the parent
 * window as a message. The constructor decides from the profile whether the bonus is enabled and
 * whether the unlock sequence is due. Two countdowns drive that sequence: OnUpdate runs
 * m_UnlockDelay down, then starts the clip and m_UnlockTime, and the mouse handlers and Draw read
 * both. A press is answered according to the profile's current level, either with a start message
 * or with a notice opened as a child window.
 */
#include "game/shell/PlayWindow.h"

#include <algorithm>

#include "core/Matrix3.h"
#include "core/TimeManager.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ProfileManager.h"
#include "game/shell/MainMenuWindow.h"
#include "game/ui/BubbleHelp.h"
#include "game/ui/GenericDialog.h"
#include "game/ui/WindowKit.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace game {

namespace {

void Picture(CPlayWindow::SimpleButton& button, int state, const char* name)
{
    button.textures[state] = bf::CTextureManager::GetInstance().GetTexture(name);
}

// The button's rectangle at the point, the size of its normal picture.
void Place(CPlayWindow::SimpleButton& button, int x, int y)
{
    // The size comes from picture 0, so that picture must be set before the button is placed.
    const bf::CTexture* normal = button.textures[0];
    button.rect = bf::CRect(x, y, normal ? normal->GetWidth() : 0, normal ? normal->GetHeight() : 0);
}

const CProfile* CurrentProfile()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

// Without a manager or a profile the main story counts as running, so the main button still starts
// it.
int ChapterState()
{
    const CProfile* profile = CurrentProfile();
    return profile ? profile->GetCurrentLevel() : kMainStoryRunning;
}

// A clip sized to its bounding rectangle, centred on the rectangle.
void CentreClip(bf::misc::anim::CClip& clip, const bf::CRect& rect)
{
    clip.SetSize(clip.GetSize());
    clip.SetPosition(bf::CVector2(static_cast<float>(rect.x) + static_cast<float>(rect.width) / 2,
                                  static_cast<float>(rect.y) + static_cast<float>(rect.height) / 2));
}

} // namespace

void CPlayWindow::SimpleButton::Draw(bf::CRenderer& renderer) const
{
    bf::CColor white;
    white.Set(255, 255, 255, 255);
    if (bf::CTexture* texture = textures[state])
        renderer.DrawTextureFrameAt(texture, static_cast<float>(rect.x), static_cast<float>(rect.y), -1, white);
}

CPlayWindow::CPlayWindow()
{
    LoadWindowElement(*this, "play_window");
    Picture(m_Main, 0, "gui_play_main_def");
    Picture(m_Main, 1, "gui_play_main_sel");
    Place(m_Main, 46, 72);
    Picture(m_Bonus, 0, "gui_play_bonus_def");
    Picture(m_Bonus, 1, "gui_play_bonus_sel");
    Picture(m_Bonus, 2, "gui_play_bonus_dis");
    Place(m_Bonus, 351, 72);
    // A locked bonus button keeps this look, because OnMouseMove resets the state only when the
    // button is enabled.
    m_Bonus.state = 2;
    Picture(m_Close, 0, "gui_gamepanel_gamepanel_closereg_button_def");
    Picture(m_Close, 1, "gui_gamepanel_gamepanel_closereg_button_sel");
    Place(m_Close, 0, 0);

    CProfileManager* profiles = CProfileManager::GetInstance();
    CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    // A profile already playing the bonus chapter gets the button even without the unlocked flag.
    m_Bonus.enabled =
        profile && (profile->HasExtrasFlag(kExtrasBonusUnlocked) || profile->GetCurrentLevel() == kBonusRunning);
    m_LockClip.Load("ce_locked", true);
    m_LockClip.Stop();
    // Clearing the flag makes the sequence play once for the profile. The lock clip is emptied
    // because the unlock clip takes its place, and the button is enabled whatever the test above
    // found.
    if (profile && profile->HasExtrasFlag(kExtrasBonusAnimation)) {
        profile->ClearExtrasFlags(kExtrasBonusAnimation);
        m_UnlockClip.Load("ce_unlock", true);
        m_UnlockClip.Stop();
        m_LockClip.Clear();
        m_UnlockDelay = kUnlockDelayMs;
        m_Bonus.enabled = true;
    }
    UpdateLayout();
    // Comes after the Place calls because it reads the bonus rectangle and the width of the close
    // button.
    Relayout();
}

// The scale follows the height alone, and the window is then centred. With a design area 1.5 times
// kDesignHeight high and 1600 wide, an 800 wide window covers 1200 and starts at x = 200.
void CPlayWindow::Relayout()
{
    const bf::CPoint design = DesignSize();
    const float scale = static_cast<float>(design.y) / static_cast<float>(kDesignHeight);
    bf::CMatrix3 transform;
    transform.MakeScale(scale, scale);
    SetTransform(transform);
    const bf::CVector2 size = GetSize();
    SetPosition((static_cast<float>(design.x) - size.x * scale) / 2,
                (static_cast<float>(design.y) - size.y * scale) / 2);
    CentreClip(m_LockClip, m_Bonus.rect);
    CentreClip(m_UnlockClip, m_Bonus.rect);
    // The button sticks out past the corner: at scale 1, an 800 wide window and a 60 wide button
    // give x = 762, so its right edge is at 822, 22 beyond the window.
    m_Close.rect.x = static_cast<int>(size.x * scale - static_cast<float>(m_Close.rect.width) + 22);
    m_Close.rect.y = -10;
}

void CPlayWindow::OnMessage(const char*, bf::gui::CBaseWidget*) {}

// The dialog hands back the pointer that OpenInfo stored as user data, so it must be a
// CPlayWindow. The parent does the closing, since the chooser is the parent's child window.
void CPlayWindow::CloseFromDialog(CGenericDialog&, void* chooser)
{
    auto* window = static_cast<CPlayWindow*>(chooser);
    if (bf::gui::CBaseWindow* parent = window ? window->GetParentWindow() : nullptr)
        parent->CloseChildWindow();
}

void CPlayWindow::OpenInfo()
{
    CGenericDialogPtr info = CGenericDialog::Create(CGenericDialog::kOk);
    info->SetMessage(kInfoTextId).SetUserData(this).SetOkCallback(&CPlayWindow::CloseFromDialog);
    OpenChildWindow(info);
}

void CPlayWindow::Tell(const char* message)
{
    if (bf::gui::CBaseWindow* parent = GetParentWindow())
        parent->OnMessage(message, nullptr);
}

bool CPlayWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // Highlights are dropped before the move is offered to anything else, so none remains when a
    // widget takes it.
    m_Main.state = 0;
    m_Close.state = 0;
    if (m_Bonus.enabled)
        m_Bonus.state = 0;
    if (CWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    if (!broadcast)
        return false;
    // Buttons cannot light up during the still delay, but they can once the clip is running.
    if (m_UnlockDelay > 0)
        return true;
    // The first hit wins, so the close button takes precedence where rectangles overlap. A locked
    // bonus button is passed over.
    for (SimpleButton* button : {&m_Close, &m_Main, &m_Bonus}) {
        if (button->enabled && button->Contains(point)) {
            button->state = 1;
            return true;
        }
    }
    return false;
}

bool CPlayWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    // Swallowed before the base window sees the press, so its widgets are blocked during the
    // sequence too.
    if (m_UnlockDelay > 0 || m_UnlockTime > 0)
        return true;
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    if (!broadcast)
        return false;
    // The menu may close this chooser while it hears a choice.
    const boost::intrusive_ptr<CPlayWindow> self(this);
    if (m_Close.enabled && m_Close.Contains(point)) {
        if (bf::gui::CBaseWindow* parent = GetParentWindow())
            parent->CloseChildWindow();
        PlaySoundType("click");
    } else if (m_Main.Contains(point)) {
        PlaySoundType("click");
        // Once the main story is no longer the running chapter, this button shows the notice
        // instead of starting it.
        if (ChapterState() == kMainStoryRunning)
            Tell("start_se");
        else
            OpenInfo();
    } else if (m_Bonus.Contains(point)) {
        PlaySoundType("click");
        PressBonus();
    } else {
        return false;
    }
    return true;
}

void CPlayWindow::PressBonus()
{
    if (!m_Bonus.enabled) {
        // The bubble belongs to the main menu; under any other parent the cast gives null and only
        // the chain clip answers.
        if (auto* menu = dynamic_cast<CMainMenuWindow*>(GetParentWindow()))
            menu->GetBubbleHelp().SayText(kLockedTextId);
        m_LockClip.SetTime(0);
        m_LockClip.Play();
        return;
    }
    // A finished main story begins the bonus chapter, a running bonus chapter is continued with a
    // different message, and any other level gets the notice.
    const int chapter = ChapterState();
    if (chapter == kMainStoryFinished)
        Tell("start_bonus");
    else if (chapter == kBonusRunning)
        Tell("start_ce");
    else
        OpenInfo();
}

void CPlayWindow::OnUpdate()
{
    CWindow::OnUpdate();
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // Counted down before the delay is handled, so the frame that starts the clip does not also
    // shorten its time. With 200 ms frames the delay goes 300, 100, -100; the third frame sets
    // 1500, and the fourth leaves 1300.
    if (m_UnlockTime > 0)
        m_UnlockTime = std::max(m_UnlockTime - delta, 0);
    if (m_UnlockDelay > 0) {
        m_UnlockDelay -= delta;
        if (m_UnlockDelay > 0)
            return;
        PlaySoundType("03_chain2");
        m_UnlockDelay = 0;
        m_UnlockClip.SetTime(0);
        m_UnlockClip.Play();
        m_UnlockTime = kUnlockTimeMs;
        return;
    }
    if (m_UnlockTime > 0)
        m_UnlockClip.Update();
    if (!m_Bonus.enabled)
        m_LockClip.Update();
}

void CPlayWindow::Draw(bf::CRenderer& renderer)
{
    // The window's own widgets, then what it draws, then the notice on top.
    if (!(GetFlags() & bf::gui::kWidgetHidden))
        CBaseWidget::Draw(renderer);
    m_Main.Draw(renderer);
    m_Bonus.Draw(renderer);
    if (!m_Bonus.enabled)
        m_LockClip.Draw(renderer);
    // The clip is also drawn during the delay, when it stands still, so the chain is visible
    // before it breaks.
    if (m_UnlockDelay > 0 || m_UnlockTime > 0)
        m_UnlockClip.Draw(renderer);
    m_Close.Draw(renderer);
    if (const bf::gui::CBaseWindowPtr child = GetChildWindow())
        child->Render(renderer);
}

} // namespace game
