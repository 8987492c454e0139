#pragma once
// The game's application object: brings every subsystem up in a fixed order
// (profiles and settings, textures, fonts, sounds, clips, the quest), makes
// the first root window, saves on quitting, turns Alt+Enter into a switch
// between full screen and a window, and chooses the design size for each
// new screen size. One instance, on the program entry's stack; main thread
// only.
#include <string>
#include <vector>

#include "core/Application.h"
#include "game/app/StatsOverlay.h"
#include "game/profile/DesignSize.h"

namespace game {

// Aspects closer than this to the design aspect count as the design's.
constexpr float kAspectTolerance = 0.01f;
// Below this full-screen aspect the picture is letterboxed.
constexpr float kNarrowestWideAspect = 4.0f / 3.0f;

class CGameApplication : public bf::core::CApplication {
public:
    // edition: the value the program was built with (3 standard, 4
    // collector's edition); arguments: the command line, program name first.
    CGameApplication(int edition, std::vector<std::string> arguments);
    ~CGameApplication() override;

    bool Init() override;
    void Shutdown() override;
    // Saves every profile and the global settings.
    void OnQuit() override;
    // Alt+Enter switches between full screen and a window, unless the
    // options window is open; then the framework's handling.
    void OnWindowMessage() override;
    // Picks the design size for the new window size and lays the root
    // window out again.
    void OnScreenModeChanged(bool fullscreen, bool trueColour, int width, int height) override;
    void DrawGui(bf::core::CRendererInterface& renderer) override;
    void Update() override;

    // The design width the windows are laid out at after the last change of
    // screen mode (unrounded; the renderer takes it truncated).
    float GetLayoutWidth() const { return m_LayoutWidth; }
    const std::vector<std::string>& GetArguments() const { return m_Arguments; }
    void ShowFillRateOverlay() { m_Stats.ShowFillRate(); }
    CStatsOverlay& GetStatsOverlay() { return m_Stats; }

    // The program's version box text: the game's, the framework's and the
    // quest engine's version, one a line.
    static std::u16string GetVersionText();

private:
    // The first root window (the template previewer when the command line
    // asks for it) and the wrong-action reaction.
    void MakeFirstRootWindow();

    CStatsOverlay m_Stats{"cheatfont"};
    int m_Edition;
    std::vector<std::string> m_Arguments;
    float m_LayoutWidth = static_cast<float>(kDesignWidth);
};

// The wrong-action reaction of the quest engine: while a play window exists
// its panel's bubble says one of three texts, and the sound "wrong_action 2"
// plays. Without a play window nothing happens.
void ReactToWrongAction();

// The whole program: "--version" anywhere in the arguments shows the version
// box; otherwise the crash handler, the executable's folder as the current
// folder and one application run. Always 0.
int RunGameProgram(int argc, char** argv, int edition);

} // namespace game
