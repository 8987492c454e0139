/*
 * Draws one texture and tests hits against its pixels, both from the same position, size, angle
 * and flip bits, so a change to one path needs the matching change in the other. Update moves an
 * animation time forward, and GetShownFrame turns that time into the frame that both paths use.
 * The texture comes from the texture manager by name and may be null, in which case nothing is
 * drawn or hit.
 */
#include "quest/ImageObject.h"

#include <cmath>

#include "core/Matrix3.h"
#include "core/TimeManager.h"
#include "graphics/AlphaMask.h"
#include "graphics/Renderer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "quest/Quest.h"

namespace qe {

void CImageObject::InitFromRecord(const CObjectRecord& record) {
    SetRecord(&record);
    const CImageRecord* image = record.GetImage();
    if (!image) return;
    m_Position = image->m_Offset;
    m_Size = image->m_Size;
    m_Angle = image->m_Angle;
    m_Color = image->m_Color;
    SetTexture(image->m_ImageId.Chars());
    m_Flip = uint8_t((image->m_FlipH ? FlipHorizontal : 0) | (image->m_FlipV ? FlipVertical : 0));
}

bf::CTexture* CImageObject::SetTexture(const char* imageName) {
    // A null or empty name clears the texture. The animation time is kept; RestartAnimation
    // rewinds it.
    m_Texture = imageName && *imageName ? bf::CTextureManager::GetInstance().GetTexture(imageName) : nullptr;
    return m_Texture;
}

std::unique_ptr<CSceneObject> CImageObject::Clone() const {
    return std::unique_ptr<CSceneObject>(new CImageObject(*this));
}

int CImageObject::GetShownFrame() const {
    // Reads the texture unchecked, so callers must rule out a null one first.
    return m_Texture->IsMultiFrame() ? m_Texture->GetFrameAtTime(m_AnimationTime) : -1;
}

void CImageObject::Update() {
    if (!m_Texture || !m_Texture->IsMultiFrame() || m_Paused) return;
    const CQuest* quest = GetQuest();
    // The scaled step is cut to a whole number: a delta of 15 at speed 0.5 adds 7. Without a quest
    // there is no clock and the time stands still.
    if (quest) m_AnimationTime += int(float(quest->GetClock()->GetDelta()) * m_Speed);
}

void CImageObject::Render(bf::CRenderer& renderer) {
    if (!m_Texture) return;
    const int frame = GetShownFrame();
    // An unflipped and practically unturned picture needs no transform and is drawn straight at
    // its place, from its centre minus half its size.
    if (!m_Flip && std::fabs(m_Angle) < kNoRotationBelow) {
        renderer.DrawTextureFrame(m_Texture, bf::CRectF(m_Position.x - m_Size.x / 2, m_Position.y - m_Size.y / 2,
                                                        m_Size.x, m_Size.y),
                                  frame, m_Color);
        return;
    }
    bf::CMatrix3 flip, move;
    flip.MakeScale(m_Flip & FlipHorizontal ? -1.0f : 1.0f, m_Flip & FlipVertical ? -1.0f : 1.0f);
    move.MakeTranslation(m_Position.x, m_Position.y);
    renderer.PushTransform();
    renderer.MultTransform(flip.Multiply(bf::CMatrix3::Rotation(m_Angle)).Multiply(move));
    // The rectangle is centred on the origin, so that mirroring and turning happen about the
    // picture's centre before it is moved to its position.
    renderer.DrawTextureFrame(m_Texture, bf::CRectF(-m_Size.x / 2, -m_Size.y / 2, m_Size.x, m_Size.y), frame,
                              m_Color);
    renderer.PopTransform();
}

bool CImageObject::HitTest(const bf::CPoint& point) {
    // A picture drawn with no width or height covers nothing (and has no
    // scale into texture pixels).
    if (!m_Texture || m_Size.x == 0 || m_Size.y == 0) return false;
    const int width = m_Texture->GetWidth(), height = m_Texture->GetHeight();
    const bf::CVector2 v = ToBoxPixels(point, m_Position, m_Angle, m_Size, width, height);
    // Written as a negated range test so that a NaN coordinate is rejected too. The upper bounds
    // are exclusive, which keeps the floored values valid pixel indices.
    if (!(v.x >= 0 && v.y >= 0 && v.x < float(width) && v.y < float(height))) return false;
    int x = int(std::floor(v.x)), y = int(std::floor(v.y));
    // The box is not mirrored but the drawn picture is, so the index is: at width 100, column 0
    // shows texture column 99.
    if (m_Flip & FlipVertical) y = height - 1 - y;
    if (m_Flip & FlipHorizontal) x = width - 1 - x;
    return IsTexturePixelOpaque(*m_Texture, x, y, GetShownFrame());
}

bool IsTexturePixelOpaque(bf::CTexture& texture, int x, int y, int frame) {
    const bf::CTextureAlphaMasks& masks = bf::CTextureAlphaMasks::GetInstance();
    if (masks.IsLoaded()) return masks.IsOpaqueAt(texture, x, y);
    const bf::CSurface* surface = texture.GetSurface();
    if (!surface) return false;
    // The copy must be allocated before the pixels are read back into it.
    if (!surface->GetSystemCopy()) {
        texture.AllocSystemCopy();
        texture.ReadBackPixels();
    }
    const uint32_t* pixel = texture.GetPixelAddressConst(x, y, frame);
    // Alpha is the top byte, and any value above 0 counts: 0x01FFFFFF is hit, 0x00FFFFFF is not.
    return pixel && (*pixel >> 24) != 0;
}

int CImageObject::GetAnimationDuration() const {
    if (!m_Texture || !m_Texture->GetInfo() || m_Speed == 0) return 0;
    // Twice the speed halves the length: 1000 ms at speed 2 gives 500. Speed 0 was turned away
    // above, as it would divide by zero.
    return int(float(m_Texture->GetInfo()->m_TotalDuration) / m_Speed);
}

void CImageObject::SeekToFrame(int n) {
    if (m_Texture) m_AnimationTime = m_Texture->GetFrameStartTime(n);
}

} // namespace qe
