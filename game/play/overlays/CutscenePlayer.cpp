/*
 * Walks an index through the videos of one cut-scene: Play copies the entries from the settings
 * list, PlayNextVideo opens the next video with its sounds and subtitles, and Stop returns to
 * idle. IsPlaying, derived from m_Current and m_VideoCount, guards updating, drawing and input, so
 * these may use the current index. Update drives the position, the bars and the end. The play
 * window hears of the ending from Update shortly before the last video runs out, or from OnClick
 * when that video is skipped.
 */
#include "game/play/overlays/CutscenePlayer.h"

#include <algorithm>
#include <cstring>

#include "core/Files.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/play/GameWindow.h"
#include "game/profile/AchievementIds.h"
#include "game/profile/DesignSize.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

constexpr int kSkipTextId = 29;
constexpr const char* kSkipFontName = "font_interface";
constexpr int kSkipRightMargin = 50;
constexpr const char* kDuelCutscene = "TM_FB_borba";
constexpr int kBarAlpha = 200;
const bf::CColor kSkipHoverColor = bf::CColor::FromArgb(0xFFE6733Cu);

// Returns the handle that StopSound later takes; 0 stands for no sound, so an empty name needs no
// special case in the callers.
int PlaySound(const std::string& name)
{
    if (name.empty())
        return 0;
    return bf::sound::CAudioManager::GetInstance()->PlaySound(bf::sound::CAudioManager::Name(name.c_str()));
}

// Clears the caller's handle as well, so a second call for the same sound does nothing.
void StopSound(int& handle)
{
    if (handle != 0)
        bf::sound::CAudioManager::GetInstance()->StopSound(handle, 0);
    handle = 0;
}

bf::CColor Black(int alpha)
{
    bf::CColor color;
    color.Set(alpha, 0, 0, 0);
    return color;
}

} // namespace

CCutscenePlayer::CCutscenePlayer()
{
    if (const char16_t* text = bf::CStringTable::GetInstance().GetText(kSkipTextId))
        m_SkipText = text;
    m_SkipFont = bf::core::CFontManager::GetInstance().FindFont(kSkipFontName);
    if (!m_SkipFont)
        bf::ShowMessageFormat("Error", "Font '%s' is not found.", kSkipFontName);
    if (!m_List.LoadXml(kFile))
        bf::CLog::GetInstance().Print("game", 2, "%s cannot be read: no cut-scene can play", kFile);
    // Must come after the text and the font are set, since the hint's rectangle is measured from
    // both.
    UpdateLayout();
}

CCutscenePlayer::~CCutscenePlayer()
{
    Stop();
    // Stop closes the video just while a cut-scene plays; this call covers the idle player.
    m_Video.Close();
}

void CCutscenePlayer::ParseList(const char* text, std::size_t length)
{
    // The video list's cut-scene goes with the document it came from.
    Stop();
    m_List.Clear();
    m_List.ParseXml(text, length);
}

// Searches the children of the document's first element and returns the first match, so a repeated
// id hides the later entry. The pointer belongs to m_List and must not be kept across ParseList.
const bf::core::CSettingsGroup* CCutscenePlayer::FindCutscene(const qe::RecordName& id) const
{
    const bf::core::CSettingsGroup* root = m_List.FindFirstChild();
    for (const bf::core::CSettingsGroup* entry = root ? root->FindFirstChild() : nullptr; entry;
         entry = entry->FindNextSibling())
        if (std::strcmp(entry->GetName().GetText(), "cutscene") == 0 && entry->GetValue("id") == id.Chars())
            return entry;
    return nullptr;
}

bool CCutscenePlayer::Flag(const qe::RecordName& id, const char* key) const
{
    const bf::core::CSettingsGroup* cutscene = FindCutscene(id);
    // The text must be exactly "1"; "true" counts as not set, as does a missing cut-scene.
    return cutscene && cutscene->GetValue(key) == "1";
}

void CCutscenePlayer::Play(const qe::RecordName& id)
{
    // An unknown name leaves a playing cut-scene alone.
    const bf::core::CSettingsGroup* cutscene = FindCutscene(id);
    if (!cutscene) {
        bf::ShowMessageFormat("Error", "Can't find '%s' cutscene in properties/cutscenes.xml.", id.Chars());
        return;
    }
    if (IsPlaying())
        Stop();
    // Stop does not clear the countdown, so one left from a skipped cut-scene would cut this one
    // short and block its clicks.
    m_FinishCountdown = 0;
    m_FromGallery = false;
    m_Id = id;
    m_Videos.clear();
    for (const bf::core::CSettingsGroup* entry = cutscene->FindFirstChild(); entry; entry = entry->FindNextSibling()) {
        if (std::strcmp(entry->GetName().GetText(), "video") != 0)
            continue;
        // Tested before the entry is added, so the seventh video is still taken and the eighth
        // ends the loop.
        if (static_cast<int>(m_Videos.size()) == kMaxVideos) {
            bf::CLog::GetInstance().Print("game", 1, "cut-scene '%s' holds more than %d videos: the rest are not played",
                                          id.Chars(), kMaxVideos);
            break;
        }
        // The entry is copied, so playback does not go back to the settings list and
        // PlayFromGallery can change the copies.
        CutsceneVideo video;
        video.path = entry->GetStringCopy("path");
        video.sound = entry->GetStringCopy("sound");
        video.music = entry->GetStringCopy("music");
        video.subtitles = entry->GetStringCopy("subtitles");
        video.enableSkip = entry->GetBool("enable_skip");
        video.delay = entry->GetInt("delay");
        m_Videos.push_back(video);
    }
    m_VideoCount = static_cast<int>(m_Videos.size());
    if (m_VideoCount == 0)
        bf::ShowMessageFormat("Error", "Cutscene '%s' contains no video definitions. See properties\\cutscenes.xml.",
                              id.Chars());
    // One before the first video, because PlayNextVideo increments before it opens. With no videos
    // the index becomes 0 against a count of 0, which IsPlaying reads as idle.
    m_Current = -1;
    PlayNextVideo();
    m_Hover = false;
    m_BarValue = 0.0f;
    m_BarDirection = 1;
}

void CCutscenePlayer::PlayFromGallery(const qe::RecordName& id)
{
    Play(id);
    // Has to follow Play, which clears the flag and fills m_Videos. The first video is already
    // open by then, but the skip settings are read from the list at each check, so the changes
    // below reach it too.
    m_FromGallery = true;
    for (CutsceneVideo& video : m_Videos) {
        video.enableSkip = true;
        video.delay = 0;
    }
}

void CCutscenePlayer::StopVideoAndSounds()
{
    m_Video.Close();
    StopSound(m_Sound);
    StopSound(m_Music);
}

bool CCutscenePlayer::PlayNextVideo()
{
    // IsPlaying still refers to the video being left, so it must be closed before the index moves
    // on. Past the last video the index equals the count and the player is already idle.
    if (IsPlaying())
        StopVideoAndSounds();
    ++m_Current;
    if (m_Current >= m_VideoCount)
        return false;
    const CutsceneVideo& video = m_Videos[m_Current];
    m_Position = 0;
    // Opening may take a while; that time is no frame time.
    bf::CTimeManager& time = bf::CTimeManager::GetInstance();
    time.Pause(true);
    // A path from the data stays inside the game's folders.
    m_OpenFailed = !bf::IsSafeRelativePath(video.path.c_str()) || !m_Video.Open(video.path.c_str());
    time.Pause(false);
    if (m_OpenFailed)
        bf::ShowMessageFormat("Error", "Can't load video '%s'.", video.path.c_str());
    m_Sound = PlaySound(video.sound);
    m_Music = PlaySound(video.music);
    m_Subtitles.Clear();
    if (!video.subtitles.empty())
        m_Subtitles.Load(video.subtitles.c_str(), true);
    const bf::CPoint design = DesignSize();
    m_Subtitles.SetPosition(bf::CVector2(static_cast<float>(design.x) / 2, static_cast<float>(design.y) / 2));
    return true;
}

void CCutscenePlayer::Stop()
{
    if (IsPlaying())
        StopVideoAndSounds();
    m_Subtitles.Clear();
    m_VideoCount = 0;
    m_Current = -1;
    m_BarValue = 0.0f;
    m_BarDirection = 0;
}

// Called when the bars start to slide out under the last video. Skipping an earlier video does not
// prevent the achievement, as just the last one leads here.
void CCutscenePlayer::NotifyEnding()
{
    if (m_FromGallery)
        return;
    CGameWindow* window = CGameWindow::GetInstance();
    if (!window)
        return;
    window->OnCutsceneEnding();
    if (m_Id == qe::RecordName(kDuelCutscene))
        window->UnlockAchievement(kDuelAchievement);
}

void CCutscenePlayer::Update()
{
    if (!IsPlaying())
        return;
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // Zero means no skip is pending. OnClick starts the count at 1, so with 16 ms frames it
    // reaches 289 after 18 updates and 305 after 19, which is over kFinishMs and stops the player.
    // Until then the video goes on updating below.
    if (m_FinishCountdown > 0) {
        m_FinishCountdown += delta;
        if (m_FinishCountdown > kFinishMs) {
            m_FinishCountdown = 0;
            Stop();
            return;
        }
    }
    m_Video.Update();
    const int position = static_cast<int>(std::min<uint32_t>(m_Video.GetPosition(), INT32_MAX));
    const int duration = m_OpenFailed ? 0 : static_cast<int>(std::min<uint32_t>(m_Video.GetDuration(), INT32_MAX));
    // The subtitles follow the video's position and not the summed frame time, so they stay in
    // step with the picture.
    m_Subtitles.AdvanceTo(position);
    m_Position = position;
    // The end is tested first, so a failed video with duration 0 leaves at once. For a last video
    // of 10000 ms the bars start out at 9400 and need 500 ms, so they are gone before the end. The
    // bar value then is 0, which keeps the second branch from running again.
    if (position >= duration) {
        if (!PlayNextVideo())
            Stop();
    } else if (m_BarDirection == 0 && m_BarValue > 0.0f && m_Current == m_VideoCount - 1 &&
               duration - position <= kBarOutLeadMs && m_FinishCountdown == 0) {
        // Only bars that slid in all the way slide out; the owner is told
        // then, so that its fade ends with the video. A skipped last video
        // told it already: a second notice would restart its fade.
        m_BarDirection = -1;
        NotifyEnding();
    }
    // The share of the full slide covered in this frame: 16 ms of 500 gives 0.032, so a slide
    // takes 32 such frames. The value is clamped to 0 or 1 at the end, and direction 0 marks the
    // bars as at rest.
    const float step = static_cast<float>(delta) / kBarSlideMs;
    if (m_BarDirection == 1) {
        m_BarValue += step;
        if (m_BarValue >= 1.0f) {
            m_BarValue = 1.0f;
            m_BarDirection = 0;
        }
    } else if (m_BarDirection == -1) {
        m_BarValue -= step;
        if (m_BarValue <= 0.0f) {
            m_BarValue = 0.0f;
            m_BarDirection = 0;
        }
    }
}

// The narrow case keeps the picture's proportions: a 1024 x 768 area gives a height of about 576
// and a top edge near 96. An area 1600 wide keeps the full size with a left edge of 117. The cast
// to float comes first so that the division does not truncate.
bf::CRectF CCutscenePlayer::VideoRect(const bf::CPoint& design)
{
    if (design.x < kVideoWidth) {
        const float height = static_cast<float>(design.x) * kVideoHeight / kVideoWidth;
        return bf::CRectF(0, (static_cast<float>(design.y) - height) / 2, static_cast<float>(design.x), height);
    }
    // A wider area shows the picture at its own size in the middle.
    return bf::CRectF(static_cast<float>(design.x - kVideoWidth) / 2, 0, kVideoWidth, kVideoHeight);
}

void CCutscenePlayer::Draw(bf::CRenderer& renderer)
{
    if (!IsPlaying())
        return;
    const bf::CPoint design = renderer.GetSourceSize();
    const bf::CRectF rect = VideoRect(design);
    bf::CColor white;
    white.Set(255, 255, 255, 255);
    m_Video.Draw(&renderer, rect.x, rect.y, rect.width, rect.height, &white);
    const float barHeight = kBarHeight * m_BarValue;
    // A top edge above 0 means the picture was scaled down and leaves empty bands, where the bars
    // are opaque; over a full-height picture they let some of it through.
    const bf::CColor bars = Black(rect.y > 0 ? 255 : kBarAlpha);
    const float width = static_cast<float>(design.x);
    renderer.FillQuad(bf::CQuad::FromRect(0, 0, width, barHeight), bars);
    renderer.FillQuad(bf::CQuad::FromRect(0, static_cast<float>(design.y) - barHeight, width, barHeight), bars);
    m_Subtitles.Draw(renderer);
    if (SkipHintActive()) {
        bf::CColor color = white;
        if (m_Hover)
            color = kSkipHoverColor;
        const bf::CColor none = bf::CColor::FromArgb(0);
        renderer.DrawTextBoxRaw(m_SkipFont, m_SkipText.c_str(), m_SkipRect, 0, 0, color, none, none, none, -1, -1);
    }
}

void CCutscenePlayer::UpdateLayout()
{
    const bf::CPoint design = DesignSize();
    const int textWidth = m_SkipFont ? static_cast<int>(m_SkipFont->GetTextWidth(m_SkipText)) : 0;
    const int textHeight = m_SkipFont ? m_SkipFont->GetPixelHeight() : 0;
    // Centres the text in the lower bar: at 1366 x 768 with text 100 x 20 the rectangle starts at
    // (1216, 728), and the bar covers 708 to 768. Without a font the size is 0.
    m_SkipRect = bf::CRect(design.x - textWidth - kSkipRightMargin, design.y - (textHeight + kBarHeight) / 2,
                           textWidth, textHeight);
    m_Subtitles.SetPosition(bf::CVector2(static_cast<float>(design.x) / 2, static_cast<float>(design.y) / 2));
}

// Needs a current video, so callers test IsPlaying first. A delay of 2000 shows the hint from
// position 2000 on; PlayNextVideo sets the position back to 0, so each video waits for its own
// delay.
bool CCutscenePlayer::SkipHintActive() const
{
    const CutsceneVideo& video = m_Videos[m_Current];
    return video.enableSkip && m_Position >= video.delay;
}

bool CCutscenePlayer::OverSkipHint(const bf::CPoint& point) const
{
    return SkipHintActive() && m_SkipRect.Contains(point.x, point.y);
}

bool CCutscenePlayer::OnClick(const bf::CPoint& point)
{
    // While the skipped last video runs out, clicks are not taken, so the countdown cannot be
    // started over.
    if (!IsPlaying() || m_FinishCountdown > 0)
        return false;
    // A click beside the hint is taken but has no effect, which keeps it from whatever lies under
    // the cut-scene.
    if (!OverSkipHint(point))
        return true;
    if (m_Current + 1 < m_VideoCount) {
        PlayNextVideo();
    } else {
        // Any value above 0 marks the countdown as running; Update adds the frame time from here.
        m_FinishCountdown = 1;
        // The owner's fade starts now; a skipped cut-scene earns no
        // achievement.
        if (!m_FromGallery)
            if (CGameWindow* window = CGameWindow::GetInstance())
                window->OnCutsceneEnding();
    }
    return true;
}

bool CCutscenePlayer::OnMouseMove(const bf::CPoint& point)
{
    if (!IsPlaying())
        return false;
    bf::CCursorManager& cursors = bf::CCursorManager::GetInstance();
    // Moving the mouse brings the cursor back, since without it the skip hint would be hard to
    // hit.
    cursors.SetHidden(false);
    m_Hover = OverSkipHint(point);
    cursors.SetCursor(m_Hover ? bf::kCursorHand : bf::kCursorPointer);
    return true;
}

} // namespace game
