/*
 * Ties each book's click area and images to one shared press-order checker. Init reads the
 * arguments and binds the scene objects; a click then hides the book's normal image, starts its
 * press timer and passes its number to the checker, and Update brings the image back when the
 * timer ends. Update also gathers the running timers into m_Animating, which holds back clicks and
 * the hand cursor.
 */
#include "game/minigames/BooksMinigame.h"

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CBooksMinigame::Init()
{
    qe::RecordName key;
    ForEachArgument(*this, [&](const qe::RecordName& name, const qe::RecordName& value) {
        if (ArgumentKeyMatches(name, "count"))
            m_Count = ArgumentInt(value);
        else if (ArgumentKeyMatches(name, "key"))
            key = value;
        else if (ArgumentKeyMatches(name, "bt_sound"))
            m_Sound = value;
    });
    // The count must stay within 1 and kMaxBooks: the loops index m_Books up to it, and the hint
    // reads the area of the first book.
    m_Count = ClampCount(*this, "count", m_Count, 1, kMaxBooks);
    m_Order.SetKey(key);
    qe::CScene& scene = *GetScene();
    for (int n = 1; n <= m_Count; ++n) {
        Book& book = m_Books[size_t(n - 1)];
        qe::CGroupObject* group = scene.GetGroupObject(NumberedName("kniga", n));
        book.normal = group->GetImageObject("1");
        book.second = group->GetImageObject("2");
        book.area = scene.GetAreaObject(NumberedName("", n));
    }
    m_Solved = false;
}

qe::CSceneObject* CBooksMinigame::GetHintObject(const qe::RecordName&)
{
    return m_Solved ? nullptr : m_Books[0].area;
}

void CBooksMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    ReportSolvedToQuest();
    m_Solved = true;
}

void CBooksMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    m_Order.Restart();
}

void CBooksMinigame::Update()
{
    if (m_Solved)
        return;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // Rebuilt from the timers on each frame, so one running press is enough to keep it true.
    m_Animating = false;
    for (int i = 0; i < m_Count; ++i) {
        Book& book = m_Books[size_t(i)];
        if (book.press.Step(delta))
            book.normal->SetAlpha(1);
        m_Animating = m_Animating || book.press.IsRunning();
    }
}

int CBooksMinigame::BookAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    // Where areas overlap, the book with the lower number wins.
    for (int i = 0; i < m_Count; ++i)
        if (m_Books[size_t(i)].area->HitTest(scene))
            return i;
    return -1;
}

bool CBooksMinigame::OnClick(const bf::CPoint& point)
{
    if (m_Animating || m_Solved)
        return false;
    const int i = BookAt(point);
    if (i < 0)
        return false;
    Book& book = m_Books[size_t(i)];
    PlayClickSound(m_Sound);
    book.press.Start();
    book.normal->SetAlpha(0);
    // The key counts books from 1 and the array from 0, so the book at index 2 is pressed as 3.
    // With a key of four numbers, the fourth right press brings the progress to 4 and solves the
    // puzzle.
    if (!m_Order.Press(i + 1, false))
        m_Order.Restart();
    else if (m_Order.GetProgress() == m_Order.GetKeyLength())
        ReportSolved();
    return true;
}

bool CBooksMinigame::OnMouseMove(const bf::CPoint& point)
{
    // The hand is shown, but the scene's own hover runs after it.
    if (!m_Animating && !m_Solved)
        ShowHandIf(BookAt(point) >= 0);
    return false;
}

} // namespace game
