#pragma once
// The clip-view kind of clip object: embeds a whole clip loaded by id and
// maps the clip-object interface onto it, so clips nest. The nested clip
// draws with its own transform inside the outer clip's renderer state; the
// view's placement reaches it through the clip's position, size (from the
// corners) and angle. Main thread only.
#include "anim/Clip.h"
#include "anim/ClipObject.h"

namespace bf::misc::anim {

class CClipViewObject : public CClipObject {
public:
    // Without a clock and without a clip.
    CClipViewObject();
    // Loads the clip of that id as SetClip does.
    explicit CClipViewObject(const CFixedStringBase<char>& clipId);
    CClipViewObject(const CClipViewObject& other) = default;

    static const char* TypeName() { return "clip"; }

    // Loads the clip of that id with its transform reset.
    void SetClip(const CFixedStringBase<char>& clipId);
    CClip* GetClip() { return &m_Clip; }
    const CClip* GetClip() const { return &m_Clip; }

    void Draw(CRenderer& renderer) override;
    void Update() override { m_Clip.Update(); }
    ClipId GetResourceName() const override { return m_ClipId; }
    CVector2 GetPosition() const override { return m_Clip.GetPosition(); }
    // The clip's size becomes the extent from the top-left corner to the
    // bottom-right one.
    void SetCorners(const CQuad& quad) override;
    // The clip's size centred on the origin.
    CQuad GetCorners() const override;
    // The clip's declared size centred on the origin.
    void ResetCorners() override;
    void SetAngle(float radians) override { m_Clip.SetAngle(radians); }
    float GetAngle() const override { return m_Clip.GetAngle(); }
    void SetColor(const CColor& color) override { m_Clip.SetColor(color); }
    CColor GetColor() const override { return m_Clip.GetColor(); }
    void SetAdditive(bool additive) override { m_Clip.SetAdditive(additive); }
    bool IsAdditive() const override { return m_Clip.IsAdditive(); }
    int GetFlags() const override { return m_Clip.GetFlags(); }
    void SetFlags(int flags) override { m_Clip.SetFlags(flags); }
    int GetCommandFlags() const override { return 0; }
    void SetCommandFlags(int) override {}
    void RefreshResources() override { m_Clip.RefreshResources(); }
    void LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) override;
    const char* GetTypeName() const override { return TypeName(); }
    CClipObject* Clone() const override { return new CClipViewObject(*this); }
    // Each of these acts on the view's own track, then on the nested clip.
    void SetMuted(bool muted) override;
    void StopSounds() override;
    void SetTime(int ms, bool evaluate, const CClipTransform& transform) override;
    void AdvanceTo(int ms, bool evaluate, const CClipTransform& transform) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void SetPosition(const CVector2& point) override { m_Clip.SetPosition(point); }

private:
    ClipId m_ClipId;
    CClip m_Clip;
};

} // namespace bf::misc::anim
