#pragma once
// A camera timing game. Once play is pressed, five subjects take turns to
// pass: the subject's picture ("normal" of group "1".."5") slides in from
// the left edge while the viewfinder ("blue") slides in from the right;
// where they meet, at a random x between the areas "p1" and "p2", the
// viewfinder turns green for about 222 ms, and a press of the shot button
// then photographs the subject: its taken photograph ("ok") fades in over
// its empty slot ("dis"), and the subject never passes again. A shot at any
// other moment is a miss: the shot button is off for a second and the
// subject and the background clip stand still for 150 ms. Five photographs
// solve the puzzle once the last fade has ended.
//
// Every picture is a scene object that the scene draws; the minigame only
// moves, shows, hides and fades them. Nothing is saved and every activation
// starts over from the play button with all five subjects to take. Main
// thread only.
#include <array>

#include "core/Geometry.h"
#include "game/play/Minigame.h"
#include "game/profile/DesignSize.h"

namespace qe {
class CClipObject;
class CGroupObject;
class CImageObject;
class CSceneObject;
} // namespace qe

namespace game {

class CPhotoMinigame : public CMinigame {
public:
    enum State { Solved = 0, Ready = 1, Playing = 2, PhotoTaken = 3, ShotMissed = 4 };
    static constexpr int kSubjects = 5;
    static constexpr int kPhotosToWin = 5;
    // How long the scene stands still after a miss.
    static constexpr int kMissPause = 150;
    // The width of the screen the subjects cross, edge to edge.
    static constexpr float kTrackWidth = kDesignWidth;

    // One subject and its pictures.
    class CSubject {
    public:
        enum Pass { Idle = 0, ComingIn = 1, GoingOut = 2, Aligned = 3, JustTaken = 4 };
        // Passes a second: coming in and going out take 2 s each, the
        // aligned moment 1/4.5 s, the photograph's fade 1/3 s.
        static constexpr float kMoveSpeed = 0.5f;
        static constexpr float kAlignedSpeed = 4.5f;
        static constexpr float kFadeSpeed = 3;

        void Init(qe::CGroupObject& group);
        // To take again; only the empty slot shows, every fade undone.
        void Reset();
        // Back to the empty slot, unless the subject has been photographed.
        void Hide();
        // A pass towards the meeting point x.
        void StartPass(float meetingX);
        void Photograph();
        void Step(float seconds);

        int GetPass() const { return m_Pass; }
        bool IsToTake() const { return m_ToTake; }
        const bf::CVector2& GetStart() const { return m_Start; }
        const bf::CVector2& GetEnd() const { return m_End; }
        const bf::CVector2& GetMeeting() const { return m_Meeting; }

    private:
        // progress + speed x seconds, at most 1; true once it reached 1.
        bool Advance(float speed, float seconds);
        // The subject and the viewfinder between their own ends.
        void Place(const bf::CVector2& subjectFrom, const bf::CVector2& subjectTo, const bf::CVector2& finderFrom,
                   const bf::CVector2& finderTo);

        int m_Pass = Idle;
        qe::CImageObject* m_Green = nullptr;
        qe::CImageObject* m_Blue = nullptr;
        qe::CImageObject* m_Normal = nullptr;
        qe::CImageObject* m_Empty = nullptr;
        qe::CImageObject* m_Taken = nullptr;
        bf::CVector2 m_Start;
        bf::CVector2 m_End;
        bf::CVector2 m_Meeting;
        float m_Progress = 0;
        bool m_ToTake = true;
    };

    // A button with an on and an off look; after a miss it stays off for
    // kOffTime and then turns on by itself.
    class CButton {
    public:
        enum Look { On = 0, Off = 1, OffForAWhile = 2 };
        static constexpr int kOffTime = 1000;

        void Init(qe::CImageObject* on, qe::CImageObject* off);
        // Shows the look; every new look starts its own time.
        void SetState(int state);
        void Update(int delta);
        bool HitTest(const bf::CPoint& point) const;
        int GetState() const { return m_State; }

    private:
        int m_State = On;
        qe::CImageObject* m_On = nullptr;
        qe::CImageObject* m_Off = nullptr;
        int m_Timer = 0;
    };

    void Init() override;
    void Activate(qe::CSceneView& view) override;
    void ReportSolved() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Update() override;
    void Draw(bf::CRenderer&) override {}
    bool OnMouseDown(const bf::CPoint&) override { return true; }
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseUp(const bf::CPoint&) override { return true; }
    bool OnMouseMove(const bf::CPoint& point) override;

    // The x at which the next pass meets: p1 plus a random part of the span
    // to p2; p1 itself when the span is below one unit.
    float DrawMeetingX() const;

    int GetState() const { return m_State; }
    int GetCurrent() const { return m_Current; }
    int GetPhotos() const { return m_Photos; }
    bool IsSolved() const { return m_Solved; }
    const CSubject& GetSubject(int index) const { return m_Subjects[size_t(index)]; }
    const CButton& GetPlayButton() const { return m_PlayButton; }
    const CButton& GetShotButton() const { return m_ShotButton; }

private:
    void NextSubject();
    CSubject& Current() { return m_Subjects[size_t(m_Current)]; }
    // The "anim" clip's animation stands still or goes on.
    void HoldBackground(bool hold);

    int m_State = Ready;
    std::array<CSubject, kSubjects> m_Subjects;
    int m_Current = -1;
    int m_Photos = 0;
    int m_MissTimer = 0;
    float m_Left = 0;
    float m_Right = 0;
    CButton m_PlayButton;
    CButton m_ShotButton;
    qe::CClipObject* m_Tick = nullptr;
    qe::CClipObject* m_Flash = nullptr;
    qe::CClipObject* m_Background = nullptr;
    qe::CSceneView* m_View = nullptr;
    bool m_Solved = false;
};

} // namespace game
