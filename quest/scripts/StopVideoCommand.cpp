/*
 * Does all its work while being constructed; a wrong argument count or a null scene skips the
 * lookup.
 */
#include "quest/scripts/StopVideoCommand.h"

#include "quest/Scene.h"
#include "quest/VideoObject.h"

namespace qe::scripts {

CStopVideoCommand::CStopVideoCommand(const CCommandRecord& node, CScene* scene, void* gameContext)
    : CCommandBase(scene, gameContext) {
    CSceneObject* object =
        GetArgumentCount(node) == 1 && scene ? scene->FindObject(RecordName(GetArgument(node, 0))) : nullptr;
    // static_cast checks nothing at run time, so the kind is tested first.
    if (object && object->GetKind() == KindVideo) static_cast<CVideoObject*>(object)->Stop();
    SetDone();
}

} // namespace qe::scripts
