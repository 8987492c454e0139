// The photo timing game on the play window's hand-moved clock: passes that
// meet at a seeded random point, shots in and out of the green moment, the
// miss's pause and the shot button's second off, five photographs solving
// once the last fade ends, taken subjects left out of later passes, and
// areas that touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Random.h"
#include "game/minigames/PhotoMinigame.h"
#include "gui/CursorManager.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "tests/minigames/MinigameTestSupport.h"
#include "tests/play/PlaySoundsTestSupport.h"

namespace game::test {
namespace {

using Log = std::vector<std::string>;
using Subject = CPhotoMinigame::CSubject;
using Button = CPhotoMinigame::CButton;

constexpr int kTrackY = 300;
constexpr int kPlayX = 1200, kPlayY = 100, kShotX = 1200, kShotY = 220;

// An image of w x h centred on (x, y).
std::string At(const std::string& id, const std::string& guid, int x, int y, int w, int h)
{
    return Image(id, guid, x - w / 2, y - h / 2, w, h);
}

std::string Clip(const std::string& id, const std::string& clip, int x, int y)
{
    return "<clip id=\"" + id + "\" guid=\"PHc" + id + "\" clip_id=\"" + clip + "\" offset=\"" + std::to_string(x) +
           " " + std::to_string(y) + "\" size=\"40 40\" color=\"#255 255 255 255\"/>";
}

// Five subjects of 100 x 80 on the track, their slots in a row below; the
// buttons at the right; the areas at p1 and p2.
std::string PhotoScene(int p1 = 400, int p2 = 900)
{
    std::string objects = Group("bt", "PHbt",
                                At("play_on", "PHb1", kPlayX, kPlayY, 80, 80) +
                                    At("play_off", "PHb2", kPlayX, kPlayY, 80, 80) +
                                    At("shot_on", "PHb3", kShotX, kShotY, 80, 80) +
                                    At("shot_off", "PHb4", kShotX, kShotY, 80, 80)) +
                          Clip("galka", "ph_once", 683, 100) + Clip("flash", "ph_once", 1200, 160) +
                          Group("back", "PHbk", Clip("anim", "ph_loop", 100, 100));
    for (int k = 1; k <= 5; ++k) {
        const std::string g = Numbered("PH", k);
        const int slot = 200 + 150 * k;
        objects += Group(std::to_string(k), g,
                         At("green", g + "g", 683, kTrackY, 120, 100) + At("blue", g + "b", 683, kTrackY, 120, 100) +
                             At("normal", g + "n", 683, kTrackY, 100, 80) + At("dis", g + "d", slot, 520, 80, 60) +
                             At("ok", g + "o", slot, 520, 80, 60));
    }
    return objects + Area("p1", "PHp1", p1 - 1, kTrackY - 1, 2, 2) + Area("p2", "PHp2", p2 - 1, kTrackY - 1, 2, 2);
}

const std::string kClips =
    "<Clip id=\"ph_loop\" w=\"40\" h=\"40\"><image id=\"spot\" i_id=\"plain\" at=\"1\" vis=\"true\" "
    "py=\"-5 -5 5 -5 5 5 -5 5\"><kp t=\"0\" p=\"10 20\" c=\"-1\" itpl=\"true\"/>"
    "<kp t=\"1000\" p=\"30 20\" c=\"-1\" itpl=\"true\"/></image></Clip>"
    "<Clip id=\"ph_once\" w=\"40\" h=\"40\"><image id=\"spot\" i_id=\"plain\" at=\"0\" vis=\"true\" "
    "py=\"-5 -5 5 -5 5 5 -5 5\"><kp t=\"0\" p=\"20 20\" c=\"-1\" itpl=\"true\"/>"
    "<kp t=\"300\" p=\"20 20\" c=\"16777215\" itpl=\"true\"/></image></Clip>";

class PhotoTest : public MinigameFixture {
protected:
    void SetUp() override
    {
        MinigameFixture::SetUp();
        UsePlainTexture();
        bf::test::LoadClipDeclarations(PanelClipsXml().insert(7, kClips));
    }
    void TearDown() override
    {
        bf::test::LoadClipDeclarations("<clips/>");
        MinigameFixture::TearDown();
    }
    void Start(int p1 = 400, int p2 = 900)
    {
        StartPuzzle("photo_mg", "", PhotoScene(p1, p2));
        for (const auto& box : platform::GetRecordedMessageBoxes())
            if (box.text.find("font") == std::string::npos && box.text.find("map_settings") == std::string::npos)
                ADD_FAILURE() << "a message: " << box.text;
    }
    CPhotoMinigame& Photo() { return First<CPhotoMinigame>(); }
    qe::CScene& Scene() { return *window->GetTopView().GetScene(); }
    qe::CImageObject* Look(int subject, const char* look)
    {
        return Scene().GetGroupObject(qe::RecordName(std::to_string(subject + 1).c_str()))->GetImageObject(look);
    }
    bool Shown(qe::CSceneObject* object) { return !object->HasFlag(qe::ObjectHidden); }
    bool Shown(int subject, const char* look) { return Shown(Look(subject, look)); }
    qe::CSceneObject* ButtonLook(const char* look) { return Scene().GetGroupObject("bt")->GetImageObject(look); }
    qe::CClipObject& SceneClip(const char* name) { return *Scene().GetClipObject(name); }
    int BackgroundTime()
    {
        return Scene().GetGroupObject("back")->GetClipObject("anim")->GetObjects().at(0)->GetTime();
    }
    // Presses play after seeding the generator; the first pass's meeting
    // point as that seed draws it.
    float PressPlay(uint32_t seed = 11)
    {
        bf::SeedRandom(seed);
        const float expected = float(400 + bf::Random() % 500);
        bf::SeedRandom(seed);
        EXPECT_TRUE(ClickScene(kPlayX, kPlayY));
        return expected;
    }
    // The shot button pressed; whether the minigame took the press.
    bool Shoot()
    {
        const bf::CVector2 at = window->GetTopView().SceneToScreen(bf::CVector2(kShotX, kShotY));
        return Manager().OnClick(bf::CPoint(int(at.x + 0.5f), int(at.y + 0.5f)));
    }
    void Frames(int n, int ms = 16)
    {
        for (int i = 0; i < n; ++i)
            Frame(ms);
    }
    // Frames until the current subject is in the green moment.
    void ReachAligned()
    {
        for (int i = 0; i < 300 && Photo().GetSubject(Photo().GetCurrent()).GetPass() != Subject::Aligned; ++i)
            Frame();
        ASSERT_EQ(Photo().GetSubject(Photo().GetCurrent()).GetPass(), Subject::Aligned);
    }
    // Frames until the current subject's photograph has faded in.
    void FinishFade()
    {
        for (int i = 0; i < 60 && Photo().GetState() == CPhotoMinigame::PhotoTaken; ++i)
            Frame();
    }
    // The current subject photographed, its fade over.
    void Photograph()
    {
        ReachAligned();
        ASSERT_TRUE(Shoot());
        ASSERT_EQ(Photo().GetState(), CPhotoMinigame::PhotoTaken);
        FinishFade();
    }
    // 100 ms frames until the current pass is over and the next has begun.
    void LetPass()
    {
        const int current = Photo().GetCurrent();
        bool met = false;
        for (int i = 0; i < 100; ++i) {
            Frame(100);
            const Subject& subject = Photo().GetSubject(Photo().GetCurrent());
            met = met || subject.GetPass() != Subject::ComingIn;
            if (Photo().GetCurrent() != current || (met && subject.GetPass() == Subject::ComingIn))
                return;
        }
        ADD_FAILURE() << "the pass did not end";
    }
};

TEST_F(PhotoTest, APassComesInMeetsAtTheDrawnPointAndGoesOut)
{
    Start();
    EXPECT_EQ(Photo().GetState(), CPhotoMinigame::Ready);
    EXPECT_TRUE(Shown(ButtonLook("play_on")));
    EXPECT_FALSE(Shown(ButtonLook("play_off")));
    EXPECT_FALSE(Shown(ButtonLook("shot_on")));
    EXPECT_TRUE(Shown(ButtonLook("shot_off")));
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(Shown(k, "dis")) << k;
        for (const char* look : {"normal", "blue", "green", "ok"})
            EXPECT_FALSE(Shown(k, look)) << k << look;
    }
    EXPECT_EQ(Photo().GetHintObject(""), &SceneClip("flash"));
    // Before play the shot button takes nothing, nor does the pointer over it.
    EXPECT_FALSE(Shoot());
    HoverScene(kShotX, kShotY);
    EXPECT_EQ(Cursor(), bf::kCursorPointer);

    const float meeting = PressPlay();
    EXPECT_EQ(Photo().GetState(), CPhotoMinigame::Playing);
    EXPECT_FALSE(Shown(ButtonLook("play_on")));
    EXPECT_TRUE(Shown(ButtonLook("shot_on")));
    EXPECT_EQ(Photo().GetCurrent(), 0);
    const Subject& first = Photo().GetSubject(0);
    EXPECT_EQ(first.GetPass(), Subject::ComingIn);
    EXPECT_EQ(first.GetMeeting().x, meeting);
    EXPECT_EQ(first.GetMeeting().y, float(kTrackY));
    EXPECT_EQ(first.GetStart().x, -50);
    EXPECT_EQ(first.GetEnd().x, 1416);
    EXPECT_EQ(Look(0, "normal")->GetPosition().x, -50);
    EXPECT_EQ(Look(0, "blue")->GetPosition().x, 1416);
    EXPECT_TRUE(Shown(0, "normal"));
    EXPECT_TRUE(Shown(0, "blue"));
    HoverScene(kShotX, kShotY);
    EXPECT_EQ(Cursor(), bf::kCursorHand);

    // Halfway in after a second: the subject and the viewfinder close in
    // from both sides.
    Frames(10, 100);
    EXPECT_NEAR(Look(0, "normal")->GetPosition().x, (meeting - 50) / 2, 0.5f);
    EXPECT_NEAR(Look(0, "blue")->GetPosition().x, (meeting + 1416) / 2, 0.5f);
    EXPECT_NEAR(Look(0, "green")->GetPosition().x, (meeting + 1416) / 2, 0.5f);
    // They meet; the viewfinder turns green.
    ReachAligned();
    EXPECT_EQ(Look(0, "normal")->GetPosition().x, meeting);
    EXPECT_FALSE(Shown(0, "blue"));
    EXPECT_TRUE(Shown(0, "green"));
    // About 222 ms later it is blue again and both go on to the far edges.
    Frames(14);
    EXPECT_EQ(first.GetPass(), Subject::GoingOut);
    EXPECT_TRUE(Shown(0, "blue"));
    EXPECT_FALSE(Shown(0, "green"));
    Frames(10, 100);
    EXPECT_NEAR(Look(0, "normal")->GetPosition().x, (meeting + 1416) / 2, 1);
    EXPECT_NEAR(Look(0, "blue")->GetPosition().x, (meeting - 50) / 2, 1);
    // Out: the second subject comes in, the first shows its empty slot only.
    for (int i = 0; i < 20 && Photo().GetCurrent() == 0; ++i)
        Frame(100);
    EXPECT_EQ(Photo().GetCurrent(), 1);
    EXPECT_EQ(Photo().GetSubject(1).GetPass(), Subject::ComingIn);
    EXPECT_TRUE(Photo().GetSubject(0).IsToTake());
    EXPECT_TRUE(Shown(0, "dis"));
    for (const char* look : {"normal", "blue", "green", "ok"})
        EXPECT_FALSE(Shown(0, look)) << look;
    EXPECT_TRUE(Shown(1, "normal"));
}

TEST_F(PhotoTest, AShotInTheGreenMomentPhotographsAndOneOutsideIsAMiss)
{
    struct Case {
        const char* when;
        int framesAfterAligned; // negative: that many 100 ms frames into the pass
        bool photographed;
    } cases[] = {
        {"as it turns green", 0, true},
        {"at the end of the green moment", 13, true},
        {"a moment before", -19, false},
        {"a moment after", 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        PlaySounds sounds({"29_make_photo"});
        Start();
        PressPlay();
        if (c.framesAfterAligned < 0) {
            Frames(-c.framesAfterAligned, 100);
        } else {
            ReachAligned();
            Frames(c.framesAfterAligned);
        }
        const int background = BackgroundTime();
        const float x = Look(0, "normal")->GetPosition().x;
        EXPECT_TRUE(Shoot());
        EXPECT_EQ(sounds.Started(), Log{"29_make_photo"});
        EXPECT_TRUE(SceneClip("flash").IsStarted());
        EXPECT_EQ(SceneClip("flash").GetObjects().at(0)->GetTime(), 0);
        if (c.photographed) {
            EXPECT_EQ(Photo().GetState(), CPhotoMinigame::PhotoTaken);
            EXPECT_EQ(Photo().GetPhotos(), 1);
            EXPECT_FALSE(Photo().GetSubject(0).IsToTake());
            EXPECT_EQ(SceneClip("galka").GetObjects().at(0)->GetTime(), 0);
            // The photograph fades in over its slot in a third of a second
            // while the subject fades out where it stood.
            Frames(10);
            EXPECT_NEAR(Look(0, "ok")->GetAlpha(), 0.48f, 0.01f);
            EXPECT_NEAR(Look(0, "normal")->GetAlpha(), 0.52f, 0.01f);
            EXPECT_EQ(Look(0, "normal")->GetPosition().x, x);
            FinishFade();
            EXPECT_EQ(Look(0, "ok")->GetAlpha(), 1);
            EXPECT_TRUE(Shown(0, "ok"));
            for (const char* look : {"normal", "green", "dis"})
                EXPECT_EQ(Look(0, look)->GetAlpha(), 0) << look;
            EXPECT_EQ(Photo().GetCurrent(), 1);
            EXPECT_EQ(Photo().GetState(), CPhotoMinigame::Playing);
            EXPECT_EQ(Photo().GetShotButton().GetState(), Button::On);
            continue;
        }
        // A miss: the button is off, and the subject and the background
        // stand still for 150 ms.
        EXPECT_EQ(Photo().GetState(), CPhotoMinigame::ShotMissed);
        EXPECT_EQ(Photo().GetPhotos(), 0);
        EXPECT_TRUE(Photo().GetSubject(0).IsToTake());
        EXPECT_EQ(Photo().GetShotButton().GetState(), Button::OffForAWhile);
        EXPECT_FALSE(Shown(ButtonLook("shot_on")));
        EXPECT_TRUE(Shown(ButtonLook("shot_off")));
        Frames(9);
        EXPECT_EQ(Photo().GetState(), CPhotoMinigame::ShotMissed);
        EXPECT_EQ(Look(0, "normal")->GetPosition().x, x);
        EXPECT_EQ(BackgroundTime(), background);
        Frames(2);
        EXPECT_EQ(Photo().GetState(), CPhotoMinigame::Playing);
        EXPECT_NE(Look(0, "normal")->GetPosition().x, x);
        EXPECT_GT(BackgroundTime(), background);
        // The shot button turns on again a second after the miss.
        Frames(50);
        EXPECT_EQ(Photo().GetShotButton().GetState(), Button::OffForAWhile);
        Frames(2);
        EXPECT_EQ(Photo().GetShotButton().GetState(), Button::On);
        EXPECT_TRUE(Shown(ButtonLook("shot_on")));
    }
}

TEST_F(PhotoTest, ClicksOnTheOffShotButtonDoNothingEvenInTheGreenMoment)
{
    PlaySounds sounds({"29_make_photo"});
    Start();
    PressPlay();
    // A miss just before the green moment, which then comes while the
    // button is still off.
    Frames(19, 100);
    EXPECT_TRUE(Shoot());
    EXPECT_EQ(sounds.Started(), Log{"29_make_photo"});
    ReachAligned();
    EXPECT_EQ(Photo().GetShotButton().GetState(), Button::OffForAWhile);
    EXPECT_FALSE(Shoot());
    EXPECT_TRUE(sounds.Started().empty());
    EXPECT_EQ(Photo().GetState(), CPhotoMinigame::Playing);
    EXPECT_EQ(Photo().GetPhotos(), 0);
    EXPECT_TRUE(Photo().GetSubject(0).IsToTake());
}

TEST_F(PhotoTest, FivePhotographsSolveOnceTheLastFadeEnds)
{
    Start();
    PressPlay();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(Photo().GetCurrent(), k);
        ReachAligned();
        ASSERT_TRUE(Shoot());
        EXPECT_EQ(Photo().GetPhotos(), k + 1);
        if (k < 4)
            FinishFade();
    }
    // The last fade runs its third of a second before the win.
    EXPECT_FALSE(Photo().IsSolved());
    Frames(20);
    EXPECT_FALSE(Photo().IsSolved());
    EXPECT_EQ(Photo().GetState(), CPhotoMinigame::PhotoTaken);
    Frame();
    EXPECT_TRUE(Photo().IsSolved());
    EXPECT_EQ(Photo().GetState(), CPhotoMinigame::Solved);
    EXPECT_EQ(Photo().GetHintObject(""), nullptr);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Look(k, "ok")->GetAlpha(), 1) << k;
    // The background stands still once solved.
    const int background = BackgroundTime();
    EXPECT_TRUE(Won());
    EXPECT_EQ(BackgroundTime(), background);
}

TEST_F(PhotoTest, PhotographedSubjectsNeverPassAgain)
{
    Start();
    PressPlay();
    // The first and third taken, the others let pass: the second round
    // passes the second, fourth and fifth only.
    Photograph();
    EXPECT_EQ(Photo().GetCurrent(), 1);
    LetPass();
    Photograph();
    LetPass();
    EXPECT_EQ(Photo().GetCurrent(), 4);
    LetPass();
    EXPECT_EQ(Photo().GetCurrent(), 1);
    // The first stays as its photograph left it: faded out where it stood.
    EXPECT_EQ(Look(0, "normal")->GetAlpha(), 0);
    EXPECT_EQ(Look(0, "ok")->GetAlpha(), 1);
    LetPass();
    EXPECT_EQ(Photo().GetCurrent(), 3);
    // With four taken every pass is the last one's.
    Photograph();
    ASSERT_EQ(Photo().GetCurrent(), 4);
    LetPass();
    EXPECT_EQ(Photo().GetCurrent(), 1);
    Photograph();
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(Photo().GetCurrent(), 4);
        EXPECT_EQ(Photo().GetSubject(4).GetPass(), Subject::ComingIn);
        EXPECT_EQ(Look(4, "normal")->GetPosition().x, -50);
        LetPass();
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Shown(k, "ok")) << k;
}

TEST_F(PhotoTest, AreasLessThanAUnitApartMeetAtTheFirst)
{
    struct Case {
        int p1, p2;
    } cases[] = {{500, 500}, {600, 500}, {500, 501}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p2);
        Start(c.p1, c.p2);
        bf::SeedRandom(5);
        ASSERT_TRUE(ClickScene(kPlayX, kPlayY));
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_EQ(Photo().GetSubject(Photo().GetCurrent()).GetMeeting().x, float(c.p1));
            LetPass();
        }
    }
}

TEST_F(PhotoTest, EachActivationStartsOverWithEverySubjectWhole)
{
    Start();
    PressPlay();
    Photograph();
    // A miss, and the scene changes while the shot button is off.
    Frames(10, 100);
    ASSERT_TRUE(Shoot());
    Frames(30);
    Reactivate();
    EXPECT_EQ(Photo().GetState(), CPhotoMinigame::Ready);
    EXPECT_EQ(Photo().GetPhotos(), 0);
    EXPECT_TRUE(Shown(ButtonLook("play_on")));
    EXPECT_TRUE(Shown(ButtonLook("shot_off")));
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(Photo().GetSubject(k).IsToTake()) << k;
        EXPECT_FALSE(Shown(k, "ok")) << k;
        EXPECT_TRUE(Shown(k, "dis")) << k;
        for (const char* look : {"normal", "green", "dis", "ok"})
            EXPECT_EQ(Look(k, look)->GetAlpha(), -1) << k << look;
    }
    // The first subject, photographed before, passes again in full.
    PressPlay();
    EXPECT_EQ(Photo().GetCurrent(), 0);
    EXPECT_TRUE(Shown(0, "normal"));
    ReachAligned();
    EXPECT_TRUE(Shown(0, "green"));
    // A new miss keeps the button off for a whole second, whatever the
    // one before the change left of it.
    Frames(15);
    ASSERT_TRUE(Shoot());
    ASSERT_EQ(Photo().GetState(), CPhotoMinigame::ShotMissed);
    Frames(61);
    EXPECT_EQ(Photo().GetShotButton().GetState(), Button::OffForAWhile);
    Frames(2);
    EXPECT_EQ(Photo().GetShotButton().GetState(), Button::On);
}

TEST_F(PhotoTest, TheHintsSkipSolvesAtOnce)
{
    Start();
    PressPlay();
    Frames(5, 100);
    Skip();
    EXPECT_TRUE(Photo().IsSolved());
    EXPECT_FALSE(Shoot());
    EXPECT_TRUE(Won());
}

} // namespace
} // namespace game::test
