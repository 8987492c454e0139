/*
 * Keeps a row of two-state buttons and compares their states with a key text. Init binds each
 * button to its area and images, which the later calls rely on. A click goes through ButtonAt to
 * Toggle, which swaps the hidden flags of the two images, and then the whole pattern is tested.
 * Mouse movement only marks the hovered button, and Draw paints from that mark. WantsDown is the
 * one reading of the key, shared by the hint and the test, so the two cannot disagree.
 */
#include "game/minigames/CorrectButtons.h"

#include "core/MessageBox.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CCorrectButtons::Button::Reset()
{
    isDown = 0;
    hovered = false;
    normal->ClearFlag(qe::ObjectHidden);
    down->SetFlag(qe::ObjectHidden);
    // Nothing here clears this flag again: the hover image is not left to the scene, and Draw
    // calls it directly for the hovered button.
    if (hover)
        hover->SetFlag(qe::ObjectHidden);
}

void CCorrectButtons::Button::Toggle()
{
    isDown = isDown ? 0 : 1;
    if (isDown) {
        normal->SetFlag(qe::ObjectHidden);
        down->ClearFlag(qe::ObjectHidden);
    } else {
        normal->ClearFlag(qe::ObjectHidden);
        down->SetFlag(qe::ObjectHidden);
    }
}

void CCorrectButtons::Init()
{
    bool cross = false;
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "count"))
            m_Count = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "key"))
            m_Key = value;
        else if (ArgumentKeyMatches(key, "cross"))
            cross = ArgumentInt(value) != 0;
        else if (ArgumentKeyMatches(key, "bt_sound"))
            m_Sound = value;
        else if (ArgumentKeyMatches(key, "select"))
            m_Select = ArgumentInt(value) != 0;
    });
    m_Count = ClampCount(*this, "count", m_Count, 1, kMaxButtons);
    // A wrong length is reported but does not stop the setup. Surplus characters are ignored: with
    // 3 buttons, the key 1011 is compared as 101.
    if (int(m_Key.GetLength()) != m_Count)
        bf::ShowMessageFormat("Error", "Wrong key length! ");
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* areas = scene.GetGroupObject("bt_areas");
    qe::CGroupObject* normals = scene.GetGroupObject("bt_def");
    qe::CGroupObject* hovers = m_Select ? scene.GetGroupObject("bt_sel") : nullptr;
    // With cross, both images of a button come from the one group bt_def: button 2 is up as "2"
    // and down as "down_2". Otherwise the down image has the same name in the group bt_down.
    qe::CGroupObject* downs = cross ? normals : scene.GetGroupObject("bt_down");
    for (int j = 0; j < m_Count; ++j) {
        Button& button = m_Buttons[size_t(j)];
        const qe::RecordName name = NumberedName("", j + 1);
        button.area = areas->GetAreaObject(name);
        button.normal = normals->GetImageObject(name);
        button.hover = hovers ? hovers->GetImageObject(name) : nullptr;
        button.down = downs->GetImageObject(cross ? NumberedName("down_", j + 1) : name);
        button.Reset();
    }
    m_Solved = false;
}

qe::CSceneObject* CCorrectButtons::GetHintObject(const qe::RecordName&)
{
    if (m_Solved)
        return nullptr;
    // Points at the first button in the wrong state, whether it should go down or up. With key 101
    // and only the first button down, the second is right and the hint is the third.
    for (int j = 0; j < m_Count; ++j)
        if ((m_Buttons[size_t(j)].isDown != 0) != WantsDown(j))
            return m_Buttons[size_t(j)].area;
    return nullptr;
}

void CCorrectButtons::ReportSolved()
{
    m_Solved = true;
    ReportSolvedToQuest();
}

void CCorrectButtons::Activate(qe::CSceneView& view)
{
    m_View = &view;
    // m_Solved is left as it is, so a puzzle solved before still ignores clicks after its buttons
    // are put up.
    for (int j = 0; j < m_Count; ++j)
        m_Buttons[size_t(j)].Reset();
}

void CCorrectButtons::Draw(bf::CRenderer& renderer)
{
    if (m_Solved || !m_Select || !m_View)
        return;
    // Must live until the loop ends, because the view's placement holds for the renderer only
    // within this scope.
    CViewDrawScope place(renderer, *m_View);
    for (int j = 0; j < m_Count; ++j) {
        const Button& button = m_Buttons[size_t(j)];
        if (button.hovered && button.hover)
            button.hover->Draw(renderer);
    }
}

int CCorrectButtons::ButtonAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    // Where areas overlap, the button with the lowest number takes the point.
    for (int j = 0; j < m_Count; ++j)
        if (m_Buttons[size_t(j)].area->HitTest(scene))
            return j;
    return -1;
}

bool CCorrectButtons::OnClick(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    const int j = ButtonAt(point);
    if (j < 0)
        return false;
    PlayClickSound(m_Sound);
    m_Buttons[size_t(j)].Toggle();
    // Tested only after a toggle, so a key of zeros, which the buttons match from the start, is
    // solved by pressing one down and up again.
    if (IsPatternRight())
        ReportSolved();
    return true;
}

bool CCorrectButtons::OnMouseMove(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    // Clears the old mark before the new one is set, so at most one button is hovered, and none
    // when the pointer is off them all.
    if (m_Select)
        for (Button& button : m_Buttons)
            button.hovered = false;
    const int j = ButtonAt(point);
    if (j >= 0 && m_Select)
        m_Buttons[size_t(j)].hovered = true;
    return ShowHandIf(j >= 0);
}

bool CCorrectButtons::WantsDown(int index) const
{
    return DigitAt(m_Key, index) == 1;
}

bool CCorrectButtons::IsPatternRight() const
{
    for (int j = 0; j < m_Count; ++j)
        if ((m_Buttons[size_t(j)].isDown != 0) != WantsDown(j))
            return false;
    return true;
}

} // namespace game
