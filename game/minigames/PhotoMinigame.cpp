/*
 * Runs the passes, the shots and the count of photographs as two nested state machines. The
 * minigame's m_State decides in Update and OnClick whether the current subject moves, and the
 * subject's own m_Pass says how far its pass has got; a pass that falls back to Idle is the signal
 * for NextSubject or, after the last photograph, ReportSolved. Init must bind the scene objects
 * before Activate, which resets the subjects and waits for the play button.
 */
#include "game/minigames/PhotoMinigame.h"

#include <algorithm>

#include "core/Random.h"
#include "core/TimeManager.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "quest/AreaObject.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

const qe::RecordName kShotSound("29_make_photo");

void MoveTo(qe::CSceneObject* object, const bf::CVector2& at)
{
    object->SetPosition(at.x, at.y);
}

// from + (to - from) x progress.
bf::CVector2 Between(const bf::CVector2& from, const bf::CVector2& to, float progress)
{
    return from.Add(to.Subtract(from).Multiply(progress));
}

} // namespace

void CPhotoMinigame::CSubject::Init(qe::CGroupObject& group)
{
    m_Green = group.GetImageObject("green");
    m_Blue = group.GetImageObject("blue");
    m_Normal = group.GetImageObject("normal");
    m_Empty = group.GetImageObject("dis");
    m_Taken = group.GetImageObject("ok");
}

void CPhotoMinigame::CSubject::Reset()
{
    // Has to come before Hide, which leaves a subject that is no longer to take untouched.
    m_ToTake = true;
    m_Pass = Idle;
    m_Progress = 0;
    // A photograph's fade leaves its pictures see-through; a new round
    // shows them whole again.
    for (qe::CImageObject* image : {m_Green, m_Blue, m_Normal, m_Empty, m_Taken})
        image->SetAlpha(-1);
    Hide();
}

void CPhotoMinigame::CSubject::Hide()
{
    if (!m_ToTake)
        return;
    for (qe::CImageObject* image : {m_Normal, m_Blue, m_Green, m_Taken})
        ShowIf(image, false);
    ShowIf(m_Empty, true);
}

void CPhotoMinigame::CSubject::StartPass(float meetingX)
{
    m_Pass = ComingIn;
    m_Progress = 0;
    const float y = m_Normal->GetPosition().y;
    // The pass runs from half a picture's width before the left edge to as much past the right:
    // with a width of 200, from x -100 to kTrackWidth + 100. The viewfinder takes the same two
    // points in reverse.
    const float half = m_Normal->GetSize().x / 2;
    m_Meeting = bf::CVector2(meetingX, y);
    m_Start = bf::CVector2(-half, y);
    m_End = bf::CVector2(kTrackWidth + half, y);
    MoveTo(m_Normal, m_Start);
    MoveTo(m_Blue, m_End);
    ShowIf(m_Normal, true);
    ShowIf(m_Blue, true);
}

void CPhotoMinigame::CSubject::Photograph()
{
    m_Pass = JustTaken;
    // From here on Hide skips this subject and NextSubject passes it over, so its taken picture
    // stays in view.
    m_ToTake = false;
    m_Progress = 0;
    ShowIf(m_Taken, true);
    ShowIf(m_Empty, true);
}

bool CPhotoMinigame::CSubject::Advance(float speed, float seconds)
{
    // The cap makes the last step land on the end point, however long the frame was. At kMoveSpeed
    // a 20 ms frame adds 0.01.
    m_Progress = std::min(m_Progress + speed * seconds, 1.0f);
    return m_Progress >= 1;
}

void CPhotoMinigame::CSubject::Place(const bf::CVector2& subjectFrom, const bf::CVector2& subjectTo,
                                     const bf::CVector2& finderFrom, const bf::CVector2& finderTo)
{
    MoveTo(m_Normal, Between(subjectFrom, subjectTo, m_Progress));
    const bf::CVector2 finder = Between(finderFrom, finderTo, m_Progress);
    MoveTo(m_Blue, finder);
    // The green viewfinder moves along while hidden, so swapping it with the blue one at the
    // meeting causes no jump.
    MoveTo(m_Green, finder);
}

void CPhotoMinigame::CSubject::Step(float seconds)
{
    switch (m_Pass) {
    case ComingIn: {
        const bool met = Advance(kMoveSpeed, seconds);
        Place(m_Start, m_Meeting, m_End, m_Meeting);
        if (met) {
            m_Pass = Aligned;
            ShowIf(m_Blue, false);
            ShowIf(m_Green, true);
            m_Progress = 0;
        }
        break;
    }
    // Nothing is placed in this pass; m_Progress serves only as a timer, and it goes back to 0
    // because the next pass reads it as a position.
    case Aligned:
        if (Advance(kAlignedSpeed, seconds)) {
            m_Pass = GoingOut;
            ShowIf(m_Blue, true);
            ShowIf(m_Green, false);
            m_Progress = 0;
        }
        break;
    case GoingOut: {
        const bool out = Advance(kMoveSpeed, seconds);
        // The two cross and leave at the opposite edges.
        Place(m_Meeting, m_End, m_Meeting, m_Start);
        if (out) {
            m_Pass = Idle;
            m_Progress = 0;
            ShowIf(m_Taken, true);
            m_Taken->SetAlpha(0);
        }
        break;
    }
    case JustTaken: {
        const bool faded = Advance(kFadeSpeed, seconds);
        // A cross-fade: at progress 0.25 these stand at alpha 0.75 and the taken picture at 0.25.
        // The blue viewfinder is left out because it was hidden when the pass became Aligned.
        for (qe::CImageObject* image : {m_Green, m_Normal, m_Empty})
            image->SetAlpha(1 - m_Progress);
        m_Taken->SetAlpha(m_Progress);
        if (faded) {
            m_Pass = Idle;
            m_Progress = 0;
        }
        break;
    }
    default:
        break;
    }
}

void CPhotoMinigame::CButton::Init(qe::CImageObject* on, qe::CImageObject* off)
{
    m_On = on;
    m_Off = off;
}

void CPhotoMinigame::CButton::SetState(int state)
{
    m_State = state;
    // A miss always keeps the button off for the whole time.
    m_Timer = 0;
    if (!m_On || !m_Off)
        return;
    ShowIf(m_On, state == On);
    ShowIf(m_Off, state != On);
}

void CPhotoMinigame::CButton::Update(int delta)
{
    // A plain Off does not time out; it lasts until another SetState.
    if (m_State != OffForAWhile)
        return;
    m_Timer += delta;
    if (m_Timer >= kOffTime)
        SetState(On);
}

bool CPhotoMinigame::CButton::HitTest(const bf::CPoint& point) const
{
    return m_On && m_On->HitTest(point);
}

void CPhotoMinigame::Init()
{
    qe::CScene& scene = *GetScene();
    for (int k = 0; k < kSubjects; ++k) {
        CSubject& subject = m_Subjects[size_t(k)];
        subject.Init(*scene.GetGroupObject(NumberedName("", k + 1)));
        subject.Reset();
    }
    m_Left = scene.GetAreaObject("p1")->GetPosition().x;
    m_Right = scene.GetAreaObject("p2")->GetPosition().x;
    qe::CGroupObject* buttons = scene.GetGroupObject("bt");
    m_PlayButton.Init(buttons->GetImageObject("play_on"), buttons->GetImageObject("play_off"));
    m_ShotButton.Init(buttons->GetImageObject("shot_on"), buttons->GetImageObject("shot_off"));
    m_Tick = scene.GetClipObject("galka");
    m_Flash = scene.GetClipObject("flash");
    m_Background = scene.GetGroupObject("back")->GetClipObject("anim");
}

void CPhotoMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    m_State = Ready;
    m_Photos = 0;
    m_Current = 0;
    m_PlayButton.SetState(CButton::On);
    m_ShotButton.SetState(CButton::Off);
    m_Solved = false;
    for (CSubject& subject : m_Subjects)
        subject.Reset();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

void CPhotoMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    HoldBackground(true);
    // Set before the quest is told, so that a call back into this method returns at once.
    m_Solved = true;
    m_State = Solved;
    ReportSolvedToQuest();
}

qe::CSceneObject* CPhotoMinigame::GetHintObject(const qe::RecordName&)
{
    return m_Solved ? nullptr : m_Flash;
}

void CPhotoMinigame::HoldBackground(bool hold)
{
    if (hold)
        m_Background->GetClip().Pause();
    else
        m_Background->GetClip().Play();
}

float CPhotoMinigame::DrawMeetingX() const
{
    // With p1 at 300 and p2 at 700 the span is 400 and the remainder stays below it, so 700 itself
    // is not drawn. The test below also keeps the remainder from dividing by zero.
    const int span = int(m_Right - m_Left);
    if (span < 1)
        return m_Left;
    return m_Left + float(bf::Random() % span);
}

void CPhotoMinigame::NextSubject()
{
    // m_Current is -1 on the first pass after play, when there is no subject to put away.
    if (m_Current >= 0 && m_Current < kSubjects)
        Current().Hide();
    // At least one step; a round in which every subject is taken is over
    // before it gets here.
    for (int step = 0; step < kSubjects; ++step) {
        // From -1 this gives 0, and from 4 it wraps to 0. With one subject left, the fifth step
        // comes back to that same subject.
        m_Current = (m_Current + 1) % kSubjects;
        if (!Current().IsToTake())
            continue;
        Current().StartPass(DrawMeetingX());
        m_State = Playing;
        return;
    }
}

void CPhotoMinigame::Update()
{
    if (m_Solved)
        return;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // Runs during the pause after a miss as well, so the button's off time includes that pause:
    // about 850 ms of it remain when play resumes.
    m_ShotButton.Update(delta);
    const float seconds = float(delta) / 1000;
    switch (m_State) {
    case Playing:
        Current().Step(seconds);
        if (Current().GetPass() == CSubject::Idle)
            NextSubject();
        break;
    case PhotoTaken:
        Current().Step(seconds);
        if (Current().GetPass() != CSubject::Idle)
            break;
        if (m_Photos >= kPhotosToWin)
            ReportSolved();
        else
            NextSubject();
        break;
    case ShotMissed:
        // The current subject gets no Step here, which is what holds it still. The timer starts at
        // 1, so 150 ms of frames make 151 and end the pause.
        m_MissTimer += delta;
        if (m_MissTimer > kMissPause) {
            m_State = Playing;
            HoldBackground(false);
        }
        break;
    default:
        break;
    }
}

bool CPhotoMinigame::OnClick(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    const bf::CPoint scene = ScenePoint(m_View, point);
    if (m_State == Ready) {
        if (!m_PlayButton.HitTest(scene))
            return false;
        m_PlayButton.SetState(CButton::Off);
        m_ShotButton.SetState(CButton::On);
        m_State = Playing;
        m_Background->Play();
        m_Current = -1;
        NextSubject();
        return true;
    }
    // During a photograph's fade the shot button is still on, but the state test refuses the
    // press, so one pass cannot count twice.
    if (m_State != Playing || m_ShotButton.GetState() != CButton::On || !m_ShotButton.HitTest(scene))
        return false;
    m_Flash->Play();
    PlayClickSound(kShotSound);
    if (Current().GetPass() == CSubject::Aligned) {
        Current().Photograph();
        m_State = PhotoTaken;
        ++m_Photos;
        m_Tick->Play();
        return true;
    }
    m_ShotButton.SetState(CButton::OffForAWhile);
    HoldBackground(true);
    m_MissTimer = 1;
    m_State = ShotMissed;
    return true;
}

bool CPhotoMinigame::OnMouseMove(const bf::CPoint& point)
{
    if (m_State != Playing)
        return false;
    return ShowHandIf(m_ShotButton.HitTest(ScenePoint(m_View, point)));
}

} // namespace game
