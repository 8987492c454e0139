/*
 * Ends the story after a timed wait: CCast plays a clip to its end, CFinalCE counts down from
 * kWait. Both take their time step from StoryEndingFrameDelta, and their Update calls
 * ReportSolved, which tells the host and then the quest. m_Finished keeps that from happening
 * twice.
 */
#include "game/minigames/StoryEndings.h"

#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/ClipObject.h"
#include "quest/Scene.h"

namespace game {

int StoryEndingFrameDelta()
{
    const int delta = int(bf::CTimeManager::GetInstance().GetFrameDelta());
    // An overlong frame counts as kCappedFrame, so a stall does not make the clip jump by its full
    // length.
    return delta > CCast::kLongFrame ? CCast::kCappedFrame : delta;
}

void CCast::Init()
{
    qe::RecordName name;
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "clip"))
            name = value;
    });
    // A missing name gives the scene's error message and its fallback clip.
    m_Clip = GetScene()->GetClipObject(name);
    m_Finished = false;
}

void CCast::Activate(qe::CSceneView& view)
{
    m_View = &view;
    if (m_Clip) {
        // Update sets the clip's time from m_Elapsed, so both must go back to zero together.
        m_Clip->GetClip().SetTime(0);
        m_Elapsed = 0;
    }
    // The panel shows again at the next scene change or level start.
    if (CMinigameHost* host = GetHost())
        host->SetPanelHidden(true);
}

void CCast::Update()
{
    if (!m_Clip || m_Finished)
        return;
    m_Elapsed += StoryEndingFrameDelta();
    m_Clip->GetClip().SetTime(m_Elapsed);
    if (m_Elapsed >= m_Clip->GetDuration())
        ReportSolved();
}

void CCast::ReportSolved()
{
    if (m_Finished)
        return;
    // Set before the host is called, so a call that came back here would return at once.
    m_Finished = true;
    if (CMinigameHost* host = GetHost())
        host->FinishMainGame();
    ReportSolvedToQuest();
}

void CFinalCE::Activate(qe::CSceneView& view)
{
    m_View = &view;
    // Each activation starts the full wait again.
    m_Countdown = kWait;
}

void CFinalCE::Update()
{
    if (m_Finished)
        return;
    m_Countdown -= StoryEndingFrameDelta();
    if (m_Countdown < 0)
        ReportSolved();
}

void CFinalCE::ReportSolved()
{
    if (m_Finished)
        return;
    if (CMinigameHost* host = GetHost())
        host->FinishBonusChapter();
    m_Finished = true;
    ReportSolvedToQuest();
}

} // namespace game
