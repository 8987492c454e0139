/*
 * Lets a nested clip play as one object on an outer clip's track. Playback, mute and sound calls
 * go to the base class first, for the view's own track, then to the nested clip, which gets the
 * same time. Size is kept only in the nested clip, so corners are converted to a size and back.
 */
#include "anim/ClipViewObject.h"

#include <cmath>

namespace bf::misc::anim {

namespace {

CQuad CentredRect(const CVector2& size) { return CQuad::FromRect(-size.x / 2, -size.y / 2, size.x, size.y); }

} // namespace

CClipViewObject::CClipViewObject() : CClipObject(nullptr) {}

CClipViewObject::CClipViewObject(const CFixedStringBase<char>& clipId) : CClipObject(nullptr) { SetClip(clipId); }

void CClipViewObject::SetClip(const CFixedStringBase<char>& clipId) {
    m_ClipId.Assign(clipId);
    m_Clip.Load(m_ClipId, true);
}

void CClipViewObject::Draw(CRenderer& renderer) {
    if (IsVisible()) m_Clip.Draw(renderer);
}

// Uses only two corners, so the quad's position is dropped, and a mirrored quad still gives a
// positive size: top-left (10, 5) with bottom-right (-30, 25) becomes 40 by 20.
void CClipViewObject::SetCorners(const CQuad& quad) {
    const CVector2& topLeft = quad.corners[CQuad::TopLeft];
    const CVector2& bottomRight = quad.corners[CQuad::BottomRight];
    m_Clip.SetSize(CVector2(std::fabs(bottomRight.x - topLeft.x), std::fabs(bottomRight.y - topLeft.y)));
}

CQuad CClipViewObject::GetCorners() const { return CentredRect(m_Clip.GetStoredSize()); }

void CClipViewObject::ResetCorners() { SetCorners(CentredRect(m_Clip.GetSize())); }

void CClipViewObject::LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) {
    // Loading resets the clip's transform, so any pose set by the base load would be lost if this
    // ran second.
    SetClip(reinterpret_cast<const ClipViewDeclaration*>(item.GetPayload())->m_ClipId);
    CClipObject::LoadFromDeclaration(item, paths);
}

void CClipViewObject::SetMuted(bool muted) {
    CClipObject::SetMuted(muted);
    m_Clip.SetMuted(muted);
}

void CClipViewObject::StopSounds() {
    CClipObject::StopSounds();
    m_Clip.StopSounds();
}

void CClipViewObject::SetTime(int ms, bool evaluate, const CClipTransform& transform) {
    CClipObject::SetTime(ms, evaluate, transform);
    m_Clip.SetTime(ms);
}

void CClipViewObject::AdvanceTo(int ms, bool evaluate, const CClipTransform& transform) {
    CClipObject::AdvanceTo(ms, evaluate, transform);
    m_Clip.AdvanceTo(ms);
}

void CClipViewObject::Play() {
    CClipObject::Play();
    m_Clip.Play();
}

void CClipViewObject::Pause() {
    CClipObject::Pause();
    m_Clip.Pause();
}

void CClipViewObject::Stop() {
    CClipObject::Stop();
    m_Clip.Stop();
}

} // namespace bf::misc::anim
