#pragma once
// Box layout. Every widget loaded from settings owns one box; "vbox",
// "hbox" and "spacer" elements make boxes without a widget that only group
// the layout. A pass measures the tree from the leaves up, gives the flow
// children of each box their sizes from the top down (flex and stretch) and
// places them (pack along the main axis, align across it). Children marked
// "abs_pos" stand outside the flow: they are neither sized nor moved.
//
// Sizes and positions are floats; the layout never rounds.
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/BaseWidget.h"

namespace bf::gui {

class CBaseWidget::CLayoutBox {
public:
    using Ptr = std::shared_ptr<CLayoutBox>;

    enum Pack { PackStart = 0, PackCenter = 1, PackEnd = 2 };
    enum Align { AlignStretch = 0, AlignStart = 1, AlignCenter = 2, AlignEnd = 3 };

    // widget: the widget whose own box this is, or null.
    explicit CLayoutBox(CBaseWidget* widget, bool horizontal = true);
    CLayoutBox(const CLayoutBox&) = delete;
    CLayoutBox& operator=(const CLayoutBox&) = delete;

    // Configures the box from an element: the layout attributes, "insets",
    // and the child elements ("vbox", "hbox", "spacer" and widget kinds,
    // whose widgets the owner adopts).
    static void Load(const Ptr& box, const core::CSettingsGroup& element, const core::CSettingsGroup& templates,
                     CBaseWidget* owner);

    // The minimum grows to the given values; the size follows it.
    void SetMinSize(float width, float height);
    // Raised to the minimum; a widget box passes it to its widget and reads
    // back what the widget accepted; other boxes arrange their children.
    void SetSize(float width, float height);
    // Sizes the flow children (flex shares, stretch across).
    void Arrange();
    // Places the flow children from (x, y); a widget box that is not the
    // root moves its widget there.
    void Place(float x, float y, bool root);
    // Sizes the tree bottom-up.
    void Measure();
    // The size the box would take, without changing anything.
    CVector2 GetPreferredSize() const;
    // Removes every occurrence of the target from the children, recursively.
    void RemoveBox(const CLayoutBox* target);

    // A widget box reads its widget's size and insets first.
    CVector2 GetSize();
    CWidgetInsets GetInsets();
    // A widget box sets its widget's insets too.
    void SetInsets(const CWidgetInsets& insets);

    CBaseWidget* GetWidget() const { return m_Widget; }
    const std::vector<Ptr>& GetChildren() const { return m_Children; }
    void AddChild(const Ptr& child);
    const CVector2& GetMinSize() const { return m_MinSize; }
    bool IsHorizontal() const { return m_Horizontal; }
    void SetHorizontal(bool horizontal) { m_Horizontal = horizontal; }
    bool IsAbsolute() const { return m_Absolute; }
    void SetAbsolute(bool absolute) { m_Absolute = absolute; }
    int GetPack() const { return m_Pack; }
    void SetPack(int pack) { m_Pack = pack; }
    int GetAlign() const { return m_Align; }
    void SetAlign(int align) { m_Align = align; }
    uint32_t GetFlex() const { return m_Flex; }
    void SetFlex(uint32_t flex) { m_Flex = flex; }

private:
    friend class CBaseWidget;

    // Sums over the flow children of given sizes.
    struct FlowTotals {
        int count = 0;
        double flexSum = 0;  // F
        float fixedMain = 0; // S
        float maxCross = 0;  // C
        double flexNeed = 0; // N
    };
    FlowTotals Totals(const std::vector<CVector2>& sizes) const;
    float Main(const CVector2& v) const { return m_Horizontal ? v.x : v.y; }
    float Cross(const CVector2& v) const { return m_Horizontal ? v.y : v.x; }
    CVector2 FromAxes(float main, float cross) const {
        return m_Horizontal ? CVector2(main, cross) : CVector2(cross, main);
    }
    // The container size of flow totals: insets plus extents, raised to the
    // widget's preferred size.
    CVector2 ContainerSize(const FlowTotals& totals, const CWidgetInsets& insets) const;
    CWidgetInsets CurrentInsets() const;
    // The size less the insets: the available space.
    CVector2 InnerSize();

    CBaseWidget* m_Widget;
    std::vector<Ptr> m_Children;
    CVector2 m_Size;
    CVector2 m_MinSize;
    bool m_Horizontal;
    bool m_Absolute = false;
    int m_Pack = PackStart;
    int m_Align = AlignStretch;
    uint32_t m_Flex = 0;
    CWidgetInsets m_Insets;
};

using CLayoutBox = CBaseWidget::CLayoutBox;

} // namespace bf::gui
