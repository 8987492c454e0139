#pragma once
// The image kind of clip object: one texture, possibly a multi-frame
// animated one, drawn onto a free quad (position, four corner offsets,
// angle), with a colour, mirroring and additive blending. Its frame
// animation runs on the frame time and restarts at Play; its key-point clock
// is the base's. Main thread only.
#include <cstdint>

#include "anim/ClipObject.h"

namespace bf {
class CTexture;
}

namespace bf::misc::anim {

class CImageObject : public CClipObject {
public:
    // Without a clock; a named texture starts with its own size, centred on
    // the position.
    explicit CImageObject(const char* textureName = "");
    CImageObject(const CImageObject& other) = default;

    static const char* TypeName() { return "image"; }

    // The texture of that name (none for an empty or unknown name); the
    // corners stay as they are.
    void SetTexture(const char* name);
    CTexture* GetTexture() const { return m_Texture; }
    // Milliseconds of the texture's frame animation.
    int GetAnimationTime() const { return m_AnimationTime; }

    void Draw(CRenderer& renderer) override;
    // Advances the frame animation by the frame's time, paused or not.
    void Update() override;
    ClipId GetResourceName() const override;
    CVector2 GetPosition() const override { return m_Placement.m_Position; }
    // Changes below 0.1 in every coordinate are ignored.
    void SetCorners(const CQuad& quad) override;
    CQuad GetCorners() const override { return m_Placement.m_Corners; }
    // The texture's rectangle centred on the position.
    void ResetCorners() override;
    // Changes of at most 0.001 are ignored.
    void SetAngle(float radians) override;
    float GetAngle() const override { return m_Placement.m_Angle; }
    void SetColor(const CColor& color) override { m_Color = color; }
    CColor GetColor() const override { return m_Color; }
    void SetAdditive(bool additive) override { m_Additive = additive ? 1 : 0; }
    bool IsAdditive() const override { return m_Additive != 0; }
    int GetFlags() const override { return m_FlipFlags; }
    void SetFlags(int flags) override;
    int GetCommandFlags() const override { return 0; }
    void SetCommandFlags(int) override {}
    COrientedQuad GetOrientedQuad() const override { return m_Placement; }
    void LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) override;
    const char* GetTypeName() const override { return TypeName(); }
    CClipObject* Clone() const override { return new CImageObject(*this); }
    // The base's, then the frame animation from its start.
    void Play() override;
    // Moves below 0.1 in both coordinates are ignored.
    void SetPosition(const CVector2& point) override;

    // The corners drawn: the placement's world corners, mirrored.
    const CQuad& GetWorldCorners();

private:
    CTexture* m_Texture = nullptr;
    COrientedQuad m_Placement;
    CColor m_Color;
    int m_AnimationTime = 0;
    CQuad m_WorldCorners;
    uint8_t m_FlipFlags = 0;
    uint8_t m_Additive = 0;
    uint8_t m_Dirty = 1;
};

} // namespace bf::misc::anim
