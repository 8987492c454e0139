#include "game/ui/AchievementsWindow.h"

#include "core/ApplicationTestDoubles.h"
#include "game/profile/ProfileManager.h"
#include "gui/GuiTestSupport.h"
#include "gui/WidgetFactory.h"
#include "ShellTestSupport.h"

namespace bf::test {
namespace {

using game::CAchievementsWindow;
using game::CProfileManager;

// The window on the stand-in renderer, over a current profile whose table
// has 25 achievements.
class AchievementsWindow : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterWidgetKinds();
        mkdir((gameDir + "/properties").c_str(), 0755);
        // The table has to be on disk before UseEdition adds a profile, because an achievement
        // list reads it when constructed.
        ASSERT_TRUE(WriteFileBytes(gameDir + "/properties/achievements.xml", AchievementsXml(25)));
        app = std::make_unique<core::CApplication>();
        // The 860 x 660 given here is what the tests' position checks are calculated from.
        ASSERT_TRUE(app->GetSettings().ParseXmlString(
            "<?xml version=\"1.0\"?><GUI><window id=\"achievements_window\" width=\"860\" height=\"660\" moveable=\"false\">"
            "<button_widget id=\"back_button\" width=\"150\" height=\"50\"/>"
            "<button_widget id=\"col_button\" width=\"150\" height=\"50\"/></window></GUI>"));
        parent = new Listener;
    }
    // The window's parent goes before the application, and the two singletons are destroyed so
    // that the next test starts without this one's profile and edition. The base class cleans up
    // last.
    void TearDown() override
    {
        parent.reset();
        app.reset();
        CProfileManager::DestroyInstance();
        sound::CAudioManager::DestroyInstance();
        AppTest::TearDown();
    }
    // The edition is fixed when the manager is created, so each test calls this itself, before it
    // constructs the window. The new profile must also be selected, since the tests reach the
    // achievements through the current profile.
    void UseEdition(int edition)
    {
        CProfileManager::Create(std::u16string(u"saves").c_str(), edition);
        CProfileManager* profiles = CProfileManager::GetInstance();
        profiles->SelectProfile(profiles->AddProfile(u"Ann"));
    }
    // Keeps the message names in order of arrival and does nothing else with them.
    struct Listener : gui::CBaseWindow {
        Listener() : CBaseWindow(Name("main_menu_window")) {}
        void OnMessage(const char* message, gui::CBaseWidget*) override { heard.push_back(message); }
        std::vector<std::string> heard;
    };
    // Clicks the middle of the rectangle in both passes, told apart by the last argument. The
    // window must not take the first one. The result of the second is left unchecked, so the
    // helper also serves for clicking an arrow that is hidden.
    static void Press(CAchievementsWindow& window, const CRect& rect)
    {
        const CPoint point(rect.x + rect.width / 2, rect.y + rect.height / 2);
        EXPECT_FALSE(window.OnMouseDown(point, 0, 0, false)) << "not in the hit-tested pass";
        window.OnMouseDown(point, 0, 0, true);
    }

    std::unique_ptr<core::CApplication> app;
    boost::intrusive_ptr<Listener> parent;
};

TEST_F(AchievementsWindow, FivePagesOfFiveWithTheirArrows)
{
    UseEdition(game::kCollectorsEdition);
    CProfileManager::GetInstance()->GetCurrentProfile()->GetAchievements().Unlock(6);
    boost::intrusive_ptr<CAchievementsWindow> window(new CAchievementsWindow);
    parent->OpenChildWindow(window);
    // 25 entries at five a page give pages 0 to 4, while the text shown counts from 1. The next
    // arrow is not pressed on the last page, so the loop ends on page 4.
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(window->GetPage(), page);
        EXPECT_EQ(window->GetPageText(), std::u16string(1, char16_t(u'1' + page)));
        EXPECT_EQ(window->GetPreviousArrow().visible, page > 0);
        EXPECT_EQ(window->GetNextArrow().visible, page < 4);
        for (int row = 0; row < CAchievementsWindow::kRowsPerPage; ++row)
            EXPECT_FALSE(window->GetRow(row).hidden);
        if (page < 4)
            Press(*window, window->GetNextArrow().rect);
    }
    Press(*window, window->GetNextArrow().rect);  // hidden: nothing
    EXPECT_EQ(window->GetPage(), 4);
    // Three steps back from page 4 lead to page 1, so the row checks below also cover a page that
    // is filled again on the way back.
    for (int i = 0; i < 3; ++i)
        Press(*window, window->GetPreviousArrow().rect);
    EXPECT_EQ(window->GetPage(), 1);
    // Entry 6 is the second row of page 1: unlocked, the others locked.
    EXPECT_TRUE(window->GetRow(1).unlocked);
    EXPECT_FALSE(window->GetRow(0).unlocked);
    // Rows stand one plate apart (no plate texture here: 6 apart).
    EXPECT_EQ(window->GetRow(1).position.y - window->GetRow(0).position.y, 6);
    // The name starts 3 above the row's position and the description 35 below the name, so 32
    // below the position.
    EXPECT_EQ(window->GetRow(1).nameRect.y, window->GetRow(1).position.y - 3);
    EXPECT_EQ(window->GetRow(1).descriptionRect.y, window->GetRow(1).nameRect.y + 35);
    // Both buttons act in the collector's edition.
    EXPECT_FALSE(window->GetCollectionButton()->GetFlags() & gui::kWidgetHidden);
    // Sends the message a button would send. The window picks what to tell its parent by the
    // sender, so the same "pressed" becomes two different messages.
    window->OnMessage("pressed", window->GetCollectionButton());
    window->OnMessage("pressed", window->FindChild("back_button", true).get());
    EXPECT_EQ(parent->heard, (std::vector<std::string>{"open_col_wnd", "menu_button"}));
    // The close button hangs over the top right corner (its size comes from
    // its picture, which this folder lacks).
    EXPECT_EQ(window->GetCloseButton().rect.x, 860 + 22);
    EXPECT_EQ(window->GetCloseButton().rect.y, -10);
}

TEST_F(AchievementsWindow, StandardEditionHidesTheCollectionButton)
{
    UseEdition(game::kStandardEdition);
    boost::intrusive_ptr<CAchievementsWindow> window(new CAchievementsWindow);
    // The button still exists in this edition; it is hidden and inactive, not removed.
    ASSERT_NE(window->GetCollectionButton(), nullptr);
    // Comparing with both flags demands that both are set; a plain bit test would pass with only
    // one.
    EXPECT_EQ(window->GetCollectionButton()->GetFlags() & (gui::kWidgetHidden | gui::kWidgetInactive),
              gui::kWidgetHidden | gui::kWidgetInactive);
    // Centred and scaled on the 1366 x 768 design area.
    EXPECT_FLOAT_EQ(window->GetPosition().x, (1366 - 860) / 2.0f);
    // With the layout from SetUp this gives 54, and 253 for x.
    EXPECT_FLOAT_EQ(window->GetPosition().y, (768 - 660) / 2.0f);
}

} // namespace
} // namespace bf::test
