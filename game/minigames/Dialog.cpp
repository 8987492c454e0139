/*
 * Plays a timed list of spoken lines read from an XML file. Init loads the lines and the layout,
 * Activate puts the clock at 0, and each Update adds the frame's time in Advance, which starts the
 * next line when its time has come and finishes the dialog at the total time. m_Current is the
 * index of the next line to start, so the line being played is the one before it. Clicks move the
 * clock forward or end the dialog. ReportSolved is the common end, and the m_Done flag it sets
 * holds until the next Init.
 */
#include "game/minigames/Dialog.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/TimeManager.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "game/profile/DesignSize.h"
#include "game/ui/BubbleHelp.h"
#include "graphics/TextureManager.h"
#include "gui/CursorManager.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/VideoObject.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// The clip stands this far left of and above the bottom-right corner.
constexpr int kClipFromRight = 683;
constexpr int kClipFromBottom = 384;
// The width serves as the offset from the right as well, so the skip rectangle ends exactly at the
// right edge.
constexpr int kSkipWidth = 254;
constexpr int kSkipHeight = 52;
constexpr int kSkipFromBottom = 172;

CBubbleHelp* Bubble(CMinigameHost* host)
{
    return host ? host->GetBubbleHelp() : nullptr;
}

// The attribute as a number; a text that is not one reads 0 and is logged
// with the dialog it belongs to.
int ReadNumber(const bf::core::CSettingsGroup& element, const char* key, std::string_view dialog)
{
    int32_t value = 0;
    // The view need not end in a null character, so its length is passed too, as the int that %.*s
    // requires.
    if (!element.TryGetInt(key, value))
        bf::CLog::GetInstance().Print("game", 2, "'%s': dialog '%.*s': \"%s\" is not a number (\"%s\"); 0 is used",
                                      CDialog::kFile, int(dialog.size()), dialog.data(), key,
                                      element.GetValue(key).c_str());
    return value;
}

} // namespace

void CDialog::Init()
{
    m_NoPanel = false;
    m_SkipAllowed = false;
    qe::RecordName id;
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "id"))
            id = value;
        else if (ArgumentKeyMatches(key, "nopanel"))
            m_NoPanel = true;
    });
    bf::core::CSettings file;
    if (!file.LoadXml(kFile)) {
        bf::ShowMessageFormat("Error", "Can't load '%s'", kFile);
    } else {
        const qe::CScene* scene = GetScene();
        const qe::CQuest* quest = scene ? scene->GetQuest() : nullptr;
        const std::string_view level = quest ? std::string_view(quest->GetName().Chars()) : std::string_view();
        ReadDialog(file, level, std::string_view(id.Chars(), id.GetLength()));
    }
    m_SkipClip.Clear();
    m_SkipClip.Load(kSkipClip, true);
    UpdateLayout();
    m_Done = false;
}

bool CDialog::ReadDialog(const bf::core::CSettingsGroup& file, std::string_view level, std::string_view id)
{
    // Cleared before the lookups, so a level or dialog that is not found leaves no lines and a
    // total time of 0, and the first update after activation ends the dialog instead of leaving
    // the player waiting.
    m_LineCount = 0;
    m_TotalTime = 0;
    m_SkipAllowed = false;
    const bf::core::CSettingsGroup* levelElement = file.GetFirstChild().FindChildByValue("level", "id", level);
    if (!levelElement) {
        bf::ShowMessageFormat("Error", "Can't find level '%.*s' in '%s'", int(level.size()), level.data(), kFile);
        return false;
    }
    const bf::core::CSettingsGroup* dialog = levelElement->FindChildByValue("dialog", "id", id);
    if (!dialog) {
        bf::ShowMessageFormat("Error", "Can't find dialog '%.*s' in '%s'", int(id.size()), id.data(), kFile);
        return false;
    }
    m_TotalTime = ReadNumber(*dialog, "TotalTime", id);
    m_SkipAllowed = ReadNumber(*dialog, "Skip", id) != 0;
    int dropped = 0;
    // Every child element is taken as a line, whatever its name, in file order and without sorting
    // by time. Past kMaxLines the loop goes on only to count what is dropped for the log.
    for (const bf::core::CSettingsGroup* element = dialog->FindFirstChild(); element;
         element = element->FindNextSibling()) {
        if (m_LineCount == kMaxLines) {
            ++dropped;
            continue;
        }
        Line& line = m_Lines[size_t(m_LineCount++)];
        line.textId = ReadNumber(*element, "TextId", id);
        element->GetFixedString("SoundId", line.sound);
        element->GetFixedString("ClipId", line.clip);
        element->GetFixedString("Pic", line.picture);
        line.time = ReadNumber(*element, "Time", id);
        line.customFont = ReadNumber(*element, "CustomFont", id) != 0;
    }
    if (dropped > 0)
        bf::CLog::GetInstance().Print("game", 2, "'%s': dialog '%.*s' has more than %d lines; the last %d are left out",
                                      kFile, int(id.size()), id.data(), kMaxLines, dropped);
    return true;
}

void CDialog::ReportSolved()
{
    if (m_Done)
        return;
    // Set before anything is called, so that a call coming back here cannot report or pop the
    // panel mode a second time.
    m_Done = true;
    if (CBubbleHelp* bubble = Bubble(GetHost()))
        bubble->Hide();
    ReportSolvedToQuest();
    CMinigameHost* host = GetHost();
    if (!m_NoPanel && host)
        host->PopPanelMode();
}

void CDialog::Activate(qe::CSceneView& view)
{
    m_View = &view;
    m_Elapsed = 0;
    m_Current = 0;
}

void CDialog::Update()
{
    Advance(bf::CTimeManager::GetInstance().GetFrameDelta());
}

void CDialog::Advance(int delta)
{
    // Once over, no line starts again, even in the frames before the block
    // takes the minigame away.
    if (m_Done)
        return;
    // Added in 64 bits and clamped, so that a very long wait stops at INT_MAX instead of
    // overflowing to a negative time, which would hold back the remaining lines.
    m_Elapsed = int(std::clamp(int64_t(m_Elapsed) + delta, int64_t(INT_MIN), int64_t(INT_MAX)));
    if (m_Current >= m_LineCount) {
        // With all lines started, the last one plays on until the total time. A total time below
        // that line's own start ends the dialog at the very next update.
        if (m_Elapsed >= m_TotalTime)
            ReportSolved();
        return;
    }
    if (m_Elapsed < m_Lines[size_t(m_Current)].time)
        return;
    // The previous line is silenced first, so that a line with the same
    // voice or video as the one before it keeps its own.
    StopCurrentLine();
    // At most one line starts in a call. If a long frame takes the clock to 1500 past lines at
    // 1000 and 1200, the first starts now and the second at the next update, which cuts the first
    // short.
    StartLine(m_Lines[size_t(m_Current)]);
    ++m_Current;
}

void CDialog::StartLine(const Line& line)
{
    bf::CTexture* portrait = bf::CTextureManager::GetInstance().GetTexture(line.picture.Chars());
    if (CBubbleHelp* bubble = Bubble(GetHost()))
        bubble->SayDown(line.textId, line.customFont, portrait);
    PlayClickSound(line.sound);
    if (!line.clip.IsEmpty())
        if (qe::CScene* scene = GetScene())
            scene->GetVideoObject(line.clip)->Play();
}

// Sound and video are stopped by name, not by a handle of this line's own, hence the need to call
// it before the next line starts.
void CDialog::StopLine(const Line& line)
{
    if (!line.clip.IsEmpty())
        if (qe::CScene* scene = GetScene())
            scene->GetVideoObject(line.clip)->Stop();
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance(); audio && !line.sound.IsEmpty())
        audio->StopSoundsOfType(bf::sound::CAudioManager::Name(line.sound.Chars()), 0);
}

void CDialog::StopCurrentLine()
{
    // With m_Current at 2 the line playing is m_Lines[1]; at 0 nothing has started. The index is
    // not changed, so after a click Advance stops the same line once more.
    if (m_Current > 0)
        StopLine(m_Lines[size_t(m_Current - 1)]);
}

void CDialog::Draw(bf::CRenderer& renderer)
{
    if (!m_Done && m_SkipAllowed)
        m_SkipClip.Draw(renderer);
}

bool CDialog::OnClick(const bf::CPoint& point)
{
    if (m_Done)
        return false;
    // The point is compared as it comes, without the scene conversion, because the rectangle is
    // laid out in design coordinates. The skip is tested first, or the click would only hurry the
    // next line.
    if (m_SkipAllowed && m_SkipRect.Contains(point.x, point.y)) {
        StopCurrentLine();
        ReportSolved();
        return true;
    }
    if (m_Current < m_LineCount) {
        // Held in 64 bits so that the subtractions below cannot overflow for an extreme time from
        // the file.
        const int64_t next = m_Lines[size_t(m_Current)].time;
        // Farther off than kClickWindow, the next line is brought to kClickLead away and the
        // playing one falls silent; Advance then starts the next as usual. Closer than that, the
        // click is used up without effect, so quick clicks do not cut into a line about to start.
        if (m_Elapsed < next - kClickWindow) {
            // Never back: a click only ever brings the next line nearer.
            m_Elapsed = int(std::max<int64_t>(m_Elapsed, next - kClickLead));
            StopCurrentLine();
        }
        return true;
    }
    // No line is left to hurry, so the click ends the dialog without waiting for the total time.
    StopCurrentLine();
    ReportSolved();
    return true;
}

bool CDialog::OnMouseMove(const bf::CPoint& point)
{
    return ShowHandIf(m_SkipRect.Contains(point.x, point.y));
}

void CDialog::UpdateLayout()
{
    // For a design of 1024 by 768 the clip stands at (341, 384), and the skip rectangle starts at
    // (770, 596) and is 254 by 52.
    const bf::CPoint design = DesignSize();
    m_SkipClip.SetPosition(bf::CVector2(float(design.x - kClipFromRight), float(design.y - kClipFromBottom)));
    m_SkipRect = bf::CRect(design.x - kSkipWidth, design.y - kSkipFromBottom, kSkipWidth, kSkipHeight);
}

} // namespace game
