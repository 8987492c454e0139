/*
 * Runs a timed popup as a small state machine. Begin, called by a derived class, fixes the
 * picture, its place and the body; Update then adds frame time and moves the state on, and Draw
 * turns the same elapsed time into an alpha. Update and Draw return at once in the Hidden state.
 */
#include "game/play/panel/PanelPopup.h"

#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/play/panel/PanelSupport.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"

namespace game {

namespace {
constexpr int kTitleX = 312;
constexpr int kTitleY = 50;
const bf::CRect kTextBox(150, 70, 325, 100);

// An id without text gives an empty string, since a std::u16string must not be built from a null
// pointer.
std::u16string Text(int id)
{
    const char16_t* text = bf::CStringTable::GetInstance().GetText(id);
    return text ? text : u"";
}
} // namespace

CPanelPopup::CPanelPopup(int titleId)
    : m_TitleFont(bf::core::CFontManager::GetInstance().FindFont("font_interface")),
      m_TextFont(bf::core::CFontManager::GetInstance().FindFont("Font_box")), m_Title(Text(titleId)),
      m_Background(PanelTexture("ach_bkg"))
{
}

bool CPanelPopup::Begin(const char* picture, int bodyId)
{
    bf::CTexture* texture = PanelTexture(picture);
    if (!texture)
        return false;
    m_Picture = texture;
    // The place is worked out once per show by the derived class, from the size of the picture
    // just found.
    m_PicturePosition = PicturePosition(TextureSize(texture));
    SetBody(bodyId);
    m_State = FadingIn;
    m_Elapsed = 0;
    return true;
}

void CPanelPopup::SetBody(int bodyId)
{
    m_Body = Text(bodyId);
}

void CPanelPopup::Update()
{
    if (m_State == Hidden)
        return;
    m_Elapsed += bf::CTimeManager::GetInstance().GetFrameDelta();
    const int span = m_State == Shown ? kShownMs : kFadeMs;
    if (m_Elapsed < span)
        return;
    // Time past the end of a phase is dropped: 490 ms plus a 30 ms frame starts the next phase at
    // 0, not 20. One call moves at most one state on, however long the frame.
    m_Elapsed = 0;
    m_State = m_State == FadingIn ? Shown : m_State == Shown ? FadingOut : Hidden;
}

void CPanelPopup::Draw(bf::CRenderer& renderer)
{
    if (m_State == Hidden)
        return;
    renderer.PushState();
    // While fading, 250 ms gives 250 / 500 * 255 = 127 after truncation, so a fade-out uses 128.
    // The value passes 255 in the Shown state, where it is not used.
    const int fade = static_cast<int>(static_cast<float>(m_Elapsed) / kFadeMs * 255);
    if (m_State == FadingIn)
        renderer.SetColor(PanelWhite(fade));
    else if (m_State == FadingOut)
        renderer.SetColor(PanelWhite(255 - fade));
    if (m_Background)
        renderer.DrawTextureFrameAt(m_Background, 0, 0, -1, PanelWhite(255));
    if (m_Picture)
        renderer.DrawTextureFrameAt(m_Picture, static_cast<float>(m_PicturePosition.x),
                                    static_cast<float>(m_PicturePosition.y), -1, PanelWhite(255));
    DrawFrame(renderer);
    const bf::CColor none = bf::CColor::FromArgb(0);
    if (m_TitleFont)
        renderer.DrawTextAt(m_TitleFont, m_Title, kTitleX, kTitleY, 0, 0, 1, PanelWhite(255), none);
    if (m_TextFont)
        renderer.DrawTextBoxRaw(m_TextFont, m_Body.c_str(), kTextBox,
                                bf::graphics::kTextCenter | bf::graphics::kTextWordWrap, 0, PanelWhite(255), none,
                                none, none, -1, -1);
    renderer.PopState();
}

} // namespace game
