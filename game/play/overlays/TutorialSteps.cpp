/*
 * Sets up the tutorial's target, arrow and bubble for one state. FindTutorialStep hands out a
 * table row, whose set-up pointer is a static function here that writes straight into the given
 * CTutorial. A typical set-up looks up a named area in the top scene, converts its position to a
 * screen point and passes it to Place, which derives the bubble from the arrow. Several set-ups
 * branch on m_Page, so their result holds for the page current at the call.
 */
#include "game/play/overlays/TutorialSteps.h"

#include "anim/Clip.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/DesignSize.h"
#include "quest/AreaObject.h"
#include "quest/ClipObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/SceneView.h"

namespace game {

// The set-ups of the table's rows: where the target, the arrow and the
// bubble go. They run only while the state's scene (if any) is on top.
struct TutorialSteps {
    // The arrow's angles, as quarters of 3.1415.
    static constexpr float kDownRight = 0.785375f;
    static constexpr float kDownLeft = 2.356125f;
    static constexpr float kUpLeft = -2.356125f;

    // Null when no view is on top, so each caller tests it before looking up an object.
    static qe::CScene* TopScene(CTutorial& t)
    {
        qe::CSceneView* view = t.TopView();
        return view ? view->GetScene() : nullptr;
    }
    static bf::CVector2 ToScreen(CTutorial& t, const bf::CVector2& point)
    {
        qe::CSceneView* view = t.TopView();
        return view ? view->SceneToScreen(point) : point;
    }
    // The screen point of an area of the top scene; the area becomes the
    // target when asked.
    static bf::CVector2 Area(CTutorial& t, const char* name, bool target)
    {
        qe::CScene* scene = TopScene(t);
        qe::CAreaObject* area = scene ? scene->GetAreaObject(qe::RecordName(name)) : nullptr;
        // With an unknown name m_TargetObject keeps its old value, and the caller goes on to place
        // the arrow from a default point.
        if (!area)
            return bf::CVector2();
        if (target)
            t.m_TargetObject = area;
        return ToScreen(t, area->GetPosition());
    }
    static bf::CVector2 Image(CTutorial& t, const char* name)
    {
        qe::CScene* scene = TopScene(t);
        qe::CSceneObject* image = scene ? scene->GetImageObject(qe::RecordName(name)) : nullptr;
        return image ? ToScreen(t, image->GetPosition()) : bf::CVector2();
    }
    static bf::CVector2 ArrowSize(CTutorial& t) { return t.m_Arrow->GetStoredSize(); }
    // The arrow at anchor + (ax, ay) x its size / divisor; the bubble beside
    // the arrow on the side (bx, by), a negative side taking the bubble's
    // own width or height, moved by dx.
    static void Place(CTutorial& t, const bf::CVector2& anchor, float ax, float ay, float divisor, float angle,
                      float bx, float by, float dx)
    {
        const bf::CVector2 size = ArrowSize(t);
        // With an 80 x 40 arrow, StudyShelf's factors (-1, -1) and divisor 4 turn an anchor at
        // (500, 300) into an arrow at (480, 290).
        const bf::CVector2 arrow(anchor.x + ax * size.x / divisor, anchor.y + ay * size.y / divisor);
        PlaceArrow(t, arrow, angle);
        const bf::CPoint bubble = TextureSize(t.m_BubbleTexture);
        // The gap is a quarter of the arrow's size whatever the divisor was. Continuing with a 200
        // x 100 bubble on the side (-1, -1): x = 480 - 20 - 200 = 260 and y = 290 - 10 - 100 =
        // 180. The casts drop any fraction.
        t.m_Bubble.x = static_cast<int>(arrow.x + bx * size.x / 4 - (bx < 0 ? bubble.x : 0) + dx);
        t.m_Bubble.y = static_cast<int>(arrow.y + by * size.y / 4 - (by < 0 ? bubble.y : 0));
    }
    static void PlaceArrow(CTutorial& t, const bf::CVector2& position, float angle)
    {
        t.m_Arrow->SetPosition(position);
        t.m_Arrow->SetAngle(angle);
    }
    static bf::CRect Around(const bf::CPoint& centre, int half)
    {
        return bf::CRect(centre.x - half, centre.y - half, 2 * half, 2 * half);
    }
    // Without a panel the point is (-1, -1), and Around with half 40 then gives a square starting
    // at (-41, -41).
    static bf::CPoint CellZero(CTutorial& t)
    {
        return t.m_Panel ? t.m_Panel->GetInventory().GetCellPoint(0) : bf::CPoint(-1, -1);
    }
    static bf::CVector2 Centre(const bf::CRect& rect)
    {
        return bf::CVector2(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
    }
    static void ShowInventory(CTutorial& t)
    {
        if (t.m_Panel)
            t.m_Panel->GetInventory().Show(true);
    }

    static void Question(CTutorial& t) { t.OpenQuestion(); }
    static void TaskButton(CTutorial& t)
    {
        // Page 1 makes the whole design area the target and leaves the arrow and bubble position
        // as they were; bit 1 of the row's hidden pages keeps the bubble from being drawn.
        if (t.m_Page == 1) {
            t.m_TargetRect = bf::CRect(0, 0, kDesignWidth, kDesignHeight);
            return;
        }
        if (t.m_Panel)
            t.m_TargetRect = t.m_Panel->GetTaskButton().GetRect();
        const bf::CRect& target = t.m_TargetRect;
        // Only x follows the button, the height being fixed at 658. The rectangle has to be set
        // before this, since its centre is read here.
        Place(t, bf::CVector2(static_cast<float>(target.x + target.width / 2), 658), 1, -1, 4, kUpLeft, 1, -1, 0);
        ShowInventory(t);
    }
    static void StudyShelf(CTutorial& t)
    {
        Place(t, Area(t, "area_back_1_reg_4", true), -1, -1, 4, kDownLeft, -1, -1, 0);
    }
    static void Wire(CTutorial& t)
    {
        qe::CScene* scene = TopScene(t);
        qe::CAreaObject* area = scene ? scene->GetAreaObject(qe::RecordName("tk_area_provod")) : nullptr;
        // A missing area ends the set-up before anything is written, unlike the set-ups built on
        // Area, which still place the arrow.
        if (!area)
            return;
        const bf::CRectF bounds = area->GetBounds();
        const bf::CVector2 corner = ToScreen(t, bf::CVector2(bounds.x, bounds.y));
        t.m_TargetRect = bf::CRect(static_cast<int>(corner.x), static_cast<int>(corner.y),
                                   static_cast<int>(bounds.width), static_cast<int>(bounds.height));
        // The 250 moves the bubble back to the right: for an arrow at x 600, 80 wide, and a bubble
        // 300 wide, 600 - 20 - 300 + 250 = 530.
        Place(t, ToScreen(t, area->GetPosition()), -1, 1, 4, kDownRight, -1, 1, 250);
    }
    static void FirstCell(CTutorial& t)
    {
        // While the found box is shown, page 1 falls back to page 0, whose bubble the row hides.
        // The check comes before the page test so that the fallback takes effect in this same
        // call.
        if (t.m_Page == 1 && t.m_Panel && t.m_Panel->GetInventory().IsFoundBoxShown())
            t.m_Page = 0;
        if (t.m_Page == 0) {
            t.m_TargetRect = bf::CRect(0, 0, kDesignWidth, kDesignHeight);
            return;
        }
        const bf::CPoint cell = CellZero(t);
        t.m_TargetRect = Around(cell, 40);
        const bf::CVector2 size = ArrowSize(t);
        // The 40 is the target's half width, so the arrow clears the cell's square. An 80 x 80
        // arrow and a cell at (300, 700) give (360, 680); the zero factors passed to Place add
        // nothing to it.
        const bf::CVector2 arrow(cell.x + 40 + size.x / 4, cell.y - size.y / 2 + 20);
        Place(t, arrow, 0, 0, 4, kUpLeft, 1, -1, 0);
        ShowInventory(t);
    }
    static void WireCloseup(CTutorial& t)
    {
        t.m_TargetRect = bf::CRect(150, 100, 1150, 450);
        const bf::CVector2 size = ArrowSize(t);
        // Passing false takes only the point: the target is the fixed rectangle above, and
        // m_TargetObject is not touched.
        const bf::CVector2 anchor = Area(t, "for_tut", false);
        const bf::CVector2 arrow(anchor.x - size.x / 4, anchor.y + size.y / 4);
        Place(t, arrow, 0, 0, 4, kDownLeft, -1, -1, 250);
    }
    static void Lock(CTutorial& t)
    {
        const bf::CVector2 key = Image(t, "key3");
        Place(t, key, 1, 1, 4, kDownRight, 1, 1, -250);
        ShowInventory(t);
        // The arrow stays at the key on both pages; only the target moves, from the first
        // inventory cell to a 200 x 200 square around the key.
        if (t.m_Page == 0) {
            t.m_TargetRect = Around(CellZero(t), 40);
        } else {
            bf::CPoint at;
            at.SetFromVector2(key);
            t.m_TargetRect = Around(at, 100);
        }
    }
    static void HogEntrance(CTutorial& t) { Place(t, Area(t, "area_hog5", true), 1, 1, 4, kDownRight, 1, 1, 0); }
    static void Saw(CTutorial& t) { Place(t, Area(t, "tk_area_pila", true), -1, 1, 4, kDownRight, -1, 1, 0); }
    static void SawUse(CTutorial& t)
    {
        // The area becomes the target object only on page 1. On page 0 it just positions the
        // arrow, and the target is the square around the cell set below.
        Place(t, Area(t, "area_reg4", t.m_Page == 1), 1, 1, 4, kDownRight, 1, 1, 0);
        if (t.m_Page == 0) {
            bf::CPoint cell(-1, -1);
            if (t.m_HogCell)
                cell.SetFromVector2(t.m_HogCell(0));
            t.m_TargetRect = Around(cell, 40);
        }
    }
    static void Collectible(CTutorial& t)
    {
        Place(t, Area(t, "tk_area_coll", true), -1, -1, 4, kDownLeft, -1, -1, 250);
    }
    static void CollectionButton(CTutorial& t)
    {
        // Measured from the middle of the design area: a width of 1366 puts the left edge at 683 +
        // 446 = 1129.
        t.m_TargetRect = bf::CRect(DesignSize().x / 2 + 446, 724, 53, 60);
        Place(t, Centre(t.m_TargetRect), -1, -1, 3, kDownLeft, -1, -1, 0);
    }
    static void Helper(CTutorial& t)
    {
        if (t.m_Page == 0) {
            if (t.m_Panel)
                t.m_TargetRect = t.m_Panel->GetHelperButton().GetRect();
            Place(t, Centre(t.m_TargetRect), -1, -1, 3, kDownLeft, -1, -1, 0);
            return;
        }
        qe::CScene* scene = TopScene(t);
        if (!scene)
            return;
        // Clearing the flag makes the door visible, so this set-up changes the scene itself and
        // not only the tutorial.
        qe::CSceneObject* door = scene->GetClipObject(qe::RecordName("block_door"));
        if (door)
            door->ClearFlag(qe::ObjectHidden);
        // Called for its side effect alone: the area becomes the target object and the returned
        // point is dropped.
        Area(t, "area_door", true);
        // The door's position is taken as a screen point as it stands.
        const bf::CVector2 at = door ? door->GetPosition() : bf::CVector2();
        const bf::CVector2 size = ArrowSize(t);
        // Place is bypassed, so the bubble is measured from the door and not from the arrow. A
        // door at (400, 200) and a 90 x 60 arrow give the arrow (422.5, 215) and the bubble (430,
        // 220).
        PlaceArrow(t, bf::CVector2(at.x + size.x / 4, at.y + size.y / 4), kDownRight);
        t.m_Bubble = bf::CPoint(static_cast<int>(at.x + size.x / 3), static_cast<int>(at.y + size.y / 3));
    }
};

namespace {

using Step = CTutorial::Step;
using Click = Step::Click;
using Delay = Step::Delay;
using Visibility = Step::Visibility;
using Steps = TutorialSteps;

// state, scene, delay, visibility, texts, hidden pages, click, next, set-up
const Step kSteps[] = {
    {1, "Back_1", Delay::None, Visibility::Show, {0, 0}, 0, Click::Next, 0, &Steps::Question},
    {2, nullptr, Delay::None, Visibility::Show, {701, 0}, 1 << 1, Click::PagesThenNext, 3, &Steps::TaskButton},
    {3, "Back_1", Delay::None, Visibility::Show, {702, 0}, 0, Click::Next, 4, &Steps::StudyShelf},
    {4, "Back1_reg4", Delay::Always, Visibility::Keep, {703, 0}, 0, Click::Next, 5, &Steps::Wire},
    {5, nullptr, Delay::PageOne, Visibility::Keep, {0, 704}, 1 << 0, Click::PagesThenNext, 6, &Steps::FirstCell},
    {6, "KP_provolka", Delay::Always, Visibility::Keep, {705, 0}, (1 << 1) | (1 << 2), Click::CountPagesThenNext, 7,
     &Steps::WireCloseup},
    {7, "Back_1_reg_1", Delay::Always, Visibility::Keep, {706, 706}, 0, Click::LastPageThenNext, 0, &Steps::Lock},
    {8, "Back_1", Delay::None, Visibility::Show, {707, 0}, 0, Click::Next, 0, &Steps::StudyShelf},
    {9, "Back_5", Delay::Always, Visibility::Keep, {708, 0}, 0, Click::Next, 0, &Steps::HogEntrance},
    {20, "back_5_HOG", Delay::Always, Visibility::Keep, {709, 0}, 0, Click::Next, 21, &Steps::Saw},
    {21, "back_5_HOG", Delay::Always, Visibility::Keep, {710, 710}, 0, Click::LastPageThenNext, 0, &Steps::SawUse},
    {30, "Back_3_reg_1", Delay::Always, Visibility::Keep, {1641, 0}, 0, Click::Next, 31, &Steps::Collectible},
    {40, "Back_3_reg_1", Delay::Always, Visibility::Keep, {1641, 0}, 0, Click::Next, 41, &Steps::Collectible},
    {31, nullptr, Delay::None, Visibility::Show, {1642, 0}, 0, Click::Next, 0, &Steps::CollectionButton},
    {41, nullptr, Delay::None, Visibility::Show, {1642, 0}, 0, Click::Next, CTutorial::kFinished,
     &Steps::CollectionButton},
    {50, nullptr, Delay::None, Visibility::Show, {593, 594}, 0, Click::PagesThenDirect, 0, &Steps::Helper},
    {51, nullptr, Delay::None, Visibility::Show, {593, 594}, 0, Click::PagesThenDirect, CTutorial::kFinished,
     &Steps::Helper},
};

} // namespace

// Searches by value because the state numbers have gaps and the rows are out of order (40 stands
// before 31). A state without a row, such as the 0 that follows state 7, gives null. The result
// points into static data and must not be freed.
const CTutorial::Step* FindTutorialStep(int state)
{
    for (const Step& step : kSteps)
        if (step.state == state)
            return &step;
    return nullptr;
}

} // namespace game
