/*
 * Turns settings elements into a tree of layout boxes and works out the sizes and positions of the
 * boxes in the flow. Loading recurses through nested boxes and through the widgets the factory
 * creates; the load path and the widget count at file level bound it. Sizing and placing both work
 * on a main and a cross axis, so the same arithmetic serves rows and columns. Place only reads
 * sizes, so Measure and Arrange have to come before it. Where a box has a widget, the widget's
 * size and insets count and the box's own fields are copies.
 */
#include "gui/LayoutBox.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/Log.h"
#include "core/Settings.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"

namespace bf::gui {

namespace {

CVector2 Max(const CVector2& a, const CVector2& b) { return CVector2(std::max(a.x, b.x), std::max(a.y, b.y)); }

bool Differs(const CVector2& a, const CVector2& b) { return a.x != b.x || a.y != b.y; }

// The index of the key's value among the words (compared exactly); other
// values and an absent key leave out unchanged.
void ReadKeyword(const core::CSettingsGroup& element, const char* key, std::initializer_list<const char*> words,
                 int& out) {
    const std::string& value = element.GetValue(key);
    int index = 0;
    for (const char* word : words) {
        if (value == word) {
            out = index;
            return;
        }
        ++index;
    }
}

// Templates may name each other: a widget's template can hold a widget of
// the same template, directly or through others. The elements being read
// form a path from the outermost load; an element already on it is left out,
// and one load makes at most kMaxLoadedWidgets widgets, so that no template
// file can make the loading endless. Main thread only, like all loading.
constexpr int kMaxLoadedWidgets = 10000;
std::vector<const core::CSettingsGroup*> g_LoadPath;
int g_LoadedWidgets = 0;

// Keeps an element on the load path for the scope of one Load call. Copying is barred because each
// copy would pop an entry of its own.
class CLoadPathEntry {
public:
    explicit CLoadPathEntry(const core::CSettingsGroup& element) {
        // An empty path means this is the outermost load, so the count starts again; nested loads
        // go on spending the same budget.
        if (g_LoadPath.empty()) g_LoadedWidgets = 0;
        g_LoadPath.push_back(&element);
    }
    // Entries end in the reverse order of their making, so the last element is the one this entry
    // pushed.
    ~CLoadPathEntry() { g_LoadPath.pop_back(); }
    CLoadPathEntry(const CLoadPathEntry&) = delete;
    CLoadPathEntry& operator=(const CLoadPathEntry&) = delete;
};

} // namespace

CBaseWidget::CLayoutBox::CLayoutBox(CBaseWidget* widget, bool horizontal)
    : m_Widget(widget), m_Horizontal(horizontal) {}

// ---- loading ---------------------------------------------------------------

void CBaseWidget::CLayoutBox::Load(const Ptr& box, const core::CSettingsGroup& element,
                                   const core::CSettingsGroup& templates, CBaseWidget* owner) {
    // Elements are compared by address, so two elements with equal names or ids do not clash. The
    // test must run before this element's own entry is made, or the element would find itself.
    if (std::find(g_LoadPath.begin(), g_LoadPath.end(), &element) != g_LoadPath.end()) {
        CLog::GetInstance().Print("gui", 2, "The layout of \"%s\" (id \"%s\") holds itself through its templates: left out",
                                  element.GetName().GetText(), element.GetValue("id").c_str());
        return;
    }
    const CLoadPathEntry entry(element);
    box->SetMinSize(element.GetFloat("width"), element.GetFloat("height"));
    element.ReadBool("abs_pos", box->m_Absolute);

    // -1 stands for an absent or unknown word; the orientation given at construction then stays.
    int horizontal = -1;
    ReadKeyword(element, "orient", {"vertical", "horizontal"}, horizontal);
    if (horizontal >= 0) box->m_Horizontal = horizontal == 1;
    element.ReadUInt("flex", box->m_Flex);
    // The index is stored as it is, so the words must keep the order of the Align values: "center"
    // is 2, AlignCenter. The same holds for the Pack words below, where "center" is 1.
    ReadKeyword(element, "align", {"stretch", "start", "center", "end"}, box->m_Align);
    ReadKeyword(element, "pack", {"start", "center", "end"}, box->m_Pack);

    // The settings tree registers by name only what a "named_object" wraps;
    // a plain child element of that name counts as well.
    const core::CSettingsGroup* insets = element.FindNamedChild("insets");
    if (!insets) insets = element.FindChild("insets");
    if (insets) {
        CWidgetInsets values;
        values.left = insets->GetFloat("left");
        values.top = insets->GetFloat("top");
        values.right = insets->GetFloat("right");
        values.bottom = insets->GetFloat("bottom");
        box->SetInsets(values);
    }

    CWidgetFactory& factory = CWidgetFactory::GetInstance();
    for (const core::CSettingsGroup* child = element.FindFirstChild(); child; child = child->FindNextSibling()) {
        const CPooledString& name = child->GetName();
        const bool hbox = name == CFixedString<char, 8>("hbox");
        if (hbox || name == CFixedString<char, 8>("vbox") || name == CFixedString<char, 8>("spacer")) {
            // Only an hbox starts horizontal, though the element's own "orient" may still change
            // that. The owner is handed on, so widgets inside nested boxes become direct children
            // of the same owner while their boxes sit in the nested box.
            const Ptr nested = std::make_shared<CLayoutBox>(nullptr, hbox);
            Load(nested, *child, templates, owner);
            box->m_Children.push_back(nested);
        } else if (factory.HasKind(name.Get())) {
            // With 10000 widgets counted, the next one finds the limit, logs and moves the count
            // to 10001. Later widgets of the same outermost load then stop their loops without
            // logging again.
            if (g_LoadedWidgets == kMaxLoadedWidgets) {
                CLog::GetInstance().Print("gui", 2, "The layout of \"%s\" makes more than %d widgets: the rest are left out",
                                          element.GetName().GetText(), kMaxLoadedWidgets);
                ++g_LoadedWidgets;
            }
            if (g_LoadedWidgets > kMaxLoadedWidgets) break;
            // Counted before creation, so a kind that yields no widget uses up budget too, and
            // before the widget's own load, so the nested loads see it.
            ++g_LoadedWidgets;
            const CWidgetPtr widget = factory.Create(name.Get());
            if (!widget) continue;
            widget->LoadFromSettings(*child, templates);
            if (owner) owner->AddChild(widget);
            if (widget->GetLayoutBox()) box->m_Children.push_back(widget->GetLayoutBox());
        }
    }
}

// ---- sizes -----------------------------------------------------------------

CVector2 CBaseWidget::CLayoutBox::GetSize() {
    if (m_Widget) m_Size = m_Widget->GetSize();
    return m_Size;
}

// Leaves m_Insets as it is, unlike GetInsets, so that const callers such as GetPreferredSize can
// use it.
CWidgetInsets CBaseWidget::CLayoutBox::CurrentInsets() const { return m_Widget ? m_Widget->GetInsets() : m_Insets; }

CWidgetInsets CBaseWidget::CLayoutBox::GetInsets() {
    m_Insets = CurrentInsets();
    return m_Insets;
}

void CBaseWidget::CLayoutBox::SetInsets(const CWidgetInsets& insets) {
    m_Insets = insets;
    if (m_Widget) m_Widget->SetInsets(insets);
}

// A width of 100 with insets of 10 left and 15 right leaves 75. The result is not clamped, so
// insets wider than the box give a negative extent.
CVector2 CBaseWidget::CLayoutBox::InnerSize() {
    const CVector2 size = GetSize();
    const CWidgetInsets insets = GetInsets();
    return CVector2(size.x - insets.left - insets.right, size.y - insets.top - insets.bottom);
}

void CBaseWidget::CLayoutBox::AddChild(const Ptr& child) {
    if (child) m_Children.push_back(child);
}

void CBaseWidget::CLayoutBox::SetMinSize(float width, float height) {
    // Each axis grows by itself: a minimum of (50, 20) raised by (30, 40) becomes (50, 40). A
    // later smaller value has no effect.
    m_MinSize = Max(m_MinSize, CVector2(width, height));
    const CVector2 current = GetSize();
    const CVector2 raised = Max(current, m_MinSize);
    if (Differs(raised, current)) SetSize(raised.x, raised.y);
}

void CBaseWidget::CLayoutBox::SetSize(float width, float height) {
    const CVector2 size = Max(CVector2(width, height), m_MinSize);
    m_Size = size;
    if (m_Widget) {
        m_Widget->SetSize(size.x, size.y);
        // The pointer is tested again after the call into the widget; a box without one by then
        // keeps the size that was asked for.
        if (m_Widget) m_Size = m_Widget->GetSize();
    } else {
        Arrange();
    }
}

// Entry i of sizes belongs to child i of m_Children, so the caller must build the vector from that
// same list, absolute children included.
CBaseWidget::CLayoutBox::FlowTotals CBaseWidget::CLayoutBox::Totals(const std::vector<CVector2>& sizes) const {
    FlowTotals t;
    for (std::size_t i = 0; i < m_Children.size(); ++i) {
        const CLayoutBox& child = *m_Children[i];
        if (child.m_Absolute) continue;
        ++t.count;
        t.flexSum += child.m_Flex;
        if (child.m_Flex == 0) t.fixedMain += Main(sizes[i]);
        t.maxCross = std::max(t.maxCross, Cross(sizes[i]));
    }
    // A second pass, because flexSum must be complete first. flexNeed is the smallest space in
    // which every flex child's share covers its size: sizes 30 with flex 1 and 80 with flex 2 need
    // 90 and 120, so 120 is kept and the shares are 40 and 80.
    for (std::size_t i = 0; i < m_Children.size(); ++i) {
        const CLayoutBox& child = *m_Children[i];
        if (child.m_Absolute || child.m_Flex == 0) continue;
        t.flexNeed = std::max(t.flexNeed, static_cast<double>(Main(sizes[i])) * t.flexSum / child.m_Flex);
    }
    return t;
}

CVector2 CBaseWidget::CLayoutBox::ContainerSize(const FlowTotals& t, const CWidgetInsets& insets) const {
    // A flexNeed of 120 and fixed children of 50 make 170 along the main axis, before the insets
    // are added.
    const float main = static_cast<float>(t.flexNeed + t.fixedMain);
    CVector2 size(insets.left + insets.right + (m_Horizontal ? main : t.maxCross),
                  insets.top + insets.bottom + (m_Horizontal ? t.maxCross : main));
    if (m_Widget) size = Max(size, m_Widget->GetPreferredSize());
    return size;
}

void CBaseWidget::CLayoutBox::Measure() {
    // Measuring calls into widgets; the copy keeps the loop and its boxes valid if that changes
    // m_Children.
    const std::vector<Ptr> children = m_Children;
    for (const Ptr& child : children) child->Measure();
    std::vector<CVector2> sizes;
    sizes.reserve(m_Children.size());
    // Read from m_Children again, not from the copy, because Totals walks m_Children by index.
    for (const Ptr& child : m_Children) sizes.push_back(child->GetSize());
    const FlowTotals t = Totals(sizes);
    if (t.count > 0) {
        const CVector2 size = ContainerSize(t, GetInsets());
        SetSize(size.x, size.y);
    } else if (m_Widget) {
        // A widget without flow children grows to its preferred size but is not shrunk to it. A
        // box with neither widget nor flow children keeps the size it has.
        const CVector2 wanted = Max(m_Widget->GetSize(), m_Widget->GetPreferredSize());
        if (Differs(wanted, GetSize())) SetSize(wanted.x, wanted.y);
    }
}

void CBaseWidget::CLayoutBox::Arrange() {
    const CVector2 inner = InnerSize();
    const float availableMain = Main(inner), availableCross = Cross(inner);
    const std::vector<Ptr> children = m_Children;
    std::vector<CVector2> sizes;
    sizes.reserve(children.size());
    // All sizes are taken before the first child is resized, so the shares do not depend on the
    // order of the children.
    for (const Ptr& child : children) sizes.push_back(child->GetSize());
    const FlowTotals t = Totals(sizes);
    const bool stretch = m_Align == AlignStretch;
    for (std::size_t i = 0; i < children.size(); ++i) {
        CLayoutBox& child = *children[i];
        if (child.m_Absolute) continue;
        if (child.m_Flex > 0) {
            // The space the fixed children leave is split by flex: 300 less 60 gives 80 and 160
            // for flex 1 and 2. The sum cannot be zero here, as this child is part of it. SetSize
            // raises a share below the child's minimum.
            const float main = static_cast<float>((availableMain - t.fixedMain) * child.m_Flex / t.flexSum);
            const CVector2 s = FromAxes(main, stretch ? availableCross : Cross(child.GetSize()));
            child.SetSize(s.x, s.y);
        } else if (stretch) {
            const CVector2 s = FromAxes(Main(child.GetSize()), availableCross);
            child.SetSize(s.x, s.y);
        }
    }
}

void CBaseWidget::CLayoutBox::Place(float x, float y, bool root) {
    // Children of a widget are placed relative to it, so the origin restarts at zero for a widget
    // box and for the root. A box without a widget keeps (x, y), since its children live in the
    // space of the enclosing widget.
    if (m_Widget && !root) {
        m_Widget->SetPosition(x, y);
        x = y = 0;
    } else if (root) {
        x = y = 0;
    }
    const CVector2 inner = InnerSize();
    const CWidgetInsets insets = CurrentInsets();
    const float availableMain = Main(inner), availableCross = Cross(inner);
    const std::vector<Ptr> children = m_Children;

    float cursorMain = m_Horizontal ? x + insets.left : y + insets.top;
    const float crossStart = m_Horizontal ? y + insets.top : x + insets.left;
    // The free space goes in front of the first child, half of it for center and all for end: 200
    // available with 120 used shifts the row by 40 or 80. Flex children count with their arranged
    // sizes.
    if (m_Pack != PackStart) {
        float used = 0;
        for (const Ptr& child : children)
            if (!child->m_Absolute) used += Main(child->GetSize());
        cursorMain += (availableMain - used) * (m_Pack == PackCenter ? 0.5f : 1.0f);
    }
    for (const Ptr& child : children) {
        if (child->m_Absolute) continue;
        const CVector2 childSize = child->GetSize();
        // Start and stretch both stay at this edge; a stretched child has its cross extent from
        // Arrange already.
        float cross = crossStart;
        if (m_Align == AlignCenter)
            cross += (availableCross - Cross(childSize)) * 0.5f;
        else if (m_Align == AlignEnd)
            cross += availableCross - Cross(childSize);
        const CVector2 at = FromAxes(cursorMain, cross);
        child->Place(at.x, at.y, false);
        cursorMain += Main(childSize);
    }
}

// Follows Measure step by step, but asks the children for preferred sizes and calls no setter.
CVector2 CBaseWidget::CLayoutBox::GetPreferredSize() const {
    std::vector<CVector2> sizes;
    sizes.reserve(m_Children.size());
    for (const Ptr& child : m_Children) sizes.push_back(child->GetPreferredSize());
    const FlowTotals t = Totals(sizes);
    if (t.count > 0) return Max(ContainerSize(t, CurrentInsets()), m_MinSize);
    // A box of its own extent (a spacer) counts with its minimum, as
    // measuring gives it.
    if (!m_Widget) return m_MinSize;
    // The current size takes part because Measure does not shrink such a widget either.
    return Max(Max(m_Widget->GetSize(), m_Widget->GetPreferredSize()), m_MinSize);
}

// The target is matched by address and never read. Children are searched after the erase, so a
// removed box is not descended into.
void CBaseWidget::CLayoutBox::RemoveBox(const CLayoutBox* target) {
    m_Children.erase(std::remove_if(m_Children.begin(), m_Children.end(),
                                    [target](const Ptr& child) { return child.get() == target; }),
                     m_Children.end());
    for (const Ptr& child : m_Children) child->RemoveBox(target);
}

} // namespace bf::gui
