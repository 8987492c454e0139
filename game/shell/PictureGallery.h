#pragma once
// The picture galleries of the extras area (characters, concept art,
// wallpapers): a grid of thumbnails drawn by the window; a viewable one
// grows into its big picture over a darkened screen and any press shrinks
// it back; one not yet viewable is drawn sealed (an envelope with a lock
// clip) or disabled and makes the main menu's bubble say why. A close
// button and the template's "back" widget return to the hub. Presses act in
// the broadcast pass, except the one that closes an open picture. Main
// thread only.
#include <string>
#include <vector>

#include "anim/Clip.h"
#include "game/ui/ExtrasParts.h"
#include "game/ui/GalleryBigView.h"
#include "gui/Window.h"

namespace game {

// One thumbnail, drawn by its gallery.
struct CGalleryItem {
    enum EState { kViewable = 0, kSealed = 1, kDisabled = 3 };

    bf::CRect m_Rect;
    bf::CTexture* m_NormalTexture = nullptr;
    bf::CTexture* m_HoverTexture = nullptr;
    bf::CTexture* m_DisabledTexture = nullptr;
    bf::misc::anim::CClip m_LockClip;
    bool m_Hovered = false;
    bool m_LockedBit = false;
    int m_ItemState = kViewable;
    std::u16string m_SourcePath; // wallpapers: the picture file a download copies

    bf::CPoint Corner() const { return bf::CPoint(m_Rect.x, m_Rect.y); }
    bool Contains(const bf::CPoint& point) const { return m_Rect.Contains(point.x, point.y); }
};

// The corners of a three-by-three grid of thumbnails, row by row.
extern const bf::CPoint kThreeByThreeCorners[9];

class CPictureGallery : public bf::gui::CWindow {
public:
    // What tells one gallery from another.
    struct Look {
        const char* templateId;
        int count;
        const bf::CPoint* corners;
        const char* normalPrefix;
        const char* hoverPrefix;
        const char* disabledPrefix; // null: none
        const char* bigPrefix;
        bool lockClips;   // the thumbnails carry the "extras_locked" clip
        int sealedTextId; // what the bubble says for a sealed thumbnail
    };
    static constexpr int kDisabledTextId = 1492;

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;

    // The extras layout rule.
    void UpdateLayout();
    // Sends "open_extras_window" to the parent.
    void ReturnToHub();

    int GetState() const { return m_View.m_State; }
    const CGalleryBigView& GetBigView() const { return m_View; }
    const std::vector<CGalleryItem>& GetItems() const { return m_Items; }
    const CExtrasButton& GetCloseButton() const { return m_Close; }
    bf::gui::CBaseWidget* GetBackButton() const { return m_BackButton; }

protected:
    // Loads the template and finds the "back" widget; the derived gallery
    // then reads the profile and calls SetUpThumbnails and FinishLayout.
    explicit CPictureGallery(const Look& look);
    // The close button, the thumbnails' corners, textures, sizes, lock clips
    // and big pictures, and the envelope.
    void SetUpThumbnails();
    // The widget layout, then the extras layout rule.
    void FinishLayout();

    // A press on a viewable thumbnail: opens its big view.
    virtual void PressViewable(int index, const bf::CPoint& point);
    // Drawn after each thumbnail.
    virtual void DrawAfterThumbnail(bf::CRenderer& renderer, int index);
    // Drawn after all thumbnails, before the close button.
    virtual void DrawAfterThumbnails(bf::CRenderer& renderer);
    // Whether a move reaches the base window even while a picture opens or
    // closes.
    virtual bool OffersMovesInEveryState() const { return false; }

    Look m_Look;
    std::vector<CGalleryItem> m_Items;
    std::vector<bf::CTexture*> m_BigTextures;
    bf::CTexture* m_EnvelopeTexture = nullptr;
    CExtrasButton m_Close;
    CGalleryBigView m_View;
    bf::gui::CBaseWidget* m_BackButton = nullptr;
};

} // namespace game
