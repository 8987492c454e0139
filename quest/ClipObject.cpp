/*
 * Puts an animation clip into a scene as an object that is set up from a record, drawn, started,
 * stopped, hit-tested and saved. Setting up leaves the clip unprepared; Update, Render, a pixel
 * hit test or LoadState brings it to its starting state through Prepare, which does its work once.
 * The started flag decides whether Update moves the clip on, and it is what a saved state holds.
 * Hit tests go from the clip's box to its pixels, descending into nested clips.
 */
#include "quest/ClipObject.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "anim/ClipViewObject.h"
#include "anim/ImageObject.h"
#include "core/Matrix3.h"
#include "graphics/Texture.h"
#include "quest/ImageObject.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace qe {

namespace {

// A point of a clip's parent space in the clip's content space: relative to
// its position, turned back by its angle, scaled from its set size to its
// declared size, with the origin at the declared rectangle's top-left.
bf::CVector2 ToContent(const bf::misc::anim::CClip& clip, const bf::CVector2& point) {
    const bf::CVector2 content = clip.GetSize(), set = clip.GetStoredSize();
    bf::CMatrix3 scale;
    scale.MakeScale(content.x / set.x, content.y / set.y);
    // The set size must not be zero; HitTestPixels checks it before calling. For a clip at (100,
    // 100) with angle 0, content 200 x 100 and set size 100 x 50, the point (110, 100) is (10, 0)
    // from the position, (20, 0) after scaling and (120, 50) from the top-left.
    const bf::CVector2 u =
        point.Subtract(clip.GetPosition()).Transform(bf::CMatrix3::Rotation(-clip.GetAngle()).Multiply(scale));
    return u.Add(content.Multiply(0.5f));
}

// A content point where the clip's objects live: declaration space, or the
// clip's parent space for a clip whose objects are placed there.
bf::CVector2 ToObjectSpace(const bf::misc::anim::CClip& clip, const bf::CVector2& content) {
    const bf::CRectF& declared = clip.GetDeclaredRect();
    const bf::CVector2 q(content.x + declared.x, content.y + declared.y);
    return clip.IsAbsoluteTransform() ? bf::misc::anim::CClipTransform::FromClip(clip).TransformPoint(q) : q;
}

bool ImageHit(const bf::misc::anim::CImageObject& image, const bf::CVector2& point) {
    if (!image.GetOrientedQuad().Contains(point)) return false;
    const bf::CQuad corners = image.GetCorners();
    const bf::CVector2 extent(std::fabs(corners.corners[2].x - corners.corners[0].x),
                              std::fabs(corners.corners[2].y - corners.corners[0].y));
    bf::CTexture* texture = image.GetTexture();
    // Tiny extents are rejected here because the scale below divides by them.
    if (!texture || extent.x <= 0.1f || extent.y <= 0.1f) return false;
    const int width = texture->GetWidth(), height = texture->GetHeight();
    bf::CMatrix3 scale;
    scale.MakeScale(float(width) / extent.x, float(height) / extent.y);
    const bf::CVector2 u =
        point.Subtract(image.GetPosition()).Transform(bf::CMatrix3::Rotation(-image.GetAngle()).Multiply(scale));
    // A texture 64 wide drawn 128 wide maps a point 32 right of the position to 16, then to column
    // 48. Floor matters left of the centre: -0.5 must give column 31, where a plain cast would
    // give 32. The frame is the one for the image's current animation time.
    return IsTexturePixelOpaque(*texture, int(std::floor(u.x)) + width / 2, int(std::floor(u.y)) + height / 2,
                                texture->GetFrameAtTime(image.GetAnimationTime()));
}

} // namespace

void CClipObject::InitFromRecord(const CObjectRecord& record) {
    SetRecord(&record);
    const CClipRecord* clip = record.GetClip();
    if (!clip) return;
    m_Clip.Load(clip->m_ClipId, true);
    // Assigned rather than combined, which also clears ClipPrepared: an object set up again is
    // prepared again.
    m_ClipFlags = uint8_t((clip->m_UseAlpha ? ClipPixelHitTest : 0) | (clip->m_Play ? ClipStarted : 0));
    m_Clip.SetColor(clip->m_Color);
    m_Clip.SetPosition(clip->m_Offset);
    m_Clip.SetSize(clip->m_Size);
    m_Clip.SetAngle(clip->m_Angle);
    m_Clip.AddFlags((clip->m_FlipH ? 1 : 0) | (clip->m_FlipV ? 2 : 0));
}

std::unique_ptr<CSceneObject> CClipObject::Clone() const {
    return std::unique_ptr<CSceneObject>(new CClipObject(*this));
}

// A started clip is taken straight to the end of its longest clamped object: with clamped objects
// of 500 and 800 it advances to 800. With none, GetDuration gives -1 and the clip stays at 0.
void CClipObject::Prepare() {
    if (m_ClipFlags & ClipPrepared) return;
    m_ClipFlags |= ClipPrepared;
    const bool muted = m_Clip.IsMuted();
    m_Clip.SetMuted(true);
    m_Clip.SetTime(0);
    if (IsStarted()) {
        const int duration = GetDuration();
        if (duration > 0) m_Clip.AdvanceTo(duration);
    }
    // Sounds begun while advancing are stopped before the earlier mute setting returns, so that
    // they do not become audible then.
    m_Clip.StopSounds();
    m_Clip.SetMuted(muted);
}

void CClipObject::Update() {
    Prepare();
    if (IsStarted()) m_Clip.Update();
}

void CClipObject::Render(bf::CRenderer& renderer) {
    // Drawing may come before the first Update, so the clip is prepared here too.
    Prepare();
    m_Clip.Draw(renderer);
}

void CClipObject::Play() {
    m_ClipFlags |= ClipStarted;
    m_Clip.Stop();
    m_Clip.SetTime(0);
    m_Clip.Play();
}

void CClipObject::Stop() {
    m_ClipFlags &= uint8_t(~ClipStarted);
    m_Clip.Stop();
}

void CClipObject::SetMuted(bool muted) {
    if (muted != m_Clip.IsMuted()) m_Clip.SetMuted(muted);
    // Recorded even when the clip already had this setting.
    m_MuteRequest = muted ? 1 : 0;
}

// Objects in other loop modes do not count; the result is -1 when no object is clamped.
int CClipObject::GetDuration() const {
    int longest = -1;
    for (const bf::misc::anim::CClipObject* object : m_Clip.GetObjects())
        if (object->GetLoopMode() == bf::ClipLoopClamp) longest = std::max(longest, object->GetDuration());
    return longest;
}

bool CClipObject::HitTest(const bf::CPoint& point) {
    const bf::CVector2 set = m_Clip.GetStoredSize(), content = m_Clip.GetSize();
    if (set.x == 0 || set.y == 0 || content.x == 0 || content.y == 0) return false;
    const bf::CVector2 v = ToBoxPixels(point, m_Clip.GetPosition(), m_Clip.GetAngle(), set, int(content.x),
                                       int(content.y));
    // Written as a negated test so that a NaN coordinate also counts as outside.
    if (!(v.x >= 0 && v.y >= 0 && v.x < content.x && v.y < content.y)) return false;
    // Without pixel testing the whole box is a hit.
    if (!(m_ClipFlags & ClipPixelHitTest)) return true;
    Prepare();
    return HitTestPixels(m_Clip, v);
}

// Takes the point in the clip's content space and returns true at the first visible object hit.
// Objects that are neither images nor nested clips never count.
bool CClipObject::HitTestPixels(const bf::misc::anim::CClip& clip, const bf::CVector2& point) {
    const bf::CVector2 set = clip.GetStoredSize();
    if (std::fabs(set.x) <= 0.1f || std::fabs(set.y) <= 0.1f) return false;
    const bf::CVector2 q = ToObjectSpace(clip, point);
    for (const bf::misc::anim::CClipObject* object : clip.GetObjects()) {
        if (!object->IsVisible()) continue;
        const char* type = object->GetTypeName();
        // The exact type name is what makes the static_cast below valid.
        if (std::string_view(type) == bf::misc::anim::CClipViewObject::TypeName()) {
            if (!object->ContainsPoint(q)) continue;
            const bf::misc::anim::CClip& shown = *static_cast<const bf::misc::anim::CClipViewObject*>(object)->GetClip();
            const bf::CVector2 shownSize = shown.GetStoredSize();
            // ToContent divides by this size, so a nearly flat nested clip is skipped and the
            // remaining objects are still tried.
            if (std::fabs(shownSize.x) <= 0.1f || std::fabs(shownSize.y) <= 0.1f) continue;
            if (HitTestPixels(shown, ToContent(shown, q))) return true;
        } else if (std::string_view(type) == bf::misc::anim::CImageObject::TypeName()) {
            if (ImageHit(*static_cast<const bf::misc::anim::CImageObject*>(object), q)) return true;
        }
    }
    return false;
}

// The clip's time is not saved, only whether it was started.
void CClipObject::SaveState(CStateWriter& writer) const { SaveStarted(writer, IsStarted()); }

bool CClipObject::LoadState(CStateReader& reader) {
    bool started = false;
    // A failed read returns before the flags change.
    if (!LoadStarted(reader, started)) return false;
    m_ClipFlags = uint8_t(started ? m_ClipFlags | ClipStarted : m_ClipFlags & ~ClipStarted);
    // Must follow the flag change, since Prepare advances only a started clip. On a clip already
    // prepared it does nothing.
    Prepare();
    return true;
}

} // namespace qe
