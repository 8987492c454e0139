/*
 * Passes show, update and draw on to the base popup only when the edition flag is set, and
 * supplies the frame and the picture's place in it. The flag is read once, at construction, so a
 * later change of edition is not noticed.
 */
#include "game/play/panel/AchievementPopup.h"

#include "game/play/panel/PanelSupport.h"
#include "game/profile/ProfileManager.h"
#include "graphics/Renderer.h"

namespace game {

namespace {
constexpr int kTitleId = 671;
constexpr int kFrameX = 40;
constexpr int kFrameY = 40;

bool IsCollectorsEdition()
{
    // Without a profile manager the answer is false, which leaves the popup disabled.
    const CProfileManager* profiles = CProfileManager::GetInstance();
    return profiles && profiles->IsCeMode();
}
} // namespace

CAchievementPopup::CAchievementPopup()
    : CPanelPopup(kTitleId), m_Enabled(IsCollectorsEdition()), m_Frame(PanelTexture("ach_ramka"))
{
}

void CAchievementPopup::Show(const AchievementPopupRecord& record)
{
    if (m_Enabled)
        Begin(record.pictureId.Chars(), record.nameId);
}

void CAchievementPopup::Update()
{
    if (m_Enabled)
        CPanelPopup::Update();
}

void CAchievementPopup::Draw(bf::CRenderer& renderer)
{
    if (m_Enabled)
        CPanelPopup::Draw(renderer);
}

bf::CPoint CAchievementPopup::PicturePosition(const bf::CPoint& pictureSize) const
{
    const bf::CPoint frame = TextureSize(m_Frame);
    // Centres the picture in the frame: a 120 x 120 frame and a 100 x 80 picture give (50, 60).
    return bf::CPoint(kFrameX + (frame.x - pictureSize.x) / 2, kFrameY + (frame.y - pictureSize.y) / 2);
}

void CAchievementPopup::DrawFrame(bf::CRenderer& renderer)
{
    if (m_Frame)
        renderer.DrawTextureFrameAt(m_Frame, kFrameX, kFrameY, -1, PanelWhite(255));
}

} // namespace game
