// The renderer's drawing operations: every draw builds its vertices in
// design space, lets the state stack transform and clip them, and hands the
// survivors to the batch with the current shader, blend mode and texture.
#include <algorithm>
#include <cmath>

#include "graphics/PixelShader.h"
#include "graphics/Renderer.h"
#include "graphics/RendererTextures.h"

namespace bf {

// Combines the draw's colour with the state stack's current one. When either alpha is 0 the result
// is false and argb stays unwritten, so a caller has to return without using it.
bool CRenderer::VertexColor(const CColor& color, bool modulateWhite, uint32_t& argb) const {
    const CColor& current = m_StateStack->GetColor();
    if (color.alpha == 0 || current.alpha == 0)
        return false;
    // Opaque white is the neutral factor, so the current colour can go out without the
    // multiplication. modulateWhite asks for the product even then; fills, lines and textured
    // triangles set it, rectangles and textured quads do not.
    argb = !modulateWhite && color.IsOpaqueWhite() ? current.ToArgb() : color.Modulated(current).ToArgb();
    return true;
}

CSurface* CRenderer::TexturedSurface(CTexture* texture, const CColor& color, bool modulateWhite,
                                     uint32_t& argb) const {
    // The colour is tested before the surface is asked for, so a fully transparent draw never
    // reaches GetSurface.
    if (!texture || !VertexColor(color, modulateWhite, argb))
        return nullptr;
    return GetRendererTextures().GetSurface(texture);
}

// Last step of every draw here. The vertices are transformed and clipped in place in
// m_DrawVertices, which the caller has just filled, so the count can be judged only afterwards:
// fewer than 2 for a line or 3 for a triangle means nothing is left to draw.
void CRenderer::Submit(uint32_t count, int type, CSurface* surface, bool clampToWindow) {
    m_StateStack->TransformVertices(m_DrawVertices, count, kMaxClippedVertices, m_IsClippingDisabled);
    const uint32_t minimum = type == platform::D3DPT_LINELIST ? 2 : 3;
    if (count < minimum)
        return;
    if (clampToWindow) {
        // The window's edges in the device's pixel-centre coordinates, so that
        // no edge passes through a row or column of pixel centres.
        const float right = static_cast<float>(m_Width) - 0.5f, bottom = static_cast<float>(m_Height) - 0.5f;
        // With m_Width 800, a corner at x 800 moves to 799.5 and one at -3 moves to -0.5. Texture
        // coordinates are not adjusted along with the positions, so this suits untextured fills; a
        // textured quad would be squeezed instead of cut.
        for (uint32_t i = 0; i < count; ++i) {
            m_DrawVertices[i].x = std::min(std::max(m_DrawVertices[i].x, -0.5f), right);
            m_DrawVertices[i].y = std::min(std::max(m_DrawVertices[i].y, -0.5f), bottom);
        }
    }
    platform::ITexture* texture = nullptr;
    if (surface) {
        // A surface that cannot give its texture draws nothing rather than
        // an untextured quad.
        texture = GetRendererTextures().GetD3DTexture(surface);
        if (!texture)
            return;
    }
    graphics::CPixelShader* shader = m_StateStack->GetPixelShader();
    // Null shaders and textures are passed on too. Skipping them would leave an untextured fill
    // with whatever the previous draw had set in the batch.
    m_Batch->SetPixelShader(shader ? shader->GetD3DShader() : nullptr);
    m_Batch->SetBlendMode(m_StateStack->GetBlendMode());
    m_Batch->SetTexture(0, texture);
    m_Batch->AddVertices(type, m_DrawVertices, count);
}

// Turns a rectangle in surface pixels into texture coordinates. The resulting CRectF holds edges,
// not a size: width is the right edge and height the bottom one. On a 256 x 128 surface the part
// at (64, 32) of 128 x 64 gives 0.25, 0.25, 0.75, 0.75.
bool CRenderer::PartUV(CTexture* texture, const CRect16& part, CRectF& uv) const {
    CRendererTextures& textures = GetRendererTextures();
    CSurface* surface = textures.GetSurface(texture);
    if (!surface)
        return false;
    // A part without width or height stands for the whole texture, not for an empty draw.
    if (part.width == 0 || part.height == 0) {
        uv = textures.GetUVRect(texture);
        return true;
    }
    const float sw = static_cast<float>(textures.GetSurfaceWidth(surface));
    const float sh = static_cast<float>(textures.GetSurfaceHeight(surface));
    if (!(sw > 0) || !(sh > 0))
        return false;
    uv = CRectF(part.x / sw, part.y / sh, (part.x + part.width) / sw, (part.y + part.height) / sh);
    return true;
}

// Draws an upright rectangle as two triangles that share the diagonal from top right to bottom
// left.
void CRenderer::DrawTexture(CTexture* texture, const CRectF& dest, const CRectF& uv, const CColor& color) {
    uint32_t argb;
    CSurface* surface = TexturedSurface(texture, color, false, argb);
    if (!surface)
        return;
    const float x0 = dest.x, y0 = dest.y, x1 = dest.x + dest.width, y1 = dest.y + dest.height;
    // uv.width and uv.height are already the right and bottom edges. Adding uv.x or uv.y to them,
    // as is done for dest, would sample past the image.
    const float u0 = uv.x, v0 = uv.y, u1 = uv.width, v1 = uv.height;
    CVertex* v = m_DrawVertices;
    SetVertex(v[0], x0, y0, argb, u0, v0);
    SetVertex(v[1], x1, y0, argb, u1, v0);
    SetVertex(v[2], x0, y1, argb, u0, v1);
    SetVertex(v[3], x0, y1, argb, u0, v1);
    SetVertex(v[4], x1, y0, argb, u1, v0);
    SetVertex(v[5], x1, y1, argb, u1, v1);
    Submit(6, platform::D3DPT_TRIANGLELIST, surface);
}

void CRenderer::DrawTextureFrame(CTexture* texture, const CRectF& dest, int frame, const CColor& color) {
    // The null test cannot be left to DrawTexture, because GetFrameRect is evaluated before that
    // call.
    if (texture)
        DrawTexture(texture, dest, GetRendererTextures().GetFrameRect(texture, frame), color);
}

void CRenderer::DrawTextureFrameAt(CTexture* texture, float x, float y, int frame, const CColor& color) {
    if (!texture)
        return;
    CRendererTextures& textures = GetRendererTextures();
    DrawTexture(texture, CRectF(x, y, textures.GetWidth(texture), textures.GetHeight(texture)),
                textures.GetFrameRect(texture, frame), color);
}

void CRenderer::DrawTexturePart(CTexture* texture, const CRectF& dest, const CRect16& part, const CColor& color) {
    CRectF uv;
    if (texture && PartUV(texture, part, uv))
        DrawTexture(texture, dest, uv, color);
}

void CRenderer::DrawTexturePartAt(CTexture* texture, float x, float y, const CRect16& part, const CColor& color) {
    DrawTexturePart(texture, CRectF(x, y, part.width, part.height), part, color);
}

// Draws any four-cornered shape as four triangles around its centre, 12 vertices in all. Split
// into only two triangles, a quad that is no parallelogram would show the texture bending along
// one diagonal; the centre point spreads the distortion over both.
void CRenderer::DrawTextureQuad(CTexture* texture, const CQuad& quad, const CRectF& uv, const CColor& color) {
    uint32_t argb;
    CSurface* surface = TexturedSurface(texture, color, false, argb);
    if (!surface)
        return;
    const CVector2 centre = QuadUnitToPoint(quad, CVector2(0.5f, 0.5f));
    // Since uv holds edges, the middle is half their sum: 0.25 and 0.75 give 0.5.
    const float cu = (uv.x + uv.width) / 2, cv = (uv.y + uv.height) / 2;
    // The order has to match quad.corners: top left, top right, bottom right, bottom left of the
    // image.
    const CVector2 cornerUV[4] = {{uv.x, uv.y}, {uv.width, uv.y}, {uv.width, uv.height}, {uv.x, uv.height}};
    CVertex* v = m_DrawVertices;
    for (int i = 0; i < 4; ++i) {
        // The corner before i, wrapping at the start: for i = 0 it is (0 + 3) % 4 = 3, which
        // closes the ring without a negative remainder.
        const int previous = (i + 3) % 4;
        SetVertex(v[i * 3], centre.x, centre.y, argb, cu, cv);
        SetVertex(v[i * 3 + 1], quad.corners[i].x, quad.corners[i].y, argb, cornerUV[i].x, cornerUV[i].y);
        SetVertex(v[i * 3 + 2], quad.corners[previous].x, quad.corners[previous].y, argb, cornerUV[previous].x,
                                  cornerUV[previous].y);
    }
    Submit(12, platform::D3DPT_TRIANGLELIST, surface);
}

void CRenderer::DrawTextureFrameQuad(CTexture* texture, const CQuad& quad, int frame, const CColor& color) {
    if (texture)
        DrawTextureQuad(texture, quad, GetRendererTextures().GetFrameRect(texture, frame), color);
}

void CRenderer::DrawTexturePartQuad(CTexture* texture, const CQuad& quad, const CRect16& part, const CColor& color) {
    CRectF uv;
    if (texture && PartUV(texture, part, uv))
        DrawTextureQuad(texture, quad, uv, color);
}

void CRenderer::DrawTextureTriangle(CTexture* texture, const CVector2 positions[3], const CVector2 uvs[3],
                                    const CColor& color) {
    uint32_t argb;
    CSurface* surface = TexturedSurface(texture, color, true, argb);
    if (!surface)
        return;
    for (int i = 0; i < 3; ++i)
        SetVertex(m_DrawVertices[i], positions[i].x, positions[i].y, argb, uvs[i].x, uvs[i].y);
    Submit(3, platform::D3DPT_TRIANGLELIST, surface);
}

// Cuts the source into three by three equal pieces. The corners are drawn once at their own size,
// while the edges and the middle are repeated to fill dest, with a cut piece for what is left
// over. Each piece is a separate DrawTexture call and is clipped on its own.
void CRenderer::DrawTextureNinePatch(CTexture* texture, const CRectF& dest, const CRectF& uv, const CColor& color) {
    if (!texture)
        return;
    CRendererTextures& textures = GetRendererTextures();
    const CRectF whole = textures.GetUVRect(texture);
    // The source's size in the texture's own units is the texture's size times the share of its
    // full range that uv covers: width 96 with half the range gives 48.
    const float sw = textures.GetWidth(texture) * (uv.width - uv.x) / (whole.width - whole.x);
    const float sh = textures.GetHeight(texture) * (uv.height - uv.y) / (whole.height - whole.y);
    // An empty source, or one whose size cannot be known, draws nothing.
    if (!std::isfinite(sw) || !std::isfinite(sh) || sw == 0 || sh == 0)
        return;
    const float w = dest.width, h = dest.height;
    // A source larger than dest in either direction would not leave room for whole tiles, so it is
    // simply stretched. An exact fit in both directions needs just one quad; an exact fit in one
    // direction is still tiled.
    if (sw > w || sh > h || (sw == w && sh == h)) {
        DrawTexture(texture, dest, uv, color);
        return;
    }
    const float tw = sw / 3, th = sh / 3;
    const float u0 = uv.x, u1 = uv.width, v0 = uv.y, v1 = uv.height;
    const float ua = u0 + (u1 - u0) / 3, ub = u0 + 2 * (u1 - u0) / 3;
    const float va = v0 + (v1 - v0) / 3, vb = v0 + 2 * (v1 - v0) / 3;
    // Number of whole middle tiles between the corners. For sw 48 and w 100, tw is 16 and (100 -
    // 32) / 16 = 4.25 gives nx 4, which leaves rw = 100 - 6 x 16 = 4.
    const int nx = static_cast<int>(std::floor((w - 2 * tw) / tw));
    const int ny = static_cast<int>(std::floor((h - 2 * th) / th));
    const float rw = w - static_cast<float>(nx + 2) * tw;
    const float rh = h - static_cast<float>(ny + 2) * th;
    // The leftover tile is cut, not squeezed: with rw 4 and tw 16 it shows the first quarter of
    // the middle third, at the same scale as its neighbours.
    const float partialU = ua + (ub - ua) * rw / tw;
    const float partialV = va + (vb - va) * rh / th;

    // One row: left corner, whole middle tiles, the partial tile, right corner.
    auto row = [&](float y, float height, float top, float bottom) {
        float x = dest.x;
        DrawTexture(texture, CRectF(x, y, tw, height), CRectF(u0, top, ua, bottom), color);
        x += tw;
        for (int i = 0; i < nx; ++i, x += tw)
            DrawTexture(texture, CRectF(x, y, tw, height), CRectF(ua, top, ub, bottom), color);
        // A remainder below 1 is dropped and x does not advance, so the right corner joins the
        // last tile without a gap. With tw 16 and w 96.5 the row ends 0.5 before the right edge of
        // dest.
        if (rw >= 1) {
            DrawTexture(texture, CRectF(x, y, rw, height), CRectF(ua, top, partialU, bottom), color);
            x += rw;
        }
        DrawTexture(texture, CRectF(x, y, tw, height), CRectF(ub, top, u1, bottom), color);
    };
    // The rows are stacked by the same rule as the tiles within one: top third, ny middle rows, a
    // cut row when rh is at least 1, bottom third.
    float y = dest.y;
    row(y, th, v0, va);
    y += th;
    for (int i = 0; i < ny; ++i, y += th)
        row(y, th, va, vb);
    if (rh >= 1) {
        row(y, rh, va, partialV);
        y += rh;
    }
    row(y, th, vb, v1);
}

void CRenderer::DrawTextureFrameNinePatch(CTexture* texture, const CRectF& dest, int frame, const CColor& color) {
    if (texture)
        DrawTextureNinePatch(texture, dest, GetRendererTextures().GetFrameRect(texture, frame), color);
}

void CRenderer::DrawTexturePartNinePatch(CTexture* texture, const CRectF& dest, const CRect16& part,
                                         const CColor& color) {
    CRectF uv;
    if (texture && PartUV(texture, part, uv))
        DrawTextureNinePatch(texture, dest, uv, color);
}

void CRenderer::FillQuad(const CQuad& quad, const CColor& color) {
    uint32_t argb;
    if (!VertexColor(color, true, argb))
        return;
    const CVector2* c = quad.corners;
    CVertex* v = m_DrawVertices;
    // The corners follow each other round the outline, so the triangles 0-1-2 and 0-2-3 share the
    // diagonal from 0 to 2 and cover the quad once.
    SetVertex(v[0], c[0].x, c[0].y, argb, 0, 0);
    SetVertex(v[1], c[1].x, c[1].y, argb, 0, 0);
    SetVertex(v[2], c[2].x, c[2].y, argb, 0, 0);
    SetVertex(v[3], c[0].x, c[0].y, argb, 0, 0);
    SetVertex(v[4], c[2].x, c[2].y, argb, 0, 0);
    SetVertex(v[5], c[3].x, c[3].y, argb, 0, 0);
    Submit(6, platform::D3DPT_TRIANGLELIST, nullptr, true);
}

void CRenderer::DrawLine(const CVector2& from, const CVector2& to, const CColor& color) {
    uint32_t argb;
    if (!VertexColor(color, true, argb))
        return;
    SetVertex(m_DrawVertices[0], from.x, from.y, argb, 0, 0);
    SetVertex(m_DrawVertices[1], to.x, to.y, argb, 0, 0);
    Submit(2, platform::D3DPT_LINELIST, nullptr);
}

// Each edge is its own line and is clipped separately, so a partly hidden rectangle keeps its
// visible edges. Every corner starts one line and ends another.
void CRenderer::DrawRect(const CRectF& rect, const CColor& color) {
    CQuad quad;
    quad.SetFromRectF(rect);
    const CVector2* c = quad.corners;
    DrawLine(c[0], c[3], color);
    DrawLine(c[1], c[0], color);
    DrawLine(c[2], c[1], color);
    DrawLine(c[3], c[2], color);
}

// The colour goes to the batch as given, without the state stack's colour that the draws multiply
// in.
void CRenderer::Clear(const CColor& color) {
    // What was buffered draws first, onto the target it was meant for; then
    // the target the next draws go to is bound and cleared.
    m_Batch->Flush();
    m_Batch->ApplyStates(false);
    m_Batch->Clear(color);
}

void CRenderer::Flush() {
    m_Batch->Flush();
}

} // namespace bf
