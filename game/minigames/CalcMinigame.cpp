/*
 * Checks three digit wheels against a list of equations, held as operation codes and answers
 * indexed by m_Level. A click turns a wheel and tests the equation; a true one goes through
 * CompleteLevel, which raises the level and starts a lock sliding. Update moves that lock and, at
 * the end of the slide, calls ShowLevel, which sets all the looks for the new level. After the
 * last equation the solve is reported at once, with no slide.
 */
#include "game/minigames/CalcMinigame.h"

#include <algorithm>

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

// Sets the stored digit and its image together. EquationHolds reads only the stored digit, so
// changing one without the other would make the screen disagree with the check.
void CCalcMinigame::Wheel::Show(int shown)
{
    digit = shown;
    digits.Show(shown);
}

// The code is the first operation times 3 plus the second, with 0 for plus, 1 for minus and 2 for
// times. Code 7 is 2 * 3 + 1, which gives a * b - c.
int CCalcMinigame::Evaluate(int code, int a, int b, int c)
{
    switch (code) {
    case 0: return a + b + c;
    case 1: return a + b - c;
    case 2: return a + b * c;
    case 3: return a - b + c;
    case 4: return a - b - c;
    case 5: return a - b * c;
    case 6: return a * b + c;
    case 7: return a * b - c;
    case 8: return a * b * c;
    default: return 0;
    }
}

void CCalcMinigame::Init()
{
    m_WheelSound = qe::RecordName();
    m_LockSound = qe::RecordName();
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        // A "bt_sound2" entry answers to both words and so sets both sounds.
        if (ArgumentKeyMatches(key, "bt_sound"))
            m_WheelSound = value;
        if (ArgumentKeyMatches(key, "bt_sound2"))
            m_LockSound = value;
    });
    // The equations are a + b * c = 16, a * b - c = 26 and a + b * c = 40; digits such as 4, 3, 4
    // solve the first. The codes must agree with the sign images chosen in ShowLevel, and each
    // answer also names its image in the "otvet" group.
    m_Codes = {2, 7, 2};
    m_Answers = {16, 26, 40};
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* areas = scene.GetGroupObject("areas");
    for (int j = 0; j < kWheels; ++j) {
        Wheel& wheel = m_Wheels[size_t(j)];
        const qe::RecordName name = NumberedName("", j + 1);
        wheel.area = areas->GetAreaObject(name);
        qe::CGroupObject* group = scene.GetGroupObject(name);
        wheel.digits.Clear();
        for (int d = 0; d < 10; ++d)
            wheel.digits.Add(group->GetImageObject(NumberedName("", d)));
    }
    for (int k = 0; k < 2; ++k) {
        Lock& lock = m_Locks[size_t(k)];
        lock.image = scene.GetImageObject(NumberedName("", k + 1, "_lock"));
        lock.home = lock.image->GetPosition();
        lock.open = scene.GetImageObject(NumberedName("", k + 1, "_open"));
    }
    qe::CGroupObject* sign1 = scene.GetGroupObject("znaki1");
    m_Sign1.Clear();
    m_Sign1.Add(sign1->GetImageObject("plus"));
    m_Sign1.Add(sign1->GetImageObject("mult"));
    qe::CGroupObject* sign2 = scene.GetGroupObject("znaki2");
    m_Sign2.Clear();
    m_Sign2.Add(sign2->GetImageObject("mult"));
    m_Sign2.Add(sign2->GetImageObject("minus"));
    qe::CGroupObject* answers = scene.GetGroupObject("otvet");
    m_Answer.Clear();
    for (int answer : m_Answers)
        m_Answer.Add(answers->GetImageObject(NumberedName("", answer)));
    m_Sliding = nullptr;
    m_Level = 0;
    ShowLevel(0);
}

void CCalcMinigame::RestartTransientState()
{
    // The slide is dropped before the looks are reset; otherwise Update would go on moving a lock
    // that ShowLevel has just put home.
    m_Sliding = nullptr;
    m_Progress = 0;
    m_Level = 0;
    ShowLevel(0);
}

void CCalcMinigame::ShowLevel(int level)
{
    for (int k = 0; k < 2; ++k) {
        const Lock& lock = m_Locks[size_t(k)];
        lock.image->SetPosition(lock.home.x, lock.home.y);
        // Lock k stays up until equation k is solved: at level 1 the first lock gives way to its
        // open mark, while the second is still shown.
        ShowIf(lock.image, level <= k);
        ShowIf(lock.open, level > k);
    }
    const int look = level == 1 ? 1 : 0;
    m_Sign1.Show(look);
    m_Sign2.Show(look);
    m_Answer.Show(level);
    for (Wheel& wheel : m_Wheels)
        wheel.Show(0);
}

qe::CSceneObject* CCalcMinigame::FindHintObject(const qe::RecordName&)
{
    return m_Wheels[0].area;
}

int CCalcMinigame::WheelAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(GetView(), point);
    for (int j = 0; j < kWheels; ++j)
        if (m_Wheels[size_t(j)].area->HitTest(scene))
            return j;
    return -1;
}

bool CCalcMinigame::EquationHolds() const
{
    // After the last equation the level equals kLevels, and the codes and answers have no entry
    // for it.
    if (m_Level >= kLevels)
        return false;
    const int value = Evaluate(m_Codes[size_t(m_Level)], m_Wheels[0].digit, m_Wheels[1].digit, m_Wheels[2].digit);
    return value == m_Answers[size_t(m_Level)];
}

bool CCalcMinigame::OnClick(const bf::CPoint& point)
{
    if (IsSolved())
        return false;
    // The level has already gone up while the wheels still show the old digits, so a click during
    // the slide is taken but must not turn or check anything.
    if (m_Sliding)
        return true;
    const int j = WheelAt(point);
    if (j < 0)
        return false;
    PlayClickSound(m_WheelSound);
    Wheel& wheel = m_Wheels[size_t(j)];
    wheel.Show((wheel.digit + 1) % 10);
    if (EquationHolds())
        CompleteLevel();
    return true;
}

void CCalcMinigame::CompleteLevel()
{
    ++m_Level;
    m_Progress = 0;
    // Two locks serve three equations, so the last one has nothing to slide and must leave before
    // the lock lookup below.
    if (m_Level >= kLevels) {
        ReportSolved();
        return;
    }
    PlayClickSound(m_LockSound);
    // The level was raised above, hence the minus 1: solving the first equation makes it 1 and
    // slides lock 0.
    m_Sliding = m_Locks[size_t(m_Level - 1)].image;
    m_SlideStart = m_Sliding->GetPosition();
}

void CCalcMinigame::Update()
{
    if (!m_Sliding)
        return;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // A frame of 50 ms adds 50 / 500 = 0.1, which moves the lock 12.8 units. The cap at 1 keeps a
    // long frame from carrying it past the full 128.
    m_Progress = std::min(m_Progress + float(delta) / kSlideTime, 1.0f);
    m_Sliding->SetPosition(m_SlideStart.x + kSlideLength * m_Progress, m_SlideStart.y);
    if (m_Progress < 1)
        return;
    // The digits that made the equation stay up through the slide and go
    // back to 0 with the next equation's signs and answer.
    m_Progress = 0;
    m_Sliding = nullptr;
    ShowLevel(m_Level);
}

bool CCalcMinigame::OnMouseMove(const bf::CPoint& point)
{
    return ShowHandIf(WheelAt(point) >= 0);
}

} // namespace game
