/*
 * Turns clicks on ten key images into a row of digits and compares that row with a number from the
 * block's arguments. OnClick finds the key through KeyAt, pushes its digit into m_Display and asks
 * IsCodeRight, then reports the puzzle solved, clears an overfull row or starts the wrong clip
 * when one of these is due. Update runs the timed parts, the pressed looks and the wrong
 * countdown, and each blocks input through IsTakingInput while it lasts. OnClick and ClearDisplay
 * change only the digits, so ShowDisplay has to follow to bring them to the screen.
 */
#include "game/minigames/DomofonMinigame.h"

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CDomofonMinigame::Init()
{
    qe::RecordName wrong;
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "count"))
            m_DigitCount = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "key"))
            m_Key = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "bt_sound"))
            m_Sound = value;
        else if (ArgumentKeyMatches(key, "wrong"))
            wrong = value;
    });
    qe::CScene& scene = *GetScene();
    m_WrongClip = nullptr;
    if (!wrong.IsEmpty() && !scene.TryGetClipObject(wrong, m_WrongClip))
        m_WrongClip = nullptr;
    // Ten digits fill every slot, which only a wrong clip (stopping input
    // until the display clears) leaves room for.
    m_DigitCount = ClampCount(*this, "count", m_DigitCount, 1, m_WrongClip ? kSlots : kSlots - 1);
    for (int j = 0; j < m_DigitCount; ++j) {
        Display& slot = m_Display[size_t(j)];
        // Group numbers run against slot numbers: with four digits, slot 0 takes "cifra_4" and
        // slot 3 takes "cifra_1".
        qe::CGroupObject* group = scene.GetGroupObject(NumberedName("cifra_", m_DigitCount - j));
        slot.images.Clear();
        for (int d = 0; d < 10; ++d)
            slot.images.Add(group->GetImageObject(NumberedName("", d)));
        slot.digit = -1;
        slot.images.Show(-1);
    }
    qe::CGroupObject* down = scene.GetGroupObject("Down");
    for (int d = 0; d < 10; ++d) {
        m_Keys[size_t(d)].pressed = down->GetImageObject(NumberedName("", d));
        m_Keys[size_t(d)].pressed->SetFlag(qe::ObjectHidden);
    }
    m_Entered = 0;
    m_Solved = false;
}

qe::CSceneObject* CDomofonMinigame::GetHintObject(const qe::RecordName&)
{
    if (m_Solved)
        return nullptr;
    // The hint goes by how many digits were typed, not by whether they were right; a negative
    // result falls back to key 0.
    const int digit = DigitAt(NumberedName("", m_Key), m_Entered);
    return m_Keys[size_t(digit < 0 ? 0 : digit)].pressed;
}

void CDomofonMinigame::ReportSolved()
{
    ReportSolvedToQuest();
    m_Solved = true;
}

void CDomofonMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    m_Entered = 0;
    for (Display& slot : m_Display) {
        slot.digit = -1;
        slot.images.Show(-1);
    }
}

void CDomofonMinigame::Update()
{
    if (m_Solved)
        return;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // Worked out afresh each frame: a single key still showing its press is enough to block input.
    m_Animating = false;
    for (Key& key : m_Keys) {
        if (key.press.Step(delta))
            key.pressed->SetFlag(qe::ObjectHidden);
        m_Animating = m_Animating || key.press.IsRunning();
    }
    if (m_WrongCountdown > 0) {
        m_WrongCountdown -= delta;
        if (m_WrongCountdown <= 0) {
            m_WrongCountdown = 0;
            ClearDisplay();
            ShowDisplay();
        }
    }
}

int CDomofonMinigame::KeyAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (int d = 0; d < 10; ++d)
        if (m_Keys[size_t(d)].pressed->HitTest(scene))
            return d;
    return -1;
}

bool CDomofonMinigame::OnClick(const bf::CPoint& point)
{
    if (!IsTakingInput())
        return false;
    const int d = KeyAt(point);
    if (d < 0)
        return false;
    Key& key = m_Keys[size_t(d)];
    PlayClickSound(m_Sound);
    key.press.Start();
    key.pressed->ClearFlag(qe::ObjectHidden);
    // Each digit moves one slot older; the one in the last slot drops out.
    for (int j = kSlots - 1; j > 0; --j)
        m_Display[size_t(j)].digit = m_Display[size_t(j - 1)].digit;
    m_Display[0].digit = d;
    ++m_Entered;
    // Tested before the length is judged, so a right entry of full length solves the puzzle
    // instead of starting the wrong clip.
    if (IsCodeRight()) {
        // Update does nothing once the puzzle is solved, so the press has to end here or the
        // pressed image would stay visible.
        key.press.Stop();
        key.pressed->SetFlag(qe::ObjectHidden);
        ReportSolved();
    } else if (m_Entered > m_DigitCount) {
        ClearDisplay();
    } else if (m_WrongClip && m_Entered == m_DigitCount) {
        m_WrongClip->Play();
        m_WrongCountdown = m_WrongClip->GetDuration();
    }
    ShowDisplay();
    return true;
}

bool CDomofonMinigame::OnMouseMove(const bf::CPoint& point)
{
    if (!IsTakingInput())
        return false;
    return ShowHandIf(KeyAt(point) >= 0);
}

bool CDomofonMinigame::IsCodeRight() const
{
    // A negative key, the default when no "key" argument is given, matches no entry.
    if (m_Key < 0)
        return false;
    // The slots hold the newest digit first, so they are copied back to front: 4, 7, 2 typed lie
    // in the slots as 2, 7, 4 and are read as 472.
    int digits[kSlots];
    const int count = m_Entered < kSlots ? m_Entered : kSlots;
    for (int i = 0; i < count; ++i)
        digits[i] = m_Display[size_t(count - 1 - i)].digit;
    return count > 0 && DecimalValue(digits, count) == m_Key;
}

void CDomofonMinigame::ClearDisplay()
{
    m_Entered = 0;
    for (Display& slot : m_Display)
        slot.digit = -1;
}

void CDomofonMinigame::ShowDisplay()
{
    // Init gives images to the first m_DigitCount slots only, although OnClick shifts digits
    // through all of them.
    for (int j = 0; j < m_DigitCount; ++j)
        m_Display[size_t(j)].images.Show(m_Display[size_t(j)].digit);
}

} // namespace game
