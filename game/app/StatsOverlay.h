#pragma once
// The statistics overlay, a developer aid: the frame rate and frame time,
// and the particles' fill rate as a bar against a budget of 7,000,000
// pixels, printed in the corners of the screen with the font "cheatfont".
// Both displays start off, and nothing in the game switches them on.
// Main thread only.
#include <string>

namespace bf {
class CRenderer;
namespace graphics {
class CFont;
}
} // namespace bf

namespace game {

class CStatsOverlay {
public:
    explicit CStatsOverlay(const char* fontName = "cheatfont") : m_FontName(fontName) {}

    void ShowFillRate() { m_ShowFillRate = true; }
    void HideFillRate() { m_ShowFillRate = false; }
    bool IsFillRateShown() const { return m_ShowFillRate; }
    void ShowFrameRate() { m_ShowFrameRate = true; }
    void HideFrameRate() { m_ShowFrameRate = false; }
    bool IsFrameRateShown() const { return m_ShowFrameRate; }

    // Counts the frame and draws what the flags ask for; nothing at all
    // while both are off.
    void Draw(bf::CRenderer& renderer);

    int GetLastFrameRate() const { return m_LastFrameRate; }
    // The fill-rate bar's colour for a ratio of the budget: green, yellow
    // above 0.7, red from 1.
    static unsigned BarColor(float ratio);

private:
    bool m_ShowFillRate = false;
    bool m_ShowFrameRate = false;
    int m_LastFrameRate = 0;
    int m_FrameCount = 0;
    std::string m_FontName;
};

} // namespace game
