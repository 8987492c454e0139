/*
 * Runs a toggle built from child widgets and keeps their visibility, position and fade in step
 * with m_CheckState. A press goes through SetChecked, which picks the visible images and sets the
 * direction of the fade timer; OnUpdate then turns the timer's time into the mark's alpha, and
 * Draw swaps coloured and gray images when the activity flag calls for the other one. UpdateLayout
 * derives the positions from the box and caption sizes, so it has to run after an image, the text,
 * the indent or the side changes.
 */
#include "gui/CheckboxWidget.h"

#include <algorithm>

#include "core/Settings.h"
#include "graphics/FontManager.h"

namespace bf::gui {

namespace {

CVector2 SizeOf(const CImageWidgetPtr& image) { return image ? image->GetSize() : CVector2(0, 0); }

// A null image is ignored, so callers need not check whether the gray images exist.
void Show(const CImageWidgetPtr& image, bool shown) {
    if (!image) return;
    if (shown)
        image->RemoveFlags(kWidgetHidden);
    else
        image->AddFlags(kWidgetHidden);
}

} // namespace

CCheckboxWidget::CCheckboxWidget()
    : CWidget(CPooledString(), 0, kEventMouseMove), m_FadeTimer(CTimeManager::GetInstance().CreateTimer(nullptr)) {
    // Backwards is the direction of an unchecked mark, matching the initial state. The timer stays
    // paused until LoadFromSettings finds a nonzero fade time.
    m_FadeTimer->SetSpeed(-1);
    m_FadeTimer->Pause(true);
}

CCheckboxWidget::CCheckboxWidget(const CSprite& box, const CSprite& check, graphics::CFont* font,
                                 const std::u16string& text, const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask | kEventMouseMove),
      m_BoxImage(new CImageWidget(box, CPooledString(), 0, 0)),
      m_CheckImage(new CImageWidget(check, CPooledString(), 0, 0)),
      m_Label(new CLabelWidget(font, text, CPooledString(), 0, 0)),
      m_FadeTimer(CTimeManager::GetInstance().CreateTimer(nullptr)) {
    m_FadeTimer->SetSpeed(-1);
    m_FadeTimer->Pause(true);
    m_Label->SetJustification(-1, 0);
    UpdateLayout();
    AddParts();
    // Alpha 0 is also what OnUpdate computes for timer time 0, so a first fade in starts from an
    // invisible mark.
    CColor transparent = m_CheckImage->GetColor();
    transparent.alpha = 0;
    m_CheckImage->SetColor(transparent);
    SetChecked(false, true);
}

CCheckboxWidget::~CCheckboxWidget() = default;

void CCheckboxWidget::AddParts() {
    // Bottom to top: caption, box, mark, gray mark, gray box.
    for (const CWidgetPtr& part : {CWidgetPtr(m_Label), CWidgetPtr(m_BoxImage), CWidgetPtr(m_CheckImage),
                                   CWidgetPtr(m_GrayCheckImage), CWidgetPtr(m_GrayBoxImage)})
        AddChild(part);
}

// ---- layout ------------------------------------------------------------------

void CCheckboxWidget::UpdateLayout() {
    const CVector2 box = SizeOf(m_BoxImage);
    float captionWidth = 0;
    if (m_Label) {
        captionWidth = m_Label->GetPreferredSize().x;
        m_Label->SetSize(captionWidth, box.y);
    }
    // With a caption 60 wide, indent 5, a 20x20 box and a 12x10 mark, TextLeft puts the box at x
    // 65 and the mark at (69, 5); TextRight puts the box at 0, the mark at (4, 5) and the caption
    // at 25. Both give a size of 85x20.
    CVector2 boxAt(0, 0), captionAt(0, 0);
    if (m_TextLocation == TextLeft)
        boxAt = CVector2(captionWidth + m_Indent, 0);
    else
        captionAt = CVector2(box.x + m_Indent, 0);
    if (m_Label) m_Label->SetPosition(captionAt.x, captionAt.y);
    if (m_BoxImage) m_BoxImage->SetPosition(boxAt.x, boxAt.y);
    const CVector2 check = SizeOf(m_CheckImage);
    const CVector2 checkAt(boxAt.x + (box.x - check.x) / 2, boxAt.y + (box.y - check.y) / 2);
    if (m_CheckImage) m_CheckImage->SetPosition(checkAt.x, checkAt.y);
    if (m_GrayBoxImage) m_GrayBoxImage->SetPosition(boxAt.x, boxAt.y);
    if (m_GrayCheckImage) m_GrayCheckImage->SetPosition(checkAt.x, checkAt.y);
    SetSize(captionWidth + box.x + m_Indent, box.y);
}

CVector2 CCheckboxWidget::GetPreferredSize() const {
    if (!m_BoxImage) return CVector2(0, 0);
    const CPoint box = m_BoxImage->GetSprite().GetSize();
    const float caption = m_Label ? m_Label->GetSize().x : 0;
    return CVector2(static_cast<float>(box.x) + caption, static_cast<float>(box.y));
}

void CCheckboxWidget::SetText(const std::u16string& text) {
    if (m_Label) m_Label->SetText(text);
    UpdateLayout();
}

void CCheckboxWidget::SetTextLocation(int location) {
    if (location != TextLeft && location != TextRight) return;
    m_TextLocation = location;
    UpdateLayout();
}

void CCheckboxWidget::SetIndent(float indent) {
    m_Indent = indent;
    UpdateLayout();
}

// ---- state -------------------------------------------------------------------

void CCheckboxWidget::SetChecked(bool checked, bool fireEvent) {
    // Undoes the gray look left by SetIndeterminate before the new state is applied.
    Show(m_BoxImage, true);
    Show(m_CheckImage, true);
    Show(m_GrayBoxImage, false);
    Show(m_GrayCheckImage, false);
    const CImageWidgetPtr& mark = (m_Flags & kWidgetInactive) ? m_GrayCheckImage : m_CheckImage;
    if (mark) {
        if (m_CheckTime != 0) {
            // While fading, the mark stays shown and only its alpha changes, so flipping the sign
            // of the speed reverses a half-finished fade from where it stands.
            m_FadeTimer->SetSpeed(checked ? 1 : -1);
            // Leaving the indeterminate state starts from a full mark: checking shows it at once,
            // unchecking fades it out from alpha 255.
            if (m_CheckState == Indeterminate) m_FadeTimer->m_Time = m_CheckTime;
        } else {
            Show(mark, checked);
        }
    }
    // Stored before the event, so that an OnCheckChanged override reading IsChecked sees the new
    // state.
    m_CheckState = checked ? Checked : Unchecked;
    if (fireEvent) OnCheckChanged();
}

// Sends no "check_changed", unlike SetChecked with fireEvent.
void CCheckboxWidget::SetIndeterminate() {
    m_CheckState = Indeterminate;
    if (m_CheckTime != 0) {
        m_FadeTimer->SetSpeed(-1);
        m_FadeTimer->m_Time = 0;
    }
    Show(m_CheckImage, false);
    Show(m_BoxImage, false);
    Show(m_GrayCheckImage, true);
    Show(m_GrayBoxImage, true);
}

void CCheckboxWidget::OnCheckChanged() { SendToParent("check_changed"); }

void CCheckboxWidget::OnUpdate() {
    // A zero fade time means SetChecked shows and hides the mark directly; returning here also
    // keeps the division below from dividing by zero.
    if (m_CheckTime == 0) return;
    // The timer runs on past either end, and without the clamp a reversed fade would first have to
    // run back through the excess. The min and max keep the bounds ordered for a negative time as
    // well.
    m_FadeTimer->m_Time = std::clamp(m_FadeTimer->m_Time, std::min(0, m_CheckTime), std::max(0, m_CheckTime));
    if (!m_CheckImage) return;
    CColor color = m_CheckImage->GetColor();
    // At time 150 of 300 the ratio is 0.5, and 127.5 is truncated to alpha 127.
    const float k = static_cast<float>(m_FadeTimer->m_Time) / static_cast<float>(m_CheckTime);
    color.alpha = static_cast<uint16_t>(std::clamp(TruncToInt(k * 255), 0, 255));
    m_CheckImage->SetColor(color);
}

void CCheckboxWidget::Draw(CRenderer& renderer) {
    const bool inactive = (m_Flags & kWidgetInactive) != 0;
    const CImageWidgetPtr* main = nullptr;
    const CImageWidgetPtr* counterpart = nullptr;
    // The pair that may be swapped is the box while unchecked and the mark while checked. In the
    // indeterminate state both pointers stay null and the images remain as SetIndeterminate left
    // them.
    if (m_CheckState == Unchecked) {
        main = inactive ? &m_GrayBoxImage : &m_BoxImage;
        counterpart = inactive ? &m_BoxImage : &m_GrayBoxImage;
    } else if (m_CheckState == Checked) {
        main = inactive ? &m_GrayCheckImage : &m_CheckImage;
        counterpart = inactive ? &m_CheckImage : &m_GrayCheckImage;
    }
    // Swaps only if the wanted image has a texture; otherwise the counterpart stays visible and
    // the check box does not lose its picture.
    if (main && *main && (*main)->GetSprite().GetTexture() && ((*main)->GetFlags() & kWidgetHidden)) {
        Show(*main, true);
        Show(*counterpart, false);
    }
    CWidget::Draw(renderer);
}

// ---- pointer -----------------------------------------------------------------

bool CCheckboxWidget::OnMouseMove(const CPoint& point, int modifiers, bool broadcast) {
    CWidget::OnMouseMove(point, modifiers, broadcast);
    const CVector2 size = GetSize();
    const bool outside = point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y;
    if (broadcast && outside) {
        // m_Over limits the parent to one message per crossing, however many moves arrive on the
        // same side.
        if (m_Over) {
            m_Over = 0;
            SendToParent("lost_over");
        }
        return false;
    }
    if (!m_Over) {
        m_Over = 1;
        SendToParent("overed");
    }
    return true;
}

bool CCheckboxWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    CWidget::OnMouseDown(point, button, modifiers, broadcast);
    if (broadcast) return false;
    // IsChecked is false for the indeterminate state too, so a press there leads to Checked. The
    // sounds below follow the state after the toggle.
    SetChecked(!IsChecked(), true);
    PlayWidgetSound(m_SoundOnCheck);
    PlayWidgetSound(IsChecked() ? m_SoundOnCheckTrue : m_SoundOnCheckFalse);
    return true;
}

// ---- settings ----------------------------------------------------------------

void CCheckboxWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    // Takes out the parts of an earlier load or of the constructor before the pointers are
    // overwritten; afterwards they could no longer be named for removal.
    for (const CWidgetPtr& part : {CWidgetPtr(m_Label), CWidgetPtr(m_BoxImage), CWidgetPtr(m_CheckImage),
                                   CWidgetPtr(m_GrayCheckImage), CWidgetPtr(m_GrayBoxImage)})
        RemoveChild(part);
    RemoveDeadChildren();

    const core::CSettingsGroup& look = FindTemplate(templates, "checkbox_template", element);
    look.ReadFloat("indent", m_Indent);
    look.GetFixedString("sound_on_check", m_SoundOnCheck);
    look.GetFixedString("sound_on_check_true", m_SoundOnCheckTrue);
    look.GetFixedString("sound_on_check_false", m_SoundOnCheckFalse);
    auto image = [&look](const char* key) {
        return CImageWidgetPtr(new CImageWidget(look.GetValue(key).c_str(), CPooledString(), 0, 0));
    };
    m_BoxImage = image("box_image");
    m_CheckImage = image("check_image");
    m_GrayBoxImage = image("gray_box_image");
    m_GrayCheckImage = image("gray_check_image");
    m_Label = new CLabelWidget(core::CFontManager::GetInstance().FindFont(look.GetValue("font").c_str()),
                               element.GetWString("text"), CPooledString(), 0, 0);
    m_Label->SetJustification(-1, 0);

    // Any other value, including a missing one, keeps the current side.
    const std::string& location = look.GetValue("text_loc");
    if (location == "left") m_TextLocation = TextLeft;
    if (location == "right") m_TextLocation = TextRight;
    UpdateLayout();

    // The fraction is dropped, so a value below 1 such as 0.9 becomes 0 and turns fading off.
    if (look.HasValue("check_time")) m_CheckTime = TruncToInt(look.GetFloat("check_time"));
    if (m_CheckTime != 0) m_FadeTimer->Pause(false);

    AddParts();
    // Fires the event even when the loaded state is unchecked.
    SetChecked(element.GetBool("checked"), true);
    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
