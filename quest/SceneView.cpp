/*
 * Keeps a scale and a whole-pixel offset, the scene point shown at the view's top-left corner, and
 * uses the pair both to draw the scene and to map points. Refit fits them to the view and scene
 * sizes, while ScrollTo and ZoomTo only record a transition, which Update then plays frame by
 * frame through SetScale and ClampOffset. ClampOffset and the scroll targets take the offset
 * negated. It also reads the current scale, so a new scale has to be set before the offset is
 * clamped.
 */
#include "quest/SceneView.h"

#include <algorithm>
#include <cmath>

#include "core/Matrix3.h"
#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "quest/Scene.h"

namespace qe {

namespace {

// The size the clamp assumes without a scene.
const bf::CPoint kNoSceneSize(1024, 768);

} // namespace

void CSceneView::Render(bf::CRenderer& renderer) {
    if (!m_Scene) return;
    // Exact comparison is enough here, because Refit stores exactly 1 and 0 when the view and the
    // scene have the same size.
    if (m_Scale.x == 1 && m_Scale.y == 1 && m_Offset.x == 0 && m_Offset.y == 0) {
        m_Scene->Render(renderer);
        return;
    }
    bf::CMatrix3 move, scale;
    move.MakeTranslation(-float(m_Offset.x), -float(m_Offset.y));
    scale.MakeScale(m_Scale.x, m_Scale.y);
    renderer.PushTransform();
    renderer.MultTransform(move.Multiply(scale));
    m_Scene->Render(renderer);
    renderer.PopTransform();
}

void CSceneView::Update() {
    // The transition moves first, so the scene updates under this frame's scale and offset.
    if (m_Transition.running) AdvanceTransition();
    if (m_Scene) m_Scene->Update();
}

bf::CVector2 CSceneView::SceneToScreen(const bf::CVector2& p) const {
    return bf::CVector2((p.x - float(m_Offset.x)) * m_Scale.x, (p.y - float(m_Offset.y)) * m_Scale.y);
}

// Undoes SceneToScreen: at scale 2 and offset 100, scene x 150 shows at (150 - 100) * 2 = 100, and
// 100 / 2 + 100 gives 150 back. The scale must not be 0.
bf::CVector2 CSceneView::ScreenToScene(const bf::CVector2& p) const {
    return bf::CVector2(p.x / m_Scale.x + float(m_Offset.x), p.y / m_Scale.y + float(m_Offset.y));
}

void CSceneView::SetScene(CScene* scene) {
    // Leave gets false only when a close-up follows; a null scene gives true. The old scene is
    // left before the new one is entered, so passing the scene already shown leaves and enters it
    // again.
    if (m_Scene) m_Scene->Leave(!(scene && scene->HasFlag(SceneCloseup)));
    m_Scene = scene;
    if (!m_Scene) return;
    m_Scene->Enter();
    Refit();
}

void CSceneView::SetViewSize(int width, int height) {
    m_ViewSize = bf::CPoint(width, height);
    Refit();
}

void CSceneView::SetFitMode(int mode) {
    m_FitMode = mode;
    Refit();
}

// Only stored: the current scale stays as it is until the next SetScale.
void CSceneView::SetScaleLimits(float minimum, float maximum) {
    m_MinScale = minimum;
    m_MaxScale = maximum;
}

void CSceneView::SetScale(float scale) {
    // Crossed limits collapse to the minimum, because std::clamp needs an ordered range. The
    // offset is clamped again afterwards, since the visible part of the scene changes with the
    // scale.
    scale = std::clamp(scale, m_MinScale, std::max(m_MinScale, m_MaxScale));
    m_Scale = bf::CVector2(scale, scale);
    ClampOffset(bf::CPoint(-m_Offset.x, -m_Offset.y));
}

void CSceneView::SetMargins(float left, float top, float right, float bottom) {
    m_Margins[0] = left;
    m_Margins[1] = top;
    m_Margins[2] = right;
    m_Margins[3] = bottom;
}

void CSceneView::ClampOffset(const bf::CPoint& q) {
    // Without a view size or scale there is nothing to keep inside.
    if (m_Scale.x == 0 || m_Scale.y == 0) return;
    const bf::CPoint scene = m_Scene ? m_Scene->GetSize() : kNoSceneSize;
    // The view size and margins are screen pixels; dividing by the scale turns them into scene
    // pixels, the unit of the offset.
    const float visibleWidth = float(m_ViewSize.x) / m_Scale.x, visibleHeight = float(m_ViewSize.y) / m_Scale.y;
    const float lowX = m_Margins[0] / m_Scale.x, lowY = m_Margins[1] / m_Scale.y;
    // The high end is never below the low one, as std::clamp requires. A 2000 wide scene in a 1000
    // wide view at scale 2 without margins shows 500 pixels, so the offset runs from 0 to 1500.
    const float highX = std::max(lowX, float(scene.x) - visibleWidth - m_Margins[2] / m_Scale.x);
    const float highY = std::max(lowY, float(scene.y) - visibleHeight - m_Margins[3] / m_Scale.y);
    m_Offset.x = int(std::clamp(-float(q.x), lowX, highX));
    m_Offset.y = int(std::clamp(-float(q.y), lowY, highY));
    // A scene smaller than the view ends aligned to its right and bottom.
    if (visibleWidth + float(m_Offset.x) > float(scene.x)) m_Offset.x = int(float(scene.x) - visibleWidth);
    // A 600 high scene in a 768 high view at scale 1 gets offset -168, which leaves the gap above
    // it. This comes after the clamp and overrides the margins.
    if (visibleHeight + float(m_Offset.y) > float(scene.y)) m_Offset.y = int(float(scene.y) - visibleHeight);
}

void CSceneView::Refit() {
    if (!m_Scene) return;
    const bf::CPoint size = m_Scene->GetSize();
    const bf::CRect& work = m_Scene->GetWorkArea();
    // A view or scene without area leaves the fit as it is.
    if (m_ViewSize.x <= 0 || m_ViewSize.y <= 0 || size.x <= 0 || size.y <= 0) return;
    if (m_FitMode == FitWorkArea) {
        // The margins are stored in screen pixels, so these scene distances are multiplied by the
        // scale that ClampOffset divides out again. The scale itself is kept in this mode.
        SetMargins(float(work.x) * m_Scale.x, float(work.y) * m_Scale.y,
                   float(size.x - work.width - work.x) * m_Scale.x, float(size.y - work.height - work.y) * m_Scale.y);
        ClampOffset(bf::CPoint(-m_Offset.x, -m_Offset.y));
        return;
    }
    if (m_FitMode != FitStretch && m_FitMode != FitOneAxis) return;
    if (m_ViewSize.x == size.x && m_ViewSize.y == size.y) {
        m_Scale = bf::CVector2(1, 1);
        m_Offset = bf::CPoint();
        return;
    }
    if (m_FitMode == FitStretch) {
        m_Scale = bf::CVector2(float(m_ViewSize.x) / float(size.x), float(m_ViewSize.y) / float(size.y));
        m_Offset = bf::CPoint();
        return;
    }
    const double viewAspect = double(m_ViewSize.x) / double(m_ViewSize.y);
    // A work area without height borrows the view's aspect, which avoids a division by zero and
    // leads to the fit by height below.
    const double workAspect = work.height != 0 ? double(work.width) / double(work.height) : viewAspect;
    if (viewAspect - workAspect <= -0.01) {
        const float s = float(m_ViewSize.x) / float(size.x);
        m_Scale = bf::CVector2(s, s);
        m_Offset = bf::CPoint(work.x, (size.y - m_ViewSize.y) / 2);
        return;
    }
    const float s = float(m_ViewSize.y) / float(size.y);
    m_Scale = bf::CVector2(s, s);
    float u = 1;
    // u is 1 when just the work area's width is visible and 0 when the whole scene is. With scene
    // width 1600, work area width 1024 at x 288, and 1312 pixels visible, u is 1 - 288 / 576 = 0.5
    // and the left edge lands at 144. Equal widths skip the division by zero.
    if (size.x != work.width) u = 1 - (float(m_ViewSize.x) / s - float(work.width)) / float(size.x - work.width);
    m_Offset = bf::CPoint(int(float(work.x) * u), 0);
}

void CSceneView::AdvanceTransition() {
    const int now = bf::CTimeManager::GetInstance().GetTime();
    // A duration of 0 counts as finished, so the end state is applied on the first update.
    const float t = m_Transition.duration > 0 ? float(now - m_Transition.startTime) / m_Transition.duration : 1.0f;
    float e = 1, scale = m_Transition.endScale;
    if (t >= 1) {
        m_Transition.running = 0;
    } else {
        // Half a cosine wave gives a slow start and end: t 0.25 gives about 0.15, t 0.5 about 0.5.
        e = (1 - std::cos(t * 3.1415f)) / 2;
        scale = m_Transition.startScale + (m_Transition.endScale - m_Transition.startScale) * e;
    }
    bf::CPoint q;
    if (m_Transition.kind == TransitionZoom) {
        // Solves for the offset that keeps the anchor under the pivot. With pivot 400, anchor 500
        // and scale 2, q is 200 - 500 = -300, so the offset is 300 and the anchor shows at (500 -
        // 300) * 2 = 400.
        q = bf::CPoint(int(float(m_Transition.zoomPivot.x) / scale) - m_Transition.zoomAnchor.x,
                       int(float(m_Transition.zoomPivot.y) / scale) - m_Transition.zoomAnchor.y);
    } else {
        q = bf::CPoint(int(float(m_Transition.scrollEnd.x) * e) + int(float(m_Transition.scrollStart.x) * (1 - e)),
                       int(float(m_Transition.scrollEnd.y) * e) + int(float(m_Transition.scrollStart.y) * (1 - e)));
    }
    SetScale(scale);
    ClampOffset(q);
}

int CSceneView::ScrollTo(const bf::CPoint& target) {
    const bf::CPoint from(-m_Offset.x, -m_Offset.y);
    if (m_ViewLock || (target.x == from.x && target.y == from.y)) return 0;
    m_Transition.running = 1;
    m_Transition.kind = TransitionScroll;
    // Equal start and end scales keep the zoom unchanged while AdvanceTransition calls SetScale
    // each frame.
    m_Transition.startScale = m_Transition.endScale = m_Scale.x;
    m_Transition.startTime = bf::CTimeManager::GetInstance().GetTime();
    m_Transition.scrollEnd = target;
    m_Transition.scrollStart = from;
    // Speed is per second and the duration in milliseconds: 1400 pixels at 700 take 2000 ms.
    m_Transition.duration = from.Sub(target).Length() / m_ScrollSpeed * 1000;
    return int(m_Transition.duration);
}

int CSceneView::ZoomTo(const bf::CPoint& pivot, bool toMinimum, const bf::CPoint* scrollTarget) {
    m_Transition.running = 0;
    // Already at the minimum there is no scale to animate, so this becomes a plain scroll; without
    // a target it asks for the current position, which ScrollTo answers with 0.
    if (toMinimum && m_Scale.x == m_MinScale && m_Scale.y == m_MinScale)
        return ScrollTo(scrollTarget ? *scrollTarget : bf::CPoint(-m_Offset.x, -m_Offset.y));
    m_Transition.running = 1;
    m_Transition.startScale = m_Scale.x;
    m_Transition.startTime = bf::CTimeManager::GetInstance().GetTime();
    m_Transition.scrollEnd = scrollTarget ? *scrollTarget : bf::CPoint();
    // Without toMinimum this acts as a toggle around the middle of the limits: with 1 and 2, scale
    // 1.6 goes out to 1 and scale 1.4 goes in to 2.
    if (m_Scale.x > (m_MinScale + m_MaxScale) / 2 || toMinimum) {
        m_Transition.kind = TransitionScroll;
        m_Transition.endScale = m_MinScale;
        m_Transition.scrollStart = bf::CPoint(-m_Offset.x, -m_Offset.y);
    } else {
        m_Transition.kind = TransitionZoom;
        m_Transition.endScale = m_MaxScale;
        m_Transition.zoomPivot = pivot;
        m_Transition.zoomAnchor = bf::CPoint(int(float(pivot.x) / m_Scale.x) + m_Offset.x,
                                             int(float(pivot.y) / m_Scale.y) + m_Offset.y);
    }
    // The scale changes by 0.7 per second on average, so going from 1 to 2 takes about 1428 ms.
    m_Transition.duration = std::fabs(m_Transition.endScale - m_Transition.startScale) / 0.7f * 1000;
    return int(m_Transition.duration);
}

void CSceneView::ZoomAt(const bf::CPoint& point, float factor) {
    if (m_ViewLock || m_ZoomLock) return;
    // A transition left running would overwrite this zoom at the next Update.
    m_Transition.running = 0;
    const float s0 = m_Scale.x;
    const float anchorX = float(point.x) / s0 + float(m_Offset.x), anchorY = float(point.y) / s0 + float(m_Offset.y);
    SetScale(s0 * factor);
    // Uses the scale SetScale really stored, which the limits may have cut. For point 300, offset
    // 0, scale 1 and factor 2 limited to 1.5, q is 200 - 300 = -100, and scene point 300 stays at
    // (300 - 100) * 1.5 = 300.
    ClampOffset(bf::CPoint(int(float(point.x) / m_Scale.x - anchorX), int(float(point.y) / m_Scale.y - anchorY)));
}

} // namespace qe
