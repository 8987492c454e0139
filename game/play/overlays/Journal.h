#pragma once
// The player's notebook: a full-screen overlay showing the collected notes
// as the two pages of an open book, one note clip a page, with arrows that
// turn two pages at a time and a close button. It fades in over 333 ms when
// the diary button opens it, takes every click while open, and fades out
// when closed, popping the panel's journal mode at the end.
//
// Everything is placed on a 1366-pixel-wide design: on another design width
// W the book is drawn shifted by (1366 - W) / 2 to the left and mouse points
// are moved right by the same amount, so a narrower screen shows the middle
// of the book.
//
// The note names are saved with the panel: the count, then one 96-byte name
// image a note. The book holds at most 100 notes; a further note is refused
// and logged, and a saved count outside 0..100 refuses the section. Main
// thread only.
#include <array>
#include <memory>

#include "core/FixedString.h"
#include "core/Geometry.h"
#include "game/play/panel/PanelSupport.h"

namespace bf {
class CRenderer;
class CTexture;
}
namespace bf::graphics {
class CFont;
}
namespace bf::misc::anim {
class CClip;
}
namespace qe {
class CQuest;
class CStateReader;
class CStateWriter;
}

namespace game {

class CGamePanel;

// One of the journal's picture buttons. A point counts when it lies in the
// rectangle or in the hit rectangle (the arrows' is the rectangle grown by
// 1.7 times its size; the close button has none).
struct CJournalButton {
    CJournalButton(const char* normal, const char* hovered);
    bool Contains(const bf::CPoint& point) const;
    void Draw(bf::CRenderer& renderer) const;
    // Grows the hit rectangle about the rectangle by factor times its size.
    void GrowHitRect(float factor);

    int hover = 0;
    bf::CTexture* normal;
    bf::CTexture* hovered;
    bf::CRect rect;
    bf::CRect hitRect;
};

class CJournal {
public:
    enum State { Closed = kOverlayHidden, FadingIn = kOverlayFadingIn, Opened = kOverlayShown, FadingOut = kOverlayFadingOut };
    static constexpr int kMaxNotes = 100;
    static constexpr int kStateSize = 4 + kMaxNotes * 96;
    static constexpr int kFadeMs = 333;
    using NoteName = bf::CFixedString<char, 88>;

    CJournal();
    ~CJournal();
    CJournal(const CJournal&) = delete;
    CJournal& operator=(const CJournal&) = delete;

    // The panel whose mode the fade-out pops, and the quest whose name
    // marks the bonus chapter.
    void Init(CGamePanel* panel) { m_Panel = panel; }
    void SetQuest(const qe::CQuest* quest) { m_Quest = quest; }

    void Open();
    // False, nothing changed, when the book is full.
    bool AddNote(const char* clipName);
    // The bonus chapter starts with an empty book; other levels keep it.
    void OnLevelStart(const qe::CQuest& quest);
    // Ignored for an index at or past the count; a negative one turns to 0.
    void SetPage(int index);

    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    bool IsFading() const { return m_State == FadingIn || m_State == FadingOut; }
    void UpdateLayout();

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // False, the notes left as they were, for a bad count or a short record.
    // The pages are refreshed at the next opening.
    bool LoadState(qe::CStateReader& reader);

    int GetState() const { return m_State; }
    bool IsOpen() const { return m_IsOpen; }
    float GetOpacity() const { return m_Opacity; }
    int GetNoteCount() const { return m_Count; }
    const NoteName& GetNote(int index) const { return m_Notes[size_t(index)]; }
    int GetCurrentPage() const { return m_CurrentPage; }
    bool IsBonusChapter() const { return m_IsBonusChapter; }
    float GetOffset() const { return m_Offset; }
    const CJournalButton& GetCloseButton() const { return m_Close; }
    const CJournalButton& GetLeftArrow() const { return m_LeftArrow; }
    const CJournalButton& GetRightArrow() const { return m_RightArrow; }
    const bf::misc::anim::CClip& GetLeftPage() const { return *m_LeftPage; }
    const bf::misc::anim::CClip& GetRightPage() const { return *m_RightPage; }

private:
    void RefreshPages();
    bool HasLeftArrow() const { return m_CurrentPage > 0; }
    bool HasRightArrow() const { return m_CurrentPage + 2 < m_Count; }
    bf::CPoint ToBook(const bf::CPoint& point) const;

    int m_State = Closed;
    bool m_IsOpen = false;
    float m_Opacity = 0;
    std::array<NoteName, kMaxNotes> m_Notes;
    int m_Count = 0;
    int m_CurrentPage = 0;
    std::unique_ptr<bf::misc::anim::CClip> m_LeftPage;
    std::unique_ptr<bf::misc::anim::CClip> m_RightPage;
    bool m_IsBonusChapter = false;
    bf::CTexture* m_Background = nullptr;
    bf::CTexture* m_Badge = nullptr;
    const bf::graphics::CFont* m_Font = nullptr;
    CJournalButton m_Close;
    CJournalButton m_LeftArrow;
    CJournalButton m_RightArrow;
    float m_Offset = 0;
    CGamePanel* m_Panel = nullptr;
    const qe::CQuest* m_Quest = nullptr;
};

} // namespace game
