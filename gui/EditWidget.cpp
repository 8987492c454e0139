/*
 * An editable text field that holds its text, a caret index, a selection and an undo history.
 * Edits from typing, keys, paste and undo work on a copy of the text and hand it to Commit, which
 * limits it, records it, repairs the selection, places the caret and notifies the parent. Mouse
 * and arrow keys go through SetCaretPos and SetSelection instead. Indexes and pixels are converted
 * by the measuring text render against GetTextRect, which moves with the scroll bars, so positions
 * must be measured again after scrolling. Code that extends a selection must note which end the
 * caret is on before moving it.
 */
#include "gui/EditWidget.h"

#include <algorithm>
#include <strings.h>

#include "core/Settings.h"
#include "core/SystemServices.h"
#include "core/TextConversion.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"
#include "gui/CursorManager.h"
#include "gui/TextCharClasses.h"

namespace bf::gui {

namespace {

// Added to whatever mask the constructor is given, since selecting by drag needs both the moves
// and the release.
constexpr uint32_t kEditEvents = kEventMouseMove | kEventMouseUp;
constexpr uint32_t kAnchorAll = kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom;
constexpr int kShift = 0x1;
constexpr int kCtrl = 0x2;

// Shared by all edit widgets. It gates Ctrl+C, Ctrl+V and Ctrl+X, and the copy that Delete makes
// of a selection.
bool g_ClipboardEnabled = false;

std::u16string& ExcludedChars() {
    static std::u16string characters;
    return characters;
}

// Signed, so lengths compare directly with caret indexes, which may be -1 before clamping.
int Length(const std::u16string& text) { return static_cast<int>(text.size()); }

bool IsWordBreak(char16_t c) { return c == u' ' || IsTextPunct(c); }

} // namespace

// ---- undo history ------------------------------------------------------------

void CEditUndoHistory::Push(const std::u16string& text) {
    // m_Position counts the entries up to and including the current text, so the current one is at
    // m_Position - 1. Pushing that same text again does nothing, which lets Undo and Redo results
    // pass through Commit without cutting off the entries still to be redone.
    if (!m_Entries.empty() && m_Position >= 1 && m_Entries[m_Position - 1] == text) return;
    // A new text drops what could be redone: after "a", "ab", "abc" and one undo, pushing "abx"
    // leaves "a", "ab", "abx" with position 3.
    m_Entries.erase(m_Entries.begin() + std::min<size_t>(m_Position, m_Entries.size()), m_Entries.end());
    // Checked before the push, so the history holds up to m_Limit + 1 texts: the current one and
    // m_Limit steps back.
    if (m_Entries.size() > m_Limit) m_Entries.pop_front();
    m_Entries.push_back(text);
    m_Position = static_cast<uint32_t>(m_Entries.size());
}

// Needs an entry before the current one, so the caller asks CanUndo first; at position 1 the index
// would fall below zero.
std::u16string CEditUndoHistory::Undo() {
    --m_Position;
    return m_Entries[m_Position - 1];
}

// Returns the entry just after the current one and makes it current. Only valid while m_Position
// is below the number of entries, hence the CanRedo check in the caller.
std::u16string CEditUndoHistory::Redo() { return m_Entries[m_Position++]; }

// ---- construction ------------------------------------------------------------

void CEditWidget::SetClipboardEnabled(bool enabled) { g_ClipboardEnabled = enabled; }
bool CEditWidget::IsClipboardEnabled() { return g_ClipboardEnabled; }
void CEditWidget::SetExcludedChars(const std::u16string& characters) { ExcludedChars() = characters; }

CEditWidget::CEditWidget()
    : CEditWidget(CSprite(), CSprite(), std::u16string(), nullptr, CWidgetInsets(), CPooledString(), 0, 0) {}

CEditWidget::CEditWidget(const CSprite& back, const CSprite& caret, const std::u16string& text, graphics::CFont* font,
                         const CWidgetInsets& insets, const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask | kEditEvents), m_Font(font), m_Text(text),
      m_BackImage(new CImageWidget(back, CPooledString(), 0, 0)),
      m_CaretImage(new CImageWidget(caret, CPooledString(), 0, 0)) {
    // Index 0 is the text, 1 the selected text and 2 the selection's background.
    m_Colors[0] = CColor::FromArgb(0xFFFFFFFF);
    m_Colors[1] = CColor::FromArgb(0xFF404040);
    m_Colors[2] = CColor::FromArgb(0xFFC0C0C0);
    m_Insets = insets;
    // Measured before the back image is set to zero size, or the sprite's own size would be lost
    // from the result.
    const CVector2 size = FittedSize(m_BackImage->GetSize());
    m_BackImage->SetSize(0, 0);
    AttachImages();
    SetSize(size.x, size.y);
    SetCaretPos(0, true);
}

CEditWidget::~CEditWidget() = default;

// Grows a size until the text and its insets fit, and never shrinks it: a width of 80 with text
// 100 wide and insets of 4 on each side becomes 108. Without a font there is nothing to measure
// and the size comes back unchanged.
CVector2 CEditWidget::FittedSize(CVector2 size) const {
    if (!m_Font) return size;
    const CWidgetInsets insets = GetInsets();
    size.x = std::max(size.x, static_cast<float>(m_Font->GetTextWidth(m_Text)) + insets.left + insets.right);
    size.y = std::max(size.y, static_cast<float>(m_Font->GetPixelHeight()) + insets.top + insets.bottom);
    return size;
}

void CEditWidget::AttachImages() {
    CSprite& sprite = m_BackImage->GetSprite();
    sprite.SetFlags(sprite.GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
    m_BackImage->SetAnchors(kAnchorAll);
    AddChild(m_BackImage);
    // The caret stays hidden until SetFocused(true) clears the flag.
    m_CaretImage->AddFlags(kWidgetHidden);
    AddChild(m_CaretImage);
}

void CEditWidget::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    CWidget::LoadFromSettings(element, templates);
    // The element supplies the text, the limit and the bar switches; fonts, colours, images and
    // insets come from the template found here.
    const core::CSettingsGroup& look = FindTemplate(templates, "edit_template", element);
    m_Font = core::CFontManager::GetInstance().FindFont(look.GetValue("font").c_str());
    m_Text = AnsiToWide(element.GetValue("text"));
    element.ReadUInt("max_chars", m_MaxChars);
    element.ReadBool("multiline", m_Multiline);
    const std::string& justification = look.GetValue("justification");
    // Matches a substring, with left tested first. A value holding none of the three words leaves
    // the alignment as it was.
    if (justification.find("left") != std::string::npos)
        m_AlignH = graphics::kTextLeft;
    else if (justification.find("right") != std::string::npos)
        m_AlignH = graphics::kTextRight;
    else if (justification.find("center") != std::string::npos)
        m_AlignH = graphics::kTextCenter;
    m_Colors[0] = look.GetColor("color_text");
    m_Colors[1] = look.GetColor("color_selected_text");
    m_Colors[2] = look.GetColor("color_selection");
    const core::CSettingsGroup* named = look.FindNamedChild("insets");
    const core::CSettingsGroup& insets = named ? *named : look.GetChild("insets");
    insets.ReadFloat("left", m_Insets.left);
    insets.ReadFloat("top", m_Insets.top);
    insets.ReadFloat("right", m_Insets.right);
    insets.ReadFloat("bottom", m_Insets.bottom);
    m_AlignV = m_Multiline ? graphics::kTextTop : graphics::kTextVCenter;

    // The old images and bars have to leave the child list before their pointers are replaced, so
    // that loading a second time does not leave two sets of children.
    RemoveChild(m_BackImage);
    RemoveChild(m_CaretImage);
    if (m_HorzScroll) RemoveChild(m_HorzScroll);
    if (m_VertScroll) RemoveChild(m_VertScroll);
    RemoveDeadChildren();
    m_HorzScroll.reset();
    m_VertScroll.reset();
    m_CaretImage = new CImageWidget(look.GetValue("cursor_image").c_str(), CPooledString(), 0, 0);
    m_BackImage = new CImageWidget(look.GetValue("back_image").c_str(), CPooledString(), 0, 0);
    const CVector2 back = m_BackImage->GetSize();
    const CVector2 size = FittedSize(CVector2(std::max(m_Size.x, back.x), std::max(m_Size.y, back.y)));
    SetSize(size.x, size.y);
    // The back image is given its full size directly, before AttachImages sets its anchors and
    // adds it.
    m_BackImage->SetSize(size.x, size.y);
    AttachImages();

    const auto makeBar = [&templates](const core::CSettingsGroup& barElement, uint32_t anchors) {
        CScrollWidgetPtr bar(new CScrollWidget());
        bar->LoadFromSettings(barElement, templates);
        bar->SetValue(0);
        bar->SetButtonValue(20);
        bar->SetAnchors(anchors);
        return bar;
    };
    if (element.GetBool("horz_scroll"))
        m_HorzScroll = makeBar(look.GetChild("horizontal_scroll"), kAnchorLeft | kAnchorRight | kAnchorBottom);
    if (element.GetBool("vert_scroll"))
        m_VertScroll = makeBar(look.GetChild("vertical_scroll"), kAnchorRight | kAnchorTop | kAnchorBottom);
    // Each bar is shortened by the other's thickness so they do not overlap in the corner. In a
    // 200 x 100 field with bars 16 thick, the horizontal one sits at (0, 84) and is 184 wide, the
    // vertical one sits at (184, 0) and is 84 high. A missing bar counts as 0.
    const float barWidth = m_VertScroll ? m_VertScroll->GetSize().x : 0;
    const float barHeight = m_HorzScroll ? m_HorzScroll->GetSize().y : 0;
    if (m_HorzScroll) {
        m_HorzScroll->SetPosition(0, m_Size.y - barHeight);
        m_HorzScroll->SetSize(m_Size.x - barWidth, barHeight);
        AddChild(m_HorzScroll);
    }
    if (m_VertScroll) {
        m_VertScroll->SetPosition(m_Size.x - barWidth, 0);
        m_VertScroll->SetSize(barWidth, m_Size.y - barHeight);
        AddChild(m_VertScroll);
    }
    // The loaded text was stored without Commit, so this function adds no undo step and sends no
    // "text_changed" for it.
    SetCaretPos(Length(m_Text), true);
    m_CaretImage->AddFlags(kWidgetHidden);
}

// ---- text, selection and caret -------------------------------------------------

void CEditWidget::Commit(const std::u16string& text, int caret) {
    m_Text = text;
    // Cut before the push, so the history holds the text as it was really kept. A limit of 0 means
    // no limit.
    if (m_MaxChars != 0 && m_Text.size() > m_MaxChars) m_Text.resize(m_MaxChars);
    m_Undo.Push(m_Text);
    // A selection left from the old text never reaches past the new one.
    m_SelStart = std::clamp(m_SelStart, 0, Length(m_Text));
    // m_SelStart is already in range here, so using it as the lower bound keeps the selection
    // ordered.
    m_SelEnd = std::clamp(m_SelEnd, m_SelStart, Length(m_Text));
    // Runs while the bars still have the old text's extent; OnChar and Paste therefore place the
    // caret once more afterwards.
    SetCaretPos(caret, true);
    UpdateScrollBars();
}

void CEditWidget::SetText(const std::u16string& text) { Commit(text, Length(text)); }

// Keeps the caret index, so a caller whose edit moves the caret must set m_CaretPos first.
void CEditWidget::ApplyText(const std::u16string& text) { Commit(text, m_CaretPos); }

// Takes the ends in either order, so (5, 2) selects 2 to 5, with the end exclusive. It also keeps
// the rule that the caret sits on one end of the selection, which DeleteSelection and the
// extending code rely on: a caret elsewhere is moved to the end.
void CEditWidget::SetSelection(int start, int end) {
    start = std::clamp(start, 0, Length(m_Text));
    end = std::clamp(end, 0, Length(m_Text));
    if (end < start) std::swap(start, end);
    m_SelStart = start;
    m_SelEnd = end;
    if (m_CaretPos != start && m_CaretPos != end) SetCaretPos(end, true);
}

void CEditWidget::SetTextColor(int index, const CColor& color) {
    if (index >= 0 && index < 3) m_Colors[index] = color;
}

void CEditWidget::SetJustification(int horizontal) {
    if (horizontal == -1) m_AlignH = graphics::kTextLeft;
    if (horizontal == 0) m_AlignH = graphics::kTextCenter;
    if (horizontal == 1) m_AlignH = graphics::kTextRight;
}

// The rectangle the text is laid out in, in the widget's coordinates. Scrolling shifts its origin
// but not its size: an inset of 4 with the bar at 30 gives x = -26. The room taken by the bars is
// left out of the width and height.
CRect CEditWidget::GetTextRect() const {
    const CWidgetInsets insets = GetInsets();
    const float x = insets.left - (m_HorzScroll ? m_HorzScroll->GetValue() : 0);
    const float y = insets.top - (m_VertScroll ? m_VertScroll->GetValue() : 0);
    const float width = m_Size.x - insets.left - insets.right - (m_VertScroll ? m_VertScroll->GetSize().x : 0);
    const float height = m_Size.y - insets.top - insets.bottom - (m_HorzScroll ? m_HorzScroll->GetSize().y : 0);
    return CRect(TruncToInt(x), TruncToInt(y), TruncToInt(width), TruncToInt(height));
}

// Measures the character the caret is drawn against. Normally that is the one before the caret,
// and the caret goes on its right edge. At the start of the text or of a line it is the one after,
// on its left edge. For "ab\n" with the caret at 3 no such character exists, so a line break is
// appended and measured at index 3; callers must therefore pass a copy.
bool CEditWidget::CaretCharRect(std::u16string& text, CRect& rect, bool& before) const {
    int index = m_CaretPos - 1;
    before = true;
    if (m_CaretPos == 0 || text[m_CaretPos - 1] == u'\n') {
        index = m_CaretPos;
        before = false;
        if (m_CaretPos == Length(text)) text.push_back(u'\n');
    }
    return graphics::GetMeasuringTextRender().GetCharRect(m_Font, text.c_str(), GetTextRect(), TextFlags(),
                                                           Length(text), index, rect);
}

void CEditWidget::SetCaretPos(int index, bool scroll) {
    m_CaretPos = std::clamp(index, 0, Length(m_Text));
    if (!m_Font) {
        m_CaretImage->SetPosition(0, 0);
        return;
    }
    const CVector2 caret = m_CaretImage->GetSize();
    CRect rect;
    // Empty text has no character to measure, so a space stands in to give the caret its line
    // position.
    if (m_Text.empty()) {
        graphics::GetMeasuringTextRender().GetCharRect(m_Font, u" ", GetTextRect(), TextFlags(), 1, 0, rect);
        m_CaretImage->SetPosition(static_cast<float>(rect.x) - caret.x / 2,
                                  static_cast<float>(rect.y + rect.height / 2) - caret.y / 2);
        return;
    }
    std::u16string text = m_Text;
    bool before = true;
    CaretCharRect(text, rect, before);
    if (scroll) {
        const CWidgetInsets insets = GetInsets();
        const CRect area = GetTextRect();
        // The character's place inside the visible text area.
        const int x = rect.x - TruncToInt(insets.left), y = rect.y - TruncToInt(insets.top);
        // Each bar brings the character into view along its axis.
        const auto follow = [this](CScrollWidget* bar, int at, int extent, int visible) {
            // Scrolls by just the amount that is out of view: at -15 with the bar at 40 gives 25,
            // and at 190 with extent 10 and 180 visible adds 20. Caret 0 returns the bar to its
            // start.
            if (!bar) return;
            if (m_CaretPos == 0)
                bar->SetValue(0);
            else if (at < 0)
                bar->SetValue(bar->GetValue() + static_cast<float>(at));
            else if (at + extent > visible)
                bar->SetValue(bar->GetValue() + static_cast<float>(at + extent - visible));
        };
        follow(m_HorzScroll.get(), x, rect.width, area.width);
        follow(m_VertScroll.get(), y, rect.height, area.height);
        // Moving the bars has shifted the text rectangle, so the rectangle measured above is out
        // of date. The copy is renewed because the first call may have added a line break to it.
        text = m_Text;
        CaretCharRect(text, rect, before);
    }
    const int x = rect.x + (before ? rect.width : 0);
    m_CaretImage->SetPosition(static_cast<float>(x) - caret.x / 2,
                              static_cast<float>(rect.y + rect.height / 2) - caret.y / 2);
}

int CEditWidget::CaretIndexAtPoint(const CPoint& point) const {
    if (!m_Font || m_Text.empty()) return 0;
    const CWidgetInsets insets = GetInsets();
    // Takes off the insets and adds the scroll, which gives a point relative to the start of the
    // text.
    const CPoint local(point.x - TruncToInt(insets.left) + (m_HorzScroll ? TruncToInt(m_HorzScroll->GetValue()) : 0),
                       point.y - TruncToInt(insets.top) + (m_VertScroll ? TruncToInt(m_VertScroll->GetValue()) : 0));
    int index = -1;
    bool leftHalf = false, upperHalf = false;
    graphics::GetMeasuringTextRender().HitTest(m_Font, m_Text.c_str(), GetTextRect(), TextFlags(), Length(m_Text),
                                               local, false, index, leftHalf, upperHalf);
    // A hit before the text gives caret 0, and one past it gives the position after the last
    // character.
    if (index < 0 || index >= Length(m_Text)) return index < 0 ? 0 : Length(m_Text);
    // The nearer edge decides: a hit on character 2 gives caret 2 in its left half and 3 in its
    // right half.
    if (leftHalf) return index;
    // Going past the line break would put the caret on the next line, so it stays in front of it.
    if (m_Multiline && m_Text[index] == u'\n') return index;
    return index + 1;
}

void CEditWidget::UpdateScrollBars() {
    // Comes before the early return, so the parent hears of the change even when the field has no
    // bars.
    OnTextChanged();
    if (!m_HorzScroll && !m_VertScroll) return;
    CPoint size;
    const CRect area = GetTextRect();
    graphics::GetMeasuringTextRender().MeasureText(m_Font, m_Text.c_str(), area, TextFlags(), Length(m_Text), size);
    for (auto [bar, total, page] : {std::make_tuple(m_HorzScroll.get(), size.x, area.width),
                                    std::make_tuple(m_VertScroll.get(), size.y, area.height)}) {
        if (!bar) continue;
        // Kept across the two size changes and put back, so that updating the extents does not by
        // itself move the text.
        const float value = bar->GetValue();
        bar->SetTotalSize(static_cast<float>(total));
        bar->SetPageSize(static_cast<float>(page));
        bar->SetValue(value);
    }
}

void CEditWidget::OnTextChanged() { SendToParent("text_changed"); }

void CEditWidget::OnMessage(const char* message, CBaseWidget* sender) {
    CWidget::OnMessage(message, sender);
    // A moved bar shifts the text, so the caret image must follow. Scrolling is off in this call,
    // since bringing the caret into view would undo the user's scroll.
    if (strcasecmp(message, "value_changed") == 0 && sender &&
        (sender == m_HorzScroll.get() || sender == m_VertScroll.get()))
        SetCaretPos(m_CaretPos, false);
}

// ---- focus and mouse -----------------------------------------------------------

void CEditWidget::SetFocused(bool focused) {
    CWidget::SetFocused(focused);
    if (focused)
        m_CaretImage->RemoveFlags(kWidgetHidden);
    else
        m_CaretImage->AddFlags(kWidgetHidden);
    if (!focused) {
        m_Selecting = false;
        // Collapses the selection onto the caret, so a field that regains focus starts without the
        // old range.
        SetSelection(m_CaretPos, m_CaretPos);
    }
    SendToParent(focused ? "got_focus" : "lost_focus");
}

// Moves the end the caret was on and keeps the other as the anchor. With 3 to 7 selected and the
// caret at 7, dragging to 1 calls SetSelection(3, 1), which turns it into 1 to 3; the caret is
// then at the start, and the next move keeps 3 fixed.
void CEditWidget::ExtendSelectionTo(int caret, bool caretWasAtStart) {
    if (caretWasAtStart)
        SetSelection(caret, m_SelEnd);
    else
        SetSelection(m_SelStart, caret);
}

bool CEditWidget::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    if (CWidget::OnMouseDown(point, button, modifiers, broadcast)) return true;
    if (!IsFocused() && m_Parent) m_Parent->SetFocus(this);
    m_Selecting = true;
    // An empty selection may lie away from the caret, so it is brought there to act as the anchor.
    if (!HasSelection()) m_SelStart = m_SelEnd = m_CaretPos;
    // Must be read before SetCaretPos, after which the caret no longer tells which end it was on.
    const bool atStart = m_CaretPos == m_SelStart;
    SetCaretPos(CaretIndexAtPoint(point), true);
    if (modifiers & kShift)
        ExtendSelectionTo(m_CaretPos, atStart);
    else
        SetSelection(m_CaretPos, m_CaretPos);
    return true;
}

bool CEditWidget::OnMouseMove(const CPoint& point, int modifiers, bool broadcast) {
    if (CWidget::OnMouseMove(point, modifiers, broadcast)) return true;
    // The cursor manager goes back to the pointer on each move, so the text cursor has to be
    // requested every time.
    if (!broadcast) CCursorManager::GetInstance().SetCursor(kCursorText);
    if (m_Selecting) {
        const bool atStart = m_CaretPos == m_SelStart;
        SetCaretPos(CaretIndexAtPoint(point), true);
        ExtendSelectionTo(m_CaretPos, atStart);
    }
    return false;
}

bool CEditWidget::OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) {
    if (CWidget::OnMouseUp(point, button, modifiers, broadcast)) return true;
    m_Selecting = false;
    return false;
}

// ---- typing and keys -----------------------------------------------------------

std::u16string CEditWidget::SelectedText() const {
    return m_Text.substr(static_cast<size_t>(m_SelStart), static_cast<size_t>(m_SelEnd - m_SelStart));
}

// Erases from the caller's copy and leaves m_Text alone, so the caller must still pass the copy to
// ApplyText. A caret on the far end is moved to the start first, because its old index would lie
// beyond the erased part.
void CEditWidget::DeleteSelection(std::u16string& text) {
    if (m_CaretPos == m_SelEnd) SetCaretPos(m_SelStart, true);
    text.erase(static_cast<size_t>(m_SelStart), static_cast<size_t>(m_SelEnd - m_SelStart));
    m_SelEnd = m_SelStart;
}

bool CEditWidget::OnChar(char16_t character, int, int, bool) {
    if (!IsTextAlnum(character) && character != u' ' && character != u'\n') return false;
    if (ExcludedChars().find(character) != std::u16string::npos) return false;
    if (character == u'\n' && !m_Multiline) return false;
    // Characters the font cannot show are refused. Space and line break pass without a glyph.
    if (m_Font && character != u'\n' && character != u' ' && !m_Font->FindGlyph(character)) return false;
    std::u16string text = m_Text;
    const bool erased = HasSelection();
    if (erased) DeleteSelection(text);
    // Tested after the selection is erased, so typing over a selection works in a full field: with
    // a limit of 5, replacing "ll" in "hello" by "x" gives "hexo".
    if (m_MaxChars != 0 && text.size() >= m_MaxChars) {
        // The erased selection stays erased.
        if (erased) ApplyText(text);
        return false;
    }
    text.insert(text.begin() + m_CaretPos, character);
    // Advanced before ApplyText, because Commit places the caret at m_CaretPos in the new text.
    m_CaretPos += 1;
    m_SelStart = m_SelEnd = m_CaretPos;
    ApplyText(text);
    // Again now that the bars know the new text's extent.
    SetCaretPos(m_CaretPos, true);
    return true;
}

// Accepts an index out of range, such as -1 from Left at the start, since SetCaretPos clamps it.
// The selection then uses the clamped position: extended with Shift, collapsed without.
void CEditWidget::MoveCaret(int index, bool caretWasAtStart, int modifiers) {
    SetCaretPos(index, true);
    if (modifiers & kShift)
        SetSelection(caretWasAtStart ? m_CaretPos : m_SelStart, caretWasAtStart ? m_SelEnd : m_CaretPos);
    else
        SetSelection(m_CaretPos, m_CaretPos);
}

void CEditWidget::Paste() {
    std::u16string clip;
    if (!bf::GetClipboardText(clip)) return;
    // A single-line field holds no line breaks.
    if (!m_Multiline) clip.erase(std::remove_if(clip.begin(), clip.end(), [](char16_t c) { return c == u'\n' || c == u'\r'; }),
                                 clip.end());
    std::u16string text = m_Text;
    if (HasSelection()) {
        DeleteSelection(text);
    } else if (m_MaxChars != 0 && m_Text.size() >= m_MaxChars) {
        return;
    }
    // Read after DeleteSelection, which may have moved the caret to the start of the erased range.
    const int at = m_CaretPos;
    text.insert(static_cast<size_t>(at), clip);
    SetSelection(at, at);
    // Commit cuts the end of the whole text, not just of the pasted part: with a limit of 6, "XYZ"
    // pasted at 2 into "abcd" gives "abXYZc".
    ApplyText(text);
    SetCaretPos(at + Length(clip), true);
    SetSelection(m_CaretPos, m_CaretPos);
}

void CEditWidget::Cut() {
    std::u16string text = m_Text;
    if (HasSelection()) {
        if (m_CaretPos == m_SelEnd) SetCaretPos(m_SelStart, true);
        // The copy has to come before DeleteSelection, which empties the range. Without a
        // selection the whole text is cut.
        bf::SetClipboardText(SelectedText());
        DeleteSelection(text);
        SetSelection(m_CaretPos, m_CaretPos);
    } else {
        bf::SetClipboardText(m_Text);
        text.clear();
        m_CaretPos = m_SelStart = m_SelEnd = 0;
    }
    ApplyText(text);
}

bool CEditWidget::OnKeyDown(int key, int modifiers, int keyData, bool) {
    const bool ctrl = (modifiers & kCtrl) != 0;
    const int length = Length(m_Text);
    // Noted before any key moves the caret, for the Shift handling in MoveCaret.
    const bool atStart = m_CaretPos == m_SelStart;
    switch (key) {
    case KeyLeft:
    case KeyRight:
    case KeyUp:
    case KeyDown: {
        if (!HasSelection()) m_SelStart = m_SelEnd = m_CaretPos;
        int target = m_CaretPos + (key == KeyLeft ? -1 : key == KeyRight ? 1 : 0);
        if ((key == KeyUp || key == KeyDown) && m_Font && !m_Text.empty()) {
            std::u16string text = m_Text;
            CRect rect;
            bool before = true;
            CaretCharRect(text, rect, before);
            const int pixel = m_Font->GetPixelHeight(), gap = m_Font->GetLineGap();
            CRect last;
            graphics::GetMeasuringTextRender().GetCharRect(m_Font, text.c_str(), GetTextRect(), TextFlags(),
                                                           Length(text), Length(text) - 1, last);
            // Down on the last line goes to the end of the text. The last line is recognised by
            // its final character having the same y as the caret's.
            if (key == KeyDown && last.y == rect.y)
                target = length;
            else {
                // Aims at the middle of the neighbouring line, counted from the top of this one:
                // with a height of 20 and a gap of 4, Up goes to -14 and Down to +34.
                const int dy = key == KeyUp ? -gap - pixel / 2 : pixel + gap + pixel / 2;
                target = CaretIndexAtPoint(CPoint(rect.x + rect.width / 2, rect.y + dy));
            }
        } else if (key == KeyUp || key == KeyDown) {
            target = key == KeyDown ? length : 0;
        }
        MoveCaret(target, atStart, modifiers);
        return true;
    }
    case KeyHome:
    case KeyEnd: {
        if (m_Text.empty()) return false;
        int target = 0;
        if (key == KeyHome) {
            // Lines here end at line breaks only, so wrapping plays no part: in "ab\ncd" with the
            // caret at 5, Home finds the break at 2 and goes to 3.
            for (int i = m_CaretPos - 1; i >= 0; --i)
                if (m_Text[i] == u'\n') {
                    target = i + 1;
                    break;
                }
        } else {
            target = m_CaretPos;
            while (target < length && m_Text[target] != u'\n') ++target;
        }
        MoveCaret(target, atStart, modifiers);
        return true;
    }
    case KeyPageUp:
    case KeyPageDown:
        // Jumps to the start or end of the whole text, whatever the visible height.
        MoveCaret(key == KeyPageUp ? 0 : length, atStart, modifiers);
        return true;
    case KeyBackspace:
    case KeyDelete: {
        std::u16string text = m_Text;
        if (HasSelection()) {
            if (key == KeyDelete && g_ClipboardEnabled)
                bf::SetClipboardText(SelectedText());
            DeleteSelection(text);
            SetSelection(m_CaretPos, m_CaretPos);
        } else if (key == KeyBackspace && m_CaretPos > 0) {
            int from = m_CaretPos - 1;
            // The break that stops the search is erased as well: Ctrl+Backspace at the end of "foo
            // bar" leaves "foo". Ctrl+Delete below stops in front of the break, so at the start of
            // the same text it leaves " bar".
            if (ctrl)
                while (from != 0 && !IsWordBreak(m_Text[from])) --from;
            text.erase(static_cast<size_t>(from), static_cast<size_t>(m_CaretPos - from));
            // Commit keeps the caret index, so it has to be moved back before the text is applied.
            SetCaretPos(from, true);
        } else if (key == KeyDelete && m_CaretPos < length) {
            int to = m_CaretPos + 1;
            if (ctrl)
                while (to < length && !IsWordBreak(m_Text[to])) ++to;
            text.erase(static_cast<size_t>(m_CaretPos), static_cast<size_t>(to - m_CaretPos));
        }
        ApplyText(text);
        return true;
    }
    case KeyEnter:
        // Goes through OnChar so that the length limit, the excluded characters and the replacing
        // of a selection apply to line breaks too.
        if (m_Multiline)
            OnChar(u'\n', modifiers, keyData, false);
        else if (m_Parent)
            m_Parent->SetFocus(this);
        return true;
    default:
        break;
    }
    if (!ctrl) return false;
    switch (key) {
    case 'A':
        if (!m_Text.empty()) {
            m_SelStart = 0;
            m_SelEnd = length;
            // Comes after both ends are set, leaving the caret on the selection's end as
            // SetSelection would.
            SetCaretPos(length, true);
        }
        return true;
    case 'Z':
        // The caret keeps its index and is clamped when the earlier text is shorter.
        if (m_Undo.CanUndo()) ApplyText(m_Undo.Undo());
        return true;
    case 'Y':
        if (m_Undo.CanRedo()) ApplyText(m_Undo.Redo());
        return true;
    case 'C':
    case 'V':
    case 'X':
        // With the clipboard off these keys are reported as not handled.
        if (!g_ClipboardEnabled) return false;
        if (key == 'C')
            bf::SetClipboardText(HasSelection() ? SelectedText()
                                                  : m_Text);
        else if (key == 'V')
            Paste();
        else
            Cut();
        return true;
    default:
        return false;
    }
}

// ---- drawing -------------------------------------------------------------------

void CEditWidget::Draw(CRenderer& renderer) {
    if (!m_Font) return;
    renderer.PushClip(CQuad::FromRect(0, 0, m_Size.x, m_Size.y));
    CWidget::Draw(renderer);
    const CWidgetInsets insets = GetInsets();
    const CRect area = GetTextRect();
    // The clip is fixed at the insets while the text rectangle moves with the bars, so scrolled
    // text is cut at the insets.
    renderer.PushClip(CQuad::FromRect(insets.left, insets.top, static_cast<float>(area.width),
                                      static_cast<float>(area.height)));
    // The range is shown only while the field has focus. The last index passed is inclusive, so 2
    // to 5 is sent as 2 and 4, and -1 for both means no selection.
    const bool selection = IsFocused() && HasSelection();
    renderer.DrawTextBox(m_Font, m_Text, area, static_cast<int>(TextFlags()), Length(m_Text), m_Colors[0],
                         CColor::FromArgb(0), m_Colors[1], m_Colors[2], selection ? m_SelStart : -1,
                         selection ? m_SelEnd - 1 : -1);
}

} // namespace bf::gui
