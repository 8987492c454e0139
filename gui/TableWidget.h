#pragma once
// A grid of cells in rows and columns. Each cell is a plain widget with its
// own layout of children over a background image; rows come from the
// "row" elements of the element's "rows" group, their cells from each
// row's "cell" elements. Column widths and row heights follow the cells'
// preferred sizes, and columns with a "flex" weight share the width the
// fixed columns leave. The grid lines are cut from one strip of fifteen
// pieces (corners, edges, T pieces, crosses and inner lines) and drawn over
// the cells.
//
// With "table_height" below the row count, the table shows that many rows
// and a vertical scroll bar, counting pixels, moves the others; a title row
// (the first, with "has_title") stays at the top, above the body. A press
// on a cell selects its row when selection is enabled ("row_selected"); a
// double click on a body cell tells the parent "table_double_click".
//
// The cell widgets are hidden children: the table draws them itself, row
// by row under its lines, and cuts the body at the title. Short rows are
// filled up with empty cells (no widgets), which take no space and are
// passed over everywhere. A row added after loading (AddRow, AddStoredRow)
// takes effect once the caller sizes the table again (SizeToContent).
//
// Main thread only.
#include <memory>
#include <vector>

#include "core/FixedString.h"
#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"
#include "gui/ScrollWidget.h"

namespace bf::gui {

class CTableWidget : public CWidget {
public:
    // The grid pieces of the lines image, left to right.
    enum LinePiece {
        PieceTopLeft = 0,
        PieceTopRight = 1,
        PieceBottomLeft = 2,
        PieceBottomRight = 3,
        PieceLeftT = 4,   // an inner horizontal line meets the left edge
        PieceTopT = 5,    // an inner vertical line meets the top edge
        PieceRightT = 6,  // ... the right edge
        PieceBottomT = 7, // ... the bottom edge
        PieceCross = 8,
        PieceTopEdge = 9,
        PieceBottomEdge = 10,
        PieceLeftEdge = 11,
        PieceRightEdge = 12,
        PieceHorizontal = 13,
        PieceVertical = 14,
        PieceCount = 15
    };

    CTableWidget();
    CTableWidget(const CPooledString& name, int layer, uint32_t eventMask);
    ~CTableWidget() override;

    // The base operation, then column widths and row heights from the cells
    // (flex columns share what the fixed ones leave, less an active bar),
    // the cells' sizes and the scroll refresh.
    void SetSize(float width, float height) override;
    // Fixed columns plus the least width at which every flex column gets
    // its preferred width, plus the bar; the shown rows' heights.
    CVector2 GetPreferredSize() const override;
    // Passed on; the own bar's "value_changed" moves the cells.
    void OnMessage(const char* message, CBaseWidget* sender) override;
    // With selection enabled, a press on a cell selects its row; then the
    // children.
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    // "table_double_click" for a body cell under the point; then the children.
    bool OnDoubleClick(const CPoint& point, int modifiers, bool broadcast) override;
    // The children first, else the bar.
    bool OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // The bar, then the rows and the grid lines over them.
    void Draw(CRenderer& renderer) override;
    // "row_selected" to the parent.
    virtual void OnRowSelected();

    // Appends a row built from the element's "cell" children and fills
    // every row up to the new column count. Sizes, positions and the bar
    // are refreshed by the next sizing.
    void AddRow(const core::CSettingsGroup& row, const core::CSettingsGroup& templates);
    // A copy of the last load's row of that index, with its templates;
    // nothing outside the stored rows.
    void AddStoredRow(int index);
    // Drops the row's cells and its height; a selection below it moves up
    // with it, the removed row's selection goes. Then the cells are placed
    // again.
    void RemoveRow(int index);
    // Drops every row and the selection (and the window's focus when there
    // was a cell).
    void Clear();
    // Selects a body row: the old row shows its own backs again, the new
    // one the selection back, and the parent hears "row_selected". The
    // selected row, an index outside the rows and a title row change
    // nothing.
    void SelectRow(int row);
    int GetSelectedRow() const { return m_SelectedRow; }
    // Null outside the grid and for an empty cell.
    CWidgetPtr GetCellWidget(int row, int column) const;
    CImageWidgetPtr GetCellBack(int row, int column) const;
    void SizeToContent();

    int GetRowCount() const { return m_RowCount; }
    int GetColumnCount() const { return m_ColumnCount; }
    // 0 outside the grid.
    float GetColumnWidth(int column) const;
    float GetRowHeight(int row) const;
    int GetShownRows() const { return m_ShownRows; }
    bool HasTitle() const { return m_HasTitle; }
    bool IsSelectionEnabled() const { return m_SelectionEnabled; }
    int GetStoredRowCount() const { return static_cast<int>(m_StoredRows.size()); }
    const CScrollWidgetPtr& GetScrollBar() const { return m_ScrollBar; }
    const CSprite& GetLinePiece(int piece) const { return m_LinePieces[piece]; }
    // The line thickness: across vertical lines, and across horizontal
    // ones; (0, 0) without a lines texture.
    CVector2 GetLineSize() const;

private:
    class CCellContent;

    struct CTableCell {
        CWidgetPtr content;
        CImageWidgetPtr back;
        int flex = 0;
        CFixedString<char, 88> backImage;

        bool IsEmpty() const { return !content && !back; }
    };
    using Row = std::vector<CTableCell>;

    // Preferred widths, heights and flexes of the columns and rows.
    struct CGrid {
        std::vector<float> widths;
        std::vector<float> heights;
        std::vector<int> flexes;
        int flexSum = 0;
        float fixedWidth = 0;
    };
    CGrid MeasureCells() const;

    // Whether the table shows fewer rows than it has.
    bool Scrolls() const { return m_ShownRows > 0 && m_ShownRows < m_RowCount; }
    bool BarIsActive() const { return m_ScrollBar && !(m_ScrollBar->GetFlags() & kWidgetInactive); }
    // The scroll of the body in pixels: the bar's value while it is active.
    float ScrollOffset() const { return BarIsActive() ? m_ScrollBar->GetValue() : 0; }
    float TitleHeight() const { return m_HasTitle ? GetRowHeight(0) : 0; }
    // The height of the first n rows.
    float HeightOfRows(int n) const;
    // The height the table shows: its shown rows, or all.
    float ShownHeight() const { return HeightOfRows(Scrolls() ? m_ShownRows : m_RowCount); }
    // The point (table coordinates) lies on the title row's band, where
    // body rows scrolled beneath it are out of sight and out of reach.
    bool IsUnderTitle(const CPoint& point) const;
    // The content of the cell covers the point (table coordinates).
    bool CellContains(int row, const CTableCell& cell, const CPoint& point) const;
    // Whether a widget is the content of a body cell.
    bool IsBodyContent(const CWidget* content) const;
    void RefreshScroll();
    void PlaceCells();
    void PadRows();
    void ShowBack(const CTableCell& cell, const CFixedString<char, 88>& image);
    void DrawRow(CRenderer& renderer, int row);
    void DrawPiece(CRenderer& renderer, int piece, float x, float y, float w, float h);

    std::vector<Row> m_Rows;
    CFixedString<char, 88> m_DefaultBackImage;
    int m_ColumnCount = 0;
    int m_RowCount = 0;
    std::vector<float> m_ColumnWidths;
    std::vector<float> m_RowHeights;
    int m_ShownRows = 0;
    CScrollWidgetPtr m_ScrollBar;
    bool m_HasTitle = false;
    bool m_SelectionEnabled = false;
    CFixedString<char, 88> m_SelectionBackImage;
    int m_SelectedRow = -1;
    CSprite m_LinePieces[PieceCount];
    std::vector<std::unique_ptr<core::CSettingsGroup>> m_StoredRows;
    const core::CSettingsGroup* m_Templates = nullptr;
};

using CTableWidgetPtr = boost::intrusive_ptr<CTableWidget>;

} // namespace bf::gui
