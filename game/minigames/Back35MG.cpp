/*
 * Lets the player carry loose fragments to their places in a picture. Each fragment pairs a loose
 * image with a placed one and shows one or the other by alpha, according to its state. OnClick
 * either takes a fragment up or hands over to DropCarried, OnMouseMove moves the carried one, and
 * m_Carry knows which that is. DropCarried counts the placed fragments by group and reports the
 * puzzle solved when all groups are full.
 */
#include "game/minigames/Back35MG.h"

#include <algorithm>

#include "game/minigames/kit/ClickPuzzle.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

constexpr float kShown = 1;
constexpr float kHidden = 0;
constexpr float kOwnAlpha = -1;

void MoveTo(qe::CSceneObject& object, const bf::CVector2& at)
{
    object.SetPosition(at.x, at.y);
}

} // namespace

// Remembers both positions as the images stand now, so it has to run before either image is moved;
// Restart later puts them back there.
void Back35MG::Fragment::Set(qe::CSceneObject* loose, qe::CSceneObject* placed, int group)
{
    m_Loose = loose;
    m_Placed = placed;
    m_Target = placed->GetPosition();
    m_Pile = loose->GetPosition();
    m_Group = group;
}

void Back35MG::Fragment::Restart()
{
    MoveTo(*m_Loose, m_Pile);
    m_Loose->SetAlpha(kOwnAlpha);
    MoveTo(*m_Placed, m_Target);
    m_Placed->SetAlpha(kHidden);
    m_State = InPile;
}

void Back35MG::Fragment::TakeUp()
{
    m_State = Carried;
    m_Loose->SetAlpha(kHidden);
    m_Placed->SetAlpha(kShown);
    // The placed image starts from where the loose one lies, so the fragment does not jump when
    // one picture replaces the other.
    MoveTo(*m_Placed, m_Loose->GetPosition());
}

bool Back35MG::Fragment::Drop()
{
    if (IsWithinSnap(m_Placed->GetPosition(), m_Target, kSnapDistance)) {
        MoveTo(*m_Placed, m_Target);
        m_State = Placed;
        return true;
    }
    // Lies where it was put down: the loose image shows there.
    MoveTo(*m_Loose, m_Placed->GetPosition());
    m_Loose->SetAlpha(kShown);
    m_Placed->SetAlpha(kHidden);
    // The state stays Carried after a miss. IsInPlay accepts that state, so IsHit can find the
    // loose image at its new spot.
    return false;
}

void Back35MG::Fragment::PlaceBySkip()
{
    MoveTo(*m_Placed, m_Target);
    m_Loose->SetAlpha(kHidden);
    m_Placed->SetAlpha(kShown);
    m_State = PlacedBySkip;
}

void Back35MG::Fragment::Draw(bf::CRenderer& renderer) const
{
    (m_State == Carried ? m_Placed : m_Loose)->Draw(renderer);
}

bool Back35MG::Fragment::IsHit(const bf::CPoint& point) const
{
    return IsInPlay() && IsStrictlyInside(*m_Loose, point);
}

void Back35MG::Init()
{
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* parts = scene.GetGroupObject("parts");
    m_Cover = scene.GetGroupObject("cover");
    // Integer division splits the fragments into groups of five: 1 to 5 give group 0, 6 to 10
    // group 1 and 11 to 15 group 2.
    for (int n = 1; n <= kFragments; ++n)
        m_Fragments[size_t(n - 1)].Set(parts->GetImageObject(NumberedName("", n, "a")),
                                       parts->GetImageObject(NumberedName("", n)), (n - 1) / 5);
    Restart();
}

void Back35MG::Restart()
{
    m_Carry.Reset();
    m_PlacedCounts.fill(0);
    m_Playable = true;
    for (Fragment& fragment : m_Fragments)
        fragment.Restart();
}

void Back35MG::Deactivate()
{
    Restart();
}

// A fragment in the player's hand still counts as in play, so it is placed with the rest; those
// already placed are left alone.
void Back35MG::ArrangeSolved()
{
    m_Playable = false;
    m_Carry.Reset();
    for (Fragment& fragment : m_Fragments)
        if (fragment.IsInPlay())
            fragment.PlaceBySkip();
}

void Back35MG::DropCarried()
{
    // The held index has to be read before the carry is reset.
    Fragment& fragment = m_Fragments[size_t(m_Carry.GetHeld())];
    m_Carry.Reset();
    if (!fragment.Drop())
        return;
    PlayClickSound("23_put_element");
    // A group is full at 15 / 3 = 5. The other groups are looked at only when this drop fills one:
    // counts of 5, 5, 4 do not solve the puzzle yet.
    if (++m_PlacedCounts[size_t(fragment.GetGroup())] < kFragments / kGroups)
        return;
    for (int count : m_PlacedCounts)
        if (count != kFragments / kGroups)
            return;
    m_Playable = false;
    ReportSolved();
}

bool Back35MG::OnClick(const bf::CPoint& point)
{
    if (!m_Playable)
        return false;
    // Any click puts the carried fragment down, wherever it is.
    if (m_Carry.IsCarrying()) {
        DropCarried();
        return true;
    }
    const bf::CPoint scene = ScenePoint(GetView(), point);
    for (int k = 0; k < kFragments; ++k) {
        Fragment& fragment = m_Fragments[size_t(k)];
        if (!fragment.IsHit(scene))
            continue;
        // The carry first learns the fragment's index, its position and the pointer; after TakeUp,
        // GetHeld is used as the index into m_Fragments.
        m_Carry.Hover(k, fragment.GetLoose()->GetPosition(), scene);
        m_Carry.TakeUp();
        fragment.TakeUp();
        return true;
    }
    return false;
}

bool Back35MG::OnMouseMove(const bf::CPoint& point)
{
    if (!m_Playable || !m_Carry.IsCarrying())
        return false;
    bf::CPoint scene = ScenePoint(GetView(), point);
    // The pointer is limited before it is turned into a position: an x of 1200 is treated as 1150.
    scene.x = std::clamp(scene.x, kCarryLeft, kCarryRight);
    scene.y = std::clamp(scene.y, kCarryTop, kCarryBottom);
    const bf::CPoint to = m_Carry.CarriedTo(scene);
    m_Fragments[size_t(m_Carry.GetHeld())].GetPlaced()->SetPosition(float(to.x), float(to.y));
    // The scene's hover and cursor still run.
    return false;
}

void Back35MG::Draw(bf::CRenderer& renderer)
{
    if (!GetView())
        return;
    const CViewDrawScope scope(renderer, *GetView());
    for (const Fragment& fragment : m_Fragments)
        if (fragment.IsInPlay())
            fragment.Draw(renderer);
    // The carried fragment is drawn once more after the others, so it lies on top of them.
    if (m_Carry.IsCarrying())
        m_Fragments[size_t(m_Carry.GetHeld())].Draw(renderer);
}

} // namespace game
