/*
 * Draws frame rate and particle load figures over the picture. Draw counts frames on each call but
 * renews the texts only about once a second, then paints black boxes with the figures on top. The
 * texts, the time of the last measurement and the font are shared by all overlays, while the flags
 * and the frame counters belong to each object.
 */
#include "game/app/StatsOverlay.h"

#include <algorithm>

#include "anim/ParticleStats.h"
#include "core/TextConversion.h"
#include "core/TimeManager.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"

namespace game {

namespace {

constexpr float kFillRateBudget = 7000000.0f;

// Shared by every overlay: the last measurement and its texts.
int g_LastMeasure = -1000;
char16_t g_ParticleText[256] = u"";
char16_t g_FrameText[128] = u"";
bf::graphics::CFont* g_Font = nullptr;

bf::CColor Argb(unsigned packed)
{
    return bf::CColor::FromArgb(packed);
}

} // namespace

unsigned CStatsOverlay::BarColor(float ratio)
{
    if (ratio >= 1.0f)
        return 0xFFFF0000u;
    if (ratio > 0.7f)
        return 0xFFFFFF00u;
    return 0xFF00FF00u;
}

void CStatsOverlay::Draw(bf::CRenderer& renderer)
{
    // Leaves before the frame is counted, so frames drawn while both displays are off do not enter
    // the rate.
    if (!m_ShowFillRate && !m_ShowFrameRate)
        return;
    ++m_FrameCount;
    const int now = bf::CTimeManager::GetInstance().GetTime();
    const bf::CParticleStats& stats = bf::CParticleStats::GetInstance();
    // The starting value of -1000 makes the very first call measure even at time 0, since 0 -
    // (-1000) reaches 1000.
    if (now - g_LastMeasure >= 1000) {
        bf::FormatWide(g_ParticleText, 256, u"particles fillrate: %12.0f\nparticles source pixels: %12.0f",
                       static_cast<double>(stats.GetAverageFillRate()),
                       static_cast<double>(stats.GetAverageSourcePixels()));
        // The frames counted since the last measurement are taken as the rate: 50 of them give
        // "FPS: 50" and a frame time of 1000 / 50 = 20 ms.
        m_LastFrameRate = m_FrameCount;
        m_FrameCount = 0;
        bf::FormatWide(g_FrameText, 128, u"FPS: %3i, frame time: %3.2f", m_LastFrameRate,
                       m_LastFrameRate ? 1000.0 / m_LastFrameRate : 0.0);
        g_LastMeasure = now;
    }
    // Looked up once and then kept for every overlay, so the first name that is found decides the
    // font. While none is found, each call tries again and draws nothing.
    if (!g_Font)
        g_Font = bf::core::CFontManager::GetInstance().FindFont(m_FontName.c_str());
    if (!g_Font)
        return;
    const bf::CColor white = Argb(0xFFFFFFFFu), black = Argb(0xFF000000u), none = Argb(0);
    const float lineHeight = static_cast<float>(g_Font->GetPixelHeight());
    if (m_ShowFrameRate) {
        float y = 0;
        for (const char16_t* text : {static_cast<const char16_t*>(g_ParticleText), static_cast<const char16_t*>(g_FrameText)}) {
            const std::u16string line(text);
            // One more than the number of line breaks: the particle text has one break, so its box
            // is two lines high and the frame text starts below it.
            const float lines = static_cast<float>(1 + std::count(line.begin(), line.end(), u'\n'));
            const float width = static_cast<float>(g_Font->GetTextWidth(line));
            renderer.FillQuad(bf::CQuad::FromRect(0, y, width, lineHeight * lines), black);
            renderer.DrawTextAt(g_Font, line, 0, y, -1, -1, 1.0f, white, none);
            y += lineHeight * lines;
        }
    }
    if (m_ShowFillRate) {
        const float ratio = stats.GetAverageFillRate() / kFillRateBudget;
        // 910 - 1024 is -114, the width of the box, so the box ends exactly at the right edge: a
        // source width of 1366 puts it at 1252.
        const float x = static_cast<float>(renderer.GetSourceSize().x + 910 - 1024);
        renderer.FillQuad(bf::CQuad::FromRect(x, 0, 114, lineHeight + 31), black);
        // One pixel stands for one percent. A fill rate of 3,500,000 is a ratio of 0.5 and a bar
        // of 50; above the budget the bar stops at 100, while the printed percentage goes on
        // rising.
        renderer.FillQuad(bf::CQuad::FromRect(x + 2, 2, std::min(ratio * 100.0f, 100.0f), 25), Argb(BarColor(ratio)));
        renderer.DrawRect(bf::CRectF(x + 2, 2, 100, 25), white);
        char16_t percent[32];
        bf::FormatWide(percent, 32, u"%5.0f%%", static_cast<double>(ratio * 100.0f));
        renderer.DrawTextAt(g_Font, percent, x + 2, 29, -1, -1, 1.0f, white, none);
    }
}

} // namespace game
