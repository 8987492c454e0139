/*
 * Keeps separate stacks of transforms, colours, blend modes, clip polygons and shaders, and uses
 * the top transform and top clip to prepare vertices for drawing. Clip quads and vertices both go
 * through the top transform times m_Aspect, so they meet in one space and SetAspect has to come
 * before either. A clip polygon is stored already transformed, so later transform changes do not
 * move it. PushState and PopState act on all stacks and belong in pairs. Unlike the others, the
 * clip stack may be empty, which means no clipping.
 */
#include "graphics/RenderStateStack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"

namespace bf {

namespace {

// Compared with Line::Distance, which is scaled by the edge's length: for an edge 100 units long,
// 0.1 stands for 0.001 units.
constexpr float kInsideTolerance = 0.1f;
// Working room of the clipper: a convex subject gains at most one point per
// edge; the slack covers points that the tolerance keeps twice.
constexpr int kWorkPoints = 2 * (kMaxClipPoints + 4);

// One flag serves all callers: after the first message, of whatever kind, the rest are silent. A
// condition that recurs every frame therefore prints once.
void LogCapacityOnce(const char* what) {
    static bool logged = false;
    if (!logged) {
        logged = true;
        CLog::GetInstance().Print("renderer", 2, "render state stack: %s ignored", what);
    }
}

// Pushes a copy of the top entry; a full stack is left as it is.
template <typename T>
void PushCopy(T* items, int& top) {
    // Valid indexes run from 0 to kStateStackCapacity - 1, so the copy goes ahead only when top +
    // 1 is one of them.
    if (top + 1 >= kStateStackCapacity) {
        LogCapacityOnce("push beyond capacity");
        return;
    }
    items[top + 1] = items[top];
    ++top;
}

// Pops the top entry but never the base entry.
void PopKeepBase(int& top) {
    // Entry 0 has to stay, because the pushes and MultTransform index with top without checking
    // it.
    if (top <= 0) {
        LogCapacityOnce("pop of the base entry");
        return;
    }
    --top;
}

// Line form of an oriented edge: d(p) = A p.x + B p.y + C, inside d > 0.
struct Line {
    float a, b, c;
    float Distance(const CVector2& p) const { return a * p.x + b * p.y + c; }
};

// The normal is not normalized, so Distance returns the true distance times the edge length. The
// edge (0,0) to (0,10) gives a = 10, b = 0, c = 0, and the point (2,5) gets 20, which is 2 * 10.
Line LineOf(const CSegment& edge) {
    Line line;
    line.a = edge.b.y - edge.a.y;
    line.b = edge.a.x - edge.b.x;
    line.c = -edge.a.x * line.a - edge.a.y * line.b;
    return line;
}

// Shoelace sum, twice the signed area. The square (0,0), (10,0), (10,10), (0,10) gives 0 + 100 +
// 100 + 0 = 200; the reverse order gives -200.
float SignedArea2(const CVector2* points, int count) {
    float sum = 0;
    for (int i = 0; i < count; ++i) {
        const CVector2& p = points[i];
        const CVector2& q = points[(i + 1) % count];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

// The edges of a convex polygon oriented so that its inside has d > 0 for
// every edge; the winding is read from the signed area.
int OrientEdges(const CVector2* points, int count, CSegment* edges) {
    // No edges means no inside; IntersectConvexPolygons turns a count of 0 into an empty result.
    if (count < 2)
        return 0;
    // A positive area needs the points walked in reverse. For the square (0,0), (10,0), (10,10),
    // (0,10) the first edge is then (0,0) to (0,10), whose d = 10x is positive inside.
    if (SignedArea2(points, count) > 0) {
        // Backwards: p0 -> pn-1, pn-1 -> pn-2, ..., p1 -> p0.
        for (int i = 0; i < count; ++i) {
            int from = (count - i) % count;
            edges[i].a = points[from];
            edges[i].b = points[from == 0 ? count - 1 : from - 1];
        }
    } else {
        // Forwards: pn-1 -> p0, p0 -> p1, ..., pn-2 -> pn-1.
        for (int i = 0; i < count; ++i) {
            edges[i].a = points[i == 0 ? count - 1 : i - 1];
            edges[i].b = points[i];
        }
    }
    return count;
}

// Point where q-s meets the line, found from the two signed distances: dq = 30 and ds = -10 give t
// = 30 / 40 = 0.75. ClipByEdge calls this only when the distances lie on opposite sides of the
// tolerance band, so the divisor cannot be 0.
CVector2 Crossing(const CVector2& q, float dq, const CVector2& s, float ds) {
    float t = dq / (dq - ds);
    return CVector2(q.x + (s.x - q.x) * t, q.y + (s.y - q.y) * t);
}

// One Sutherland-Hodgman step: the polygon `in` clipped by the edge's line.
int ClipByEdge(const Line& line, const CVector2* in, int inCount, CVector2* out, int capacity) {
    if (inCount <= 1)
        return 0;
    int outCount = 0;
    // Points beyond the capacity are dropped, so the buffer is never overrun.
    auto emit = [&](const CVector2& p) {
        if (outCount < capacity)
            out[outCount++] = p;
    };
    // Starting with the last point makes the first pass handle the closing edge.
    const CVector2* q = &in[inCount - 1];
    float dq = line.Distance(*q);
    for (int i = 0; i < inCount; ++i) {
        const CVector2& s = in[i];
        float ds = line.Distance(s);
        bool sOnLine = std::fabs(ds) < kInsideTolerance;
        bool qOnLine = std::fabs(dq) < kInsideTolerance;
        bool sInside = ds > -kInsideTolerance;
        bool qInside = dq > -kInsideTolerance;
        // A point on the line is kept as it is, without computing a crossing. When q is on the
        // line and s is outside, nothing is emitted: q is already kept by its own turn as s, and a
        // crossing would only repeat it.
        if (sOnLine) {
            emit(s);
        } else if (!qOnLine || sInside) {
            if (sInside && qInside) {
                emit(s);
            } else if (!sInside && qInside) {
                emit(Crossing(*q, dq, s, ds));
            } else if (sInside && !qInside) {
                // On the way in, the crossing has to precede s to keep the points in order. With d
                // = 10x, q = (-5,0) and s = (5,0) give t = 0.5, so (0,0) is emitted before (5,0).
                emit(Crossing(*q, dq, s, ds));
                emit(s);
            }
        }
        q = &s;
        dq = ds;
    }
    return outCount;
}

// Removes corners of a convex polygon, the one that cuts off the smallest
// triangle first, until it has at most `limit` points. Every cut keeps the
// polygon convex and inside the original.
int CutSmallestCorners(CVector2* points, int count, int limit) {
    // A triangle is never cut further, whatever the limit.
    while (count > limit && count > 3) {
        int best = 0;
        float bestArea = 0;
        for (int i = 0; i < count; ++i) {
            const CVector2& prev = points[(i + count - 1) % count];
            const CVector2& cur = points[i];
            const CVector2& next = points[(i + 1) % count];
            // This is twice the corner triangle's area; the factor does not matter because the
            // values are only compared with each other.
            float area = std::fabs((cur.x - prev.x) * (next.y - prev.y) - (cur.y - prev.y) * (next.x - prev.x));
            if (i == 0 || area < bestArea) {
                best = i;
                bestArea = area;
            }
        }
        // The ranges overlap, hence memmove. When the last point is the one removed, the size is
        // 0.
        std::memmove(&points[best], &points[best + 1], sizeof(CVector2) * static_cast<size_t>(count - best - 1));
        --count;
    }
    return count;
}

float Clamp01(double value) {
    if (value < 0)
        return 0;
    if (value > 1)
        return 1;
    return static_cast<float>(value);
}

// The rectangle shortcut's verdict on a vertex list.
enum class RectVerdict { Inside, Outside, Crossing, NotARectangle };

// Compares the bounding box of the vertices with an axis-aligned clip, which spares most of the
// edge work. It reads v[0], so n must be at least 1. Crossing only says that the boxes overlap;
// the real clipping may still leave nothing.
RectVerdict TestAgainstRectangle(const CPolygon& clip, const CVertex* v, uint32_t n) {
    if (clip.Count() != 4)
        return RectVerdict::NotARectangle;
    const CVector2* p = clip.points;
    // Requires p0-p1 and p2-p3 to be horizontal and p1-p2 and p3-p0 vertical, each within half a
    // unit. A rectangle that starts with a vertical side fails this and takes the general path
    // instead.
    if (!(std::fabs(p[0].y - p[1].y) < 0.5f && std::fabs(p[2].y - p[3].y) < 0.5f &&
          std::fabs(p[0].x - p[3].x) < 0.5f && std::fabs(p[1].x - p[2].x) < 0.5f))
        return RectVerdict::NotARectangle;
    float left = std::min(p[0].x, p[1].x);
    float right = std::max(p[0].x, p[1].x);
    float top = std::min(p[0].y, p[2].y);
    float bottom = std::max(p[0].y, p[2].y);
    // A clip thinner than half a unit in either direction shows nothing.
    if (std::fabs(right - left) < 0.5f || std::fabs(bottom - top) < 0.5f)
        return RectVerdict::Outside;
    // The list's bounds answer every test at once.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (uint32_t i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    if (minX >= left && maxX <= right && minY >= top && maxY <= bottom)
        return RectVerdict::Inside;
    // Boxes that merely touch count as outside: with a clip from 0 to 100, a list whose minX is
    // 100 is dropped.
    if (maxX <= left || minX >= right || maxY <= top || minY >= bottom)
        return RectVerdict::Outside;
    return RectVerdict::Crossing;
}

// Blends only position and u, v; every other field is taken from a.
CVertex Interpolated(const CVertex& a, const CVertex& b, float t) {
    CVertex out = a;
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.u = a.u + (b.u - a.u) * t;
    out.v = a.v + (b.v - a.v) * t;
    return out;
}

// Clips the segment a-b by every edge; false when nothing is left.
bool ClipSegment(const CSegment* edges, int edgeCount, CVertex& a, CVertex& b) {
    // The visible part is kept as a parameter range from a (0) to b (1), narrowed by each edge. A
    // segment from x = -5 to 15 against a clip from 0 to 10 enters at 5 / 20 = 0.25 and leaves at
    // 15 / 20 = 0.75, giving x = 0 and x = 10.
    float enter = 0, exit = 1;
    CVector2 pa(a.x, a.y), pb(b.x, b.y);
    for (int i = 0; i < edgeCount; ++i) {
        Line line = LineOf(edges[i]);
        float da = line.Distance(pa), db = line.Distance(pb);
        bool aInside = da > -kInsideTolerance, bInside = db > -kInsideTolerance;
        if (aInside && bInside)
            continue;
        if (!aInside && !bInside)
            return false;
        // One end is above the threshold and the other is not, so da and db differ and the
        // division is defined.
        float t = da / (da - db);
        if (aInside)
            exit = std::min(exit, t);
        else
            enter = std::max(enter, t);
    }
    if (!(enter < exit))
        return false;
    // Both new ends are computed from the original ones, so copies are needed before a is
    // overwritten.
    CVertex from = a, to = b;
    a = Interpolated(from, to, enter);
    b = Interpolated(from, to, exit);
    return true;
}

} // namespace

// Copies only the points in use. last is the index of the final point, so -1 marks an empty
// polygon and nothing is copied.
void CPolygon::Assign(const CPolygon& other) {
    last = other.last;
    if (other.Count() > 0)
        std::memcpy(points, other.points, sizeof(CVector2) * static_cast<size_t>(other.Count()));
}

// Clips the subject by each oriented edge of the clip polygon in turn. Both inputs are expected to
// be convex. The result may have fewer than three points, which the caller has to treat as empty.
int IntersectConvexPolygons(const CVector2* clip, int clipCount, const CVector2* subject, int subjectCount,
                            CVector2* out, int capacity) {
    CSegment edges[kWorkPoints];
    int edgeCount = OrientEdges(clip, std::min(clipCount, kWorkPoints), edges);
    CVector2 buffers[2][kWorkPoints];
    int count = std::min(subjectCount, kWorkPoints);
    std::copy(subject, subject + count, buffers[0]);
    int current = 0;
    for (int i = 0; i < edgeCount && count > 0; ++i) {
        count = ClipByEdge(LineOf(edges[i]), buffers[current], count, buffers[1 - current], kWorkPoints);
        // After the swap, current names the buffer with the newest polygon, also when the loop
        // ends early on an empty one.
        current = 1 - current;
    }
    // Without edges the loop never ran and the buffer still holds the whole subject, so the count
    // has to be cleared.
    if (edgeCount == 0)
        count = 0;
    count = std::min(count, capacity);
    std::copy(buffers[current], buffers[current] + count, out);
    return count;
}

CRenderStateStack::CRenderStateStack() {
    Reset();
}

// Only the base entries are set; older values above them are harmless because a push overwrites an
// entry before it becomes the top. m_Aspect is left as it was.
void CRenderStateStack::Reset() {
    m_TransformTop = 0;
    m_Transforms[0].MakeIdentity();
    m_ColorTop = 0;
    m_Colors[0] = CColor();
    m_Colors[0].SetWhite();
    m_ClipTop = -1;
    m_BlendTop = 0;
    m_BlendModes[0] = BlendNormal;
    m_ShaderTop = 0;
    m_Shaders[0] = nullptr;
}

void CRenderStateStack::PushState() {
    PushCopy(m_Transforms, m_TransformTop);
    PushCopy(m_Colors, m_ColorTop);
    PushCopy(m_BlendModes, m_BlendTop);
    // With no clip there is nothing to copy, so the clip stack stays empty. A first IntersectClip
    // after this push then creates entry 0, and PopState removes it again, which restores the
    // unclipped state.
    if (m_ClipTop >= 0) {
        if (m_ClipTop + 1 < kStateStackCapacity) {
            m_Clips[m_ClipTop + 1].Assign(m_Clips[m_ClipTop]);
            ++m_ClipTop;
        } else {
            LogCapacityOnce("push beyond capacity");
        }
    }
    PushCopy(m_Shaders, m_ShaderTop);
}

void CRenderStateStack::PopState() {
    PopKeepBase(m_TransformTop);
    PopKeepBase(m_ColorTop);
    PopKeepBase(m_BlendTop);
    // Goes down to -1, since an empty clip stack is a valid state.
    if (m_ClipTop >= 0)
        --m_ClipTop;
    PopKeepBase(m_ShaderTop);
}

void CRenderStateStack::PushTransform() { PushCopy(m_Transforms, m_TransformTop); }
void CRenderStateStack::PopTransform() { PopKeepBase(m_TransformTop); }
void CRenderStateStack::PushColor() { PushCopy(m_Colors, m_ColorTop); }
void CRenderStateStack::PopColor() { PopKeepBase(m_ColorTop); }
void CRenderStateStack::PushBlendMode() { PushCopy(m_BlendModes, m_BlendTop); }
void CRenderStateStack::PopBlendMode() { PopKeepBase(m_BlendTop); }

void CRenderStateStack::MultTransform(const CMatrix3& m) {
    // m is the left factor. In the row-vector form that TransformVertices uses, a point passes
    // through m first and then through the transform that was on top.
    m_Transforms[m_TransformTop] = m.Multiply(m_Transforms[m_TransformTop]);
}

void CRenderStateStack::SetAspect(const CVector2& k, const CVector2& offset) {
    CMatrix3 scale, translation;
    scale.MakeScale(k.x, k.y);
    translation.MakeTranslation(offset.x, offset.y);
    // Scale first, then translate, so the offset itself is not scaled: with k.x = 2 and offset.x =
    // 10, x = 5 becomes 20. Each call replaces the former aspect.
    m_Aspect = scale.Multiply(translation);
}

void CRenderStateStack::IntersectClip(const CQuad& quad) {
    CMatrix3 m = GetTransform().Multiply(m_Aspect);
    CVector2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = quad.corners[i].Transform(m);

    // The first clip is taken over as it stands, since there is nothing to intersect it with.
    if (m_ClipTop < 0) {
        m_ClipTop = 0;
        CPolygon& first = m_Clips[0];
        std::copy(corners, corners + 4, first.points);
        first.last = 3;
        return;
    }
    CPolygon& current = m_Clips[m_ClipTop];
    // An empty clip stays empty, because an intersection can only shrink it.
    if (current.Count() == 0)
        return;
    if (current.Count() == 4) {
        // Repeating practically the same quad skips the intersection and takes over the new
        // corners. Corners are compared in order, so the same rectangle starting at another corner
        // goes the general way.
        bool same = true;
        for (int i = 0; i < 4 && same; ++i)
            same = std::fabs(corners[i].x - current.points[i].x) < 0.5f &&
                   std::fabs(corners[i].y - current.points[i].y) < 0.5f;
        if (same) {
            std::copy(corners, corners + 4, current.points);
            return;
        }
    }
    // Four corners gain at most one point per clip edge, hence the four extra places.
    CVector2 result[kMaxClipPoints + 4];
    int count = IntersectConvexPolygons(current.points, current.Count(), corners, 4, result, kMaxClipPoints + 4);
    // Fewer than three points enclose no area. The entry stays on the stack as an empty polygon,
    // which hides everything, whereas an empty stack would show everything.
    if (count < 3) {
        current.last = -1;
        return;
    }
    if (count > kMaxClipPoints) {
        LogCapacityOnce("clip corners beyond capacity");
        count = CutSmallestCorners(result, count, kMaxClipPoints);
    }
    std::copy(result, result + count, current.points);
    current.last = count - 1;
}

void CRenderStateStack::TransformVertices(CVertex* vertices, uint32_t& count, uint32_t capacity, bool noClip) {
    // The two columns of (top x aspect) that positions use, kept in locals:
    // a product record built on the stack and read back stalls this path.
    const CMatrix3& t = GetTransform();
    const CMatrix3& a = m_Aspect;
    const float m00 = t.m00 * a.m00 + t.m01 * a.m10 + t.m02 * a.m20;
    const float m01 = t.m00 * a.m01 + t.m01 * a.m11 + t.m02 * a.m21;
    const float m10 = t.m10 * a.m00 + t.m11 * a.m10 + t.m12 * a.m20;
    const float m11 = t.m10 * a.m01 + t.m11 * a.m11 + t.m12 * a.m21;
    const float m20 = t.m20 * a.m00 + t.m21 * a.m10 + t.m22 * a.m20;
    const float m21 = t.m20 * a.m01 + t.m21 * a.m11 + t.m22 * a.m21;
    for (uint32_t i = 0; i < count; ++i) {
        CVertex& v = vertices[i];
        // Both old values are needed for both results, so they are read before v.x is overwritten.
        const float x = v.x, y = v.y;
        v.x = x * m00 + y * m10 + m20;
        v.y = x * m01 + y * m11 + m21;
    }
    // Clipping has to come before the half-unit shift below, because the stored clip polygons do
    // not contain that shift.
    if (!noClip)
        ClipVertices(vertices, count, capacity);
    // count may have changed in ClipVertices, so this loop covers the clipped list rather than the
    // original one.
    for (uint32_t i = 0; i < count; ++i) {
        vertices[i].x -= 0.5f;
        vertices[i].y -= 0.5f;
    }
}

void CRenderStateStack::ClipVertices(CVertex* vertices, uint32_t& count, uint32_t capacity) {
    if (m_ClipTop < 0)
        return;
    const CPolygon& clip = m_Clips[m_ClipTop];
    if (clip.Count() < 3) {
        count = 0;
        return;
    }
    const uint32_t n = count;
    // A lone vertex passes unclipped.
    if (n < 2)
        return;

    // Crossing and NotARectangle both go on to the edge-by-edge clipping below.
    switch (TestAgainstRectangle(clip, vertices, n)) {
    case RectVerdict::Inside:
        return;
    case RectVerdict::Outside:
        count = 0;
        return;
    default:
        break;
    }

    CSegment edges[kMaxClipPoints];
    const int edgeCount = OrientEdges(clip.points, clip.Count(), edges);

    // The count alone decides the meaning: two vertices are a line segment, more are read as a
    // triangle list.
    if (n == 2) {
        if (!ClipSegment(edges, edgeCount, vertices[0], vertices[1]))
            count = 0;
        return;
    }

    // The output has to fit both the caller's array and the scratch buffer.
    const uint32_t limit = std::min(capacity, kMaxClippedVertices);
    uint32_t out = 0;
    bool truncated = false;
    for (uint32_t t = 0; t + 3 <= n && !truncated; t += 3) {
        const CVertex& a = vertices[t];
        const CVertex& b = vertices[t + 1];
        const CVertex& c = vertices[t + 2];
        // Affine maps from position to u and v through the three vertices.
        double dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - a.x, dy2 = c.y - a.y;
        // det is twice the signed area and the divisor of the gradients below. With a = (0,0), b =
        // (10,0), c = (0,10) and u = 0, 1, 0, det is 100, ux = 1 * 10 / 100 = 0.1 and uy = 0, so u
        // at (5,0) is 0.5.
        double det = dx1 * dy2 - dx2 * dy1;
        if (std::fabs(det) < 1e-9)
            continue; // no area: nothing to draw
        double du1 = b.u - a.u, du2 = c.u - a.u, dv1 = b.v - a.v, dv2 = c.v - a.v;
        double ux = (du1 * dy2 - du2 * dy1) / det, uy = (dx1 * du2 - dx2 * du1) / det;
        double vx = (dv1 * dy2 - dv2 * dy1) / det, vy = (dx1 * dv2 - dx2 * dv1) / det;

        // The triangle clipped by every edge, alternating between two buffers.
        CVector2 buffers[2][kWorkPoints];
        buffers[0][0] = CVector2(a.x, a.y);
        buffers[0][1] = CVector2(b.x, b.y);
        buffers[0][2] = CVector2(c.x, c.y);
        int points = 3, current = 0;
        for (int e = 0; e < edgeCount && points > 0; ++e) {
            points = ClipByEdge(LineOf(edges[e]), buffers[current], points, buffers[1 - current], kWorkPoints);
            current = 1 - current;
        }
        if (points < 3)
            continue;
        const CVector2* q = buffers[current];
        // A polygon of n points becomes n - 2 triangles: five points need 9 vertices.
        const uint32_t needed = static_cast<uint32_t>(points - 2) * 3;
        // A triangle is written completely or not at all; the first that does not fit ends the
        // loop, so the output holds whole triangles only.
        if (out + needed > limit) {
            truncated = true;
            break;
        }
        auto vertexAt = [&](const CVector2& p) {
            // Starting from a copy of a gives every new vertex the remaining fields of the
            // triangle's first vertex.
            CVertex v = a;
            v.x = p.x;
            v.y = p.y;
            double px = p.x - a.x, py = p.y - a.y;
            v.u = Clamp01(a.u + ux * px + uy * py);
            v.v = Clamp01(a.v + vx * px + vy * py);
            return v;
        };
        CVertex first = vertexAt(q[0]);
        CVertex previous = vertexAt(q[1]);
        // Fan around q[0]: four points give the triangles 0-1-2 and 0-2-3.
        for (int k = 1; k + 1 < points; ++k) {
            CVertex next = vertexAt(q[k + 1]);
            m_ClipScratch[out++] = first;
            m_ClipScratch[out++] = previous;
            m_ClipScratch[out++] = next;
            previous = next;
        }
    }
    if (truncated)
        LogCapacityOnce("clipped vertices beyond the list's capacity");
    // The result is collected in the scratch buffer because a clipped triangle can yield more than
    // three vertices, and writing in place would overwrite triangles not yet read.
    std::copy(m_ClipScratch, m_ClipScratch + out, vertices);
    count = out;
}

} // namespace bf
