#pragma once
// The popup of an achievement unlocked (collector's edition only; in the
// standard edition it never shows): the achievement's picture in a frame,
// its name below the title. Main thread only.
#include <cstdint>

#include "core/FixedString.h"
#include "game/play/panel/PanelPopup.h"

namespace game {

struct AchievementPopupRecord {
    bf::CFixedString<char, 88> pictureId;
    int32_t nameId = 0;
};

class CAchievementPopup : public CPanelPopup {
public:
    CAchievementPopup();
    // A missing picture leaves a popup already shown as it is.
    void Show(const AchievementPopupRecord& record);
    bool IsEnabled() const { return m_Enabled; }

    void Update();
    void Draw(bf::CRenderer& renderer);

protected:
    bf::CPoint PicturePosition(const bf::CPoint& pictureSize) const override;
    void DrawFrame(bf::CRenderer& renderer) override;

private:
    bool m_Enabled;
    bf::CTexture* m_Frame;
};

} // namespace game
