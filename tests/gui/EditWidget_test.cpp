// Edit field: which characters typing accepts (letters of any script,
// digits, the space; a newline only in a multi-line field; never the
// excluded set or a character the font lacks), every editing key as it
// arrives through the GUI manager's window messages (arrows with Shift
// selection, Home, End, pages, word steps of Ctrl+Backspace and Ctrl+Delete,
// Enter, Ctrl+A, the clipboard keys), undo and redo with the stale-selection
// case, the caret and hit tests in a font of known advances, focus and the
// mouse.
#include <gtest/gtest.h>

#include "gui/EditWidget.h"
#include "gui/GuiManager.h"
#include "platform/System.h"
#include "platform/WindowHeadless.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CEditWidget;
using namespace platform;

// Grid font: 10 pixels a letter, lines 20 high with a gap of 4; the caret
// image is 2 x 20; text starts 5 from the left.
const char* const kTemplates =
    "<GUITemplates>"
    "<edit_template id=\"name\" font=\"grid\" cursor_image=\"caret\" back_image=\"field\""
    " color_text=\"#255 255 255 255\" color_selected_text=\"#255 0 0 0\" color_selection=\"#255 200 200 200\">"
    "<insets left=\"5\" top=\"0\" right=\"5\" bottom=\"0\"/></edit_template>"
    "<edit_template id=\"scrolled\" font=\"grid\" cursor_image=\"caret\" back_image=\"field\">"
    "<insets left=\"5\" right=\"5\"/><horizontal_scroll scroll_template=\"bar\"/></edit_template>"
    "<scroll_template id=\"bar\" vertical=\"false\" back_image=\"track\" thumb_image=\"knob\" top_image=\"arrow\""
    " bottom_image=\"arrow\"/>"
    "</GUITemplates>";

class EditWidgetTest : public GuiTexturesTest {
protected:
    EditWidgetTest()
        : GuiTexturesTest({{"caret", 2, 20}, {"field", 200, 20}, {"track", 40, 10}, {"knob", 40, 10},
                           {"arrow", 40, 10}}) {}
    void SetUp() override {
        GuiTexturesTest::SetUp();
        ClearHeadlessClipboard();
        RegisterWidgetKinds();
        GridFont();
        root = MakeWindow("root", &log);
        root->SetSize(800, 600);
        manager = std::make_unique<CGuiManager>();
        manager->SetRootWindow(root);
        manager->Update();
    }
    void TearDown() override {
        CEditWidget::SetClipboardEnabled(false);
        CEditWidget::SetExcludedChars(std::u16string());
        headless::ReleaseAllKeys();
        manager.reset();
        GuiTexturesTest::TearDown();
    }
    boost::intrusive_ptr<CEditWidget> Load(const std::string& element) {
        auto edit = LoadWidget<CEditWidget>(element, templates.Get());
        if (!edit) return nullptr;
        edit->SetPosition(100, 100);
        root->AddChild(edit);
        root->SetFocus(edit.get());
        log.clear();
        return edit;
    }
    // A key as the window layer delivers it, with the modifier keys held.
    void Key(int vk, std::initializer_list<int> held = {}) {
        for (int modifier : held) headless::SetKeyDown(modifier, true);
        manager->HandleWindowMessage(nullptr, WM_KEYDOWN, static_cast<WParam>(vk), 0);
        for (int modifier : held) headless::SetKeyDown(modifier, false);
    }
    void Type(const std::u16string& text) {
        for (char16_t unit : text) manager->HandleWindowMessage(nullptr, WM_CHAR, unit, 0);
    }
    std::pair<int, int> Selection(const CEditWidget& edit) { return {edit.GetSelStart(), edit.GetSelEnd()}; }
    // The caret image's middle, in the field.
    int CaretMiddle(const CEditWidget& edit) {
        return static_cast<int>(edit.GetCaretImage()->GetPosition().x + edit.GetCaretImage()->GetSize().x / 2);
    }

    CElement templates{kTemplates};
    Log log;
    boost::intrusive_ptr<CProbeWindow> root;
    std::unique_ptr<CGuiManager> manager;
};

TEST_F(EditWidgetTest, TypingAcceptsLettersOfAnyScriptDigitsAndTheSpaceOnly) {
    // Without a font no glyph test applies.
    auto plain = Load("<edit_widget/>");
    for (char16_t accepted : {u'a', u'1', u' ', u'\u00e9', u'\u0436', u'\u4e2d', u'\u05d0'})
        EXPECT_TRUE(plain->OnChar(accepted, 0, 0, false)) << int(accepted);
    for (char16_t refused : {u'.', u'-', u'_', u'\t', u'\r', u'\x01', u'!', u'\u2014', u'\u3002', u'\n'})
        EXPECT_FALSE(plain->OnChar(refused, 0, 0, false)) << int(refused);
    EXPECT_EQ(plain->GetText(), u"a1 \u00e9\u0436\u4e2d\u05d0");
    plain->SetMultiline(true);
    EXPECT_TRUE(plain->OnChar(u'\n', 0, 0, false));

    // The excluded set is a copy; the font refuses what it has no glyph for.
    auto edit = Load("<edit_widget edit_template=\"name\"/>");
    {
        std::u16string excluded = u"q";
        CEditWidget::SetExcludedChars(excluded);
        excluded = u"z";
    }
    Type(u"qz\u00e9a");
    EXPECT_EQ(edit->GetText(), u"za");
    // Enter in a single-line field inserts nothing and keeps the focus.
    Key(VK_RETURN);
    EXPECT_EQ(edit->GetText(), u"za");
    EXPECT_TRUE(edit->IsFocused());

    // At the limit typing is refused; a selection of 3 is replaced.
    edit->SetMaxChars(12);
    edit->SetText(u"abcdefghijklmnopqrst");
    EXPECT_EQ(edit->GetText(), u"abcdefghijkl");
    EXPECT_EQ(edit->GetCaretPos(), 12);
    Type(u"x");
    EXPECT_EQ(edit->GetText(), u"abcdefghijkl");
    edit->SetSelection(2, 5);
    Type(u"x");
    EXPECT_EQ(edit->GetText(), u"abxfghijkl");
    EXPECT_EQ(edit->GetCaretPos(), 3);
}

TEST_F(EditWidgetTest, EditingKeysFromTheWindowLayer) {
    auto edit = Load("<edit_widget edit_template=\"name\" multiline=\"true\"/>");
    edit->SetSize(200, 100);
    Type(u"ab");
    Key(VK_RETURN);
    Type(u"cd");
    EXPECT_EQ(edit->GetText(), u"ab\ncd");
    // Home scans back to the line start, End forward to its end.
    Key(VK_HOME);
    EXPECT_EQ(edit->GetCaretPos(), 3);
    Key(VK_END);
    EXPECT_EQ(edit->GetCaretPos(), 5);
    Key(VK_PRIOR);
    EXPECT_EQ(edit->GetCaretPos(), 0);
    Key(VK_NEXT);
    EXPECT_EQ(edit->GetCaretPos(), 5);
    // Up goes to the point above on the first line, Down back and then to
    // the end of the last line.
    Key(VK_UP);
    EXPECT_EQ(edit->GetCaretPos(), 2);
    Key(VK_DOWN);
    EXPECT_EQ(edit->GetCaretPos(), 5);
    Key(VK_DOWN);
    EXPECT_EQ(edit->GetCaretPos(), 5);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(edit->GetCaretPos(), 0);

    // Home reaches a line break at index 0.
    edit->SetText(u"\nab");
    Key(VK_HOME);
    EXPECT_EQ(edit->GetCaretPos(), 1);

    // Shift+arrows: the end at the caret follows it.
    auto line = Load("<edit_widget edit_template=\"name\"/>");
    line->SetText(u"hello world");
    line->SetSelection(2, 2);
    for (int i = 0; i < 3; ++i) Key(VK_RIGHT, {VK_SHIFT});
    EXPECT_EQ(Selection(*line), std::make_pair(2, 5));
    Key(VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(Selection(*line), std::make_pair(2, 4));
    Key(VK_LEFT);
    EXPECT_EQ(Selection(*line), std::make_pair(3, 3));
    Key(VK_END, {VK_SHIFT});
    EXPECT_EQ(Selection(*line), std::make_pair(3, 11));

    // Word steps: Ctrl+Backspace takes the word and the space before it,
    // Ctrl+Delete the word after the caret.
    line->SetSelection(11, 11);
    Key(VK_BACK, {VK_CONTROL});
    EXPECT_EQ(line->GetText(), u"hello");
    EXPECT_EQ(line->GetCaretPos(), 5);
    line->SetText(u"hello world");
    Key(VK_HOME);
    Key(VK_DELETE, {VK_CONTROL});
    EXPECT_EQ(line->GetText(), u" world");
    Key(VK_DELETE);
    EXPECT_EQ(line->GetText(), u"world");
    Key(VK_BACK); // at 0: nothing
    EXPECT_EQ(line->GetText(), u"world");

    // Ctrl+A selects everything; Backspace then clears it.
    Key('A', {VK_CONTROL});
    EXPECT_EQ(Selection(*line), std::make_pair(0, 5));
    EXPECT_EQ(line->GetCaretPos(), 5);
    Key(VK_BACK);
    EXPECT_EQ(line->GetText(), u"");
    EXPECT_TRUE(line->OnKeyDown(CEditWidget::KeyBackspace, 0, 0, false));
    EXPECT_TRUE(line->OnKeyDown('A', 2, 0, false));
    EXPECT_FALSE(line->OnKeyDown(CEditWidget::KeyHome, 0, 0, false)); // no text
    EXPECT_FALSE(line->OnKeyDown('Q', 2, 0, false));
}

TEST_F(EditWidgetTest, ClipboardKeysOnlyWithTheSwitch) {
    auto edit = Load("<edit_widget edit_template=\"name\"/>");
    edit->SetText(u"abc");
    edit->SetSelection(0, 2);
    ASSERT_TRUE(SetClipboardText("zz"));
    EXPECT_FALSE(edit->OnKeyDown('C', 2, 0, false));
    EXPECT_FALSE(edit->OnKeyDown('V', 2, 0, false));
    Key(VK_DELETE); // deletes without touching the clipboard
    EXPECT_EQ(edit->GetText(), u"c");
    std::string clip;
    ASSERT_TRUE(GetClipboardText(clip));
    EXPECT_EQ(clip, "zz");

    CEditWidget::SetClipboardEnabled(true);
    edit->SetText(u"abcd");
    edit->SetSelection(1, 3);
    Key('X', {VK_CONTROL});
    EXPECT_EQ(edit->GetText(), u"ad");
    ASSERT_TRUE(GetClipboardText(clip));
    EXPECT_EQ(clip, "bc");
    Key('V', {VK_CONTROL});
    EXPECT_EQ(edit->GetText(), u"abcd");
    EXPECT_EQ(edit->GetCaretPos(), 3);
    Key('C', {VK_CONTROL}); // nothing selected: the whole text
    ASSERT_TRUE(GetClipboardText(clip));
    EXPECT_EQ(clip, "abcd");
    // A paste into a single-line field drops the line breaks.
    ASSERT_TRUE(SetClipboardText("x\r\ny\n"));
    Key('V', {VK_CONTROL});
    EXPECT_EQ(edit->GetText(), u"abcxyd");
    Key('X', {VK_CONTROL});
    EXPECT_EQ(edit->GetText(), u"");
    EXPECT_EQ(edit->GetCaretPos(), 0);
}

TEST_F(EditWidgetTest, UndoRedoAndAStaleSelection) {
    auto edit = Load("<edit_widget edit_template=\"name\" text=\"loaded\"/>");
    edit->SetText(u"");
    Type(u"abc");
    const std::vector<std::u16string> undone = {u"ab", u"a", u""};
    for (const std::u16string& text : undone) {
        Key('Z', {VK_CONTROL});
        EXPECT_EQ(edit->GetText(), text);
    }
    Key('Z', {VK_CONTROL});
    EXPECT_EQ(edit->GetText(), u"");
    Key('Y', {VK_CONTROL});
    EXPECT_EQ(edit->GetText(), u"a");
    Key(VK_END); // the commit kept the caret where the undos left it
    Type(u"x");
    EXPECT_EQ(edit->GetText(), u"ax");
    Key('Y', {VK_CONTROL});
    EXPECT_EQ(edit->GetText(), u"ax");

    // 45 edits: 40 undos and no more.
    auto many = Load("<edit_widget/>");
    for (int i = 0; i < 45; ++i) many->OnChar(u'a', 0, 0, false);
    int undos = 0;
    while (many->GetUndoHistory().CanUndo()) {
        many->OnKeyDown('Z', 2, 0, false);
        ++undos;
    }
    EXPECT_EQ(undos, 40);

    // A selection made on a longer text is clamped by every commit: the
    // undo to a shorter text leaves nothing to erase past its end.
    root->SetFocus(edit.get());
    edit->SetText(u"hello world");
    edit->SetSelection(6, 11);
    Key('Z', {VK_CONTROL});
    EXPECT_EQ(edit->GetText(), u"ax");
    EXPECT_EQ(Selection(*edit), std::make_pair(2, 2));
    Key(VK_DELETE);
    EXPECT_EQ(edit->GetText(), u"ax");
    edit->SetSelection(0, 2);
    edit->SetText(u"b");
    EXPECT_EQ(Selection(*edit), std::make_pair(0, 1));
    Type(u"c");
    EXPECT_EQ(edit->GetText(), u"c");
}

TEST_F(EditWidgetTest, CaretAndClicksInAFontOfKnownAdvances) {
    auto edit = Load("<edit_widget edit_template=\"name\"/>");
    EXPECT_EQ(edit->GetSize().x, 200);
    EXPECT_FALSE(edit->GetCaretImage()->GetFlags() & gui::kWidgetHidden);
    edit->SetText(u"abc");
    EXPECT_EQ(CaretMiddle(*edit), 5 + 30);
    edit->SetCaretPos(0, true);
    EXPECT_EQ(CaretMiddle(*edit), 5);
    edit->SetText(u"");
    EXPECT_EQ(CaretMiddle(*edit), 5);

    // Right half of a character: after it; left half: before it.
    edit->SetText(u"abcd");
    root->OnMouseDown(CPoint(100 + 5 + 17, 110), 0, 0, false);
    root->OnMouseUp(CPoint(100 + 5 + 17, 110), 0, 0, true);
    EXPECT_EQ(edit->GetCaretPos(), 2);
    root->OnMouseDown(CPoint(100 + 5 + 12, 110), 0, 0, false);
    root->OnMouseUp(CPoint(100 + 5 + 12, 110), 0, 0, true);
    EXPECT_EQ(edit->GetCaretPos(), 1);
    // Shift+click selects from the caret; a drag ends with a release
    // outside the field.
    root->OnMouseDown(CPoint(100 + 5 + 38, 110), 0, 1, false);
    EXPECT_EQ(Selection(*edit), std::make_pair(1, 4));
    root->OnMouseUp(CPoint(100, 110), 0, 0, true);
    root->OnMouseDown(CPoint(100 + 5 + 2, 110), 0, 0, false);
    root->OnMouseMove(CPoint(100 + 5 + 27, 110), 0, true);
    root->OnMouseUp(CPoint(700, 500), 0, 0, true);
    EXPECT_EQ(Selection(*edit), std::make_pair(0, 3));
    root->OnMouseMove(CPoint(100 + 5 + 38, 110), 0, true);
    EXPECT_EQ(Selection(*edit), std::make_pair(0, 3));

    // Losing the focus hides the caret and drops the selection; a click
    // focuses again.
    log.clear();
    root->SetFocus(nullptr);
    EXPECT_TRUE(edit->GetCaretImage()->GetFlags() & gui::kWidgetHidden);
    EXPECT_EQ(Selection(*edit), std::make_pair(3, 3));
    root->OnMouseDown(CPoint(110, 110), 0, 0, false);
    EXPECT_TRUE(edit->IsFocused());
    int lost = 0, got = 0;
    for (const std::string& line : log) {
        lost += line.find("message lost_focus") != std::string::npos;
        got += line.find("message got_focus") != std::string::npos;
    }
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(got, 1);
}

TEST_F(EditWidgetTest, HorizontalBarFollowsTheCaretByTheOverflow) {
    auto edit = Load("<edit_widget edit_template=\"scrolled\" horz_scroll=\"true\"/>");
    const auto& bar = edit->GetHorizontalBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetPosition().y, 10);
    EXPECT_EQ(bar->GetSize().x, 200);
    // The text area is 190 wide: 19 letters fit, the 20th overflows by 10.
    Type(u"abcdefghijklmnopqrs");
    EXPECT_EQ(bar->GetValue(), 0);
    Type(u"t");
    EXPECT_EQ(bar->GetValue(), 10);
    EXPECT_EQ(edit->GetTextRect().x, 5 - 10);
    Type(u"uv");
    EXPECT_EQ(bar->GetValue(), 30);
    Key(VK_HOME);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(CaretMiddle(*edit), 5);
}

} // namespace
} // namespace bf::test
