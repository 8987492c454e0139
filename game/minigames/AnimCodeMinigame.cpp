/*
 * Runs a lock whose wheels are turned by clicks. Init reads the puzzle's arguments and binds each
 * wheel to a click area and a set of frame images, so it has to run before the other calls.
 * OnClick turns a wheel one frame and starts its roll; Update times the roll, turns the wheel
 * again when it ends and then compares the entered number with the key.
 */
#include "game/minigames/AnimCodeMinigame.h"

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CAnimCodeMinigame::Wheel::Step()
{
    // Wraps after the last frame: with 20 frames, 18 goes to 19 and then to 0. An empty set stays
    // at 0 instead of dividing by zero.
    frame = frames.GetCount() > 0 ? (frame + 1) % frames.GetCount() : 0;
    frames.Show(frame);
}

void CAnimCodeMinigame::Init()
{
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "key"))
            m_Key = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "bt_sound"))
            m_Sound = value;
        else if (ArgumentKeyMatches(key, "count"))
            m_WheelCount = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "frames"))
            m_Frames = ArgumentInt(value);
    });
    // The wheel count indexes m_Wheels and the local array in EnteredValue, so it has to be
    // limited before the loop below.
    m_WheelCount = ClampCount(*this, "count", m_WheelCount, 1, kMaxWheels);
    m_Frames = ClampCount(*this, "frames", m_Frames, 1, kMaxFrames);
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* areas = scene.GetGroupObject("bt_areas");
    for (int j = 0; j < m_WheelCount; ++j) {
        Wheel& wheel = m_Wheels[size_t(j)];
        // Wheels are named from 1 and frames from 0: the first wheel takes area "1" and the images
        // "0", "1" and so on of group "1".
        const qe::RecordName name = NumberedName("", j + 1);
        wheel.area = areas->GetAreaObject(name);
        qe::CGroupObject* group = scene.GetGroupObject(name);
        wheel.frames.Clear();
        for (int k = 0; k < m_Frames; ++k)
            wheel.frames.Add(group->GetImageObject(NumberedName("", k)));
        wheel.frame = 0;
        wheel.frames.Show(0);
    }
    m_Solved = false;
}

qe::CSceneObject* CAnimCodeMinigame::GetHintObject(const qe::RecordName&)
{
    if (m_Solved)
        return nullptr;
    // Wheels past the end of the key's decimal text are due at frame 0.
    const qe::RecordName digits = NumberedName("", m_Key);
    // Picks the first wheel that is off its digit: with key 407 and frames 4, 1, 7 that is the
    // second wheel.
    for (int j = 0; j < m_WheelCount; ++j) {
        const int due = DigitAt(digits, j);
        if (m_Wheels[size_t(j)].frame != (due < 0 ? 0 : due))
            return m_Wheels[size_t(j)].area;
    }
    return nullptr;
}

void CAnimCodeMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    ReportSolvedToQuest();
    m_Solved = true;
}

void CAnimCodeMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    for (int j = 0; j < m_WheelCount; ++j) {
        m_Wheels[size_t(j)].frame = 0;
        m_Wheels[size_t(j)].frames.Show(0);
    }
}

void CAnimCodeMinigame::Update()
{
    if (m_Solved)
        return;
    // The loop rebuilds the flag from the rolls, so the old value is kept to notice the update in
    // which the last roll ends.
    const bool wasAnimating = m_Animating;
    m_Animating = false;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    for (Wheel& wheel : m_Wheels) {
        if (wheel.roll.Step(delta, kStepTime + 1))
            wheel.Step();
        m_Animating = m_Animating || wheel.roll.IsRunning();
    }
    // The number is tested once, as the rolling stops. A negative key, the default without a "key"
    // argument, never opens the lock.
    if (wasAnimating && !m_Animating && m_Key >= 0 && EnteredValue() == m_Key)
        ReportSolved();
}

int CAnimCodeMinigame::WheelAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (int j = 0; j < m_WheelCount; ++j)
        if (!m_Wheels[size_t(j)].roll.IsRunning() && m_Wheels[size_t(j)].area->HitTest(scene))
            return j;
    return -1;
}

bool CAnimCodeMinigame::OnClick(const bf::CPoint& point)
{
    if (m_Animating || m_Solved)
        return false;
    const int j = WheelAt(point);
    if (j < 0)
        return false;
    PlayClickSound(m_Sound);
    Wheel& wheel = m_Wheels[size_t(j)];
    wheel.Step();
    wheel.roll.Start();
    // Rolling from the click on, so that a roll ending within the next
    // update (a long frame) is still seen to end and checked.
    m_Animating = true;
    return true;
}

bool CAnimCodeMinigame::OnMouseMove(const bf::CPoint& point)
{
    if (m_Animating || m_Solved)
        return false;
    return ShowHandIf(WheelAt(point) >= 0);
}

// Ten wheels can give a ten-digit number, more than 32 bits hold, hence the wide result.
int64_t CAnimCodeMinigame::EnteredValue() const
{
    int frames[kMaxWheels];
    for (int j = 0; j < m_WheelCount; ++j)
        frames[j] = m_Wheels[size_t(j)].frame;
    return DecimalValue(frames, m_WheelCount);
}

} // namespace game
