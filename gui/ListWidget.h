#pragma once
// A vertical list of single-line texts in one font, one of which can be
// selected by a click. The line under the pointer and the selected line
// take their own text colours (the pointer's wins), the selected line lies
// on a filled background, and a vertical scroll bar counting lines appears
// when the lines do not fit. A click on a line tells the parent
// "line_selected", also when the line was already selected.
//
// The line labels are owned by the list, not children of it: the list lays
// them out, draws them inside its insets and hit-tests them itself. Moves
// reach the list in the broadcast pass too (its event mask), so the
// highlight goes when the pointer leaves. Without a font no line is added
// and nothing is laid out. The selected index survives Clear; one that no
// longer names a line is drawn and coloured as no selection.
//
// Main thread only.
#include <map>
#include <string>
#include <vector>

#include "core/FixedString.h"
#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"
#include "gui/ScrollWidget.h"

namespace bf::gui {

class CListWidget : public CWidget {
public:
    enum ColorKey { ColorNormal = 0, ColorSelected = 1, ColorOver = 2, ColorSelection = 3 };

    // No images, no scroll bar, no font.
    CListWidget();
    CListWidget(const CSprite& back, const CScrollWidgetPtr& scrollBar, graphics::CFont* font,
                const CPooledString& name, int layer, uint32_t eventMask);
    ~CListWidget() override;

    // The base operation, then the line layout and the scroll refresh.
    void SetSize(float width, float height) override;
    // The widest line plus the bar and the insets, at least the back
    // texture; at least the bar's height and, with a font, room for the
    // list height in lines.
    CVector2 GetPreferredSize() const override;
    // Passed on; the own bar's "value_changed" scrolls the lines.
    void OnMessage(const char* message, CBaseWidget* sender) override;
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // Children, then inside the insets the selection fill and the lines.
    void Draw(CRenderer& renderer) override;
    // "line_selected" to the parent.
    virtual void OnLineSelected();

    void AddString(const std::u16string& text);
    void RemoveAt(int index);
    // Drops every line; the selected index keeps its value.
    void Clear();
    int GetCount() const { return static_cast<int>(m_Lines.size()); }
    // Empty out of range.
    std::u16string GetString(int index) const;
    void SetString(int index, const std::u16string& text);
    // The first line with exactly this text, or -1.
    int FindString(const std::u16string& text) const;
    int GetSelectedIndex() const { return m_SelectedIndex; }
    // An index at or past the count is ignored; negative means none. With
    // notify the change event runs even when the index stays.
    void SetSelectedIndex(int index, bool notify);
    int GetOverIndex() const { return m_OverIndex; }
    // 0 or less gives 5.
    void SetListHeight(int lines) { m_ListHeight = lines > 0 ? lines : 5; }
    int GetListHeight() const { return m_ListHeight; }
    void SetLineJustification(int horizontal, int vertical);
    void SetStateColor(int key, const CColor& color) { m_StateColors[key] = color; }
    // Colour value 0 for a key never set.
    CColor GetStateColor(int key) const;
    // In lines, through an active bar; ignored (and 0) otherwise.
    void SetScrollPos(float value);
    float GetScrollPos() const;
    float GetScrollBarWidth() const { return m_ScrollBar ? m_ScrollBar->GetSize().x : 0; }
    float GetScrollOffset() const { return m_ScrollOffset; }

    const CScrollWidgetPtr& GetScrollBar() const { return m_ScrollBar; }
    const CImageWidgetPtr& GetBackImage() const { return m_BackImage; }
    const std::vector<CLabelWidgetPtr>& GetLines() const { return m_Lines; }

private:
    // Lays out with the back image and the bar sized and placed for the
    // current size.
    void AttachParts();
    float LineHeight() const;
    float VisibleLineCount() const;
    void RefreshScroll();
    void LayoutLines();
    void RefreshColors();
    // The first line under the point (list coordinates), or -1.
    int LineAt(const CPoint& point) const;
    void ResetOverLine();
    // The selected line, or null when the index names none.
    const CLabelWidgetPtr* SelectedLine() const;

    CScrollWidgetPtr m_ScrollBar;
    CImageWidgetPtr m_BackImage;
    graphics::CFont* m_Font = nullptr;
    std::vector<CLabelWidgetPtr> m_Lines;
    std::map<int, CColor> m_StateColors;
    int m_ListHeight = 5;
    int m_AlignH = 0;
    int m_AlignV = 0;
    int m_SelectedIndex = -1;
    int m_OverIndex = -1;
    float m_ScrollOffset = 0;
    CFixedString<char, 88> m_SelectSound;
    CWidgetInsets m_LabelInsets;
};

using CListWidgetPtr = boost::intrusive_ptr<CListWidget>;

} // namespace bf::gui
