// The scene effect commands on hand-built records in a play window on the
// fixture quest that is the application's root window: the attention zoom's
// argument table and how long its command waits, shakes started by template
// and stopped by label, and the commands outside the play window.
#include "game/play/commands/EffectCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "game/play/scene/SceneEffectManager.h"
#include "game/play/scene/SceneEffects.h"
#include "tests/play/CommandTestSupport.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {
namespace {

const char kTemplates[] = R"(<?xml version="1.0"?>
<shake_templates>
  <template id="bump" amplitude_horiz="6 6" initial_delay="0 0" main_duration="80 80" fade_time="400 400"/>
</shake_templates>)";

class EffectCommandsTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        Start();
        bf::core::CApplication::GetInstance()->SetRootWindow(window);
        Effects().ParseTemplates(kTemplates, sizeof kTemplates - 1);
    }
    void TearDown() override
    {
        bf::core::CApplication::GetInstance()->SetRootWindow(nullptr);
        PlayFixture::TearDown();
    }
    CSceneEffectManager& Effects() { return window->GetSceneEffects(); }
    std::unique_ptr<qe::scripts::CCommandBase> Run(const char* name, const Arguments& arguments)
    {
        m_Records.emplace_back();
        return MakeCommand(*window, "SL1", name, arguments, m_Records.back());
    }
    // The effects added last, waiting for the next update, of one kind.
    template <class Effect>
    std::vector<Effect*> Pending()
    {
        std::vector<Effect*> found;
        for (const SceneEffectPtr& effect : Effects().GetPending())
            if (auto* typed = dynamic_cast<Effect*>(effect.get()))
                found.push_back(typed);
        return found;
    }
    std::vector<std::string> ActiveLabels()
    {
        std::vector<std::string> labels;
        for (const SceneEffectPtr& effect : Effects().GetActive())
            labels.push_back(effect->GetLabel().Chars());
        return labels;
    }

    std::vector<std::vector<uint8_t>> m_Records;
};

TEST_F(EffectCommandsTest, DrawAttentionTakesEachKeyAndKeepsTheDefaultForMinusOne)
{
    // The scene is 1366 x 768: the default centre is its middle.
    const bf::CPoint middle(683, 384);
    struct Case {
        Arguments arguments;
        bf::CPoint centre;
        int durations[3];
        float enlarge;
    };
    const Case cases[] = {
        {{}, middle, {400, 1000, 600}, 1.6f},
        {{{"center_pos_x", "100"}}, middle, {400, 1000, 600}, 1.6f},
        {{{"center_pos_y", "200"}, {"center_pos_x", "100"}}, bf::CPoint(100, 200), {400, 1000, 600}, 1.6f},
        {{{"center_pos_x", "-1"}, {"center_pos_y", "200"}}, middle, {400, 1000, 600}, 1.6f},
        {{{"time_in", "-1"}, {"time_stop", "0"}, {"time_out", "250"}, {"enlarge_coef", "200"}},
         middle,
         {400, 0, 250},
         2.0f},
        {{{"enlarge_coef", "-1"}, {"time_in", "120"}}, middle, {120, 1000, 600}, 1.6f},
        // Not a number: 0.
        {{{"time_out", "soon"}, {"enlarge_coef", "big"}}, middle, {400, 1000, 0}, 0.0f},
        // Unknown keys are left alone.
        {{{"speed", "3"}}, middle, {400, 1000, 600}, 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("none") : c.arguments.front().first);
        Effects().Clear();
        const auto command = Run("draw_attention", c.arguments);
        EXPECT_FALSE(command->IsDone());
        const std::vector<CDrawAttentionEffect*> added = Pending<CDrawAttentionEffect>();
        ASSERT_EQ(added.size(), 1u);
        const CAttentionParams& params = added[0]->Params();
        EXPECT_EQ(params.m_Centre.x, c.centre.x);
        EXPECT_EQ(params.m_Centre.y, c.centre.y);
        for (int phase = 0; phase < 3; ++phase)
            EXPECT_EQ(params.m_Durations[phase], c.durations[phase]) << phase;
        EXPECT_FLOAT_EQ(params.m_Enlarge, c.enlarge);
    }
}

TEST_F(EffectCommandsTest, DrawAttentionWaitsForItsZoomOrForItsEffectToBeRemoved)
{
    // 400 ms in, no hold, 600 ms out: the command lasts about 1000 ms of the
    // scene's updates.
    const auto command = Run("draw_attention", {{"enlarge_coef", "200"}, {"time_stop", "0"}});
    int elapsed = 0;
    for (; elapsed < 3000 && !command->IsDone(); elapsed += 20) {
        Frame(20);
        command->Update();
    }
    EXPECT_GE(elapsed, 1000);
    EXPECT_LE(elapsed, 1100);

    // Stopped by the attention zooms' label while it holds: the command ends
    // at its next update instead of waiting for ever.
    const auto stopped = Run("draw_attention", {{"time_stop", "5000"}});
    for (int i = 0; i < 30; ++i) {
        Frame(20);
        stopped->Update();
    }
    EXPECT_FALSE(stopped->IsDone());
    EXPECT_TRUE(Run("stop_shake_scene", {{"", "DrawAttention"}})->IsDone());
    stopped->Update();
    EXPECT_TRUE(stopped->IsDone());
}

TEST_F(EffectCommandsTest, ShakesStartFromTheirTemplateAndStopByLabel)
{
    EXPECT_TRUE(Run("start_shake_scene", {{"shake_template_id", "bump"}, {"label", "rumble"}})->IsDone());
    EXPECT_TRUE(Run("start_shake_scene", {{"label", "rumble"}})->IsDone());
    // An unknown template keeps the built-in parameters.
    EXPECT_TRUE(Run("start_shake_scene", {{"shake_template_id", "no_such"}, {"label", "other"}})->IsDone());
    const std::vector<CShakeSceneEffect*> shakes = Pending<CShakeSceneEffect>();
    ASSERT_EQ(shakes.size(), 3u);
    const bf::CShakeParams builtIn;
    EXPECT_EQ(shakes[0]->Params().m_AmplitudeX.GetMin(), 6);
    EXPECT_EQ(shakes[1]->Params().m_AmplitudeX.GetMin(), builtIn.m_AmplitudeX.GetMin());
    EXPECT_EQ(shakes[2]->Params().m_AmplitudeX.GetMin(), builtIn.m_AmplitudeX.GetMin());

    // A stop in the same frame finds nothing yet: they are still pending.
    EXPECT_TRUE(Run("stop_shake_scene", {{"", "rumble"}})->IsDone());
    Frame();
    EXPECT_EQ(ActiveLabels(), (std::vector<std::string>{"rumble", "rumble", "other"}));
    // One stop takes both shakes of a label; an unknown label takes none.
    Run("stop_shake_scene", {{"", "rumble"}});
    Run("stop_shake_scene", {{"", "nothing"}});
    EXPECT_EQ(ActiveLabels(), std::vector<std::string>{"other"});
    Run("stop_shake_scene", {{"label", "other"}});
    EXPECT_TRUE(ActiveLabels().empty());
}

TEST_F(EffectCommandsTest, OutsideThePlayWindowEachCommandEndsAtOnceAndAddsNothing)
{
    bf::core::CApplication::GetInstance()->SetRootWindow(nullptr);
    for (const char* name : {"draw_attention", "start_shake_scene", "stop_shake_scene"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Run(name, {{"label", "x"}})->IsDone());
        EXPECT_TRUE(Effects().GetPending().empty());
    }
}

} // namespace
} // namespace game::test
