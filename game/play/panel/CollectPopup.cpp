/*
 * Builds the picture's name from collection and item, and picks the body text by whether the
 * collection is complete.
 */
#include "game/play/panel/CollectPopup.h"

#include <string>

#include "game/play/panel/PanelSupport.h"

namespace game {

namespace {
constexpr int kTitleId = 674;
constexpr int kFoundId = 256;
constexpr int kCompleteId = 1087;
} // namespace

CCollectPopup::CCollectPopup() : CPanelPopup(kTitleId)
{
    SetBody(kFoundId);
}

void CCollectPopup::Show(int collection, int item, bool complete)
{
    static const char* const prefixes[] = {"col_camera_", "col_film_", "col_lens_", "col_pencil_", "col_phones_"};
    // Items count from 0 but names from 1: collection 1, item 2 gives "col_film_3". Collection 7
    // would give just "3".
    const std::string name =
        std::string(collection >= 0 && collection < 5 ? prefixes[collection] : "") + std::to_string(item + 1);
    Begin(name.c_str(), complete ? kCompleteId : kFoundId);
}

bf::CPoint CCollectPopup::PicturePosition(const bf::CPoint& pictureSize) const
{
    // Only the height is centred; the left margin stays 40.
    return bf::CPoint(40, (TextureSize(GetBackground()).y - pictureSize.y) / 2);
}

} // namespace game
