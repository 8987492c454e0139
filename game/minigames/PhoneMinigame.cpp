/*
 * Drives a twelve-key pad whose typed digits are compared with the number given in the scene's
 * arguments. Init binds the pictures and areas and must run before clicks arrive; OnClick turns a
 * point into a key index and edits m_Slots and m_Count, which TestNumber reads back. Update runs
 * the press timers and recomputes m_Busy, which OnClick checks before it takes another key.
 */
#include "game/minigames/PhoneMinigame.h"

#include <string>

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CPhoneMinigame::Init()
{
    m_Sound = qe::RecordName();
    ForEachArgument(*this, [&](const qe::RecordName& name, const qe::RecordName& value) {
        if (ArgumentKeyMatches(name, "key"))
            m_Key = ArgumentInt(value);
        else if (ArgumentKeyMatches(name, "bt_sound"))
            m_Sound = value;
    });
    ClearNumber();
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* areas = scene.GetGroupObject("bt_areas");
    qe::CGroupObject* ups = scene.GetGroupObject("bt_def");
    qe::CGroupObject* downs = scene.GetGroupObject("bt_down");
    for (int k = 0; k < 12; ++k) {
        // Digit 3 gives the names "bt3", "bt3_def" and "bt3_down"; the two keys past the digits
        // have base names of their own.
        const std::string base = k < 10 ? "bt" + std::to_string(k) : k == kStar ? "bt_star" : "bt_back";
        CKey& key = m_Keys[size_t(k)];
        key.area = areas->GetAreaObject(base.c_str());
        key.up = ups->GetImageObject((base + "_def").c_str());
        key.down = downs->GetImageObject((base + "_down").c_str());
    }
    m_Solved = false;
}

void CPhoneMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    ReportSolvedToQuest();
    // The click set the winning digit's up image to alpha 0, and Update does nothing once m_Solved
    // is set, so the image has to be restored here.
    for (int d = 0; d < 10; ++d)
        m_Keys[size_t(d)].up->SetAlpha(1);
    m_Solved = true;
}

void CPhoneMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    m_Count = 0;
}

void CPhoneMinigame::Update()
{
    if (m_Solved)
        return;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    m_Busy = false;
    for (int d = 0; d < 10; ++d) {
        CKey& key = m_Keys[size_t(d)];
        if (key.press.Step(delta))
            key.up->SetAlpha(1);
        m_Busy = m_Busy || key.press.IsRunning();
    }
}

int CPhoneMinigame::KeyAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (int k = 0; k < 12; ++k) {
        const bf::CRectF box = m_Keys[size_t(k)].area->GetBounds();
        if (float(scene.x) >= box.x && float(scene.x) < box.x + box.width && float(scene.y) >= box.y &&
            float(scene.y) < box.y + box.height)
            return k;
    }
    return -1;
}

bool CPhoneMinigame::OnClick(const bf::CPoint& point)
{
    if (m_Busy || m_Solved)
        return false;
    const int k = KeyAt(point);
    if (k < 0)
        return false;
    PlayClickSound(m_Sound);
    if (k == kStar) {
        ClearNumber();
    } else if (k == kBack) {
        if (m_Count > 0) {
            for (int s = 0; s + 1 < kSlots; ++s)
                m_Slots[size_t(s)] = m_Slots[size_t(s + 1)];
            m_Slots[kSlots - 1] = -1;
            --m_Count;
        }
    } else {
        CKey& key = m_Keys[size_t(k)];
        key.press.Start();
        key.up->SetAlpha(0);
        // Set at once, so that a second click before the next Update is refused too.
        m_Busy = true;
        for (int s = kSlots - 1; s > 0; --s)
            m_Slots[size_t(s)] = m_Slots[size_t(s - 1)];
        m_Slots[0] = k;
        ++m_Count;
        // Testing before the full check lets a matching tenth digit win instead of being cleared.
        if (TestNumber())
            ReportSolved();
        else if (m_Count >= kSlots)
            ClearNumber();
    }
    return true;
}

bool CPhoneMinigame::TestNumber() const
{
    // A negative key, the default, matches nothing, and an empty number does not match even a key
    // of 0.
    if (m_Key < 0 || m_Count <= 0)
        return false;
    int digits[kSlots];
    // Slots run newest first, so they are read backwards: typing 4 then 7 leaves slots 7, 4 and
    // gives digits 4, 7.
    for (int i = 0; i < m_Count; ++i)
        digits[i] = m_Slots[size_t(m_Count - 1 - i)];
    return DecimalValue(digits, m_Count) == m_Key;
}

void CPhoneMinigame::ClearNumber()
{
    m_Count = 0;
    m_Slots.fill(-1);
}

} // namespace game
