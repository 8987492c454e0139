/*
 * Runs a wiring puzzle in which clicks lay wires between lamps until each lamp has the number it
 * demands. Init collects the scene's images and starts the first stage. OnMouseMove picks the wire
 * under the pointer with WireAt, and OnClick toggles that hovered wire at both of its lamps.
 * Releasing the beacon button compares link counts with demands and sets the state that Update
 * then animates frame by frame. m_Progress is the clock shared by those animations, and it is
 * zeroed whenever a check or the burst begins. Links change only while playing, so Update can ask
 * again which lamps are wrong and get the same answer.
 */
#include "game/minigames/LampsNWires.h"

#include <algorithm>
#include <cmath>

#include "game/minigames/kit/MinigameArguments.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"

namespace game {

namespace {

// The images of group "provoda" by name and the lamps each joins.
struct WireEntry {
    int image;
    int a;
    int b;
};
// Each pair has the smaller lamp first, and lamps are numbered row by row from 0, so lamp 4 is the
// middle one.
constexpr WireEntry kWireTable[CLampsNWires::kWires] = {
    // across
    {1, 0, 1}, {4, 1, 2}, {7, 3, 4}, {6, 4, 5}, {12, 6, 7}, {11, 7, 8},
    // down
    {2, 0, 3}, {3, 1, 4}, {5, 2, 5}, {8, 3, 6}, {9, 4, 7}, {10, 5, 8},
    // falling diagonals
    {15, 0, 4}, {20, 1, 5}, {13, 3, 7}, {18, 4, 8},
    // rising diagonals
    {16, 1, 3}, {19, 2, 4}, {14, 4, 6}, {17, 5, 7},
};

// The wires each lamp demands in each stage, lamps row by row.
constexpr int kStageTable[CLampsNWires::kStages][CLampsNWires::kLamps] = {
    {0, 1, 0, 1, 2, 2, 2, 2, 2},
    {2, 4, 0, 5, 5, 3, 1, 3, 3},
    {1, 3, 2, 3, 4, 2, 1, 4, 0},
};

// The lights' fade per frame while they come up, and the burst's.
constexpr float kFadeStep = 0.04f;
constexpr float kBurstStep = 0.025f;

void Hide(qe::CSceneObject* object)
{
    object->SetFlag(qe::ObjectHidden);
}

void Show(qe::CSceneObject* object)
{
    object->ClearFlag(qe::ObjectHidden);
}

} // namespace

int CLampsNWires::Lamp::CountLinks() const
{
    return int(std::count_if(links.begin(), links.end(), [](int link) { return link != -1; }));
}

// Must be asked with a real lamp number: -1 would match a free entry.
bool CLampsNWires::Lamp::HasLink(int lamp) const
{
    return std::find(links.begin(), links.end(), lamp) != links.end();
}

// Takes the first free entry and does nothing when none is left. It does not look for duplicates,
// so OnClick asks HasLink first; a lamp entered twice would be counted twice.
void CLampsNWires::Lamp::AddLink(int lamp)
{
    const auto free = std::find(links.begin(), links.end(), -1);
    if (free != links.end())
        *free = lamp;
}

// Leaves a hole instead of closing up the list, which is fine because counting and searching look
// at all entries and AddLink refills holes.
void CLampsNWires::Lamp::RemoveLink(int lamp)
{
    std::replace(links.begin(), links.end(), lamp, -1);
}

// The looks are added in the order of the Look enum, because a look's value is also its index in
// the set. Clearing first keeps a repeated Init from shifting those indices.
void CLampsNWires::Button::Init(qe::CGroupObject& group, const char* normal, const char* hover, const char* pressed)
{
    m_Looks.Clear();
    m_Looks.Add(group.GetImageObject(normal));
    m_Looks.Add(group.GetImageObject(hover));
    m_Looks.Add(group.GetImageObject(pressed));
    m_Look = Normal;
    // The normal look stays as the scene has it.
    Hide(m_Looks.Get(Hover));
    Hide(m_Looks.Get(Pressed));
}

// Needs the view that Activate hands over, as the point has to be converted to scene coordinates
// before the hit test.
bool CLampsNWires::Button::IsOver(const bf::CPoint& point) const
{
    return m_Looks.Get(Normal)->HitTest(ScenePoint(m_View, point));
}

void CLampsNWires::Button::SetLook(int look)
{
    m_Look = look;
    m_Looks.Show(look);
}

bool CLampsNWires::Button::OnPress(const bf::CPoint& point)
{
    if (!IsOver(point) || m_Look == Pressed)
        return false;
    SetLook(Pressed);
    return true;
}

// Completes a click only if the look is still Pressed. OnMove drops that look when the pointer
// leaves, so dragging off the button cancels the click, even if the pointer comes back before the
// release.
bool CLampsNWires::Button::OnRelease(const bf::CPoint& point)
{
    if (!IsOver(point) || m_Look != Pressed)
        return false;
    SetLook(Hover);
    return true;
}

// A pressed button stays pressed while the pointer moves about on it; only the normal look turns
// to hover here.
void CLampsNWires::Button::OnMove(const bf::CPoint& point)
{
    if (IsOver(point)) {
        if (m_Look == Normal)
            SetLook(Hover);
    } else if (m_Look != Normal) {
        SetLook(Normal);
    }
}

// Finds the grid cell holding the point, then the nearest side or diagonal of that cell. With
// origin (0, 0), span (200, 200) and point (130, 20), u is 1.3 and v is 0.2, so the cell is column
// 1, row 0 with fu 0.3 and fv 0.2. Neither is more than twice the other, so it is a diagonal, and
// as the point is in the upper left quarter it is the falling one, giving wire (1, 5).
std::pair<int, int> CLampsNWires::WireAt(const bf::CPoint& origin, const bf::CPoint& span, const bf::CPoint& point)
{
    const std::pair<int, int> none(-1, -1);
    // One unit is the distance between neighbouring lamps; lights laid on
    // one line give no grid.
    const int unitX = span.x / 2, unitY = span.y / 2;
    if (unitX == 0 || unitY == 0)
        return none;
    const float u = float(point.x - origin.x) / float(unitX);
    const float v = float(point.y - origin.y) / float(unitY);
    const float cu = std::floor(u), cv = std::floor(v);
    // Far outside the grid the cell cannot hold a wire, and is not turned
    // into an int.
    if (cu < -1 || cu > 2 || cv < -1 || cv > 2)
        return none;
    const int c = int(cu), r = int(cv);
    float fu = u - cu, fv = v - cv;
    const bool right = fu > 0.5f, bottom = fv > 0.5f;
    // Folding both fractions to the distance from the nearer side lets one set of comparisons
    // serve all four quarters of the cell.
    if (right)
        fu = 1 - fu;
    if (bottom)
        fv = 1 - fv;
    int c1, r1, c2, r2;
    if (fu > 2 * fv) {
        const int row = bottom ? r + 1 : r;
        c1 = c, r1 = row, c2 = c + 1, r2 = row;
    } else if (fv > 2 * fu) {
        const int column = right ? c + 1 : c;
        c1 = column, r1 = r, c2 = column, r2 = r + 1;
    } else if (right == bottom) {
        c1 = c, r1 = r, c2 = c + 1, r2 = r + 1;
    } else {
        c1 = c + 1, r1 = r, c2 = c, r2 = r + 1;
    }
    const auto inGrid = [](int column, int row) { return column >= 0 && column <= 2 && row >= 0 && row <= 2; };
    // Drops sides and diagonals that reach beyond the lamps, such as those found in the border
    // cells let through above.
    if (!inGrid(c1, r1) || !inGrid(c2, r2))
        return none;
    const int a = 3 * r1 + c1, b = 3 * r2 + c2;
    return {std::min(a, b), std::max(a, b)};
}

void CLampsNWires::Init()
{
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "sound_ok"))
            m_SoundOk = value;
        else if (ArgumentKeyMatches(key, "sound_fail"))
            m_SoundFail = value;
    });
    qe::CScene& scene = *GetScene();
    qe::CGroupObject* lights = scene.GetGroupObject("lampy_svet_1");
    qe::CGroupObject* spare = scene.GetGroupObject("lampy_svet_2");
    qe::CGroupObject* burnt = scene.GetGroupObject("lampy_gorelie");
    for (int lamp = 0; lamp < kLamps; ++lamp) {
        qe::CGroupObject* digits = scene.GetGroupObject(NumberedName("cifry_", lamp + 1));
        CImageSet& set = m_Digits[size_t(lamp)];
        set.Clear();
        // Added in order from 0, so a lamp's demand can be used directly as the index of its digit
        // image.
        for (int d = 0; d <= 8; ++d)
            set.Add(digits->GetImageObject(NumberedName("", d)));
        set.Show(-1);
        const qe::RecordName name = NumberedName("", lamp + 1);
        m_Lights[size_t(lamp)] = lights->GetImageObject(name);
        m_Burnt[size_t(lamp)] = burnt->GetImageObject(name);
        Hide(m_Lights[size_t(lamp)]);
        Hide(m_Burnt[size_t(lamp)]);
        // The second set of lights is hidden once here and not used again by the puzzle.
        Hide(spare->GetImageObject(name));
    }
    qe::CGroupObject* progress = scene.GetGroupObject("lampy_malye");
    for (int k = 0; k < kStages; ++k) {
        m_ProgressLamps[size_t(k)] = progress->GetImageObject(NumberedName("lamp", k));
        Hide(m_ProgressLamps[size_t(k)]);
    }
    qe::CGroupObject* wires = scene.GetGroupObject("provoda");
    // Cleared first, so that pairs without a wire stay null and the loops over a lamp's row can
    // skip them.
    for (auto& row : m_WireImages)
        row.fill(nullptr);
    for (const WireEntry& wire : kWireTable) {
        qe::CSceneObject* image = wires->GetImageObject(NumberedName("", wire.image));
        Hide(image);
        m_WireImages[size_t(wire.a)][size_t(wire.b)] = image;
        m_WireImages[size_t(wire.b)][size_t(wire.a)] = image;
    }
    // The first and last lights are opposite corners of the grid, so their positions give WireAt
    // its origin and span. This has to follow the loop that looks the lights up.
    const bf::CVector2 first = m_Lights[0]->GetPosition(), last = m_Lights[kLamps - 1]->GetPosition();
    m_Origin = bf::CPoint(int(first.x), int(first.y));
    m_Span = bf::CPoint(int(last.x) - m_Origin.x, int(last.y) - m_Origin.y);
    m_Beacon.Init(*scene.GetGroupObject("knopka_mayak"), "knopka_1_def", "knopka_1_sel", "knopka_1_push");
    m_Reset.Init(*scene.GetGroupObject("knopka_reset"), "reset_def", "reset_sel", "reset_push");
    // StartNextStage counts up before it does anything else, so -1 makes it begin with stage 0 and
    // light no progress lamp.
    m_Stage = -1;
    StartNextStage();
}

void CLampsNWires::ReportSolved()
{
    ReportSolvedToQuest();
}

// The same small lamp is the hint's target whatever item is asked about; once solved there is
// none.
qe::CSceneObject* CLampsNWires::GetHintObject(const qe::RecordName&)
{
    return m_State == Solved ? nullptr : m_ProgressLamps[0];
}

void CLampsNWires::Activate(qe::CSceneView& view)
{
    m_View = &view;
    m_Beacon.SetView(&view);
    m_Reset.SetView(&view);
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

// Called by Init and by Update when a passed stage has finished its fade. It moves on by one
// stage, lights the lamp of the stage just passed, and either ends the puzzle or sets up an empty
// board with new demands.
void CLampsNWires::StartNextStage()
{
    ++m_Stage;
    if (m_Stage > 0)
        Show(m_ProgressLamps[size_t(m_Stage - 1)]);
    // Must come before the stage table is read, as the stage number is now one past its last row.
    if (m_Stage >= kStages) {
        // The last stage's lights, digits and wires stay up.
        m_State = Solved;
        ReportSolved();
        return;
    }
    m_State = Playing;
    for (int lamp = 0; lamp < kLamps; ++lamp) {
        // A wire counts at both of its lamps, so the demands of a stage must add up to an even
        // number: the first row sums to 12, which takes six wires.
        m_Required[size_t(lamp)] = kStageTable[m_Stage][lamp];
        Hide(m_Lights[size_t(lamp)]);
        Hide(m_Burnt[size_t(lamp)]);
        for (qe::CSceneObject* wire : m_WireImages[size_t(lamp)])
            if (wire)
                Hide(wire);
        m_Lamps[size_t(lamp)].ClearLinks();
        m_Digits[size_t(lamp)].Show(m_Required[size_t(lamp)]);
    }
    m_HoverA = m_HoverB = -1;
}

// Only the number of wires matters, not where they lead, so any layout that meets all the digits
// passes. Too many wires are as wrong as too few.
bool CLampsNWires::IsWrong(int lamp) const
{
    return m_Lamps[size_t(lamp)].CountLinks() != m_Required[size_t(lamp)];
}

bool CLampsNWires::CheckLamps() const
{
    for (int lamp = 0; lamp < kLamps; ++lamp)
        if (IsWrong(lamp))
            return false;
    return true;
}

// Undoes the burst as well as the wiring: the alpha and size changed by Update go back to normal,
// or the next check would fade in swollen lights. The stage and its demands stay.
void CLampsNWires::ResetBoard()
{
    for (int lamp = 0; lamp < kLamps; ++lamp) {
        qe::CSceneObject* light = m_Lights[size_t(lamp)];
        light->SetAlpha(1);
        light->SetSize(kLightWidth, kLightHeight);
        Hide(light);
        Hide(m_Burnt[size_t(lamp)]);
        m_Lamps[size_t(lamp)].ClearLinks();
        for (qe::CSceneObject* wire : m_WireImages[size_t(lamp)])
            if (wire)
                Hide(wire);
    }
}

void CLampsNWires::SetLightsAlpha(float alpha)
{
    for (qe::CSceneObject* light : m_Lights)
        light->SetAlpha(alpha);
}

void CLampsNWires::Update()
{
    switch (m_State) {
    // Progress runs from 0 to 3: the lights rise until 1, hold until 2 and, except in the last
    // stage, fall until 3. At 2.5 the alpha is 3 - 2.5 = 0.5. At 0.04 a frame the whole takes
    // about 75 frames.
    case Passed: {
        m_Progress += kFadeStep;
        float alpha = std::min(m_Progress, 1.0f);
        // Before the last stage the lights go out again for the next one.
        if (m_Stage < kStages - 1 && m_Progress > 2)
            alpha = 3 - m_Progress;
        SetLightsAlpha(alpha);
        if (m_Progress >= 3)
            StartNextStage();
        break;
    }
    case Failed:
        m_Progress += kFadeStep;
        if (m_Progress >= 1) {
            // The burst counts from 0 again, and the burnt images are shown now so that they
            // appear as the growing lights fade over them.
            SetLightsAlpha(1);
            m_State = Bursting;
            m_Progress = 0;
            for (int lamp = 0; lamp < kLamps; ++lamp)
                if (IsWrong(lamp))
                    Show(m_Burnt[size_t(lamp)]);
        } else {
            SetLightsAlpha(m_Progress);
        }
        break;
    case Bursting: {
        m_Progress += kBurstStep;
        // At progress 0.1, s is 0.5: a wrong light is half transparent and 3.5 times its size,
        // 388.5 by 402.5. It ends invisible at six times its size, while the correct lights stay
        // lit.
        const float s = std::min(5 * m_Progress, 1.0f);
        for (int lamp = 0; lamp < kLamps; ++lamp) {
            if (!IsWrong(lamp))
                continue;
            qe::CSceneObject* light = m_Lights[size_t(lamp)];
            light->SetAlpha(1 - s);
            light->SetSize((5 * s + 1) * kLightWidth, (5 * s + 1) * kLightHeight);
        }
        if (s >= 1)
            m_State = ShowingFailure;
        break;
    }
    default: break;
    }
}

// Call only with a wire hovered, since -1 would index outside the array. Asking one end is enough
// because OnClick changes both ends together.
bool CLampsNWires::IsHoverLaid() const
{
    return m_Lamps[size_t(m_HoverA)].HasLink(m_HoverB);
}

bool CLampsNWires::OnMouseMove(const bf::CPoint& point)
{
    const bf::CPoint scene = ScenePoint(m_View, point);
    if (m_State == Playing) {
        // The old preview must go before the hover is replaced, as nothing else remembers which
        // image it was. A laid wire stays visible.
        if (m_HoverA >= 0 && !IsHoverLaid())
            Hide(m_WireImages[size_t(m_HoverA)][size_t(m_HoverB)]);
        m_HoverA = m_HoverB = -1;
        const std::pair<int, int> wire = WireAt(m_Origin, m_Span, scene);
        if (wire.first >= 0 && m_WireImages[size_t(wire.first)][size_t(wire.second)]) {
            m_HoverA = wire.first;
            m_HoverB = wire.second;
        }
    }
    // The buttons get the unconverted point because they convert it themselves.
    m_Beacon.OnMove(point);
    m_Reset.OnMove(point);
    if (m_HoverA >= 0 && !IsHoverLaid()) {
        qe::CSceneObject* image = m_WireImages[size_t(m_HoverA)][size_t(m_HoverB)];
        Show(image);
        image->SetAlpha(0.5f);
    }
    return false;
}

bool CLampsNWires::OnClick(const bf::CPoint& point)
{
    // Works on the wire chosen by the last pointer move; the click's own position is used only for
    // the buttons.
    if (m_State == Playing && m_HoverA >= 0) {
        Lamp& a = m_Lamps[size_t(m_HoverA)];
        Lamp& b = m_Lamps[size_t(m_HoverB)];
        qe::CSceneObject* image = m_WireImages[size_t(m_HoverA)][size_t(m_HoverB)];
        if (a.HasLink(m_HoverB)) {
            a.RemoveLink(m_HoverB);
            b.RemoveLink(m_HoverA);
            // Still under the pointer: the faint preview stays.
            image->SetAlpha(0.5f);
        } else {
            a.AddLink(m_HoverB);
            b.AddLink(m_HoverA);
            // The image may be hidden here, because ResetBoard hides the wires but leaves the
            // hover as it is.
            Show(image);
            image->SetAlpha(1);
        }
    }
    if (m_Beacon.OnPress(point))
        return true;
    return m_Reset.OnPress(point);
}

bool CLampsNWires::OnMouseUp(const bf::CPoint& point)
{
    if (m_State == Playing) {
        if (m_Beacon.OnRelease(point)) {
            const bool passed = CheckLamps();
            m_State = passed ? Passed : Failed;
            PlayClickSound(passed ? m_SoundOk : m_SoundFail);
            // The lights are shown fully transparent, so they fade in from nothing instead of
            // flashing up for a frame.
            for (qe::CSceneObject* light : m_Lights) {
                Show(light);
                light->SetAlpha(0);
            }
            m_Progress = 0;
        }
        if (m_Reset.OnRelease(point))
            ResetBoard();
        return false;
    }
    // Both buttons are told of the release before the state is tested, so a button pressed during
    // an animation also leaves its pressed look.
    const bool beacon = m_Beacon.OnRelease(point);
    const bool reset = m_Reset.OnRelease(point);
    if (m_State == ShowingFailure && (beacon || reset)) {
        m_State = Playing;
        ResetBoard();
    }
    return false;
}

} // namespace game
