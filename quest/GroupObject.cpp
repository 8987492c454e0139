/*
 * Keeps an owned list of child objects and turns calls on the group into calls on them. List order
 * is front to back: hit tests walk it forwards and drawing walks it backwards, while the first
 * child's position, size and angle stand for the group's. The list is filled by InitFromRecord or
 * by cloning, and saved state is accepted only by a group with the same number of children.
 */
#include "quest/GroupObject.h"

#include "quest/AreaObject.h"
#include "quest/ClipObject.h"
#include "quest/ImageObject.h"
#include "quest/ObjectLookup.h"
#include "quest/Scene.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/VideoObject.h"

namespace qe {

// Each child is cloned through its own virtual Clone, so a nested group copies its children in
// turn and the two groups share no child.
CGroupObject::CGroupObject(const CGroupObject& other) : CSceneObject(other) {
    m_Children.reserve(other.m_Children.size());
    for (const auto& child : other.m_Children) m_Children.push_back(child->Clone());
}

void CGroupObject::InitFromRecord(const CObjectRecord& record) {
    SetRecord(&record);
    const CGroupRecord* group = record.GetGroup();
    // The record stays set even when it holds no group data or there is no scene; the group is
    // then simply left without children.
    if (!group || !GetScene()) return;
    const CObjectRecord* child = group->GetFirstChild();
    for (int i = 0; i < group->m_ChildCount; ++i)
        if (std::unique_ptr<CSceneObject> object = GetScene()->CreateObject(child))
            m_Children.push_back(std::move(object));
}

std::unique_ptr<CSceneObject> CGroupObject::Clone() const {
    // The copy constructor is private, so make_unique could not call it.
    return std::unique_ptr<CSceneObject>(new CGroupObject(*this));
}

void CGroupObject::Update() {
    for (const auto& child : m_Children) child->Update();
}

bool CGroupObject::HitTest(const bf::CPoint& point) {
    for (const auto& child : m_Children)
        if (child->IsInteractive() && child->HitTest(point)) return true;
    return false;
}

void CGroupObject::SetPosition(float x, float y) {
    // Children get the same absolute position, not an offset: after SetPosition(50, 0), children
    // at (10, 0) and (30, 0) both stand at (50, 0).
    for (const auto& child : m_Children) child->SetPosition(x, y);
}

bf::CVector2 CGroupObject::GetPosition() const {
    return m_Children.empty() ? bf::CVector2() : m_Children.front()->GetPosition();
}

bf::CVector2 CGroupObject::GetSize() const {
    return m_Children.empty() ? bf::CVector2() : m_Children.front()->GetSize();
}

void CGroupObject::SetSize(float width, float height) {
    for (const auto& child : m_Children) child->SetSize(width, height);
}

float CGroupObject::GetAngle() const { return m_Children.empty() ? 0.0f : m_Children.front()->GetAngle(); }

void CGroupObject::SetAngle(float radians) {
    for (const auto& child : m_Children) child->SetAngle(radians);
}

void CGroupObject::SaveState(CStateWriter& writer) const {
    CSceneObject::SaveState(writer);
    writer.WriteInt(GetChildCount());
    for (const auto& child : m_Children) child->SaveState(writer);
}

bool CGroupObject::LoadState(CStateReader& reader) {
    if (!CSceneObject::LoadState(reader)) return false;
    const int32_t count = reader.ReadInt();
    // The count is checked before any child reads, since a different number of children would read
    // the stream out of step.
    if (reader.HasFailed() || count != GetChildCount()) return false;
    for (const auto& child : m_Children)
        if (!child->LoadState(reader)) return false;
    return true;
}

int CGroupObject::GetStateSize() const {
    // The 4 bytes are the child count that SaveState writes after the base; children of 20 and 30
    // bytes give kBaseStateSize + 54. Keep this in step with SaveState.
    int size = kBaseStateSize + 4;
    for (const auto& child : m_Children) size += child->GetStateSize();
    return size;
}

void CGroupObject::Render(bf::CRenderer& renderer) {
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
        if ((*it)->IsDrawn()) (*it)->Draw(renderer);
}

CSceneObject* CGroupObject::FindChild(const RecordName& name) const {
    // The first match ends the search whatever its kind, so a typed lookup misses a later child of
    // the same name.
    for (const auto& child : m_Children)
        if (child->GetName() == name) return child.get();
    return nullptr;
}

CSceneObject* CGroupObject::FindFirstInteractiveChild() const {
    for (const auto& child : m_Children)
        if (child->IsInteractive()) return child.get();
    return nullptr;
}

CImageObject* CGroupObject::GetImageObject(const RecordName& name) const {
    // A child of the right name but another kind also counts as a miss. Without a quest there is
    // no fallback, and the result is null.
    return LookupAs<CImageObject>(FindChild(name), name, GetName(), GetQuest());
}
CClipObject* CGroupObject::GetClipObject(const RecordName& name) const {
    return LookupAs<CClipObject>(FindChild(name), name, GetName(), GetQuest());
}
CVideoObject* CGroupObject::GetVideoObject(const RecordName& name) const {
    return LookupAs<CVideoObject>(FindChild(name), name, GetName(), GetQuest());
}
CAreaObject* CGroupObject::GetAreaObject(const RecordName& name) const {
    return LookupAs<CAreaObject>(FindChild(name), name, GetName(), GetQuest());
}
bool CGroupObject::TryGetImageObject(const RecordName& name, CImageObject*& out) const {
    return LookupAs(FindChild(name), name, GetName(), GetQuest(), false, out);
}
bool CGroupObject::TryGetClipObject(const RecordName& name, CClipObject*& out) const {
    return LookupAs(FindChild(name), name, GetName(), GetQuest(), false, out);
}
bool CGroupObject::TryGetVideoObject(const RecordName& name, CVideoObject*& out) const {
    return LookupAs(FindChild(name), name, GetName(), GetQuest(), false, out);
}
bool CGroupObject::TryGetAreaObject(const RecordName& name, CAreaObject*& out) const {
    return LookupAs(FindChild(name), name, GetName(), GetQuest(), false, out);
}

} // namespace qe
