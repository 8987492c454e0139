#pragma once
// A picture of the scene: a possibly animated texture drawn centred on its
// position at its size, turned by its angle and mirrored by its flip bits,
// and hit only where its pixels are not transparent. The animation runs on
// the quest's clock at the image's speed. Main thread only.
#include <cstdint>

#include "core/Color.h"
#include "quest/SceneObject.h"

namespace bf {
class CTexture;
}

namespace qe {

class CImageObject : public CSceneObject {
public:
    static constexpr int kKind = KindImage;
    static constexpr const char* kTypeWord = "Image";

    enum Flip : uint8_t { FlipHorizontal = 1, FlipVertical = 2 };

    explicit CImageObject(CScene* scene) : CSceneObject(scene) {}

    void InitFromRecord(const CObjectRecord& record) override;
    void Update() override;
    bool HitTest(const bf::CPoint& point) override;
    int GetKind() const override { return kKind; }
    std::unique_ptr<CSceneObject> Clone() const override;
    void SetPosition(float x, float y) override { m_Position = bf::CVector2(x, y); }
    bf::CVector2 GetPosition() const override { return m_Position; }
    bf::CVector2 GetSize() const override { return m_Size; }
    void SetSize(float width, float height) override { m_Size = bf::CVector2(width, height); }
    float GetAngle() const override { return m_Angle; }
    void SetAngle(float radians) override { m_Angle = radians; }
    void Render(bf::CRenderer& renderer) override;

    bf::CTexture* GetTexture() const { return m_Texture; }
    // Looks the texture up again by name (null when unknown) and returns it.
    bf::CTexture* SetTexture(const char* imageName);
    void SetColor(const bf::CColor& color) { m_Color = color; }
    const bf::CColor& GetColor() const { return m_Color; }
    uint8_t GetFlip() const { return m_Flip; }
    // The texture's animation length in ms at the image's speed; 0 without
    // a texture or at speed 0.
    int GetAnimationDuration() const;
    void RestartAnimation() { m_AnimationTime = 0; }
    void SetPaused(bool paused) { m_Paused = paused ? 1 : 0; }
    // Jumps to the start time of frame-map entry n.
    void SeekToFrame(int n);
    void SetSpeed(float speed) { m_Speed = speed; }
    int GetAnimationTime() const { return m_AnimationTime; }

private:
    CImageObject(const CImageObject&) = default;
    // The frame shown now; -1 for a single-frame texture.
    int GetShownFrame() const;

    bf::CTexture* m_Texture = nullptr;
    bf::CVector2 m_Position;
    bf::CVector2 m_Size;
    float m_Angle = 0;
    bf::CColor m_Color;
    uint8_t m_Flip = 0;
    int m_AnimationTime = 0;
    float m_Speed = 1;
    uint8_t m_Paused = 0;
};

// The pixel (x, y) of a frame has a non-zero alpha: asked of the alpha-mask
// database when it is loaded, else read from the texture's system copy,
// which is made and read back from the device on first need.
bool IsTexturePixelOpaque(bf::CTexture& texture, int x, int y, int frame);

} // namespace qe
