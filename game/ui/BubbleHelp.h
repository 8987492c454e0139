#pragma once
// The text bubble: one line of text over the screen. A remark comes up at
// the top on a dark band, fades in over 250 ms, stays 150 ms per character
// and fades out over 250 ms; a click dismisses it early unless its voice
// still plays. A lower line (dialogue, with an optional portrait) sits in
// the lowest 120 pixels of the screen and stays until it is hidden or
// replaced. The game panel owns one, the main menu another; each owner
// updates it every frame, draws it and passes clicks to it, which always go
// on to the rest of the screen. Main thread only.
#include <string>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
namespace graphics {
class CFont;
}
} // namespace bf

namespace game {

// The play window's bubble, installed by the play window while it exists
// and cleared (null) when it goes; the application's wrong-action reaction
// talks in it.
using PlayBubbleSay = void (*)(int textId);
void SetPlayBubble(PlayBubbleSay say);
PlayBubbleSay GetPlayBubble();

class CBubbleHelp {
public:
    enum EState { kHidden = 0, kFadingIn = 1, kShown = 2, kFadingOut = 3 };
    enum EStyle { kTopRemark = 0, kLowerLine = 1 };
    static constexpr size_t kTextCapacity = 512;
    static constexpr int kFadeMs = 250;
    static constexpr int kMsPerCharacter = 150;

    CBubbleHelp();

    // A top remark. The text already shown is ignored; a text shorter than
    // two characters clears the text and changes nothing else.
    void Say(const std::u16string& text);
    // Say of a string-table text, unless a voiced remark still plays.
    void SayText(int textId);
    // Say, then the sound (declared settings) as the remark's voice; nothing
    // while another voice plays.
    void SayVoiced(int textId, const char* soundName);
    // A lower line in the font "font_hint" or, with alternativeFont,
    // "Font_hint2", with an optional portrait; plays the sound type named by
    // the id in decimal.
    void SayDown(int textId, bool alternativeFont, bf::CTexture* portrait);
    void Hide();
    bool IsShown() const { return !m_Text.empty(); }

    // Starts the fade-out of a top remark without a voice; always false, so
    // the click goes on.
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point) { return (void)point, false; }
    // The portrait follows the design height; the text keeps its place until
    // the next say.
    void UpdateLayout();
    void Update();
    void Draw(bf::CRenderer& renderer);

    int GetState() const { return m_State; }
    int GetStyle() const { return m_Style; }
    const std::u16string& GetText() const { return m_Text; }
    const bf::CRect& GetTextRect() const { return m_TextRect; }
    float GetOpacity() const { return m_Opacity; }
    int GetTimeLeft() const { return m_TimeLeft; }
    int GetVoice() const { return m_Voice; }
    const bf::CPoint& GetPortraitPosition() const { return m_PortraitPosition; }

private:
    void StartFadeIn();
    void StartFadeOut();
    void LayoutText();
    bool VoicePlays() const;

    int m_State = kHidden;
    int m_Style = kTopRemark;
    std::u16string m_Text;
    bf::CRect m_TextRect;
    float m_Opacity = 0.0f;
    int m_TimeLeft = 0;
    int m_Voice = 0;
    bool m_AlternativeFont = false;
    bf::CTexture* m_Portrait = nullptr;
    bf::CPoint m_PortraitPosition;
    bf::graphics::CFont* m_Font = nullptr;
    bf::graphics::CFont* m_AlternativeFontHandle = nullptr;
    int m_TopMargin = 2;
};

} // namespace game
