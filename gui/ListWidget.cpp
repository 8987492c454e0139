/*
 * Keeps a column of text labels, tracks the hovered and the selected one, and scrolls them by
 * whole-line values of a bar. A change of lines or size goes through RefreshScroll, which decides
 * whether the bar shows and sets the back image's width; LayoutLines takes the line width from
 * that image, so it has to run afterwards. Scrolling comes back as a message from the bar, which
 * sets the pixel offset shared by layout and hit test. Colours are derived from the two indices in
 * RefreshColors. The font must be set before lines are added.
 */
#include "gui/ListWidget.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "core/Settings.h"
#include "core/TextConversion.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"

namespace bf::gui {

namespace {

// Joined to whatever mask the caller passes, so a list cannot be made without these events.
constexpr uint32_t kListEvents = kEventMouseMove | kEventMouseUp;
constexpr uint32_t kAnchorAll = kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom;
constexpr uint32_t kBarAnchors = kAnchorRight | kAnchorTop | kAnchorBottom;

} // namespace

CListWidget::CListWidget() : CListWidget(CSprite(), nullptr, nullptr, CPooledString(), 0, 0) {}

CListWidget::CListWidget(const CSprite& back, const CScrollWidgetPtr& scrollBar, graphics::CFont* font,
                         const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask | kListEvents), m_ScrollBar(scrollBar),
      m_BackImage(new CImageWidget(back, CPooledString(), 0, 0)), m_Font(font) {
    const CVector2 backSize = m_BackImage->GetSize();
    const CVector2 barSize = m_ScrollBar ? m_ScrollBar->GetSize() : CVector2(0, 0);
    if (m_ScrollBar) m_ScrollBar->AddFlags(kWidgetHidden | kWidgetInactive);
    // The initializer list has already made the back image, which SetSize may touch through the
    // scroll refresh. AttachParts needs the size set here.
    SetSize(backSize.x + barSize.x, std::max(backSize.y, barSize.y));
    AttachParts();
}

CListWidget::~CListWidget() = default;

void CListWidget::AttachParts() {
    CSprite& sprite = m_BackImage->GetSprite();
    // The new flags are joined to those the sprite has already.
    sprite.SetFlags(sprite.GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
    m_BackImage->SetAnchors(kAnchorAll);
    // The back image gives up the bar's width first, and its new width is then the bar's x: 200
    // less a bar of 16 puts the bar at 184. The refresh at the end may widen the image again when
    // the bar is not needed.
    m_BackImage->SetSize(m_Size.x - GetScrollBarWidth(), m_Size.y);
    AddChild(m_BackImage);
    if (m_ScrollBar) {
        m_ScrollBar->SetValue(0);
        m_ScrollBar->SetAnchors(kBarAnchors);
        m_ScrollBar->SetPosition(m_BackImage->GetSize().x, 0);
        m_ScrollBar->SetSize(m_ScrollBar->GetSize().x, m_Size.y);
        AddChild(m_ScrollBar);
    }
    RefreshScroll();
}

// ---- lines ---------------------------------------------------------------------

float CListWidget::LineHeight() const {
    // Reads m_Font without a test, so callers check it first. A pixel height of 14 with label
    // insets of 2 and 3 gives 19.
    return static_cast<float>(m_Font->GetPixelHeight()) + m_LabelInsets.top + m_LabelInsets.bottom;
}

float CListWidget::VisibleLineCount() const {
    const CWidgetInsets insets = GetInsets();
    // A fraction on purpose of the comparison in RefreshScroll: 100 of inner height at 19 a line
    // is about 5.26 lines.
    return (m_Size.y - insets.top - insets.bottom) / LineHeight();
}

void CListWidget::AddString(const std::u16string& text) {
    if (!m_Font) return;
    CLabelWidgetPtr line(new CLabelWidget(m_Font, text, CPooledString(), 0, 0));
    line->SetJustification(m_AlignH, m_AlignV);
    m_Lines.push_back(line);
    // A new line takes its state colour at once, not at the next move.
    RefreshColors();
    RefreshScroll();
}

void CListWidget::ResetOverLine() {
    // The index is looked up in m_Lines, so this has to run before lines are erased or cleared.
    if (m_OverIndex >= 0 && m_OverIndex < GetCount()) m_Lines[m_OverIndex]->SetColor(GetStateColor(ColorNormal));
    m_OverIndex = -1;
}

void CListWidget::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return;
    if (index == m_OverIndex) ResetOverLine();
    m_Lines.erase(m_Lines.begin() + index);
    if (m_OverIndex > index) --m_OverIndex;
    // Removing the selected line leaves no selection. Removing one above it lowers the index so
    // that it names the same line, 4 becoming 3, and the parent is told in that case too.
    if (index == m_SelectedIndex)
        SetSelectedIndex(-1, true);
    else if (index < m_SelectedIndex)
        SetSelectedIndex(m_SelectedIndex - 1, true);
    else if (m_SelectedIndex >= GetCount())
        SetSelectedIndex(GetCount() - 1, true);
    RefreshScroll();
}

void CListWidget::Clear() {
    // Must come before the lines go, as it recolours the hovered one.
    ResetOverLine();
    m_Lines.clear();
    RefreshScroll();
}

std::u16string CListWidget::GetString(int index) const {
    return index >= 0 && index < GetCount() ? m_Lines[index]->GetText() : std::u16string();
}

void CListWidget::SetString(int index, const std::u16string& text) {
    if (index >= 0 && index < GetCount()) m_Lines[index]->SetText(text);
}

int CListWidget::FindString(const std::u16string& text) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_Lines[i]->GetText() == text) return i;
    return -1;
}

void CListWidget::SetSelectedIndex(int index, bool notify) {
    // Only the upper end is tested; a negative index is stored and matches no line.
    if (index >= GetCount()) return;
    m_SelectedIndex = index;
    // Colours are brought up to date before the event, so a handler in the parent sees the new
    // state.
    RefreshColors();
    if (notify) OnLineSelected();
}

void CListWidget::OnLineSelected() { SendToParent("line_selected"); }

void CListWidget::SetLineJustification(int horizontal, int vertical) {
    m_AlignH = horizontal;
    m_AlignV = vertical;
    for (const CLabelWidgetPtr& line : m_Lines) line->SetJustification(horizontal, vertical);
}

CColor CListWidget::GetStateColor(int key) const {
    const auto found = m_StateColors.find(key);
    return found != m_StateColors.end() ? found->second : CColor::FromArgb(0);
}

const CLabelWidgetPtr* CListWidget::SelectedLine() const {
    // Points into m_Lines, so the result holds only until a line is added or removed.
    return m_SelectedIndex >= 0 && m_SelectedIndex < GetCount() ? &m_Lines[m_SelectedIndex] : nullptr;
}

void CListWidget::RefreshColors() {
    // Every line is coloured anew, so the callers need not remember which line lost the hover or
    // the selection.
    for (int i = 0; i < GetCount(); ++i) {
        const int key = i == m_OverIndex ? ColorOver : i == m_SelectedIndex ? ColorSelected : ColorNormal;
        m_Lines[i]->SetColor(GetStateColor(key));
    }
}

// ---- scrolling and layout ------------------------------------------------------

void CListWidget::SetScrollPos(float value) {
    // Does not touch m_ScrollOffset; the lines follow when the bar's "value_changed" reaches
    // OnMessage.
    if (m_ScrollBar && !(m_ScrollBar->GetFlags() & kWidgetInactive)) m_ScrollBar->SetValue(value);
}

float CListWidget::GetScrollPos() const {
    return m_ScrollBar && !(m_ScrollBar->GetFlags() & kWidgetInactive) ? m_ScrollBar->GetValue() : 0;
}

void CListWidget::RefreshScroll() {
    if (!m_ScrollBar || !m_Font) return;
    if (m_Lines.empty()) {
        // Without lines the offset is cleared directly, not left to a message from the bar.
        m_ScrollOffset = 0;
        m_ScrollBar->SetValue(0);
        m_ScrollBar->SetTotalSize(0);
    }
    const float visible = VisibleLineCount();
    const float count = static_cast<float>(GetCount());
    // Both numbers are in lines. With 5.26 visible, 5 lines hide the bar and 6 show it; equal
    // numbers take the second branch and show it.
    if (visible > count) {
        m_ScrollBar->AddFlags(kWidgetHidden | kWidgetInactive);
        m_BackImage->SetSize(m_Size.x, m_BackImage->GetSize().y);
        // Every line fits: the bar keeps no room to scroll, so neither it
        // nor the wheel can move the lines out of sight while it is hidden.
        m_ScrollBar->SetTotalSize(count);
        m_ScrollBar->SetPageSize(count);
        if (m_ScrollBar->GetValue() != 0) m_ScrollBar->SetValue(0);
    } else {
        m_BackImage->SetSize(m_Size.x - GetScrollBarWidth(), m_BackImage->GetSize().y);
        m_ScrollBar->RemoveFlags(kWidgetHidden | kWidgetInactive);
        m_ScrollBar->SetTotalSize(count);
        // A line cut off at the bottom does not count towards the page: 5.26 becomes 5.
        m_ScrollBar->SetPageSize(std::trunc(visible));
    }
    LayoutLines();
}

void CListWidget::LayoutLines() {
    if (!m_Font) return;
    const CWidgetInsets own = GetInsets();
    CWidgetInsets insets = m_LabelInsets;
    // The list's side insets go into the labels, which start at x 0 and span the back image. Its
    // top inset goes into the position instead, so it is not added to every line.
    insets.left += own.left;
    insets.right += own.right;
    const float height = LineHeight();
    for (int i = 0; i < GetCount(); ++i) {
        const CLabelWidgetPtr& line = m_Lines[i];
        line->SetInsets(insets);
        line->SetSize(m_BackImage->GetSize().x, height);
        line->SetPosition(0, own.top + static_cast<float>(i) * height - m_ScrollOffset);
    }
}

void CListWidget::OnMessage(const char* message, CBaseWidget* sender) {
    CWidget::OnMessage(message, sender);
    // The sender is compared by address, so the same message from another child does not scroll
    // the lines.
    if (m_Font && m_ScrollBar && sender == m_ScrollBar.get() && strcasecmp(message, "value_changed") == 0) {
        // The bar counts lines and the offset is in pixels: a value of 2 at 19 a line gives 38. A
        // negative value counts as 0.
        m_ScrollOffset = std::max(m_ScrollBar->GetValue() * LineHeight(), 0.0f);
        LayoutLines();
    }
}

// ---- size ----------------------------------------------------------------------

void CListWidget::SetSize(float width, float height) {
    CWidget::SetSize(width, height);
    // RefreshScroll returns early without a bar, so the lines are laid out here for that case.
    // With a bar and a font it lays them out again, using the final width of the back image.
    LayoutLines();
    RefreshScroll();
}

CVector2 CListWidget::GetPreferredSize() const {
    const CWidgetInsets insets = GetInsets();
    float widest = 0;
    for (const CLabelWidgetPtr& line : m_Lines) widest = std::max(widest, line->GetPreferredSize().x);
    // The bar's width is reserved even while it is hidden, so the preferred width does not jump
    // when it appears.
    const CVector2 bar = m_ScrollBar ? m_ScrollBar->GetPreferredSize() : CVector2(0, 0);
    const CVector2 back = TextureSize(m_BackImage);
    float height = std::max(back.y, bar.y);
    // Five lines of 19 with insets of 4 above and below ask for 103. The number of lines actually
    // held plays no part.
    if (m_Font) height = std::max(height, insets.top + static_cast<float>(m_ListHeight) * LineHeight() + insets.bottom);
    return CVector2(std::max(widest + bar.x + insets.left + insets.right, back.x), height);
}

// ---- pointer -------------------------------------------------------------------

int CListWidget::LineAt(const CPoint& point) const {
    // Only the inner rectangle shows lines: a line scrolled under an inset
    // is out of sight and cannot be hit. The row is tested where it is
    // drawn; across, the row starts at the left inset, as its fill does.
    const CWidgetInsets insets = GetInsets();
    const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    // The top edge belongs to the area and the bottom edge does not. There is no test for the
    // right side here; the line's quad settles it.
    if (x < insets.left || y < insets.top || y >= m_Size.y - insets.bottom) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (m_Lines[i]->GetBoundingQuad().Contains(x - insets.left, y)) return i;
    return -1;
}

bool CListWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    if (CWidget::OnMouseDown(point, button, modifiers, broadcast)) return true;
    // A press in the column of a visible bar that no child took is reported as unhandled and
    // selects nothing.
    if (m_ScrollBar && !(m_ScrollBar->GetFlags() & kWidgetHidden) &&
        static_cast<float>(point.x) >= m_BackImage->GetSize().x)
        return false;
    // A press below the last line keeps the selection but is still consumed.
    const int hit = LineAt(point);
    if (hit >= 0) {
        PlayWidgetSound(m_SelectSound);
        SetSelectedIndex(hit, true);
    }
    RefreshColors();
    return true;
}

bool CListWidget::OnMouseMove(const CPoint& point, int modifiers, bool broadcast) {
    const bool children = CWidget::OnMouseMove(point, modifiers, broadcast);
    // A point outside the lines gives -1, and the recolouring then drops the highlight.
    m_OverIndex = LineAt(point);
    RefreshColors();
    // In the broadcast pass the list only reports what its children answered; a direct move it
    // claims for itself.
    return broadcast ? children : true;
}

bool CListWidget::OnMouseWheel(const CPoint& point, int notches, int modifiers, bool broadcast) {
    if (CWidget::OnMouseWheel(point, notches, modifiers, broadcast)) return true;
    if (!m_ScrollBar) return false;
    // Lets the wheel scroll while the pointer is over the lines. The bar's answer is not used: a
    // list with a bar consumes the wheel even when the bar is hidden.
    m_ScrollBar->OnMouseWheel(point, notches, modifiers, broadcast);
    return true;
}

// ---- drawing -------------------------------------------------------------------

void CListWidget::Draw(CRenderer& renderer) {
    CWidget::Draw(renderer);
    const CWidgetInsets insets = GetInsets();
    // The line area stops short of a visible bar: a width of 200 with a right inset of 4 and a bar
    // of 16 gives 180.
    float right = m_Size.x - insets.right;
    if (m_ScrollBar && !(m_ScrollBar->GetFlags() & kWidgetHidden)) right -= m_ScrollBar->GetPreferredSize().x;
    renderer.PushClip(CQuad::FromRect(insets.left, insets.top, right - insets.left,
                                      m_Size.y - insets.bottom - insets.top));
    // Filled before the texts so that they lie on top. The shift by the left inset matches the one
    // LineAt takes off the pointer.
    if (const CLabelWidgetPtr* selected = SelectedLine())
        renderer.FillQuad((*selected)->GetBoundingQuad().Translated(CVector2(insets.left, 0)),
                          GetStateColor(ColorSelection));
    for (const CLabelWidgetPtr& line : m_Lines) line->Render(renderer);
}

// ---- settings ------------------------------------------------------------------

void CListWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    // The look supplies the appearance; the list height, the strings and the selected index come
    // from the element itself.
    const core::CSettingsGroup& look = FindTemplate(templates, "list_template", element);
    look.GetFixedString("sound_on_select", m_SelectSound);
    SetInsets(ReadInsetsGroup(look, "insets"));
    // Without such a group the label insets keep their present value.
    if (look.FindNamedChild("label_insets") || look.FindChild("label_insets"))
        m_LabelInsets = ReadInsetsGroup(look, "label_insets");
    // Indexed by ColorKey, so the order must match that enum.
    static const char* const kColorKeys[] = {"color_text_normal", "color_text_selected", "color_text_over",
                                             "color_selection"};
    for (int key = ColorNormal; key <= ColorSelection; ++key) SetStateColor(key, look.GetColor(kColorKeys[key]));
    // Needed before the strings below, because AddString drops every text while there is no font.
    m_Font = core::CFontManager::GetInstance().FindFont(look.GetValue("font").c_str());
    SetListHeight(element.GetInt("list_height"));

    if (m_ScrollBar) RemoveChild(m_ScrollBar);
    RemoveChild(m_BackImage);
    RemoveDeadChildren();
    // A look without "scroll_template" leaves the list without a bar. The old back image, though
    // detached, stays referenced until it is replaced, since AddString can still resize it through
    // RefreshScroll.
    m_ScrollBar.reset();
    if (!look.GetValue("scroll_template").empty()) {
        m_ScrollBar = new CScrollWidget();
        m_ScrollBar->LoadFromSettings(look, templates);
        m_ScrollBar->AddFlags(kWidgetHidden | kWidgetInactive);
        m_ScrollBar->SetMouseWheelFactor(1);
        // The bar's values are lines, so a button step of 1 is one line.
        if (m_Font) m_ScrollBar->SetButtonValue(1);
    }
    // The strings are appended; lines the list already holds stay in front of them.
    for (const core::CSettingsGroup* child = element.GetChild("strings").FindFirstChild(); child;
         child = child->FindNextSibling())
        if (std::strcmp(child->GetName().GetText(), "string") == 0) AddString(AnsiToWide(child->GetValue("text")));
    m_BackImage = new CImageWidget(look.GetValue("background").c_str(), CPooledString(), 0, 0);
    const std::string& justification = look.GetValue("justification");
    // Applied to the lines just added as well as kept for later ones.
    if (!justification.empty())
        SetLineJustification(SideWord(justification, "left", "right"), SideWord(justification, "top", "bottom"));

    // Font, bar, lines and back image all enter this size, so it is asked for only once they are
    // in place.
    const CVector2 preferred = GetPreferredSize();
    SetSize(preferred.x, preferred.y);
    AttachParts();
    // Comes after the strings, as an index at or past the count would be ignored: 2 needs at least
    // three lines.
    SetSelectedIndex(element.GetInt("selected"), true);
    CWidget::LoadFromSettings(element, templates);
}

} // namespace bf::gui
