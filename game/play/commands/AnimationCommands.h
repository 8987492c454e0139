#pragma once
// The script commands that animate scene objects without a clip of the
// whole action: start a clip object, step through the numbered images of a
// group, and slide or turn an object until it matches a second object, which
// then takes its place. The last three run once a frame on the time
// manager's frame delta (0 while paused) and are done when their animation
// is over. Main thread only.
#include "core/Geometry.h"
#include "game/play/commands/GameCommand.h"

namespace qe {
class CGroupObject;
}

namespace game {

// "play_onim": the clip object named by the first argument plays from its
// beginning; the command does not wait for it.
class CPlayOnim : public CGameCommand {
public:
    CPlayOnim(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "frame_anim": the images "1" .. "count" of "group" are shown one after
// another for "time" ms each (backwards when "revers" is not 0); afterwards
// none shows.
class CFrameAnimCommand : public CGameCommand {
public:
    CFrameAnimCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
    void Update() override;

private:
    void SetFrameShown(int frame, bool shown);

    int m_Frame = 1;
    int m_Count = 0;
    int m_FrameTime = 0;
    int m_Elapsed = 0;
    int m_Backwards = 0;
    qe::CGroupObject* m_Group = nullptr;
};

// "move_object" and "rotate_object": "object" moves (or turns) in "time"
// seconds to the position (or angle) of "move_to"; then it is hidden and
// "move_to" shown. A time of 0 or less ends at the target at once.
class CMoveObjectCommand : public CGameCommand {
public:
    CMoveObjectCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
    void Update() override;

protected:
    // angles: the angle turns instead of the position moving.
    CMoveObjectCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext, bool angles);

private:
    void Start(const qe::scripts::CCommandRecord& node);
    // The moving object at a progress of 0..1; at 1 the target takes over.
    void Apply(float progress);

    qe::CSceneObject* m_Object = nullptr;
    qe::CSceneObject* m_Target = nullptr;

    bf::CPoint m_StartPosition, m_EndPosition;
    float m_StartAngle = 0, m_EndAngle = 0;
    bool m_Angles = false;
    float m_Speed = 0;
    float m_Progress = 0;
};

class CRotateObjectCommand : public CMoveObjectCommand {
public:
    CRotateObjectCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

} // namespace game
