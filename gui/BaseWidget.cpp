/*
 * Keeps a tree of widgets and passes drawing, updates, input and layout down through it. Children
 * are kept sorted by descending layer: drawing walks the list backwards so the highest layer ends
 * on top, while pointer events walk it forwards so the topmost child is asked first. An input
 * handler packs its arguments into an event, and the dispatch code unpacks it into the same
 * handler on a child, so each level can override it. Removal only sets a flag, and UpdateTree
 * later drops the child. Walks run over copies of the lists because callbacks may change them.
 */
#include "gui/BaseWidget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/Application.h"
#include "core/Settings.h"
#include "graphics/Renderer.h"
#include "gui/BaseWindow.h"
#include "gui/LayoutBox.h"
#include "gui/ToolTipHelperWidget.h"
#include "gui/Widget.h"

namespace bf {

// The hooks do nothing by default, so an effect overrides just the steps it needs.
void CWidgetEffect::Attach(gui::CBaseWidget&) {}
void CWidgetEffect::Update(gui::CBaseWidget&) {}
void CWidgetEffect::BeforeDraw(gui::CBaseWidget&, CRenderer&) {}
void CWidgetEffect::AfterDraw(gui::CBaseWidget&, CRenderer&) {}

} // namespace bf

namespace bf::gui {

namespace {

// Either flag cuts a child and its whole branch off from the input walks below. Hiding is not part
// of it: the hidden flag alone does not stop a child from being offered events.
constexpr uint32_t kNoInput = kWidgetInactive | kWidgetRemoved;

// "debug_render" of the application settings' group "settings", read once.
bool IsDebugRenderOn() {
    // The answer of the first call is kept for the rest of the run. If that call comes before the
    // application exists, the outline stays off.
    static const bool on = [] {
        const core::CApplication* app = core::CApplication::GetInstance();
        return app && app->GetSettings().GetChild("settings").GetBool("debug_render");
    }();
    return on;
}

// Length of one matrix row, which Draw uses as the scale along that axis: a row (0, 2, 0) gives 2
// even though the axis is rotated.
float RowLength(float a, float b, float c) { return std::sqrt(a * a + b * b + c * c); }

} // namespace

// Converting an out-of-range float to int is undefined in C++, so the limits are tested first. As
// a float, 2147483647 becomes 2147483648, so the test catches that value and above; the next lower
// float, 2147483520, still fits. NaN is the one value unequal to itself and gives 0.
int TruncToInt(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. NaN fails the comparison, stays NaN
// and ends as 0 in TruncToInt.
int RoundToInt(float value) { return TruncToInt(value > 0 ? value + 0.5f : value - 0.5f); }

CBaseWidget::CBaseWidget(const CPooledString& name) : m_Name(name) {}

CBaseWidget::~CBaseWidget() {
    // The box may outlive the widget inside another widget's box tree, and
    // children may outlive it in other holders: neither keeps a pointer here.
    if (m_LayoutBox) m_LayoutBox->m_Widget = nullptr;
    for (const CWidgetPtr& child : m_Children) child->ClearParent();
}

// ---- virtual operations ----------------------------------------------------

CBaseWidget& CBaseWidget::SetPosition(float x, float y) {
    m_Position = CVector2(x, y);
    return *this;
}

// The layout is arranged again even when the size is unchanged, but the children hear of it only
// on a real change. They are given the old size and can read the new one from the parent, as
// m_Size is set first.
void CBaseWidget::SetSize(float width, float height) {
    const CVector2 old = m_Size;
    m_Size = CVector2(width, height);
    if (m_LayoutBox) {
        // The local pointer keeps the box alive if a callback during the layout resets
        // m_LayoutBox, as RemoveAllChildren does.
        const LayoutBoxPtr box = m_LayoutBox;
        box->Arrange();
        box->Place(0, 0, true);
    }
    if (old.x != width || old.y != height) {
        const ChildList children = m_Children;
        for (const CWidgetPtr& child : children) child->OnParentResized(old.x, old.y);
    }
}

CVector2 CBaseWidget::GetPreferredSize() const { return CVector2(0, 0); }

void CBaseWidget::SetTransform(const CMatrix3& transform) { m_Transform = transform; }

CBaseWidget& CBaseWidget::SetColor(CColor color) {
    m_Color = color;
    return *this;
}

void CBaseWidget::SetFocus(CBaseWidget*) {}
void CBaseWidget::OnMessage(const char*, CBaseWidget*) {}
// Only marks the list. UpdateTree sorts once at its end, so several layer changes in one pass cost
// one sort.
void CBaseWidget::OnChildLayerChanged(CWidget*) { m_ResortChildren = true; }
void CBaseWidget::OnHiddenChanged(bool) {}
void CBaseWidget::OnInactiveChanged(bool) {}

// The default key handlers all end in BroadcastKeyEvent. An override that does not call its base
// version therefore stops the key from reaching the widget's children.
bool CBaseWidget::OnChar(char16_t character, int modifiers, int keyData, bool broadcast) {
    return HandleKeyEvent(KeyKind::Char, character, modifiers, keyData, broadcast);
}

bool CBaseWidget::OnKeyDown(int key, int modifiers, int keyData, bool broadcast) {
    return HandleKeyEvent(KeyKind::KeyDown, key, modifiers, keyData, broadcast);
}

bool CBaseWidget::OnKeyUp(int key, int modifiers, int keyData, bool broadcast) {
    return HandleKeyEvent(KeyKind::KeyUp, key, modifiers, keyData, broadcast);
}

// The default pointer handlers add no reaction of their own: they pack the arguments and pass the
// event on to the children. The point is in this widget's coordinates, and DispatchPointerEvent
// converts it for each child.
bool CBaseWidget::OnMouseMove(const CPoint& point, int modifiers, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::MouseMove, 0, modifiers), broadcast);
}

bool CBaseWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::MouseDown, button, modifiers), broadcast);
}

bool CBaseWidget::OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::MouseUp, button, modifiers), broadcast);
}

bool CBaseWidget::OnDoubleClick(const CPoint& point, int modifiers, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::DoubleClick, 0, modifiers), broadcast);
}

bool CBaseWidget::OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::MouseWheel, 0, modifiers, notches), broadcast);
}

bool CBaseWidget::OnPointEventA(const CPoint& point, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::PointA), broadcast);
}

bool CBaseWidget::OnPointEventB(const CPoint& point, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::PointB), broadcast);
}

bool CBaseWidget::OnPointValueEventA(const CPoint& point, int value, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::PointValueA, 0, 0, value), broadcast);
}

bool CBaseWidget::OnPointValueEventB(const CPoint& point, int value, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::PointValueB, 0, 0, value), broadcast);
}

bool CBaseWidget::OnPointDeltaEventA(const CPoint& point, float dx, float dy, int value, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::PointDeltaA, 0, 0, value, dx, dy), broadcast);
}

bool CBaseWidget::OnPointDeltaEventB(const CPoint& point, float dx, float dy, int value, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::PointDeltaB, 0, 0, value, dx, dy), broadcast);
}

bool CBaseWidget::OnPointScaleEvent(const CPoint& point, float scale, int value, bool broadcast) {
    return HandlePointerEvent(point, MakeEvent(PointerKind::PointScale, 0, 0, value, scale), broadcast);
}

// Values missing from the element leave the current ones alone, so defaults set before loading
// survive. An empty id keeps the old name.
void CBaseWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const std::string& id = element.GetValue("id");
    if (!id.empty()) {
        CFixedString<char, 256> name;
        name.AssignRange(id.data(), id.size());
        m_Name = CPooledString(name);
    }
    if (element.HasValue("x")) m_Position.x = element.GetFloat("x");
    if (element.HasValue("y")) m_Position.y = element.GetFloat("y");
    element.ReadColor("color", m_Color);

    // A fresh box replaces the earlier one on each load. It has to be in m_LayoutBox before Load
    // runs, since Load is also given this widget.
    m_LayoutBox = std::make_shared<CLayoutBox>(this, true);
    const LayoutBoxPtr box = m_LayoutBox;
    CLayoutBox::Load(box, element, templates, this);

    std::u16string toolTip;
    element.ReadWString("tool_tip_text", toolTip);
    // Comes after the box is loaded because the helper copies m_Size as it stands at this moment.
    if (!toolTip.empty()) CreateToolTip(toolTip);
}

// The point is local. The right and bottom edges are outside and the size is cut to whole units: a
// width of 10.9 accepts x from 0 to 9. A removed widget has size 0 and is never hit here.
bool CBaseWidget::HitTest(const CPoint& point) const {
    const CVector2 size = GetSize();
    return point.x >= 0 && point.x < TruncToInt(size.x) && point.y >= 0 && point.y < TruncToInt(size.y);
}

void CBaseWidget::Draw(CRenderer& renderer) {
    if (IsDebugRenderOn()) {
        // The outline is drawn through the widget's own transform, so the size is divided by the
        // scale first: at scale 2 a width of 100 is drawn as 50 and appears as 100. A zero scale
        // is left out to avoid dividing by it.
        const float sx = RowLength(m_Transform.m00, m_Transform.m01, m_Transform.m02);
        const float sy = RowLength(m_Transform.m10, m_Transform.m11, m_Transform.m12);
        if (sx != 0 && sy != 0) {
            const float w = m_Size.x / sx, h = m_Size.y / sy;
            const CVector2 c[4] = {CVector2(0, 0), CVector2(w, 0), CVector2(w, h), CVector2(0, h)};
            renderer.DrawLine(c[3], c[0], m_Color);
            renderer.DrawLine(c[0], c[1], m_Color);
            renderer.DrawLine(c[1], c[2], m_Color);
            renderer.DrawLine(c[2], c[3], m_Color);
        }
    }
    // The copy holds references, so a child removed while drawing stays valid until the loop ends.
    // Going backwards draws the lowest layer first.
    const ChildList children = m_Children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A child dropped by an earlier one's drawing is passed over.
        if ((*it)->GetParent() == this && !((*it)->GetFlags() & kWidgetHidden)) (*it)->Render(renderer);
    }
}

void CBaseWidget::OnUpdate() {}

// ---- fields ----------------------------------------------------------------

CVector2 CBaseWidget::GetSize() const { return (m_Flags & kWidgetRemoved) ? CVector2(0, 0) : m_Size; }

// The hooks run while m_Flags still holds the old value, so they must take the new state from
// their argument. They are called only for a flag that really changes.
void CBaseWidget::SetFlags(uint32_t flags) {
    const uint32_t old = m_Flags;
    if ((old ^ flags) & kWidgetHidden) OnHiddenChanged((flags & kWidgetHidden) != 0);
    if ((old ^ flags) & kWidgetInactive) OnInactiveChanged((flags & kWidgetInactive) != 0);
    m_Flags = flags;
}

// A removed widget reports default insets, matching the zero size from GetSize, although it stays
// in the list until the next UpdateTree.
CWidgetInsets CBaseWidget::GetInsets() const { return (m_Flags & kWidgetRemoved) ? CWidgetInsets() : m_Insets; }

// ---- children --------------------------------------------------------------

void CBaseWidget::AddChild(const CWidgetPtr& child) {
    // A null child or one already in the list is ignored, which keeps each child in the list once.
    if (!child || std::find(m_Children.begin(), m_Children.end(), child) != m_Children.end()) return;
    // Layer 0 means none was chosen. The child then takes the layer of the first child not on
    // layer -1, the highest one in a sorted list, or 1 if there is none: with layers 5, 3, -1 it
    // gets 5.
    if (child->GetLayer() == 0) {
        int layer = 1;
        for (const CWidgetPtr& c : m_Children) {
            if (c->GetLayer() != -1) {
                layer = c->GetLayer();
                break;
            }
        }
        child->SetLayer(layer);
    }
    const int layer = child->GetLayer();
    // Inserting before the first child of the same or a lower layer keeps the descending order and
    // puts the newcomer above its equals. With layers 5, 3, 3, 1, a new 3 goes to index 1.
    auto at = std::find_if(m_Children.begin(), m_Children.end(),
                           [layer](const CWidgetPtr& c) { return c->GetLayer() <= layer; });
    m_Children.insert(at, child);
    child->SetParent(this);
}

// Only flags the child, so this can be called from inside a walk. The child keeps its place and
// parent until RemoveDeadChildren runs. False for null, for a widget that is not a CWidget and for
// another parent's child.
bool CBaseWidget::RemoveChild(CBaseWidget* child) {
    auto* widget = dynamic_cast<CWidget*>(child);
    if (!widget || widget->GetParent() != this) return false;
    widget->AddFlags(kWidgetRemoved);
    return true;
}

bool CBaseWidget::RemoveChild(const CWidgetPtr& child) { return RemoveChild(child.get()); }

void CBaseWidget::RemoveDeadChildren() {
    const ChildList children = m_Children; // keeps the dropped ones alive to the end
    for (const CWidgetPtr& child : children) {
        if (!(child->GetFlags() & kWidgetRemoved)) continue;
        // Looked up again because the callbacks for an earlier child may already have taken this
        // one out.
        auto at = std::find(m_Children.begin(), m_Children.end(), child);
        if (at == m_Children.end()) continue;
        // Has to come before ClearParent, while the child is still linked into the tree its focus
        // is looked up in.
        OnChildLeaving(*child);
        child->ClearParent();
        if (m_LayoutBox && child->GetLayoutBox()) m_LayoutBox->RemoveBox(child->GetLayoutBox().get());
        // The calls above may have changed m_Children and made the earlier iterator invalid, so
        // the position is searched afresh.
        at = std::find(m_Children.begin(), m_Children.end(), child);
        if (at != m_Children.end()) m_Children.erase(at);
    }
}

void CBaseWidget::RemoveAllChildren() {
    // The list is emptied before any callback, so code called from the loop finds no children
    // here. The local list keeps them alive until the end.
    const ChildList children = std::move(m_Children);
    m_Children.clear();
    for (const CWidgetPtr& child : children) {
        OnChildLeaving(*child);
        child->ClearParent();
    }
    // Drops this widget's own box as well, so UpdateLayout and UpdateLayoutPositions do nothing
    // until a new one is set.
    m_LayoutBox.reset();
}

// The sort is stable: children on the same layer keep their relative order, which AddChild and
// MoveChildBefore rely on.
void CBaseWidget::SortChildren(bool force) {
    if (!m_ResortChildren && !force) return;
    m_ResortChildren = false;
    std::stable_sort(m_Children.begin(), m_Children.end(),
                     [](const CWidgetPtr& a, const CWidgetPtr& b) { return a->GetLayer() > b->GetLayer(); });
}

// Puts a directly in front of b, so it is drawn over b and asked first for pointer events. Nothing
// changes unless both are children of this widget.
void CBaseWidget::MoveChildBefore(CWidget* a, CWidget* b) {
    if (a == b || !a || !b) return;
    auto isA = [a](const CWidgetPtr& c) { return c.get() == a; };
    auto isB = [b](const CWidgetPtr& c) { return c.get() == b; };
    auto at = std::find_if(m_Children.begin(), m_Children.end(), isA);
    if (at == m_Children.end() || std::find_if(m_Children.begin(), m_Children.end(), isB) == m_Children.end())
        return;
    // Holds a reference while the widget is out of the list; erasing could otherwise destroy it.
    const CWidgetPtr moved = *at;
    m_Children.erase(at);
    // Taking b's layer keeps the list sorted, so a later stable sort leaves the pair in this
    // order. For layers 5, 3 (b), 1 (a) the result is 5, 3 (a), 3 (b).
    moved->SetLayer(b->GetLayer());
    m_Children.insert(std::find_if(m_Children.begin(), m_Children.end(), isB), moved);
}

// All direct children are compared before any branch is entered, so a direct child wins over a
// deeper one of the same name. After that the branches are searched one by one in list order.
// Children flagged as removed but not yet dropped are still found.
CWidgetPtr CBaseWidget::FindChild(const CPooledString& name, bool recursive) const {
    for (const CWidgetPtr& child : m_Children)
        if (child->GetName() == name) return child;
    if (recursive) {
        for (const CWidgetPtr& child : m_Children)
            if (CWidgetPtr found = child->FindChild(name, true)) return found;
    }
    return nullptr;
}

// Same order of search as the overload above, comparing text. The name must not be null, as strcmp
// reads it.
CWidgetPtr CBaseWidget::FindChild(const char* name, bool recursive) const {
    for (const CWidgetPtr& child : m_Children)
        if (std::strcmp(child->GetName().GetText(), name) == 0) return child;
    if (recursive) {
        for (const CWidgetPtr& child : m_Children)
            if (CWidgetPtr found = child->FindChild(name, true)) return found;
    }
    return nullptr;
}

void CBaseWidget::AddEffect(const CWidgetEffectPtr& effect) {
    if (!effect) return;
    // Stored before Attach, so the effect is already in the list when Attach runs. Adding the same
    // effect twice stores it twice.
    m_Effects.push_back(effect);
    effect->Attach(*this);
}

// Lets the window drop a focus that lies in the branch about to leave. Without an owning window,
// as in this class, nothing happens.
void CBaseWidget::OnChildLeaving(CWidget& child) {
    if (CBaseWindow* window = GetOwningWindow()) window->ForgetFocusWithin(child);
}

CBaseWindow* CBaseWidget::GetOwningWindow() { return nullptr; }

// ---- passes ----------------------------------------------------------------

void CBaseWidget::Render(CRenderer& renderer) {
    // Drawing and effects may release the last other reference to this widget; the hold keeps it
    // alive until the method returns.
    const CKeepAlive self(this);
    const CRenderStateScope state(renderer);
    CVector2 position = m_Position;
    // Only drawing uses the whole-unit position, so 10.7 is drawn at 10; ParentToLocal and
    // LocalToParent keep the fraction.
    if (!(m_Flags & kWidgetUnsnapped)) position = CVector2(std::trunc(position.x), std::trunc(position.y));
    CMatrix3 translation;
    translation.MakeTranslation(position.x, position.y);
    renderer.MultTransform(m_Transform.Multiply(translation));
    // Children rendered from Draw start from the colour set here, so a widget's colour tints its
    // whole branch.
    renderer.SetColor(renderer.GetColor().Modulated(m_Color));
    if (m_Flags & kWidgetClipped) renderer.PushClip(CQuad::FromRect(0, 0, m_Size.x, m_Size.y));
    const std::vector<CWidgetEffectPtr> effects = m_Effects;
    for (const CWidgetEffectPtr& effect : effects) effect->BeforeDraw(*this, renderer);
    Draw(renderer);
    for (const CWidgetEffectPtr& effect : effects) effect->AfterDraw(*this, renderer);
}

void CBaseWidget::UpdateTree() {
    const CKeepAlive self(this);
    // Flagged children go first, so they get no further update. Finished effects are erased next,
    // before the rest are updated: an effect that finishes in this pass is still there for drawing
    // until the next one.
    RemoveDeadChildren();
    m_Effects.erase(std::remove_if(m_Effects.begin(), m_Effects.end(),
                                   [](const CWidgetEffectPtr& e) { return e->IsFinished(); }),
                    m_Effects.end());
    const std::vector<CWidgetEffectPtr> effects = m_Effects;
    for (const CWidgetEffectPtr& effect : effects) effect->Update(*this);
    const ChildList children = m_Children;
    for (const CWidgetPtr& child : children)
        if (child->GetParent() == this) child->UpdateTree();
    // The children have been updated by now. An inactive widget skips just its own OnUpdate; its
    // children were still visited.
    if (!(m_Flags & kWidgetInactive)) OnUpdate();
    SortChildren(false);
}

// ---- coordinates -----------------------------------------------------------

bool CBaseWidget::HasInvertibleTransform() const {
    const CMatrix3& m = m_Transform;
    // The determinant of the 3x3 matrix, expanded along the first row: scales 2 and 3 give 6, and
    // a scale of 0 gives 0, meaning no inverse. The finite test is needed because NaN also counts
    // as unequal to 0.
    const float det = m.m00 * (m.m11 * m.m22 - m.m12 * m.m21) - m.m01 * (m.m10 * m.m22 - m.m12 * m.m20) +
                      m.m02 * (m.m10 * m.m21 - m.m11 * m.m20);
    return det != 0 && std::isfinite(det);
}

// Undoes LocalToParent in reverse order: the position is subtracted first, then the transform
// inverted. At position 10 and scale 2, parent x 30 becomes (30 - 10) / 2 = 10, and LocalToParent
// gives 10 * 2 + 10 = 30 again.
CPoint CBaseWidget::ParentToLocal(const CPoint& point) const {
    CVector2 local(static_cast<float>(point.x) - m_Position.x, static_cast<float>(point.y) - m_Position.y);
    // Without an inverse the point stays untransformed; such a widget is
    // never hit (see DispatchPointerEvent).
    if (HasInvertibleTransform()) local = local.Transform(m_Transform.Inverse());
    return CPoint(RoundToInt(local.x), RoundToInt(local.y));
}

CPoint CBaseWidget::LocalToParent(const CPoint& point) const {
    const CVector2 parent =
        CVector2(static_cast<float>(point.x), static_cast<float>(point.y)).Transform(m_Transform).Add(m_Position);
    return CPoint(RoundToInt(parent.x), RoundToInt(parent.y));
}

CQuad CBaseWidget::GetBoundingQuad() const {
    const CVector2 size = GetSize();
    CQuad quad = CQuad::FromRect(0, 0, size.x, size.y);
    quad.Transform(m_Transform);
    quad.Translate(m_Position);
    return quad;
}

// The events wanted anywhere in this branch, worked out anew on each call. Broadcasts use it to
// skip branches in which nobody wants the event.
uint32_t CBaseWidget::GetEventMask() const {
    uint32_t mask = GetOwnEventMask();
    for (const CWidgetPtr& child : m_Children) mask |= child->GetEventMask();
    return mask;
}

// The helper is an ordinary child laid over the whole widget at its present size.
void CBaseWidget::CreateToolTip(const std::u16string& text) {
    const boost::intrusive_ptr<CToolTipHelperWidget> helper(new CToolTipHelperWidget());
    helper->SetText(text);
    helper->SetPosition(0, 0);
    helper->SetSize(m_Size.x, m_Size.y);
    AddChild(helper);
}

// ---- layout ----------------------------------------------------------------

void CBaseWidget::UpdateLayout() {
    if (!m_LayoutBox) return;
    const LayoutBoxPtr box = m_LayoutBox;
    box->Measure();
    box->Place(0, 0, true);
}

// Places the boxes from the sizes of the last measure, without measuring again as UpdateLayout
// does.
void CBaseWidget::UpdateLayoutPositions() {
    if (!m_LayoutBox) return;
    const LayoutBoxPtr box = m_LayoutBox;
    box->Place(0, 0, true);
}

// ---- dispatch --------------------------------------------------------------

CBaseWidget::CPointerEvent CBaseWidget::MakeEvent(PointerKind kind, int button, int modifiers, int value, float a,
                                                  float b) {
    // The meaning of value, a and b depends on the kind: value holds the wheel notches for
    // MouseWheel, a and b hold dx and dy for the delta kinds, and a holds the scale for
    // PointScale. CallPointerEvent unpacks them the same way, so the two must be changed together.
    CPointerEvent event;
    event.kind = kind;
    event.button = button;
    event.modifiers = modifiers;
    event.value = value;
    event.a = a;
    event.b = b;
    return event;
}

uint32_t CBaseWidget::EventBit(PointerKind kind) {
    switch (kind) {
    case PointerKind::MouseMove: return kEventMouseMove;
    case PointerKind::MouseDown: return kEventMouseDown;
    case PointerKind::MouseUp: return kEventMouseUp;
    case PointerKind::DoubleClick: return kEventDoubleClick;
    case PointerKind::MouseWheel: return kEventMouseWheel;
    case PointerKind::PointA: return kEventPointA;
    case PointerKind::PointB: return kEventPointB;
    case PointerKind::PointValueA: return kEventPointValueA;
    case PointerKind::PointValueB: return kEventPointValueB;
    case PointerKind::PointDeltaA: return kEventPointDeltaA;
    case PointerKind::PointDeltaB: return kEventPointDeltaB;
    case PointerKind::PointScale: return kEventPointScale;
    }
    // A kind outside the list has no bit, so a broadcast of it reaches no child.
    return 0;
}

uint32_t CBaseWidget::EventBit(KeyKind kind) {
    switch (kind) {
    case KeyKind::Char: return kEventChar;
    case KeyKind::KeyDown: return kEventKeyDown;
    case KeyKind::KeyUp: return kEventKeyUp;
    }
    return 0;
}

// Turns the event back into the matching handler call, so an override in the child's class gets to
// see it. The hold keeps the widget alive if its handler removes it.
bool CBaseWidget::CallPointerEvent(CBaseWidget& w, const CPoint& p, const CPointerEvent& e, bool broadcast) {
    const CKeepAlive hold(&w);
    switch (e.kind) {
    case PointerKind::MouseMove: return w.OnMouseMove(p, e.modifiers, broadcast);
    case PointerKind::MouseDown: return w.OnMouseDown(p, e.button, e.modifiers, broadcast);
    case PointerKind::MouseUp: return w.OnMouseUp(p, e.button, e.modifiers, broadcast);
    case PointerKind::DoubleClick: return w.OnDoubleClick(p, e.modifiers, broadcast);
    case PointerKind::MouseWheel: return w.OnMouseWheel(p, e.value, e.modifiers, broadcast);
    case PointerKind::PointA: return w.OnPointEventA(p, broadcast);
    case PointerKind::PointB: return w.OnPointEventB(p, broadcast);
    case PointerKind::PointValueA: return w.OnPointValueEventA(p, e.value, broadcast);
    case PointerKind::PointValueB: return w.OnPointValueEventB(p, e.value, broadcast);
    case PointerKind::PointDeltaA: return w.OnPointDeltaEventA(p, e.a, e.b, e.value, broadcast);
    case PointerKind::PointDeltaB: return w.OnPointDeltaEventB(p, e.a, e.b, e.value, broadcast);
    case PointerKind::PointScale: return w.OnPointScaleEvent(p, e.a, e.value, broadcast);
    }
    return false;
}

bool CBaseWidget::CallKeyEvent(CBaseWidget& w, KeyKind kind, int code, int modifiers, int keyData, bool broadcast) {
    const CKeepAlive hold(&w);
    switch (kind) {
    case KeyKind::Char: return w.OnChar(static_cast<char16_t>(code), modifiers, keyData, broadcast);
    case KeyKind::KeyDown: return w.OnKeyDown(code, modifiers, keyData, broadcast);
    case KeyKind::KeyUp: return w.OnKeyUp(code, modifiers, keyData, broadcast);
    }
    return false;
}

bool CBaseWidget::HandlePointerEvent(const CPoint& point, const CPointerEvent& event, bool broadcast) {
    return DispatchPointerEvent(point, event, broadcast);
}

// Keys are broadcast whatever the caller's flag says, and the result is false even if a child
// handled the key.
bool CBaseWidget::HandleKeyEvent(KeyKind kind, int code, int modifiers, int keyData, bool) {
    BroadcastKeyEvent(kind, code, modifiers, keyData);
    return false;
}

bool CBaseWidget::DispatchPointerEvent(const CPoint& point, const CPointerEvent& event, bool broadcast) {
    const CKeepAlive self(this);
    const ChildList children = m_Children;
    // Normal delivery: front to back, only to children under the point, ending at the first that
    // reports the event as handled. If a child returns false, the one beneath it gets its turn.
    if (!broadcast) {
        for (const CWidgetPtr& child : children) {
            const CPoint local = child->ParentToLocal(point);
            // Children dropped by an earlier handler of this walk are passed over.
            if ((child->GetFlags() & kNoInput) || child->GetParent() != this) continue;
            if (!child->HasInvertibleTransform() || !child->HitTest(local)) continue;
            if (CallPointerEvent(*child, local, event, false)) return true;
        }
        return false;
    }
    // A broadcast makes no hit test and does not stop early: each interested branch gets the
    // event, and the result tells whether anyone handled it.
    const uint32_t bit = EventBit(event.kind);
    bool handled = false;
    for (const CWidgetPtr& child : children) {
        if ((child->GetFlags() & kNoInput) || child->GetParent() != this || !(child->GetEventMask() & bit)) continue;
        const CPoint local = child->ParentToLocal(point);
        // A child that wants the event itself gets it through its handler, whose default passes it
        // on to its own children. Otherwise the handler is bypassed and the event goes straight to
        // the branch below.
        if (child->GetOwnMask() & bit)
            handled |= CallPointerEvent(*child, local, event, true);
        else
            handled |= static_cast<CBaseWidget&>(*child).DispatchPointerEvent(local, event, true);
    }
    return handled;
}

// Unlike a pointer broadcast, this calls the child's handler even when only a descendant wants the
// key; the default handler then carries it further down. The children's results are dropped.
void CBaseWidget::BroadcastKeyEvent(KeyKind kind, int code, int modifiers, int keyData) {
    const CKeepAlive self(this);
    const uint32_t bit = EventBit(kind);
    const ChildList children = m_Children;
    for (const CWidgetPtr& child : children) {
        if ((child->GetFlags() & kNoInput) || child->GetParent() != this || !(child->GetEventMask() & bit)) continue;
        CallKeyEvent(*child, kind, code, modifiers, keyData, true);
    }
}

} // namespace bf::gui
