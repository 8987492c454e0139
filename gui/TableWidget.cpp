/*
 * Builds a grid of cells from settings, sizes and scrolls it, and draws it with its lines. Loading
 * turns each row element into child widgets through AddRow, then SizeToContent leads to SetSize,
 * which measures the cells, shares out the column widths and ends in RefreshScroll and PlaceCells.
 * PlaceCells takes the scroll from the bar, so a bar message needs only new positions, not new
 * sizes. The row and column counts, the cell grid and the width and height lists describe the same
 * table and must change together, which PadRows sees to. Cell widgets carry the hidden flag
 * because Draw renders them itself, in its own order.
 */
#include "gui/TableWidget.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/Settings.h"
#include "graphics/Renderer.h"
#include "gui/LayoutBox.h"

namespace bf::gui {

namespace {

// Both flags are set and cleared together on the bar. BarIsActive tests the inactive one alone,
// and the scroll offset and the width kept free for the bar follow from it.
constexpr uint32_t kHiddenInactive = kWidgetHidden | kWidgetInactive;
constexpr uint32_t kBarAnchors = kAnchorRight | kAnchorTop | kAnchorBottom;
// Draw does not go by this layer: it orders the rows by their index.
constexpr int kTitleLayer = -1;
// One arrow press scrolls this many pixels.
constexpr float kArrowStep = 35;
// With a page of 60 pixels the bar gets a wheel factor of 12.
constexpr float kWheelShareOfPage = 0.2f;

// The children of a group with that name, in document order.
std::vector<const core::CSettingsGroup*> ChildrenNamed(const core::CSettingsGroup& group, const char* name) {
    // The pointers lead into the group's own tree, so they are good only while that group lives.
    std::vector<const core::CSettingsGroup*> found;
    for (const core::CSettingsGroup* child = group.FindFirstChild(); child; child = child->FindNextSibling())
        if (std::strcmp(child->GetName().GetText(), name) == 0) found.push_back(child);
    return found;
}

void AddBackFlags(CImageWidget& back) {
    CSprite& sprite = back.GetSprite();
    // Adds to the flags already set. ShowBack calls this again after each change of image, so the
    // flags hold whatever SetImage does to the sprite.
    sprite.SetFlags(sprite.GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
}

} // namespace

// A cell's content: a plain widget that a press cannot reach where the
// title row covers it, so a scrolled body row under the title takes no
// input there.
class CTableWidget::CCellContent : public CWidget {
public:
    CCellContent() : CWidget(CPooledString(), 0, 0) {}

    // The point comes in the cell's own coordinates, while IsUnderTitle compares with the title
    // height from the table's top, hence LocalToParent. With a 30 pixel title and a row scrolled
    // to y 10, a press at local y 15 lies at table y 25 and is refused. A parent that is no table
    // leaves the plain test.
    bool HitTest(const CPoint& point) const override {
        if (!CWidget::HitTest(point)) return false;
        const auto* table = dynamic_cast<const CTableWidget*>(m_Parent);
        return !table || !table->IsBodyContent(this) || !table->IsUnderTitle(LocalToParent(point));
    }
};

CTableWidget::CTableWidget() : CTableWidget(CPooledString(), 0, 0) {}

CTableWidget::CTableWidget(const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask) {
    // Draw renders every row, also those scrolled out of view, so the widget's clipping has to
    // keep them inside its bounds.
    m_Flags |= kWidgetClipped;
}

CTableWidget::~CTableWidget() = default;

// ---- rows ------------------------------------------------------------------------

void CTableWidget::AddRow(const core::CSettingsGroup& rowElement, const core::CSettingsGroup& templates) {
    Row row;
    for (const core::CSettingsGroup* element : ChildrenNamed(rowElement, "cell")) {
        CTableCell cell;
        cell.content = new CCellContent();
        cell.content->LoadFromSettings(*element, templates);
        // The hidden flag is set after the cell's own load, so that it holds whatever the settings
        // say; DrawRow renders the cell directly.
        cell.content->AddFlags(kWidgetHidden);
        element->GetFixedString("back_image", cell.backImage);
        // The resolved name stays in the cell, since SelectRow needs it to bring the cell's own
        // back image back when the selection leaves.
        if (cell.backImage.IsEmpty()) cell.backImage.Assign(m_DefaultBackImage);
        cell.back = new CImageWidget(cell.backImage.Chars(), CPooledString(), 0, 0);
        cell.back->AddFlags(kWidgetHidden);
        AddBackFlags(*cell.back);
        // A negative weight would make the shares meaningless (or divide
        // by a zero sum): such a column is fixed.
        cell.flex = std::max(element->GetInt("flex"), 0);
        AddChild(cell.back);
        AddChild(cell.content);
        row.push_back(cell);
    }
    // The count only grows here. Adding a row of three cells to a table of two columns makes it
    // three, and PadRows then gives each shorter row an empty third cell.
    m_ColumnCount = std::max(m_ColumnCount, static_cast<int>(row.size()));
    m_Rows.push_back(std::move(row));
    ++m_RowCount;
    PadRows();
}

// Brings each list to the current counts, which must be set beforehand. New entries start as empty
// cells and zero sizes, so an added row has no height until the next SetSize. Shrinking destroys
// cells without RemoveChild, so the columns cut off must hold only empty cells, as RemoveRow makes
// sure.
void CTableWidget::PadRows() {
    for (Row& row : m_Rows) row.resize(static_cast<size_t>(m_ColumnCount));
    m_ColumnWidths.resize(static_cast<size_t>(m_ColumnCount));
    m_RowHeights.resize(static_cast<size_t>(m_RowCount));
}

void CTableWidget::AddStoredRow(int index) {
    if (index < 0 || index >= GetStoredRowCount() || !m_Templates) return;
    AddRow(*m_StoredRows[index], *m_Templates);
}

void CTableWidget::RemoveRow(int index) {
    if (index < 0 || index >= m_RowCount) return;
    // The widgets leave the child list first; erasing the row alone would leave them as children
    // that the grid no longer knows.
    for (const CTableCell& cell : m_Rows[index]) {
        if (cell.content) RemoveChild(cell.content);
        if (cell.back) RemoveChild(cell.back);
    }
    m_Rows.erase(m_Rows.begin() + index);
    // Erased at the same index as the row, because nothing is measured again here and the rows
    // after it must keep their own heights.
    m_RowHeights.erase(m_RowHeights.begin() + index);
    --m_RowCount;
    // With row 4 selected, removing row 2 leaves 3 selected and removing row 4 leaves -1. With no
    // selection, neither branch applies, as a valid index is never below -1.
    if (index == m_SelectedRow)
        m_SelectedRow = -1;
    else if (index < m_SelectedRow)
        --m_SelectedRow;
    // The columns the remaining rows fill; the padding after them goes.
    int columns = 0;
    // Each row is searched from its end, down to the widest count found so far. If rows of two and
    // three cells lose the longer one, the count falls to two; with no rows left it is 0.
    for (const Row& row : m_Rows)
        for (int c = static_cast<int>(row.size()); c > columns; --c)
            if (!row[c - 1].IsEmpty()) {
                columns = c;
                break;
            }
    m_ColumnCount = columns;
    PadRows();
    PlaceCells();
}

// The stored rows and the templates stay, so AddStoredRow can fill the table again afterwards.
void CTableWidget::Clear() {
    if (m_RowCount > 0 && m_ColumnCount > 0) SetFocus(nullptr);
    for (const Row& row : m_Rows)
        for (const CTableCell& cell : row) {
            if (cell.content) RemoveChild(cell.content);
            if (cell.back) RemoveChild(cell.back);
        }
    m_Rows.clear();
    m_RowCount = 0;
    m_ColumnCount = 0;
    m_SelectedRow = -1;
    // Runs after the counts are zero, so that it empties the width and height lists too.
    PadRows();
}

CWidgetPtr CTableWidget::GetCellWidget(int row, int column) const {
    if (row < 0 || row >= m_RowCount || column < 0 || column >= m_ColumnCount) return nullptr;
    return m_Rows[row][column].content;
}

CImageWidgetPtr CTableWidget::GetCellBack(int row, int column) const {
    if (row < 0 || row >= m_RowCount || column < 0 || column >= m_ColumnCount) return nullptr;
    return m_Rows[row][column].back;
}

float CTableWidget::GetColumnWidth(int column) const {
    return column >= 0 && column < static_cast<int>(m_ColumnWidths.size()) ? m_ColumnWidths[column] : 0;
}

float CTableWidget::GetRowHeight(int row) const {
    return row >= 0 && row < static_cast<int>(m_RowHeights.size()) ? m_RowHeights[row] : 0;
}

// Rows past the end add nothing, since GetRowHeight gives 0 there, so n may exceed the row count.
float CTableWidget::HeightOfRows(int n) const {
    float height = 0;
    for (int r = 0; r < n; ++r) height += GetRowHeight(r);
    return height;
}

// ---- selection -------------------------------------------------------------------

void CTableWidget::ShowBack(const CTableCell& cell, const CFixedString<char, 88>& image) {
    if (!cell.back) return;
    cell.back->SetImage(image.Chars());
    AddBackFlags(*cell.back);
}

void CTableWidget::SelectRow(int row) {
    if (row < 0 || row >= m_RowCount || row == m_SelectedRow || (m_HasTitle && row == 0)) return;
    // The old row's backs are restored before m_SelectedRow changes, as that index is the sole
    // record of which row shows the selection image.
    if (m_SelectedRow >= 0 && m_SelectedRow < m_RowCount)
        for (const CTableCell& cell : m_Rows[m_SelectedRow]) ShowBack(cell, cell.backImage);
    m_SelectedRow = row;
    for (const CTableCell& cell : m_Rows[row]) ShowBack(cell, m_SelectionBackImage);
    // Sent last: the handler sees the finished selection and may change the rows, as nothing here
    // touches them afterwards.
    OnRowSelected();
}

void CTableWidget::OnRowSelected() { SendToParent("row_selected"); }

// ---- size ------------------------------------------------------------------------

CTableWidget::CGrid CTableWidget::MeasureCells() const {
    // Starts from zeros, so a column or row of empty cells measures 0. Only the content's layout
    // box counts; the back image adds no size.
    CGrid grid;
    grid.widths.assign(static_cast<size_t>(m_ColumnCount), 0);
    grid.flexes.assign(static_cast<size_t>(m_ColumnCount), 0);
    grid.heights.assign(static_cast<size_t>(m_RowCount), 0);
    for (int r = 0; r < m_RowCount; ++r)
        for (int c = 0; c < m_ColumnCount; ++c) {
            const CTableCell& cell = m_Rows[r][c];
            if (cell.IsEmpty()) continue;
            const CVector2 preferred = cell.content && cell.content->GetLayoutBox()
                                           ? cell.content->GetLayoutBox()->GetPreferredSize()
                                           : CVector2(0, 0);
            grid.heights[r] = std::max(grid.heights[r], preferred.y);
            grid.widths[c] = std::max(grid.widths[c], preferred.x);
            grid.flexes[c] = std::max(grid.flexes[c], cell.flex);
        }
    // One cell with a weight makes its whole column flexible, with the largest weight found in it.
    // Such a column stays out of fixedWidth but keeps its preferred width, which GetPreferredSize
    // needs.
    for (int c = 0; c < m_ColumnCount; ++c) {
        grid.flexSum += grid.flexes[c];
        if (grid.flexes[c] == 0) grid.fixedWidth += grid.widths[c];
    }
    return grid;
}

CVector2 CTableWidget::GetPreferredSize() const {
    const CGrid grid = MeasureCells();
    // The least width at which each flex column gets its preferred width.
    float flexWidth = 0;
    // Weights 1 and 2 with preferred widths 50 and 60 ask for 50 * 3 / 1 = 150 and 60 * 3 / 2 =
    // 90. The larger, 150, gives the columns 50 and 100 in SetSize, so both fit.
    for (int c = 0; c < m_ColumnCount; ++c)
        if (grid.flexes[c] > 0)
            flexWidth = std::max(flexWidth, grid.widths[c] * static_cast<float>(grid.flexSum) /
                                                static_cast<float>(grid.flexes[c]));
    // Counts the bar even while it is inactive, unlike SetSize, which takes its width off only
    // when it is active.
    const float bar = m_ScrollBar ? m_ScrollBar->GetSize().x : 0;
    const int rows = Scrolls() ? m_ShownRows : m_RowCount;
    float height = 0;
    for (int r = 0; r < rows; ++r) height += grid.heights[r];
    return CVector2(grid.fixedWidth + flexWidth + bar, height);
}

void CTableWidget::SizeToContent() {
    const CVector2 preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
}

void CTableWidget::SetSize(float width, float height) {
    CWidget::SetSize(width, height);
    const float available = width - (BarIsActive() ? m_ScrollBar->GetSize().x : 0);
    const CGrid grid = MeasureCells();
    m_RowHeights = grid.heights;
    m_ColumnWidths = grid.widths;
    // At width 300 with an active bar of 20 and fixed columns of 100, weights 1 and 2 share 180 as
    // 60 and 120. The division is reached only with a positive weight, so flexSum cannot be 0
    // there.
    for (int c = 0; c < m_ColumnCount; ++c)
        if (grid.flexes[c] > 0)
            m_ColumnWidths[c] = static_cast<float>(grid.flexes[c]) * (available - grid.fixedWidth) /
                                static_cast<float>(grid.flexSum);
    for (int r = 0; r < m_RowCount; ++r)
        for (int c = 0; c < m_ColumnCount; ++c) {
            const CTableCell& cell = m_Rows[r][c];
            if (cell.content) cell.content->SetSize(m_ColumnWidths[c], m_RowHeights[r]);
            if (cell.back) cell.back->SetSize(m_ColumnWidths[c], m_RowHeights[r]);
        }
    // Comes last because the bar's range and the cell positions are taken from the heights and
    // widths just set.
    RefreshScroll();
}

// ---- scrolling and placement -----------------------------------------------------

void CTableWidget::RefreshScroll() {
    if (m_RowCount == 0 || m_ColumnCount == 0) return;
    if (m_ScrollBar) {
        if (Scrolls()) {
            // The title does not scroll, so it is taken off both the page and the total, though it
            // counts as one of the shown rows. With a title of 30, five body rows of 20 and four
            // rows shown, the page is 90 - 30 = 60 and the total 130 - 30 = 100.
            const float title = TitleHeight();
            const float page = HeightOfRows(m_ShownRows) - title;
            // Must come before PlaceCells, since ScrollOffset is 0 as long as the bar is inactive.
            m_ScrollBar->RemoveFlags(kHiddenInactive);
            m_ScrollBar->SetTotalSize(HeightOfRows(m_RowCount) - title);
            m_ScrollBar->SetPageSize(page);
            m_ScrollBar->SetMouseWheelFactor(kWheelShareOfPage * page);
            const float barWidth = m_ScrollBar->GetSize().x;
            // The bar starts below the title and spans only the height in which the body moves.
            m_ScrollBar->SetPosition(m_Size.x - barWidth, title);
            m_ScrollBar->SetSize(barWidth, m_Size.y - title);
        } else {
            m_ScrollBar->SetTotalSize(0);
            m_ScrollBar->SetPageSize(0);
            m_ScrollBar->AddFlags(kHiddenInactive);
        }
    }
    PlaceCells();
}

void CTableWidget::PlaceCells() {
    const float scroll = ScrollOffset();
    float top = 0;
    for (int r = 0; r < m_RowCount; ++r) {
        // The running top includes the title, so the body begins beneath it. With heights 30, 20,
        // 20 and a scroll of 25, the title stays at 0 and the next rows lie at 5 and 25.
        const float y = m_HasTitle && r == 0 ? 0 : top - scroll;
        float x = 0;
        for (int c = 0; c < m_ColumnCount; ++c) {
            const CTableCell& cell = m_Rows[r][c];
            if (cell.content) cell.content->SetPosition(x, y);
            if (cell.back) cell.back->SetPosition(x, y);
            x += GetColumnWidth(c);
        }
        top += GetRowHeight(r);
    }
}

void CTableWidget::OnMessage(const char* message, CBaseWidget* sender) {
    // The parent's handler may drop this widget.
    const CKeepAlive alive(this);
    CWidget::OnMessage(message, sender);
    // The sender is compared by identity, so a scroll widget inside a cell cannot move the table.
    // It is not dereferenced, which matters after the parent's handler has run.
    if (m_ScrollBar && sender == m_ScrollBar.get() && strcasecmp(message, "value_changed") == 0) PlaceCells();
}

// ---- pointer ---------------------------------------------------------------------

bool CTableWidget::IsUnderTitle(const CPoint& point) const {
    // The bound is exclusive: with a title of 30, y 29 is under it and y 30 belongs to the body.
    return m_HasTitle && m_RowCount > 0 && static_cast<float>(point.y) < TitleHeight();
}

bool CTableWidget::IsBodyContent(const CWidget* content) const {
    if (!m_HasTitle || m_Rows.empty()) return true;
    // Only the first row is searched; a widget that is not found there counts as body content.
    for (const CTableCell& cell : m_Rows.front())
        if (cell.content.get() == content) return false;
    return true;
}

bool CTableWidget::CellContains(int row, const CTableCell& cell, const CPoint& point) const {
    if (!cell.content) return false;
    // The title's own cells are exempt, otherwise they could never be hit.
    if (!(m_HasTitle && row == 0) && IsUnderTitle(point)) return false;
    return cell.content->GetBoundingQuad().Contains(static_cast<float>(point.x), static_cast<float>(point.y));
}

bool CTableWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    const CKeepAlive alive(this);
    if (m_SelectionEnabled) {
        // The row is found first: the parent hears of the selection, and
        // its handler may change the rows.
        int hit = -1;
        // The search runs to the end, so the last matching row wins. A press on the title gives 0,
        // which SelectRow turns away.
        for (int r = 0; r < m_RowCount; ++r)
            for (const CTableCell& cell : m_Rows[r])
                if (CellContains(r, cell, point)) hit = r;
        if (hit >= 0) SelectRow(hit);
    }
    // The result is the base class's alone; selecting a row does not by itself mark the press as
    // handled.
    return CWidget::OnMouseDown(point, button, modifiers, broadcast);
}

bool CTableWidget::OnDoubleClick(const CPoint& point, int modifiers, bool broadcast) {
    const CKeepAlive alive(this);
    bool onBody = false;
    // Starts past the title row, and the message goes out once after the loops, so a handler that
    // changes the rows does not disturb them.
    for (int r = m_HasTitle ? 1 : 0; r < m_RowCount; ++r)
        for (const CTableCell& cell : m_Rows[r]) onBody = onBody || CellContains(r, cell, point);
    if (onBody) SendToParent("table_double_click");
    return CWidget::OnDoubleClick(point, modifiers, broadcast);
}

bool CTableWidget::OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast) {
    // A scrollable child under the pointer gets the wheel before the table does. After that, a
    // table with a bar reports the wheel as handled whatever the bar answers.
    if (CWidget::OnMouseWheel(point, notches, modifiers, broadcast)) return true;
    if (!m_ScrollBar) return false;
    m_ScrollBar->OnMouseWheel(point, notches, modifiers, broadcast);
    return true;
}

// ---- drawing ---------------------------------------------------------------------

CVector2 CTableWidget::GetLineSize() const {
    // One corner stands for all pieces, since loading cuts them to the same size.
    const CSprite& corner = m_LinePieces[PieceTopLeft];
    if (!corner.GetTexture()) return CVector2(0, 0);
    const CRect16* source = corner.GetSourceRect();
    return CVector2(static_cast<float>(source->width), static_cast<float>(source->height));
}

void CTableWidget::DrawPiece(CRenderer& renderer, int piece, float x, float y, float w, float h) {
    m_LinePieces[piece].DrawInRect(renderer, CRectF(x, y, w, h));
}

void CTableWidget::DrawRow(CRenderer& renderer, int row) {
    for (const CTableCell& cell : m_Rows[row]) {
        if (cell.back) cell.back->Render(renderer);
        if (cell.content) cell.content->Render(renderer);
    }
}

void CTableWidget::Draw(CRenderer& renderer) {
    // The base class draws the bar here; the cells are hidden from it and follow through DrawRow.
    CWidget::Draw(renderer);
    // An empty table has no frame to draw.
    if (m_RowCount == 0 || m_ColumnCount == 0) return;
    const CVector2 line = GetLineSize();
    const float lw = line.x, lh = line.y;
    float wt = 0;
    std::vector<float> columnLines;
    for (int c = 0; c < m_ColumnCount; ++c) {
        if (c > 0) columnLines.push_back(wt - lw / 2);
        wt += GetColumnWidth(c);
    }
    const float ht = HeightOfRows(m_RowCount), hs = ShownHeight(), titleHeight = GetRowHeight(0);
    // Inner lines move with this offset, while the outer frame uses 0 and the shown height and
    // stays in place.
    const float g = -ScrollOffset();
    std::vector<float> rowLines;
    for (int r = 1; r < m_RowCount; ++r) rowLines.push_back(g + HeightOfRows(r) - lh / 2);

    // A fixed title: its row and lines, then the body is cut below it.
    const bool fixedTitle = m_HasTitle && Scrolls();
    int firstBodyRow = 0;
    if (fixedTitle) {
        DrawRow(renderer, 0);
        const float under = titleHeight - lh / 2;
        DrawPiece(renderer, PieceTopEdge, 0, 0, wt, lh);
        DrawPiece(renderer, PieceLeftEdge, 0, 0, lw, hs);
        DrawPiece(renderer, PieceRightEdge, wt - lw, 0, lw, hs);
        DrawPiece(renderer, PieceHorizontal, 0, under, wt, lh);
        for (const float x : columnLines) {
            DrawPiece(renderer, PieceVertical, x, 0, lw, titleHeight);
            DrawPiece(renderer, PieceCross, x, under, lw, lh);
        }
        DrawPiece(renderer, PieceLeftT, 0, under, lw, lh);
        DrawPiece(renderer, PieceRightT, wt - lw, under, lw, lh);
        renderer.PushState();
        // Keeps the scrolled rows and their lines out of the title's band. The frame pieces drawn
        // further down are cut there too, which is why the title's edges are drawn before this.
        renderer.PushClip(CQuad::FromRect(0, titleHeight, wt, hs - titleHeight));
        firstBodyRow = 1;
    }
    // Later rows first, so that earlier ones lie over them.
    for (int r = m_RowCount - 1; r >= firstBodyRow; --r) DrawRow(renderer, r);

    // The order matters where pieces overlap: plain inner lines first, crosses over their
    // meetings, then the edges, the T pieces on the edges and the corners last.
    for (const float y : rowLines) DrawPiece(renderer, PieceHorizontal, 0, y, wt, lh);
    for (const float x : columnLines) DrawPiece(renderer, PieceVertical, x, g, lw, ht);
    for (const float y : rowLines)
        for (const float x : columnLines) DrawPiece(renderer, PieceCross, x, y, lw, lh);
    DrawPiece(renderer, PieceTopEdge, 0, 0, wt, lh);
    DrawPiece(renderer, PieceBottomEdge, 0, hs - lh, wt, lh);
    DrawPiece(renderer, PieceLeftEdge, 0, 0, lw, hs);
    DrawPiece(renderer, PieceRightEdge, wt - lw, 0, lw, hs);
    for (const float x : columnLines) {
        DrawPiece(renderer, PieceTopT, x, 0, lw, lh);
        DrawPiece(renderer, PieceBottomT, x, hs - lh, lw, lh);
    }
    // These use the scrolled line positions, so the side T pieces travel with their rows along the
    // fixed edges.
    for (const float y : rowLines) {
        DrawPiece(renderer, PieceLeftT, 0, y, lw, lh);
        DrawPiece(renderer, PieceRightT, wt - lw, y, lw, lh);
    }
    DrawPiece(renderer, PieceTopLeft, 0, 0, lw, lh);
    DrawPiece(renderer, PieceTopRight, wt - lw, 0, lw, lh);
    DrawPiece(renderer, PieceBottomRight, wt - lw, hs - lh, lw, lh);
    DrawPiece(renderer, PieceBottomLeft, 0, hs - lh, lw, lh);
    // Undoes the clip; it must test the same condition as the push, and no return may come between
    // them.
    if (fixedTitle) renderer.PopState();
}

// ---- settings --------------------------------------------------------------------

void CTableWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    Clear();
    // Only the address is kept, so the templates must outlive any later AddStoredRow call.
    m_Templates = &templates;
    const core::CSettingsGroup& look = FindTemplate(templates, "table_template", element);
    look.GetFixedString("default_back_image", m_DefaultBackImage);

    // Fifteen equal pieces, each without the pixel column at either side.
    CSprite lines(look.GetValue("lines_image").c_str());
    lines.SetFlags(CSprite::SnapToPixels);
    const CPoint size = lines.GetSize();
    // A strip 150 wide gives steps of 10, so piece 2 starts at x 21 and is 8 wide. For a strip
    // under 30 pixels the step is below 2, and the later max keeps the width from going negative.
    const int pieceStep = size.x / PieceCount;
    for (int i = 0; i < PieceCount; ++i) {
        m_LinePieces[i] = lines;
        if (lines.GetTexture())
            m_LinePieces[i].SetSourceRect(CRect(i * pieceStep + 1, 0, std::max(pieceStep - 2, 0), size.y));
    }

    element.ReadInt("table_height", m_ShownRows);
    element.ReadBool("has_title", m_HasTitle);
    element.ReadBool("enable_selection", m_SelectionEnabled);
    element.GetFixedString("selection_back", m_SelectionBackImage);
    if (m_SelectionBackImage.IsEmpty()) look.GetFixedString("default_selection_back", m_SelectionBackImage);

    if (!look.GetValue("scroll_template").empty()) {
        // A second load replaces the former bar, which would otherwise stay among the children
        // beside the new one.
        if (m_ScrollBar) RemoveChild(m_ScrollBar);
        // The table's template carries the bar's template id and keys.
        m_ScrollBar = new CScrollWidget();
        m_ScrollBar->LoadFromSettings(look, templates);
        m_ScrollBar->AddFlags(kHiddenInactive);
        m_ScrollBar->SetButtonValue(kArrowStep);
    }

    const core::CSettingsGroup* named = element.FindNamedChild("rows");
    const core::CSettingsGroup& rows = named ? *named : element.GetChild("rows");
    const std::vector<const core::CSettingsGroup*> rowElements = ChildrenNamed(rows, "row");
    m_StoredRows.clear();
    for (const core::CSettingsGroup* row : rowElements) {
        // These copies let AddStoredRow work after the loaded element is gone; the rows built now
        // come from the originals.
        auto copy = std::make_unique<core::CSettingsGroup>();
        row->CopyTo(*copy);
        m_StoredRows.push_back(std::move(copy));
    }
    for (const core::CSettingsGroup* row : rowElements) AddRow(*row, templates);
    if (m_HasTitle && !m_Rows.empty())
        for (const CTableCell& cell : m_Rows.front()) {
            if (cell.back) cell.back->SetLayer(kTitleLayer);
            if (cell.content) cell.content->SetLayer(kTitleLayer);
        }
    PadRows();
    // Has to precede the bar's placement, which reads the table's size.
    SizeToContent();

    if (m_ScrollBar) {
        m_ScrollBar->SetValue(0);
        m_ScrollBar->SetAnchors(kBarAnchors);
        m_ScrollBar->SetPosition(m_Size.x - m_ScrollBar->GetSize().x, 0);
        m_ScrollBar->SetSize(m_ScrollBar->GetSize().x, m_Size.y);
        AddChild(m_ScrollBar);
        // Moves the bar below the title again, after the lines above set it to the full height.
        RefreshScroll();
        // The columns were sized while the bar was still inactive; a bar
        // that shows now takes its width from them, so that the last
        // column does not lie under it.
        if (BarIsActive()) SetSize(m_Size.x, m_Size.y);
    }
    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
