#include "quest/AreaObject.h"

#include <algorithm>

namespace qe {

void CAreaObject::InitFromRecord(const CObjectRecord& record) {
    SetRecord(&record);
    m_Area = record.GetArea();
}

std::unique_ptr<CSceneObject> CAreaObject::Clone() const {
    return std::unique_ptr<CSceneObject>(new CAreaObject(*this));
}

bf::CVector2 CAreaObject::GetPosition() const {
    const int count = GetPointCount();
    bf::CVector2 sum;
    for (int i = 0; i < count; ++i) sum.AddInPlace(GetPoints()[i]);
    return count ? sum.Divide(float(count)) : sum;
}

bf::CRectF CAreaObject::GetBounds() const {
    const int count = GetPointCount();
    if (!count) return bf::CRectF();
    const bf::CVector2* points = GetPoints();
    bf::CVector2 low = points[0], high = points[0];
    for (int i = 1; i < count; ++i) {
        low = bf::CVector2(std::min(low.x, points[i].x), std::min(low.y, points[i].y));
        high = bf::CVector2(std::max(high.x, points[i].x), std::max(high.y, points[i].y));
    }
    return bf::CRectF(low.x, low.y, high.x - low.x, high.y - low.y);
}

bf::CVector2 CAreaObject::GetSize() const {
    const bf::CRectF bounds = GetBounds();
    return bf::CVector2(bounds.width, bounds.height);
}

// A horizontal ray through the point, crossings counted on each side: the
// point is inside when both counts are odd. A corner on the ray counts once
// as the start of the edge leaving it, and only where the outline crosses
// the ray there (not at a spike that touches it).
bool CAreaObject::HitTest(const bf::CPoint& point) {
    const int count = GetPointCount();
    if (count < 3) return false;
    const bf::CVector2* points = GetPoints();
    const float px = float(point.x), py = float(point.y);
    int left = 0, right = 0;
    bf::CVector2 previous = points[count - 1];
    for (int i = 0; i < count; ++i) {
        const bf::CVector2& s = points[i];
        const bf::CVector2& e = points[(i + 1) % count];
        const bf::CVector2 before = previous;
        previous = s;
        if (s.y == e.y) continue;  // level with the ray or apart from it
        if (py < std::min(s.y, e.y) || py > std::max(s.y, e.y) || py == e.y) continue;
        const float x = s.x + (py - s.y) * (e.x - s.x) / (e.y - s.y);
        if (py == s.y && (e.y - py) * (before.y - py) >= 0) continue;
        if (x == px) return true;
        if (x < px)
            ++left;
        else
            ++right;
    }
    return (left & 1) && (right & 1);
}

} // namespace qe
