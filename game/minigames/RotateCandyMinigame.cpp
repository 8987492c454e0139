/*
 * Lets clicks start quarter turns on three pieces and reports the win when all stand at angle 0.
 * OnClick finds a resting piece with CandyAt, starts its turn and tells m_Turns; Update steps the
 * turns through m_Turns and tests the angles only when that step returns true. Init binds the
 * images and areas that Activate and the clicks rely on.
 */
#include "game/minigames/RotateCandyMinigame.h"

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CRotateCandyMinigame::Init()
{
    ForEachArgument(*this, [&](const qe::RecordName& name, const qe::RecordName& value) {
        if (ArgumentKeyMatches(name, "bt_sound"))
            m_Sound = value;
    });
    qe::CScene& scene = *GetScene();
    for (int k = 1; k <= kCandies; ++k) {
        CCandy& candy = m_Candies[size_t(k - 1)];
        candy.image = scene.GetImageObject(NumberedName("", k));
        candy.area = scene.GetAreaObject(NumberedName("a", k));
        candy.turn.Stop();
    }
    m_Solved = false;
    m_Turns.Reset();
}

qe::CSceneObject* CRotateCandyMinigame::GetHintObject(const qe::RecordName&)
{
    if (m_Solved)
        return nullptr;
    // A piece still turning is not upright, so it can be the hint too.
    for (int k = 0; k < kCandies; ++k)
        if (!IsUpright(k))
            return m_Candies[size_t(k)].image;
    return nullptr;
}

void CRotateCandyMinigame::ReportSolved()
{
    if (m_Solved)
        return;
    m_Solved = true;
    ReportSolvedToQuest();
}

void CRotateCandyMinigame::Skip()
{
    for (CCandy& candy : m_Candies) {
        // The turn is stopped as well as the angle set, because IsUpright refuses a piece whose
        // turn is running even at angle 0.
        candy.turn.Stop();
        candy.image->SetAngle(0);
    }
    m_Turns.Reset();
}

void CRotateCandyMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    m_Turns.Reset();
    for (CCandy& candy : m_Candies) {
        candy.image->SetAngle(CQuarterTurn::kQuarter);
        candy.turn.Stop();
    }
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

void CRotateCandyMinigame::Update()
{
    if (m_Solved)
        return;
    if (!m_Turns.Step(m_Candies, bf::CTimeManager::GetInstance().GetFrameDelta()))
        return;
    for (int k = 0; k < kCandies; ++k)
        if (!IsUpright(k))
            return;
    ReportSolved();
}

bool CRotateCandyMinigame::IsUpright(int candy) const
{
    const CCandy& c = m_Candies[size_t(candy)];
    // The comparison is exact, so a finished turn has to leave the angle at 0 itself, not at a
    // value close to it.
    return !c.turn.IsTurning() && c.image->GetAngle() == 0.0f;
}

float CRotateCandyMinigame::GetAngle(int candy) const
{
    return m_Candies[size_t(candy)].image->GetAngle();
}

int CRotateCandyMinigame::CandyAt(const bf::CPoint& point) const
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    for (int k = 0; k < kCandies; ++k) {
        const CCandy& candy = m_Candies[size_t(k)];
        // Skipping turning pieces keeps a second click from restarting a turn midway. A hit on
        // either the area or the picture counts, and where pieces overlap the lowest index wins.
        if (!candy.turn.IsTurning() && (candy.area->HitTest(scene) || candy.image->HitTest(scene)))
            return k;
    }
    return -1;
}

bool CRotateCandyMinigame::OnClick(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    const int k = CandyAt(point);
    if (k < 0)
        return false;
    CCandy& candy = m_Candies[size_t(k)];
    candy.turn.Start(candy.image->GetAngle());
    m_Turns.Started();
    PlayClickSound(m_Sound);
    return true;
}

bool CRotateCandyMinigame::OnMouseMove(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    return ShowHandIf(CandyAt(point) >= 0);
}

} // namespace game
