#include "gui/Widget.h"

#include <cstdint>

#include <utility>

#include "core/Settings.h"
#include "sound/AudioManager.h"

namespace bf::gui {

const core::CSettingsGroup& FindTemplate(const core::CSettingsGroup& templates, const char* templateKey,
                                         const core::CSettingsGroup& element) {
    return templates.GetChildByValue(templateKey, "id", element.GetValue(templateKey));
}

CWidgetInsets ReadInsetsGroup(const core::CSettingsGroup& group, const char* name) {
    const core::CSettingsGroup* named = group.FindNamedChild(name);
    const core::CSettingsGroup& insets = named ? *named : group.GetChild(name);
    CWidgetInsets values;
    values.left = insets.GetFloat("left");
    values.top = insets.GetFloat("top");
    values.right = insets.GetFloat("right");
    values.bottom = insets.GetFloat("bottom");
    return values;
}

bool SnapToTileStep(float width, float height, const CPoint& imageSize, const CPoint& step, CVector2& snapped) {
    // In 64 bits: a size or a step from data may be anywhere in the int
    // range. An axis whose rounded size would not fit an int is not rounded.
    const float sizes[2] = {width, height};
    const int images[2] = {imageSize.x, imageSize.y};
    const int steps[2] = {step.x, step.y};
    float results[2];
    bool rounded = false;
    for (int axis = 0; axis < 2; ++axis) {
        const int64_t tile = steps[axis];
        const int64_t border = images[axis] / 3;
        const int64_t inner = int64_t(TruncToInt(sizes[axis])) - 2 * border;
        results[axis] = static_cast<float>(inner + 2 * border);
        if (tile == 0 || inner % tile == 0) continue;
        const int64_t whole = (inner / tile + 1) * tile + 2 * border;
        if (whole < INT32_MIN || whole > INT32_MAX) continue;
        results[axis] = static_cast<float>(whole);
        rounded = true;
    }
    snapped = CVector2(results[0], results[1]);
    // Beyond 2^24 a float may not hold the rounded size: when the nearest
    // float is the size asked for, nothing changed, so that the second call
    // always stops.
    return rounded && (results[0] != width || results[1] != height);
}

int SideWord(const std::string& value, const char* negative, const char* positive) {
    if (value.find(negative) != std::string::npos) return -1;
    if (value.find(positive) != std::string::npos) return 1;
    return 0;
}

void PlayWidgetSound(const CFixedStringBase<char>& soundType) {
    if (soundType.IsEmpty()) return;
    if (sound::CAudioManager* audio = sound::CAudioManager::GetInstance())
        audio->PlaySound(sound::CAudioManager::Name(soundType.Chars()));
}

CWidget::CWidget(const CPooledString& name, int layer, uint32_t eventMask)
    : CBaseWidget(name), m_Layer(layer), m_EventMask(eventMask) {}

CWidget::~CWidget() = default;

CVector2 CWidget::GetGlobalPosition(bool throughWindows) const {
    const CVector2 base = m_Parent ? m_Parent->GetGlobalPosition(throughWindows) : CVector2(0, 0);
    return base.Add(m_Position);
}

void CWidget::SetFocus(CBaseWidget* widget) {
    if (m_Parent) m_Parent->SetFocus(widget);
}

void CWidget::OnMessage(const char* message, CBaseWidget* sender) {
    if (!m_Parent) return;
    const CKeepAlive hold(m_Parent);
    m_Parent->OnMessage(message, sender);
}

void CWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    CBaseWidget::LoadFromSettings(element, templates);
    // Stored directly: the widget is not in a parent's list yet.
    element.ReadInt("layer", m_Layer);
}

void CWidget::SendToParent(const char* message) {
    if (!m_Parent) return;
    const CKeepAlive hold(m_Parent);
    m_Parent->OnMessage(message, this);
}

void CWidget::SetParent(CBaseWidget* parent) { m_Parent = parent; }

void CWidget::ClearParent() { m_Parent = nullptr; }

void CWidget::SetFocused(bool focused) { m_Focused = focused; }

namespace {

// One axis of the anchor rule: near and far are the anchors of the axis'
// leading and trailing parent edges. An old parent extent of 0 gives no
// ratio to scale by: the axis stays as it is.
void ReplaceOnAxis(bool nearEdge, bool farEdge, float oldExtent, float newExtent, float& position, float& extent) {
    if (nearEdge && farEdge)
        extent = newExtent - (oldExtent - (position + extent)) - position;
    else if (farEdge)
        position = newExtent - (oldExtent - (position + extent)) - extent;
    else if (!nearEdge && oldExtent != 0) {
        const float ratio = newExtent / oldExtent;
        position *= ratio;
        extent *= ratio;
    }
}

} // namespace

void CWidget::OnParentResized(float oldWidth, float oldHeight) {
    if (!m_Parent) return;
    const CVector2 parentSize = m_Parent->GetSize();
    CVector2 position = m_Position;
    CVector2 size = m_Size;
    ReplaceOnAxis((m_Anchors & kAnchorLeft) != 0, (m_Anchors & kAnchorRight) != 0, oldWidth, parentSize.x,
                  position.x, size.x);
    ReplaceOnAxis((m_Anchors & kAnchorTop) != 0, (m_Anchors & kAnchorBottom) != 0, oldHeight, parentSize.y,
                  position.y, size.y);
    if (position.x != m_Position.x || position.y != m_Position.y) SetPosition(position.x, position.y);
    if (size.x != m_Size.x || size.y != m_Size.y) SetSize(size.x, size.y);
}

void CWidget::SetLayer(int layer) {
    m_Layer = layer;
    if (m_Parent) m_Parent->OnChildLayerChanged(this);
}

CBaseWindow* CWidget::GetOwningWindow() { return m_Parent ? m_Parent->GetOwningWindow() : nullptr; }

} // namespace bf::gui
