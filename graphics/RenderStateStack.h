#pragma once
// The drawing state that nests with the widget and scene hierarchy: the
// transform, modulation colour, clip polygon, blend mode and pixel shader,
// each a fixed-capacity stack, and the aspect matrix from design space to
// window pixels. Also transforms vertex lists and clips them, in window
// pixels, against the current convex clip polygon.
//
// Capacities: 32 entries per stack, the base entry included. A push beyond
// the capacity and a pop of the base entry are ignored (and logged once).
// Clip polygons hold the corners of as many nested rotated clip quads as
// the stack can nest (four each); a polygon that would grow beyond that is
// cut down at its smallest corners, so that it never shows more than was
// asked. Main thread only.
#include <cstdint>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/Matrix3.h"
#include "graphics/D3DDevice.h"

namespace bf {

namespace graphics {
class CPixelShader;
}

enum BlendMode { BlendNone = 1, BlendNormal = 2, BlendAdditive = 3 };

constexpr int kStateStackCapacity = 32;
// Each nested clip quad adds at most four corners to the intersection.
constexpr int kMaxClipPoints = 4 * kStateStackCapacity;
// The clipped form of up to four triangles (a quad fanned from its centre):
// a triangle cut by a convex polygon of N corners has at most N + 3
// corners, i.e. N + 1 fan triangles.
constexpr uint32_t kMaxClippedVertices = 4 * 3 * (kMaxClipPoints + 1);

// A convex polygon in window pixels; `last` is the index of the last point
// (-1: none). An empty polygon is a valid clip that hides everything.
struct CPolygon {
    CVector2 points[kMaxClipPoints];
    int last = -1;

    int Count() const { return last + 1; }
    void Assign(const CPolygon& other);
};

// An oriented edge of a clip polygon.
struct CSegment {
    CVector2 a;
    CVector2 b;
};

// Intersects two convex polygons (either winding): the subject clipped by
// every edge of the clip polygon. Returns the number of points written to
// `out` (at most `capacity`; the intersection of polygons of m and n
// corners has at most m + n).
int IntersectConvexPolygons(const CVector2* clip, int clipCount, const CVector2* subject, int subjectCount,
                            CVector2* out, int capacity);

class CRenderStateStack {
public:
    CRenderStateStack();

    // Empties the stacks and pushes the base entries: identity, opaque
    // white, BlendNormal, no shader; no clip.
    void Reset();

    void PushState();
    void PopState();
    void PushTransform();
    void PopTransform();
    void PushColor();
    void PopColor();
    void PushBlendMode();
    void PopBlendMode();

    // top := m x top (m applies first, in the local space).
    void MultTransform(const CMatrix3& m);
    const CMatrix3& GetTransform() const { return m_Transforms[m_TransformTop]; }
    const CColor& GetColor() const { return m_Colors[m_ColorTop]; }
    int GetBlendMode() const { return m_BlendModes[m_BlendTop]; }
    graphics::CPixelShader* GetPixelShader() const { return m_Shaders[m_ShaderTop]; }
    void SetColor(const CColor& color) { m_Colors[m_ColorTop] = color; }
    void SetBlendMode(int mode) { m_BlendModes[m_BlendTop] = mode; }
    void SetPixelShader(graphics::CPixelShader* shader) { m_Shaders[m_ShaderTop] = shader; }

    // p' = (p.x k.x + offset.x, p.y k.y + offset.y).
    void SetAspect(const CVector2& k, const CVector2& offset);
    const CMatrix3& GetAspectMatrix() const { return m_Aspect; }

    // Restricts the clip to the quad (design space, under the top
    // transform and the aspect matrix).
    void IntersectClip(const CQuad& quad);
    bool IsClipActive() const { return m_ClipTop >= 0; }
    // The top clip polygon; null when no clip is active.
    const CPolygon* GetClip() const { return m_ClipTop >= 0 ? &m_Clips[m_ClipTop] : nullptr; }

    // Positions := position x (top transform x aspect matrix); clipped unless
    // noClip; then moved by (-0.5, -0.5) onto the device's pixel centres.
    // `capacity` is the size of the array (kMaxClippedVertices keeps every
    // clipped piece of up to four triangles).
    void TransformVertices(CVertex* vertices, uint32_t& count, uint32_t capacity, bool noClip);
    // Clips a triangle list, or one line (2 vertices), in window pixels
    // against the top clip polygon. Cut points take positions from the clip
    // and texture coordinates from each triangle's affine map (clamped to
    // 0..1); a line stays two vertices, or none. At most `capacity`
    // vertices are written back (whole triangles).
    void ClipVertices(CVertex* vertices, uint32_t& count, uint32_t capacity);

private:
    CMatrix3 m_Transforms[kStateStackCapacity];
    int m_TransformTop = -1;
    CColor m_Colors[kStateStackCapacity];
    int m_ColorTop = -1;
    CPolygon m_Clips[kStateStackCapacity];
    int m_ClipTop = -1;
    int m_BlendModes[kStateStackCapacity];
    int m_BlendTop = -1;
    graphics::CPixelShader* m_Shaders[kStateStackCapacity];
    int m_ShaderTop = -1;
    CMatrix3 m_Aspect;

    // Output of the general clipper before it is copied back.
    CVertex m_ClipScratch[kMaxClippedVertices];
};

} // namespace bf
