/*
 * Turns the record's settings into a video that is drawn, hit-tested and timed while it is open.
 * Play is the one way to an open video: it releases the old one and then calls Open, and
 * OnSceneEnter goes through it when the started flag is set. Update closes a video that does not
 * loop once its position reaches its duration. The started flag is separate from the open video,
 * and it is the part of the settings that SaveState passes on.
 */
#include "quest/VideoObject.h"

#include <cmath>

#include "core/Matrix3.h"
#include "graphics/Renderer.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace qe {

// m_Video is left out, so the copy begins closed even when the source is playing; a copied started
// flag takes effect at the copy's next OnSceneEnter.
CVideoObject::CVideoObject(const CVideoObject& other)
    : CSceneObject(other),
      m_VideoFlags(other.m_VideoFlags),
      m_VideoRecord(other.m_VideoRecord),
      m_Position(other.m_Position),
      m_Size(other.m_Size),
      m_Angle(other.m_Angle),
      m_Color(other.m_Color) {}

CVideoObject::~CVideoObject() { Release(); }

void CVideoObject::InitFromRecord(const CObjectRecord& record) {
    SetRecord(&record);
    m_VideoRecord = record.GetVideo();
    if (!m_VideoRecord) return;
    // An alpha id, Play and FlipV together give 1 | 2 | 8 = 11. The translucent bit later decides
    // which kind of video Open creates.
    m_VideoFlags = uint16_t((!m_VideoRecord->m_AlphaVideoId.IsEmpty() ? VideoTranslucent : 0) |
                            (m_VideoRecord->m_Play ? VideoStarted : 0) | (m_VideoRecord->m_FlipH ? VideoFlipH : 0) |
                            (m_VideoRecord->m_FlipV ? VideoFlipV : 0));
    m_Position = m_VideoRecord->m_Offset;
    m_Size = m_VideoRecord->m_Size;
    m_Angle = m_VideoRecord->m_Angle;
    m_Color = m_VideoRecord->m_Color;
}

std::unique_ptr<CSceneObject> CVideoObject::Clone() const {
    // The copy constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CSceneObject>(new CVideoObject(*this));
}

bool CVideoObject::IsLooping() const { return m_VideoRecord && m_VideoRecord->m_Loop; }

void CVideoObject::Open() {
    if (!m_VideoRecord) return;
    if (m_VideoFlags & VideoTranslucent)
        m_Video.reset(bf::graphics::CreateTranslucentVideo(m_VideoRecord->m_VideoId.Chars(),
                                                           m_VideoRecord->m_AlphaVideoId.Chars(), nullptr));
    else
        m_Video.reset(bf::graphics::CreateOpaqueVideo(m_VideoRecord->m_VideoId.Chars(), nullptr));
    if (m_Video) m_Video->SetLoop(IsLooping());
}

void CVideoObject::Release() {
    if (m_Video) m_Video->Close();
    m_Video.reset();
}

void CVideoObject::Play() {
    // A video that does not loop keeps its flag as it was, so playing one does not by itself mark
    // it as started for the saved state.
    if (IsLooping()) m_VideoFlags |= VideoStarted;
    Release();
    Open();
}

void CVideoObject::Stop() {
    m_VideoFlags &= uint16_t(~VideoStarted);
    Release();
}

void CVideoObject::OnSceneEnter() {
    if (IsPlayFlagSet()) Play();
}

void CVideoObject::OnSceneLeave() {
    Release();
    // A looping video keeps the flag and starts again at the next entry; a one-shot loses it and
    // stays closed then.
    if (!IsLooping()) m_VideoFlags &= uint16_t(~VideoStarted);
}

int CVideoObject::GetDuration() const { return m_Video ? int(m_Video->GetDuration()) : 0; }

int CVideoObject::GetPlayPosition() const { return m_Video ? int(m_Video->GetPosition()) : 0; }

void CVideoObject::Update() {
    if (!m_Video) return;
    // The end is tested before the video is advanced, and the started flag is left alone here.
    if (!IsLooping() && m_Video->GetPosition() >= m_Video->GetDuration()) {
        Release();
        return;
    }
    m_Video->Update();
}

void CVideoObject::Render(bf::CRenderer& renderer) {
    if (!m_Video) return;
    const bool flipped = (m_VideoFlags & (VideoFlipH | VideoFlipV)) != 0;
    // Without mirroring or a noticeable angle no transform is needed: position (400, 300) and size
    // (200, 100) draw from the corner (300, 250).
    if (!flipped && std::fabs(m_Angle) < kNoRotationBelow) {
        m_Video->Draw(&renderer, m_Position.x - m_Size.x / 2, m_Position.y - m_Size.y / 2, m_Size.x, m_Size.y,
                      &m_Color);
        return;
    }
    bf::CMatrix3 centre, flip, move;
    centre.MakeTranslation(-m_Size.x / 2, -m_Size.y / 2);
    flip.MakeScale(m_VideoFlags & VideoFlipH ? -1.0f : 1.0f, m_VideoFlags & VideoFlipV ? -1.0f : 1.0f);
    move.MakeTranslation(m_Position.x, m_Position.y);
    renderer.PushTransform();
    // The order matters: the rectangle is centred on the origin first, so that mirroring and
    // turning happen about its middle, and is moved to its position last.
    renderer.MultTransform(centre.Multiply(flip).Multiply(bf::CMatrix3::Rotation(m_Angle)).Multiply(move));
    m_Video->Draw(&renderer, 0, 0, m_Size.x, m_Size.y, &m_Color);
    renderer.PopTransform();
}

bool CVideoObject::HitTest(const bf::CPoint& point) {
    // A video drawn with no width or height covers nothing.
    if (!m_Video || m_Size.x == 0 || m_Size.y == 0) return false;
    const int width = m_Video->GetWidth(), height = m_Video->GetHeight();
    // The test runs in the video's own pixels, whatever size it is drawn at. With a width of 640,
    // x = 639.5 hits and x = 640 misses. Mirroring is not passed on, since it maps the rectangle
    // onto itself.
    const bf::CVector2 v = ToBoxPixels(point, m_Position, m_Angle, m_Size, width, height);
    return v.x >= 0 && v.y >= 0 && v.x < float(width) && v.y < float(height);
}

void CVideoObject::SaveState(CStateWriter& writer) const { SaveStarted(writer, IsPlayFlagSet()); }

bool CVideoObject::LoadState(CStateReader& reader) {
    bool started = false;
    if (!LoadStarted(reader, started)) return false;
    // Replaces the started bit and keeps the others, which come from the record. Nothing opens
    // here; OnSceneEnter acts on the flag.
    m_VideoFlags = uint16_t(started ? m_VideoFlags | VideoStarted : m_VideoFlags & ~VideoStarted);
    return true;
}

} // namespace qe
