/*
 * Keeps a chain of Bezier segments in step with a list of points and answers questions by length
 * along it. Points and samples are stored in unit coordinates and mapped through the placement on
 * use, while the length tables hold distances measured when a segment was built. Segments point
 * into the point list, which works because list nodes keep their addresses. Edits therefore run in
 * a fixed order: change the points, rebuild the segments touched, update the total length, then
 * refit the placement to the curve's box. Queries walk the segments in order, adding up lengths
 * until they reach the one they need.
 */
#include "anim/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "graphics/Renderer.h"

namespace bf::misc::anim {

namespace {

constexpr int kSteps = PathSegment::kSteps;

// Boxes thinner than this are not refitted.
constexpr float kThinBox = 0.001f;

float Distance(const CVector2& a, const CVector2& b) { return b.Subtract(a).Length(); }

COrientedQuad UnitPlacement() {
    COrientedQuad quad;
    quad.m_Corners = CQuad::FromRect(0, 0, 1, 1);
    return quad;
}

template <class T>
const T* ElementAt(const std::list<T>& list, int index) {
    // The list has no random access, so the index is checked before stepping; an index out of
    // range gives null.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &*std::next(list.begin(), index);
}

template <class T>
int IndexIn(const std::list<T>& list, const T* element) {
    int index = 0;
    for (const T& candidate : list) {
        // Elements match by address, not by value, so two points with equal coordinates stay
        // distinct. Null or a foreign pointer gives -1.
        if (&candidate == element) return index;
        ++index;
    }
    return -1;
}

} // namespace

CVector2 PathSegment::UnitPointAt(int k) const {
    // The ends are read from the points themselves and are not in the table, so a moved anchor
    // shows here at once, but the samples between stay old until BuildSegment runs.
    if (k <= 0) return m_Start->m_Anchor;
    if (k >= kSteps) return m_End->m_Anchor;
    return m_Samples[k - 1];
}

// --- construction ----------------------------------------------------------------

CSplinePath::CSplinePath() : m_Placement(UnitPlacement()) {}

CSplinePath::CSplinePath(const CSplinePath& other)
    : m_Points(other.m_Points), m_Closed(other.m_Closed), m_Length(other.m_Length), m_Placement(other.m_Placement) {
    // The segments are copied with their tables and pointed at this path's
    // own points, so a copy answers exactly as its source.
    std::unordered_map<const PathPoint*, PathPoint*> own;
    auto mine = m_Points.begin();
    // Both lists have the same order, so walking them together pairs each source point with its
    // copy. Without this map the copied segments would still point into the other path and dangle
    // once it is gone.
    for (const PathPoint& point : other.m_Points) own[&point] = &*mine++;
    for (const PathSegment& segment : other.m_Segments) {
        PathSegment copy = segment;
        copy.m_Start = own.at(segment.m_Start);
        copy.m_End = own.at(segment.m_End);
        m_Segments.push_back(copy);
    }
}

CSplinePath& CSplinePath::operator=(const CSplinePath& other) {
    if (this != &other) {
        // The copy constructor redirects the segment pointers, and the move then takes over the
        // list nodes with their addresses unchanged, so the pointers need no second pass. A copy
        // that throws leaves this path as it was.
        CSplinePath copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// --- mapping ---------------------------------------------------------------------

CVector2 CSplinePath::Map(const CVector2& unit) const { return m_Placement.UnitToPoint(unit.x, unit.y); }

CVector2 CSplinePath::Unmap(const CVector2& point) const { return m_Placement.PointToUnit(point); }

CVector2 CSplinePath::UnmapFree(const CVector2& point) const {
    // Undoes the placement in reverse: first the position, then the rotation, then the corner
    // offset and size. With corners from -10 to 10 in x, a local x of 5 becomes (5 + 10) / 20 =
    // 0.75.
    const CVector2 local =
        point.Subtract(m_Placement.m_Position).Transform(CMatrix3::Rotation(m_Placement.m_Angle).Inverse());
    const CVector2* c = m_Placement.m_Corners.corners;
    // A placement of no width or height puts every point at 0 on that axis.
    const float width = c[1].x - c[0].x, height = c[2].y - c[1].y;
    return CVector2(width != 0 ? (local.x - c[0].x) / width : 0.0f, height != 0 ? (local.y - c[1].y) / height : 0.0f);
}

CVector2 CSplinePath::Bezier(const PathSegment& segment, float s) const {
    // A point's m_Control1 shapes the segment that leaves it and its m_Control2 the one that
    // arrives. The handles are mapped before the curve is evaluated, so the result is already in
    // placement space.
    return CubicBezierPoint(Map(segment.m_Start->m_Anchor), Map(segment.m_End->m_Anchor),
                            Map(segment.m_Start->m_Control1), Map(segment.m_End->m_Control2), s);
}

// --- building --------------------------------------------------------------------

void CSplinePath::BuildSegment(PathSegment& segment) const {
    // Lengths are sums of straight chords between mapped samples, so they depend on the placement
    // in force now. Each entry includes all chords before it, which makes the last one the length
    // of the segment.
    float running = 0;
    CVector2 previous = segment.m_Start->m_Anchor;
    for (int k = 1; k < kSteps; ++k) {
        const CVector2 p = Bezier(segment, static_cast<float>(k) / kSteps);
        running += Distance(Map(previous), p);
        // Stored without clamping, as a curve may swing outside the unit square between anchors
        // that lie inside it.
        segment.m_Samples[k - 1] = UnmapFree(p);
        segment.m_Lengths[k - 1] = running;
        previous = segment.m_Samples[k - 1];
    }
    segment.m_Lengths[kSteps - 1] = running + Distance(Map(previous), Map(segment.m_End->m_Anchor));
}

// The caller must call UpdateLength afterwards, since m_Length is not touched here.
void CSplinePath::AppendSegment(PathPoint* start, PathPoint* end) {
    PathSegment segment;
    segment.m_Start = start;
    segment.m_End = end;
    BuildSegment(segment);
    m_Segments.push_back(segment);
}

void CSplinePath::AppendSegments() {
    if (m_Points.size() < 2) return;
    // In a closed path the last segment is the closing one, and it ends the chain at the wrong
    // point once a new point is added. With A, B and then C, the segments A-B, B-A become A-B,
    // B-C, C-A.
    if (m_Closed && !m_Segments.empty()) m_Segments.pop_back();
    AppendSegment(&*std::prev(m_Points.end(), 2), &m_Points.back());
    if (m_Closed) AppendSegment(&m_Points.back(), &m_Points.front());
}

void CSplinePath::RebuildSegments() {
    // All segments go first, since any of them may point to a point that was just erased. One
    // point or none leaves no segments and a length of 0.
    m_Segments.clear();
    if (m_Points.size() >= 2) {
        for (auto it = m_Points.begin(); std::next(it) != m_Points.end(); ++it) AppendSegment(&*it, &*std::next(it));
        if (m_Closed) AppendSegment(&m_Points.back(), &m_Points.front());
    }
    UpdateLength();
}

void CSplinePath::BuildAllSegments() {
    for (PathSegment& segment : m_Segments) BuildSegment(segment);
    UpdateLength();
}

void CSplinePath::UpdateLength() {
    m_Length = 0;
    for (const PathSegment& segment : m_Segments) m_Length += segment.GetLength();
}

void CSplinePath::AddPoint(const PathPoint& point) {
    const CVector2& a = point.m_Anchor;
    // Written as a negated range test so that a NaN coordinate is rejected too. The handles are
    // not tested. No refit follows, so later points are still read in the same unit square as
    // earlier ones.
    if (!(a.x >= 0 && a.x <= 1 && a.y >= 0 && a.y <= 1)) return;
    m_Points.push_back(point);
    if (m_Points.size() >= 2) {
        AppendSegments();
        UpdateLength();
    }
}

void CSplinePath::SetClosed(bool closed) {
    // Closing needs two points to join. With fewer, just the flag changes, and AppendSegments adds
    // the closing segment when the second point arrives.
    if (!m_Closed && closed && m_Points.size() >= 2) {
        AppendSegment(&m_Points.back(), &m_Points.front());
        UpdateLength();
        Refit();
    } else if (m_Closed && !closed && !m_Segments.empty()) {
        // While the path is closed, the closing segment is kept at the back of the list, so this
        // removes that one and no other.
        m_Segments.pop_back();
        UpdateLength();
        Refit();
    }
    m_Closed = closed;
}

// --- queries ---------------------------------------------------------------------

CVector2 CSplinePath::PointAt(float t) const {
    // Turns the fraction into a distance, so equal steps of t cover about equal lengths however
    // the anchors are spaced. Values outside 0..1 stop at the ends.
    const float d = std::clamp(t, 0.0f, 1.0f) * m_Length;
    float total = 0;
    for (const PathSegment& segment : m_Segments) {
        if (total + segment.GetLength() < d) {
            total += segment.GetLength();
            continue;
        }
        const float within = d - total;
        for (int k = 0; k < kSteps; ++k) {
            const float next = segment.LengthAt(k + 1);
            // The slack of 0.001 keeps a target that rounding puts just past the last entry from
            // falling through to (-1, -1).
            if (within > next + 0.001f) continue;
            const float c = segment.LengthAt(k);
            // A piece of no length (coincident samples) is entered at its start.
            const float piece = next - c;
            const float fraction = piece > 0 ? (within - c) / piece : 0.0f;
            // The place within the piece becomes a Bezier parameter. If the table reads 10 at k =
            // 4 and 20 at k = 5, a distance of 15 gives a fraction of 0.5 and s = 4.5 / 16 =
            // 0.28125.
            const float s = std::clamp((fraction + static_cast<float>(k)) / kSteps, 0.0f, 1.0f);
            return Bezier(segment, s);
        }
        break;
    }
    return CVector2(-1, -1);
}

float CSplinePath::NearestParameter(const CVector2& p, CVector2& offset) const {
    if (m_Segments.empty()) return 0;
    // The search starts from the first anchor at parameter 0, so best and offset are valid before
    // any piece is tried.
    offset = Map(m_Segments.front().m_Start->m_Anchor).Subtract(p);
    float best = offset.Length();
    float along = 0;
    float total = 0;
    for (const PathSegment& segment : m_Segments) {
        for (int k = 0; k < kSteps; ++k) {
            const CVector2 a = Map(segment.UnitPointAt(k));
            const CVector2 b = Map(segment.UnitPointAt(k + 1));
            const CVector2 q = ClosestPointOnSegment(a, b, p);
            const float distance = Distance(p, q);
            // Strictly less, so a tie keeps the earlier place: on a closed path the shared first
            // anchor answers 0 and not 1.
            if (distance < best) {
                best = distance;
                offset = q.Subtract(p);
                // Distance to q is made of the whole segments before, the pieces before in this
                // segment, and the part of this piece up to q.
                along = total + segment.LengthAt(k) + Distance(a, q);
            }
        }
        total += segment.GetLength();
    }
    // A path of no length has every point at parameter 0.
    return m_Length > 0 ? along / m_Length : 0.0f;
}

CRectF CSplinePath::GetBounds() const {
    if (m_Points.empty()) return CRectF(0, 0, 0, 0);
    // With a point but no segment, the box is the first anchor alone and has no size, so Refit
    // declines it.
    CVector2 low = Map(m_Points.front().m_Anchor), high = low;
    auto include = [&](const CVector2& unit) {
        const CVector2 p = Map(unit);
        low = CVector2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = CVector2(std::max(high.x, p.x), std::max(high.y, p.y));
    };
    for (const PathSegment& segment : m_Segments)
        for (int k = 0; k <= kSteps; ++k) include(segment.UnitPointAt(k));
    return CRectF::FromPoints(low, high);
}

void CSplinePath::Refit() {
    // The box comes from the stored samples, so the segments must be up to date before a refit.
    const CRectF box = GetBounds();
    if (std::fabs(box.width) < kThinBox || std::fabs(box.height) < kThinBox) return;
    const CVector2 origin(box.x, box.y);
    auto refit = [&](CVector2& value) {
        // Map still uses the old placement here, so every point has to be converted before the
        // placement is replaced below. In a box from x = 10 with width 20, a point at x = 15
        // becomes 0.25.
        const CVector2 p = Map(value).Subtract(origin);
        value = CVector2(p.x / box.width, p.y / box.height);
    };
    for (PathPoint& point : m_Points) {
        refit(point.m_Anchor);
        refit(point.m_Control1);
        refit(point.m_Control2);
    }
    const CVector2 centre(box.x + box.width / 2, box.y + box.height / 2);
    m_Placement.m_Position = centre;
    // The corners are offsets from the position, which is now the centre. The box is axis-aligned,
    // so the turn is already contained in the converted points and the angle goes to 0.
    m_Placement.m_Corners = CQuad::FromRect(box.x, box.y, box.width, box.height).Translated(centre.Negated());
    m_Placement.m_Angle = 0;
    // The old samples belong to the old unit square and are useless under the new placement.
    BuildAllSegments();
}

void CSplinePath::DrawDebug(graphics::CRenderer& renderer, const CColor& color) const {
    for (const PathSegment& segment : m_Segments) {
        CVector2 from = Map(segment.UnitPointAt(0));
        for (int k = 1; k <= kSteps; ++k) {
            const CVector2 to = Map(segment.UnitPointAt(k));
            renderer.DrawLine(from, to, color);
            from = to;
        }
    }
    // Anchors are drawn from the points, not the segments, so a lone point is visible too.
    for (const PathPoint& point : m_Points) {
        const CVector2 a = Map(point.m_Anchor);
        renderer.DrawRect(CRectF::FromPoints(a.Subtract(CVector2(2, 2)), a.Add(CVector2(2, 2))), color);
    }
}

// --- editing ---------------------------------------------------------------------

const PathPoint* CSplinePath::AddPointWorld(const CVector2& anchor, const CVector2& control1,
                                            const CVector2& control2) {
    // The anchor goes through the clamping Unmap, but the handles use UnmapFree and may lie
    // outside the unit square.
    m_Points.push_back(PathPoint{UnmapFree(control1), UnmapFree(control2), Unmap(anchor)});
    PathPoint* added = &m_Points.back();
    if (m_Points.size() >= 2) {
        AppendSegments();
        // The length is kept right even when the refit below declines.
        UpdateLength();
        Refit();
    }
    return added;
}

const PathPoint* CSplinePath::InsertPointAt(float t) {
    const PathSegment* found = SegmentAt(t);
    if (!found) return m_Points.empty() ? nullptr : &m_Points.front();
    // SegmentAt answers a const pointer; the iterator is needed to overwrite the segment and
    // insert after it.
    auto segment = std::find_if(m_Segments.begin(), m_Segments.end(),
                                [found](const PathSegment& s) { return &s == found; });
    float before = 0;
    for (auto it = m_Segments.begin(); it != segment; ++it) before += it->GetLength();
    const float length = segment->GetLength();
    // The share of the segment's length before the split. With a path of 200, t = 0.4 and 60
    // before a segment of 40, it is (80 - 60) / 40 = 0.5.
    const float f = length > 0 ? std::clamp((t * m_Length - before) / length, 0.0f, 1.0f) : 0.0f;

    // The new point lies on the curve as it was before the handles move.
    const CVector2 on = UnmapFree(PointAt(t));
    PathPoint* start = segment->m_Start;
    PathPoint* end = segment->m_End;
    const CVector2 startAnchor = Map(start->m_Anchor), endAnchor = Map(end->m_Anchor);
    // Each outer handle shrinks to its own side's share of the segment: the start's by f, the
    // end's by 1 - f. The new point gets both handles on its anchor.
    start->m_Control1 = UnmapFree(startAnchor.Add(Map(start->m_Control1).Subtract(startAnchor).Multiply(f)));
    end->m_Control2 = UnmapFree(endAnchor.Add(Map(end->m_Control2).Subtract(endAnchor).Multiply(1 - f)));

    auto startIt = FindPoint(start);
    // Insertion follows the start point, which also suits the closing segment: there the new point
    // becomes the last one and the second half becomes the closing segment.
    PathPoint* inserted = &*m_Points.insert(std::next(startIt), PathPoint{on, on, on});

    PathSegment first, second;
    first.m_Start = start;
    first.m_End = inserted;
    second.m_Start = inserted;
    second.m_End = end;
    BuildSegment(first);
    BuildSegment(second);
    *segment = first;
    m_Segments.insert(std::next(segment), second);
    UpdateLength();
    Refit();
    return inserted;
}

void CSplinePath::RemovePoint(const PathPoint* point) {
    auto it = FindPoint(point);
    if (it == m_Points.end()) return;
    m_Points.erase(it);
    // A full rebuild, because the neighbours of the erased point need a new segment between them
    // and the old ones point to freed memory. The caller's pointer is invalid from here on.
    RebuildSegments();
    Refit();
}

void CSplinePath::RemoveAllPoints() {
    while (!m_Points.empty()) RemovePoint(&m_Points.back());
}

void CSplinePath::MovePoint(const PathPoint* point, const PathPoint& values) {
    auto it = FindPoint(point);
    if (it == m_Points.end()) return;
    *it = values;
    // Rebuilt here as well, since the refit declines for a thin box.
    BuildAllSegments();
    Refit();
}

const PathSegment* CSplinePath::SegmentAt(float t) const {
    // Unlike PointAt, t is not clamped: a t above 1 runs past the last segment and gives null,
    // while a negative one gives the first segment.
    const float d = t * m_Length;
    float total = 0;
    for (const PathSegment& segment : m_Segments) {
        total += segment.GetLength();
        if (total >= d) return &segment;
    }
    return nullptr;
}

const PathSegment* CSplinePath::NearestSegment(const CVector2& p, CVector2& offset) const {
    return SegmentAt(NearestParameter(p, offset));
}

const PathPoint* CSplinePath::NearestPoint(const CVector2& p, CVector2& offset) const {
    // NearestSegment writes a vector to the curve, which would be wrong for the caller, who gets
    // one measured from an anchor. It goes into a copy, so offset stays untouched when there is no
    // segment.
    CVector2 ignored = offset;
    const PathSegment* segment = m_Segments.empty() ? nullptr : NearestSegment(p, ignored);
    if (!segment) return m_Points.empty() ? nullptr : &m_Points.front();
    const CVector2 start = Map(segment->m_Start->m_Anchor), end = Map(segment->m_End->m_Anchor);
    const bool startNearer = Distance(p, end) > Distance(p, start);
    offset = p.Subtract(startNearer ? start : end);
    return startNearer ? segment->m_Start : segment->m_End;
}

const PathPoint* CSplinePath::GetPointAt(int index) const { return ElementAt(m_Points, index); }

int CSplinePath::IndexOfPoint(const PathPoint* point) const { return IndexIn(m_Points, point); }

const PathSegment* CSplinePath::GetSegmentAt(int index) const { return ElementAt(m_Segments, index); }

int CSplinePath::IndexOfSegment(const PathSegment* segment) const { return IndexIn(m_Segments, segment); }

std::list<PathPoint>::iterator CSplinePath::FindPoint(const PathPoint* point) {
    // Matches by address and turns the caller's const pointer into an iterator that can edit the
    // list. A pointer not of this path gives end(), which RemovePoint and MovePoint take as
    // nothing to do.
    return std::find_if(m_Points.begin(), m_Points.end(), [point](const PathPoint& p) { return &p == point; });
}

} // namespace bf::misc::anim
