// List: lines from settings with the template's alignment, the scroll bar
// that appears when they do not fit, scrolling by the bar and the wheel,
// selection by clicks with its sound and message, the pointer's colour,
// removal and clearing (a stale selection draws nothing), and a list
// whose lines come to fit again.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/ListWidget.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CListWidget;
using Sounds = std::vector<std::string>;

// Grid font lines are 20 high; the list's insets are 4 left, 5 top and
// bottom; its bar is 10 wide.
const char* const kTemplates =
    "<GUITemplates>"
    "<list_template id=\"names\" font=\"grid\" sound_on_select=\"pick\" background=\"listback\""
    " scroll_template=\"bar\" justification=\"left top\" color_text_normal=\"#255 1 1 1\""
    " color_text_selected=\"#255 2 2 2\" color_text_over=\"#255 3 3 3\" color_selection=\"#255 0 0 200\">"
    "<insets left=\"4\" top=\"5\" bottom=\"5\"/></list_template>"
    "<scroll_template id=\"bar\" back_image=\"track\" thumb_image=\"knob\" top_image=\"up\" bottom_image=\"down\"/>"
    "</GUITemplates>";

const char* const kNames = "<list_widget id=\"names\" list_template=\"names\" list_height=\"3\"><strings>"
                           "<string text=\"ab\"/><string text=\"cd\"/><other text=\"zz\"/><string text=\"ef\"/>"
                           "</strings></list_widget>";

class ListWidgetTest : public GuiTexturesTest {
protected:
    ListWidgetTest()
        : GuiTexturesTest({{"listback", 120, 60}, {"track", 10, 20}, {"knob", 40, 10}, {"up", 40, 10},
                           {"down", 40, 10}}) {}
    void SetUp() override {
        GuiTexturesTest::SetUp();
        RegisterWidgetKinds();
        GridFont();
        window = MakeWindow("window", &log);
        window->SetSize(800, 600);
    }
    boost::intrusive_ptr<CListWidget> Load(const std::string& element) {
        auto list = LoadWidget<CListWidget>(element, templates.Get());
        if (!list) return nullptr;
        list->SetPosition(100, 100);
        window->AddChild(list);
        log.clear();
        return list;
    }
    void Click(int x, int y) {
        window->OnMouseDown(CPoint(x, y), 0, 0, false);
        window->OnMouseUp(CPoint(x, y), 0, 0, false);
        window->OnMouseUp(CPoint(x, y), 0, 0, true);
    }
    Log Messages() { return TakeMessages(log); }
    static int Tint(const CListWidget& list, int line) { return list.GetLines()[line]->GetColor().red; }
    // The extent drawn in the selection colour.
    Extent SelectionFill(CListWidget& list) {
        for (const gui::CLabelWidgetPtr& line : list.GetLines()) line->SetFont(nullptr); // glyphs are no texture
        Extent fill;
        for (const platform::NullDraw& draw : DrawnBy(list))
            for (const platform::Vertex& v : draw.vertices)
                if (v.diffuse == 0xFF0000C8u) fill.Add(v);
        return fill;
    }

    CElement templates{kTemplates};
    Log log;
    boost::intrusive_ptr<CProbeWindow> window;
};

TEST_F(ListWidgetTest, ScrollBarAppearsWhenTheLinesDoNotFit) {
    auto list = Load(kNames);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetString(2), u"ef");
    EXPECT_EQ(list->GetSelectedIndex(), 0); // no "selected": the first line
    EXPECT_EQ(list->GetLines()[2]->GetTextFlags(),
              gui::CLabelWidget::kJustifyLeft | gui::CLabelWidget::kJustifyTop);
    // Room for 3 lines (5 + 3 x 20 + 5) and 3 lines: the bar shows, thumb full.
    EXPECT_EQ(list->GetSize().y, 70);
    EXPECT_EQ(list->GetSize().x, 120);
    const auto& bar = list->GetScrollBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->GetFlags() & gui::kWidgetHidden);
    EXPECT_EQ(bar->GetTotalSize(), 3);
    EXPECT_EQ(bar->GetPageSize(), 3);
    EXPECT_EQ(bar->GetPosition().x, 110);
    EXPECT_EQ(list->GetBackImage()->GetSize().x, 110);
    EXPECT_EQ(list->GetLines()[1]->GetPosition().y, 25);

    // Room for 4.5 lines: 4 lines fit, 5 do not (total 5, page 4).
    list->SetSize(120, 100);
    EXPECT_TRUE(bar->GetFlags() & gui::kWidgetHidden);
    EXPECT_EQ(list->GetBackImage()->GetSize().x, 120);
    list->AddString(u"gh");
    EXPECT_TRUE(bar->GetFlags() & gui::kWidgetHidden);
    for (const char16_t* text : {u"ij", u"kl", u"mn", u"op"}) list->AddString(text);
    EXPECT_FALSE(bar->GetFlags() & gui::kWidgetHidden);
    EXPECT_EQ(bar->GetTotalSize(), 8);
    EXPECT_EQ(bar->GetPageSize(), 4);
    EXPECT_EQ(list->GetLines()[7]->GetTextFlags(), list->GetLines()[0]->GetTextFlags());

    // The bar at 2 moves every line up by 40; the wheel moves a line a notch.
    list->SetScrollPos(2);
    EXPECT_EQ(list->GetScrollOffset(), 40);
    EXPECT_EQ(list->GetLines()[2]->GetPosition().y, 5);
    EXPECT_TRUE(window->OnMouseWheel(CPoint(130, 150), -1, 0, false));
    EXPECT_EQ(list->GetScrollPos(), 3);
    EXPECT_EQ(list->GetLines()[3]->GetPosition().y, 5);

    // Back to lines that fit: the hidden bar cannot keep them out of sight.
    // The view goes back to the top once, with the one "value_changed" of
    // that change; lines that fit from the start send none.
    Messages();
    for (int i = 0; i < 5; ++i) list->RemoveAt(0);
    EXPECT_TRUE(bar->GetFlags() & gui::kWidgetHidden);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    const Log removed = Messages();
    EXPECT_EQ(std::count(removed.begin(), removed.end(), "message value_changed from names"), 1);
    list->AddString(u"qr");
    EXPECT_TRUE(Messages().empty());
    window->OnMouseWheel(CPoint(130, 150), -3, 0, false);
    EXPECT_EQ(list->GetLines()[0]->GetPosition().y, 5);
    list->Clear();
    EXPECT_EQ(bar->GetTotalSize(), 1);
}

TEST_F(ListWidgetTest, ClicksSelectWithSoundAndMessageAndThePointerTints) {
    GuiSounds sounds({"pick"});
    auto list = Load(kNames);
    // Line 1 is drawn at 125 ... 145 in the window.
    Click(130, 126);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(sounds.Started(), (Sounds{"pick"}));
    EXPECT_EQ(Messages(), (Log{"message line_selected from names"}));
    Click(130, 144);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(Messages(), (Log{"message line_selected from names"}));
    // Below the last line, and inside the top inset: taken, nothing chosen.
    list->SetSize(120, 120);
    EXPECT_TRUE(window->OnMouseDown(CPoint(130, 200), 0, 0, false));
    EXPECT_TRUE(window->OnMouseDown(CPoint(130, 102), 0, 0, false));
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_TRUE(Messages().empty());

    // The pointer's colour wins over the selected one, and goes when the
    // pointer leaves.
    window->OnMouseMove(CPoint(130, 130), 0, false);
    window->OnMouseMove(CPoint(130, 130), 0, true);
    EXPECT_EQ(list->GetOverIndex(), 1);
    EXPECT_EQ(Tint(*list, 1), 3);
    EXPECT_EQ(Tint(*list, 0), 1);
    window->OnMouseMove(CPoint(500, 500), 0, true);
    EXPECT_EQ(list->GetOverIndex(), -1);
    EXPECT_EQ(Tint(*list, 1), 2);

    // The selection fill lies under the selected line, from the left inset.
    const Extent fill = SelectionFill(*list);
    EXPECT_EQ(fill.left, 104);
    EXPECT_EQ(fill.top, 125);
    EXPECT_EQ(fill.bottom, 145);

    list->SetSelectedIndex(-1, false);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    list->SetSelectedIndex(3, true);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ListWidgetTest, RemovalMovesTheSelectionAndAStaleOneDrawsNothing) {
    auto list = Load(kNames);
    list->SetSelectedIndex(2, false);
    list->RemoveAt(0);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(list->GetString(1), u"ef");
    EXPECT_EQ(Messages(), (Log{"message line_selected from names"}));
    list->RemoveAt(1);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(Messages(), (Log{"message line_selected from names"}));
    list->RemoveAt(5);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->FindString(u"cd"), 0);
    EXPECT_EQ(list->FindString(u"c"), -1);

    // Clear keeps the index; with fewer lines it names none: no fill, no tint.
    list->AddString(u"gh");
    list->SetSelectedIndex(1, false);
    list->Clear();
    list->AddString(u"ij");
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(Tint(*list, 0), 1);
    EXPECT_TRUE(SelectionFill(*list).IsEmpty());
    window->OnMouseDown(CPoint(130, 110), 0, 0, false);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_FALSE(SelectionFill(*list).IsEmpty());

    // Without a font nothing is added; without images the list is empty.
    auto bare = Load("<list_widget list_template=\"absent\"/>");
    bare->AddString(u"ab");
    EXPECT_EQ(bare->GetCount(), 0);
    EXPECT_EQ(bare->GetSize().x, 0);
    EXPECT_FALSE(bare->GetScrollBar());
    EXPECT_FALSE(bare->OnMouseWheel(CPoint(0, 0), -1, 0, false));
    window->Render(*renderer);
}

} // namespace
} // namespace bf::test
