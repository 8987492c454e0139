/*
 * Builds the surroundings that the extras windows need and offers helpers to open, press and
 * update them. SetUp writes the files, creates the application with its window settings and builds
 * the textures, but makes no profile and no menu. A test therefore calls UseEdition() first, then
 * Open() with a menu message, then Press() or Frame() on the window it gets back. The menu owns
 * the opened window, and the helpers reach it through the shared menu member.
 */
#pragma once
// The extras suites' kit: an application whose "GUI" settings hold the
// extras windows (each with its back button), declared pictures of fixed
// sizes for every thumbnail and button, a current profile of the chosen
// edition, and a main menu as the parent that the windows talk to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationTestDoubles.h"
#include "game/profile/ProfileManager.h"
#include "game/shell/MainMenuWindow.h"
#include "graphics/TextureBlob.h"
#include "graphics/TextureDeclarations.h"
#include "gui/GuiTestSupport.h"
#include "gui/WidgetFactory.h"
#include "ShellTestSupport.h"

namespace bf::test {

class ExtrasTest : public AppTest {
protected:
    // The same size as the windows in the settings text below, where it is spelled out as 1010 and
    // 680; change both together, since the tests compute positions from these constants.
    static constexpr int kWidth = 1010;
    static constexpr int kHeight = 680;

    void SetUp() override
    {
        AppTest::SetUp();
        RegisterWidgetKinds();
        mkdir((gameDir + "/properties").c_str(), 0755);
        // Written before the application and the profile manager exist, so the file is in place
        // whenever they look for it.
        ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/achievements.xml", AchievementsXml(25)));
        app = std::make_unique<core::CApplication>();
        renderer->SetSourceSize(1366, 768);
        std::string gui = "<?xml version=\"1.0\"?><GUI>";
        for (const char* id : {"extras_window", "char_window", "concept_window", "video_window", "wp_window",
                               "music_window"})
            gui += std::string("<window id=\"") + id + "\" width=\"1010\" height=\"680\" moveable=\"false\">"
                   "<button_widget id=\"back\" abs_pos=\"true\" x=\"60\" y=\"600\" width=\"150\" height=\"50\"/>"
                   "</window>";
        // The guide's button is called "back_button", unlike the "back" of the windows made in the
        // loop, and the collections window has no button at all.
        gui += "<window id=\"guide_window\" width=\"1010\" height=\"680\" moveable=\"false\">"
               "<button_widget id=\"back_button\" abs_pos=\"true\" x=\"60\" y=\"600\" width=\"150\" height=\"50\"/>"
               "</window><window id=\"collections_window\"/></GUI>";
        ASSERT_TRUE(app->GetSettings().ParseXmlString(gui.c_str()));
        DeclareTextures();
        // A static flag that outlives the test, so TearDown sets it back to true for the suites
        // that follow.
        game::CMainMenuWindow::SetFirstConstruction(false);
    }
    void TearDown() override
    {
        // The menu goes first, and its child windows with it, while the textures, the application
        // and the managers still exist. The managers are destroyed only after the application.
        menu.reset();
        CTextureManager::GetInstance().ResetForTests();
        game::CMainMenuWindow::SetFirstConstruction(true);
        app.reset();
        game::CProfileManager::DestroyInstance();
        sound::CAudioManager::DestroyInstance();
        AppTest::TearDown();
    }

    // Every picture the extras windows name, of the given sizes.
    void DeclareTextures()
    {
        // Tests rely on some of these sizes: the hub's close button is placed by its 64 pixels,
        // and its captions by the 101 by 130 of the numbered buttons. Changing a size here moves
        // the expected rectangles there.
        std::vector<std::pair<std::string, CPoint>> sizes = {
            {"gui_gamepanel_gamepanel_closereg_button_def", {64, 64}},
            {"gui_gamepanel_gamepanel_closereg_button_sel", {64, 64}},
            {"extras_envelope", {260, 180}},
            {"extras_video_play_button_1", {44, 44}},
            {"extras_video_play_button_2", {44, 44}},
            {"extras_wp_download_1", {40, 40}},
            {"extras_wp_download_2", {40, 40}},
            {"ach_but_mid", {104, 60}},
            {"guide_a", {273, 176}},
            {"guide_b", {273, 176}},
            {"guide_c", {273, 176}},
            {"guide_d", {273, 176}},
            {"col_inbox_video", {110, 80}},
        };
        for (int n = 1; n <= 6; ++n) {
            sizes.push_back({"extras_buttons_def_" + std::to_string(n), {101, 130}});
            sizes.push_back({"extras_buttons_select_" + std::to_string(n), {101, 130}});
            for (const char* prefix : {"extras_char_def_", "extras_char_sel_", "extras_char_big_"})
                sizes.push_back({prefix + std::to_string(n), {260, 180}});
        }
        for (int n = 1; n <= 9; ++n)
            for (const char* prefix : {"extras_concept_def_", "extras_concept_sel_", "extras_concept_dis_",
                                       "extras_concept_big_", "extras_wp_walp_def_", "extras_wp_walp_sel_",
                                       "extras_wp_walp_dis_", "extras_wp_walp_big_"})
                sizes.push_back({prefix + std::to_string(n), {270, 160}});
        for (int n = 1; n <= 20; ++n) {
            sizes.push_back({"extras_video_rolik_" + std::to_string(n), {170, 120}});
            sizes.push_back({"extras_video_rolik_dis_" + std::to_string(n), {170, 120}});
        }
        std::vector<SurfaceDecl> surfaces;
        std::vector<ImageDecl> images;
        for (const auto& [name, size] : sizes) {
            // The count before the push is the index of the surface added on the next line: the
            // first image gets 0, the second 1.
            images.push_back({name, static_cast<int>(surfaces.size())});
            surfaces.push_back({"gui/" + name + ".png", size.x, size.y});
        }
        // Sorting moves only the images. Each carries its surface index along, so the pairs stay
        // right as long as the surfaces keep their order.
        std::sort(images.begin(), images.end(), [](const ImageDecl& a, const ImageDecl& b) { return a.id < b.id; });
        blob = MakeBlob(surfaces, images);
        declarations = std::make_unique<CTextureDeclarations>(blob.data(), uint32_t(blob.size()));
        // Clears what an earlier test built, so that the manager holds just this set.
        CTextureManager::GetInstance().ResetForTests();
        CTextureManager::GetInstance().BuildTextures(*declarations);
    }
    // The profile manager of the edition with a current profile, and the
    // main menu over it.
    game::CProfile& UseEdition(int edition = game::kCollectorsEdition)
    {
        // The manager and its selected profile come before the menu, so the menu is never built
        // without a current profile.
        game::CProfileManager::Create(std::u16string(u"saves").c_str(), edition);
        game::CProfileManager* profiles = game::CProfileManager::GetInstance();
        profiles->SelectProfile(profiles->AddProfile(u"Ann"));
        menu = new game::CMainMenuWindow();
        return *profiles->GetCurrentProfile();
    }
    // The window as the menu's child, opened by the menu's message.
    template <class W>
    W* Open(const char* message)
    {
        // A child of another type makes the cast return null. The EXPECT below reports that but
        // does not stop the test, so callers assert the pointer before using it. It is borrowed
        // from the menu and must not be used once another window has replaced this one.
        menu->OnMessage(message, nullptr);
        W* window = dynamic_cast<W*>(menu->GetChildWindow().get());
        EXPECT_NE(window, nullptr) << message;
        return window;
    }
    template <class W>
    bool ChildIs() const
    {
        return dynamic_cast<W*>(menu->GetChildWindow().get()) != nullptr;
    }
    // The next frame, ms later.
    void Frame(gui::CBaseWidget& window, int ms)
    {
        // The order matters: the clock moves first, the time manager then takes in the new time,
        // and only after that do the widgets update against it.
        TestClock().Advance(ms);
        CTimeManager::GetInstance().Update();
        window.UpdateTree();
    }
    // A press in both passes at the middle of the rectangle; what the
    // broadcast pass answered.
    static bool Press(gui::CBaseWidget& window, const CRect& rect)
    {
        // For CRect(654, 417, 100, 100) the point is (704, 467). Halves are cut to whole pixels.
        const CPoint point(rect.x + rect.width / 2, rect.y + rect.height / 2);
        // The answer of the hit-tested pass is dropped; a test that cares about it calls
        // OnMouseDown itself.
        window.OnMouseDown(point, 0, 0, false);
        return window.OnMouseDown(point, 0, 0, true);
    }
    static CPoint Middle(const CRect& rect) { return CPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }

    std::unique_ptr<core::CApplication> app;
    boost::intrusive_ptr<game::CMainMenuWindow> menu;
    // Declared before the declarations, which are built over these bytes, and so destroyed after
    // them.
    std::vector<uint8_t> blob;
    std::unique_ptr<CTextureDeclarations> declarations;
};

} // namespace bf::test
