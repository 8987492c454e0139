/*
 * Draws a texture, or a pixel part of it, through the renderer with the sprite's scale, colour and
 * transform. The other draw calls end in DrawEx, which picks the source area: the explicit source
 * rectangle first, else the animation frame at the timer's time, else the texture's UV area.
 * Texture changes go through SetTextureHandle, which makes sure an animated texture has a timer.
 */
#include "graphics/Sprite.h"

#include "graphics/Renderer.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace bf {

namespace {

CTimer* NewRootTimer() {
    return CTimeManager::GetInstance().CreateTimer(nullptr);
}

} // namespace

CSprite::CSprite() = default;

CSprite::CSprite(const char* name) : m_Texture(CTextureManager::GetInstance().GetTexture(name)) {
    Reset();
}

CSprite::CSprite(CTexture* texture) : m_Texture(texture) {
    Reset();
}

// The source rectangle gets its own allocation, so changing it in one sprite leaves the other's
// alone.
CSprite::CSprite(const CSprite& other)
    : m_Timer(other.m_Timer), m_Texture(other.m_Texture), m_Rect(other.m_Rect),
      m_SourceRect(other.m_SourceRect ? std::make_unique<CRect16>(*other.m_SourceRect) : nullptr),
      m_Matrix(other.m_Matrix), m_Scale(other.m_Scale), m_Color(other.m_Color), m_Flags(other.m_Flags) {}

CSprite& CSprite::operator=(const CSprite& other) {
    if (this == &other)
        return *this;
    m_Timer = other.m_Timer;
    m_Texture = other.m_Texture;
    m_Rect = other.m_Rect;
    if (other.m_SourceRect) {
        if (!m_SourceRect)
            m_SourceRect = std::make_unique<CRect16>();
        *m_SourceRect = *other.m_SourceRect;
    } else {
        m_SourceRect.reset();
    }
    m_Matrix = other.m_Matrix;
    m_Scale = other.m_Scale;
    m_Color = other.m_Color;
    m_Flags = other.m_Flags;
    return *this;
}

// An existing timer is rewound instead of replaced, so pointers from GetTimer stay good while the
// texture remains animated. A still or missing texture drops it. The source rectangle is not
// touched.
void CSprite::Reset() {
    if (!IsAnimated()) {
        m_Timer.Reset();
    } else if (m_Timer) {
        m_Timer->m_Time = 0;
        m_Timer->SetSpeed(1.0f);
    } else {
        m_Timer.Reset(NewRootTimer());
    }
    if (!m_Texture)
        return;
    m_Matrix.MakeIdentity();
    m_Scale = 1.0f;
    m_Color.SetWhite();
    m_Color.alpha = 255;
    SetRect(CRectF(0, 0, 0, 0));
    m_Flags = 0;
}

void CSprite::SetTexture(const char* name, bool reset) {
    SetTextureHandle(CTextureManager::GetInstance().GetTexture(name), reset);
}

// With reset false the rectangle, matrix, scale and colour are kept, even when the new texture has
// another size.
void CSprite::SetTextureHandle(CTexture* texture, bool reset) {
    m_Texture = texture;
    if (reset)
        Reset();
    else if (IsAnimated() && !m_Timer)
        m_Timer.Reset(NewRootTimer());
}

// With a 64 x 32 texture, (10, 20, 0, 50) becomes (10, 20, 64, 50). Without a texture a zero stays
// zero.
void CSprite::SetRect(const CRectF& rect) {
    m_Rect = rect;
    if (!m_Texture)
        return;
    if (m_Rect.width == 0)
        m_Rect.width = static_cast<float>(m_Texture->GetWidth());
    if (m_Rect.height == 0)
        m_Rect.height = static_cast<float>(m_Texture->GetHeight());
}

void CSprite::SetSourceRect(const CRect& rect) {
    if (IsAnimated())
        return;
    if (rect.width != -1 && rect.height != -1) {
        if (!m_SourceRect)
            m_SourceRect = std::make_unique<CRect16>();
        *m_SourceRect = CRect16::FromRect(rect);
    } else {
        m_SourceRect.reset();
    }
}

const CRect16* CSprite::GetSourceRect() const {
    if (m_SourceRect)
        return m_SourceRect.get();
    static CRect16 shared;
    // Cleared first, so a missing texture or surface yields the default record and not an earlier
    // result.
    shared = CRect16();
    CSurface* surface = m_Texture ? m_Texture->GetSurface() : nullptr;
    if (surface) {
        // The frame's width and height are its right and bottom edges: on a surface 256 wide, x
        // 0.25 and width 0.75 give x 64 and a width of 128.
        const CRectF uv = m_Texture->GetFrameRect(0);
        const float w = static_cast<float>(surface->GetWidth()), h = static_cast<float>(surface->GetHeight());
        shared.x = static_cast<int16_t>(w * uv.x);
        shared.y = static_cast<int16_t>(h * uv.y);
        shared.width = static_cast<int16_t>(w * (uv.width - uv.x));
        shared.height = static_cast<int16_t>(h * (uv.height - uv.y));
    }
    return &shared;
}

CPoint CSprite::GetSize() const {
    return m_Texture ? CPoint(m_Texture->GetWidth(), m_Texture->GetHeight()) : CPoint(0, 0);
}

bool CSprite::IsAnimated() const {
    return m_Texture && m_Texture->IsMultiFrame();
}

void CSprite::SetFrame(int n) {
    if (m_Timer && m_Texture)
        m_Timer->m_Time = m_Texture->GetFrameStartTime(n);
}

void CSprite::Pause(bool pause) {
    if (m_Timer)
        m_Timer->Pause(pause);
}

void CSprite::SetSpeed(float speed) {
    if (m_Timer)
        m_Timer->SetSpeed(speed);
}

float CSprite::GetSpeed() const {
    return m_Timer ? m_Timer->GetSpeed() : 1.0f;
}

void CSprite::Draw(CRenderer& renderer) {
    DrawEx(renderer, m_Rect, m_Matrix);
}

void CSprite::DrawInRect(CRenderer& renderer, const CRectF& rect) {
    DrawEx(renderer, rect, m_Matrix);
}

// Uses the texture's size, not the one in m_Rect; DrawEx still applies the scale.
void CSprite::DrawAt(CRenderer& renderer, float x, float y) {
    const CPoint size = GetSize();
    DrawEx(renderer, CRectF(x, y, static_cast<float>(size.x), static_cast<float>(size.y)), m_Matrix);
}

void CSprite::DrawWithMatrix(CRenderer& renderer, const CMatrix3& matrix) {
    DrawEx(renderer, m_Rect, matrix);
}

void CSprite::DrawEx(CRenderer& renderer, const CRectF& rect, const CMatrix3& matrix) {
    if (!m_Texture)
        return;
    // The position is not scaled, so the sprite grows from its top left corner: (10, 10, 20, 20)
    // at scale 2 becomes (10, 10, 40, 40).
    CRectF dest(rect.x, rect.y, rect.width * m_Scale, rect.height * m_Scale);
    // Leaves before PushTransform, so the push and pop stay paired.
    if (dest.width == 0 || dest.height == 0)
        return;
    renderer.PushTransform();
    renderer.MultTransform(matrix);
    // Truncation comes after scaling, so 10.7 becomes 10 and a size below 1 becomes 0.
    if (m_Flags & SnapToPixels)
        dest = CRectF(float(int(dest.x)), float(int(dest.y)), float(int(dest.width)), float(int(dest.height)));
    if (m_SourceRect) {
        if (m_Flags & NinePatch)
            renderer.DrawTexturePartNinePatch(m_Texture, dest, *m_SourceRect, m_Color);
        else
            renderer.DrawTexturePart(m_Texture, dest, *m_SourceRect, m_Color);
    } else {
        const CRectF uv = IsAnimated() && m_Timer ? m_Texture->GetFrameRect(m_Texture->GetFrameAtTime(m_Timer->m_Time))
                                                  : m_Texture->GetUVRect();
        if (m_Flags & NinePatch)
            renderer.DrawTextureNinePatch(m_Texture, dest, uv, m_Color);
        else
            renderer.DrawTexture(m_Texture, dest, uv, m_Color);
    }
    renderer.PopTransform();
}

} // namespace bf
