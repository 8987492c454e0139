/*
 * Starts the target's animation in the constructor and then counts the wait down in Update. A
 * length below 0 means there is nothing to wait for, and it ends the command even when a time was
 * given.
 */
#include "quest/scripts/PlayAnimationCommand.h"

#include <algorithm>

#include "quest/ClipObject.h"
#include "quest/ImageObject.h"
#include "quest/VideoObject.h"

namespace qe::scripts {

CPlayAnimationCommand::CPlayAnimationCommand(const CCommandRecord& node, CScene* scene, void* gameContext)
    : CCommandBase(scene, gameContext) {
    const int count = GetArgumentCount(node);
    CSceneObject* target = count == 1 || count == 2 ? FindTarget(GetArgument(node, 0)) : nullptr;
    // A given time of -1 or less has the same effect as no time.
    const int given = count == 2 ? int(GetFloatArgument(node, 1)) : -1;
    int length = -1;
    if (target && target->GetKind() == KindClip) {
        auto* clip = static_cast<CClipObject*>(target);
        clip->Play();
        // Raised to at least 0, because a negative length would be taken for a missing target.
        length = std::max(clip->GetDuration(), 0);
    } else if (target && target->GetKind() == KindImage) {
        auto* image = static_cast<CImageObject*>(target);
        image->RestartAnimation();
        length = image->GetAnimationDuration();
    } else if (target && target->GetKind() == KindVideo) {
        auto* video = static_cast<CVideoObject*>(target);
        video->Play();
        if (!video->IsLooping()) length = video->GetDuration();
    }
    if (length < 0) {
        SetDone();
        return;
    }
    // With 500 given and a length of 2000 the wait is 500; without a time it is 2000.
    m_Remaining = given >= 0 ? given : length;
}

void CPlayAnimationCommand::Update() {
    if (IsDone()) return;
    Elapse(m_Remaining);
    if (m_Remaining <= 0) SetDone();
}

} // namespace qe::scripts
