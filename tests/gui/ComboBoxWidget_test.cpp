// Combo box: the face opens and closes the list (with its sound), the
// button toggles it through its "pressed", choosing a line shows it on the
// face with both messages and the select sound, a press outside closes it,
// silent selection, clearing, and the height that follows the list.
#include <gtest/gtest.h>

#include "gui/ComboBoxWidget.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

using gui::CComboBoxWidget;
using Sounds = std::vector<std::string>;

// The face is 100 wide (the back image), the button 30 x 30; list lines are
// 20 high.
const char* const kTemplates =
    "<GUITemplates>"
    "<combobox_template id=\"choice\" sound_on_open=\"open\" sound_on_select=\"pick\" back_image=\"face\""
    " button_template=\"drop\" label_template=\"text\" list_template=\"lines\"/>"
    "<button_template id=\"drop\" image=\"drop\"/>"
    "<label_template id=\"text\" font=\"grid\"/>"
    "<list_template id=\"lines\" font=\"grid\" color_text_normal=\"#255 1 1 1\"/>"
    "</GUITemplates>";

const char* const kChoice = "<combobox_widget id=\"choice\" combobox_template=\"choice\" list_height=\"3\"><strings>"
                            "<string text=\"ab\"/><string text=\"cd\"/><string text=\"ef\"/></strings></combobox_widget>";

class ComboBoxWidgetTest : public GuiTexturesTest {
protected:
    ComboBoxWidgetTest() : GuiTexturesTest({{"face", 100, 30}, {"drop", 120, 30}}) {}
    void SetUp() override {
        GuiTexturesTest::SetUp();
        RegisterWidgetKinds();
        GridFont();
        window = MakeWindow("window", &log);
        window->SetSize(800, 600);
        combo = LoadWidget<CComboBoxWidget>(kChoice, templates.Get());
        ASSERT_TRUE(combo);
        combo->SetPosition(100, 100);
        window->AddChild(combo);
        log.clear();
    }
    void Press(int x, int y) {
        ClickBothPasses(*window, x, y);
    }
    Log Messages() { return TakeMessages(log); }

    CElement templates{kTemplates};
    Log log;
    boost::intrusive_ptr<CProbeWindow> window;
    boost::intrusive_ptr<CComboBoxWidget> combo;
};

TEST_F(ComboBoxWidgetTest, FaceAndButtonToggleTheListAndALineIsChosen) {
    GuiSounds sounds({"open", "pick"});
    // Loaded without "selected": the first line on the face, the list closed.
    EXPECT_EQ(combo->GetText(), u"ab");
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(combo->GetSize().x, 130);
    EXPECT_EQ(combo->GetSize().y, 30);
    combo->SetSize(200, 500);
    EXPECT_EQ(combo->GetSize().y, 30);
    combo->SetSize(130, 30);

    Press(120, 110); // the face
    EXPECT_TRUE(combo->IsListOpen());
    EXPECT_EQ(combo->GetList()->GetPosition().y, 30);
    EXPECT_EQ(combo->GetSize().y, 30 + combo->GetList()->GetSize().y);
    EXPECT_EQ(sounds.Started(), (Sounds{"open"}));
    EXPECT_EQ(Messages(), (Log{"message list_showed from choice"}));
    Press(120, 110);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_TRUE(sounds.Started().empty());

    // The button opens it without the open sound.
    Press(215, 110);
    EXPECT_TRUE(combo->IsListOpen());
    EXPECT_TRUE(sounds.Started().empty());
    Messages();
    // The third line lies at 130 + 40 ... 130 + 60.
    Press(120, 175);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(combo->GetText(), u"ef");
    EXPECT_EQ(combo->GetSelectedIndex(), 2);
    EXPECT_EQ(sounds.Started(), (Sounds{"pick"}));
    // The list's first, then the combo box's (the list took the template's id).
    EXPECT_EQ(Messages(), (Log{"message line_selected from choice", "message line_selected from choice"}));

    // A press anywhere outside closes an open list.
    Press(120, 110);
    Messages();
    Press(600, 500);
    EXPECT_FALSE(combo->IsListOpen());
}

TEST_F(ComboBoxWidgetTest, SilentSelectionAndClearing) {
    combo->SetSelectedIndex(1, false);
    EXPECT_EQ(combo->GetText(), u"cd");
    EXPECT_TRUE(Messages().empty());
    combo->Clear();
    EXPECT_EQ(combo->GetText(), u"");
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(Messages(), (Log{"message line_selected from choice"}));
    // Never loaded: no face, no button; sizing and presses are harmless.
    boost::intrusive_ptr<CComboBoxWidget> bare(new CComboBoxWidget());
    bare->SetSize(50, 50);
    EXPECT_EQ(bare->GetSize().y, 0);
    EXPECT_FALSE(bare->OnMouseDown(CPoint(1, 1), 0, 0, false));
}

} // namespace
} // namespace bf::test
