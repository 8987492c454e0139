// The hidden-object item panel in a play window: a scene with a list shows
// the panel (mode 6) and "take" fills it; leaving such a scene through
// black gives the ordinary panel back and, left with at most its last item
// to find and no hint used there, unlocks the achievements of the list in
// the collector's edition.
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameWindow.h"
#include "game/play/panel/GamePanel.h"
#include "game/profile/Profile.h"
#include "platform/MessageBox.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {
namespace {

// "SL1" starts the level; "Back_46_HOG" and "Cellar" hold the square items
// "cup" (a click takes it) and "jar"; "Peek" is a close-up.
std::string HogQuestXml()
{
    std::string structure, content;
    for (const char* scene : {"SL1", "Back_46_HOG", "Cellar", "Peek"}) {
        const std::string id = scene;
        structure += "<scene id=\"" + id + "\" guid=\"" + id + "\" flags=\"" +
                     (id == "SL1" ? "1" : id == "Peek" ? "2" : "0") + "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
        content += "<scene_content guid=\"" + id + "\"><objects>" + Area("cup", id + "c", 0, 0, 100, 100) +
                   Area("jar", id + "j", 200, 0, 100, 100) + "</objects><scripts>" +
                   OnClick(id + "T", "cup", "<take object=\"" + id + "/cup\"/>") + "</scripts></scene_content>";
    }
    return "<quest><Structure><level id=\"L1\">" + structure + "</level></Structure>" + content + "</quest>";
}

class HogPanelInPlay : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        ASSERT_TRUE(bf::test::WriteFileBytes(
            gameDir + "/properties/hogs.xml",
            "<?xml version=\"1.0\"?><hogs><level id=\"L1\">"
            "<hog id=\"Back_46_HOG\" number=\"2\"><i id=\"Back_46_HOG/cup\"/><i id=\"Back_46_HOG/jar\"/></hog>"
            "<hog id=\"Cellar\" number=\"2\"><i id=\"Cellar/cup\"/><i id=\"Cellar/jar\"/></hog></level></hogs>"));
    }
    void StartHogQuest()
    {
        LoadQuest(HogQuestXml());
        Make().StartGame(false);
        Frame();
    }
    void Go(const char* scene)
    {
        window->OpenSceneByName(qe::RecordName(scene));
        Frame();
        FinishTransition();
        ASSERT_EQ(TopScene(), scene);
    }
    CGamePanel& Panel() { return window->GetGamePanel(); }
    qe::CSceneObject* Cup() { return window->GetTopView().GetScene()->FindObject(qe::RecordName("cup")); }
};

TEST_F(HogPanelInPlay, AListedSceneShowsThePanelAndTakeFillsIt)
{
    StartHogQuest();
    // The lists read without a complaint (the fixture's other complaints,
    // about its fonts, are not the panel's).
    for (const platform::RecordedMessageBox& box : platform::GetRecordedMessageBoxes())
        for (const char* word : {"hogs.xml", "Hog", "hog", "__shdw"})
            EXPECT_EQ(box.text.find(word), std::string::npos) << box.text;
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeNormal);
    Go("Back_46_HOG");
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeHogPanel);
    EXPECT_EQ(Panel().GetCurrentLabel(), &Panel().GetHogInventory().GetLabel());
    ASSERT_TRUE(Click(50, 50));
    Frame();
    EXPECT_EQ(Panel().GetHogInventory().GetTakenObject(0), Cup());
    EXPECT_TRUE(Cup()->HasFlag(qe::ObjectHidden));
    EXPECT_EQ(Panel().GetInventory().GetCount(), 0);
    // A close-up keeps the panel; a main scene gives the strip back.
    Go("Peek");
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeHogPanel);
    Go("SL1");
    EXPECT_EQ(Panel().GetMode(), CGamePanel::ModeNormal);
}

TEST_F(HogPanelInPlay, LeavingAListNearlyCompleteWithoutHintsUnlocksItsAchievements)
{
    const struct {
        const char* what;
        int edition;
        const char* scene;
        bool removeCup;
        bool hintHere;
        int hogHints;
        bool first, second;
    } cases[] = {
        {"the achievement list", kCollectorsEdition, "Back_46_HOG", true, false, 0, true, true},
        {"another list", kCollectorsEdition, "Cellar", true, false, 0, true, false},
        {"a hog hint elsewhere", kCollectorsEdition, "Back_46_HOG", true, false, 1, true, false},
        {"a hint in the list", kCollectorsEdition, "Back_46_HOG", true, true, 0, false, false},
        {"two items left", kCollectorsEdition, "Back_46_HOG", false, false, 0, false, false},
        {"standard edition", kStandardEdition, "Back_46_HOG", true, false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseEdition(c.edition);
        for (int i = 0; i < c.hogHints; ++i)
            Profile().AddHogHint();
        StartHogQuest();
        Go(c.scene);
        CHogInventory& hogs = Panel().GetHogInventory();
        if (c.removeCup) {
            ASSERT_TRUE(hogs.Take(Cup(), false));
            ASSERT_TRUE(hogs.Remove(Cup()));
        }
        if (c.hintHere)
            hogs.AddHintUse();
        Go("SL1");
        EXPECT_EQ(Profile().GetAchievements().IsUnlocked(achievement::kHogNoHint), c.first);
        EXPECT_EQ(Profile().GetAchievements().IsUnlocked(achievement::kNoHogHint), c.second);
    }
}

} // namespace
} // namespace game::test
