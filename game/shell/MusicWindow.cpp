/*
 * Lists the soundtrack in fixed rows and lets one track at a time take the place of the menu
 * music. The constructor lays out each row's rectangles once; presses, hovering and drawing all
 * work from them. m_Playing holds the row being played, or -1 while the menu music has the floor,
 * and both TogglePlay and Close choose from it which sounds to stop and start. Downloads copy the
 * row's file and are offered only in the collector's edition.
 */
#include "game/shell/MusicWindow.h"

#include <cstring>

#include "core/StringTable.h"
#include "game/profile/ProfileManager.h"
#include "game/shell/ExtrasDownload.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// One row of the list: the string table id of its title, the sound type that plays it and the file
// that a download copies. The played sound is chosen by type alone, so type and file must be kept
// in step by hand.
struct TrackEntry {
    int titleId;
    const char* soundType;
    const char16_t* file;
};
// The music files are Ogg Vorbis; a saved copy keeps the file's extension.
constexpr TrackEntry kTracks[CMusicWindow::kTrackCount] = {
    {1064, "main_menu", u"extras/mus/track1.ogg"},         {1078, "game_play", u"extras/mus/track2.ogg"},
    {1079, "Tessmir_motel", u"extras/mus/track3.ogg"},     {1080, "Tessmir_Orphanage", u"extras/mus/track4.ogg"},
    {1081, "Tessmir_clocktower", u"extras/mus/track5.ogg"}, {1082, "Tessmir_bunker", u"extras/mus/track6.ogg"},
    {1083, "suspense", u"extras/mus/track7.ogg"},           {1084, "action", u"extras/mus/track8.ogg"},
};
constexpr int kRowSpacing = 65;
constexpr float kSwitchFadeMs = 100.0f;
constexpr float kCloseFadeMs = 1000.0f;

// Dereferenced without a test: the audio manager must exist before a track is toggled or the
// window closes with one playing.
bf::sound::CAudioManager& Audio()
{
    return *bf::sound::CAudioManager::GetInstance();
}

// A texture that was not found is left out, so its button stays invisible but still takes presses.
void DrawAt(bf::CRenderer& renderer, bf::CTexture* texture, const bf::CRect& rect)
{
    if (texture)
        renderer.DrawTextureFrameAt(texture, static_cast<float>(rect.x), static_cast<float>(rect.y), -1,
                                    ExtrasWhite(255));
}

bool Contains(const bf::CRect& rect, const bf::CPoint& point)
{
    return rect.Contains(point.x, point.y);
}

} // namespace

CMusicWindow::CMusicWindow()
{
    LoadWindowElement(*this, "music_window");
    m_BackButton = FindChild("back", false).get();
    SetupCloseButton(m_Close);
    bf::CStringTable& strings = bf::CStringTable::GetInstance();
    for (int row = 0; row < kTrackCount; ++row) {
        CMusicTrack& track = m_Tracks[row];
        // Rows are 54 high and 65 apart, which leaves 11 between them that belongs to no row. The
        // last one, row 7, starts at 72 + 65 * 7 = 527 and ends at 581.
        const int y = 72 + kRowSpacing * row;
        track.m_RowRect = bf::CRect(120, y, 750, 54);
        track.m_PlayRect = bf::CRect(120, y, 54, 52);
        // Ends at x 870, flush with the row's right edge. This and the play rectangle must stay
        // inside the row's, because the mouse handlers test the row first.
        track.m_DownloadRect = bf::CRect(831, y + 6, 39, 41);
        track.m_TextPos = bf::CPoint(track.m_RowRect.x + 200, y);
        track.m_LinePos = bf::CPoint(161, y + 1);
        track.m_Title = strings.GetText(kTracks[row].titleId);
        track.m_FilePath = kTracks[row].file;
        track.m_SoundType.Assign(kTracks[row].soundType);
    }
    m_LineBlue = ExtrasTexture("extras_music_line_blue");
    m_LineGreen = ExtrasTexture("extras_music_line_green");
    m_PlayDef = ExtrasTexture("extras_music_bt_play_def");
    m_PlaySel = ExtrasTexture("extras_music_bt_play_sel");
    m_Pause = ExtrasTexture("extras_music_bt_pause_sel");
    m_DownloadDef = ExtrasTexture("extras_music_bt_download_def");
    m_DownloadSel = ExtrasTexture("extras_music_bt_download_sel");
    m_Font = bf::core::CFontManager::GetInstance().FindFont("Font_box");
    const CProfileManager* profiles = CProfileManager::GetInstance();
    // Without a profile manager there is no edition to ask for, and downloads stay off.
    m_DownloadEnabled = profiles && profiles->GetGameMode() == kCollectorsEdition;
    CBaseWidget::UpdateLayout();
    UpdateLayout();
}

void CMusicWindow::UpdateLayout()
{
    ApplyExtrasLayout(*this, m_Close);
}

void CMusicWindow::TogglePlay(int row)
{
    if (row < 0 || row >= kTrackCount)
        return;
    // The menu music and anything else still sounding must go, so every sound is stopped here; the
    // other two cases stop only the playing track's type.
    if (m_Playing < 0) {
        Audio().StopAllSounds(kSwitchFadeMs);
        PlaySoundType(m_Tracks[row].m_SoundType.Chars());
        m_Playing = row;
    } else if (m_Playing == row) {
        // The pause is really a stop: no position is kept, and the next press on the row starts
        // its sound type again.
        Audio().StopSoundsOfType(bf::sound::CAudioManager::Name(m_Tracks[row].m_SoundType.Chars()), kSwitchFadeMs);
        PlaySoundType("mm_loop");
        m_Playing = -1;
    } else {
        // The menu music was already stopped when the first track began, so only the tracks change
        // over: with row 2 playing, a press on row 5 stops row 2's type, starts row 5's and sets
        // m_Playing to 5.
        Audio().StopSoundsOfType(bf::sound::CAudioManager::Name(m_Tracks[m_Playing].m_SoundType.Chars()),
                                 kSwitchFadeMs);
        PlaySoundType(m_Tracks[row].m_SoundType.Chars());
        m_Playing = row;
    }
}

void CMusicWindow::Close()
{
    // With no track playing the menu music was never stopped or is already back, and starting it
    // again would double it.
    if (m_Playing >= 0) {
        Audio().StopAllSounds(kCloseFadeMs);
        PlaySoundType("mm_loop");
        m_Playing = -1;
    }
    ReturnToHub(*this);
}

// Does not look at m_DownloadEnabled; the caller has to, as OnMouseDown does.
bool CMusicWindow::DownloadTrack(int row)
{
    if (row < 0 || row >= kTrackCount)
        return false;
    const CMusicTrack& track = m_Tracks[row];
    // The extension is taken from the last dot on, dot included: "extras/mus/track1.ogg" gives
    // ".ogg". A path without a dot gives a name without an extension.
    const size_t dot = track.m_FilePath.rfind(u'.');
    const std::u16string extension = dot == std::u16string::npos ? u"" : track.m_FilePath.substr(dot);
    if (!SaveToDocuments(track.m_FilePath, SavedFileBase() + u" - " + track.m_Title + extension))
        return false;
    SayInMenuBubble(*this, kSavedTextId);
    return true;
}

void CMusicWindow::OnMessage(const char* message, bf::gui::CBaseWidget* sender)
{
    // The test of sender matters when the template has no "back" child: m_BackButton is then null
    // and would equal a missing sender.
    if (message && std::strcmp(message, "pressed") == 0 && sender && sender == m_BackButton) {
        PlaySoundType("click");
        Close();
    }
}

bool CMusicWindow::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    if (CWindow::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    // The first pass only serves the window's widgets. Acting in both would toggle a track twice
    // with one click, starting and stopping it at once.
    if (!broadcast)
        return false;
    if (m_Close.m_Enabled && m_Close.Contains(point)) {
        PlaySoundType("click");
        Close();
        return true;
    }
    for (int row = 0; row < kTrackCount; ++row) {
        const CMusicTrack& track = m_Tracks[row];
        if (!Contains(track.m_RowRect, point))
            continue;
        if (m_DownloadEnabled && Contains(track.m_DownloadRect, point))
            DownloadTrack(row);
        else if (Contains(track.m_PlayRect, point))
            TogglePlay(row);
        // A press anywhere on a row is used up, even on the title or where the download button
        // would be in other editions.
        return true;
    }
    return false;
}

bool CMusicWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    // All highlights are cleared before the first return, so none stays lit when a widget takes
    // the move or the pointer leaves the rows.
    m_Close.m_Hovered = false;
    for (CMusicTrack& track : m_Tracks)
        track.m_HoverPart = CMusicTrack::kNothing;
    if (CWindow::OnMouseMove(point, modifiers, broadcast))
        return true;
    // Unlike a press, a move is not held back for the broadcast pass; setting the same highlight
    // twice does no harm.
    if (m_Close.m_Enabled && m_Close.Contains(point)) {
        m_Close.m_Hovered = true;
        return true;
    }
    for (CMusicTrack& track : m_Tracks) {
        if (!Contains(track.m_RowRect, point))
            continue;
        if (m_DownloadEnabled && Contains(track.m_DownloadRect, point))
            track.m_HoverPart = CMusicTrack::kDownloadButton;
        else if (Contains(track.m_PlayRect, point))
            track.m_HoverPart = CMusicTrack::kPlayButton;
        return true;
    }
    return false;
}

bool CMusicWindow::OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    return CWindow::OnMouseUp(point, button, modifiers, broadcast);
}

void CMusicWindow::OnUpdate()
{
    CWindow::OnUpdate();
}

void CMusicWindow::Draw(bf::CRenderer& renderer)
{
    CBaseWindow::Draw(renderer);
    for (int row = 0; row < kTrackCount; ++row) {
        // The line goes first because it starts at x 161, while the play button reaches to 174 and
        // has to cover its left end.
        if (bf::CTexture* line = row == m_Playing ? m_LineGreen : m_LineBlue)
            renderer.DrawTextureFrameAt(line, static_cast<float>(m_Tracks[row].m_LinePos.x),
                                        static_cast<float>(m_Tracks[row].m_LinePos.y), -1, ExtrasWhite(255));
        DrawTrack(renderer, row);
    }
    m_Close.Draw(renderer);
}

void CMusicWindow::DrawTrack(bf::CRenderer& renderer, int row)
{
    const CMusicTrack& track = m_Tracks[row];
    if (m_DownloadEnabled)
        DrawAt(renderer, track.m_HoverPart == CMusicTrack::kDownloadButton ? m_DownloadSel : m_DownloadDef,
               track.m_DownloadRect);
    // The playing row shows the pause picture whether or not the pointer is on it.
    if (row == m_Playing)
        DrawAt(renderer, m_Pause, track.m_PlayRect);
    else
        DrawAt(renderer, track.m_HoverPart == CMusicTrack::kPlayButton ? m_PlaySel : m_PlayDef, track.m_PlayRect);
    if (m_Font)
        renderer.DrawTextAt(m_Font, track.m_Title, static_cast<float>(track.m_TextPos.x),
                            static_cast<float>(track.m_TextPos.y), 2, 2, 1.0f, ExtrasWhite(255),
                            bf::CColor::FromArgb(0));
}

} // namespace game
