/*
 * Runs a puzzle of six rings in a row that is solved by swapping neighbours. Activate deals the
 * start order; after that a click exchanges two records in m_Rings at once, and the images catch
 * up over the following updates. m_ActivePivot links the two: it is -1 at rest and otherwise names
 * the pivot whose swap is running, during which OnClick starts no other. Update ends the swap and
 * only then checks the order.
 */
#include "game/minigames/RotatingCodes.h"

#include <cmath>
#include <utility>

#include "core/MessageBox.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;

// Code, part number and sign number of each start position.
struct StartRecord {
    int code, part, sign;
};
// From left to right the codes are 3, 4, 5, 1, 0, 2. Ten pairs stand the wrong way round and a
// swap of neighbours mends at most one, so solving takes at least 10 swaps.
constexpr StartRecord kStart[CRotatingCodes::kRings] = {{3, 1, 6}, {4, 2, 4}, {5, 3, 3},
                                                       {1, 4, 5}, {0, 5, 1}, {2, 6, 2}};

// The named top-level group of the scene; null, after an "Error" box, when
// the scene has none.
qe::CGroupObject* FindGroup(const qe::CScene& scene, const char* name)
{
    qe::CSceneObject* object = scene.FindObject(name);
    if (object && object->GetKind() == qe::KindGroup)
        return static_cast<qe::CGroupObject*>(object);
    bf::ShowMessageFormat("Error", "Minigame 'rotating_codes': the scene '%s' has no group \"%s\"",
                          scene.GetName().Chars(), name);
    return nullptr;
}

} // namespace

void CRotatingCodes::Init()
{
    m_RotateSound = qe::RecordName();
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "sound_rotate"))
            m_RotateSound = value;
    });
    const qe::CScene& scene = *GetScene();
    m_Parts = FindGroup(scene, "krugi");
    m_Signs = FindGroup(scene, "znaki");
    if (IsInert()) {
        m_Parts = m_Signs = nullptr;
        return;
    }
    for (int k = 0; k < kPivots; ++k)
        m_Pivots[size_t(k)].image = m_Parts->GetImageObject(NumberedName("centr_", k + 1));
}

void CRotatingCodes::ReportSolved()
{
    ReportSolvedToQuest();
}

void CRotatingCodes::Activate(qe::CSceneView&)
{
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
    m_ActivePivot = -1;
    if (IsInert())
        return;
    for (int i = 0; i < kRings; ++i) {
        CRing& ring = m_Rings[size_t(i)];
        ring.code = kStart[i].code;
        ring.startIndex = i;
        ring.part = m_Parts->GetImageObject(NumberedName("part_", kStart[i].part));
        ring.sign = m_Signs->GetImageObject(NumberedName("znak_", kStart[i].sign));
    }
    for (CPivot& pivot : m_Pivots) {
        pivot.progress = 0;
        pivot.image->SetAngle(0);
    }
    const bf::CVector2 first = m_Pivots[0].image->GetPosition();
    m_X0 = first.x;
    m_Y0 = first.y;
    // Five pivots leave four gaps. Only the first and last are measured, so the others are taken
    // to be evenly spaced at the first one's height.
    m_Step = (m_Pivots[kPivots - 1].image->GetPosition().x - m_X0) / float(kPivots - 1);
    for (int i = 0; i < kRings; ++i) {
        const bf::CVector2 place = RestPlace(i);
        Place(m_Rings[size_t(i)], place.x, place.y, 0);
    }
}

bf::CVector2 CRotatingCodes::RestPlace(int position) const
{
    // Pivot k lies midway between positions k and k + 1. With m_X0 = 100 and m_Step = 80,
    // positions 0 and 1 rest at 60 and 140, around pivot 0 at 100.
    return bf::CVector2(m_X0 + float(position) * m_Step - m_Step / 2, m_Y0);
}

bool CRotatingCodes::IsInOrder() const
{
    for (int i = 0; i < kRings; ++i)
        if (m_Rings[size_t(i)].code != i)
            return false;
    return true;
}

void CRotatingCodes::Place(const CRing& ring, float x, float y, float angle) const
{
    for (qe::CSceneObject* image : {ring.part, ring.sign}) {
        image->SetPosition(x, y);
        image->SetAngle(angle);
    }
}

void CRotatingCodes::SwapStep()
{
    const int k = m_ActivePivot;
    CPivot& pivot = m_Pivots[size_t(k)];
    // Progress falls from 1 to 0, so the angle eases from pi to 0. The records are already
    // swapped: at pi the ring now in slot k + 1 is drawn at cx - r, where it came from, and at 0
    // it reaches cx + r, its rest place.
    const float eased = 0.5f - 0.5f * std::cos(kPi * pivot.progress);
    const float angle = kPi * eased;
    pivot.image->SetAngle(angle);
    const float cx = m_X0 + float(k) * m_Step, r = m_Step / 2;
    const float dx = r * std::cos(angle), dy = r * std::sin(angle);
    Place(m_Rings[size_t(k + 1)], cx + dx, m_Y0 + dy, angle);
    Place(m_Rings[size_t(k)], cx - dx, m_Y0 - dy, angle);
}

void CRotatingCodes::Update()
{
    if (m_ActivePivot < 0)
        return;
    CPivot& pivot = m_Pivots[size_t(m_ActivePivot)];
    pivot.progress -= kSwapStep;
    if (pivot.progress > 0) {
        SwapStep();
        return;
    }
    // Clamping makes the last step draw angle 0, which leaves both rings exactly on their rest
    // places.
    pivot.progress = 0;
    SwapStep();
    m_ActivePivot = -1;
    if (IsInOrder())
        ReportSolved();
}

bool CRotatingCodes::OnClick(const bf::CPoint& point)
{
    if (IsInert() || m_ActivePivot >= 0)
        return false;
    float best = 10 * m_Step;
    for (int k = 0; k < kPivots; ++k) {
        const bf::CPoint pivot(int(m_X0 + float(k) * m_Step), int(m_Y0));
        const float d = point.Sub(pivot).Length();
        // The circles of neighbouring pivots overlap, since 0.85 is more than half a step, so the
        // nearest pivot wins, and the lower one on a tie.
        if (d < 0.85f * m_Step && d < best) {
            best = d;
            m_ActivePivot = k;
        }
    }
    if (m_ActivePivot < 0)
        return false;
    PlayClickSound(m_RotateSound);
    std::swap(m_Rings[size_t(m_ActivePivot)], m_Rings[size_t(m_ActivePivot + 1)]);
    m_Pivots[size_t(m_ActivePivot)].progress = 1;
    SwapStep();
    return false;
}

} // namespace game
