#pragma once
// Sprites: a texture drawn into a rectangle with a transform, a scale, a
// modulation colour, flags and an optional pixel source rectangle; an
// animated texture's frame follows the sprite's own timer on the root clock.
// Main thread only.
#include <memory>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/Matrix3.h"
#include "core/TimeManager.h"

namespace bf {

class CRenderer;
class CTexture;

class CSprite {
public:
    enum Flags {
        NinePatch = 1,  // draw as a nine-patch
        SnapToPixels = 2,  // truncate the rectangle to whole pixels
    };

    CSprite();
    // The texture manager's handle for the name (none for an unknown name).
    explicit CSprite(const char* name);
    explicit CSprite(CTexture* texture);
    CSprite(const CSprite& other);
    CSprite& operator=(const CSprite& other);
    ~CSprite() = default;

    // The common reset: the timer follows the texture's animation; with a
    // texture, identity transform, scale 1, white, the image's own size and
    // no flags.
    void Reset();
    void SetTexture(const char* name, bool reset);
    void SetTextureHandle(CTexture* texture, bool reset);
    CTexture* GetTexture() const { return m_Texture; }

    // A width or height of 0 becomes the texture's.
    void SetRect(const CRectF& rect);
    const CRectF& GetRect() const { return m_Rect; }
    // Ignored for an animated texture; a width or height of -1 removes it.
    void SetSourceRect(const CRect& rect);
    // The set source rectangle, else the first frame in surface pixels (a
    // shared record rewritten by each call).
    const CRect16* GetSourceRect() const;
    bool HasSourceRect() const { return m_SourceRect != nullptr; }
    CPoint GetSize() const;

    void SetFlags(int flags) { m_Flags = flags; }
    int GetFlags() const { return m_Flags; }
    void SetMatrix(const CMatrix3& matrix) { m_Matrix = matrix; }
    const CMatrix3& GetMatrix() const { return m_Matrix; }
    void SetScale(float scale) { m_Scale = scale; }
    float GetScale() const { return m_Scale; }
    void SetColor(const CColor& color) { m_Color = color; }
    const CColor& GetColor() const { return m_Color; }
    bool IsAnimated() const;
    CTimer* GetTimer() const { return m_Timer.Get(); }

    void SetFrame(int n);
    void Pause(bool pause);
    void SetSpeed(float speed);
    float GetSpeed() const;

    void Draw(CRenderer& renderer);
    void DrawInRect(CRenderer& renderer, const CRectF& rect);
    void DrawAt(CRenderer& renderer, float x, float y);
    void DrawWithMatrix(CRenderer& renderer, const CMatrix3& matrix);
    void DrawEx(CRenderer& renderer, const CRectF& rect, const CMatrix3& matrix);

private:
    CTimerPtr m_Timer;
    CTexture* m_Texture = nullptr;
    CRectF m_Rect;
    std::unique_ptr<CRect16> m_SourceRect;
    CMatrix3 m_Matrix;
    float m_Scale = 1.0f;
    CColor m_Color;
    int m_Flags = 0;
};

} // namespace bf
