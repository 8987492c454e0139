/*
 * Checks falling-drop weather both as state read through getters and as the vertices it builds.
 * The fixture parses a small scene table and seeds the random generator, then each test enters a
 * scene by name, which selects the weather. From there a test reads flags, counts and drop
 * positions, builds one layer's vertices for a chosen time, or draws through the renderer and
 * looks at the recorded draw calls. The last test swaps in the demo's own table.
 */
#include "game/play/scene/WeatherEffects.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Matrix3.h"
#include "core/Random.h"
#include "SceneStackTestSupport.h"

namespace game::test {
namespace {

using Groups = std::vector<std::vector<platform::Vertex>>;

// The scene table: the room rains, the hall has a weather that no element
// defines, the box (a close-up) names the second weather.
const char kWeatherXml[] = R"(<?xml version="1.0"?>
<weather_effects>
  <weathers>
    <weather id="rain" show_back_layer="true" sin_fall="true" back_rect="100 200 300 150">
      <textures val1="plain" val2="plain"/>
      <speed val1="1000" val2="500"/>
      <angle val1="90" val2="90"/>
      <color val1="128" val2="64"/>
      <drops_count val1="2" val2="3000"/>
      <scale val1="1" val2="0.5"/>
      <unknown val1="1"/>
    </weather>
    <weather id="drizzle" show_back_layer="True" sin_fall="TRUE" back_rect="0 0 60 0">
      <angle val1="70" val2="70"/>
      <drops_count val1="5" val2="5"/>
    </weather>
  </weathers>
  <group><scenes>
    <scene id="Room" weather="rain"/>
    <entry id="Hall" weather="fog"/>
    <scene id="Box" weather="drizzle"/>
    <scene id="Box" weather="drizzle"/>
  </scenes></group>
</weather_effects>)";

// Holds one weather object per test. The scene table is already loaded when a test body starts,
// but no scene has been entered, so each test must call OnSceneChanged before it asks for drops.
class Weather : public SceneStackFixture {
protected:
    void SetUp() override
    {
        SceneStackFixture::SetUp();
        weather = std::make_unique<CWeatherEffects>();
        // The size leaves out the literal's terminating zero, so the parser gets only the XML
        // text.
        weather->ParseSceneTable(kWeatherXml, sizeof kWeatherXml - 1);
        // Seeding comes before any scene change, so random positions picked there repeat from run
        // to run.
        bf::SeedRandom(7);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, while the base fixture is still up.
        weather.reset();
        SceneStackFixture::TearDown();
    }
    Groups Layer(int layer, int64_t time) const
    {
        Groups groups;
        // The tests compare the vertices directly with drop positions and areas, so the default
        // matrix must leave coordinates unchanged.
        weather->BuildLayer(layer, time, bf::CMatrix3(), bf::CRectF(0, 0, 1, 1), groups);
        return groups;
    }
    // The centre of the n-th drawn drop of the groups: the mean of its quad's
    // four distinct corners.
    static bf::CVector2 Centre(const Groups& groups, int n)
    {
        const std::vector<platform::Vertex>& g = groups.at(0);
        // Six vertices make a drop, so drop 1 starts at vertex 6. A missing group or drop throws
        // here instead of reading past the end.
        const platform::Vertex* q = &g.at(size_t(n) * 6);
        return bf::CVector2((q[0].x + q[1].x + q[2].x + q[5].x) / 4, (q[0].y + q[1].y + q[2].y + q[5].y) / 4);
    }
    std::unique_ptr<CWeatherEffects> weather;
};

TEST_F(Weather, TheSceneTableAppliesTheNamedWeatherWithItsExactFlagsAndCappedCounts)
{
    // Four entries give three keys: Box is listed twice, and Hall counts although its element is
    // called entry.
    EXPECT_EQ(weather->GetSceneTable().size(), 3u);
    EXPECT_EQ(weather->GetSceneTable().at("Hall"), "fog");
    weather->OnSceneChanged("Hall");
    EXPECT_FALSE(weather->IsActive()) << "an undefined weather changes nothing";

    weather->OnSceneChanged("Room");
    ASSERT_TRUE(weather->IsActive());
    EXPECT_FALSE(weather->IsBackHidden());
    EXPECT_TRUE(weather->IsSwaying());
    EXPECT_EQ(weather->GetDropCount(CWeatherEffects::Front), 2);
    // The table asks for 3000 drops; the count stops at 2000.
    EXPECT_EQ(weather->GetDropCount(CWeatherEffects::Back), 2000);
    EXPECT_EQ(weather->GetArea(CWeatherEffects::Front).width, 1366);
    EXPECT_EQ(weather->GetArea(CWeatherEffects::Back).y, 200);
    EXPECT_NEAR(weather->GetSlope(CWeatherEffects::Front), 0.0f, 1e-3f) << "angle 90 falls straight";

    weather->OnSceneChanged("Box");
    EXPECT_TRUE(weather->IsBackHidden()) << "\"True\" is not \"true\"";
    EXPECT_FALSE(weather->IsSwaying());
    // The slope grows as the angle leaves 90: at 70 degrees the cotangent is about 0.36.
    EXPECT_GT(weather->GetSlope(CWeatherEffects::Front), 0.3f);
    // The back area has no height: no drops, nothing built, no division.
    EXPECT_TRUE(Layer(CWeatherEffects::Back, 1000).empty());
}

TEST_F(Weather, TwoDropsFallStraightAtTheirSpeedAndWrapEvenOnAVeryLateClock)
{
    weather->OnSceneChanged("Room");
    const bf::CPoint a = weather->GetDrop(CWeatherEffects::Front, 0);
    const bf::CPoint b = weather->GetDrop(CWeatherEffects::Front, 1);
    // 0, one second, and 30 days of play (the offset passes 2^32).
    for (const int64_t time : {int64_t(0), int64_t(1000), int64_t(30) * 24 * 3600 * 1000}) {
        const Groups groups = Layer(CWeatherEffects::Front, time);
        // Milliseconds times the speed of 1000 a second, divided by 1000. After one second a drop
        // from y 100 has reached 1100, which wraps at 768 to 332.
        const int64_t fall = time * 1000 / 1000;
        int drawn = 0;
        for (const bf::CPoint& drop : {a, b}) {
            const float y = float((drop.y + fall) % 768);
            const bf::CVector2 centre = Centre(groups, drawn);
            // The sway moves x by at most the largest amplitude (1366 / 70 x 2).
            EXPECT_NEAR(centre.y, y, 1e-2f) << time;
            EXPECT_NEAR(centre.x, float(drop.x), 40.0f) << time;
            ++drawn;
        }
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].size(), 12u) << "two triangles a drop";
        for (const platform::Vertex& v : groups[0]) {
            // The colour value 128 becomes the alpha byte 0x80 over plain white.
            EXPECT_EQ(v.diffuse, 0x80FFFFFFu);
            EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
        }
        // The 10 x 10 texture at 90 degrees: a quad of about 10 by 10.
        const platform::Vertex* q = groups[0].data();
        EXPECT_NEAR(std::fabs(q[2].y - q[0].y), 10.0f, 0.1f);
    }
}

TEST_F(Weather, TheBackLayerFallsInsideItsRectangle)
{
    weather->OnSceneChanged("Room");
    const Groups groups = Layer(CWeatherEffects::Back, 12345);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.size(), 20u) << "2000 drops in groups of 100";
    for (const std::vector<platform::Vertex>& g : groups)
        for (size_t i = 0; i + 6 <= g.size(); i += 6) {
            // Corners 0 and 2 lie at opposite heights, so their mean is the drop's middle. The
            // area spans y 200 to 350, and the limits allow one pixel of slack at each end.
            const float cy = (g[i].y + g[i + 2].y) / 2;
            ASSERT_GE(cy, 199.0f);
            ASSERT_LT(cy, 351.0f);
        }
}

TEST_F(Weather, OtherScenesHideTheDropsAndTheSameSceneKeepsThem)
{
    weather->OnSceneChanged("Room");
    const bf::CPoint first = weather->GetDrop(CWeatherEffects::Back, 5);
    EXPECT_TRUE(m_Renderer->BeginFrame());
    platform::NullDevice().ClearRecord();
    weather->Draw(*m_Renderer);
    // Flush hands the batched drops to the device; the record must be read only after it.
    m_Renderer->Flush();
    EXPECT_FALSE(platform::NullDevice().Draws().empty());
    weather->OnSceneChanged("Hall");
    // Clearing again keeps the Room's draws from being counted against the Hall.
    platform::NullDevice().ClearRecord();
    weather->Draw(*m_Renderer);
    m_Renderer->Flush();
    EXPECT_TRUE(platform::NullDevice().Draws().empty());
    m_Renderer->EndFrame();
    weather->OnSceneChanged("Room");
    // Matching coordinates show the drops were kept through the Hall, not picked anew.
    EXPECT_EQ(weather->GetDrop(CWeatherEffects::Back, 5).x, first.x) << "the same drops again";
    EXPECT_EQ(weather->GetDrop(CWeatherEffects::Back, 5).y, first.y);
}

TEST_F(Weather, TheDemoRainsOverTheGardenInBothLayers)
{
    std::ifstream file(bf::test::FixturePath("../../data/properties/weather_effects.xml"));
    ASSERT_TRUE(file);
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // This is a second parse on the same object, after the one in SetUp.
    weather->ParseSceneTable(xml.data(), xml.size());
    weather->OnSceneChanged("Back_22");
    ASSERT_TRUE(weather->IsActive());
    EXPECT_FALSE(weather->IsBackHidden());
    EXPECT_GT(weather->GetDropCount(CWeatherEffects::Front), 0);
    EXPECT_GT(weather->GetSlope(CWeatherEffects::Front), 0.0f);
    EXPECT_GT(weather->GetArea(CWeatherEffects::Back).height, 0);
}

} // namespace
} // namespace game::test
