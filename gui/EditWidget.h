#pragma once
// The text field: a single-line or multi-line box in which the player types
// a wide text, with a caret image, a selection in its own colours, optional
// horizontal and vertical scroll bars that follow the text, placement and
// drag selection by the mouse, the editing keys (arrows, Home, End, pages,
// Backspace and Delete with word steps under Ctrl, Enter, Ctrl+A, the
// clipboard keys when the class-wide switch is on) and an undo history.
//
// Typed characters are letters of any script, digits, the space and (in a
// multi-line field) the newline, minus the class-wide excluded ones and, with
// a font, those it has no glyph for. Every change of the text is committed
// through ApplyText: cut to the character limit, recorded for undo, both
// selection ends and the caret clamped to the new text, "text_changed"
// sent. The caret shows exactly while the field has the keyboard focus;
// the field tells its parent "got_focus" and "lost_focus". Moves and
// releases reach it in the broadcast pass, so a drag selection may leave
// it.
//
// Main thread only; the class-wide switch and excluded set are plain
// statics.
#include <cstdint>
#include <deque>
#include <string>

#include "core/Color.h"
#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"
#include "gui/ScrollWidget.h"

namespace bf::graphics {
class CFont;
}

namespace bf::gui {

// The texts behind Ctrl+Z and Ctrl+Y: the current text and up to 40
// earlier or undone ones.
class CEditUndoHistory {
public:
    // Nothing when the text equals the current entry; otherwise the undone
    // entries go, the oldest goes beyond the limit, and the text is current.
    void Push(const std::u16string& text);
    bool CanUndo() const { return !m_Entries.empty() && m_Position >= 2; }
    std::u16string Undo();
    bool CanRedo() const { return !m_Entries.empty() && m_Position < m_Entries.size(); }
    std::u16string Redo();
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::deque<std::u16string> m_Entries;
    uint32_t m_Position = 0;
    uint32_t m_Limit = 40;
};

class CEditWidget : public CWidget {
public:
    // Framework key codes of the editing keys.
    enum Key {
        KeyLeft = 10000,
        KeyRight = 10001,
        KeyUp = 10002,
        KeyDown = 10003,
        KeyHome = 10004,
        KeyEnd = 10005,
        KeyPageUp = 10006,
        KeyPageDown = 10007,
        KeyDelete = 10009,
        KeyBackspace = 10011,
        KeyEnter = 10012
    };

    // No images, no text, no font.
    CEditWidget();
    CEditWidget(const CSprite& back, const CSprite& caret, const std::u16string& text, graphics::CFont* font,
                const CWidgetInsets& insets, const CPooledString& name, int layer, uint32_t eventMask);
    ~CEditWidget() override;

    // Passed on; the own bars' "value_changed" moves the caret with the text.
    void OnMessage(const char* message, CBaseWidget* sender) override;
    // True when the character was inserted.
    bool OnChar(char16_t character, int modifiers, int keyData, bool broadcast) override;
    // True for every editing key (Home and End only with text).
    bool OnKeyDown(int key, int modifiers, int keyData, bool broadcast) override;
    bool OnMouseMove(const CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) override;
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // Nothing without a font; else the children, then the text (with the
    // selection while focused) inside the insets.
    void Draw(CRenderer& renderer) override;
    void SetFocused(bool focused) override;
    // "text_changed" to the parent.
    virtual void OnTextChanged();

    // Cut to the limit, recorded for undo, the caret at the end.
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return m_Text; }
    // The commit of every edit: as SetText, the caret kept where it is.
    void ApplyText(const std::u16string& text);
    // Stored only; the next commit cuts.
    void SetMaxChars(uint32_t maxChars) { m_MaxChars = maxChars; }
    uint32_t GetMaxChars() const { return m_MaxChars; }
    // Clamped and ordered; the caret goes to the end unless it is at one.
    void SetSelection(int start, int end);
    int GetSelStart() const { return m_SelStart; }
    int GetSelEnd() const { return m_SelEnd; }
    void SetCaretPos(int index, bool scroll);
    int GetCaretPos() const { return m_CaretPos; }
    // 0 text, 1 selected text, 2 selection.
    void SetTextColor(int index, const CColor& color);
    const CColor& GetTextColor(int index) const { return m_Colors[index]; }
    // -1 left, 0 centred, 1 right; other values change nothing.
    void SetJustification(int horizontal);
    void SetMultiline(bool multiline) { m_Multiline = multiline; }
    bool IsMultiline() const { return m_Multiline; }
    // The caret index for a point in widget coordinates.
    int CaretIndexAtPoint(const CPoint& point) const;
    // Where the text is laid out: inside the insets and beside the bars,
    // moved by the bars' values.
    CRect GetTextRect() const;

    const CImageWidgetPtr& GetCaretImage() const { return m_CaretImage; }
    const CImageWidgetPtr& GetBackImage() const { return m_BackImage; }
    const CScrollWidgetPtr& GetHorizontalBar() const { return m_HorzScroll; }
    const CScrollWidgetPtr& GetVerticalBar() const { return m_VertScroll; }
    const CEditUndoHistory& GetUndoHistory() const { return m_Undo; }

    // Class-wide: the clipboard keys (off at start) and the characters
    // typing refuses (a copy is kept; empty at start).
    static void SetClipboardEnabled(bool enabled);
    static bool IsClipboardEnabled();
    static void SetExcludedChars(const std::u16string& characters);

private:
    uint32_t TextFlags() const { return m_AlignH | m_AlignV; }
    // Size from the back image and, with a font, room for the text.
    CVector2 FittedSize(CVector2 size) const;
    void AttachImages();
    // The character the caret is measured against (text may gain a newline
    // for the measurement); false without a rectangle.
    bool CaretCharRect(std::u16string& text, CRect& rect, bool& before) const;
    void UpdateScrollBars();
    // Commits and clamps both selection ends and the caret to the text.
    void Commit(const std::u16string& text, int caret);
    // Moves the caret by a key, keeping or collapsing the selection.
    void MoveCaret(int index, bool caretWasAtStart, int modifiers);
    void DeleteSelection(std::u16string& text);
    std::u16string SelectedText() const;
    bool HasSelection() const { return m_SelStart < m_SelEnd; }
    void ExtendSelectionTo(int caret, bool caretWasAtStart);
    void Paste();
    void Cut();

    CEditUndoHistory m_Undo;
    graphics::CFont* m_Font = nullptr;
    std::u16string m_Text;
    uint32_t m_AlignH = 0x20;
    uint32_t m_AlignV = 0x200;
    uint32_t m_MaxChars = 0;
    CColor m_Colors[3];
    CImageWidgetPtr m_BackImage;
    CImageWidgetPtr m_CaretImage;
    CScrollWidgetPtr m_HorzScroll;
    CScrollWidgetPtr m_VertScroll;
    bool m_Multiline = false;
    int m_CaretPos = 0;
    int m_SelStart = 0;
    int m_SelEnd = 0;
    bool m_Selecting = false;
};

using CEditWidgetPtr = boost::intrusive_ptr<CEditWidget>;

} // namespace bf::gui
