// The demo's widget test window, built from the demo data as the game loads
// it (texture and font declarations, "properties/guitemplates.xml" and
// "properties/gui.xml") and drawn on the OpenGL device: every picture and
// font the templates name exists, the window holds one widget of each kind,
// the disabled button shows the strip's grey frame, and the play button
// changes from its normal frame to its over frame once the pointer rests on
// it. The second test window holds a list, an edit field, a combo box and a
// progress bar on their templates, the list's chosen line on its brass band.
// The third holds tabs, the first showing a table whose rows a click
// selects, and a press on another tab shows its panel.
// BF_GUI_DRAW_PNG=<prefix> writes the frames read back, before and after
// the move, as <prefix>normal.png and <prefix>over.png, and the second and
// third windows as <prefix>second.png, <prefix>third.png,
// <prefix>third_notes.png and <prefix>third_lantern.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Declarations.h"
#include "core/Settings.h"
#include "core/VirtualFileSystem.h"
#include "graphics/FontManager.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/ButtonWidget.h"
#include "gui/CheckboxWidget.h"
#include "gui/ComboBoxWidget.h"
#include "gui/EditWidget.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"
#include "gui/ListWidget.h"
#include "gui/ProgressBarWidget.h"
#include "gui/SliderWidget.h"
#include "gui/TabWidget.h"
#include "gui/TableWidget.h"
#include "gui/WidgetFactory.h"
#include "gui/Window.h"
#include "tests/anim/AnimTestSupport.h"
#include "tests/graphics/PngTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace bf::test {
namespace {

constexpr int kWidth = 1366, kHeight = 768;

struct Rgb {
    int r, g, b;
};

Rgb Channels(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

int Distance(uint32_t a, uint32_t b) {
    const Rgb x = Channels(a), y = Channels(b);
    return std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)});
}

int Brightness(uint32_t argb) {
    const Rgb c = Channels(argb);
    return c.r + c.g + c.b;
}

class DemoWidgetsGl : public ::testing::Test {
protected:
    void SetUp() override {
        m_Clock = &StartTestClock();
        RegisterWidgetKinds();
        // The device first, as the game opens its window before it loads
        // textures and fonts.
        ASSERT_NE(m_Window.Window(), nullptr);
        renderer->SetSourceSize(kWidth, kHeight);
        ASSERT_TRUE(renderer->SetMode(false, true, kWidth, kHeight));
        ASSERT_FALSE(renderer->IsDeviceLost()) << "no OpenGL device in the offscreen driver";
        CTextureManager::GetInstance().ResetForTests();
        ASSERT_TRUE(m_Textures.Load(m_Files));
        CTextureManager::GetInstance().BuildTextures(m_Textures);
        m_Fonts.LoadFile("properties/fonts.xml");
        core::CFontManager::GetInstance().LoadGroup(m_Fonts, nullptr);
        ASSERT_TRUE(m_Settings.LoadXml("properties/guitemplates.xml"));
        ASSERT_TRUE(m_Settings.LoadXml("properties/gui.xml"));
    }
    void TearDown() override {
        CTextureManager::GetInstance().ResetForTests();
        renderer->ReleaseDevice(false);
    }

    const core::CSettingsGroup& Templates() { return m_Settings.GetChild("GUITemplates"); }

    // The next frame, ms later, with the tree updated.
    void Frame(gui::CBaseWidget& root, int ms) {
        m_Clock->Advance(ms);
        CTimeManager::GetInstance().Update();
        root.UpdateTree();
    }

    // Both passes of a pointer move, as the GUI manager sends them.
    static void Move(gui::CBaseWidget& root, const CPoint& point) {
        root.OnMouseMove(point, 0, false);
        root.OnMouseMove(point, 0, true);
    }

    // The tree drawn over black and read back.
    std::vector<uint32_t> Draw(CRenderer& renderer, gui::CBaseWidget& root) {
        EXPECT_TRUE(renderer.BeginFrame());
        renderer.Clear(CColor::FromArgb(0xFF000000u));
        root.Render(renderer);
        unsigned* captured = nullptr;
        unsigned width = 0, height = 0;
        EXPECT_TRUE(renderer.CaptureBackBuffer(captured, width, height, CRect()));
        std::vector<uint32_t> frame;
        if (captured) frame.assign(captured, captured + size_t(width) * height);
        delete[] captured;
        renderer.EndFrame();
        EXPECT_EQ(width, unsigned(kWidth));
        EXPECT_EQ(height, unsigned(kHeight));
        frame.resize(size_t(kWidth) * kHeight);
        return frame;
    }

    static void Save(const std::vector<uint32_t>& frame, const char* name) {
        const char* prefix = std::getenv("BF_GUI_DRAW_PNG");
        if (!prefix) return;
        std::vector<uint32_t> opaque = frame;
        for (uint32_t& p : opaque) p |= 0xFF000000u;
        WriteFileBytes(std::string(prefix) + name + ".png", EncodePng(kWidth, kHeight, opaque));
    }

    static uint32_t At(const std::vector<uint32_t>& frame, const CPoint& p) {
        return frame[size_t(p.y) * kWidth + size_t(p.x)];
    }

    ScopedCurrentDir m_InData{FixturePath("../../data/")};
    OpenGlWindow m_Window{kWidth, kHeight};
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();
    CManualTimeSource* m_Clock = nullptr;
    CVirtualFileSystem m_Files;
    CTextureDeclarations m_Textures;
    CDeclarationGroup m_Fonts;
    core::CSettings m_Settings;
};

// Every picture and font a demo template names is declared: a misspelt one
// would draw nothing and say nothing.
TEST_F(DemoWidgetsGl, TemplatesNameOnlyDeclaredPicturesAndFonts) {
    int named = 0;
    for (const core::CSettingsGroup* look = Templates().FindFirstChild(); look; look = look->FindNextSibling()) {
        for (const char* key : {"background", "image", "box_image", "check_image", "gray_box_image",
                                "gray_check_image", "slider_image", "thumb_image", "tool_tip_background",
                                "back_image", "top_image", "bottom_image", "cursor_image", "lines_image",
                                "default_back_image", "default_selection_back"}) {
            const std::string& image = look->GetValue(key);
            if (image.empty()) continue;
            EXPECT_NE(CTextureManager::GetInstance().GetTexture(image.c_str()), nullptr) << key << " " << image;
            ++named;
        }
        const std::string& font = look->GetValue("font");
        if (!font.empty()) {
            EXPECT_NE(core::CFontManager::GetInstance().FindFont(font.c_str()), nullptr) << font;
            ++named;
        }
    }
    EXPECT_GT(named, 0);
}

TEST_F(DemoWidgetsGl, TestWindowShowsEachKindAndTheButtonLightsUnderThePointer) {
    const core::CSettingsGroup* element =
        m_Settings.GetChild("GUI").FindChildByValue("window", "id", "widget_test_window", true);
    ASSERT_NE(element, nullptr);

    {
        // The test window opened over a root of the design size, as a modal
        // child, so that points are screen points.
        const boost::intrusive_ptr<gui::CBaseWindow> root(new gui::CBaseWindow(Name("root")));
        root->SetSize(float(kWidth), float(kHeight));
        const gui::CWindowPtr dialog(new gui::CWindow());
        dialog->LoadFromSettings(*element, Templates());
        dialog->UpdateLayout();
        root->OpenChildWindow(dialog);
        EXPECT_EQ(dialog->GetSize().x, 576);
        EXPECT_EQ(dialog->GetSize().y, 480);

        const auto kindOf = [&dialog](const char* name) -> std::string {
            const gui::CWidgetPtr child = dialog->FindChild(name, true);
            if (!child) return "missing";
            if (dynamic_cast<gui::CButtonWidget*>(child.get())) return "button";
            if (dynamic_cast<gui::CCheckboxWidget*>(child.get())) return "checkbox";
            if (dynamic_cast<gui::CSliderWidget*>(child.get())) return "slider";
            if (dynamic_cast<gui::CLabelWidget*>(child.get())) return "label";
            if (dynamic_cast<gui::CImageWidget*>(child.get())) return "image";
            return "other";
        };
        EXPECT_EQ(kindOf("title"), "label");
        EXPECT_EQ(kindOf("play_button"), "button");
        EXPECT_EQ(kindOf("locked_button"), "button");
        EXPECT_EQ(kindOf("music_check"), "checkbox");
        EXPECT_EQ(kindOf("volume_slider"), "slider");
        EXPECT_EQ(kindOf("lantern"), "image");

        const gui::CWidgetPtr play = dialog->FindChild("play_button", true);
        const gui::CWidgetPtr locked = dialog->FindChild("locked_button", true);
        ASSERT_TRUE(play && locked);
        // A point inside each button, left of its caption: the frame's own
        // left column, half-way down.
        const auto inside = [](const gui::CWidgetPtr& button) {
            const CVector2 at = button->GetGlobalPosition(true);
            return CPoint(gui::TruncToInt(at.x) + 24, gui::TruncToInt(at.y + button->GetSize().y / 2));
        };
        const CPoint playPoint = inside(play), lockedPoint = inside(locked);

        // The strip's frames at that place: normal, over, and disabled.
        CImageBuffer strip;
        ASSERT_TRUE(misc::imagelib::LoadImage("gui/widgets/gui_button.png", strip));
        ASSERT_EQ(strip.width, 480);
        const auto stripPixel = [&strip](int frame) {
            return strip.pixels[size_t(strip.height / 2) * size_t(strip.width) + size_t(frame * 120 + 24)];
        };

        // Past the first fade, nothing under the pointer.
        Move(*root, CPoint(20, 20));
        Frame(*root, 500);
        const std::vector<uint32_t> normal = Draw(*renderer, *root);
        Save(normal, "normal");
        EXPECT_LE(Distance(At(normal, playPoint), stripPixel(0)), 12);
        const Rgb grey = Channels(At(normal, lockedPoint));
        EXPECT_LE(Distance(At(normal, lockedPoint), stripPixel(3)), 12);
        EXPECT_LE(std::max({grey.r, grey.g, grey.b}) - std::min({grey.r, grey.g, grey.b}), 12);

        // The pointer on the button, then the fade's time.
        Move(*root, playPoint);
        Frame(*root, 500);
        const std::vector<uint32_t> over = Draw(*renderer, *root);
        Save(over, "over");
        EXPECT_LE(Distance(At(over, playPoint), stripPixel(1)), 12);
        EXPECT_GT(Brightness(At(over, playPoint)), Brightness(At(normal, playPoint)) + 60);
        // The disabled button and the window's panel stay as they were.
        EXPECT_EQ(At(over, lockedPoint), At(normal, lockedPoint));
        const CVector2 corner = dialog->GetGlobalPosition(true);
        const CPoint panel(gui::TruncToInt(corner.x) + 60, gui::TruncToInt(corner.y) + 440);
        EXPECT_EQ(At(over, panel), At(normal, panel));
        EXPECT_LT(Brightness(At(over, panel)), 200) << "the panel is dark";
        EXPECT_GT(Brightness(At(over, panel)), 0);

        root->CloseChildWindow();
    }
}

TEST_F(DemoWidgetsGl, SecondTestWindowShowsTheListEditComboAndProgressBar) {
    const core::CSettingsGroup* element =
        m_Settings.GetChild("GUI").FindChildByValue("window", "id", "widget_test_window_2", true);
    ASSERT_NE(element, nullptr);

    const boost::intrusive_ptr<gui::CBaseWindow> root(new gui::CBaseWindow(Name("root")));
    root->SetSize(float(kWidth), float(kHeight));
    const gui::CWindowPtr dialog(new gui::CWindow());
    dialog->LoadFromSettings(*element, Templates());
    dialog->UpdateLayout();
    root->OpenChildWindow(dialog);

    auto* list = dynamic_cast<gui::CListWidget*>(dialog->FindChild("town_list", true).get());
    auto* edit = dynamic_cast<gui::CEditWidget*>(dialog->FindChild("name_edit", true).get());
    auto* combo = dynamic_cast<gui::CComboBoxWidget*>(dialog->FindChild("level_combo", true).get());
    auto* progress = dynamic_cast<gui::CProgressBarWidget*>(dialog->FindChild("load_progress", true).get());
    ASSERT_TRUE(list && edit && combo && progress);

    // Six lines, four shown, so the list carries its scroll bar.
    EXPECT_EQ(list->GetCount(), 6);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(list->GetString(2), u"Lantern Square");
    ASSERT_NE(list->GetScrollBar(), nullptr);
    EXPECT_EQ(list->GetScrollBarWidth(), 16);
    EXPECT_EQ(edit->GetText(), u"Wanderer");
    EXPECT_EQ(edit->GetMaxChars(), 24u);
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetText(), u"Easy");
    EXPECT_FALSE(combo->IsListOpen());
    ASSERT_NE(combo->GetButton(), nullptr);
    EXPECT_EQ(combo->GetButton()->GetSize().x, 30);
    EXPECT_EQ(combo->GetButton()->GetSize().y, 30);
    EXPECT_EQ(progress->GetSize().x, 300);
    EXPECT_EQ(progress->GetSize().y, 22);

    // Right of the text, the chosen line lies on the bright brass band and
    // the line above it on the list's dark panel. The list draws its lines
    // itself, at places within the list.
    ASSERT_GE(list->GetLines().size(), 2u);
    const CVector2 origin = list->GetGlobalPosition(true);
    const auto beside = [&origin](const gui::CLabelWidgetPtr& line) {
        const CVector2& at = line->GetPosition();
        return CPoint(gui::TruncToInt(origin.x + at.x + line->GetSize().x * 0.9f),
                      gui::TruncToInt(origin.y + at.y + line->GetSize().y / 2));
    };
    Move(*root, CPoint(20, 20));
    Frame(*root, 500);
    const std::vector<uint32_t> frame = Draw(*renderer, *root);
    Save(frame, "second");
    const uint32_t chosen = At(frame, beside(list->GetLines()[1]));
    const uint32_t other = At(frame, beside(list->GetLines()[0]));
    EXPECT_LE(Distance(chosen, 0xFFD4A955u), 24);
    EXPECT_LT(Brightness(other), 80);

    root->CloseChildWindow();
}

TEST_F(DemoWidgetsGl, ThirdTestWindowShowsTabsWithATable) {
    const core::CSettingsGroup* element =
        m_Settings.GetChild("GUI").FindChildByValue("window", "id", "widget_test_window_3", true);
    ASSERT_NE(element, nullptr);

    const boost::intrusive_ptr<gui::CBaseWindow> root(new gui::CBaseWindow(Name("root")));
    root->SetSize(float(kWidth), float(kHeight));
    const gui::CWindowPtr dialog(new gui::CWindow());
    dialog->LoadFromSettings(*element, Templates());
    dialog->UpdateLayout();
    root->OpenChildWindow(dialog);

    auto* tabs = dynamic_cast<gui::CTabWidget*>(dialog->FindChild("book_tabs", true).get());
    auto* table = dynamic_cast<gui::CTableWidget*>(dialog->FindChild("finds_table", true).get());
    ASSERT_TRUE(tabs && table);
    EXPECT_EQ(tabs->GetCount(), 3);
    EXPECT_EQ(tabs->GetSelectedIndex(), 0);
    // A title and eight rows, six shown: the bar shows.
    EXPECT_EQ(table->GetRowCount(), 9);
    EXPECT_EQ(table->GetColumnCount(), 3);
    EXPECT_TRUE(table->HasTitle());
    ASSERT_TRUE(table->GetScrollBar());
    EXPECT_FALSE(table->GetScrollBar()->GetFlags() & gui::kWidgetHidden);
    EXPECT_EQ(table->GetLineSize().x, 4);
    // The flex column takes what the others leave of the table's width
    // less the bar.
    EXPECT_EQ(table->GetSize().x, 440);
    EXPECT_EQ(table->GetColumnWidth(0) + table->GetColumnWidth(1) + table->GetColumnWidth(2), 440 - 16);

    // The middle of a cell's back, beside its text.
    const CVector2 origin = table->GetGlobalPosition(true);
    const auto cellPoint = [&](int row) {
        const gui::CImageWidgetPtr back = table->GetCellBack(row, 2);
        return CPoint(gui::TruncToInt(origin.x + back->GetPosition().x + back->GetSize().x - 8),
                      gui::TruncToInt(origin.y + back->GetPosition().y + back->GetSize().y / 2));
    };
    Move(*root, CPoint(20, 20));
    Frame(*root, 500);
    const std::vector<uint32_t> shown = Draw(*renderer, *root);
    Save(shown, "third");
    EXPECT_LE(Distance(At(shown, cellPoint(0)), 0xFF5E3C20u), 12) << "the title row's wood";
    EXPECT_LE(Distance(At(shown, cellPoint(2)), 0xFF24170Du), 12) << "a cell's dark back";

    // A click on row 2 puts it on the selection's brass.
    const CPoint row2 = cellPoint(2);
    for (const bool broadcast : {false, true}) root->OnMouseDown(row2, 0, 0, broadcast);
    for (const bool broadcast : {false, true}) root->OnMouseUp(row2, 0, 0, broadcast);
    EXPECT_EQ(table->GetSelectedRow(), 2);
    Frame(*root, 20);
    const std::vector<uint32_t> selected = Draw(*renderer, *root);
    EXPECT_LE(Distance(At(selected, row2), 0xFF6E4E1Eu), 12);

    // The second tab's button shows its panel in place of the table's.
    const gui::CButtonWidgetPtr notes = tabs->GetTabButton(1);
    const CVector2 at = notes->GetGlobalPosition(true);
    const CPoint press(gui::TruncToInt(at.x + notes->GetSize().x / 2), gui::TruncToInt(at.y + notes->GetSize().y / 2));
    for (const bool broadcast : {false, true}) root->OnMouseDown(press, 0, 0, broadcast);
    for (const bool broadcast : {false, true}) root->OnMouseUp(press, 0, 0, broadcast);
    EXPECT_EQ(tabs->GetSelectedIndex(), 1);
    Move(*root, press);
    Frame(*root, 500);
    const std::vector<uint32_t> other = Draw(*renderer, *root);
    Save(other, "third_notes");
    EXPECT_GT(Distance(At(other, row2), At(selected, row2)), 12);

    // The third tab: the lamp inside its image box's frame.
    const gui::CButtonWidgetPtr lamp = tabs->GetTabButton(2);
    const CVector2 lampAt = lamp->GetGlobalPosition(true);
    const CPoint lampPress(gui::TruncToInt(lampAt.x + lamp->GetSize().x / 2),
                           gui::TruncToInt(lampAt.y + lamp->GetSize().y / 2));
    for (const bool broadcast : {false, true}) root->OnMouseDown(lampPress, 0, 0, broadcast);
    for (const bool broadcast : {false, true}) root->OnMouseUp(lampPress, 0, 0, broadcast);
    Move(*root, lampPress);
    Frame(*root, 500);
    Save(Draw(*renderer, *root), "third_lantern");
    EXPECT_EQ(tabs->GetSelectedIndex(), 2);

    root->CloseChildWindow();
}

} // namespace
} // namespace bf::test
