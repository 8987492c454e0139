// The minigames without a puzzle: the collector's edition's collectible,
// taken once by a click and recorded in the profile, and the two story
// endings, the credits clip that ends the main story and the short wait
// that ends the bonus chapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StringTable.h"
#include "core/VirtualFileSystem.h"
#include "game/minigames/CollectionMinigame.h"
#include "game/minigames/StoryEndings.h"
#include "game/shell/MainMenuWindow.h"
#include "quest/ClipObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace game::test {
namespace {

// "credits" lasts one second; "sparkle" a quarter of one.
const char kClips[] = R"(
<Clip id="credits" w="40" h="20">
  <image id="c" i_id="plain" vis="true">
    <kp t="0" p="5 5" py="-5 -5 5 -5 5 5 -5 5" c="-1"/><kp t="1000" p="35 5" py="-5 -5 5 -5 5 5 -5 5" c="-1"/>
  </image>
</Clip>
<Clip id="sparkle" w="10" h="10">
  <image id="s" i_id="plain" vis="true">
    <kp t="0" p="5 5" py="-5 -5 5 -5 5 5 -5 5" c="-1"/><kp t="250" p="5 5" py="-5 -5 5 -5 5 5 -5 5" c="-1"/>
  </image>
</Clip>
)";

// Builds the scene's XML for one clip object. The strings go in unescaped, so they must hold no
// quotes or markup. The id names the object within the scene, while clip_id must match a clip
// declared in kClips.
std::string ClipObject(const std::string& id, const std::string& guid, const std::string& clip)
{
    return "<clip id=\"" + id + "\" guid=\"" + guid + "\" clip_id=\"" + clip +
           "\" offset=\"300 300\" size=\"40 20\" animation_flags=\"0\"/>";
}

class StoryAndCollectiblesTest : public MinigameFixture {
protected:
    // The clip declarations are loaded once and shared by every test of the suite, while textures
    // and strings are set up anew for each test.
    static void SetUpTestSuite() { bf::test::LoadClipDeclarations(kClips); }
    void SetUp() override
    {
        MinigameFixture::SetUp();
        // The popup's pictures of two items and its two texts.
        m_Blob = bf::test::MakeBlob({{"img/plain.png", 10, 10}},
                                    {{"col_camera_1", 0}, {"col_camera_5", 0}, {"col_film_3", 0}, {"plain", 0}});
        m_Textures = std::make_unique<bf::CTextureDeclarations>(m_Blob.data(), uint32_t(m_Blob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Textures);
        // Text 256 is the popup's body for a single item, 1087 the one for a completed collection.
        // If the write fails, the assertion leaves SetUp before the string table is loaded.
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/properties/strings.xml",
                                             "<?xml version=\"1.0\" encoding=\"utf-8\"?><strings>"
                                             "<s id=\"256\">found</s><s id=\"1087\">complete</s></strings>"));
        bf::CVirtualFileSystem files;
        bf::CStringTable::GetInstance().Load(files);
    }
    void TearDown() override
    {
        // The string table is a singleton, so without this the two texts would outlive the test
        // that wrote them.
        bf::CStringTable::GetInstance().Unload();
        MinigameFixture::TearDown();
    }

    // The collectible's block with the arguments, its clip, area and image;
    // the level's first frame has shown it.
    void StartCollectible(const std::string& arguments)
    {
        // The kWon block comes after the collectible's, so Won() turns true only once the
        // collectible's block has ended. The area and the image cover the same square, x and y
        // from (400, 300) to (450, 350).
        StartQuest(ProbeQuestXml(MinigameBlock("mg", "collection", arguments) + kWon,
                                 ClipObject("part_coll", "pc", "sparkle") +
                                     Area("tk_area_coll", "ta", 400, 300, 50, 50) +
                                     Image("collection", "co", 400, 300, 50, 50)));
    }
    // Looks up "collection" among the images and any other name among the clips. The result is
    // dereferenced unchecked, so the name must exist in the scene on show. The std::string makes
    // the comparison one of text, not of pointers.
    qe::CSceneObject& SceneObject(const char* name)
    {
        qe::CScene& scene = *window->GetTopView().GetScene();
        if (std::string(name) == "collection")
            return *scene.GetImageObject(name);
        return *scene.GetClipObject(name);
    }
    // True only when both image and clip are hidden, so a false result proves just that at least
    // one of them is visible.
    bool ItemHidden()
    {
        return SceneObject("collection").HasFlag(qe::ObjectHidden) && SceneObject("part_coll").HasFlag(qe::ObjectHidden);
    }
    // Clicks the centre of the 50 x 50 area, 400 + 25 and 300 + 25, and tells whether the click
    // was taken.
    bool TakeItem() { return ClickScene(425, 325); }
    // The pairs count from 0 but the quest's arguments count from 1: {1, 2} is the item that
    // coll_id 2 and coin_id 3 name.
    void Found(const std::vector<std::pair<int, int>>& items)
    {
        for (const auto& [collection, item] : items)
            Profile().CollectItem(collection, item);
    }
    CCollectPopup& Popup() { return window->GetGamePanel().GetCollectPopup(); }
    // Asking consumes the answer: the queued window is taken out and destroyed at the end of the
    // expression. A second call is therefore true only if another menu has been queued since.
    bool MenuQueued() { return dynamic_cast<CMainMenuWindow*>(TakeQueuedRoot().get()) != nullptr; }

private:
    // m_Textures is built over these bytes. Members are destroyed in reverse order, so the blob
    // must stay declared first to outlive it.
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;
};

// --- the collectible ---------------------------------------------------

TEST_F(StoryAndCollectiblesTest, AnItemNotOfferedIsHiddenAndItsBlockEndsWhenShown)
{
    const struct {
        const char* what;
        int edition;
        std::vector<std::pair<int, int>> found;
        std::string arguments;
    } cases[] = {
        {"standard edition", kStandardEdition, {}, ""},
        {"already held", kCollectorsEdition, {{1, 2}}, Argument("coll_id", "2") + Argument("coin_id", "3")},
        // Keys match only exactly: "my_coll_id" leaves the default item 1 of
        // collection 1, which the profile holds.
        {"exact keys", kCollectorsEdition, {{0, 0}}, Argument("my_coll_id", "2") + Argument("coin_id_x", "3")},
        {"collection 0", kCollectorsEdition, {}, Argument("coll_id", "0")},
        {"item 6", kCollectorsEdition, {}, Argument("coin_id", "6")},
        {"collection 6", kCollectorsEdition, {}, Argument("coll_id", "6")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseEdition(c.edition);
        Found(c.found);
        // Read after Found(), so the later comparison catches only what the scene itself writes to
        // the profile.
        const std::string before = Profile().GetCollectionState().Chars();
        StartCollectible(c.arguments);
        EXPECT_TRUE(ItemHidden());
        EXPECT_FALSE(TakeItem());
        EXPECT_TRUE(Won());
        EXPECT_EQ(Profile().GetCollectionState().Chars(), before);
        EXPECT_EQ(Popup().GetState(), CPanelPopup::Hidden);
        window.reset();
    }
}

TEST_F(StoryAndCollectiblesTest, AClickTakesTheItemOnceFadesItOutAndShowsThePopup)
{
    UseEdition(kCollectorsEdition);
    StartCollectible(Argument("coll_id", "2") + Argument("coin_id", "3"));
    CCollection& item = First<CCollection>();
    ASSERT_TRUE(item.IsOffered());
    EXPECT_FALSE(ItemHidden());
    // 380 lies left of the area's edge at 400, while 325 is within its height.
    EXPECT_FALSE(ClickScene(380, 325)) << "beside the area";

    ASSERT_TRUE(TakeItem());
    EXPECT_TRUE(static_cast<qe::CClipObject&>(SceneObject("part_coll")).IsStarted());
    // Each collection takes six characters, one leading character and then five item marks.
    // Collection 2 starts at 1 * 6, and its third item is at 6 + 1 + 2 = 9.
    EXPECT_EQ(Profile().GetCollectionState().Chars()[1 * 6 + 1 + 2], '1');
    EXPECT_EQ(Popup().GetState(), CPanelPopup::FadingIn);
    EXPECT_EQ(Popup().GetPicture(), bf::CTextureManager::GetInstance().GetTexture("col_film_3"));
    EXPECT_EQ(Popup().GetBody(), u"found");
    EXPECT_FALSE(TakeItem()) << "the area is gone";

    // The fade takes 500 ms, so half of it leaves alpha at 0.5. The sparkle clip lasts only 250
    // ms, yet the block stays unfinished until the fade is over.
    Frame(250);
    EXPECT_NEAR(SceneObject("collection").GetAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE(item.IsFinished());
    Frame(250);
    EXPECT_TRUE(ItemHidden());
    EXPECT_TRUE(Won());
}

TEST_F(StoryAndCollectiblesTest, TheLastItemOfACollectionOrOfAllOfThem)
{
    UseEdition(kCollectorsEdition);
    Found({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    // Without coll_id the collection defaults to 1, whose first four items are held, so item 5
    // completes it.
    StartCollectible(Argument("coin_id", "5"));
    ASSERT_TRUE(TakeItem());
    EXPECT_EQ(Popup().GetPicture(), bf::CTextureManager::GetInstance().GetTexture("col_camera_5"));
    EXPECT_EQ(Popup().GetBody(), u"complete");
    EXPECT_FALSE(Profile().GetAchievements().IsUnlocked(achievement::kAllCollections));
    window.reset();

    // Every other item of every collection found: the last one unlocks the
    // achievement and shows no collection popup.
    UseEdition(kCollectorsEdition);
    for (int collection = 0; collection < 5; ++collection)
        for (int n = 0; n < 5; ++n)
            if (collection != 4 || n != 4)
                Found({{collection, n}});
    StartCollectible(Argument("coll_id", "5") + Argument("coin_id", "5"));
    ASSERT_TRUE(TakeItem());
    EXPECT_TRUE(Profile().AreAllCollectionsComplete());
    EXPECT_TRUE(Profile().GetAchievements().IsUnlocked(achievement::kAllCollections));
    EXPECT_EQ(Popup().GetState(), CPanelPopup::Hidden);
    // The item still fades for its 500 ms when no popup appears, and the block ends only after
    // that.
    Frame(500);
    EXPECT_TRUE(Won());
}

// --- the story endings -------------------------------------------------

TEST_F(StoryAndCollectiblesTest, TheCreditsPlayWithThePanelHiddenThenTheMainStoryEnds)
{
    UseEdition(kCollectorsEdition);
    // The key "the_clip" names the clip just as "clip" does in the tests below, unlike the
    // collectible's keys, which must match exactly.
    StartPuzzle("cast", Argument("the_clip", "credits"), ClipObject("credits", "cr", "credits"));
    CCast& cast = First<CCast>();
    EXPECT_TRUE(window->GetGamePanel().IsHidden());
    EXPECT_TRUE(Click(10, 10)) << "clicks are swallowed while the credits play";
    // A long frame advances the clip by a normal frame only.
    const int start = cast.GetElapsed();
    Frame(50);
    EXPECT_EQ(cast.GetElapsed(), start + CCast::kCappedFrame);
    // A 20 ms frame counts in full although kCappedFrame is 17. Long frames are replaced by the
    // capped value, so this is not a plain minimum of the two.
    Frame(20);
    EXPECT_EQ(cast.GetElapsed(), start + CCast::kCappedFrame + 20);

    // The bound of 2000 keeps the test from hanging should the credits never finish.
    while (!cast.IsFinished() && cast.GetElapsed() < 2000) {
        EXPECT_NE(Profile().GetCurrentLevel(), kMainStoryFinished);
        Frame(20);
    }
    EXPECT_GE(cast.GetElapsed(), 1000);
    // The clip lasts 1000 ms and the loop steps by 20, so the frame that reaches the end can
    // overshoot by 19 at most.
    EXPECT_LT(cast.GetElapsed(), 1020);
    EXPECT_EQ(Profile().GetCurrentLevel(), kMainStoryFinished);
    EXPECT_TRUE(MenuQueued());
}

TEST_F(StoryAndCollectiblesTest, ASkipEndsEitherStoryAtOnceAndOnlyOnce)
{
    UseEdition(kCollectorsEdition);
    StartPuzzle("cast", Argument("clip", "credits"), ClipObject("credits", "cr", "credits"));
    Skip();
    EXPECT_EQ(Profile().GetCurrentLevel(), kMainStoryFinished);
    EXPECT_TRUE(MenuQueued());
    // The check above has already taken the first menu, so a repeated report would show up here as
    // a new one.
    First<CCast>().ReportSolved();
    EXPECT_FALSE(MenuQueued()) << "the story ends once";
    EXPECT_FALSE(Click(10, 10));
    window.reset();

    // The main story's ending has left its own level in the profile. Setting the bonus chapter as
    // running makes the change to kBonusFinished visible.
    Profile().SetCurrentLevel(kBonusRunning);
    StartPuzzle("final_ce", "", "");
    Skip();
    EXPECT_EQ(Profile().GetCurrentLevel(), kBonusFinished);
    EXPECT_TRUE(MenuQueued());
    First<CFinalCE>().ReportSolved();
    EXPECT_FALSE(MenuQueued());
}

TEST_F(StoryAndCollectiblesTest, TheBonusChapterEndsATenthOfASecondAfterItsSceneShows)
{
    UseEdition(kCollectorsEdition);
    StartPuzzle("final_ce", "", "");
    CFinalCE& ending = First<CFinalCE>();
    EXPECT_TRUE(Click(10, 10));
    // Long frames count as 17 ms: six of them leave 100 - 6 * 17 < 0.
    const int left = ending.GetCountdown();
    EXPECT_LE(left, CFinalCE::kWait);
    int frames = 0;
    while (!ending.IsFinished() && frames < 20) {
        EXPECT_NE(Profile().GetCurrentLevel(), kBonusFinished);
        Frame(100);
        ++frames;
    }
    // The wait ends when the countdown falls below zero, not at zero, which takes left / 17 + 1
    // frames in whole numbers. From 100 that is 117 / 17 = 6; from 85 it is also 6, since five
    // frames leave exactly 0.
    EXPECT_EQ(frames, (left + CCast::kCappedFrame) / CCast::kCappedFrame);
    EXPECT_EQ(Profile().GetCurrentLevel(), kBonusFinished);
    EXPECT_TRUE(MenuQueued());
    EXPECT_FALSE(Click(10, 10));
}

TEST_F(StoryAndCollectiblesTest, CreditsWithoutTheirClipEndAtTheFallbackClipsEnd)
{
    // Boxes recorded earlier would otherwise satisfy the check for a message about this scene.
    platform::ClearRecordedMessageBoxes();
    StartQuest(ProbeQuestXml(MinigameBlock("mg", "cast", Argument("clip", "no_such_clip")) + kWon));
    EXPECT_FALSE(platform::GetRecordedMessageBoxes().empty()) << "the scene names the missing clip";
    EXPECT_TRUE(Won());
    EXPECT_EQ(Profile().GetCurrentLevel(), kMainStoryFinished);
}

} // namespace
} // namespace game::test
