#pragma once
// The strategy guide of the collector's edition: a book of pages read from
// "properties/guide.xml". Page 0 is the contents with eight links; every
// other page shows a header, a body text and up to three pictures that grow
// into a big view like the gallery pictures. Arrows turn the pages, a plate
// shows the page number, and the current profile remembers the page shown.
// Unlike the galleries the guide acts on presses in the hit-tested pass. It
// tells its parent "close_guide_window". Main thread only.
#include <string>
#include <vector>

#include "core/FixedString.h"
#include "game/ui/ExtrasParts.h"
#include "game/ui/GalleryBigView.h"
#include "gui/Window.h"

namespace bf::graphics {
class CFont;
}

namespace game {

struct CGuidePage {
    std::vector<bf::CFixedString<char, 88>> m_Pictures;
    int m_HeaderTextId = 0;
    int m_BodyTextId = 0;
};

struct CGuidePicture {
    bf::CRect m_Rect;
    bf::CTexture* m_Texture = nullptr;
    bool m_Hovered = false;
};

struct CGuideLink {
    std::u16string m_UpperText;
    std::u16string m_LowerText;
    bf::CPoint m_UpperPos;
    bf::CPoint m_LowerPos;
    bf::CRect m_UpperRect;
    bf::CRect m_LowerRect;
    bf::graphics::CFont* m_LowerFont = nullptr;
    bf::graphics::CFont* m_UpperFont = nullptr;
    int m_TargetPage = 0;
    bool m_Hovered = false;
    bool m_NoUpperText = false;

    bool Contains(const bf::CPoint& point) const;
};

class CGuideWindow : public bf::gui::CWindow {
public:
    static constexpr int kPictureCount = 3;
    static constexpr int kLinkCount = 8;

    CGuideWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;

    // The extras layout rule.
    void UpdateLayout();
    // Reads the pages of "properties/guide.xml"; none when it cannot be read.
    void LoadPages();
    // Shows page p (0 the contents) and remembers it in the profile; pages
    // outside 0 to the page count, and the page shown, are refused.
    void GoToPage(int page);
    // The current page's pictures, texts and page buttons.
    void ShowPage();

    int GetCurrentPage() const { return m_CurrentPage; }
    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    const CGuidePage& GetPage(int index) const { return m_Pages[index]; }
    const std::u16string& GetPageNumberText() const { return m_PageNumberText; }
    const std::u16string& GetHeaderText() const { return m_HeaderText; }
    const CGuidePicture& GetPicture(int index) const { return m_Pictures[index]; }
    const CGuideLink& GetLink(int index) const { return m_Links[index]; }
    const CExtrasButton& GetNextButton() const { return m_Next; }
    const CExtrasButton& GetPreviousButton() const { return m_Previous; }
    const CExtrasButton& GetCloseButton() const { return m_Close; }
    const CGalleryBigView& GetBigView() const { return m_View; }
    bf::gui::CBaseWidget* GetBackButton() const { return m_BackButton; }

private:
    // The link under the point on the contents page, tested 7, 6, 0 to 5.
    CGuideLink* LinkAt(const bf::CPoint& point);

    CGalleryBigView m_View;
    CGuidePicture m_Pictures[kPictureCount];
    CExtrasButton m_Next;
    CExtrasButton m_Previous;
    bf::CTexture* m_PlateTexture = nullptr;
    bf::CPoint m_PlatePos;
    bf::CPoint m_PageNumberPos;
    std::u16string m_PageNumberText;
    CExtrasButton m_Close;
    CGuideLink m_Links[kLinkCount];
    std::u16string m_HeaderText;
    std::u16string m_BodyText;
    bf::CPoint m_HeaderPos{70, 80};
    bf::CRect m_BodyBox{40, 120, 620, 450};
    int m_CurrentPage = 0;
    std::vector<CGuidePage> m_Pages;
    bf::gui::CBaseWidget* m_BackButton = nullptr;
    bf::graphics::CFont* m_BoxFont = nullptr;
    bf::graphics::CFont* m_InterfaceFont = nullptr;
};

} // namespace game
