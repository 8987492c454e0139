#pragma once
// The root class of the widget tree. A widget has a name, a position and a
// size in its parent's space, a transform, a tint, state flags, insets, an
// ordered list of child widgets (highest layer first, so the first child is
// the topmost), an optional layout box and a list of effects.
//
// Input enters a widget through its virtual event operations and travels
// down in two passes: the hit-tested pass (broadcast false) offers a pointer
// event to the children under the point, topmost first, until one handles
// it; the broadcast pass (broadcast true) reaches every child subscribed to
// the event through its event mask. Keyboard events are broadcast only.
//
// Handlers may change the tree while it is walked: every dispatch, update
// and draw walks a snapshot of intrusive pointers, so no widget is freed
// while one of its operations runs. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/Matrix3.h"
#include "core/RefCounted.h"
#include "core/StringPool.h"

namespace bf {

class CRenderer;

namespace core {
class CSettingsGroup;
}

namespace gui {
class CBaseWidget;
}

// A visual effect attached to a widget. Nothing creates one yet; the widget
// base carries the machinery.
class CWidgetEffect : public misc::CRefCountedObj {
public:
    ~CWidgetEffect() override = default;
    virtual void Attach(gui::CBaseWidget& widget);
    // Once per update pass of the widget.
    virtual void Update(gui::CBaseWidget& widget);
    virtual void BeforeDraw(gui::CBaseWidget& widget, CRenderer& renderer);
    virtual void AfterDraw(gui::CBaseWidget& widget, CRenderer& renderer);

    // A finished effect is dropped at the widget's next update pass.
    bool IsFinished() const { return m_Finished; }
    void SetFinished(bool finished) { m_Finished = finished; }

private:
    bool m_Finished = false;
};

using CWidgetEffectPtr = boost::intrusive_ptr<CWidgetEffect>;

} // namespace bf

namespace bf::gui {

class CWidget;
class CBaseWindow;

using CWidgetPtr = boost::intrusive_ptr<CWidget>;

// Widget flag bits.
constexpr uint32_t kWidgetHidden = 0x1;    // not drawn by its parent (still gets input)
constexpr uint32_t kWidgetInactive = 0x2;  // no own update hook, no input
constexpr uint32_t kWidgetClipped = 0x4;   // drawing clipped to (0, 0, width, height)
constexpr uint32_t kWidgetRemoved = 0x8;   // dropped at the parent's next update
constexpr uint32_t kWidgetUnsnapped = 0x10; // rendered at the exact position

// Event-mask bits: the events a widget wants in the broadcast pass.
constexpr uint32_t kEventChar = 0x1;
constexpr uint32_t kEventKeyDown = 0x2;
constexpr uint32_t kEventKeyUp = 0x4;
constexpr uint32_t kEventMouseMove = 0x8;
constexpr uint32_t kEventMouseDown = 0x20;
constexpr uint32_t kEventMouseUp = 0x40;
constexpr uint32_t kEventDoubleClick = 0x80;
constexpr uint32_t kEventMouseWheel = 0x100;
constexpr uint32_t kEventPointA = 0x200;
constexpr uint32_t kEventPointB = 0x400;
constexpr uint32_t kEventPointValueA = 0x800;
constexpr uint32_t kEventPointValueB = 0x1000;
constexpr uint32_t kEventPointDeltaA = 0x2000;
constexpr uint32_t kEventPointDeltaB = 0x4000;
constexpr uint32_t kEventPointScale = 0x8000;

// Content margins.
struct CWidgetInsets {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    bool operator==(const CWidgetInsets& o) const {
        return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
    }
};

class CBaseWidget : public misc::CRefCountedObj {
public:
    class CLayoutBox;
    using LayoutBoxPtr = std::shared_ptr<CLayoutBox>;
    using ChildList = std::vector<CWidgetPtr>;

    explicit CBaseWidget(const CPooledString& name);
    CBaseWidget(const CBaseWidget&) = delete;
    CBaseWidget& operator=(const CBaseWidget&) = delete;
    // Releases the effects, the layout box and the children.
    ~CBaseWidget() override;

    // ---- virtual operations ----
    virtual CBaseWidget& SetPosition(float x, float y);
    // throughWindows false stops at the enclosing window.
    virtual CVector2 GetGlobalPosition(bool throughWindows) const = 0;
    // Stores the size, re-lays out the own box and re-places the children
    // by their anchors when the size changed.
    virtual void SetSize(float width, float height);
    virtual CVector2 GetPreferredSize() const;
    virtual void SetTransform(const CMatrix3& transform);
    virtual CBaseWidget& SetColor(CColor color);
    virtual void SetFocus(CBaseWidget* widget);
    virtual void OnMessage(const char* message, CBaseWidget* sender);
    virtual void OnChildLayerChanged(CWidget* child);
    virtual void OnHiddenChanged(bool hidden);
    virtual void OnInactiveChanged(bool inactive);
    // Keyboard: broadcast to the children; false.
    virtual bool OnChar(char16_t character, int modifiers, int keyData, bool broadcast);
    virtual bool OnKeyDown(int key, int modifiers, int keyData, bool broadcast);
    virtual bool OnKeyUp(int key, int modifiers, int keyData, bool broadcast);
    // Pointer: dispatched to the children in the given pass; their answer.
    virtual bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast);
    virtual bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast);
    virtual bool OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast);
    virtual bool OnDoubleClick(const CPoint& point, int modifiers, bool broadcast);
    virtual bool OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast);
    virtual bool OnPointEventA(const CPoint& point, bool broadcast);
    virtual bool OnPointEventB(const CPoint& point, bool broadcast);
    virtual bool OnPointValueEventA(const CPoint& point, int value, bool broadcast);
    virtual bool OnPointValueEventB(const CPoint& point, int value, bool broadcast);
    virtual bool OnPointDeltaEventA(const CPoint& point, float dx, float dy, int value, bool broadcast);
    virtual bool OnPointDeltaEventB(const CPoint& point, float dx, float dy, int value, bool broadcast);
    virtual bool OnPointScaleEvent(const CPoint& point, float scale, int value, bool broadcast);
    // "id", "x", "y", "color", the layout and "tool_tip_text".
    virtual void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates);
    // 0 <= x < width and 0 <= y < height (width and height truncated).
    virtual bool HitTest(const CPoint& point) const;
    // Debug outline, then the visible children, lowest layer first.
    virtual void Draw(CRenderer& renderer);
    virtual void OnUpdate();

    // ---- fields ----
    const CPooledString& GetName() const { return m_Name; }
    const CVector2& GetPosition() const { return m_Position; }
    // (0, 0) while removed.
    CVector2 GetSize() const;
    const CMatrix3& GetTransform() const { return m_Transform; }
    CColor GetColor() const { return m_Color; }
    uint32_t GetFlags() const { return m_Flags; }
    // Calls OnHiddenChanged and OnInactiveChanged for the bits that change,
    // then stores the word.
    void SetFlags(uint32_t flags);
    void AddFlags(uint32_t flags) { SetFlags(m_Flags | flags); }
    void RemoveFlags(uint32_t flags) { SetFlags(m_Flags & ~flags); }
    // Zeros while removed.
    CWidgetInsets GetInsets() const;
    void SetInsets(const CWidgetInsets& insets) { m_Insets = insets; }

    // ---- children ----
    // First element = topmost.
    const ChildList& GetChildren() const { return m_Children; }
    // Ignores null and children already in the list; layer 0 takes the top
    // layer; the newest child stands first among equal layers.
    void AddChild(const CWidgetPtr& child);
    // Marks one of this widget's own children removed; false otherwise.
    bool RemoveChild(CBaseWidget* child);
    bool RemoveChild(const CWidgetPtr& child);
    void RemoveDeadChildren();
    // Detaches and drops every child and the layout box.
    void RemoveAllChildren();
    void SortChildren(bool force);
    // a takes b's layer and stands directly in front of b.
    void MoveChildBefore(CWidget* a, CWidget* b);
    CWidgetPtr FindChild(const CPooledString& name, bool recursive) const;
    CWidgetPtr FindChild(const char* name, bool recursive) const;

    void AddEffect(const CWidgetEffectPtr& effect);
    const std::vector<CWidgetEffectPtr>& GetEffects() const { return m_Effects; }

    // ---- passes ----
    // Renders with transform, tint, clip and effects; does not test hidden.
    void Render(CRenderer& renderer);
    // Drops removed children and finished effects, updates the children,
    // then the own hook (unless inactive), then re-sorts.
    void UpdateTree();

    // ---- coordinates ----
    CPoint ParentToLocal(const CPoint& point) const;
    CPoint LocalToParent(const CPoint& point) const;
    // False for a transform without inverse: such a widget covers no point.
    bool HasInvertibleTransform() const;
    CQuad GetBoundingQuad() const;

    // Own event mask OR the masks of every descendant.
    uint32_t GetEventMask() const;

    // The window whose tree holds this widget (itself for a window), or null.
    virtual CBaseWindow* GetOwningWindow();

    // Adds a tool-tip helper child with the text.
    void CreateToolTip(const std::u16string& text);

    // ---- layout ----
    const LayoutBoxPtr& GetLayoutBox() const { return m_LayoutBox; }
    // Measure, then place (the widget itself stays where it is).
    void UpdateLayout();
    // Places the children without changing any size.
    void UpdateLayoutPositions();

protected:
    // One pointer event with everything it carries; the dispatcher is the
    // same for all of them.
    enum class PointerKind {
        MouseMove,
        MouseDown,
        MouseUp,
        DoubleClick,
        MouseWheel,
        PointA,
        PointB,
        PointValueA,
        PointValueB,
        PointDeltaA,
        PointDeltaB,
        PointScale
    };
    struct CPointerEvent {
        PointerKind kind = PointerKind::MouseMove;
        int button = 0;
        int modifiers = 0;
        int value = 0; // notches, or the value of the point events
        float a = 0;   // dx, or the scale
        float b = 0;   // dy
    };
    enum class KeyKind { Char, KeyDown, KeyUp };

    static CPointerEvent MakeEvent(PointerKind kind, int button = 0, int modifiers = 0, int value = 0, float a = 0,
                                   float b = 0);

    static uint32_t EventBit(PointerKind kind);
    static uint32_t EventBit(KeyKind kind);
    // Calls the widget's virtual operation of the event.
    static bool CallPointerEvent(CBaseWidget& widget, const CPoint& point, const CPointerEvent& event,
                                 bool broadcast);
    static bool CallKeyEvent(CBaseWidget& widget, KeyKind kind, int code, int modifiers, int keyData,
                             bool broadcast);

    // What the base event operations do: the pointer dispatch, and the key
    // broadcast answering false. Windows route to their modal child.
    virtual bool HandlePointerEvent(const CPoint& point, const CPointerEvent& event, bool broadcast);
    virtual bool HandleKeyEvent(KeyKind kind, int code, int modifiers, int keyData, bool broadcast);
    // The dispatch of a pointer event to the children in one pass.
    bool DispatchPointerEvent(const CPoint& point, const CPointerEvent& event, bool broadcast);
    // Every subscribed child that is neither inactive nor removed gets the
    // key event with broadcast true.
    void BroadcastKeyEvent(KeyKind kind, int code, int modifiers, int keyData);

    // The event mask of the widget itself (none for windows).
    virtual uint32_t GetOwnEventMask() const { return 0; }
    // Called before a child leaves the tree (dropped or all removed).
    void OnChildLeaving(CWidget& child);

    CPooledString m_Name;
    CVector2 m_Position;
    CVector2 m_Size;
    CMatrix3 m_Transform;
    CColor m_Color;
    uint32_t m_Flags = 0;
    CWidgetInsets m_Insets;
    ChildList m_Children;
    LayoutBoxPtr m_LayoutBox;
    bool m_ResortChildren = false;
    std::vector<CWidgetEffectPtr> m_Effects;

private:
    friend class CLayoutBox;
};

using CBaseWidgetPtr = boost::intrusive_ptr<CBaseWidget>;

// Holds a reference for the length of a scope, so that the object survives
// handlers that drop it. An object no pointer holds yet (still being built)
// is left alone: taking and releasing its first reference would delete it.
class CKeepAlive {
public:
    explicit CKeepAlive(misc::CRefCountedObj* object)
        : m_Object(object && object->GetRefCount() != 0 ? object : nullptr) {
        if (m_Object) m_Object->AddRef();
    }
    ~CKeepAlive() {
        if (m_Object) m_Object->Release();
    }
    CKeepAlive(const CKeepAlive&) = delete;
    CKeepAlive& operator=(const CKeepAlive&) = delete;

private:
    misc::CRefCountedObj* m_Object;
};

// Rounds half away from zero into the int range (NaN gives 0).
int RoundToInt(float value);
// Truncates toward zero into the int range (NaN gives 0).
int TruncToInt(float value);

} // namespace bf::gui
