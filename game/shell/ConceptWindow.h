#pragma once
// The concept-art gallery: nine pieces, each viewable once the play screen
// has cleared its locked bit in the profile's concept-art flags; a locked
// piece shows its disabled picture. Main thread only.
#include "game/shell/PictureGallery.h"

namespace game {

class CConceptWindow : public CPictureGallery {
public:
    static constexpr int kCount = 9;

    CConceptWindow();
};

} // namespace game
