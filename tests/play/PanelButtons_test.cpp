// The panel's buttons and popups on the panel kit's clock: the diary's
// states against its hold, the compass disabled through hover and a load,
// the helper's kinds, path and save, the collector's-edition buttons, and
// the popups' phases.
#include <gtest/gtest.h>

#include "anim/Clip.h"
#include "core/TextConversion.h"
#include "game/play/overlays/GameMap.h"
#include "game/play/overlays/Hint.h"
#include "game/play/panel/AchievementPopup.h"
#include "game/play/panel/ActiveObject.h"
#include "game/play/panel/CollectPopup.h"
#include "game/play/panel/DiaryButton.h"
#include "game/play/panel/HelperButton.h"
#include "game/play/panel/MenuButton.h"
#include "game/profile/ProfileManager.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/anim/ClipTestSupport.h"
#include "tests/play/PanelTestSupport.h"

namespace game::test {
namespace {

// One clip per button state. The clips of a button share one size, so a change of state does not
// resize the picture.
const char kButtonClips[] = R"(
<Clip id="dnev_normal" w="100" h="90"/>
<Clip id="dnev_over" w="100" h="90"/>
<Clip id="dnev_opening" w="100" h="90"/>
<Clip id="dnev_take" w="100" h="90"/>
<Clip id="compas_normal" w="103" h="50"/>
<Clip id="compas_over" w="103" h="50"/>
<Clip id="compas_dis" w="103" h="50"/>
)";

class PanelButtonsTest : public PanelFixture {
protected:
    static void SetUpTestSuite() { bf::test::LoadClipDeclarations(kButtonClips); }
    void SetUp() override
    {
        PanelFixture::SetUp();
        // Portraits of the second companion, the popup pictures and frames,
        // in place of the kit's strip textures; names in sorted order.
        bf::CTextureManager::GetInstance().ResetForTests();
        // The number beside each texture name is the index of its picture, so "ach_bkg" is the 400
        // x 200 one and "plain" the 80 x 60 one.
        m_Blob = bf::test::MakeBlob({{"img/portrait.png", 53, 60}, {"img/bkg.png", 400, 200}, {"img/pic.png", 80, 60}},
                                    {{"1", 2},
                                     {"ach_bkg", 1},
                                     {"ach_pic", 2},
                                     {"ach_ramka", 2},
                                     {"col_phones_1", 2},
                                     {"gui_gamepanel_gp_olan_def", 0},
                                     {"gui_gamepanel_gp_olan_sel", 0},
                                     {"plain", 2}});
        m_Extra = std::make_unique<bf::CTextureDeclarations>(m_Blob.data(), uint32_t(m_Blob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Extra);
    }
    void TearDown() override
    {
        // The profile manager is a singleton, so an edition left in place would reach the next
        // test.
        CProfileManager::DestroyInstance();
        PanelFixture::TearDown();
    }
    void UseEdition(int edition)
    {
        // The edition is given when the manager is created, so changing it means replacing the
        // instance.
        CProfileManager::DestroyInstance();
        CProfileManager::Create(bf::Utf8ToWide(m_Dir.Path() + "/saves").c_str(), edition);
    }

    // m_Extra is built over these bytes. Members are destroyed in reverse order, so declaring
    // m_Blob first keeps the bytes until m_Extra is gone.
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<bf::CTextureDeclarations> m_Extra;
};

// Two states of the diary button resist the mouse for a while: Opening until its clip has run,
// NewNote until its hold is over.
TEST_F(PanelButtonsTest, TheDiaryOpeningAndTheNewNoteHoldAgainstHover)
{
    CDiaryButton diary;
    diary.UpdateLayout();
    const bf::CPoint inside(683 - 512 + 10, 640), outside(5, 5);
    EXPECT_TRUE(diary.OnMouseMove(inside));
    EXPECT_EQ(diary.GetState(), CDiaryButton::Hover);
    EXPECT_STREQ(diary.GetClipName(), "dnev_over");
    // Drops what the hover may have started, leaving only the click's sound for the next check.
    TakeSounds();
    EXPECT_TRUE(diary.OnClick(inside));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"open_diary2"});
    EXPECT_EQ(diary.GetState(), CDiaryButton::Opening);
    // Triple speed: 1000 ms of clip in about 333 ms, hover not cutting it.
    Frame(10);
    diary.Update();
    diary.OnMouseMove(outside);
    diary.ClearHover();
    EXPECT_EQ(diary.GetState(), CDiaryButton::Opening);
    // Adds 32 frames of 10 ms to the first one. At 330 ms the clip stands at 990 of its 1000 ms
    // and still holds; the frame after the loop brings it to 1020 and ends it.
    for (int t = 10; t < 330; t += 10) {
        Frame(10);
        diary.Update();
    }
    EXPECT_EQ(diary.GetState(), CDiaryButton::Opening);
    Frame(10);
    diary.Update();
    EXPECT_EQ(diary.GetState(), CDiaryButton::Normal);

    diary.OnNoteAdded(true);
    EXPECT_EQ(diary.GetState(), CDiaryButton::NewNote);
    // The note's hold ends between 2490 and 2510 ms. After it, ClearHover still leaves the
    // new-note state; a mouse move onto the button is what replaces it.
    Frame(2490);
    diary.OnMouseMove(inside);
    diary.ClearHover();
    EXPECT_EQ(diary.GetState(), CDiaryButton::NewNote);
    Frame(20);
    diary.ClearHover();
    EXPECT_EQ(diary.GetState(), CDiaryButton::NewNote);
    diary.OnMouseMove(inside);
    EXPECT_EQ(diary.GetState(), CDiaryButton::Hover);
}

TEST_F(PanelButtonsTest, ADisabledCompassStaysDisabledUntilEnabled)
{
    // The map is declared before the button that is given a pointer to it, so it is destroyed
    // after the button.
    CGameMap map;
    CMapButton compass;
    compass.Init(&map);
    const bf::CPoint inside(683 - 512 + 10, 710);
    // Disabled is stronger than the mouse: moving over, leaving and clicking change nothing, and
    // the calls report that they did not take the point.
    compass.SetEnabled(false);
    EXPECT_FALSE(compass.OnMouseMove(inside));
    compass.ClearHover();
    EXPECT_FALSE(compass.OnClick(inside));
    EXPECT_EQ(compass.GetState(), CMapButton::Disabled);
    EXPECT_STREQ(compass.GetClipName(), "compas_dis");

    // The save holds Normal. Loading it succeeds, yet the button stays disabled, so a save cannot
    // enable it; that takes SetEnabled.
    qe::CStateWriter writer;
    writer.Allocate(4);
    writer.WriteInt(CMapButton::Normal);
    qe::CStateReader reader(writer.GetData(), writer.GetLength());
    EXPECT_TRUE(compass.LoadState(reader));
    EXPECT_EQ(compass.GetState(), CMapButton::Disabled);

    compass.SetEnabled(true);
    EXPECT_TRUE(compass.OnMouseMove(inside));
    EXPECT_EQ(compass.GetState(), CMapButton::Hover);
    EXPECT_TRUE(compass.OnClick(inside));
    EXPECT_TRUE(map.IsShown());
    EXPECT_EQ(map.GetState(), CGameMap::FadingIn);
}

TEST_F(PanelButtonsTest, HelperKindsTheirSaveAndTheWayToTheCursor)
{
    // The first scene has no objects, so the path to the helper's item has to name the second
    // scene, Back_1.
    m_Description = qe::test::CompileQuestXml(R"(<q><Structure><level id="L1">
  <scene id="rolik0" guid="1" flags="1" size="1366 768" work_area="0 0 1366 768"/>
  <scene id="Back_1" guid="2" flags="0" size="1366 768" work_area="0 0 1366 768"/>
  </level></Structure>
  <scene_content guid="1"><objects/></scene_content>
  <scene_content guid="2"><objects><image id="pacan" guid="P" image_id="plain" offset="100 100" size="10 10"/></objects></scene_content>
</q>)");
    m_Quest = std::make_unique<qe::CQuest>(nullptr);
    // The quest record starts four bytes into the compiled data and is passed as a pointer, so the
    // bytes stay in the fixture rather than in a local.
    m_Quest->Init(*reinterpret_cast<const qe::CQuestRecord*>(m_Description.data() + 4), nullptr);
    CActiveObject held;
    CHint hint;
    CHelperButton helper;
    helper.Init(&held, &hint);
    helper.SetQuest(m_Quest.get());
    const bf::CPoint inside(683 + 397 + 5, 710);

    // Kind 0 shows nothing and lets clicks through.
    EXPECT_FALSE(helper.OnMouseMove(inside));
    EXPECT_FALSE(helper.OnClick(inside));
    EXPECT_EQ(helper.GetHelperPath(), "Back_1/pacan");

    EXPECT_TRUE(helper.SetKind(2));
    // With a kind set, the same click is taken and the held object receives the helper's item by
    // its path.
    EXPECT_TRUE(helper.OnClick(inside));
    EXPECT_FALSE(held.IsEmpty());
    EXPECT_STREQ(held.GetItemPath().Chars(), "Back_1/pacan");

    qe::CStateWriter writer;
    writer.Allocate(helper.GetStateSize());
    helper.SaveState(writer);
    // This button gets no Init and no quest: loading needs only the saved kind.
    CHelperButton loaded;
    qe::CStateReader reader(writer.GetData(), writer.GetLength());
    ASSERT_TRUE(loaded.LoadState(reader));
    EXPECT_EQ(loaded.GetKind(), 2);

    // A kind the table does not have is refused, on load too.
    EXPECT_FALSE(helper.SetKind(4));
    EXPECT_EQ(helper.GetKind(), 2);
    qe::CStateWriter bad;
    bad.Allocate(4);
    bad.WriteInt(7);
    qe::CStateReader badReader(bad.GetData(), bad.GetLength());
    EXPECT_FALSE(loaded.LoadState(badReader));
}

TEST_F(PanelButtonsTest, CollectorsButtonsShowOnlyInTheirEdition)
{
    std::vector<std::string> messages;
    // The observer is a lambda without captures, so it reaches the local list through a static
    // pointer.
    static std::vector<std::string>* sink;
    sink = &messages;
    SetPanelMessageObserver([](const char* message) { sink->push_back(message); });
    for (int edition : {kStandardEdition, kCollectorsEdition}) {
        UseEdition(edition);
        CCollectionButton collection;
        CGuideButton guide;
        CMenuButton menu;
        const bool ce = edition == kCollectorsEdition;
        const bf::CPoint atCollection(683 + 450, 700), atGuide(guide.GetRect().x + 5, guide.GetRect().y + 5);
        messages.clear();
        EXPECT_EQ(collection.OnMouseMove(atCollection), ce);
        EXPECT_EQ(collection.OnClick(atCollection), ce);
        EXPECT_EQ(guide.OnClick(atGuide), ce);
        // A press clears the collection button's hover.
        EXPECT_FALSE(collection.IsHovered());
        const std::vector<std::string> expected =
            ce ? std::vector<std::string>{"open_col_wnd", "open_guide_window"} : std::vector<std::string>();
        EXPECT_EQ(messages, expected);
        menu.SetPosition(10, 10);
        // The menu button's size is its texture's; none is declared here.
        EXPECT_FALSE(menu.OnClick(bf::CPoint(12, 12)));
    }
    // The static pointer refers to a local list, so the observer must be removed before returning.
    // An ASSERT in the loop above would leave the test early and skip this line.
    SetPanelMessageObserver(nullptr);
}

TEST_F(PanelButtonsTest, PopupsFadeInHoldAndFadeOutOver4000Ms)
{
    UseEdition(kCollectorsEdition);
    CCollectPopup collect;
    // Index 0 stands for picture number 1: "col_phones_1" for collection 4, and plain "1" for
    // collection 5 below.
    collect.Show(4, 0, false);
    ASSERT_EQ(collect.GetState(), CPanelPopup::FadingIn);
    EXPECT_NE(collect.GetPicture(), nullptr);
    struct Phase {
        int ms;
        int state;
    };
    // The running totals are 490, 500, 3490, 3500, 3990 and 4000 ms, a check just before and one
    // at each change: 500 ms in, 3000 ms shown, 500 ms out.
    for (const Phase& phase : {Phase{490, CPanelPopup::FadingIn}, Phase{10, CPanelPopup::Shown},
                               Phase{2990, CPanelPopup::Shown}, Phase{10, CPanelPopup::FadingOut},
                               Phase{490, CPanelPopup::FadingOut}, Phase{10, CPanelPopup::Hidden}}) {
        Frame(phase.ms);
        collect.Update();
        EXPECT_EQ(collect.GetState(), phase.state) << phase.ms;
    }
    // A hidden popup does not take clicks.
    EXPECT_FALSE(collect.OnClick(bf::CPoint(10, 10)));
    // Collection 5 has no prefix: the picture is the number alone; a missing
    // picture cancels the show.
    collect.Show(5, 0, true);
    EXPECT_EQ(collect.GetState(), CPanelPopup::FadingIn);
    CCollectPopup missing;
    missing.Show(0, 9, false);
    EXPECT_EQ(missing.GetState(), CPanelPopup::Hidden);

    AchievementPopupRecord record;
    record.pictureId = "ach_pic";
    record.nameId = 215;
    CAchievementPopup shown;
    shown.Show(record);
    EXPECT_EQ(shown.GetState(), CPanelPopup::FadingIn);
    // The record that was shown a moment ago must do nothing in this edition. The frame and the
    // update give a late start the chance to appear before the check.
    UseEdition(kStandardEdition);
    CAchievementPopup silent;
    silent.Show(record);
    Frame(10);
    silent.Update();
    EXPECT_EQ(silent.GetState(), CPanelPopup::Hidden);
}

} // namespace
} // namespace game::test
