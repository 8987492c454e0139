/*
 * Maps class names to factories and creates objects through them. The constructor registers the
 * built-in kinds under the names GetKindName gives, so a lookup by kind name and the registration
 * cannot drift apart.
 */
#include "quest/ObjectClassRegistry.h"

#include "quest/AreaObject.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/VideoObject.h"

namespace qe {

namespace {

template <class Object>
std::unique_ptr<CSceneObject> Make(CScene* scene) {
    // Needs a public constructor taking just the scene; the caller initialises the object from its
    // record afterwards.
    return std::make_unique<Object>(scene);
}

} // namespace

CObjectClassRegistry& CObjectClassRegistry::GetInstance() {
    static CObjectClassRegistry registry;
    return registry;
}

CObjectClassRegistry::CObjectClassRegistry() {
    // Each kind registered here needs its case in GetKindName, because a null name cannot be made
    // into a std::string.
    Register(GetKindName(ObjectImage), &Make<CImageObject>);
    Register(GetKindName(ObjectArea), &Make<CAreaObject>);
    Register(GetKindName(ObjectGroup), &Make<CGroupObject>);
    Register(GetKindName(ObjectClip), &Make<CClipObject>);
    Register(GetKindName(ObjectVideo), &Make<CVideoObject>);
}

void CObjectClassRegistry::Register(const std::string& name, Factory factory) {
    m_Factories[name] = std::move(factory);
}

std::unique_ptr<CSceneObject> CObjectClassRegistry::Create(const std::string& name, CScene* scene) const {
    const auto it = m_Factories.find(name);
    // The same holds for callers: check a GetKindName result for null before passing it as the
    // name.
    return it != m_Factories.end() ? it->second(scene) : nullptr;
}

const char* CObjectClassRegistry::GetKindName(int recordKind) {
    switch (recordKind) {
    case ObjectGroup:
        return "group";
    case ObjectArea:
        return "area";
    case ObjectImage:
        return "image";
    case ObjectClip:
        return "clip";
    case ObjectVideo:
        return "video";
    default:
        return nullptr;
    }
}

} // namespace qe
