#pragma once
// The collectible items of the collector's edition: five collections of
// five items shown as boxes on one screen, the items of the selected one in
// a row below (those not yet found faded). When all five items of a
// collection are found, the open button opens its box: the picture
// changes, a sound plays, an effect clip plays over it, and the profile
// keeps the box opened. The 1366-pixel-wide layout is centred on the design
// width. Presses act in the broadcast pass; the window tells its opener
// "close_col_wnd". Main thread only.
#include "anim/Clip.h"
#include "core/Geometry.h"
#include "gui/BaseWindow.h"

namespace bf {
class CTexture;
}

namespace game {

class CProfile;

struct CCollectible {
    bf::CPoint m_Pos;
    bf::CTexture* m_Texture = nullptr;
    bool m_Found = false;
};

struct CCollectionBox {
    static constexpr int kItemCount = 5;

    bool m_Opened = false;
    int m_FoundCount = 0;
    bf::CTexture* m_MarksTexture = nullptr;
    bf::CTexture* m_InboxTexture = nullptr;
    bf::CPoint m_ClosedBoxPos;
    bf::CPoint m_OpenBoxPos;
    bf::CPoint m_MarksPos;
    bf::CPoint m_InboxPos;
    CCollectible m_Items[kItemCount];

    bf::CRect HitRect() const { return bf::CRect(m_ClosedBoxPos.x, m_ClosedBoxPos.y, 225, 200); }
};

class CCollectionsWindow : public bf::gui::CBaseWindow {
public:
    static constexpr int kCollectionCount = 5;

    // The open button: 0 normal, 1 hovered, 2 disabled.
    struct CStateButton {
        enum EState { kNormal = 0, kHovered = 1, kDisabled = 2 };
        int m_ButtonState = kNormal;
        bf::CTexture* m_Textures[3] = {nullptr, nullptr, nullptr};
        bf::CPoint m_Corner{900, 550};
        bf::CRect m_Rect{900, 550, 224, 134};
    };

    CCollectionsWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;
    void OnShow() override;

    // Centres the layout on the design width; the window stays at (0, 0).
    void UpdateLayout();
    // Selects the collection; the open button is enabled when its box is
    // closed and all five items are found. Indices outside 0..4 are ignored.
    void SelectCollection(int collection);
    // A window point in layout coordinates.
    bf::CPoint ToLayout(const bf::CPoint& point) const;

    int GetCurrent() const { return m_Current; }
    int GetHoveredBox() const { return m_HoveredBox; }
    bool IsCloseHovered() const { return m_CloseHovered; }
    float GetOffsetX() const { return m_OffsetX; }
    const CCollectionBox& GetBox(int collection) const { return m_Boxes[collection]; }
    const CStateButton& GetOpenButton() const { return m_OpenButton; }
    const bf::misc::anim::CClip& GetOpenEffect() const { return m_OpenEffect; }

private:
    bf::CTexture* m_ClosedBox = nullptr;
    bf::CTexture* m_OpenBox = nullptr;
    bf::CTexture* m_Background = nullptr;
    bf::CTexture* m_Title = nullptr;
    bf::CTexture* m_CloseDef = nullptr;
    bf::CTexture* m_CloseSel = nullptr;
    bool m_CloseHovered = false;
    CProfile* m_Profile = nullptr;
    bf::misc::anim::CClip m_OpenEffect;
    CStateButton m_OpenButton;
    int m_Current = 0;
    int m_HoveredBox = -1;
    CCollectionBox m_Boxes[kCollectionCount];
    float m_OffsetX = 0.0f;
};

} // namespace game
