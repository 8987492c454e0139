/*
 * Adds a download button to each thumbnail of the shared picture gallery. The constructor sets the
 * item states from the profile, has the base class set up the thumbnails and then places the
 * buttons relative to them. A press on a viewable item arrives in PressViewable, which either
 * saves the file or leaves the press to the base class to handle.
 */
#include "game/shell/WallpapersWindow.h"

#include <string>

#include "game/profile/Profile.h"
#include "game/shell/ExtrasDownload.h"

namespace game {

namespace {

const CPictureGallery::Look kLook = {"wp_window",           CWallpapersWindow::kCount, kThreeByThreeCorners,
                                     "extras_wp_walp_def_", "extras_wp_walp_sel_",     "extras_wp_walp_dis_",
                                     "extras_wp_walp_big_", false,                     CPictureGallery::kDisabledTextId};

// Turns each char into one UTF-16 unit without decoding, so it is right for ASCII text only.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

CWallpapersWindow::CWallpapersWindow() : CPictureGallery(kLook)
{
    const CProfile* profile = CurrentProfile();
    for (int i = 0; i < kCount; ++i) {
        // Without a profile every wallpaper stays locked.
        const bool locked = !profile || profile->GetWallpaperFlags().IsLocked(i);
        m_Items[i].m_ItemState = locked ? CGalleryItem::kDisabled : CGalleryItem::kViewable;
    }
    SetUpThumbnails();
    for (int i = 0; i < kCount; ++i) {
        CExtrasButton& download = m_DownloadButtons[i];
        download.SetTextures("extras_wp_download_1", "extras_wp_download_2");
        // Must follow SetUpThumbnails, since the button is placed from the thumbnail's corner: a
        // thumbnail at (100, 200) gets its button at (324, 203).
        download.m_Rect.x = m_Items[i].m_Rect.x + 224;
        download.m_Rect.y = m_Items[i].m_Rect.y + 3;
        m_Items[i].m_SourcePath = Wide("extras/wp/Wallpaper" + std::to_string(i + 1) + "-1366x768.jpg");
    }
    FinishLayout();
}

bool CWallpapersWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    m_Close.m_Hovered = false;
    for (int i = 0; i < kCount; ++i)
        m_Items[i].m_Hovered = m_DownloadButtons[i].m_Hovered = false;
    // While the big picture is in use the move is swallowed, with all highlights already cleared.
    if (m_View.m_State != CGalleryBigView::kIdle || CWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    if (m_Close.Contains(point)) {
        m_Close.m_Hovered = true;
        return true;
    }
    for (int i = 0; i < kCount; ++i) {
        if (m_Items[i].m_ItemState == CGalleryItem::kViewable && m_Items[i].Contains(point)) {
            m_Items[i].m_Hovered = true;
            // Tested only inside the thumbnail's own hit, so a button lights up together with its
            // thumbnail and never for a locked one.
            m_DownloadButtons[i].m_Hovered = m_DownloadButtons[i].Contains(point);
        }
    }
    return false;
}

void CWallpapersWindow::PressViewable(int index, const bf::CPoint& point)
{
    // The button lies on the thumbnail, so it is tested first; otherwise the press would open the
    // big picture.
    if (m_DownloadButtons[index].Contains(point))
        DownloadWallpaper(index);
    else
        CPictureGallery::PressViewable(index, point);
}

bool CWallpapersWindow::DownloadWallpaper(int index)
{
    if (index < 0 || index >= kCount)
        return false;
    // File numbers start at 1: index 2 is saved with the ending " 3.jpg".
    const std::u16string name = SavedFileBase() + u" " + Wide(std::to_string(index + 1)) + u".jpg";
    if (!SaveToDocuments(m_Items[index].m_SourcePath, name))
        return false;
    SayInMenuBubble(*this, kSavedTextId);
    return true;
}

void CWallpapersWindow::DrawAfterThumbnail(bf::CRenderer& renderer, int index)
{
    if (m_Items[index].m_ItemState == CGalleryItem::kViewable)
        m_DownloadButtons[index].Draw(renderer);
}

} // namespace game
