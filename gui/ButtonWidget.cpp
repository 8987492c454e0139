/*
 * Implements a push button that cuts one image strip into four state pictures and cross-fades
 * between two of them. Pointer events change m_State and the direction of the fade timer; OnUpdate
 * turns the timer's position into image alphas and a label colour. At time 0 the "to" picture
 * shows, at the full fade time the "from" picture, so speed -1 moves towards "to" and speed 1 back
 * to "from". SetFadeStates picks the pair, and equal members stop the fade, which is how the
 * disabled look stays fixed. Sounds and messages to the parent accompany the state changes.
 */
#include "gui/ButtonWidget.h"

#include <algorithm>

#include "core/Settings.h"
#include "graphics/AlphaMask.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "gui/CursorManager.h"

namespace bf::gui {

namespace {

constexpr uint32_t kAnchorAll = kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom;
// The broadcast pass must deliver moves and releases, or the button would not learn that the
// pointer left it or that a press ended outside.
constexpr uint32_t kButtonEvents = kEventMouseMove | kEventMouseUp | kEventPointValueA | kEventPointScale;
// The strip's letters, in state order.
constexpr char kStateLetters[CButtonWidget::StateCount] = {'n', 'o', 'p', 'd'};
// Indexed by state, so the order must match kStateLetters.
const char* const kColorKeys[CButtonWidget::StateCount] = {"color_normal", "color_over", "color_pressed",
                                                           "color_disabled"};

int ClampChannel(int value) { return std::clamp(value, 0, 255); }

} // namespace

CButtonWidget::CButtonWidget() : CButtonWidget(CSprite(), nullptr, CPooledString(), 0, 0) {}

CButtonWidget::CButtonWidget(const CSprite& image, const CLabelWidgetPtr& label, const CPooledString& name,
                             int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask | kButtonEvents),
      m_FadeTimer(CTimeManager::GetInstance().CreateTimer(nullptr)) {
    for (CColor& color : m_StateColors) color = CColor::FromArgb(0xFFFFFFFF);
    // The pictures are added before the label, so a label on the same layer is drawn over them.
    BuildStateImages(image);
    m_Label = label;
    if (m_Label) AddChild(m_Label);
    CVector2 size = m_Label ? m_Label->GetSize() : CVector2(0, 0);
    if (image.GetTexture()) {
        const CPoint strip = image.GetSize();
        // A quarter of the strip is one frame: a 400 by 50 strip with a 60 by 20 label gives 100
        // by 50.
        size = CVector2(std::max(size.x, static_cast<float>(strip.x / 4)),
                        std::max(size.y, static_cast<float>(strip.y)));
    }
    SetSize(size.x, size.y);
    SetFadeStates(StateNormal, StateOver);
}

CButtonWidget::~CButtonWidget() = default;

void CButtonWidget::BuildStateImages(const CSprite& sprite) {
    CTexture* texture = sprite.GetTexture();
    CSurface* surface = texture ? texture->GetSurface() : nullptr;
    if (!surface) return;
    // The image's place in its surface, in stored pixels.
    const CRectF uv = texture->GetUVRect();
    // The width and height of the UV rectangle are used as its right and bottom edges. With a
    // surface 512 wide, x 0.25 and width 0.75, left is 128 and the image is 256 wide.
    const float surfaceWidth = static_cast<float>(surface->GetWidth());
    const float surfaceHeight = static_cast<float>(surface->GetHeight());
    const int left = TruncToInt(surfaceWidth * uv.x);
    const int top = TruncToInt(surfaceHeight * uv.y);
    const int width = TruncToInt(surfaceWidth * (uv.width - uv.x));
    const int height = TruncToInt(surfaceHeight * (uv.height - uv.y));
    // A mask without any known letter still holds one frame.
    int present = 0;
    for (char letter : kStateLetters)
        if (m_StatesMask.FindCString(std::string(1, letter).c_str(), 0) >= 0) ++present;
    // Only states named in the mask have a frame of their own, laid out in state order whatever
    // the order of the mask. With mask "nop" and a width of 300, frames are 100 wide at offsets 0,
    // 100 and 200, and the disabled state falls back to offset 0.
    const int frameWidth = width / std::max(present, 1);

    int before = 0;
    for (int state = 0; state < StateCount; ++state) {
        int x = left;
        if (m_StatesMask.FindCString(std::string(1, kStateLetters[state]).c_str(), 0) >= 0) x += before++ * frameWidth;
        const CImageWidgetPtr image(new CImageWidget(sprite, CPooledString(), 0, 0));
        image->GetSprite().SetSourceRect(CRect(x, top, frameWidth, height));
        image->GetSprite().SetFlags(image->GetSprite().GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
        // Anchored on all sides, the picture follows later size changes of the button. It stays
        // hidden until SetFadeStates or SetDisabled shows it.
        image->SetSize(m_Size.x, m_Size.y);
        image->SetAnchors(kAnchorAll);
        image->AddFlags(kWidgetHidden);
        m_StateImages[state] = image;
    }
    // Added in reverse because the newest child stands in front among equals: normal ends up
    // before over, and over before pressed. The fade relies on this, since "from" must cover "to".
    for (int state = StateDisabled; state >= StateNormal; --state) AddChild(m_StateImages[state]);
}

// ---- size --------------------------------------------------------------------

void CButtonWidget::SetSize(float width, float height) {
    CWidget::SetSize(width, height);
    const CImageWidgetPtr& normal = m_StateImages[StateNormal];
    if ((m_TileStep.x == 0 && m_TileStep.y == 0) || !normal) return;
    CVector2 snapped;
    // The recursion ends when SnapToTileStep returns false, so it must accept a size it has itself
    // produced.
    if (SnapToTileStep(width, height, normal->GetSprite().GetSize(), m_TileStep, snapped))
        SetSize(snapped.x, snapped.y);
}

CVector2 CButtonWidget::GetPreferredSize() const {
    CVector2 size = m_Label ? m_Label->GetPreferredSize() : CVector2(0, 0);
    if (const CImageWidgetPtr& normal = m_StateImages[StateNormal]) {
        const CPoint strip = normal->GetSprite().GetSize();
        size = CVector2(std::max(size.x, static_cast<float>(strip.x / 4)),
                        std::max(size.y, static_cast<float>(strip.y)));
    }
    return size;
}

// ---- fades -------------------------------------------------------------------

void CButtonWidget::SetLabelColor(const CColor& color) {
    if (m_Label) m_Label->SetColor(color);
}

// Changes only the alpha and keeps the tint. The picture must exist; the callers test for it.
void CButtonWidget::SetImageAlpha(int state, int alpha) {
    const CImageWidgetPtr& image = m_StateImages[state];
    CColor color = image->GetColor();
    color.alpha = static_cast<uint16_t>(ClampChannel(alpha));
    image->SetColor(color);
}

void CButtonWidget::SetFadeStates(int from, int to) {
    m_FadeFrom = from;
    m_FadeTo = to;
    // The timer's position is kept. After a completed hover it stands at 0, so a press shows the
    // pressed picture at the next update without a fade.
    m_FadeTimer->SetSpeed(-1);
    for (int state = 0; state < StateCount; ++state) {
        if (!m_StateImages[state]) continue;
        SetImageAlpha(state, 255);
        if (state == from || state == to)
            m_StateImages[state]->RemoveFlags(kWidgetHidden);
        else
            m_StateImages[state]->AddFlags(kWidgetHidden);
    }
    SetLabelColor(m_StateColors[from]);
}

void CButtonWidget::OnUpdate() {
    if (m_FadeFrom == m_FadeTo || !m_StateImages[m_FadeFrom] || !m_StateImages[m_FadeTo]) return;
    const bool backwards = m_FadeTimer->GetSpeed() < 0;
    const CColor& from = m_StateColors[m_FadeFrom];
    const CColor& to = m_StateColors[m_FadeTo];
    int alpha;
    CColor label;
    // Without a fade time the direction alone decides which picture shows.
    if (m_ImageFadeTime <= 0) {
        alpha = backwards ? 0 : 255;
        label = backwards ? to : from;
    } else {
        const int fadeTime = TruncToInt(m_ImageFadeTime);
        // Clamping the stored time keeps a long hover from running it far below 0, so a reversed
        // fade starts moving at once.
        m_FadeTimer->m_Time = std::clamp(m_FadeTimer->m_Time, 0, fadeTime);
        const float k = static_cast<float>(m_FadeTimer->m_Time) / m_ImageFadeTime;
        // With a fade time of 200 and the timer at 50, k is 0.25 and alpha 63; a label channel
        // going from 255 to 0 is also at 63.
        alpha = ClampChannel(TruncToInt(k * 255));
        auto mix = [k](int a, int b) { return static_cast<uint16_t>(ClampChannel(TruncToInt(a + (b - a) * (1 - k)))); };
        label.Set(mix(from.alpha, to.alpha), mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue));
    }
    SetImageAlpha(m_FadeFrom, alpha);
    // "To" stays opaque behind the fading "from", so the background does not shine through; it
    // vanishes only once "from" is fully opaque.
    SetImageAlpha(m_FadeTo, alpha == 255 ? 0 : 255);
    SetLabelColor(label);
}

// ---- pointer -----------------------------------------------------------------

bool CButtonWidget::OnMouseMove(const CPoint& point, int modifiers, bool broadcast) {
    CWidget::OnMouseMove(point, modifiers, broadcast);
    if (m_State == StateDisabled) return false;
    // The broadcast pass arrives wherever the pointer is, so this is where leaving is noticed. A
    // pressed button stays pressed, and dragging back in before the release still counts as a
    // press.
    if (broadcast && !HitTest(point)) {
        if (m_State != StatePressed) {
            if (m_State == StateOver) SendToParent("lost_over");
            m_State = StateNormal;
        }
        m_FadeTimer->SetSpeed(1);
        return false;
    }
    if (m_EnableCursorSwitching) CCursorManager::GetInstance().SetCursor(kCursorHand);
    m_FadeTimer->SetSpeed(-1);
    // Both passes can get here for one move; testing for the normal state gives one sound and one
    // message per entry.
    if (m_State == StateNormal) {
        PlayWidgetSound(m_SoundOnOver);
        m_State = StateOver;
        SendToParent("overed");
    }
    return true;
}

bool CButtonWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    CWidget::OnMouseDown(point, button, modifiers, broadcast);
    // Only the hit-tested pass presses, so a button covered by another widget does not react. The
    // mouse button is not examined.
    if (m_State == StateDisabled || broadcast) return false;
    m_State = StatePressed;
    SetFadeStates(StateOver, StatePressed);
    return true;
}

bool CButtonWidget::OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) {
    CWidget::OnMouseUp(point, button, modifiers, broadcast);
    const bool inside = HitTest(point);
    if (m_State == StateDisabled) {
        // A release inside reaches the button in both passes: one sound.
        if (inside && !broadcast) PlayWidgetSound(m_SoundOnDisabledPress);
        return false;
    }
    // Read before m_State changes. A release inside can arrive in both passes, and the second
    // finds the state no longer pressed, so OnPressed runs once.
    const bool wasPressed = m_State == StatePressed;
    if (wasPressed) SetFadeStates(StateNormal, StateOver);
    m_State = inside ? StateOver : StateNormal;
    // Called after the state is settled, so a parent that disables the button in reply is not
    // overruled.
    if (inside && wasPressed) OnPressed();
    return !broadcast;
}

bool CButtonWidget::OnDoubleClick(const CPoint& point, int modifiers, bool broadcast) {
    // The second of two quick clicks, when it arrives as a double click, presses the button like
    // any other.
    return OnMouseDown(point, 0, modifiers, broadcast);
}

bool CButtonWidget::HitTest(const CPoint& point) const {
    // The base test comes first because IsOpaqueAt checks the point only against the right and
    // bottom edges of the frame.
    if (!CWidget::HitTest(point)) return false;
    return !m_UseAlpha || IsOpaqueAt(point);
}

// Tests the normal frame whatever state is showing, so the clickable shape does not change during
// a fade. Without a surface no point counts.
bool CButtonWidget::IsOpaqueAt(const CPoint& point) const {
    const CImageWidgetPtr& normal = m_StateImages[StateNormal];
    CTexture* texture = normal ? normal->GetSprite().GetTexture() : nullptr;
    CSurface* surface = texture ? texture->GetSurface() : nullptr;
    if (!surface) return false;
    // The point read in the normal frame at its own size: past the frame
    // (a button stretched wider or taller) there is no pixel.
    const CRect16* frame = normal->GetSprite().GetSourceRect();
    if (point.x >= frame->width || point.y >= frame->height) return false;
    const int left = TruncToInt(static_cast<float>(surface->GetWidth()) * texture->GetUVRect().x);
    const int top = TruncToInt(static_cast<float>(surface->GetHeight()) * texture->GetUVRect().y);
    // The frame is stored in surface pixels, the lookups want image pixels: frame x 228, left 128
    // and point x 10 give 110.
    const int x = frame->x - left + point.x, y = frame->y - top + point.y;
    const CTextureAlphaMasks& masks = CTextureAlphaMasks::GetInstance();
    if (masks.IsLoaded()) return masks.IsOpaqueAt(*texture, x, y);
    // Without loaded masks the pixels are read back from the texture, but only while the surface
    // has no system copy.
    if (!surface->GetSystemCopy()) {
        texture->AllocSystemCopy();
        texture->ReadBackPixels();
    }
    const CTimer* timer = normal->GetSprite().GetTimer();
    const int shown = std::max(texture->GetFrameAtTime(timer ? timer->m_Time : 0), 0);
    const uint32_t* pixel = texture->GetPixelAddressConst(x, y, shown);
    // The top byte is the alpha; even a faint pixel counts as a hit.
    return pixel && (*pixel >> 24) != 0;
}

// ---- state -------------------------------------------------------------------

void CButtonWidget::OnPressed() {
    PlayWidgetSound(m_SoundOnPress);
    SendToParent("pressed");
}

void CButtonWidget::SetText(const std::u16string& text) {
    if (m_Label) m_Label->SetText(text);
}

std::u16string CButtonWidget::GetText() const { return m_Label ? m_Label->GetText() : std::u16string(); }

void CButtonWidget::SetStateColor(int state, const CColor& color) {
    // Only stored: the label takes the colour when a fade step, SetFadeStates or SetDisabled next
    // sets it.
    if (state >= 0 && state < StateCount) m_StateColors[state] = color;
}

void CButtonWidget::SetDisabled(bool disabled) {
    const int state = disabled ? StateDisabled : StateNormal;
    // Enabling a button that is over or pressed passes this test too and resets it to normal.
    if (state == m_State) return;
    m_State = state;
    if (!disabled) {
        SetFadeStates(StateNormal, StateOver);
        return;
    }
    // An equal pair makes OnUpdate return early; otherwise it would overwrite the disabled label
    // colour.
    m_FadeFrom = m_FadeTo;
    for (int s = 0; s < StateCount; ++s) {
        if (!m_StateImages[s]) continue;
        if (s == StateDisabled)
            m_StateImages[s]->RemoveFlags(kWidgetHidden);
        else
            m_StateImages[s]->AddFlags(kWidgetHidden);
    }
    SetLabelColor(m_StateColors[StateDisabled]);
}

// ---- settings ----------------------------------------------------------------

void CButtonWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const core::CSettingsGroup& look = FindTemplate(templates, "button_template", element);
    look.ReadInt("tile_step_x", m_TileStep.x);
    look.ReadInt("tile_step_y", m_TileStep.y);
    look.ReadFloat("image_fade_time", m_ImageFadeTime);
    look.GetFixedString("sound_on_press", m_SoundOnPress);
    look.GetFixedString("sound_on_over", m_SoundOnOver);
    look.GetFixedString("sound_on_disabled_press", m_SoundOnDisabledPress);
    // The mask must be read before BuildStateImages, which counts its letters.
    if (look.HasValue("states_mask")) look.GetFixedString("states_mask", m_StatesMask);

    BuildStateImages(CSprite(look.GetValue("image").c_str()));

    if (!look.GetValue("label_template").empty()) {
        m_Label = new CLabelWidget();
        m_Label->LoadFromSettings(look, templates);
        m_Label->SetAnchors(kAnchorAll);
        m_Label->SetText(element.GetWString("text"));
        // Text and fit come before GetPreferredSize, which asks the label for its size.
        m_Label->FitToText(true);
    }
    const CVector2 preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    if (m_Label) {
        // A label made above is not a child yet, so SetSize did not reach it.
        m_Label->SetSize(m_Size.x, m_Size.y);
        AddChild(m_Label);
    }

    for (int state = 0; state < StateCount; ++state) look.ReadColor(kColorKeys[state], m_StateColors[state]);
    // The colours must be loaded by now, because this call gives the label its normal colour.
    SetFadeStates(StateNormal, StateOver);
    // Reverses the direction just set, so the button comes to rest on the normal picture.
    m_FadeTimer->SetSpeed(1);
    // Comes after SetFadeStates, which would hide the disabled picture again.
    SetDisabled(element.GetBool("disabled"));
    look.ReadBool("use_alpha", m_UseAlpha);
    // Read after the template so that the element's own value wins.
    element.ReadBool("use_alpha", m_UseAlpha);
    element.ReadBool("enable_cursor_switching", m_EnableCursorSwitching);

    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
