// The developer's cheat markers: where they sit, their colours and drawing
// order, forcing a block by clicking its marker, and an overlay that is
// hidden.
#include <gtest/gtest.h>

#include <algorithm>

#include "QuestTestSupport.h"
#include "quest/scripts/ActionBlock.h"
#include "quest/scripts/CheatOverlay.h"
#include "quest/scripts/MinigameBase.h"
#include "quest/scripts/MinigameBlock.h"
#include "quest/scripts/MinigameRegistry.h"

namespace qe::scripts {
namespace {

using test::Name;

// The smallest minigame that can carry a marker: it offers no hint object and does nothing on
// start or skip. Only GetMarkerObject matters, since it places the block's marker on the board.
class BoardGame : public CMinigameBase {
public:
    void Init() override {}
    CSceneObject* GetHintObject(const RecordName&) override { return nullptr; }
    void Skip() override {}
    CSceneObject* GetMarkerObject() override { return GetScene()->FindObject(Name("board")); }
};
std::unique_ptr<CMinigameBase> MakeBoard(const char*) { return std::make_unique<BoardGame>(); }

// Three blocks share the chest so that their markers have to be spread. "third" waits for GUID x,
// which no block here has, so it cannot become active by itself. "lost" names an object that does
// not exist.
const char kMarked[] = R"(<q>
  <Structure><level id="L1">
    <scene id="Hall" guid="1" flags="1" size="800 600" work_area="0 0 800 600"/>
    <scene id="Yard" guid="2" size="800 600" work_area="0 0 800 600"/>
  </level></Structure>
  <scene_content guid="1">
    <objects>
      <image id="chest" guid="A" image_id="plain" offset="100 100" size="10 10"/>
      <image id="door" guid="B" image_id="plain" offset="200 150" size="10 10"/>
      <image id="board" guid="C" image_id="plain" offset="300 100" size="10 10"/>
    </objects>
    <scripts>
      <action_block guid="a" id="first" object="chest" active_object=""><correct_commands><mark m="first"/></correct_commands></action_block>
      <action_block guid="b" id="second" object="chest" active_object="key"><correct_commands><mark m="second"/></correct_commands></action_block>
      <action_block guid="c" id="third" object="chest" active_object="">
        <condition_inputs><i guid="x"/></condition_inputs>
        <correct_commands><mark m="third"/></correct_commands>
      </action_block>
      <action_block guid="d" id="lost" object="nowhere" active_object=""><correct_commands><mark m="lost"/></correct_commands></action_block>
      <scene_block guid="e" id="out" object="door" scene="Yard"/>
      <minigame_block guid="f" id="game" minigame="board_game"/>
    </scripts>
  </scene_content>
</q>)";

class ScriptCheatOverlayTest : public test::ScriptFixture {
protected:
    // The minigame is registered before the quest is built, so its name is known by the time a
    // block asks for it. The Step at the end makes blocks without conditions active, so every test
    // starts with its markers already sorted into the two lists.
    void SetUp() override {
        ScriptFixture::SetUp();
        CMinigameRegistry::GetInstance().Register("board_game", &MakeBoard);
        BuildScripts(kMarked);
        Step();
    }
    CCheatOverlay& Overlay() { return ScriptOf("Hall").GetCheatOverlay(); }
    // The corner of the block's marker in the list.
    static const CCheat* MarkerOf(const CCheatOverlay::Markers& list, const CBlockBase& block) {
        // Markers are matched by the address of their block. A null result is a normal answer: the
        // tests use it to show that a marker is missing from a list.
        for (const auto& marker : list)
            if (marker->GetBlock() == &block) return marker.get();
        return nullptr;
    }
};

TEST_F(ScriptCheatOverlayTest, MarkersSitOnTheirObjectsSpreadInACross) {
    const auto& active = Overlay().GetActiveMarkers();
    const auto& inactive = Overlay().GetInactiveMarkers();
    // A marker is 25 wide and begins 12 left of and above its object's offset: the chest at 100,
    // 100 gives 88, 88. The next two on the same object are moved 27 sideways, a marker and a gap
    // of 2, to 88 - 27 = 61 and 88 + 27 = 115. Without an object the marker is left at 0, 0.
    const struct {
        const char* block;
        bool active;
        int x, y;
    } cases[] = {
        {"first", true, 88, 88}, {"second", true, 61, 88}, {"third", false, 115, 88},
        {"lost", true, 0, 0},    {"out", true, 188, 138},  {"game", false, 288, 88},
    };
    for (const auto& c : cases) {
        const CBlockBase& block = BlockNamed(c.block);
        const CCheat* marker = MarkerOf(c.active ? active : inactive, block);
        ASSERT_NE(marker, nullptr) << c.block;
        // Looking in the other list as well proves that a block has its marker in one list only.
        EXPECT_EQ(MarkerOf(c.active ? inactive : active, block), nullptr) << c.block;
        EXPECT_EQ(marker->GetBox().x, c.x) << c.block;
        EXPECT_EQ(marker->GetBox().y, c.y) << c.block;
        EXPECT_EQ(marker->GetBox().width, 25);
    }
    const auto messages = test::RecordedMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "CCheat ctr: Can't find scene object in block 'lost'!"),
              messages.end());
}

TEST_F(ScriptCheatOverlayTest, InactiveMarkersAreDrawnRedUnderTheWhiteActiveOnes) {
    quest->SetCheatMarkersVisible(true);
    const std::vector<uint32_t> colours = DrawnColours([&](bf::CRenderer& r) { ScriptOf("Hall").RenderCheatOverlay(r); });
    // Markers that do not overlap may reach the device in one draw, so the
    // order of the colours is checked: every red fill before any white one
    // (third and game under the others), each run of fills followed by the
    // black of its outlines.
    const uint32_t red = 0xFFC80000u, white = 0xFFFFFFFFu, black = 0xFF000000u;
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.front(), red);
    const auto firstWhite = std::find(colours.begin(), colours.end(), white);
    ASSERT_NE(firstWhite, colours.end());
    // The search starts at the first white fill and must run to the end without meeting a red one.
    EXPECT_EQ(std::find(firstWhite, colours.end(), red), colours.end());
    ASSERT_EQ(colours.size() % 2, 0u);
    // Colours come in pairs, a fill followed by its outline, so the even places must not be black
    // and the odd ones must be.
    for (size_t i = 0; i < colours.size(); i += 2) {
        EXPECT_NE(colours[i], black) << i;
        EXPECT_EQ(colours[i + 1], black) << i;
    }
    // The six blocks of the scene split into "third" and "game" here and the other four in the
    // active list.
    EXPECT_EQ(Overlay().GetInactiveMarkers().size(), 2u);
    EXPECT_EQ(Overlay().GetActiveMarkers().size(), 4u);
    quest->SetCheatMarkersVisible(false);
    EXPECT_TRUE(DrawnColours([&](bf::CRenderer& r) { ScriptOf("Hall").RenderCheatOverlay(r); }).empty());
}

TEST_F(ScriptCheatOverlayTest, ClickingAMarkerForcesItsBlock) {
    CScene& hall = SceneOf("Hall");
    // The point 120, 90 lies in the marker of "third", which spans 115 to 140 across and 88 to 113
    // down. The marker of "first" ends at 113, so the point cannot hit both.
    EXPECT_FALSE(hall.ClickCheatMarkerAt({120, 90})) << "hidden";
    quest->SetCheatMarkersVisible(true);
    EXPECT_FALSE(hall.UpdateCursorAt({120, 90}, Name(""))) << "no tool tips without the cheat font";
    EXPECT_TRUE(hall.ClickCheatMarkerAt({120, 90}));
    // The forced block runs its correct tree although GUID x has not completed.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"mark third"})) << "its inputs are incomplete";
    EXPECT_TRUE(BlockNamed<CActionBlock>("third").IsDone());

    // An ordinary click without an item: "third" is done and "second" wants the key, so "first"
    // takes it and its marker changes lists.
    EXPECT_TRUE(Use("Hall", "chest"));
    EXPECT_NE(MarkerOf(Overlay().GetInactiveMarkers(), BlockNamed("first")), nullptr) << "used: red";
    EXPECT_EQ(MarkerOf(Overlay().GetActiveMarkers(), BlockNamed("first")), nullptr);

    // This point is inside the marker of "game", which begins at 288, 88. The result is checked
    // after an update, unlike that of the action block above.
    EXPECT_TRUE(hall.ClickCheatMarkerAt({290, 90}));
    Step();
    EXPECT_TRUE(BlockNamed<CMinigameBlock>("game").IsDone());
    EXPECT_EQ(MarkerOf(Overlay().GetInactiveMarkers(), BlockNamed("game")), nullptr) << "gone with its minigame";
    EXPECT_FALSE(hall.ClickCheatMarkerAt({500, 500}));
}

} // namespace
} // namespace qe::scripts
