/*
 * Runs a window of numbered thumbnails and the big picture opened from one of them. The
 * constructor sizes m_Items from the Look, and SetUpThumbnails then fills m_Items and
 * m_BigTextures in step, so one index serves both. Mouse moves set the hover flags and presses are
 * sorted by item state; Draw reads the same flags and states. The state of m_View gates the input:
 * thumbnails and the close button respond only while it is idle.
 */
#include "game/shell/PictureGallery.h"

#include <cstring>

#include "core/Settings.h"
#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"

namespace game {

namespace {

// Picture numbers start at 1 while indices start at 0, so index 0 asks for the prefix followed by
// "1". A null prefix gives a null texture, which the thumbnail drawing skips.
bf::CTexture* Numbered(const char* prefix, int index)
{
    return prefix ? ExtrasTexture(prefix + std::to_string(index + 1)) : nullptr;
}

} // namespace

const bf::CPoint kThreeByThreeCorners[9] = {{77, 72},  {366, 72},  {654, 72},  {77, 245}, {366, 245},
                                            {654, 245}, {77, 417}, {366, 417}, {654, 417}};

// The Look is copied, but its strings and corners are only pointers, so they must still be valid
// when SetUpThumbnails reads them.
CPictureGallery::CPictureGallery(const Look& look) : m_Look(look), m_Items(look.count)
{
    LoadWindowElement(*this, look.templateId);
    m_BackButton = FindChild("back", false).get();
}

void CPictureGallery::SetUpThumbnails()
{
    SetupCloseButton(m_Close);
    // Emptied first so that a second call does not append a second set and break the match between
    // picture and thumbnail indices.
    m_BigTextures.clear();
    for (int i = 0; i < m_Look.count; ++i) {
        CGalleryItem& item = m_Items[i];
        item.m_Rect.x = m_Look.corners[i].x;
        item.m_Rect.y = m_Look.corners[i].y;
        item.m_NormalTexture = Numbered(m_Look.normalPrefix, i);
        item.m_HoverTexture = Numbered(m_Look.hoverPrefix, i);
        item.m_DisabledTexture = Numbered(m_Look.disabledPrefix, i);
        // The normal picture sets the clickable size in every state, sealed and disabled included;
        // without it the size is zero.
        item.m_Rect.width = item.m_NormalTexture ? item.m_NormalTexture->GetWidth() : 0;
        item.m_Rect.height = item.m_NormalTexture ? item.m_NormalTexture->GetHeight() : 0;
        m_BigTextures.push_back(Numbered(m_Look.bigPrefix, i));
        if (m_Look.lockClips && item.m_LockClip.Load("extras_locked", true)) {
            item.m_LockClip.SetSize(item.m_LockClip.GetSize());
            // The clip sits on the thumbnail's centre: a 200 by 100 picture at (77, 72) puts it at
            // (177, 122). It then rests until a press on the sealed thumbnail plays it.
            item.m_LockClip.SetPosition(bf::CVector2(static_cast<float>(item.m_Rect.x) + item.m_Rect.width / 2.0f,
                                                     static_cast<float>(item.m_Rect.y) + item.m_Rect.height / 2.0f));
            item.m_LockClip.Stop();
        }
    }
    m_EnvelopeTexture = ExtrasTexture("extras_envelope");
}

void CPictureGallery::FinishLayout()
{
    CBaseWidget::UpdateLayout();
    UpdateLayout();
}

void CPictureGallery::UpdateLayout()
{
    ApplyExtrasLayout(*this, m_Close);
}

void CPictureGallery::ReturnToHub()
{
    // The qualifier is needed: a plain ReturnToHub here would find this method, which takes no
    // argument.
    game::ReturnToHub(*this);
}

void CPictureGallery::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    // The null test on sender also keeps a missing back button from matching a message that has no
    // sender.
    if (message && std::strcmp(message, "pressed") == 0 && sender && sender == m_BackButton)
        ReturnToHub();
}

// Hover flags are cleared before any early return, so a highlight cannot stay behind when
// something else takes the move, and at most one is set afterwards.
bool CPictureGallery::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    m_Close.m_Hovered = false;
    for (CGalleryItem& item : m_Items)
        item.m_Hovered = false;
    if (m_View.m_State == CGalleryBigView::kOpen)
        return true;
    // The two branches differ in order only. The first lets the base window see the move and then
    // swallows it while a picture opens or closes; the second swallows it before the base window
    // is asked.
    if (OffersMovesInEveryState()) {
        if (CWindow::OnMouseMove(point, modifiers, broadcast) || m_View.m_State != CGalleryBigView::kIdle)
            return true;
    } else {
        if (m_View.m_State != CGalleryBigView::kIdle || CWindow::OnMouseMove(point, modifiers, broadcast))
            return true;
    }
    if (m_Close.Contains(point)) {
        m_Close.m_Hovered = true;
        return true;
    }
    for (CGalleryItem& item : m_Items) {
        if (item.m_ItemState == CGalleryItem::kViewable && item.Contains(point)) {
            item.m_Hovered = true;
            return true;
        }
    }
    return false;
}

bool CPictureGallery::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    // The big view is asked before the widgets, so a press that closes a picture cannot also press
    // something beneath it.
    if (m_View.CloseOnPress())
        return true;
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    if (!broadcast || m_View.m_State != CGalleryBigView::kIdle)
        return false;
    if (m_Close.Contains(point)) {
        PlaySoundType("click");
        ReturnToHub();
        return true;
    }
    for (int i = 0; i < m_Look.count; ++i) {
        CGalleryItem& item = m_Items[i];
        if (!item.Contains(point))
            continue;
        if (item.m_ItemState == CGalleryItem::kViewable) {
            PressViewable(i, point);
        } else if (item.m_ItemState == CGalleryItem::kSealed) {
            SayInMenuBubble(*this, m_Look.sealedTextId);
            // Rewinding first makes a repeated press restart the clip from its beginning.
            item.m_LockClip.SetTime(0);
            item.m_LockClip.Play();
        } else {
            SayInMenuBubble(*this, kDisabledTextId);
        }
        return true;
    }
    return false;
}

bool CPictureGallery::OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    return CWindow::OnMouseUp(point, button, modifiers, broadcast);
}

void CPictureGallery::PressViewable(int index, const bf::CPoint&)
{
    m_View.Open(index, m_Items[index].m_Rect);
}

void CPictureGallery::OnUpdate()
{
    m_View.Update(bf::CTimeManager::GetInstance().GetFrameDelta());
    for (CGalleryItem& item : m_Items)
        item.m_LockClip.Update();
    CWindow::OnUpdate();
}

// Later drawing covers earlier: the window, the thumbnails with their extras, the close button,
// and the big picture above them all.
void CPictureGallery::Draw(bf::CRenderer& renderer)
{
    CBaseWindow::Draw(renderer);
    const bf::CColor white = ExtrasWhite(255);
    for (int i = 0; i < m_Look.count; ++i) {
        CGalleryItem& item = m_Items[i];
        const float x = static_cast<float>(item.m_Rect.x), y = static_cast<float>(item.m_Rect.y);
        switch (item.m_ItemState) {
        case CGalleryItem::kViewable:
            if (bf::CTexture* texture = item.m_Hovered ? item.m_HoverTexture : item.m_NormalTexture)
                renderer.DrawTextureFrameAt(texture, x, y, -1, white);
            break;
        case CGalleryItem::kSealed:
            if (m_EnvelopeTexture)
                renderer.DrawTextureFrameAt(m_EnvelopeTexture, x, y, -1, white);
            item.m_LockClip.Draw(renderer);
            break;
        default:
            if (item.m_DisabledTexture)
                renderer.DrawTextureFrameAt(item.m_DisabledTexture, x, y, -1, white);
            break;
        }
        DrawAfterThumbnail(renderer, i);
    }
    DrawAfterThumbnails(renderer);
    m_Close.Draw(renderer);
    // m_Selected is used as an index only while the view is shown.
    if (m_View.IsShown())
        m_View.Draw(renderer, *this, m_BigTextures[m_View.m_Selected]);
}

void CPictureGallery::DrawAfterThumbnail(bf::CRenderer&, int) {}

void CPictureGallery::DrawAfterThumbnails(bf::CRenderer&) {}

} // namespace game
