// The template previewer's command line and the statistics overlay's bar.
#include <gtest/gtest.h>

#include "game/app/StatsOverlay.h"
#include "game/app/WindowPreviewer.h"

namespace bf::test {
namespace {

TEST(WindowPreviewer, CommandLineNamesTheWindowAndItsTemplate)
{
    // In these cases a request is both fields or nothing: with the id given but the template's
    // value missing, the id comes back empty too. The first word may be a path, and words after
    // the template are ignored.
    const struct {
        const char* line;
        const char* id;
        const char* widgetTemplate;
    } cases[] = {
        {"game -widget_id options_window -widget_template x", "options_window", "x"},
        {"/opt/game/game -widget_id a -widget_template b extra", "a", "b"},
        {"game -widget_id options_window -widget_template", "", ""},
        {"game -widget_id options_window", "", ""},
        {"my game -widget_id a -widget_template b", "", ""},  // a name with a space does not match
        {"game", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const game::CPreviewerRequest request = game::ParsePreviewerRequest(c.line);
        EXPECT_EQ(request.widgetId, c.id) << c.line;
        EXPECT_EQ(request.widgetTemplate, c.widgetTemplate) << c.line;
    }
    // Overlong fields are cut, not overrun.
    const std::string huge = "game -widget_id " + std::string(1000, 'w') + " -widget_template t";
    // Only the upper bound is checked: the 1000-character id must come back with at most 255
    // characters.
    EXPECT_LE(game::ParsePreviewerRequest(huge).widgetId.size(), 255u);
}

TEST(StatsOverlay, BarColourFollowsTheFillRate)
{
    // The values sit on both sides of each step: 0.7 still has the first colour and 0.71 the
    // second, 0.99 keeps the second and 1.0 takes the third. 3.0 stands for a ratio far above one,
    // which keeps the third colour.
    const struct {
        float ratio;
        unsigned color;
    } cases[] = {{0.0f, 0xFF00FF00u}, {0.7f, 0xFF00FF00u}, {0.71f, 0xFFFFFF00u}, {0.99f, 0xFFFFFF00u},
                 {1.0f, 0xFFFF0000u}, {3.0f, 0xFFFF0000u}};
    for (const auto& c : cases)
        EXPECT_EQ(game::CStatsOverlay::BarColor(c.ratio), c.color) << c.ratio;
    game::CStatsOverlay overlay;
    // Both flags start off, and a single one left on would fail this check.
    EXPECT_FALSE(overlay.IsFillRateShown() || overlay.IsFrameRateShown());
    overlay.ShowFillRate();
    overlay.ShowFrameRate();
    EXPECT_TRUE(overlay.IsFillRateShown() && overlay.IsFrameRateShown());
    overlay.HideFillRate();
    overlay.HideFrameRate();
    EXPECT_FALSE(overlay.IsFillRateShown() || overlay.IsFrameRateShown());
}

} // namespace
} // namespace bf::test
