#pragma once
// The current profile's achievements, five a page: each row shows the
// achievement's picture, name and description on its plate when unlocked,
// a question-mark picture and dimmed texts when locked. Page arrows, a close
// button and the page number are drawn by the window; a back button and, in
// the collector's edition, a button to the collections come from the
// template "achievements_window". It tells its parent "menu_button" (close)
// and "open_col_wnd". Main thread only.
#include <string>

#include "core/Geometry.h"
#include "gui/Window.h"

namespace bf {
class CTexture;
namespace graphics {
class CFont;
}
} // namespace bf

namespace game {

class CAchievementsWindow : public bf::gui::CWindow {
public:
    static constexpr int kRowsPerPage = 5;

    struct CRow {
        bf::CPoint position;
        bf::CRect nameRect;
        bf::CRect descriptionRect;
        std::u16string name;
        std::u16string description;
        bf::CTexture* picture = nullptr;
        bool unlocked = false;
        bool hidden = true;
    };
    // A control the window draws itself.
    struct CDrawnButton {
        bf::CRect rect;
        bf::CTexture* textures[2] = {nullptr, nullptr}; // default, highlighted
        bool hover = false;
        bool visible = true;
    };

    CAchievementsWindow();

    void OnMessage(const char* message, bf::gui::CBaseWidget* sender) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;

    // Scales and centres the window on the design area, places the rows and
    // refills the page.
    void UpdateLayout();

    int GetPage() const { return m_Page; }
    const CRow& GetRow(int row) const { return m_Rows[row]; }
    const CDrawnButton& GetPreviousArrow() const { return m_Previous; }
    const CDrawnButton& GetNextArrow() const { return m_Next; }
    const CDrawnButton& GetCloseButton() const { return m_Close; }
    const std::u16string& GetPageText() const { return m_PageText; }
    bf::gui::CBaseWidget* GetCollectionButton() const { return m_CollectionButton; }

private:
    void FillPage();
    void TurnPage(int by);

    bf::gui::CBaseWidget* m_BackButton = nullptr;
    bf::gui::CBaseWidget* m_CollectionButton = nullptr;
    CDrawnButton m_Close;
    CDrawnButton m_Previous;
    CDrawnButton m_Next;
    bf::graphics::CFont* m_NameFont = nullptr;
    bf::graphics::CFont* m_TextFont = nullptr;
    bf::CTexture* m_BlockOff = nullptr;
    bf::CTexture* m_BlockOn = nullptr;
    bf::CTexture* m_Unknown = nullptr;
    bf::CTexture* m_Ornament = nullptr;
    bf::CPoint m_OrnamentPoint;
    bf::CPoint m_PageAnchor;
    std::u16string m_PageText;
    int m_Page = 0;
    CRow m_Rows[kRowsPerPage];
};

} // namespace game
