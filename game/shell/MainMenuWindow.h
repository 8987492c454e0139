#pragma once
// The root window outside play. Its first instance runs the logo splash,
// then waits for a click on the click-to-continue animation, then plays the
// intro video over which the menu fades in; later instances show the menu
// at once with its music. The video gallery's cut-scenes play on the
// window's own cut-scene player, in place of the menu while they run. The menu screen is drawn from plain records: the
// background, twenty pulsing light and drop sprites, the logos, the greeting
// of the current profile and five image buttons laid out by
// "properties/mm_layout.xml", all in a 1366 x 768 picture kept centred on
// the design area. The window opens the other menu windows as its modal
// child and routes the string messages they send back. Main thread only.
#include <string>
#include <vector>

#include "anim/Clip.h"
#include "core/FixedString.h"
#include "core/Geometry.h"
#include "game/play/overlays/CutscenePlayer.h"
#include "game/shell/MoreGamesLinks.h"
#include "game/ui/BubbleHelp.h"
#include "game/ui/MainMenuLink.h"
#include "graphics/WebmVideo.h"
#include "gui/BaseWindow.h"

#include <boost/intrusive_ptr.hpp>

namespace bf {
class CTexture;
namespace graphics {
class CFont;
}
} // namespace bf

namespace game {

class CBranch;
class CGameWindow;

class CMainMenuWindow : public bf::gui::CBaseWindow, public CMenuBubbleOwner {
public:
    // The buttons in their fixed order.
    enum EButton { kPlay, kOptions, kProfiles, kExtrasOrGuide, kExit, kButtonCount };
    // What the window shows, tested in this order.
    enum EState { kSplash, kClickToContinue, kIntroVideo, kGalleryCutscene, kMenu };

    struct LayoutButton {
        int state = 0; // 0 normal, 1 highlighted
        bf::CTexture* pictures[2] = {nullptr, nullptr};
        bf::CRect rect;
        bf::CPoint point;
        bool hidden = false;
    };
    struct BackgroundImage {
        bf::CTexture* texture = nullptr;
        bf::CPoint point;
    };
    // The logo name, its subtitle and the collector's logo, drawn in order.
    struct LogoSet {
        bf::CTexture* textures[3] = {nullptr, nullptr, nullptr};
        bf::CPoint points[3];
    };
    // A sprite that fades between a low and a high opacity, after a first
    // fade in from nothing to full.
    struct BlinkSprite {
        bf::CTexture* texture = nullptr;
        bf::CVector2 point;
        float phase = 0.0f;
        float alpha = 0.0f;
        float from = 0.0f;
        float to = 1.0f;
        float lowTarget = 0.45f;
        float highTarget = 0.95f;
        float speed = 1.0f; // fades per second
        void Update(int deltaMs);
    };

    CMainMenuWindow();
    ~CMainMenuWindow() override;

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnKeyDown(int key, int modifiers, int keyData, bool broadcast) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;

    // Shows the click-to-continue clip at the centre of the design area.
    void ShowClickToContinue();
    // The fixed positions and the offset for the window's current width.
    void Relayout();
    void UpdateProfileGreeting();
    // A window point in menu coordinates.
    bf::CPoint ScreenToMenu(const bf::CPoint& point) const;

    EState GetState() const;
    const LayoutButton& GetButton(int button) const { return m_Buttons[button]; }
    const std::vector<BlinkSprite>& GetBlinkSprites() const { return m_Blinks; }
    float GetOffset() const { return m_Offset; }
    float GetIntroFade() const { return m_IntroFade; }
    bool IsGreetingShown() const { return m_GreetingShown; }
    const std::u16string& GetGreetingName() const { return m_GreetingLine1; }
    const std::string& GetGuideLink() const { return m_GuideLink; }
    int GetMenuSound() const { return m_MenuSound; }
    // The next window made is a first construction again (tests, which
    // start the menu more than once in one process).
    static void SetFirstConstruction(bool first);

    // The menu's speech bubble, through which its child windows speak.
    CBubbleHelp& GetBubbleHelp() override { return m_Bubble; }
    // Stops the menu music and plays the gallery's cut-scene, every video of
    // it skippable at once.
    void PlayGalleryCutscene(const char* cutsceneId);
    CCutscenePlayer& GetCutscenePlayer() { return m_Cutscenes; }

private:
    void LoadLayout();
    void InitBackgroundBlinks();
    void DrawMenu(bf::CRenderer& renderer, float alpha);
    void UpdateHover(const bf::CPoint& point);
    void StartIntroVideo(bool start);
    void PressButton(int button);
    // Commands that need a profile first.
    void RequireProfile(const char* message);
    void OpenOnlineGuide();
    // Play: the chosen chapter's game goes on, or a new one begins.
    void Play();
    void StartChapter(int chapter);
    void ContinueOrStart(int chapter);
    void OpenDifficultyDialog();
    // A new game of the chapter (0 main story, 1 bonus chapter) replaces the
    // menu.
    void BeginNewGame(int chapter);
    // Makes the held play window the next root and stops the menu's music.
    void HandOverPlayWindow();
    // The question before quitting.
    void OpenExitQuestion();
    void ReportMissingWindow(const char* message);
    // Opens the extras window a message asks for in place of the child;
    // other messages are ignored.
    void OpenExtrasWindow(const std::string& message);
    void RelayoutExtrasChild();

    BackgroundImage m_Background;
    bool m_ClickToContinueShown = false;
    bf::misc::anim::CClip m_ClickClip;
    std::vector<BlinkSprite> m_Blinks;
    bf::graphics::CFont* m_GreetingFont1 = nullptr;
    bf::graphics::CFont* m_GreetingFont2 = nullptr;
    std::u16string m_GreetingLine1;
    std::u16string m_GreetingLine2;
    bf::CPoint m_GreetingPoint1;
    bf::CPoint m_GreetingPoint2;
    bool m_GreetingShown = false;
    bool m_GuidePresent = false;
    bool m_CollectorsEdition = false;
    std::string m_PendingMessage;
    int m_ChosenChapter = 0;
    // The play window that the next new game or continue goes to: the one
    // this menu came back from (kept alive while held), else one made then;
    // dropped once handed to the application.
    boost::intrusive_ptr<CGameWindow> m_PlayWindow;
    // The promotional links, kept for a menu button that may show them; no
    // menu of this game sets them up.
    CMoreGamesLinks m_MoreGames;
    std::string m_GuideLink;
    CBranch* m_Branch = nullptr;
    bf::graphics::CWebMOpaqueVideo m_Video;
    bool m_VideoPlaying = false;
    LogoSet m_Logos;
    LayoutButton m_Buttons[kButtonCount];
    int m_MenuSound = 0;
    float m_Offset = 0.0f;
    float m_IntroFade = 1.0f;
    CBubbleHelp m_Bubble;
    CCutscenePlayer m_Cutscenes;
};

// A new main menu: the maker the application installs for the screens
// below the menus (SetMainMenuMaker).
bf::gui::CBaseWindowPtr MakeMainMenuWindow();

} // namespace game
