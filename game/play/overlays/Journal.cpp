/*
 * Shows the collected notes as an open book over the game panel, two at a time, and keeps them as
 * a list of clip names that is saved with the game. The current page is the index of the note on
 * the left; the note after it is on the right. RefreshPages loads the two clips and Draw only
 * draws them, so a change of the list or the page shows once the pages are refreshed, which
 * SetPage and Open do. Closing takes two steps: a click starts the fade-out, and Update leaves the
 * panel mode when the fade has ended. Buttons and pages are placed in book coordinates, and ToBook
 * converts the mouse position to them.
 */
#include "game/play/overlays/Journal.h"

#include <string>

#include "anim/Clip.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "game/profile/DesignSize.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/Quest.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

using bf::misc::anim::CClip;

namespace {
constexpr const char kBackground[] = "gui_journal_back_se";
constexpr const char kBonusLevel[] = "CE";
constexpr int kBookWidth = kDesignWidth;
constexpr int kPointerCursor = 100;
constexpr int kHandCursor = 101;
constexpr float kArrowHitGrowth = 1.7f;
const bf::CPoint kBadgePosition(1229, 134);
const bf::CPoint kLeftPagePosition(280, 70);
const bf::CPoint kRightPagePosition(730, 70);
const bf::CPoint kLeftNumberPosition(461, 645);
const bf::CPoint kRightNumberPosition(905, 645);

// The note clip loaded afresh with its transform reset, at its own size,
// its top-left corner on the page's position.
void ShowNote(CClip& clip, const CJournal::NoteName& note, const bf::CPoint& page)
{
    clip.Clear();
    if (!clip.Load(note, true))
        bf::CLog::GetInstance().Print("game", 2, "Journal note '%s' does not load: its page stays blank", note.Chars());
    clip.SetSize(clip.GetSize());
    const bf::CVector2 size = clip.GetStoredSize();
    // The position is that of the clip's centre, so half the size is added to the page's corner. A
    // note of 400 by 500 on the left page at (280, 70) is placed at (480, 320).
    clip.SetPosition(bf::CVector2(static_cast<float>(page.x) + size.x / 2, static_cast<float>(page.y) + size.y / 2));
}

std::u16string Decimal(int value)
{
    const std::string digits = std::to_string(value);
    // Copying char by char is enough, as to_string gives only ASCII digits and a minus sign.
    return std::u16string(digits.begin(), digits.end());
}
} // namespace

CJournalButton::CJournalButton(const char* normalName, const char* hoveredName)
    : normal(PanelTexture(normalName)), hovered(PanelTexture(hoveredName))
{
}

bool CJournalButton::Contains(const bf::CPoint& point) const
{
    return rect.Contains(point.x, point.y) || hitRect.Contains(point.x, point.y);
}

void CJournalButton::Draw(bf::CRenderer& renderer) const
{
    if (bf::CTexture* texture = hover ? hovered : normal)
        renderer.DrawTextureFrameAt(texture, static_cast<float>(rect.x), static_cast<float>(rect.y), -1,
                                    PanelWhite(255));
}

// Widens the clickable area on all sides and keeps its centre. The left arrow, 80 by 46 at (273,
// 627), grows by 1.7 to 216 by 124 at (205, 587). It reads rect, so rect must be set first.
void CJournalButton::GrowHitRect(float factor)
{
    const float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    const float half = factor / 2;
    hitRect = bf::CRect(static_cast<int>(static_cast<float>(rect.x) - half * w),
                        static_cast<int>(static_cast<float>(rect.y) - half * h), static_cast<int>((1 + factor) * w),
                        static_cast<int>((1 + factor) * h));
}

CJournal::CJournal()
    : m_LeftPage(std::make_unique<CClip>()), m_RightPage(std::make_unique<CClip>()),
      m_Background(PanelTexture(kBackground)), m_Badge(PanelTexture("gui_journal_fbi")),
      m_Font(bf::core::CFontManager::GetInstance().FindFont("Font_jurnal")),
      m_Close("gui_journal_buttons_b_close_def", "gui_journal_buttons_b_close_sel"),
      m_LeftArrow("gui_journal_buttons_b_arow_left_def", "gui_journal_buttons_b_arow_left_sel"),
      m_RightArrow("gui_journal_buttons_b_arow_right_def", "gui_journal_buttons_b_arow_right_sel")
{
    // A missing background is reported but does not stop the journal: Draw leaves the texture out.
    if (!m_Background)
        bf::ShowMessageFormat("Error", "Can't load texture '%s'.", kBackground);
    // Must follow the loading of the buttons, because the close button takes its size from its
    // texture.
    UpdateLayout();
}

CJournal::~CJournal() = default;

void CJournal::Open()
{
    m_Close.hover = m_LeftArrow.hover = m_RightArrow.hover = 0;
    m_IsBonusChapter = m_Quest && m_Quest->GetName().Compare(kBonusLevel) == 0;
    m_IsOpen = true;
    // Needed on every opening: LoadState replaces the notes without loading their clips.
    RefreshPages();
    m_Opacity = 0;
    m_State = FadingIn;
}

bool CJournal::AddNote(const char* clipName)
{
    if (m_Count >= kMaxNotes) {
        bf::CLog::GetInstance().Print("game", 2, "The journal holds %d notes already: note '%s' is not added",
                                      kMaxNotes, clipName);
        return false;
    }
    m_Notes[size_t(m_Count)] = NoteName(clipName);
    ++m_Count;
    // Turns to the newest note, on the right if there is one before it: with five notes the page
    // is 3, showing the notes at 3 and 4. A single note stands on the left.
    SetPage(m_Count > 1 ? m_Count - 2 : 0);
    return true;
}

void CJournal::OnLevelStart(const qe::CQuest& quest)
{
    // Only the bonus level starts with an empty journal; on other levels the notes collected so
    // far are kept.
    if (quest.GetName().Compare(kBonusLevel) != 0)
        return;
    m_Count = 0;
    m_Notes.fill(NoteName());
    m_CurrentPage = 0;
}

void CJournal::SetPage(int index)
{
    // An index past the last note is ignored, so the page stays where it is.
    if (index >= m_Count)
        return;
    // AddNote can leave an odd index on the left. Paging back by two from 1 gives -1, which
    // becomes 0.
    m_CurrentPage = index < 0 ? 0 : index;
    RefreshPages();
}

void CJournal::RefreshPages()
{
    if (m_CurrentPage >= m_Count)
        return;
    ShowNote(*m_LeftPage, m_Notes[size_t(m_CurrentPage)], kLeftPagePosition);
    // Without a second note the right clip keeps its old content; Draw makes the same test and
    // does not show it.
    if (m_CurrentPage + 1 < m_Count)
        ShowNote(*m_RightPage, m_Notes[size_t(m_CurrentPage + 1)], kRightPagePosition);
}

void CJournal::Update()
{
    if (!m_IsOpen)
        return;
    // True is taken as the end of the fade-out. Only then is the panel's mode popped, so the
    // journal keeps its mode while it fades.
    if (StepOverlayFade(m_State, m_Opacity, kFadeMs)) {
        if (m_Panel)
            m_Panel->PopMode();
        m_IsOpen = false;
    }
}

void CJournal::Draw(bf::CRenderer& renderer)
{
    if (!m_IsOpen)
        return;
    bf::CRenderStateScope scope(renderer);
    ApplyOverlayLook(renderer, m_Offset, m_Opacity);
    if (m_Background)
        renderer.DrawTextureFrameAt(m_Background, 0, 0, -1, PanelWhite(255));
    if (m_IsBonusChapter && m_Badge)
        renderer.DrawTextureFrameAt(m_Badge, static_cast<float>(kBadgePosition.x),
                                    static_cast<float>(kBadgePosition.y), -1, PanelWhite(255));
    if (m_Count > 0)
        m_LeftPage->Draw(renderer);
    if (m_CurrentPage + 1 < m_Count)
        m_RightPage->Draw(renderer);
    m_Close.Draw(renderer);
    if (HasLeftArrow())
        m_LeftArrow.Draw(renderer);
    if (HasRightArrow())
        m_RightArrow.Draw(renderer);
    const bf::CColor none = bf::CColor::FromArgb(0);
    // Numbers count from 1 and are drawn even for an empty page: a journal without notes shows 1
    // and 2.
    renderer.DrawTextAt(m_Font, Decimal(m_CurrentPage + 1), static_cast<float>(kLeftNumberPosition.x),
                        static_cast<float>(kLeftNumberPosition.y), 0, 0, 1, PanelWhite(255), none);
    renderer.DrawTextAt(m_Font, Decimal(m_CurrentPage + 2), static_cast<float>(kRightNumberPosition.x),
                        static_cast<float>(kRightNumberPosition.y), 0, 0, 1, PanelWhite(255), none);
}

bf::CPoint CJournal::ToBook(const bf::CPoint& point) const
{
    return bf::CPoint(static_cast<int>(static_cast<float>(point.x) + m_Offset), point.y);
}

bool CJournal::OnClick(const bf::CPoint& screenPoint)
{
    // While it fades out the journal lets clicks through. Before that it takes every click, even
    // one that hits no button, so nothing below reacts.
    if (!m_IsOpen || m_State == FadingOut)
        return false;
    const bf::CPoint point = ToBook(screenPoint);
    if (m_Close.rect.Contains(point.x, point.y)) {
        m_Close.hover = 0;
        m_State = FadingOut;
        // OnMouseMove does nothing during the fade-out, so the hand cursor has to be put back
        // here.
        bf::CCursorManager::GetInstance().SetCursor(kPointerCursor);
        PlayPanelSound("click");
    } else if (HasLeftArrow() && m_LeftArrow.Contains(point)) {
        m_LeftArrow.hover = 0;
        SetPage(m_CurrentPage - 2);
        PlayPanelSound("take_paper");
    } else if (HasRightArrow() && m_RightArrow.Contains(point)) {
        m_RightArrow.hover = 0;
        SetPage(m_CurrentPage + 2);
        PlayPanelSound("take_paper");
    }
    return true;
}

bool CJournal::OnMouseMove(const bf::CPoint& screenPoint)
{
    if (!m_IsOpen || m_State == FadingOut)
        return false;
    // Cleared on each move, so at most one button is highlighted.
    m_Close.hover = m_LeftArrow.hover = m_RightArrow.hover = 0;
    const bf::CPoint point = ToBook(screenPoint);
    CJournalButton* over = nullptr;
    if (m_Close.rect.Contains(point.x, point.y))
        over = &m_Close;
    else if (HasLeftArrow() && m_LeftArrow.Contains(point))
        over = &m_LeftArrow;
    else if (HasRightArrow() && m_RightArrow.Contains(point))
        over = &m_RightArrow;
    if (over) {
        over->hover = 1;
        bf::CCursorManager::GetInstance().SetCursor(kHandCursor);
    }
    return true;
}

void CJournal::UpdateLayout()
{
    const bf::CPoint closeSize = TextureSize(m_Close.normal);
    m_Close.rect = bf::CRect(1133, 62, closeSize.x, closeSize.y);
    m_LeftArrow.rect = bf::CRect(273, 627, 80, 46);
    m_RightArrow.rect = bf::CRect(1003, 627, 80, 46);
    m_LeftArrow.GrowHitRect(kArrowHitGrowth);
    m_RightArrow.GrowHitRect(kArrowHitGrowth);
    // Half of what the book is wider than the design size. With 200 units more the offset is 100,
    // and a click at x 50 falls on x 150 of the book.
    m_Offset = static_cast<float>(kBookWidth - DesignSize().x) / 2;
}

void CJournal::SaveState(qe::CStateWriter& writer) const
{
    // The count comes first because LoadState needs it to know how many names follow. The current
    // page is not saved.
    writer.WriteInt(m_Count);
    for (int i = 0; i < m_Count; ++i)
        writer.WriteName(m_Notes[size_t(i)]);
}

bool CJournal::LoadState(qe::CStateReader& reader)
{
    const int32_t count = reader.ReadInt();
    // The count sizes the loop and indexes a fixed array, so it is checked before use.
    if (reader.HasFailed() || count < 0 || count > kMaxNotes) {
        bf::CLog::GetInstance().Print("game", 1, "The saved journal holds a bad note count (%d)", count);
        return false;
    }
    // The names are read into a local array and copied only when all have arrived; a load that
    // fails halfway leaves the journal as it was.
    std::array<NoteName, kMaxNotes> notes;
    for (int32_t i = 0; i < count; ++i) {
        const qe::CStateReader::Name* name = reader.ReadFixedString();
        if (reader.HasFailed()) {
            bf::CLog::GetInstance().Print("game", 1, "The saved journal ends inside note %d", i + 1);
            return false;
        }
        notes[size_t(i)] = NoteName(*name);
    }
    m_Notes = notes;
    m_Count = count;
    // The book opens where it was left when that page still exists.
    if (m_CurrentPage >= m_Count)
        m_CurrentPage = 0;
    return true;
}

} // namespace game
