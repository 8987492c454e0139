/*
 * Fills a nine-piece gallery from the current profile's concept flags, which the constructor reads
 * once, before the thumbnails are set up.
 */
#include "game/shell/ConceptWindow.h"

#include "game/profile/Profile.h"

namespace game {

namespace {

const CPictureGallery::Look kLook = {"concept_window",      CConceptWindow::kCount, kThreeByThreeCorners,
                                         "extras_concept_def_", "extras_concept_sel_",  "extras_concept_dis_",
                                         "extras_concept_big_", true,                   CPictureGallery::kDisabledTextId};

} // namespace

CConceptWindow::CConceptWindow() : CPictureGallery(kLook)
{
    const CProfile* profile = CurrentProfile();
    for (int i = 0; i < kCount; ++i) {
        CGalleryItem& item = m_Items[i];
        // Without a profile every piece stays locked.
        item.m_LockedBit = !profile || profile->GetConceptFlags().IsLocked(i);
        // Bit i belongs to item i, so the order of the corners also decides which flag a place on
        // the screen shows.
        item.m_ItemState = item.m_LockedBit ? CGalleryItem::kDisabled : CGalleryItem::kViewable;
    }
    SetUpThumbnails();
    FinishLayout();
}

} // namespace game
