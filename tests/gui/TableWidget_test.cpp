// Table: rows and columns from settings (short rows filled up with empty
// cells), column widths with flex shares and the preferred size, the grid
// lines cut from the fifteen-piece strip and where each piece goes, a
// scrolled body under a fixed title, selection by presses with the backs it
// swaps, double clicks, removing, adding and clearing rows, and a press on
// the title of a scrolled table that reaches nothing beneath it.
#include <gtest/gtest.h>

#include "gui/ButtonWidget.h"
#include "gui/TableWidget.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CTableWidget;

constexpr uint32_t kHiddenInactive = gui::kWidgetHidden | gui::kWidgetInactive;

// "lines" is 75 x 3: pieces 5 apart, each 3 x 3 once its outer pixel
// columns are cut. The bar is 16 wide; a "push" button 16 x 20.
const char* const kTemplates = "<GUITemplates>"
                               "<table_template id=\"grid\" default_back_image=\"cell\" lines_image=\"lines\""
                               " default_selection_back=\"picked\" scroll_template=\"bar\"/>"
                               "<table_template id=\"plain\" lines_image=\"lines\"/>"
                               "<table_template id=\"unlined\" lines_image=\"missing\" scroll_template=\"bar\"/>"
                               "<scroll_template id=\"bar\" back_image=\"track\" thumb_image=\"knob\""
                               " top_image=\"up\" bottom_image=\"down\"/>"
                               "<button_template id=\"push\" image=\"push\"/>"
                               "</GUITemplates>";

// A cell whose content prefers width x height (more with other content,
// which comes first).
std::string Cell(int width, int height, const std::string& keys = "", const std::string& content = "") {
    return "<cell" + keys + ">" + content + "<spacer width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"/></cell>";
}

std::string Table(const std::string& keys, const std::string& rows) {
    return "<table_widget id=\"table\"" + keys + "><rows>" + rows + "</rows></table_widget>";
}

// n rows of two cells 100 and 50 wide, each `height` high.
std::string Rows(int n, int height, const std::string& content = "") {
    std::string rows;
    for (int i = 0; i < n; ++i) rows += "<row>" + Cell(100, height, "", content) + Cell(50, height) + "</row>";
    return rows;
}

// One drawn piece of the lines strip: "<piece> <x> <y> <w> <h>".
std::vector<std::string> LinePieces(const std::vector<platform::NullDraw>& draws) {
    std::vector<std::string> pieces;
    for (const platform::NullDraw& draw : draws)
        for (size_t i = 0; i + 6 <= draw.vertices.size(); i += 6) {
            const platform::Vertex& a = draw.vertices[i];
            const platform::Vertex& b = draw.vertices[i + 5];
            const int piece = static_cast<int>((a.u * 75 - 1) / 5 + 0.5f);
            const auto at = [](float value) { return std::to_string(static_cast<int>(value + 0.5f + 100) - 100); };
            pieces.push_back(std::to_string(piece) + " " + at(a.x) + " " + at(a.y) + " " + at(b.x - a.x) + " " +
                             at(b.y - a.y));
        }
    return pieces;
}

class TableWidgetTest : public GuiTexturesTest {
protected:
    TableWidgetTest()
        : GuiTexturesTest({{"lines", 75, 3},
                           {"cell", 12, 12},
                           {"own", 12, 12},
                           {"picked", 12, 12},
                           {"track", 16, 20},
                           {"knob", 16, 10},
                           {"up", 16, 16},
                           {"down", 16, 16},
                           {"push", 64, 20}}) {}
    void SetUp() override {
        GuiTexturesTest::SetUp();
        RegisterWidgetKinds();
        window = MakeWindow("window", &log);
        window->SetSize(800, 600);
    }
    boost::intrusive_ptr<CTableWidget> Load(const std::string& xml) {
        boost::intrusive_ptr<CTableWidget> table = LoadWidget<CTableWidget>(xml, templates.Get());
        if (!table) return nullptr;
        table->SetPosition(100, 100);
        window->AddChild(table);
        window->UpdateTree();
        log.clear();
        return table;
    }
    Log Messages() { return TakeMessages(log); }
    // The row's top as placed.
    static float RowTop(const CTableWidget& table, int row) { return table.GetCellWidget(row, 0)->GetPosition().y; }
    CTexture* Texture(const char* name) { return CTextureManager::GetInstance().GetTexture(name); }
    // The image each back of the row shows.
    std::vector<CTexture*> Backs(const CTableWidget& table, int row) {
        std::vector<CTexture*> backs;
        for (int c = 0; c < table.GetColumnCount(); ++c)
            if (const gui::CImageWidgetPtr back = table.GetCellBack(row, c)) {
                EXPECT_EQ(back->GetSprite().GetFlags(), CSprite::NinePatch | CSprite::SnapToPixels);
                backs.push_back(back->GetSprite().GetTexture());
            }
        return backs;
    }

    CElement templates{kTemplates};
    Log log;
    boost::intrusive_ptr<CProbeWindow> window;
};

TEST_F(TableWidgetTest, RowsCellsAndColumnWidths) {
    // The second row is short and carries a stray element between its
    // cells; the third has the most cells.
    auto table = Load(Table(" table_template=\"grid\"",
                            "<row>" + Cell(100, 20) + Cell(50, 30, " flex=\"1\"") + "</row>" + "<note/>" +
                                "<row>" + Cell(80, 10, " back_image=\"own\"") + "<note/></row>" + "<row>" +
                                Cell(10, 15) + Cell(10, 15) + Cell(30, 15, " flex=\"1\"") + "</row>"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetRowCount(), 3);
    EXPECT_EQ(table->GetColumnCount(), 3);
    EXPECT_EQ(table->GetStoredRowCount(), 3);
    EXPECT_EQ(table->GetSelectedRow(), -1);
    // The filled-up cells are empty: no widget, no space.
    EXPECT_FALSE(table->GetCellWidget(1, 1));
    EXPECT_FALSE(table->GetCellBack(1, 2));
    EXPECT_FALSE(table->GetCellWidget(0, 2));
    for (const auto& [row, column] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}})
        EXPECT_FALSE(table->GetCellWidget(row, column)) << row << "," << column;

    // Each cell: its back under its content, both hidden (the table draws
    // them); then the bar. A cell names its own back or takes the default.
    const auto& children = table->GetChildren();
    ASSERT_EQ(children.size(), 6u * 2 + 1);
    EXPECT_EQ(children.front(), table->GetScrollBar());
    const gui::CWidgetPtr content = table->GetCellWidget(1, 0);
    EXPECT_EQ(content->GetFlags() & kHiddenInactive, gui::kWidgetHidden);
    EXPECT_EQ(table->GetCellBack(1, 0)->GetFlags() & kHiddenInactive, kHiddenInactive);
    EXPECT_EQ(Backs(*table, 1), (std::vector<CTexture*>{Texture("own")}));
    EXPECT_EQ(Backs(*table, 0), (std::vector<CTexture*>{Texture("cell"), Texture("cell")}));
    EXPECT_TRUE(table->GetFlags() & gui::kWidgetClipped);

    // Columns: 100 (flex 0), 50 and 30 (flex 1 each, F = 2): the flex
    // columns need 2 x 50; the bar is counted while hidden. Rows as high
    // as their highest cell.
    EXPECT_EQ(table->GetPreferredSize().x, 100 + 100 + 16);
    EXPECT_EQ(table->GetSize().y, 55);
    EXPECT_EQ(table->GetRowHeight(0), 30);
    EXPECT_EQ(table->GetRowHeight(1), 10);
    EXPECT_EQ(table->GetRowHeight(2), 15);
    // All rows shown: the bar stays hidden and takes no width from the
    // columns: the flex columns share 400 - 100.
    EXPECT_EQ(table->GetScrollBar()->GetFlags() & kHiddenInactive, kHiddenInactive);
    table->SetSize(400, 55);
    EXPECT_EQ(table->GetColumnWidth(0), 100);
    EXPECT_EQ(table->GetColumnWidth(1), 150);
    EXPECT_EQ(table->GetColumnWidth(2), 150);
    EXPECT_EQ(table->GetCellWidget(2, 2)->GetPosition().x, 250);
    EXPECT_EQ(table->GetCellWidget(2, 2)->GetPosition().y, 40);
    EXPECT_EQ(table->GetCellBack(2, 2)->GetSize().x, 150);
    EXPECT_EQ(table->GetCellBack(2, 2)->GetSize().y, 15);

    // Preferred widths 100 (flex 0), 60 (flex 1) and 30 (flex 2): F = 3,
    // N = max(60 x 3, 30 x 3 / 2) = 180; without a bar 280.
    auto flexed = Load(Table(" table_template=\"plain\"",
                             "<row>" + Cell(100, 10) + Cell(60, 10, " flex=\"1\"") + Cell(30, 10, " flex=\"2\"") +
                                 "</row>"));
    EXPECT_EQ(flexed->GetPreferredSize().x, 280);
    EXPECT_EQ(flexed->GetSize().x, 280);
    EXPECT_EQ(flexed->GetColumnWidth(1), 60);
    EXPECT_EQ(flexed->GetColumnWidth(2), 120);
    EXPECT_FALSE(flexed->GetScrollBar());

    // An active bar 16 wide leaves the flex column 284 of 400; loaded, the
    // table is as wide as its columns and the bar.
    auto scrolled = Load(Table(" table_template=\"grid\" table_height=\"1\"",
                               "<row>" + Cell(100, 10) + Cell(50, 10, " flex=\"1\"") + "</row><row>" + Cell(100, 10) +
                                   "</row>"));
    EXPECT_EQ(scrolled->GetSize().x, 166);
    EXPECT_EQ(scrolled->GetColumnWidth(1), 50);
    scrolled->SetSize(400, 10);
    EXPECT_EQ(scrolled->GetColumnWidth(1), 284);
}

TEST_F(TableWidgetTest, LinePiecesAndTheirThickness) {
    auto table = Load(Table(" table_template=\"plain\"", Rows(1, 20)));
    EXPECT_EQ(table->GetLineSize().x, 3);
    EXPECT_EQ(table->GetLineSize().y, 3);
    const CRect16* second = table->GetLinePiece(CTableWidget::PieceBottomLeft).GetSourceRect();
    EXPECT_EQ(second->x, 11);
    EXPECT_EQ(second->width, 3);
    EXPECT_EQ(second->height, 3);
    EXPECT_EQ(table->GetLinePiece(CTableWidget::PieceVertical).GetSourceRect()->x, 71);
    EXPECT_EQ(table->GetLinePiece(CTableWidget::PieceCross).GetFlags(), CSprite::SnapToPixels);

    // A lines image that does not exist counts as 0 x 0: no thickness, and
    // nothing drawn.
    auto unlined = Load(Table(" table_template=\"unlined\"", Rows(2, 20)));
    EXPECT_EQ(unlined->GetLineSize().x, 0);
    EXPECT_EQ(unlined->GetLineSize().y, 0);
    unlined->GetScrollBar()->AddFlags(gui::kWidgetHidden);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) unlined->GetCellBack(r, c)->SetImage("");
    EXPECT_TRUE(DrawnBy(*unlined).empty());
    // Without a template: no lines, bar or backs.
    auto bare = Load(Table("", Rows(1, 20)));
    EXPECT_FALSE(bare->GetScrollBar());
    EXPECT_FALSE(bare->GetLinePiece(0).GetTexture());
    EXPECT_FALSE(bare->GetCellBack(0, 0)->GetSprite().GetTexture());
}

TEST_F(TableWidgetTest, GridLinesOverTheCells) {
    // Columns 100 and 50, rows 20 and 30; lines 3 thick centred on the
    // inner boundaries (98.5 and 18.5, drawn at whole pixels).
    auto table = Load(Table(" table_template=\"plain\"",
                            "<row>" + Cell(100, 20) + Cell(50, 20) + "</row><row>" + Cell(100, 30) + Cell(50, 30) +
                                "</row>"));
    table->SetPosition(0, 0);
    EXPECT_EQ(LinePieces(DrawnBy(*table)),
              (std::vector<std::string>{"13 0 18 150 3", "14 98 0 3 50", "8 98 18 3 3",  "9 0 0 150 3",
                                        "10 0 47 150 3", "11 0 0 3 50",  "12 147 0 3 50", "5 98 0 3 3",
                                        "7 98 47 3 3",   "4 0 18 3 3",   "6 147 18 3 3",  "0 0 0 3 3",
                                        "1 147 0 3 3",   "3 147 47 3 3", "2 0 47 3 3"}));
    // Nothing for a table without rows.
    table->Clear();
    EXPECT_TRUE(DrawnBy(*table).empty());
}

TEST_F(TableWidgetTest, ScrolledBodyUnderAFixedTitle) {
    // Ten rows 20 high, a title, four rows shown.
    auto table = Load(Table(" table_template=\"grid\" has_title=\"true\" table_height=\"4\"", Rows(10, 20)));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetSize().y, 80);
    EXPECT_EQ(table->GetSize().x, 166);
    const gui::CScrollWidgetPtr& bar = table->GetScrollBar();
    EXPECT_EQ(bar->GetFlags() & kHiddenInactive, 0u);
    EXPECT_EQ(bar->GetPosition().x, 150);
    EXPECT_EQ(bar->GetPosition().y, 20);
    EXPECT_EQ(bar->GetSize().y, 60);
    EXPECT_EQ(bar->GetTotalSize(), 180);
    EXPECT_EQ(bar->GetPageSize(), 60);
    EXPECT_EQ(bar->GetMouseWheelFactor(), 12);
    EXPECT_EQ(bar->GetButtonValue(), 35);
    EXPECT_EQ(table->GetCellWidget(0, 0)->GetLayer(), -1);
    EXPECT_EQ(table->GetCellBack(0, 1)->GetLayer(), -1);

    // At 40 the body moves up by 40, the title stays.
    bar->SetValue(40);
    EXPECT_EQ(RowTop(*table, 0), 0);
    EXPECT_EQ(RowTop(*table, 1), -20);
    EXPECT_EQ(RowTop(*table, 9), 140);
    // A notch of the wheel over the table: a fifth of the page.
    EXPECT_TRUE(window->OnMouseWheel(CPoint(150, 150), -1, 0, false));
    EXPECT_EQ(bar->GetValue(), 52);
    EXPECT_EQ(RowTop(*table, 1), -32);
    // The parent hears the bar too.
    EXPECT_EQ(Messages(), (Log{"message value_changed from grid", "message value_changed from grid"}));

    // Drawn: the title's row and lines first, then the body cut below the
    // title: its inner lines move with the scroll (row boundaries at
    // 20k - 10 - 1.5; the one at 8.5 lies under the title), the outer
    // edges and corners stay.
    bar->SetValue(10);
    table->SetPosition(0, 0);
    bar->AddFlags(gui::kWidgetHidden); // keeps the record to the lines
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 2; ++c) table->GetCellBack(r, c)->SetImage("");
    const std::vector<std::string> pieces = LinePieces(DrawnBy(*table));
    ASSERT_GE(pieces.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.begin() + 8),
              (std::vector<std::string>{"9 0 0 150 3", "11 0 0 3 80", "12 147 0 3 80", "13 0 18 150 3",
                                        "14 98 0 3 20", "8 98 18 3 3", "4 0 18 3 3", "6 147 18 3 3"}));
    const auto only = [&pieces](const std::string& piece) {
        std::vector<std::string> found;
        for (const std::string& p : pieces)
            if (p.rfind(piece + " ", 0) == 0) found.push_back(p);
        return found;
    };
    EXPECT_EQ(only("13"), (std::vector<std::string>{"13 0 18 150 3", "13 0 28 150 3", "13 0 48 150 3",
                                                    "13 0 68 150 3"}));
    EXPECT_EQ(only("8"), (std::vector<std::string>{"8 98 18 3 3", "8 98 28 3 3", "8 98 48 3 3", "8 98 68 3 3"}));
    EXPECT_EQ(only("10"), (std::vector<std::string>{"10 0 77 150 3"}));
    EXPECT_EQ(only("7"), (std::vector<std::string>{"7 98 77 3 3"}));
    EXPECT_EQ(std::vector<std::string>(pieces.end() - 2, pieces.end()),
              (std::vector<std::string>{"3 147 77 3 3", "2 0 77 3 3"}));

    // Shown rows 0, negative or not below the count show every row, and
    // the bar hides.
    for (const char* shown : {"0", "-2", "10"}) {
        SCOPED_TRACE(shown);
        auto all = Load(Table(std::string(" table_template=\"grid\" has_title=\"true\" table_height=\"") + shown +
                                  "\"",
                              Rows(10, 20)));
        EXPECT_EQ(all->GetSize().y, 200);
        EXPECT_EQ(all->GetScrollBar()->GetFlags() & kHiddenInactive, kHiddenInactive);
        all->GetScrollBar()->SetValue(40);
        EXPECT_EQ(RowTop(*all, 1), 20);
    }
}

TEST_F(TableWidgetTest, PressesSelectRowsAndSwapTheirBacks) {
    auto table = Load(Table(" table_template=\"grid\" has_title=\"true\" enable_selection=\"true\"",
                            "<row>" + Cell(100, 20) + Cell(50, 20) + "</row><row>" + Cell(100, 20) +
                                Cell(50, 20, " back_image=\"own\"") + "</row>" + Rows(2, 20)));
    ASSERT_TRUE(table);
    const std::vector<CTexture*> picked(2, Texture("picked"));
    // The table at (100, 100): row 1 at y 120 ... 140 in the window.
    ClickBothPasses(*window, 210, 130);
    EXPECT_EQ(table->GetSelectedRow(), 1);
    EXPECT_EQ(Messages(), (Log{"message row_selected from table"}));
    EXPECT_EQ(Backs(*table, 1), picked);
    // The selected row again: nothing.
    ClickBothPasses(*window, 120, 135);
    EXPECT_TRUE(Messages().empty());
    // Another row (any button): the old one shows its own backs again.
    window->OnMouseDown(CPoint(120, 150), 1, 0, false);
    EXPECT_EQ(table->GetSelectedRow(), 2);
    EXPECT_EQ(Backs(*table, 1), (std::vector<CTexture*>{Texture("cell"), Texture("own")}));
    EXPECT_EQ(Backs(*table, 2), picked);
    EXPECT_EQ(Messages(), (Log{"message row_selected from table"}));
    // The title, outside indices and a press beside the cells select
    // nothing.
    ClickBothPasses(*window, 120, 110);
    for (const int row : {0, -1, 4}) table->SelectRow(row);
    window->OnMouseDown(CPoint(260, 150), 0, 0, false);
    EXPECT_EQ(table->GetSelectedRow(), 2);
    EXPECT_TRUE(Messages().empty());
    table->SelectRow(3);
    EXPECT_EQ(Messages(), (Log{"message row_selected from table"}));

    // Double clicks: nothing on the title, "table_double_click" on a body
    // cell, also without selection.
    auto plain = Load(Table(" table_template=\"plain\" has_title=\"true\"", Rows(3, 20)));
    plain->SetPosition(400, 100);
    window->OnDoubleClick(CPoint(410, 110), 0, false);
    EXPECT_TRUE(Messages().empty());
    window->OnDoubleClick(CPoint(410, 150), 0, false);
    EXPECT_EQ(Messages(), (Log{"message table_double_click from table"}));
    window->OnMouseDown(CPoint(410, 150), 0, 0, false);
    EXPECT_EQ(plain->GetSelectedRow(), -1);
}

TEST_F(TableWidgetTest, ATitlePressReachesNothingScrolledBeneathIt) {
    // Every first cell holds a button; the body is scrolled by 20, so row
    // 1's button lies under the title's.
    const std::string button = "<button_widget id=\"push\" button_template=\"push\"/>";
    auto table = Load(Table(" table_template=\"grid\" has_title=\"true\" enable_selection=\"true\" table_height=\"3\"",
                            Rows(6, 20, button)));
    ASSERT_TRUE(table);
    table->GetScrollBar()->SetValue(20);
    ASSERT_EQ(RowTop(*table, 1), 0);
    log.clear();
    const auto pushed = [&](int row) {
        auto push = boost::dynamic_pointer_cast<gui::CButtonWidget>(table->GetCellWidget(row, 0)->FindChild("push", false));
        return push && push->GetState() == gui::CButtonWidget::StatePressed;
    };
    window->OnMouseDown(CPoint(105, 110), 0, 0, false);
    EXPECT_EQ(table->GetSelectedRow(), -1);
    EXPECT_TRUE(pushed(0));
    EXPECT_FALSE(pushed(1));
    window->OnMouseUp(CPoint(105, 110), 0, 0, false);
    window->OnMouseUp(CPoint(105, 110), 0, 0, true);
    window->OnDoubleClick(CPoint(105, 110), 0, false);
    EXPECT_EQ(Messages(), (Log{"message pressed from push"}));
    // Below the title the body row takes the press.
    window->OnMouseDown(CPoint(105, 125), 0, 0, false);
    EXPECT_EQ(table->GetSelectedRow(), 2);
    EXPECT_TRUE(pushed(2));
}

TEST_F(TableWidgetTest, RemovingAddingAndClearingRows) {
    // Rows 0 ... 3 of heights 10, 20, 30, 40; row 3 is the only one with a
    // third cell.
    std::string rows;
    for (int i = 0; i < 3; ++i) rows += "<row>" + Cell(100, 10 * (i + 1)) + Cell(50, 10 * (i + 1)) + "</row>";
    rows += "<row>" + Cell(100, 40) + Cell(50, 40) + Cell(20, 40) + "</row>";
    auto table = Load(Table(" table_template=\"grid\" enable_selection=\"true\"", rows));
    ASSERT_TRUE(table);
    table->SelectRow(2);
    EXPECT_EQ(Messages(), (Log{"message row_selected from table"}));
    const gui::CWidgetPtr third = table->GetCellWidget(2, 0);
    const gui::CWidgetPtr removed = table->GetCellWidget(0, 1);

    // A row above the selection: the selection moves up with its row, and
    // the rows below take the removed row's place.
    table->RemoveRow(0);
    EXPECT_EQ(table->GetRowCount(), 3);
    EXPECT_EQ(table->GetSelectedRow(), 1);
    EXPECT_EQ(table->GetCellWidget(1, 0), third);
    EXPECT_EQ(table->GetRowHeight(0), 20);
    EXPECT_EQ(RowTop(*table, 1), 20);
    EXPECT_EQ(RowTop(*table, 2), 50);
    EXPECT_TRUE(removed->GetFlags() & gui::kWidgetRemoved);
    window->UpdateTree();
    EXPECT_FALSE(removed->GetParent());
    EXPECT_TRUE(Messages().empty());
    // Outside the rows: nothing.
    table->RemoveRow(3);
    table->RemoveRow(-1);
    EXPECT_EQ(table->GetRowCount(), 3);
    // The selected row: no selection; the widest row: two columns left.
    table->RemoveRow(1);
    EXPECT_EQ(table->GetSelectedRow(), -1);
    table->RemoveRow(1);
    EXPECT_EQ(table->GetColumnCount(), 2);
    EXPECT_EQ(table->GetRowCount(), 1);

    // A stored row added later is filled up to the column count and shows
    // once sized; one outside the stored rows adds nothing.
    table->AddStoredRow(3);
    table->AddStoredRow(4);
    table->AddStoredRow(-1);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetColumnCount(), 3);
    EXPECT_FALSE(table->GetCellWidget(0, 2));
    EXPECT_EQ(table->GetRowHeight(1), 0);
    table->SizeToContent();
    EXPECT_EQ(table->GetRowHeight(1), 40);
    EXPECT_EQ(table->GetColumnWidth(2), 20);
    EXPECT_EQ(RowTop(*table, 1), 20);
    ClickBothPasses(*window, 260, 140);
    EXPECT_EQ(table->GetSelectedRow(), 1);
    log.clear();

    // Clearing drops the rows, the selection and the window's focus; the
    // stored rows stay.
    const boost::intrusive_ptr<CProbe> focused = MakeProbe("focused", &log);
    window->AddChild(focused);
    window->SetFocus(focused.get());
    ASSERT_TRUE(focused->IsFocused());
    table->Clear();
    EXPECT_FALSE(focused->IsFocused());
    EXPECT_EQ(table->GetRowCount(), 0);
    EXPECT_EQ(table->GetColumnCount(), 0);
    EXPECT_EQ(table->GetSelectedRow(), -1);
    EXPECT_EQ(table->GetStoredRowCount(), 4);
    table->AddStoredRow(0);
    EXPECT_EQ(table->GetColumnCount(), 2);
}

} // namespace
} // namespace bf::test
