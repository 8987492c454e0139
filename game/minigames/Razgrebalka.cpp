/*
 * Pushes pieces with a click and moves them each frame until they come to rest. OnClick only sets
 * velocities, m_HitPiece and m_Done; Update turns the velocities into positions through StepPiece
 * and reports the win when it finds m_Done set. Init has to bind the pieces, the border and the
 * mosaic before either runs.
 */
#include "game/minigames/Razgrebalka.h"

#include <cmath>

#include "core/TimeManager.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/AreaObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

void CRazgrebalka::Init()
{
    int count = 0;
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "count"))
            count = ArgumentInt(value);
    });
    m_Count = ClampCount(*this, "count", count, 1, kMaxPieces);
    qe::CScene& scene = *GetScene();
    for (int k = 1; k <= m_Count; ++k) {
        CPiece& piece = m_Pieces[size_t(k - 1)];
        piece.image = scene.GetImageObject(NumberedName("", k));
        piece.image->ClearFlag(qe::ObjectHidden);
        piece.velocity = bf::CVector2();
    }
    // Each puzzle keeps the border of its own scene.
    m_Border = scene.GetAreaObject("border");
    m_Mosaic = scene.GetImageObject("mozayka1");
    m_Done = m_Solved = false;
    m_HitPiece = -1;
}

void CRazgrebalka::Activate(qe::CSceneView& view)
{
    m_View = &view;
    for (int k = 0; k < m_Count; ++k)
        m_Pieces[size_t(k)].velocity = bf::CVector2();
    m_HitPiece = -1;
}

bool CRazgrebalka::OnClick(const bf::CPoint& point)
{
    if (m_Solved)
        return false;
    m_HitPiece = -1;
    for (int k = 1; k <= m_Count; ++k) {
        CPiece& piece = m_Pieces[size_t(k - 1)];
        if (!piece.image)
            continue;
        const bf::CVector2 at = piece.image->GetPosition();
        // The vector points from the click to the piece: a piece at (130, 140) and a click at
        // (100, 100) give (30, 40), length 50 and a push of (180, 240).
        const float dx = at.x - float(point.x), dy = at.y - float(point.y);
        const float length = std::sqrt(dx * dx + dy * dy);
        // A click on the piece's very middle gives no way to push it.
        const bf::CVector2 push = length > 0 ? bf::CVector2(dx / length * kPushSpeed, dy / length * kPushSpeed)
                                             : piece.velocity;
        const bool near = dx * dx + dy * dy <= kPushRadius * kPushRadius;
        if (near)
            piece.velocity = push;
        // A piece can be hit although its position is more than kPushRadius away, and it is then
        // pushed as well. Of overlapping pieces m_HitPiece keeps the highest number.
        if (piece.image->HitTest(point)) {
            if (!near)
                piece.velocity = push;
            m_HitPiece = k;
        }
    }
    // Pieces that were merely near have been pushed but do not stop the click from reaching the
    // mosaic.
    if (m_HitPiece >= 0)
        return true;
    if (!m_Done && m_Mosaic->HitTest(point))
        m_Done = true;
    return false;
}

void CRazgrebalka::StepPiece(CPiece& piece, float seconds) const
{
    if (!piece.image || (std::fabs(piece.velocity.x) < kRestSpeed && std::fabs(piece.velocity.y) < kRestSpeed))
        return;
    const bf::CVector2 old = piece.image->GetPosition();
    bf::CVector2 next(old.x + piece.velocity.x * seconds, old.y + piece.velocity.y * seconds);
    // Applied once per call, not per second: 300 becomes 294, then 288.12, and drops below
    // kRestSpeed after 317 calls.
    piece.velocity = bf::CVector2(piece.velocity.x * kDamping, piece.velocity.y * kDamping);
    // A step that would leave the border is dropped and both components are reversed, so the piece
    // goes back the way it came rather than glancing off.
    if (!m_Border->HitTest(bf::CPoint(int(next.x), int(next.y)))) {
        next = old;
        piece.velocity = bf::CVector2(-piece.velocity.x, -piece.velocity.y);
    }
    piece.image->SetPosition(next.x, next.y);
}

void CRazgrebalka::Update()
{
    const float seconds = float(bf::CTimeManager::GetInstance().GetFrameDelta()) / 1000.0f;
    for (int k = 0; k < m_Count; ++k)
        StepPiece(m_Pieces[size_t(k)], seconds);
    if (m_Done && !m_Solved) {
        m_Solved = true;
        ReportSolvedToQuest();
    }
}

} // namespace game
