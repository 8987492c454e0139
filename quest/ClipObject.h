#pragma once
// A scene object that shows an animation clip of the animation library. Its
// started flag means the clip's animation has been begun: the first
// preparation (and a load of saved state) then jumps a started clip silently
// to the end of its one-shot animations, so that a restored game shows them
// finished while looping ones keep running. Hit by the bounding box, or by
// the opaque pixels of its images when the record asks for it. Main thread
// only.
#include <cstdint>
#include <vector>

#include "anim/Clip.h"
#include "quest/SceneObject.h"

namespace qe {

class CClipObject : public CSceneObject {
public:
    static constexpr int kKind = KindClip;
    static constexpr const char* kTypeWord = "Clip";

    enum ClipFlag : uint8_t { ClipPixelHitTest = 1, ClipStarted = 2, ClipPrepared = 4 };

    explicit CClipObject(CScene* scene) : CSceneObject(scene) {}

    void InitFromRecord(const CObjectRecord& record) override;
    // Prepares when needed; advances the clip only while started.
    void Update() override;
    bool HitTest(const bf::CPoint& point) override;
    int GetKind() const override { return kKind; }
    std::unique_ptr<CSceneObject> Clone() const override;
    void SetPosition(float x, float y) override { m_Clip.SetPosition(bf::CVector2(x, y)); }
    bf::CVector2 GetPosition() const override { return m_Clip.GetPosition(); }
    // The size set on the clip.
    bf::CVector2 GetSize() const override { return m_Clip.GetStoredSize(); }
    void SetSize(float width, float height) override { m_Clip.SetSize(bf::CVector2(width, height)); }
    float GetAngle() const override { return m_Clip.GetAngle(); }
    void SetAngle(float radians) override { m_Clip.SetAngle(radians); }
    // GUID, then the flags with bit 30 for the started flag.
    void SaveState(CStateWriter& writer) const override;
    bool LoadState(CStateReader& reader) override;
    void Render(bf::CRenderer& renderer) override;

    bf::misc::anim::CClip& GetClip() { return m_Clip; }
    const bf::misc::anim::CClip& GetClip() const { return m_Clip; }
    // Started, and played again from the beginning.
    void Play();
    void Stop();
    void AdvanceTo(int ms) { m_Clip.AdvanceTo(ms); }
    void SetColor(const bf::CColor& color) { m_Clip.SetColor(color); }
    void SetMuted(bool muted);
    const std::vector<bf::misc::anim::CClipObject*>& GetObjects() const { return m_Clip.GetObjects(); }
    // The longest duration among the clip's one-shot objects; -1 when every
    // object loops.
    int GetDuration() const;
    bool IsStarted() const { return (m_ClipFlags & ClipStarted) != 0; }
    uint8_t GetClipFlags() const { return m_ClipFlags; }
    // The first preparation (see above); later calls do nothing.
    void Prepare();

    // Some image of the clip (or of a clip it shows) is opaque at the point
    // of the clip's content space (origin at its top-left corner).
    static bool HitTestPixels(const bf::misc::anim::CClip& clip, const bf::CVector2& point);

private:
    CClipObject(const CClipObject&) = default;

    bf::misc::anim::CClip m_Clip;
    uint8_t m_MuteRequest = 0;
    uint8_t m_ClipFlags = 0;
};

} // namespace qe
