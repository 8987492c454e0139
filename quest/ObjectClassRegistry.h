#pragma once
// The process-wide map from an object class name to the factory that makes
// a new, record-less object of it in a scene. It holds the five built-in
// kinds under their element names ("image", "area", "group", "clip",
// "video"), which a record without a class name is built as; a record's
// class name picks another registered factory. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "quest/SceneObject.h"

namespace qe {

class CObjectClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<CSceneObject>(CScene* scene)>;

    // Created on first use with the built-in kinds, destroyed at exit.
    static CObjectClassRegistry& GetInstance();

    CObjectClassRegistry();
    // Replaces any factory of that name.
    void Register(const std::string& name, Factory factory);
    // A new object of that class in the scene; null for an unknown name.
    std::unique_ptr<CSceneObject> Create(const std::string& name, CScene* scene) const;
    bool IsRegistered(const std::string& name) const { return m_Factories.count(name) != 0; }
    // The element name of a record kind; null for an unknown kind.
    static const char* GetKindName(int recordKind);

private:
    std::map<std::string, Factory> m_Factories;
};

} // namespace qe
