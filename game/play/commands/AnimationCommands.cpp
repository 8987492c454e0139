/*
 * Animates scene objects by writing their flags, positions and angles. The constructors read the
 * record, look up the objects and set the first state; Update then advances an image number or a
 * progress value by the frame delta until the end calls SetDone. A move or turn that cannot start
 * is done before its first Update, which is why Update and Apply use the object pointers
 * unchecked. The pointers are borrowed from the scene.
 */
#include "game/play/commands/AnimationCommands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/TimeManager.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"

namespace game {

using qe::scripts::CCommandRecord;

namespace {

int FrameDelta()
{
    return bf::CTimeManager::GetInstance().GetFrameDelta();
}

} // namespace

CPlayOnim::CPlayOnim(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (scene)
        if (qe::CClipObject* clip = scene->GetClipObject(qe::RecordName(GetArgument(node, 0))))
            clip->Play();
}

CFrameAnimCommand::CFrameAnimCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    const char* group = FindKeyed(node, "group");
    const char* count = FindKeyed(node, "count");
    const char* time = FindKeyed(node, "time");
    if (!group || !count || !time || !scene) {
        ReportBadRecord(node, "\"group\", \"count\" or \"time\"");
        return;
    }
    // A null group does not end the command: SetFrameShown then does nothing, but Update still
    // counts the full time down.
    m_Group = scene->GetGroupObject(qe::RecordName(group));
    m_Count = ReadNumber(count);
    m_FrameTime = ReadNumber(time);
    m_Backwards = std::max(ReadNumber(FindKeyed(node, "revers")), 0);
    // The whole set is hidden first, so that no image left visible earlier shows beside the
    // current one.
    for (int frame = 1; frame <= m_Count; ++frame)
        SetFrameShown(frame, false);
    if (m_Backwards)
        m_Frame = m_Count;
    SetFrameShown(m_Frame, true);
}

void CFrameAnimCommand::SetFrameShown(int frame, bool shown)
{
    if (!m_Group)
        return;
    if (qe::CImageObject* image = m_Group->GetImageObject(qe::RecordName(std::to_string(frame).c_str()))) {
        if (shown)
            image->ClearFlag(qe::ObjectHidden);
        else
            image->SetFlag(qe::ObjectHidden);
    }
}

void CFrameAnimCommand::Update()
{
    if (IsDone())
        return;
    if (m_Frame > m_Count) {
        SetDone();
        return;
    }
    m_Elapsed += FrameDelta();
    if (m_Elapsed < m_FrameTime)
        return;
    // The excess is dropped, not carried over: at 100 ms per image and 40 ms per update the image
    // changes every 120 ms. One update passes one image at most.
    m_Elapsed = 0;
    SetFrameShown(m_Frame, false);
    m_Frame += m_Backwards ? -1 : 1;
    // Either direction ends here: a count of 3 runs 1, 2, 3, 4 forwards and 3, 2, 1, 0 backwards,
    // the last number lying outside the set.
    if (m_Frame > m_Count || m_Frame <= 0) {
        SetDone();
        return;
    }
    SetFrameShown(m_Frame, true);
}

CMoveObjectCommand::CMoveObjectCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CMoveObjectCommand(node, scene, gameContext, false)
{
}

CMoveObjectCommand::CMoveObjectCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext, bool angles)
    : CGameCommand(scene, gameContext), m_Angles(angles)
{
    // m_Angles must be set by now, because Start may already call Apply, which reads it.
    Start(node);
}

void CMoveObjectCommand::Start(const CCommandRecord& node)
{
    const char* object = FindKeyed(node, "object");
    const char* target = FindKeyed(node, "move_to");
    const char* time = FindKeyed(node, "time");
    if (!object || !target || !time) {
        ReportBadRecord(node, "\"object\", \"move_to\" or \"time\"");
        return;
    }
    if (!(m_Object = LookupInScene(object))) {
        ReportMissing(object);
        return;
    }
    if (!(m_Target = LookupInScene(target))) {
        ReportMissing(target);
        return;
    }
    const bf::CVector2 from = m_Object->GetPosition(), to = m_Target->GetPosition();
    // Both ends lose their fraction, so an object at 10.7 starts its way from 10.
    m_StartPosition = bf::CPoint(static_cast<int>(from.x), static_cast<int>(from.y));
    m_EndPosition = bf::CPoint(static_cast<int>(to.x), static_cast<int>(to.y));
    m_StartAngle = m_Object->GetAngle();
    m_EndAngle = m_Target->GetAngle();
    const float seconds = ReadDecimal(time);
    // Progress per second, 0.5 for a time of 2 seconds.
    m_Speed = 1.0f / seconds;
    // No time to take (or none that can be measured): the target at once.
    if (!(seconds > 0) || !std::isfinite(m_Speed))
        Apply(1);
}

void CMoveObjectCommand::Apply(float progress)
{
    m_Progress = progress;
    if (m_Angles) {
        // Interpolates without wrapping round: from 350 to 10 the angle passes 180 half way.
        m_Object->SetAngle(m_StartAngle + (m_EndAngle - m_StartAngle) * progress);
    } else {
        const float x = static_cast<float>(m_StartPosition.x), y = static_cast<float>(m_StartPosition.y);
        m_Object->SetPosition(x + (static_cast<float>(m_EndPosition.x) - x) * progress,
                              y + (static_cast<float>(m_EndPosition.y) - y) * progress);
    }
    if (progress < 1)
        return;
    m_Object->SetFlag(qe::ObjectHidden);
    m_Target->ClearFlag(qe::ObjectHidden);
    SetDone();
}

void CMoveObjectCommand::Update()
{
    if (IsDone())
        return;
    const float step = static_cast<float>(FrameDelta()) / 1000 * m_Speed;
    // At a speed of 0.5 a 20 ms frame adds 0.01. The cap at 1 keeps a long frame from carrying the
    // object past the target.
    Apply(std::isfinite(step) ? std::min(m_Progress + step, 1.0f) : 1.0f);
}

CRotateObjectCommand::CRotateObjectCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CMoveObjectCommand(node, scene, gameContext, true)
{
}

} // namespace game
