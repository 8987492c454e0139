/*
 * Steps numbered wheels on clicks and compares their indices with a key. Init reads the arguments
 * and binds each wheel to an area and a set of symbol images, so it must run before the other
 * methods use those pointers. A click is mapped to a wheel, advances it and then tests the whole
 * code. A match sets the solved flag, which makes OnClick refuse later clicks and which only Init
 * clears.
 */
#include "game/minigames/CodeMinigame.h"

#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CCodeMinigame::Wheel::Reset()
{
    index = 0;
    symbols.Show(0);
}

void CCodeMinigame::Wheel::Advance()
{
    // Wraps after the last symbol, so with 10 symbols index 9 goes to 0; an empty set stays at 0
    // instead of dividing by zero.
    index = symbols.GetCount() > 0 ? (index + 1) % symbols.GetCount() : 0;
    symbols.Show(index);
}

void CCodeMinigame::Init()
{
    bool fromZero = true;
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "count"))
            m_WheelCount = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "key"))
            m_Key = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "bt_sound"))
            m_Sound = value;
        else if (ArgumentKeyMatches(key, "num"))
            m_Symbols = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "from_zero"))
            fromZero = ArgumentInt(value) != 0;
    });
    m_WheelCount = ClampCount(*this, "count", m_WheelCount, 1, kMaxWheels);
    m_Symbols = ClampCount(*this, "num", m_Symbols, 1, kMaxSymbols);
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* areas = scene.GetGroupObject("bt_areas");
    // Only the image names shift: with from_zero 0 the first image is number 1, yet its index, and
    // so its digit in the code, is still 0.
    const int first = fromZero ? 0 : 1;
    for (int j = 0; j < m_WheelCount; ++j) {
        Wheel& wheel = m_Wheels[size_t(j)];
        const qe::RecordName name = NumberedName("", j + 1);
        wheel.area = areas->GetAreaObject(name);
        qe::CGroupObject* group = scene.GetGroupObject(name);
        wheel.symbols.Clear();
        for (int k = 0; k < m_Symbols; ++k)
            wheel.symbols.Add(group->GetImageObject(NumberedName("", first + k)));
        wheel.Reset();
    }
    m_Solved = false;
}

qe::CSceneObject* CCodeMinigame::GetHintObject(const qe::RecordName&)
{
    return m_Solved ? nullptr : m_Wheels[0].area;
}

void CCodeMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    for (int j = 0; j < m_WheelCount; ++j)
        m_Wheels[size_t(j)].Reset();
}

int CCodeMinigame::WheelAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (int j = 0; j < m_WheelCount; ++j)
        if (m_Wheels[size_t(j)].area->HitTest(scene))
            return j;
    return -1;
}

bool CCodeMinigame::OnClick(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    const int j = WheelAt(point);
    if (j < 0)
        return false;
    PlayClickSound(m_Sound);
    m_Wheels[size_t(j)].Advance();
    // Tested only after a turn: a key of 0 matches the reset wheels, but a wheel must go all the
    // way round before it counts.
    if (IsCodeRight()) {
        m_Solved = true;
        ReportSolvedToQuest();
    }
    return true;
}

bool CCodeMinigame::OnMouseMove(const bf::CPoint& point)
{
    return ShowHandIf(WheelAt(point) >= 0);
}

bool CCodeMinigame::IsCodeRight() const
{
    int digits[kMaxWheels];
    for (int j = 0; j < m_WheelCount; ++j)
        digits[j] = m_Wheels[size_t(j)].index;
    // Wheels at 3, 0 and 5 read as 305. Without a key argument m_Key stays -1 and no position
    // solves the puzzle.
    return m_Key >= 0 && DecimalValue(digits, m_WheelCount) == m_Key;
}

} // namespace game
