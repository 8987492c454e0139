/*
 * Gives scene objects their common behaviour: name and flags from the compiled record, a small
 * saved state, drawing with a fade, and the mapping of scene points to picture pixels. The plain
 * save and load go through SaveStarted and LoadStarted, so both forms share one layout.
 */
#include "quest/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "core/Matrix3.h"
#include "graphics/Renderer.h"
#include "quest/Scene.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace qe {

namespace {

// Lies above the low 16 bits that carry the flags, so both fit in one integer.
constexpr int32_t kStartedStateBit = 0x40000000;

const RecordName& EmptyName() {
    static const RecordName empty;
    return empty;
}

} // namespace

void CSceneObject::InitFromRecord(const CObjectRecord& record) { SetRecord(&record); }

void CSceneObject::SetRecord(const CObjectRecord* record) {
    // Only the pointer is kept and GetName returns a reference into the record, so the record must
    // outlive the object.
    m_Record = record;
    if (record) m_Flags = uint16_t(record->m_Flags & 0xFFFF);
}

const RecordName& CSceneObject::GetName() const { return m_Record ? m_Record->m_Id : EmptyName(); }

RecordName CSceneObject::GetPath() const {
    RecordName path;
    if (m_Scene) path.Assign(m_Scene->GetName());
    path.Append("/");
    path.AppendFixed(GetName());
    return path;
}

CQuest* CSceneObject::GetQuest() const { return m_Scene ? m_Scene->GetQuest() : nullptr; }

void CSceneObject::SaveState(CStateWriter& writer) const { SaveStarted(writer, false); }

bool CSceneObject::LoadState(CStateReader& reader) {
    bool started = false;
    return LoadStarted(reader, started);
}

void CSceneObject::SaveStarted(CStateWriter& writer, bool started) const {
    writer.WriteInt64(GetGuid());
    writer.WriteInt(int32_t(m_Flags) | (started ? kStartedStateBit : 0));
}

bool CSceneObject::LoadStarted(CStateReader& reader, bool& started) {
    const int64_t guid = reader.ReadInt64();
    const int32_t flags = reader.ReadInt();
    // A foreign GUID is refused before the flags change.
    if (reader.HasFailed() || guid != GetGuid()) return false;
    m_Flags = uint16_t(flags & 0xFFFF);
    started = (flags & kStartedStateBit) != 0;
    return true;
}

bool CSceneObject::OnClick(const bf::CPoint&) { return false; }

void CSceneObject::Draw(bf::CRenderer& renderer) {
    // The push and pop keep this object's fade from reaching the next one drawn.
    renderer.PushColor();
    if (m_Alpha > -1) {
        bf::CColor fade;
        // An alpha of 1 gives 255; the clamp keeps larger products within int16_t.
        fade.alpha = int16_t(std::clamp(255.0f * m_Alpha, -32768.0f, 32767.0f));
        renderer.SetColor(renderer.GetColor().Modulated(fade));
    }
    Render(renderer);
    renderer.PopColor();
}

int KindOfRecord(int recordKind) {
    switch (recordKind) {
    case ObjectGroup:
        return KindGroup;
    case ObjectArea:
        return KindArea;
    case ObjectImage:
        return KindImage;
    case ObjectClip:
        return KindClip;
    case ObjectVideo:
        return KindVideo;
    default:
        return -1;
    }
}

bf::CVector2 ToBoxPixels(const bf::CPoint& point, const bf::CVector2& centre, float angle, const bf::CVector2& size,
                         int width, int height) {
    bf::CVector2 v = bf::CVector2(float(point.x), float(point.y)).Subtract(centre);
    // Turning by the negative angle undoes the object's own rotation.
    if (std::fabs(angle) >= kNoRotationBelow) v = v.Transform(bf::CMatrix3::Rotation(-angle));
    v.AddInPlace(size.Multiply(0.5f));
    // With centre (100, 50), size 40 by 20 and a picture of 80 by 40, point (110, 50) becomes (30,
    // 10) in the box and (60, 20) here.
    if (width != int(size.x) || height != int(size.y)) {
        v.x = float(width) / size.x * v.x;
        v.y = float(height) / size.y * v.y;
    }
    return v;
}

} // namespace qe
