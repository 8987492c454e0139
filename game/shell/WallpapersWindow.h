#pragma once
// The wallpaper gallery: nine desktop wallpapers as thumbnails. An earned
// one (its locked bit in the profile's wallpaper flags is clear) grows into
// its big picture like a concept-art piece, and the download button on its
// thumbnail saves the wallpaper's picture file into the user's documents
// folder. Main thread only.
#include "game/shell/PictureGallery.h"

namespace game {

class CWallpapersWindow : public CPictureGallery {
public:
    static constexpr int kCount = 9;
    static constexpr int kSavedTextId = 1086;

    CWallpapersWindow();

    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;

    // Copies the wallpaper into the documents folder as "<text 27> <n>.jpg";
    // the bubble says so only when the copy succeeded. True then.
    bool DownloadWallpaper(int index);

    const CExtrasButton& GetDownloadButton(int index) const { return m_DownloadButtons[index]; }

protected:
    void PressViewable(int index, const bf::CPoint& point) override;
    void DrawAfterThumbnail(bf::CRenderer& renderer, int index) override;

private:
    CExtrasButton m_DownloadButtons[kCount];
};

} // namespace game
