/*
 * Runs two clip buttons as small state machines in which every state change loads and restarts
 * that state's clip. Mouse moves, clicks and note events ask for a state through SetState, which
 * refuses when the current state is locked; the diary unlocks by progress or time, the map only
 * through SetEnabled or RestoreState. Clicks are tested against m_Rect, which UpdateLayout shifts
 * with the design width.
 */
#include "game/play/panel/DiaryButton.h"

#include "anim/Clip.h"
#include "core/TimeManager.h"
#include "game/play/overlays/Journal.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "game/profile/DesignSize.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

using bf::misc::anim::CClip;

namespace {
int Now()
{
    return static_cast<int>(bf::CTimeManager::GetInstance().GetTime());
}
bf::CPoint DesignCentre()
{
    const bf::CPoint design = DesignSize();
    return bf::CPoint(design.x / 2, design.y / 2);
}
} // namespace

CPanelClipButton::CPanelClipButton() : m_Clip(std::make_unique<CClip>()) {}

CPanelClipButton::~CPanelClipButton() = default;

void CPanelClipButton::LoadClip(const char* name, const bf::CPoint& centre)
{
    m_Clip->Load(name, true);
    ReplayClip(centre);
}

void CPanelClipButton::ReplayClip(const bf::CPoint& centre)
{
    m_Clip->SetSize(m_Clip->GetSize());
    m_Clip->SetPosition(bf::CVector2(static_cast<float>(centre.x), static_cast<float>(centre.y)));
    // Stopping first makes Play start over even when the clip is already running.
    m_Clip->Stop();
    m_Clip->Play();
}

void CPanelClipButton::Draw(bf::CRenderer& renderer)
{
    m_Clip->Draw(renderer);
}

const char* CPanelClipButton::GetClipName() const
{
    return m_Clip->GetName().Chars();
}

CDiaryButton::CDiaryButton()
{
    m_Rect = bf::CRect(0, 630, 100, 90);
    SetState(Normal);
}

void CDiaryButton::Init(CGamePanel* panel, CJournal* journal)
{
    m_Panel = panel;
    m_Journal = journal;
}

void CDiaryButton::SetState(int state)
{
    // The opening is locked by a non-zero m_Progress, not by the state alone. A new note begun at
    // 10000 refuses changes up to 12499 and accepts them from 12500.
    if (state == m_State || (m_State == Opening && m_Progress > 0) ||
        (m_State == NewNote && Now() - m_NewNoteStart < kNewNoteHoldMs))
        return;
    static const char* const clips[] = {"dnev_normal", "dnev_over", "dnev_opening", "dnev_take"};
    if (state < Normal || state > NewNote)
        return;
    m_State = state;
    LoadClip(clips[state - 1], DesignCentre());
}

void CDiaryButton::OnNoteAdded(bool added)
{
    m_NewNote = added;
    if (!added)
        return;
    SetState(NewNote);
    // Set even when SetState refused, so a second note during the hold starts the 2500 ms anew.
    m_NewNoteStart = Now();
}

void CDiaryButton::Update()
{
    if (m_State != Opening) {
        m_Clip->Update();
        return;
    }
    // A frame of 16 ms adds 48, so an opening that starts at 1 ends on the 21st update, at 1009.
    m_Progress += 3 * bf::CTimeManager::GetInstance().GetFrameDelta();
    m_Clip->SetTime(m_Progress);
    if (m_Progress >= 1000) {
        // Must be zeroed before SetState, which would otherwise still refuse to leave the opening.
        m_Progress = 0;
        SetState(Normal);
    }
}

bool CDiaryButton::OnClick(const bf::CPoint& point)
{
    if (!Contains(point))
        return false;
    PlayPanelSound("open_diary2");
    m_NewNote = false;
    // A non-zero start locks the opening at once, before the first Update.
    m_Progress = 1;
    SetState(Opening);
    if (m_Journal)
        m_Journal->Open();
    if (m_Panel)
        m_Panel->PushMode(CGamePanel::ModeJournal);
    return true;
}

bool CDiaryButton::OnMouseMove(const bf::CPoint& point)
{
    const bool over = Contains(point);
    SetState(over ? Hover : Normal);
    return over;
}

void CDiaryButton::ClearHover()
{
    // A new note's clip survives this call even after its hold has run out; a mouse move can then
    // replace it.
    if (m_State != NewNote)
        SetState(Normal);
}

void CDiaryButton::UpdateLayout()
{
    // At a design width of 1366 this is 683 - 512 = 171.
    m_Rect.x = DesignSize().x / 2 - 512;
    ReplayClip(DesignCentre());
}

CMapButton::CMapButton()
{
    m_Rect = bf::CRect(171, 697, 103, 50);
    SetState(Normal);
    UpdateLayout();
}

bf::CPoint CMapButton::Centre() const
{
    return bf::CPoint(m_Rect.x + m_Rect.width / 2, m_Rect.y + m_Rect.height / 2);
}

// Has no checks of its own: the state must be 1 to 3, since state - 1 indexes the clips.
void CMapButton::Apply(int state)
{
    static const char* const clips[] = {"compas_normal", "compas_over", "compas_dis"};
    m_State = state;
    LoadClip(clips[state - 1], Centre());
}

void CMapButton::SetState(int state)
{
    if (m_State == Disabled || state == m_State || state < Normal || state > Disabled)
        return;
    Apply(state);
}

void CMapButton::SetEnabled(bool enabled)
{
    // Enabling goes round SetState, which refuses everything while disabled. It also reloads the
    // normal clip when the button was already enabled, ending a hover.
    if (enabled)
        Apply(Normal);
    else
        SetState(Disabled);
}

void CMapButton::Update()
{
    m_Clip->Update();
}

bool CMapButton::OnClick(const bf::CPoint& point)
{
    if (m_State == Disabled || !Contains(point))
        return false;
    if (m_Map)
        m_Map->Open();
    return true;
}

bool CMapButton::OnMouseMove(const bf::CPoint& point)
{
    if (m_State == Disabled)
        return false;
    const bool over = Contains(point);
    SetState(over ? Hover : Normal);
    return over;
}

void CMapButton::UpdateLayout()
{
    m_Rect.x = DesignSize().x / 2 - 512;
    ReplayClip(Centre());
}

void CMapButton::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(m_State);
}

bool CMapButton::LoadState(qe::CStateReader& reader)
{
    const int32_t state = reader.ReadInt();
    if (reader.HasFailed())
        return false;
    // A refused or out-of-range state still counts as a successful load; only a failed read
    // returns false.
    SetState(state);
    return true;
}

bool CMapButton::RestoreState(qe::CStateReader& reader)
{
    const int32_t state = reader.ReadInt();
    if (reader.HasFailed())
        return false;
    // The range is checked here because Apply does not check it.
    if (state >= Normal && state <= Disabled && state != m_State)
        Apply(state);
    return true;
}

} // namespace game
