/*
 * Checks that numbered buttons are pressed in a given order. Setup binds each button's area and
 * its two images and is run by both Init and Activate, while only Init clears m_Solved. OnClick
 * turns the point into a button index, shows that button down and passes the press to m_Order,
 * which judges it. A wrong press only starts m_Release; Update later raises the buttons and
 * restarts the order.
 */
#include "game/minigames/SequenceOfButtons.h"

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CSequenceOfButtons::Setup()
{
    qe::RecordName key;
    bool cross = false;
    ForEachArgument(*this, [&](const qe::RecordName& name, const qe::RecordName& value) {
        if (ArgumentKeyMatches(name, "count"))
            m_Count = ArgumentInt(value);
        else if (ArgumentKeyMatches(name, "key"))
            key = value;
        else if (ArgumentKeyMatches(name, "cross"))
            cross = ArgumentInt(value) != 0;
        else if (ArgumentKeyMatches(name, "bt_sound"))
            m_Sound = value;
    });
    // The clamp keeps the count within m_Buttons, which holds kMaxButtons entries. It must come
    // before the lookup loop, which indexes by it.
    m_Count = ClampCount(*this, "count", m_Count, 1, kMaxButtons);
    m_Order.SetKey(key);
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* areas = scene.GetGroupObject("bt_areas");
    qe::CGroupObject* ups = scene.GetGroupObject("bt_def");
    // With "cross" set, both looks come from "bt_def", the down images as "down_1", "down_2" and
    // so on. Otherwise "bt_down" holds them under the same plain numbers as the up images.
    qe::CGroupObject* downs = cross ? ups : scene.GetGroupObject("bt_down");
    for (int k = 1; k <= m_Count; ++k) {
        CButton& button = m_Buttons[size_t(k - 1)];
        const qe::RecordName name = NumberedName("", k);
        button.area = areas->GetAreaObject(name);
        button.up = ups->GetImageObject(name);
        button.down = downs->GetImageObject(cross ? NumberedName("down_", k) : name);
    }
    ReleaseAll();
}

void CSequenceOfButtons::Init()
{
    m_Sound = qe::RecordName();
    Setup();
    m_Solved = false;
}

qe::CSceneObject* CSequenceOfButtons::GetHintObject(const qe::RecordName&)
{
    if (m_Solved)
        return nullptr;
    const int due = m_Order.Due(true);
    // The order counts buttons from 1 and the array from 0. A number outside 1 to m_Count gives no
    // hint.
    return due >= 1 && due <= m_Count ? m_Buttons[size_t(due - 1)].area : nullptr;
}

void CSequenceOfButtons::ReportSolved()
{
    m_Solved = true;
    ReportSolvedToQuest();
}

void CSequenceOfButtons::Activate(qe::CSceneView& view)
{
    m_View = &view;
    m_Release.Stop();
    Setup();
}

void CSequenceOfButtons::Update()
{
    if (m_Solved)
        return;
    if (m_Release.Step(bf::CTimeManager::GetInstance().GetFrameDelta(), kReleaseTime + 1)) {
        ReleaseAll();
        m_Order.Restart();
    }
}

int CSequenceOfButtons::ButtonAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (int i = 0; i < m_Count; ++i)
        if (m_Buttons[size_t(i)].area->HitTest(scene))
            return i;
    return -1;
}

bool CSequenceOfButtons::OnClick(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    const int i = ButtonAt(point);
    if (i < 0)
        return false;
    PlayClickSound(m_Sound);
    CButton& button = m_Buttons[size_t(i)];
    button.down->ClearFlag(qe::ObjectHidden);
    button.up->SetFlag(qe::ObjectHidden);
    // Clicks are still taken while a release is pending; when it comes, ReleaseAll raises those
    // buttons too and the order starts over.
    if (!m_Order.Press(i + 1, true))
        m_Release.Start();
    else if (m_Order.GetProgress() == m_Count)
        ReportSolved();
    return true;
}

bool CSequenceOfButtons::OnMouseMove(const bf::CPoint& point)
{
    return ShowHandIf(ButtonAt(point) >= 0);
}

bool CSequenceOfButtons::IsButtonDown(int index) const
{
    // The down image's hidden flag is the only record of a button's state.
    return !m_Buttons[size_t(index)].down->HasFlag(qe::ObjectHidden);
}

void CSequenceOfButtons::ReleaseAll()
{
    for (int i = 0; i < m_Count; ++i) {
        m_Buttons[size_t(i)].up->ClearFlag(qe::ObjectHidden);
        m_Buttons[size_t(i)].down->SetFlag(qe::ObjectHidden);
    }
    m_Order.Restart();
}

} // namespace game
