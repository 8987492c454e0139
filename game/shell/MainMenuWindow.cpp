/*
 * Runs the main menu as one of several exclusive states: splash, click-to-continue, intro video,
 * gallery cut-scene or the menu itself. GetState works the state out from the members on each
 * call, and updating, drawing and mouse input branch on it, so changing a member is the whole
 * transition. In the menu state most button presses pass through RequireProfile, which sees to it
 * that a profile exists and then hands a text command to OnMessage. That method opens child
 * windows or starts a game, after which the game window replaces the menu as the application's
 * root.
 */
#include "game/shell/MainMenuWindow.h"

#include <algorithm>
#include <cstring>

#include "core/Application.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/play/GameWindow.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ProfileManager.h"
#include "game/shell/Branch.h"
#include "game/shell/CharWindow.h"
#include "game/shell/ConceptWindow.h"
#include "game/shell/CorruptProfileDlg.h"
#include "game/shell/EditProfileWindow.h"
#include "game/shell/ExtrasWindow.h"
#include "game/shell/MusicWindow.h"
#include "game/shell/PlayWindow.h"
#include "game/shell/ProfilesWindow.h"
#include "game/shell/VideoWindow.h"
#include "game/shell/WallpapersWindow.h"
#include "game/ui/AchievementsWindow.h"
#include "game/ui/CollectionsWindow.h"
#include "game/ui/DifficulityDialog.h"
#include "game/ui/GenericDialog.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/WindowKit.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "gui/GuiManager.h"
#include "platform/WebAddress.h"
#include "quest/Quest.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

constexpr const char* kLayoutFile = "properties/mm_layout.xml";
constexpr const char* kIntroVideoFile = "video/TM_MeinMenu_Fin.webm";
constexpr float kMenuWidth = kDesignWidth;
constexpr float kMenuHeight = kDesignHeight;
constexpr int kPointerCursor = 100;
constexpr int kGreetingTextId = 545;
constexpr int kExitQuestionTextId = 19;
constexpr float kStopFadeMs = 500.0f;
constexpr float kGalleryStopFadeMs = 100.0f;

// Shared by all menus in the process: the first one built shows the splash branch and clears the
// flag, so later ones skip it.
bool g_FirstConstruction = true;

struct BlinkEntry {
    const char* texture;
    float x, y, speed;
};
constexpr BlinkEntry kBlinks[] = {
    {"gui_mm_svet_migat1", 0, 26, 1.0f},
    {"gui_mm_svet_migat2", 0, 503, 1.2f},
    {"gui_mm_svet_migat3", 620, 419, 1.5f},
    {"gui_mm_kapli_migat_kapli_migat1", 64, 375, 0.95f},
    {"gui_mm_kapli_migat_kapli_migat2", 0, 598, 0.85f},
    {"gui_mm_kapli_migat_kapli_migat3", 531, 340, 0.95f},
    {"gui_mm_kapli_migat_kapli_migat4", 262, 268, 0.85f},
    {"gui_mm_kapli_migat_kapli_migat5", 557, 655, 0.95f},
    {"gui_mm_kapli_migat_kapli_migat6", 651, 615, 0.85f},
    {"gui_mm_kapli_migat_kapli_migat7", 1064, 731, 0.8f},
    {"gui_mm_kapli_migat_kapli_migat8", 1203, 606, 0.95f},
    {"gui_mm_kapli_migat_kapli_migat9", 1280, 709, 0.95f},
    {"gui_mm_kapli_migat_kapli_migat10", 1252, 341, 0.85f},
    {"gui_mm_kapli_migat_kapli_migat11", 948, 305, 0.8f},
    {"gui_mm_kapli_migat_kapli_migat12", 688, 90, 0.85f},
    {"gui_mm_kapli_migat_kapli_migat13", 771, 95, 0.95f},
    {"gui_mm_kapli_migat_kapli_migat14", 403, 0, 0.85f},
    {"gui_mm_kapli_migat_kapli_migat15", 1098, 0, 0.8f},
    {"gui_mm_kapli_migat_kapli_migat16", 1208, 0, 0.85f},
    {"gui_mm_kapli_migat_kapli_migat17", 1272, 0, 0.95f},
};

bf::CTexture* Texture(const std::string& name)
{
    // An empty name gives null, and DrawMenu skips null textures, so a layout entry without a
    // picture draws nothing.
    return name.empty() ? nullptr : bf::CTextureManager::GetInstance().GetTexture(name.c_str());
}

bf::sound::CAudioManager::Name SoundName(const char* name)
{
    return bf::sound::CAudioManager::Name(name);
}

int PlaySound(const char* name)
{
    return bf::sound::CAudioManager::GetInstance()->PlaySound(SoundName(name));
}

bf::CColor White(int alpha)
{
    bf::CColor color;
    color.Set(alpha, 255, 255, 255);
    return color;
}

// The element "window" of the group "GUI" with that id, or the empty group.
const bf::core::CSettingsGroup& WindowElement(const char* id)
{
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    if (!app)
        return bf::core::CSettingsGroup::GetEmptyGroup();
    const bf::core::CSettingsGroup* gui = app->GetSettings().FindChild("GUI");
    const bf::core::CSettingsGroup* element = gui ? gui->FindChildByValue("window", "id", id, true) : nullptr;
    return element ? *element : bf::core::CSettingsGroup::GetEmptyGroup();
}

const bf::core::CSettingsGroup& Templates()
{
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    return app ? app->GetSettings().GetChild("GUITemplates") : bf::core::CSettingsGroup::GetEmptyGroup();
}

} // namespace

// Moves the opacity in a straight line between two targets and back. The speed is in swings per
// second: at 1.2 one swing takes about 833 ms, and at 1.0 a 16 ms frame adds 0.016 to the phase.
void CMainMenuWindow::BlinkSprite::Update(int deltaMs)
{
    phase = std::min(phase + static_cast<float>(deltaMs) / 1000.0f * speed, 1.0f);
    alpha = from + (to - from) * phase;
    // The phase was capped at 1, so the swing ends on its target however long the frame was. The
    // next swing starts from the opacity just reached, which avoids a jump, and heads the other
    // way.
    if (phase >= 1.0f) {
        phase = 0.0f;
        to = to > from ? lowTarget : highTarget;
        from = alpha;
    }
}

// Affects the next menu to be constructed, not one that already exists: true brings the splash
// back, false goes without it.
void CMainMenuWindow::SetFirstConstruction(bool first)
{
    g_FirstConstruction = first;
}

CMainMenuWindow::CMainMenuWindow() : CBaseWindow(bf::CPooledString(bf::CFixedString<char, 24>("main_menu_window")))
{
    LoadFromSettings(WindowElement("main_menu_window"), Templates());
    const bf::CPoint design = DesignSize();
    SetSize(static_cast<float>(design.x), static_cast<float>(design.y));

    bf::core::CFontManager& fonts = bf::core::CFontManager::GetInstance();
    m_GreetingFont1 = fonts.FindFont("Font_box");
    m_GreetingFont2 = fonts.FindFont("font_interface");
    CProfileManager* profiles = CProfileManager::GetInstance();
    m_CollectorsEdition = profiles && profiles->IsCeMode();
    if (m_CollectorsEdition) {
        m_Logos.textures[2] = Texture("local_ce_logo_ce");
    } else {
        // The guide is looked up outside the collector's edition alone. This has to happen before
        // LoadLayout, which uses m_GuidePresent to decide whether the fourth button is hidden.
        bf::core::CSettings link;
        if (link.LoadXml("link.xml")) {
            const bf::core::CSettingsGroup& element = link.GetFirstChild();
            const std::string& guide = element.GetValue("guide");
            m_GuidePresent = guide == "1" || guide == "true";
            m_GuideLink = element.GetStringCopy("guide_link");
        }
    }
    m_Logos.textures[0] = Texture("local_logo_name");
    m_Logos.textures[1] = Texture("local_logo_subname");
    m_Background.texture = Texture("gui_mm_back");

    // While m_Branch is set the menu stays in the splash state, and OnUpdate takes the branch out
    // when it is done. Without a splash the "mm_loop" sound starts here instead.
    if (g_FirstConstruction) {
        boost::intrusive_ptr<CBranch> branch(new CBranch());
        branch->SetLayer(-1);
        AddChild(branch);
        m_Branch = branch.get();
        g_FirstConstruction = false;
    } else {
        PlaySound("mm_loop");
    }

    m_ClickClip.Clear();
    m_ClickClip.Load("clicktocontinue", true);
    m_ClickToContinueShown = false;
    m_VideoPlaying = false;
    m_PendingMessage.clear();

    InitBackgroundBlinks();
    LoadLayout();
    m_Cutscenes.Reset();
    // Relayout reads the size of the click clip, so it has to follow the clip's loading above.
    Relayout();
    UpdateLayout();
    UpdateProfileGreeting();
    bf::CCursorManager::GetInstance().SetHidden(false);
    bf::CCursorManager::GetInstance().SetCursor(kPointerCursor);
    // A menu the play window went back to starts the next game in it.
    m_PlayWindow = CGameWindow::GetInstance();
}

CMainMenuWindow::~CMainMenuWindow()
{
    m_Video.Close();
}

void CMainMenuWindow::InitBackgroundBlinks()
{
    // Emptied first, so that a second call does not double the sprites. The table order is also
    // the order in which they are drawn.
    m_Blinks.clear();
    for (const BlinkEntry& entry : kBlinks) {
        BlinkSprite sprite;
        sprite.texture = Texture(entry.texture);
        sprite.point = bf::CVector2(entry.x, entry.y);
        sprite.speed = entry.speed;
        m_Blinks.push_back(sprite);
    }
}

void CMainMenuWindow::LoadLayout()
{
    bf::core::CSettings layout;
    // After a failed load the buttons keep the pictures and rectangles they had, and the
    // visibility of the fourth one is not changed.
    if (!layout.LoadXml(kLayoutFile)) {
        bf::ShowMessageBox("Error", "Can't load 'properties/mm_layout.xml'");
        return;
    }
    // The order has to match the button indices that PressButton switches on. The fourth slot is
    // one button with two roles, and the edition picks which layout element fills it.
    const char* const ids[kButtonCount] = {"Play", "Options", "Profiles", m_CollectorsEdition ? "Extras" : "Guide",
                                           "Exit"};
    const bf::core::CSettingsGroup& root = layout.GetFirstChild();
    for (int i = 0; i < kButtonCount; ++i) {
        const bf::core::CSettingsGroup* element = root.FindChildByValue("Button", "id", ids[i]);
        // A missing element leaves that one button as it was and does not stop the others from
        // loading.
        if (!element)
            continue;
        LayoutButton& button = m_Buttons[i];
        button.pictures[0] = Texture(element->GetStringCopy("def"));
        button.pictures[1] = Texture(element->GetStringCopy("sel"));
        button.point = element->GetPoint("pos");
        button.rect = element->GetRect("rect");
    }
    // Hidden when there is neither a collector's edition nor a guide. DrawMenu and OnMouseDown
    // both skip a hidden button.
    m_Buttons[kExtrasOrGuide].hidden = !(m_CollectorsEdition || m_GuidePresent);
}

void CMainMenuWindow::Relayout()
{
    // Half of what the window lacks in width against the design. With a design 1000 wide and a
    // window of 800 this is 100: drawing moves 100 to the left, cutting both sides equally, and
    // ScreenToMenu adds 100 back.
    m_Offset = (kMenuWidth - GetSize().x) / 2.0f;
    m_Background.point = bf::CPoint(0, 0);
    m_Logos.points[0] = bf::CPoint(152, 16);
    m_Logos.points[1] = bf::CPoint(198, 152);
    m_Logos.points[2] = bf::CPoint(243, 192);
    m_GreetingPoint2 = bf::CPoint(1161, 30);
    m_GreetingPoint1 = bf::CPoint(1161, 50);
    const bf::CPoint design = DesignSize();
    const bf::CVector2 clip = m_ClickClip.GetSize();
    m_ClickClip.SetSize(clip);
    m_ClickClip.SetPosition(bf::CVector2(static_cast<float>(design.x) / 2, static_cast<float>(design.y) / 2));
    m_Bubble.UpdateLayout();
    m_Cutscenes.UpdateLayout();
    // An open menu window is placed again for the new size.
    bf::gui::CBaseWindow* child = GetChildWindow().get();
    // With no child open the pointer is null and each cast of it gives null too, so the whole
    // chain does nothing.
    if (auto* options = dynamic_cast<COptionsWindow*>(child))
        options->CenterOnScreen();
    else if (auto* profiles = dynamic_cast<CProfilesWindow*>(child))
        profiles->CenterInParent();
    else
        RelayoutExtrasChild();
}

// The open extras window, laid out again by its class.
void CMainMenuWindow::RelayoutExtrasChild()
{
    // A child of a class tested neither here nor in Relayout, such as the difficulty dialog, keeps
    // the position it was given when it was opened.
    bf::gui::CBaseWindow* child = GetChildWindow().get();
    if (auto* extras = dynamic_cast<CExtrasWindow*>(child))
        extras->UpdateLayout();
    else if (auto* video = dynamic_cast<CVideoWindow*>(child))
        video->UpdateLayout();
    else if (auto* music = dynamic_cast<CMusicWindow*>(child))
        music->UpdateLayout();
    else if (auto* gallery = dynamic_cast<CPictureGallery*>(child))
        gallery->UpdateLayout();
    else if (auto* collections = dynamic_cast<CCollectionsWindow*>(child))
        collections->UpdateLayout();
    else if (auto* achievements = dynamic_cast<CAchievementsWindow*>(child))
        achievements->UpdateLayout();
}

void CMainMenuWindow::UpdateProfileGreeting()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    const CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    // m_GreetingShown guards both lines in DrawMenu, so the second line may keep its old text when
    // there is no profile.
    if (profile) {
        m_GreetingLine1 = profile->GetName().Chars();
        m_GreetingLine2 = bf::CStringTable::GetInstance().GetText(kGreetingTextId);
        m_GreetingShown = true;
    } else {
        m_GreetingLine1.clear();
        m_GreetingShown = false;
    }
}

// Undoes the shift that DrawMenu applies, so that the mouse can be compared with rectangles in
// layout coordinates. With an offset of 100, a point at x 50 becomes 150. The two must change
// together, or the buttons react beside their pictures.
bf::CPoint CMainMenuWindow::ScreenToMenu(const bf::CPoint& point) const
{
    return bf::CPoint(static_cast<int>(static_cast<float>(point.x) + m_Offset), point.y);
}

// The order of the tests is a priority. Several members can be set at once, and the earliest test
// wins: a click-to-continue screen hides a video, and a video hides a gallery cut-scene.
CMainMenuWindow::EState CMainMenuWindow::GetState() const
{
    if (m_Branch)
        return kSplash;
    if (m_ClickToContinueShown)
        return kClickToContinue;
    if (m_VideoPlaying)
        return kIntroVideo;
    if (m_Cutscenes.IsPlaying())
        return kGalleryCutscene;
    return kMenu;
}

void CMainMenuWindow::ShowClickToContinue()
{
    m_ClickToContinueShown = true;
    const bf::CPoint design = DesignSize();
    m_ClickClip.SetPosition(bf::CVector2(static_cast<float>(design.x) / 2, static_cast<float>(design.y) / 2));
    m_ClickClip.Play();
}

void CMainMenuWindow::StartIntroVideo(bool start)
{
    // Stopping ends the picture but not the "main_menu" sound, which plays on in the menu until a
    // game or a gallery cut-scene stops it through m_MenuSound.
    if (!start) {
        m_VideoPlaying = false;
        m_Video.Close();
        return;
    }
    bf::CClock* root = bf::CTimeManager::GetInstance().GetRootClock();
    m_VideoPlaying = true;
    // The root clock stands still while the file is opened. No path returns before the matching
    // Pause(false), and one added in between would leave the clock stopped.
    root->Pause(true);
    m_Video.Close();
    // If the file cannot be opened the flag drops to false, and GetState moves past the intro to
    // the next state. The sound below starts in either case.
    m_VideoPlaying = m_Video.Open(kIntroVideoFile);
    if (m_VideoPlaying)
        m_Video.Seek(0);
    root->Pause(false);
    m_ClickClip.Clear();
    m_IntroFade = 1.0f;
    m_MenuSound = PlaySound("main_menu");
}

void CMainMenuWindow::OnUpdate()
{
    // Checked before the switch, so the frame that finds the splash done already runs as
    // click-to-continue.
    if (m_Branch && m_Branch->IsDone()) {
        RemoveChild(m_Branch);
        m_Branch = nullptr;
        m_ClickToContinueShown = true;
    }
    switch (GetState()) {
    case kSplash:
        CBaseWindow::OnUpdate();
        return;
    case kClickToContinue:
        m_ClickClip.Update();
        return;
    case kIntroVideo: {
        m_Video.Update();
        const float duration = static_cast<float>(m_Video.GetDuration());
        const float position = static_cast<float>(m_Video.GetPosition());
        const float remaining = duration - position;
        // The last second blends into the menu: with 250 ms left the fade is 0.25, and Draw lays
        // the menu over the video at 0.75. The lower bound of 0 covers a position beyond the
        // duration.
        if (remaining < 1000.0f)
            m_IntroFade = std::max(remaining, 0.0f) / 1000.0f;
        if (position >= duration)
            StartIntroVideo(false);
        return;
    }
    case kGalleryCutscene:
    case kMenu:
        break;
    }
    // The states that returned above do not get here, so the sprites stand still until the menu or
    // a gallery cut-scene runs.
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    for (BlinkSprite& sprite : m_Blinks)
        sprite.Update(delta);
    // The gallery waits under its cut-scene: no child window runs meanwhile.
    if (m_Cutscenes.IsPlaying()) {
        m_Cutscenes.Update();
        return;
    }
    m_Bubble.Update();
    bf::CCursorManager::GetInstance().SetCursor(kPointerCursor);
    // A file of the player's that could not be read or saved is told here.
    ShowNextFileNotice(*this);
    CBaseWindow::OnUpdate();
}

void CMainMenuWindow::Draw(bf::CRenderer& renderer)
{
    switch (GetState()) {
    case kSplash:
        CBaseWindow::Draw(renderer);
        return;
    case kClickToContinue:
        m_ClickClip.Draw(renderer);
        return;
    case kIntroVideo: {
        // The video gets the same shift as DrawMenu, so its picture and the menu fading in over it
        // stay aligned in a window of another width.
        renderer.PushTransform();
        bf::CMatrix3 shift;
        shift.MakeTranslation(-m_Offset, 0);
        renderer.MultTransform(shift);
        const bf::CColor white = White(255);
        m_Video.Draw(&renderer, 0, 0, kMenuWidth, kMenuHeight, &white);
        renderer.PopTransform();
        if (m_IntroFade < 1.0f)
            DrawMenu(renderer, 1.0f - m_IntroFade);
        return;
    }
    case kGalleryCutscene:
        m_Cutscenes.Draw(renderer);
        return;
    case kMenu:
        DrawMenu(renderer, 1.0f);
        m_Bubble.Draw(renderer);
        return;
    }
}

// Draws from back to front: background, blinking sprites, greeting, buttons, logos and then the
// children. The alpha scales the menu's own parts but is not passed on to the children.
void CMainMenuWindow::DrawMenu(bf::CRenderer& renderer, float alpha)
{
    const int opacity = static_cast<int>(255.0f * alpha);
    renderer.PushTransform();
    bf::CMatrix3 shift;
    shift.MakeTranslation(-m_Offset, 0);
    renderer.MultTransform(shift);
    if (m_Background.texture)
        renderer.DrawTextureFrameAt(m_Background.texture, static_cast<float>(m_Background.point.x),
                                    static_cast<float>(m_Background.point.y), -1, White(opacity));
    // A sprite's own opacity is multiplied by that of the menu: 0.5 in a menu at 0.5 gives 63 of
    // 255.
    for (const BlinkSprite& sprite : m_Blinks)
        if (sprite.texture)
            renderer.DrawTextureFrameAt(sprite.texture, sprite.point.x, sprite.point.y, -1,
                                        White(static_cast<int>(sprite.alpha * 255.0f * alpha)));
    if (m_GreetingShown) {
        const bf::CColor none = bf::CColor::FromArgb(0);
        renderer.DrawTextAt(m_GreetingFont2, m_GreetingLine2, static_cast<float>(m_GreetingPoint2.x),
                            static_cast<float>(m_GreetingPoint2.y), 1, 2, 1.0f, White(opacity), none);
        renderer.DrawTextAt(m_GreetingFont1, m_GreetingLine1, static_cast<float>(m_GreetingPoint1.x),
                            static_cast<float>(m_GreetingPoint1.y), 1, 2, 1.0f, White(opacity), none);
    }
    // The state picks the picture: 0 is the "def" one and 1 the "sel" one that UpdateHover chooses
    // under the mouse.
    for (const LayoutButton& button : m_Buttons)
        if (!button.hidden && button.pictures[button.state])
            renderer.DrawTextureFrameAt(button.pictures[button.state], static_cast<float>(button.point.x),
                                        static_cast<float>(button.point.y), -1, White(opacity));
    for (int i = 0; i < 3; ++i)
        if (m_Logos.textures[i])
            renderer.DrawTextureFrameAt(m_Logos.textures[i], static_cast<float>(m_Logos.points[i].x),
                                        static_cast<float>(m_Logos.points[i].y), -1, White(opacity));
    // The shift is taken off before the children are drawn, because they are placed in window
    // coordinates and not in those of the menu picture.
    renderer.PopTransform();
    CBaseWindow::Draw(renderer);
}

void CMainMenuWindow::UpdateHover(const bf::CPoint& point)
{
    const bf::CPoint menu = ScreenToMenu(point);
    // All states are reset before the search, and the search stops at the first hit, so no more
    // than one button is lit.
    for (LayoutButton& button : m_Buttons)
        button.state = 0;
    for (LayoutButton& button : m_Buttons) {
        if (button.rect.Contains(menu.x, menu.y)) {
            button.state = 1;
            break;
        }
    }
}

bool CMainMenuWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    const EState state = GetState();
    // Moves are swallowed in these states, so neither the children nor the menu buttons react
    // behind the video or the prompt.
    if (state == kIntroVideo || state == kClickToContinue)
        return true;
    if (state == kGalleryCutscene)
        return m_Cutscenes.OnMouseMove(point);
    if (CBaseWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    UpdateHover(point);
    return true;
}

bool CMainMenuWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    switch (GetState()) {
    case kSplash:
        return CBaseWindow::OnMouseDown(point, button, modifiers, broadcast);
    case kIntroVideo:
        return true;
    case kClickToContinue:
        // The same press meets the video in its second pass.
        m_ClickToContinueShown = false;
        // The prompt's flag has to be down before this, since GetState tests it ahead of
        // m_VideoPlaying and would otherwise keep the video from showing.
        StartIntroVideo(true);
        return false;
    // The cut-scene gets the click in the pass that is not the broadcast, so a press that comes
    // through both passes counts once.
    case kGalleryCutscene:
        // Both passes leave the press to others.
        if (!broadcast)
            m_Cutscenes.OnClick(point);
        return false;
    case kMenu:
        break;
    }
    if (CBaseWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    // The menu's own buttons wait for the broadcast pass. Acting in both would run a command twice
    // for one press.
    if (!broadcast)
        return false;
    m_Bubble.OnClick(point);
    const bf::CPoint menu = ScreenToMenu(point);
    // Exit is tested before the fourth button, whose place it may share.
    for (int index : {kPlay, kOptions, kProfiles, kExit, kExtrasOrGuide}) {
        const LayoutButton& candidate = m_Buttons[index];
        if (!candidate.hidden && candidate.rect.Contains(menu.x, menu.y)) {
            PlaySound("click");
            PressButton(index);
            return true;
        }
    }
    return false;
}

// Exit is the one button that works without a profile; the others go through RequireProfile. The
// command of the fourth button depends on the edition, just as its layout element does in
// LoadLayout.
void CMainMenuWindow::PressButton(int button)
{
    switch (button) {
    case kPlay:
        RequireProfile("start_game");
        break;
    case kOptions:
        RequireProfile("open_options_window");
        break;
    case kProfiles:
        RequireProfile("open_profiles_window");
        break;
    case kExtrasOrGuide:
        RequireProfile(m_CollectorsEdition ? "open_extras_window" : "open_online_guide");
        break;
    case kExit:
        OpenExitQuestion();
        break;
    }
}

// Runs a command now if a profile exists, or keeps it until one has been made. With no profiles,
// Play stores "start_game" and opens the new-profile window; the later "current_profile_changed"
// makes OnMessage send "start_game", which reaches Play.
void CMainMenuWindow::RequireProfile(const char* message)
{
    m_PendingMessage = message;
    CProfileManager* profiles = CProfileManager::GetInstance();
    if (!profiles || profiles->GetProfileCount() == 0) {
        // The new-profile window sends "current_profile_changed" when it is
        // confirmed, which dispatches the pending command.
        OpenChildWindow(CEditProfileWindow::CreateNew());
        return;
    }
    // Copied and cleared before the dispatch, so that a profile change caused by the command does
    // not find it still pending and run it again.
    const std::string pending = m_PendingMessage;
    m_PendingMessage.clear();
    OnMessage(pending.c_str(), nullptr);
}

// In collector's edition mode the player first gets a window to choose from; a "start_se" or
// "start_ce" message then leads to StartChapter. In other modes, or without a profile manager,
// chapter 0 is tried directly.
void CMainMenuWindow::Play()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    if (profiles && profiles->GetGameMode() == kCollectorsEdition)
        OpenChildWindow(boost::intrusive_ptr<CPlayWindow>(new CPlayWindow()));
    else
        ContinueOrStart(0);
}

void CMainMenuWindow::StartChapter(int chapter)
{
    m_ChosenChapter = chapter;
    ContinueOrStart(chapter);
}

// Tries the saved game first and splits on the outcome: a damaged save is reported, a good one is
// continued, and without one a new game begins. Chapter 0 is the main game and 1 the bonus.
void CMainMenuWindow::ContinueOrStart(int chapter)
{
    // The constructor may already have picked up an existing game window, which is then used
    // again.
    if (!m_PlayWindow)
        m_PlayWindow = new CGameWindow();
    const int loaded = m_PlayWindow->LoadSavedGame();
    if (loaded == CGameWindow::kSaveDamaged) {
        boost::intrusive_ptr<CCCorruptProfileDlg> dialog(new CCCorruptProfileDlg());
        dialog->AddDetail(m_PlayWindow->GetLoadNotice());
        const bf::CPoint design = DesignSize();
        dialog->SetPosition((static_cast<float>(design.x) - dialog->GetSize().x) / 2,
                            (static_cast<float>(design.y) - dialog->GetSize().y) / 2);
        dialog->UpdateLayout();
        OpenChildWindow(dialog);
    } else if (loaded == CGameWindow::kSaveLoaded) {
        // The loaded game takes over the screen first. If the bonus was asked for but the save is
        // on another level, "start_bonus" then restarts this same window through BeginNewGame, so
        // m_PlayWindow must not be reset before that.
        HandOverPlayWindow();
        const qe::CQuest* quest = m_PlayWindow->GetQuest();
        if (chapter == 1 && quest && !quest->GetName().Equals(qe::RecordName(CGameWindow::kBonusLevel)))
            OnMessage("start_bonus", nullptr);
        m_PlayWindow.reset();
    } else if (chapter == 0) {
        // A new main game asks for the difficulty, whereas the bonus below starts at once.
        OpenDifficultyDialog();
    } else {
        OnMessage("start_bonus", nullptr);
    }
}

void CMainMenuWindow::HandOverPlayWindow()
{
    if (bf::core::CApplication* app = bf::core::CApplication::GetInstance())
        app->SetRootWindow(m_PlayWindow);
    bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance();
    // Which sound is running depends on how the menu began: the intro stores its own in
    // m_MenuSound, while a menu without a splash plays "mm_loop". Both are therefore stopped, each
    // with a fade of half a second.
    audio->StopSound(m_MenuSound, kStopFadeMs);
    audio->StopSoundsOfType(SoundName("mm_loop"), kStopFadeMs);
}

void CMainMenuWindow::OpenDifficultyDialog()
{
    boost::intrusive_ptr<CDifficulityDialog> dialog(new CDifficulityDialog());
    const bf::CPoint design = DesignSize();
    // Centred on the design size: a dialog 400 wide in a design of 1000 is placed at x 300.
    dialog->SetPosition((static_cast<float>(design.x) - dialog->GetSize().x) / 2,
                        (static_cast<float>(design.y) - dialog->GetSize().y) / 2);
    dialog->UpdateLayout();
    OpenChildWindow(dialog);
}

void CMainMenuWindow::BeginNewGame(int chapter)
{
    m_ChosenChapter = chapter;
    if (!m_PlayWindow)
        m_PlayWindow = new CGameWindow();
    // A level that cannot start sends the window back to the menu only from
    // its own first update, once it is the root.
    m_PlayWindow->StartGame(chapter == 1);
    // The handover passes m_PlayWindow to the application, so the menu lets go of its own pointer
    // after this and not before.
    HandOverPlayWindow();
    m_PlayWindow.reset();
    // Closes the dialog or chooser that may still be open over the menu from asking for this game.
    CloseChildWindow();
}

// The address comes from "link.xml". A refusal is logged and the menu stays as it is.
void CMainMenuWindow::OpenOnlineGuide()
{
    if (!platform::OpenWebAddress(m_GuideLink))
        bf::CLog::GetInstance().Print("game", 2, "The guide link \"%s\" is not an http or https address",
                                      m_GuideLink.c_str());
}

void CMainMenuWindow::OpenExitQuestion()
{
    CGenericDialogPtr dialog = CGenericDialog::Create(CGenericDialog::kYesNo);
    // The callback captures nothing and looks the application up when it runs, so it does not
    // depend on the menu. No callback is set for the other answer.
    dialog->SetMessage(kExitQuestionTextId).SetYesCallback([](CGenericDialog&, void*) {
        if (bf::core::CApplication* app = bf::core::CApplication::GetInstance())
            app->Quit();
    });
    OpenChildWindow(dialog);
}

void CMainMenuWindow::ReportMissingWindow(const char* what)
{
    bf::CLog::GetInstance().Print("game", 2, "main menu: the %s window is not part of this build", what);
}

bool CMainMenuWindow::OnKeyDown(int key, int modifiers, int keyData, bool broadcast)
{
    if (CBaseWindow::OnKeyDown(key, modifiers, keyData, broadcast))
        return true;
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    CProfileManager* profiles = CProfileManager::GetInstance();
    // A debugging shortcut that works when the debug level is not zero: the key code eight above
    // F1 unlocks the bonus and marks the main story as finished. A profile that already has the
    // bonus is left alone, so its current level is not overwritten.
    if (app && app->GetDebugLevel() != 0 && key == static_cast<int>(bf::kKeyF1 + 8) && profiles) {
        CProfile* profile = profiles->GetCurrentProfile();
        if (profile && !profile->HasExtrasFlag(kExtrasBonusUnlocked)) {
            profile->SetExtrasFlags(kExtrasBonusAnimation | kExtrasBonusUnlocked);
            profile->SetCurrentLevel(kMainStoryFinished);
        }
    }
    return false;
}

void CMainMenuWindow::OnMessage(const char* message, bf::gui::CBaseWidget*)
{
    // A null message becomes empty text, which matches no command. The copy also keeps the text
    // valid if a branch closes the window that sent it.
    const std::string text = message ? message : "";
    if (text == "remove_child") {
        CloseChildWindow();
    } else if (text == "current_profile_changed") {
        UpdateProfileGreeting();
        // Text of at most one character counts as nothing pending. As in RequireProfile, the
        // command is cleared before it is sent.
        if (m_PendingMessage.size() > 1) {
            const std::string pending = m_PendingMessage;
            m_PendingMessage.clear();
            OnMessage(pending.c_str(), nullptr);
        }
    } else if (text == "open_online_guide") {
        OpenOnlineGuide();
    } else if (text == "open_options_window") {
        OpenChildWindow(boost::intrusive_ptr<COptionsWindow>(new COptionsWindow()));
    } else if (text == "open_profiles_window") {
        OpenChildWindow(boost::intrusive_ptr<CProfilesWindow>(new CProfilesWindow()));
    } else if (text == "start_game") {
        Play();
    } else if (text == "start_se" || text == "start_ce") {
        // The chooser is closed before the chapter starts, because StartChapter may open a dialog
        // that would be closed along with it if the order were reversed.
        CloseChildWindow();
        StartChapter(text == "start_se" ? 0 : 1);
    } else if (text == "start_main" || text == "start_bonus") {
        BeginNewGame(text == "start_main" ? 0 : 1);
    } else if (text == "corrupt_dlg_ok") {
        // Agreeing to go on after a damaged save starts the chapter in m_ChosenChapter from the
        // beginning.
        BeginNewGame(m_ChosenChapter);
    } else if (text == "open_achievements_window") {
        CloseChildWindow();
        OpenChildWindow(boost::intrusive_ptr<CAchievementsWindow>(new CAchievementsWindow()));
    } else {
        // The remaining commands are looked up there, and text unknown there too is ignored.
        OpenExtrasWindow(text);
    }
}

// Swaps the open child for the window a command names. Three commands lead to the hub, so a
// gallery can return to it with "menu_button" and the collections window with "close_col_wnd".
void CMainMenuWindow::OpenExtrasWindow(const std::string& text)
{
    boost::intrusive_ptr<bf::gui::CBaseWindow> window;
    if (text == "open_extras_window" || text == "menu_button" || text == "close_col_wnd")
        window = new CExtrasWindow();
    else if (text == "open_char_window")
        window = new CCharWindow();
    else if (text == "open_concept_window")
        window = new CConceptWindow();
    else if (text == "open_video_window")
        window = new CVideoWindow();
    else if (text == "open_wp_window")
        window = new CWallpapersWindow();
    else if (text == "open_music_window")
        window = new CMusicWindow();
    else if (text == "open_col_wnd")
        window = new CCollectionsWindow();
    else
        return;
    // Reached when the command was recognised, so unknown text leaves the open window in place.
    CloseChildWindow();
    OpenChildWindow(window);
    // The collections window is laid out once it is a child.
    if (auto* collections = dynamic_cast<CCollectionsWindow*>(window.get())) {
        collections->CBaseWidget::UpdateLayout();
        collections->UpdateLayout();
    }
}

// Once the cut-scene plays, GetState reports it and the gallery below is neither updated nor
// drawn, but it stays open as the child and is there again at the end. A null id is passed on as
// an empty name.
void CMainMenuWindow::PlayGalleryCutscene(const char* cutsceneId)
{
    bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance();
    audio->StopSoundsOfType(SoundName("mm_loop"), kGalleryStopFadeMs);
    audio->StopSound(m_MenuSound, kGalleryStopFadeMs);
    m_Cutscenes.PlayFromGallery(qe::RecordName(cutsceneId ? cutsceneId : ""));
}

// Whether this menu begins with the splash depends on the shared flag, so SetFirstConstruction has
// to be called beforehand to change that.
bf::gui::CBaseWindowPtr MakeMainMenuWindow()
{
    return bf::gui::CBaseWindowPtr(new CMainMenuWindow());
}

} // namespace game
