#pragma once
// The base of every widget that lives inside a window: the link to the
// parent, the layer that orders siblings, the event mask of the broadcast
// pass, anchors that re-place the widget when its parent is resized, and the
// focused flag. Focus requests and messages climb to the parent.
#include <cstdint>
#include <string>

#include "core/FixedString.h"
#include "gui/BaseWidget.h"

namespace bf::gui {

// Anchor bits: the parent edges a widget keeps its distance to.
constexpr uint32_t kAnchorLeft = 0x1;
constexpr uint32_t kAnchorRight = 0x2;
constexpr uint32_t kAnchorTop = 0x4;
constexpr uint32_t kAnchorBottom = 0x8;

// The template of a widget element: the first direct child of the templates
// group named by the template key ("button_template", ...) whose "id" equals
// the element's value of that key (an absent value counts as empty); the
// shared empty group when none matches, so every template key reads absent.
const core::CSettingsGroup& FindTemplate(const core::CSettingsGroup& templates, const char* templateKey,
                                         const core::CSettingsGroup& element);

// "left", "top", "right" and "bottom" (0 when absent) of the child group of
// that name: its "named_object" alias first, then a plain child element.
CWidgetInsets ReadInsetsGroup(const core::CSettingsGroup& group, const char* name);

// -1 when the value holds the negative word ("left", "top"), else 1 when it
// holds the positive one, else 0 (centred).
int SideWord(const std::string& value, const char* negative, const char* positive);

// Plays a widget's sound type with every setting the type declares; an empty
// or unknown name plays nothing.
void PlayWidgetSound(const CFixedStringBase<char>& soundType);

// The size that keeps a nine-patch's stretched middle at whole tiles: the
// border is a third of the image's size on each axis; on an axis with a step
// the inner size (the size, truncated, less both borders) is rounded up to a
// multiple of the step. False when nothing changed.
bool SnapToTileStep(float width, float height, const CPoint& imageSize, const CPoint& step, CVector2& snapped);

class CWidget : public CBaseWidget {
public:
    CWidget(const CPooledString& name, int layer, uint32_t eventMask);
    ~CWidget() override;

    // Parent's global position (through windows or not) plus the position.
    CVector2 GetGlobalPosition(bool throughWindows) const override;
    // Passed to the parent.
    void SetFocus(CBaseWidget* widget) override;
    // Passed unchanged to the parent.
    void OnMessage(const char* message, CBaseWidget* sender) override;
    // The base loading, then "layer".
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;

    virtual void SetParent(CBaseWidget* parent);
    virtual void ClearParent();
    virtual void SetFocused(bool focused);
    // Re-places the widget by its anchors after the parent changed from the
    // old size to its current one.
    virtual void OnParentResized(float oldWidth, float oldHeight);

    CBaseWidget* GetParent() const { return m_Parent; }
    int GetLayer() const { return m_Layer; }
    // Stores the layer; the parent re-sorts at its next update.
    void SetLayer(int layer);
    uint32_t GetAnchors() const { return m_Anchors; }
    void SetAnchors(uint32_t anchors) { m_Anchors = anchors; }
    bool IsFocused() const { return m_Focused; }
    uint32_t GetOwnMask() const { return m_EventMask; }
    CBaseWindow* GetOwningWindow() override;

protected:
    uint32_t GetOwnEventMask() const override { return m_EventMask; }
    // The parent's message operation with this widget as sender (nothing
    // without a parent).
    void SendToParent(const char* message);

    CBaseWidget* m_Parent = nullptr;
    int m_Layer;
    uint32_t m_EventMask;
    uint32_t m_Anchors = kAnchorLeft | kAnchorTop;
    bool m_Focused = false;
};

} // namespace bf::gui
