/*
 * Checks the effects applied while a scene is drawn. A manager keeps added effects pending, makes
 * them active at the end of its next update, and from then on updates those of the top scene and
 * calls them before and after their scene is drawn. The two real effects are a zoom and a shake;
 * the shake takes its parameters from XML templates and adds a zoom of its own when it starts.
 * Most sections drive a separate manager by hand in milliseconds, often with an Update(0) first to
 * make an effect active. The last section goes through the play window's scene changes, level
 * start and loading.
 */
#include "game/play/scene/SceneEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "graphics/Renderer.h"
#include "graphics/RenderStateStack.h"
#include "SceneStackTestSupport.h"

namespace game::test {
namespace {

using bf::CPoint;
using bf::CVector2;

// An effect that writes what is done to it into a shared log; it finishes
// after a given number of its updates and may add an effect from its update.
class LoggingEffect : public CSceneEffectBase {
public:
    LoggingEffect(qe::CScene* scene, std::string name, std::vector<std::string>& log)
        : CSceneEffectBase(scene), m_Name(std::move(name)), m_Log(log)
    {
    }
    void Attach(CSceneEffectManager* manager) override
    {
        // The manager is kept because Update needs it to add the second effect.
        m_Manager = manager;
        m_Log.push_back(m_Name + " attach");
    }
    void BeginDraw(bf::CRenderer&) override { m_Log.push_back(m_Name + " begin"); }
    void EndDraw(bf::CRenderer&) override { m_Log.push_back(m_Name + " end"); }
    void Update(int ms) override
    {
        m_Log.push_back(m_Name + " update " + std::to_string(ms));
        // From the default of -1 the countdown moves away from 0, so the effect goes on until
        // removed. A value of 1 finishes it in its first update.
        if (--m_UpdatesLeft == 0)
            Finish();
        // The new effect is added while the manager is in the middle of updating. Resetting the
        // pointer makes this happen once.
        if (m_Spawn) {
            m_Manager->AddEffect(m_Spawn);
            m_Spawn.reset();
        }
    }

    int m_UpdatesLeft = -1;
    SceneEffectPtr m_Spawn;

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

class SceneEffects : public SceneStackFixture {
protected:
    void SetUp() override
    {
        SceneStackFixture::SetUp();
        // Init needs the scene stack, which exists only after the base fixture's SetUp.
        effects.Init(stack.get());
        effects.SetLayout(CPoint(1366, 768), 1.0f);
    }
    std::shared_ptr<LoggingEffect> Logging(const char* scene, const char* name)
    {
        return std::make_shared<LoggingEffect>(Scene(scene), name, log);
    }
    std::vector<std::string> TakeEffectLog()
    {
        std::vector<std::string> taken;
        // The swap empties the shared log, so each expectation sees just the calls made since the
        // one before.
        taken.swap(log);
        return taken;
    }
    // The transform the effects of the scene leave for the scene stack's
    // drawing, and whether they pushed a clip; the state is undone after.
    bf::CMatrix3 DrawTransform(qe::CScene* scene, bool* clipped = nullptr)
    {
        bf::CRenderStateStack& state = *m_Renderer->GetStateStack();
        const bf::CMatrix3 before = state.GetTransform();
        effects.BeginDraw(*m_Renderer, scene);
        const bf::CMatrix3 during = state.GetTransform();
        if (clipped)
            *clipped = state.GetClip() != nullptr;
        effects.EndDraw(*m_Renderer, scene);
        const bf::CMatrix3 after = state.GetTransform();
        // The bytes are compared, not near values: EndDraw has to restore the saved matrix itself,
        // as undoing the steps by arithmetic could leave rounding errors.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "EndDraw undoes BeginDraw";
        return during;
    }
    static CVector2 Apply(const bf::CMatrix3& m, float x, float y)
    {
        // Points are row vectors multiplied from the left, so the shift sits in m20 and m21. The
        // point (0, 0) therefore gives the shift alone.
        return CVector2(x * m.m00 + y * m.m10 + m.m20, x * m.m01 + y * m.m11 + m.m21);
    }
    void ParseTemplates(const std::string& body)
    {
        const std::string xml = "<?xml version=\"1.0\"?>" + body;
        effects.ParseTemplates(xml.data(), xml.size());
    }
    // A shake of the room under the template (none: the built-in parameters).
    std::shared_ptr<CShakeSceneEffect> AddShake(const char* templateId = nullptr, const char* scene = "Room")
    {
        auto shake = std::make_shared<CShakeSceneEffect>(Scene(scene));
        // The template is set while the effect is still pending, so its parameters are in place
        // before the shake first starts.
        effects.AddEffect(shake);
        if (templateId)
            shake->SetTemplate(templateId);
        shake->SetLabel(EffectLabel("quake"));
        return shake;
    }
    std::shared_ptr<CDrawAttentionEffect> FindZoom()
    {
        // Both lists are searched, because a zoom added by a shake during an update may not be
        // active yet. If there are several, the first one found is returned.
        for (const auto* list : {&effects.GetActive(), &effects.GetPending()})
            for (const SceneEffectPtr& e : *list)
                if (auto zoom = std::dynamic_pointer_cast<CDrawAttentionEffect>(e))
                    return zoom;
        return nullptr;
    }

    CSceneEffectManager effects;
    // Declared after the manager and therefore destroyed before it, while the manager may still
    // hold logging effects. Those must not write to the log from a destructor.
    std::vector<std::string> log;
};

// --- the manager ---------------------------------------------------------------

TEST_F(SceneEffects, AnAddedEffectStartsWithTheNextUpdateAndOneAddedDuringAnUpdateWaitsAnother)
{
    auto first = Logging("Room", "a");
    effects.AddEffect(first);
    // Passed on in the first update of "a", which is the one with 20 ms, as the call with 10 ms
    // only makes "a" active.
    first->m_Spawn = Logging("Room", "b");
    EXPECT_EQ(effects.GetPending().size(), 1u);
    effects.Update(10);
    EXPECT_EQ(TakeEffectLog(), (std::vector<std::string>{"a attach"}));
    // The active effects are updated first and the pending ones join afterwards. So "b", added in
    // the middle of this call, misses the 20 ms but gets the next 30.
    effects.Update(20);
    EXPECT_EQ(TakeEffectLog(), (std::vector<std::string>{"a update 20", "b attach"}));
    effects.Update(30);
    EXPECT_EQ(TakeEffectLog(), (std::vector<std::string>{"a update 30", "b update 30"}));
    effects.BeginDraw(*m_Renderer, Scene("Room"));
    effects.EndDraw(*m_Renderer, Scene("Room"));
    // The effects end in the order in which they began, not in reverse.
    EXPECT_EQ(TakeEffectLog(), (std::vector<std::string>{"a begin", "b begin", "a end", "b end"}));
    // The hall has no effects, so nothing may be called even though those of the room are active.
    effects.EndDraw(*m_Renderer, Scene("Hall"));
    EXPECT_TRUE(TakeEffectLog().empty());
}

TEST_F(SceneEffects, OnlyTheTopScenesEffectsAdvanceOthersWaitTheirTurn)
{
    auto room = Logging("Room", "room");
    auto box = Logging("Box", "box");
    effects.AddEffect(room);
    effects.AddEffect(box);
    effects.Update(0);
    TakeEffectLog();
    effects.Update(10);
    // The effect of "Box" is active too, but its scene is not on top, so no time passes for it.
    EXPECT_EQ(TakeEffectLog(), (std::vector<std::string>{"room update 10"}));
    Open({"Box"});
    RunOpen();
    effects.Update(10);
    EXPECT_EQ(TakeEffectLog(), (std::vector<std::string>{"box update 10"}));
    stack->CloseAll();
    // The room's effect goes on with the new step alone; the time spent under the close-up is not
    // made up for.
    effects.Update(10);
    EXPECT_EQ(TakeEffectLog(), (std::vector<std::string>{"room update 10"}));
}

TEST_F(SceneEffects, AnEffectDoneInItsUpdateIsDroppedInThatPassAndNotDrawn)
{
    auto once = Logging("Room", "once");
    once->m_UpdatesLeft = 1;
    effects.AddEffect(once);
    effects.Update(0);
    // This is the update that counts, since the one with 0 ms only made the effect active. The
    // countdown goes from 1 to 0 and the effect leaves the list within the same call.
    effects.Update(10);
    EXPECT_TRUE(effects.GetActive().empty());
    TakeEffectLog();
    effects.BeginDraw(*m_Renderer, Scene("Room"));
    EXPECT_TRUE(TakeEffectLog().empty());
}

TEST_F(SceneEffects, RemovalByLabelTakesEveryActiveMatchButNoPendingOne)
{
    const EffectLabel quake("quake");
    for (const char* name : {"a", "b", "c"}) {
        auto e = Logging("Room", name);
        // The effect "b" keeps its empty label and is the one that has to remain.
        if (name[0] != 'b')
            e->SetLabel(quake);
        effects.AddEffect(e);
    }
    effects.Update(0);
    // A plain pointer to an effect that is about to be removed. It may be compared by address
    // afterwards but not followed.
    const CSceneEffectBase* first = effects.GetActive().front().get();
    auto late = Logging("Room", "late");
    late->SetLabel(quake);
    effects.AddEffect(late);
    EXPECT_TRUE(effects.Holds(late.get()));
    // The result tells whether anything was removed. Here "a" and "c" go in one call, while "late"
    // has the same label but is still pending.
    EXPECT_TRUE(effects.RemoveByLabel(quake));
    EXPECT_FALSE(effects.Holds(first));
    EXPECT_TRUE(effects.Holds(late.get()));
    EXPECT_FALSE(effects.RemoveByLabel(EffectLabel("none")));
    ASSERT_EQ(effects.GetActive().size(), 1u);
    EXPECT_EQ(effects.GetActive().front()->GetLabel(), EffectLabel(""));
    effects.Update(0);
    EXPECT_EQ(effects.GetActive().size(), 2u) << "the pending one survived and became active";
    effects.Clear();
    EXPECT_TRUE(effects.GetActive().empty());
    EXPECT_TRUE(effects.GetPending().empty());
}

TEST_F(SceneEffects, ASceneWithoutEffectsDrawsUnchanged)
{
    // Starts as true so that the false expected below must have been written by the helper.
    bool clipped = true;
    const bf::CMatrix3 m = DrawTransform(Scene("Room"), &clipped);
    const bf::CMatrix3 identity;
    EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0);
    EXPECT_FALSE(clipped);
}

// --- attention ---------------------------------------------------------------------

TEST_F(SceneEffects, AttentionZoomsInHoldsAndOutOverItsPhases)
{
    // The phases are the lengths in ms of zooming in, holding and zooming out. The phase reached
    // counts from 0 for zooming in to 3 for done.
    struct Case {
        std::vector<int> steps;
        int phases[3];
        float enlarge;
        float zoom;
        int phase;
    };
    // In the first case 200 of 400 ms are half of the way from 1 to 1.6, hence 1.3. In the fourth,
    // 500 ends the first phase and its surplus of 100 is dropped; 999 and 1 use up the hold, and
    // 300 of 600 ms lead halfway back to 1.3. With a factor of 0.5, half of the way out would give
    // 0.75, but the zoom stays at 0.5.
    const Case cases[] = {
        {{100, 100}, {400, 1000, 600}, 1.6f, 1.3f, 0},
        {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, {400, 1000, 600}, 1.6f, 1.6f, 1},
        // An overlong step clamps and the hold starts whole.
        {{500, 999}, {400, 1000, 600}, 1.6f, 1.6f, 1},
        {{500, 999, 1, 300}, {400, 1000, 600}, 1.6f, 1.3f, 2},
        {{400, 1000, 600}, {400, 1000, 600}, 1.6f, 1.0f, 3},
        // Phases of no length take their end values at once, also at 0 ms.
        {{0}, {0, 10, 0}, 1.2f, 1.2f, 1},
        {{0, 10, 0}, {0, 10, 0}, 1.2f, 1.0f, 3},
        // Below 1 the factor holds from the first update.
        {{1}, {400, 1000, 600}, 0.5f, 0.5f, 0},
        {{400, 1000, 300}, {400, 1000, 600}, 0.5f, 0.5f, 2},
    };
    for (const Case& c : cases) {
        auto zoom = std::make_shared<CDrawAttentionEffect>(Scene("Room"));
        std::copy(std::begin(c.phases), std::end(c.phases), zoom->Params().m_Durations);
        zoom->Params().m_Enlarge = c.enlarge;
        effects.AddEffect(zoom);
        effects.Update(0);
        for (int ms : c.steps)
            effects.Update(ms);
        EXPECT_NEAR(zoom->GetZoom(), c.zoom, 1e-4f) << c.steps.size() << " steps, enlarge " << c.enlarge;
        // A phase of length 0 would lead to 0 / 0 if the elapsed share were simply divided.
        EXPECT_FALSE(std::isnan(zoom->GetZoom()));
        EXPECT_EQ(zoom->GetPhase(), c.phase) << c.steps.size() << " steps";
        // The manager drops the effect once it is done. The test's own shared pointer keeps it
        // readable for the checks above.
        EXPECT_EQ(effects.GetActive().empty(), c.phase == 3);
        effects.Clear();
    }
}

TEST_F(SceneEffects, AttentionMagnifiesAboutItsCentreOnTheScreen)
{
    auto zoom = std::make_shared<CDrawAttentionEffect>(Scene("Room"));
    // The default centre is half of the layout of 1366 x 768 set in SetUp.
    EXPECT_EQ(zoom->Params().m_Centre.x, 683);
    EXPECT_EQ(zoom->Params().m_Centre.y, 384);
    EXPECT_EQ(zoom->GetLabel(), EffectLabel("DrawAttention"));
    zoom->Params().m_Centre = CPoint(300, 200);
    effects.AddEffect(zoom);
    effects.Update(0);
    effects.Update(200);
    bool clipped = true;
    const bf::CMatrix3 m = DrawTransform(Scene("Room"), &clipped);
    EXPECT_FALSE(clipped);
    // After 200 ms the zoom is 1.3. The centre stays where it is, and a point 10 to the right of
    // it and 10 above moves out to 13 each way.
    const CVector2 centre = Apply(m, 300, 200), aside = Apply(m, 310, 190);
    EXPECT_NEAR(centre.x, 300, 1e-3f);
    EXPECT_NEAR(centre.y, 200, 1e-3f);
    EXPECT_NEAR(aside.x, 300 + 13, 1e-3f);
    EXPECT_NEAR(aside.y, 200 - 13, 1e-3f);
}

TEST_F(SceneEffects, AnEffectOnACloseupIsClippedToTheCloseup)
{
    Open({"Box"});
    RunOpen();
    effects.AddEffect(std::make_shared<CDrawAttentionEffect>(Scene("Box")));
    effects.Update(0);
    effects.Update(100);
    bool clipped = false;
    DrawTransform(Scene("Box"), &clipped);
    EXPECT_TRUE(clipped);
    const bf::CPolygon* clip = nullptr;
    // The helper has already undone its own BeginDraw, so drawing begins again here to look at the
    // clip while it is in force.
    effects.BeginDraw(*m_Renderer, Scene("Box"));
    clip = m_Renderer->GetStateStack()->GetClip();
    ASSERT_NE(clip, nullptr);
    // The close-up's 600 x 400 on the screen (the window is the design size).
    const CVector2 topLeft = stack->GetTopView().SceneToScreen(CVector2(0, 0));
    // The smallest and largest coordinates are collected, so the check does not depend on which
    // corner the polygon starts with.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int i = 0; i < clip->Count(); ++i) {
        left = std::min(left, clip->points[i].x);
        right = std::max(right, clip->points[i].x);
        top = std::min(top, clip->points[i].y);
        bottom = std::max(bottom, clip->points[i].y);
    }
    EXPECT_NEAR(left, topLeft.x, 0.5f);
    EXPECT_NEAR(top, topLeft.y, 0.5f);
    // The clip keeps the size of the close-up although the zoom is already running: enlarged
    // content is cut off at the edge and does not spill over the scene behind.
    EXPECT_NEAR(right - left, 600, 0.5f);
    EXPECT_NEAR(bottom - top, 400, 0.5f);
    effects.EndDraw(*m_Renderer, Scene("Box"));
}

// --- the shake templates --------------------------------------------------------------

TEST_F(SceneEffects, TheTemplateReaderTakesNumberFormsDefaultsAndDocumentOrder)
{
    ParseTemplates(R"(<shakes>
        <note id="before"/>
        <template id="hex" cycled="true" frequency_horiz="12" frequency_vert="0x10" amplitude_horiz="0x10 010"
                  amplitude_vert="4 -1" rand_addition_horiz="-3 7" rand_addition_vert="1 2" main_duration="50 60"
                  fade_time="70 80" initial_delay="5 6" repeat_delay="100 200" zoom_in_time="9" zoom_out_time="11"/>
        <template id="bare"/>
        <other id="after" cycled="yes"/>
        <template id="hex" frequency_horiz="99"/>
    </shakes>)");
    // Five elements stand here and four count. Reading begins at the first "template" element,
    // which leaves out "before"; from there on any element is taken, even "other", and a repeated
    // id is kept as an entry of its own.
    ASSERT_EQ(effects.GetTemplates().size(), 4u);
    EXPECT_EQ(effects.FindTemplate("before"), nullptr);
    EXPECT_EQ(effects.FindTemplate("HEX"), nullptr);
    EXPECT_EQ(effects.FindTemplate("unknown"), nullptr);

    const bf::CShakeParams* hex = effects.FindTemplate("hex");
    ASSERT_NE(hex, nullptr);
    // Of the values used here, "true" makes the shake repeat, while the "yes" of "after" does not.
    EXPECT_FALSE(hex->m_OneShot);
    EXPECT_EQ(hex->m_Frequency.x, 12.0f) << "the first of two templates of one id";
    EXPECT_EQ(hex->m_Frequency.y, 0.0f) << "a hexadecimal single number is not an integer";
    auto range = [](const bf::CRandomRange& r) { return std::make_pair(r.GetMin(), r.GetMax()); };
    // Ranges accept other bases, unlike the single numbers: 0x10 is 16 and the octal 010 is 8. The
    // bounds are kept in the order given, even when the second is smaller.
    EXPECT_EQ(range(hex->m_AmplitudeX), std::make_pair(16, 8));
    EXPECT_EQ(range(hex->m_AmplitudeY), std::make_pair(4, 2)) << "a negative bound keeps the default";
    // Each bound is judged by itself: -3 is replaced by the default 15, and the 7 beside it is
    // kept.
    EXPECT_EQ(range(hex->m_RandomAddX), std::make_pair(15, 7));
    EXPECT_EQ(range(hex->m_MainDuration), std::make_pair(50, 60));
    EXPECT_EQ(range(hex->m_RepeatDelay), std::make_pair(100, 200));
    EXPECT_EQ(hex->m_ZoomInTime, 9);
    EXPECT_EQ(hex->m_ZoomOutTime, 11);

    for (const char* id : {"bare", "after"}) {
        const bf::CShakeParams* p = effects.FindTemplate(id);
        ASSERT_NE(p, nullptr) << id;
        EXPECT_TRUE(p->m_OneShot) << id;
        EXPECT_EQ(p->m_Frequency.x, 0.0f);
        // A missing attribute gives 0 and not the built-in default that a negative bound falls
        // back to.
        EXPECT_EQ(range(p->m_AmplitudeX), std::make_pair(0, 0));
        EXPECT_EQ(range(p->m_RepeatDelay), std::make_pair(0, 0));
        EXPECT_EQ(p->m_ZoomOutTime, 0);
    }
}

TEST_F(SceneEffects, TheTemplatesFileIsReadAtInitAndAMissingOneLeavesNone)
{
    // SetUp has already called Init once, so this also shows that calling it again is allowed. The
    // file is written only afterwards.
    effects.Init(stack.get());
    EXPECT_TRUE(effects.GetTemplates().empty());
    ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/shake_scene_templates.xml",
                                         R"(<?xml version="1.0"?><t><template id="a"/></t>)"));
    effects.Init(stack.get());
    EXPECT_NE(effects.FindTemplate("a"), nullptr);
}

TEST_F(SceneEffects, TheDemoTemplatesGiveARepeatingQuakeAndASingleBump)
{
    // This reads the demo's real data, so a change to that file can make the test fail.
    std::ifstream file(bf::test::FixturePath("../../data/properties/shake_scene_templates.xml"));
    ASSERT_TRUE(file);
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    effects.ParseTemplates(xml.data(), xml.size());
    const bf::CShakeParams* quake = effects.FindTemplate("quake");
    const bf::CShakeParams* bump = effects.FindTemplate("bump");
    ASSERT_NE(quake, nullptr);
    ASSERT_NE(bump, nullptr);
    EXPECT_FALSE(quake->m_OneShot);
    EXPECT_TRUE(bump->m_OneShot);
    for (const bf::CShakeParams* p : {quake, bump}) {
        EXPECT_GT(p->m_Frequency.x, 0.0f);
        EXPECT_GT(p->m_Frequency.y, 0.0f);
        // The other ranges are not compared, but a duration written the wrong way round is caught
        // here.
        EXPECT_LE(p->m_MainDuration.GetMin(), p->m_MainDuration.GetMax());
    }
}

// --- the shake ---------------------------------------------------------------------------

TEST_F(SceneEffects, ABuiltInShakeStartsAtOnceMovesFromTheNextFrameAndRepeatsUntilStopped)
{
    auto shake = AddShake("unknown");
    EXPECT_EQ(shake->Params().m_RepeatDelay.GetMax(), 3000) << "an unknown template keeps the defaults";
    // This update makes the shake active, and the next one starts it and adds its zoom. The offset
    // changes only with the third.
    effects.Update(0);
    effects.Update(16);
    EXPECT_TRUE(shake->IsShaking());
    EXPECT_EQ(shake->GetOffset().x, 0.0f) << "the starting frame does not move it";
    const std::shared_ptr<CDrawAttentionEffect> zoom = FindZoom();
    ASSERT_NE(zoom, nullptr);
    // The zoom hides the edges that the shift would uncover. A shift of 17 to either side on a
    // height of 768 needs 34 / 768 more, a factor of about 1.044.
    EXPECT_NEAR(zoom->Params().m_Enlarge, 2.0f * 17 / 768 + 1, 1e-5f);
    effects.Update(16);
    EXPECT_NE(shake->GetOffset().x, 0.0f);
    const bf::CMatrix3 m = DrawTransform(Scene("Room"));
    EXPECT_NE(Apply(m, 0, 0).x, 0.0f);

    // Shakes of 1100 to 1700 ms and waits of 2000 to 3000 ms: it is back
    // to waiting within two seconds and shakes again after three more.
    int waited = 0;
    // Ends as soon as the shake pauses. The longest shake takes 1700 ms, so 2000 ms leave room to
    // spare.
    for (int t = 0; t < 2000 && shake->IsShaking(); t += 16)
        effects.Update(16);
    ASSERT_FALSE(shake->IsShaking());
    // The length of the pause has been drawn by now, as soon as the shake ended.
    EXPECT_GE(shake->GetWait(), 2000);
    EXPECT_LE(shake->GetWait(), 3000);
    EXPECT_EQ(shake->GetOffset().x, 0.0f);
    for (; waited < 3100 && !shake->IsShaking(); waited += 16)
        effects.Update(16);
    EXPECT_TRUE(shake->IsShaking());
    // Time is counted in steps of 16 ms, so the bound is one step below the shortest pause of 2000
    // ms.
    EXPECT_GE(waited, 1984);

    EXPECT_TRUE(effects.RemoveByLabel(EffectLabel("quake")));
    // The label "quake" belongs to the shake, not to the zoom it added, so removal by label leaves
    // the zoom in place.
    EXPECT_NE(FindZoom(), nullptr) << "its zoom runs its own course";
    effects.Update(16);
    const bf::CMatrix3 after = DrawTransform(Scene("Room"));
    // Measured at the middle of the screen, which the zoom leaves where it is, so any movement
    // there would come from a shift.
    EXPECT_NEAR(Apply(after, 683, 384).x, 683, 1e-2f) << "no shift once removed";
}

TEST_F(SceneEffects, TheShakesZoomCoversTheLargerAmplitudeOnA4To3Design)
{
    effects.SetLayout(CPoint(1024, 768), 1.0f);
    AddShake();
    effects.Update(0);
    effects.Update(16);
    const std::shared_ptr<CDrawAttentionEffect> zoom = FindZoom();
    ASSERT_NE(zoom, nullptr);
    // Here the width decides: 2 * 25 / 1024 is about 0.049, more than the 2 * 17 / 768 of about
    // 0.044 for the height. On a width of 1366 the same 25 gives only 0.037, which is why the
    // height decides there.
    EXPECT_NEAR(zoom->Params().m_Enlarge, 2.0f * 25 / 1024 + 1, 1e-5f);
    EXPECT_EQ(zoom->Params().m_Durations[0], 0);
    EXPECT_EQ(zoom->Params().m_Durations[2], 150);
}

TEST_F(SceneEffects, DegenerateShakesEndWithoutNaN)
{
    // Fade 0; frequency 0 on one or both axes; a range with max below min.
    ParseTemplates(R"(<shakes>
        <template id="nofade" frequency_horiz="10" frequency_vert="10" amplitude_horiz="10 10" amplitude_vert="5 5"
                  main_duration="100 100" fade_time="0 0"/>
        <template id="still" amplitude_horiz="10 10" main_duration="100 100" fade_time="50 50"/>
        <template id="halfstill" frequency_horiz="20" amplitude_horiz="10 10" main_duration="100 100"/>
        <template id="reversed" frequency_horiz="10" frequency_vert="10" amplitude_horiz="5 3"
                  main_duration="100 50" fade_time="30 30"/>
    </shakes>)");
    for (const char* id : {"nofade", "still", "halfstill", "reversed"}) {
        // These templates have no "cycled" attribute, so the shake runs once and can end.
        auto shake = AddShake(id);
        effects.Update(0);
        // Makes sure that the shake reaches its full strength at some point and does not merely
        // fade in and out.
        bool sawFactorOne = false;
        int t = 0;
        // The limit of 5000 ms stops a shake that would not end. The expected end is well before
        // it, as checked below.
        for (; t < 5000 && !shake->IsDone(); t += 10) {
            effects.Update(10);
            const CVector2 offset = shake->GetOffset();
            ASSERT_FALSE(std::isnan(offset.x) || std::isnan(offset.y)) << id;
            ASSERT_FALSE(std::isnan(shake->FadeFactor())) << id;
            if (shake->IsShaking() && shake->FadeFactor() == 1.0f)
                sawFactorOne = true;
        }
        EXPECT_TRUE(shake->IsDone()) << id << " ends";
        EXPECT_LT(t, 1000) << id;
        EXPECT_TRUE(sawFactorOne) << id;
        EXPECT_NEAR(shake->FadeFactor(), 0.0f, 1e-6f) << id << ": no time left, no amplitude";
        effects.Clear();
    }
}

TEST_F(SceneEffects, ATemplateGivenBeforeTheFirstStartSetsTheFirstWait)
{
    ParseTemplates(R"(<shakes><template id="late" frequency_horiz="10" initial_delay="500 500"/></shakes>)");
    auto shake = AddShake("late");
    // The wait is already set when the template is assigned, before any update.
    EXPECT_EQ(shake->GetWait(), 500);
    effects.Update(0);
    // Leaves 10 ms of the wait. The next update uses up exactly that, and the shake has to start
    // in that same call and not one later.
    effects.Update(490);
    EXPECT_FALSE(shake->IsShaking());
    effects.Update(10);
    EXPECT_TRUE(shake->IsShaking());
}

TEST_F(SceneEffects, AShakeOnAClosedCloseupWaitsAndTwoShakesAddUp)
{
    ParseTemplates(R"(<shakes><template id="right" frequency_horiz="10" frequency_vert="10" amplitude_horiz="10 10"
        amplitude_vert="0 0" rand_addition_horiz="0 0" rand_addition_vert="0 0" main_duration="1000 1000"/></shakes>)");
    auto one = AddShake("right");
    auto two = AddShake("right");
    // "Box" is not open, so its shake gets no updates and does not start.
    auto boxed = AddShake("right", "Box");
    effects.Update(0);
    // The first update only makes the shakes active and this one starts them, so the movement
    // comes from the 50 ms that follow.
    effects.Update(10);
    effects.Update(50);
    EXPECT_FALSE(boxed->IsShaking());
    // 10 px at 10 per second: 100 px/s, 5 px after 50 ms, each.
    EXPECT_NEAR(one->GetOffset().x, 5.0f, 1e-3f);
    const bf::CMatrix3 m = DrawTransform(Scene("Room"));
    // The two shifts of 5 px add up to 10. They are measured at the middle of the screen, where
    // the zooms of the shakes cause no movement of their own.
    EXPECT_NEAR(Apply(m, 683, 384).x, 683 + 10 * 1.0f, 0.5f);
}

// --- the play window's scene change ---------------------------------------------------

class TransitionZoom : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        Start();
    }
    std::shared_ptr<CDrawAttentionEffect> Zoom()
    {
        const CSceneEffectManager& effects = window->GetSceneEffects();
        // As with the manager's own tests, a zoom just added may still be pending, so both lists
        // are searched.
        for (const auto* list : {&effects.GetActive(), &effects.GetPending()})
            for (const SceneEffectPtr& e : *list)
                if (auto zoom = std::dynamic_pointer_cast<CDrawAttentionEffect>(e))
                    return zoom;
        return nullptr;
    }
};

TEST_F(TransitionZoom, ASceneChangeZoomsTowardsTheMouseAboveThePanelBandOnly)
{
    // The door square of the start scene; the mouse is where the click was,
    // or moved down to the panel band.
    bf::CCursorManager::GetInstance().OnMouseMove(CPoint(350, 50));
    ASSERT_TRUE(Click(350, 50));
    // A frame of no length makes the new zoom active without using up any of its time.
    Frame(0);
    std::shared_ptr<CDrawAttentionEffect> zoom = Zoom();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Params().m_Centre.x, 350);
    EXPECT_EQ(zoom->Params().m_Centre.y, 50);
    EXPECT_EQ(zoom->Params().m_Durations[0], 700);
    EXPECT_EQ(zoom->Params().m_Durations[1], 80);
    EXPECT_EQ(zoom->Params().m_Durations[2], 0);
    EXPECT_FLOAT_EQ(zoom->Params().m_Enlarge, 1.2f);
    // 300 ms in all, less than the 700 of zooming in, so the zoom has to be under way but not
    // over.
    for (int i = 0; i < 3; ++i)
        Frame(100);
    EXPECT_GT(zoom->GetZoom(), 1.0f);
    FinishTransition();
    EXPECT_EQ(Zoom(), nullptr) << "over by the end of the change";

    // Back through the second scene's door with the mouse over the panel.
    window->GetSceneEffects().Clear();
    bf::CCursorManager::GetInstance().OnMouseMove(CPoint(350, 650));
    // The scene is opened by name, because the mouse has to stay over the panel and cannot click
    // the door.
    window->OpenSceneByName(qe::RecordName("SL1"));
    Frame(0);
    // Shows that the change itself runs; just its zoom is left out.
    EXPECT_TRUE(window->IsTransitionRunning());
    EXPECT_EQ(Zoom(), nullptr);
    FinishTransition();

    // "no_scale" skips the zoom of one change.
    bf::CCursorManager::GetInstance().OnMouseMove(CPoint(350, 50));
    window->SetNoScale();
    window->OpenSceneByName(qe::RecordName("TL1"));
    // Looked at before any frame has run, so the zoom must not even be pending.
    EXPECT_EQ(Zoom(), nullptr);
}

TEST_F(TransitionZoom, ALevelStartAndALoadedGameStartWithoutEffects)
{
    CSceneEffectManager& effects = window->GetSceneEffects();
    // Checks that the shake has become active, as the empty lists expected later would otherwise
    // prove nothing.
    auto addShake = [&] {
        effects.AddEffect(std::make_shared<CShakeSceneEffect>(window->GetTopView().GetScene()));
        effects.Update(0);
        EXPECT_FALSE(effects.GetActive().empty());
    };
    addShake();
    // There is no SaveState here: what gets written is a snapshot that the window already has.
    window->WriteSaveFile();
    addShake();
    ASSERT_EQ(window->LoadSavedGame(), CGameWindow::kSaveLoaded);
    EXPECT_TRUE(effects.GetActive().empty());
    addShake();
    ASSERT_TRUE(window->StartLevel(qe::RecordName("L1")));
    EXPECT_TRUE(effects.GetActive().empty());
    // Pending effects have to go as well, since they would otherwise become active in the first
    // update of the new level.
    EXPECT_TRUE(effects.GetPending().empty());
}

} // namespace
} // namespace game::test
