/*
 * Shows one texture on a movable, turnable and mirrored quad. The pose setters compare each
 * request with the stored placement and mark the object dirty only when the change is large
 * enough. Draw then fetches the world corners, which are recomputed only if something was marked
 * since the last fetch. Frame animation time is separate from the pose, so advancing it leaves the
 * cached corners alone.
 */
#include "anim/ImageObject.h"

#include <cmath>
#include <utility>

#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "graphics/RenderStateStack.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace bf::misc::anim {

// The texture has to be set first: ResetCorners reads its size and does nothing without one.
CImageObject::CImageObject(const char* textureName) : CClipObject(nullptr) {
    SetTexture(textureName);
    ResetCorners();
}

void CImageObject::SetTexture(const char* name) {
    m_Texture = name && *name ? CTextureManager::GetInstance().GetTexture(name) : nullptr;
}

ClipId CImageObject::GetResourceName() const {
    return m_Texture ? ClipId(m_Texture->GetName()) : ClipId();
}

void CImageObject::Update() { m_AnimationTime += CTimeManager::GetInstance().GetFrameDelta(); }

void CImageObject::SetCorners(const CQuad& quad) {
    bool near = true;
    // The comparison is with the stored corners, not the last request, so small steps add up: two
    // moves of 0.06 from the stored value are ignored and then taken as 0.12.
    for (int i = 0; i < 4 && near; ++i) near = quad.corners[i].IsNear(m_Placement.m_Corners.corners[i], 0.1f);
    if (near) return;
    m_Placement.m_Corners = quad;
    m_Dirty = 1;
}

void CImageObject::ResetCorners() {
    if (!m_Texture) return;
    const float w = static_cast<float>(m_Texture->GetWidth());
    const float h = static_cast<float>(m_Texture->GetHeight());
    // A 64 by 32 texture gives a rectangle starting at (-32, -16).
    SetCorners(CQuad::FromRect(-w / 2, -h / 2, w, h));
}

void CImageObject::SetAngle(float radians) {
    if (std::fabs(radians - m_Placement.m_Angle) <= 0.001f) return;
    m_Placement.m_Angle = radians;
    m_Dirty = 1;
}

void CImageObject::SetFlags(int flags) {
    // Only the low eight bits survive, so 256 is stored as 0.
    const auto value = static_cast<uint8_t>(flags);
    if (value == m_FlipFlags) return;
    m_FlipFlags = value;
    m_Dirty = 1;
}

void CImageObject::SetPosition(const CVector2& point) {
    if (point.IsNear(m_Placement.m_Position, 0.1f)) return;
    m_Placement.m_Position = point;
    m_Dirty = 1;
}

void CImageObject::LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) {
    const auto* payload = reinterpret_cast<const ClipImageDeclaration*>(item.GetPayload());
    SetTexture(payload->m_TextureId.Chars());
    CClipObject::LoadFromDeclaration(item, paths);
}

void CImageObject::Play() {
    CClipObject::Play();
    m_AnimationTime = 0;
}

const CQuad& CImageObject::GetWorldCorners() {
    if (m_Dirty) {
        CQuad& c = m_WorldCorners;
        c = m_Placement.GetWorldCorners();
        // The texture follows the corner order, so swapping rows or columns
        // mirrors it.
        if (m_FlipFlags & 2) {
            // Bit 2 exchanges the top and bottom rows, bit 1 the left and right columns. With both
            // set the order 0, 1, 2, 3 ends as 2, 3, 0, 1, a half turn.
            std::swap(c.corners[0], c.corners[3]);
            std::swap(c.corners[1], c.corners[2]);
        }
        if (m_FlipFlags & 1) {
            std::swap(c.corners[0], c.corners[1]);
            std::swap(c.corners[3], c.corners[2]);
        }
        m_Dirty = 0;
    }
    return m_WorldCorners;
}

void CImageObject::Draw(CRenderer& renderer) {
    if (!IsVisible() || !m_Texture) return;
    const CQuad& corners = GetWorldCorners();
    if (m_Additive) {
        renderer.PushBlendMode();
        renderer.SetBlendMode(BlendAdditive);
    }
    if (m_Texture->IsMultiFrame())
        renderer.DrawTextureFrameQuad(m_Texture, corners, m_Texture->GetFrameAtTime(m_AnimationTime), m_Color);
    else
        renderer.DrawTextureQuad(m_Texture, corners, m_Texture->GetUVRect(), m_Color);
    if (m_Additive) renderer.PopBlendMode();
}

} // namespace bf::misc::anim
