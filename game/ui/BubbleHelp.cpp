/*
 * Runs a text bubble as a four-state machine and keeps the global hook that lets other code talk
 * in the play window's bubble. The Say methods store the text, restart the fade-in, choose a style
 * and have LayoutText compute the rectangle. Update then moves the state on by the frame's time,
 * and Draw paints whatever text is stored. An empty text means nothing to draw, whatever the state
 * says. Text, style and font choice must be set before drawing, since Draw measures nothing
 * itself.
 */
#include "game/ui/BubbleHelp.h"

#include <string>

#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/profile/DesignSize.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"
#include "sound/AudioManager.h"

namespace game {
namespace {

// Null until a window installs its function, so whoever reads it through GetPlayBubble has to test
// it before calling. It has no lock.
PlayBubbleSay g_PlayBubble = nullptr;

} // namespace

void SetPlayBubble(PlayBubbleSay say)
{
    g_PlayBubble = say;
}

PlayBubbleSay GetPlayBubble()
{
    return g_PlayBubble;
}

namespace {

// Centred lines wrapped at the box width.
constexpr uint32_t kTextFlags = bf::graphics::kTextCenter | bf::graphics::kTextWordWrap;
// Height of the strip at the bottom of the screen in which LayoutText centres a lower line.
constexpr int kLowerBand = 120;
constexpr int kBandAlpha = 200;

bf::CColor White(int alpha)
{
    bf::CColor color;
    color.Set(alpha, 255, 255, 255);
    return color;
}

// Returns the handle of the started sound; SayVoiced keeps it in m_Voice, where 0 stands for no
// voice.
int PlaySound(const char* name)
{
    return bf::sound::CAudioManager::GetInstance()->PlaySound(bf::sound::CAudioManager::Name(name));
}

} // namespace

CBubbleHelp::CBubbleHelp()
{
    bf::core::CFontManager& fonts = bf::core::CFontManager::GetInstance();
    m_Font = fonts.FindFont("font_hint");
    m_AlternativeFontHandle = fonts.FindFont("Font_hint2");
}

bool CBubbleHelp::VoicePlays() const
{
    return m_Voice != 0 && bf::sound::CAudioManager::GetInstance()->IsSoundPlaying(m_Voice);
}

void CBubbleHelp::Say(const std::u16string& text)
{
    // Cut before comparing, because m_Text is itself a cut copy. A 600-character remark said twice
    // is 512 characters both times, so the second call is recognised as a repeat and does not
    // restart the fade or the timer.
    const std::u16string stored = text.substr(0, kTextCapacity);
    if (stored == m_Text)
        return;
    if (stored.size() < 2) {
        m_Text.clear();
        return;
    }
    m_Text = stored;
    StartFadeIn();
    m_Style = kTopRemark;
    // The time runs down only in kShown, so the fades come on top: 20 characters give 3000 ms
    // between them.
    m_TimeLeft = kMsPerCharacter * static_cast<int>(m_Text.size());
    LayoutText();
}

void CBubbleHelp::SayText(int textId)
{
    if (VoicePlays())
        return;
    Say(bf::CStringTable::GetInstance().GetText(textId));
}

void CBubbleHelp::SayVoiced(int textId, const char* soundName)
{
    if (VoicePlays())
        return;
    Say(bf::CStringTable::GetInstance().GetText(textId));
    // The voice starts even if Say ignored the text as a repeat. A null name is replaced by an
    // empty one.
    m_Voice = PlaySound(soundName ? soundName : "");
}

// Unlike the remarks, a lower line waits for no voice and restarts its fade-in even for the same
// text. The sound handle is not kept, so VoicePlays does not know of this sound.
void CBubbleHelp::SayDown(int textId, bool alternativeFont, bf::CTexture* portrait)
{
    StartFadeIn();
    m_AlternativeFont = alternativeFont;
    m_Portrait = portrait;
    m_Text = std::u16string(bf::CStringTable::GetInstance().GetText(textId)).substr(0, kTextCapacity);
    m_Style = kLowerLine;
    PlaySound(std::to_string(textId).c_str());
    LayoutText();
}

void CBubbleHelp::Hide()
{
    m_Text.clear();
    m_State = kHidden;
}

void CBubbleHelp::StartFadeIn()
{
    m_State = kFadingIn;
    m_Opacity = 0.0f;
}

void CBubbleHelp::StartFadeOut()
{
    m_State = kFadingOut;
    m_Opacity = 1.0f;
}

void CBubbleHelp::LayoutText()
{
    const bf::CPoint design = DesignSize();
    const int width = static_cast<int>(static_cast<float>(design.x) * 0.7f);
    int height = 0;
    bf::CRect last;
    // The bottom of the last character's rectangle is the height of the whole wrapped text. The
    // empty test keeps the index from becoming -1; if measuring fails the height stays 0.
    if (m_Font && !m_Text.empty() &&
        bf::graphics::GetMeasuringTextRender().GetCharRect(m_Font, m_Text.c_str(), bf::CRect(0, 0, width, 0),
                                                           kTextFlags, 0, static_cast<int>(m_Text.size()) - 1, last))
        height = last.y + last.height;
    const int x = (design.x - width) / 2;
    int y = m_TopMargin;
    if (m_Style == kLowerLine) {
        // On a design height of 768, a text 40 high is centred in the band at 648 + 40 = 688. One
        // 110 high, being 132 with its margin, no longer fits and is set against the bottom edge
        // at 656.
        if (static_cast<float>(height) * 1.2f > static_cast<float>(kLowerBand))
            y = design.y - height - 2;
        else
            y = static_cast<int>((design.y - kLowerBand) + (kLowerBand - height) / 2.0);
        m_PortraitPosition = bf::CPoint(10, design.y - 88);
    }
    m_TextRect = bf::CRect(x, y, width, height);
}

bool CBubbleHelp::OnClick(const bf::CPoint&)
{
    if (m_Style == kTopRemark && !VoicePlays())
        StartFadeOut();
    return false;
}

void CBubbleHelp::UpdateLayout()
{
    m_PortraitPosition = bf::CPoint(10, DesignSize().y - 88);
}

void CBubbleHelp::Update()
{
    if (m_Voice != 0 && !bf::sound::CAudioManager::GetInstance()->IsSoundPlaying(m_Voice))
        m_Voice = 0;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    switch (m_State) {
    case kFadingIn:
        // The cast keeps the division in floating point: a 50 ms frame adds 0.2, so five such
        // frames complete the fade.
        m_Opacity += static_cast<float>(delta) / kFadeMs;
        if (m_Opacity >= 1.0f) {
            m_Opacity = 1.0f;
            m_State = kShown;
        }
        break;
    case kShown:
        // A lower line skips the countdown and stays in kShown until another call changes it.
        if (m_Style == kTopRemark) {
            m_TimeLeft -= delta;
            if (m_TimeLeft < 0) {
                m_TimeLeft = 0;
                StartFadeOut();
            }
        }
        break;
    case kFadingOut:
        m_Opacity -= static_cast<float>(delta) / kFadeMs;
        if (m_Opacity <= 0.0f) {
            m_Opacity = 1.0f;
            Hide();
        }
        break;
    default:
        break;
    }
}

void CBubbleHelp::Draw(bf::CRenderer& renderer)
{
    if (!m_Font || m_Text.empty())
        return;
    // Tested once and kept, so that the push here and the pop at the end always pair up. Text and
    // portrait are passed with full alpha; their fade comes from the renderer's colour.
    const bool faded = m_Opacity < 1.0f;
    if (faded) {
        renderer.PushColor();
        renderer.SetColor(White(static_cast<int>(m_Opacity * 255.0f)));
    }
    const bf::CColor none = bf::CColor::FromArgb(0);
    if (m_Style == kTopRemark) {
        const bf::CPoint design = DesignSize();
        bf::CColor band;
        band.Set(kBandAlpha, 0, 0, 0);
        renderer.FillQuad(bf::CQuad::FromRect(0, 0, static_cast<float>(design.x),
                                              static_cast<float>(m_TextRect.height) * 1.2f),
                          band);
        renderer.DrawTextBoxRaw(m_Font, m_Text.c_str(), m_TextRect, kTextFlags, 0, White(255), none, none, none, -1,
                                -1);
    } else {
        const bf::graphics::CFont* font = m_AlternativeFont && m_AlternativeFontHandle ? m_AlternativeFontHandle
                                                                                      : m_Font;
        renderer.DrawTextBoxRaw(font, m_Text.c_str(), m_TextRect, kTextFlags, 0, White(255), none, none, none, -1,
                                -1);
        if (m_Portrait)
            renderer.DrawTextureFrameAt(m_Portrait, static_cast<float>(m_PortraitPosition.x),
                                        static_cast<float>(m_PortraitPosition.y), -1, White(255));
    }
    if (faded)
        renderer.PopColor();
}

} // namespace game
