#pragma once
// The popup of a collection piece found: its picture "col_<kind>_<n>" on
// the popup background, "found" or "collection complete" below the title.
// Main thread only.
#include "game/play/panel/PanelPopup.h"

namespace game {

class CCollectPopup : public CPanelPopup {
public:
    CCollectPopup();
    // Collection 0..4 names the picture's kind; another gives no prefix.
    void Show(int collection, int item, bool complete);

protected:
    bf::CPoint PicturePosition(const bf::CPoint& pictureSize) const override;
};

} // namespace game
