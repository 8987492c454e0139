#pragma once
// Plays a cut-scene: a named list of full-screen WebM videos from
// "properties/cutscenes.xml", each with an optional sound, music and
// subtitles clip, between two black bars that slide in at the start and out
// before the end, with a skip hint in the lower right corner for the videos
// that allow skipping. The play window owns one and is told when a
// cut-scene is about to end; the main menu owns another for its video
// gallery, which never calls the play window. Everything runs on the game
// clock's frame time (the videos' own clocks too), so a run with a stepped
// clock is repeatable. Main thread only.
#include <cstddef>
#include <string>
#include <vector>

#include "anim/Clip.h"
#include "core/Geometry.h"
#include "core/Settings.h"
#include "game/profile/DesignSize.h"
#include "graphics/WebmVideo.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
namespace graphics {
class CFont;
}
} // namespace bf

namespace game {

class CCutscenePlayer {
public:
    static constexpr const char* kFile = "properties/cutscenes.xml";
    // Videos a cut-scene may hold; further "video" elements are ignored.
    static constexpr int kMaxVideos = 7;
    // Milliseconds the bars take to slide in or out.
    static constexpr int kBarSlideMs = 500;
    // The bars start sliding out this long before the last video ends.
    static constexpr int kBarOutLeadMs = 600;
    // After the last video is skipped it goes on playing this long.
    static constexpr int kFinishMs = 300;
    static constexpr int kBarHeight = 60;
    static constexpr int kVideoWidth = kDesignWidth;
    static constexpr int kVideoHeight = kDesignHeight;

    struct CutsceneVideo {
        std::string path;
        std::string sound;
        std::string music;
        std::string subtitles;
        bool enableSkip = false;
        int delay = 0; // ms of the video before the skip hint shows
    };

    // Reads the cut-scene list and lays out the skip hint.
    CCutscenePlayer();
    ~CCutscenePlayer();
    CCutscenePlayer(const CCutscenePlayer&) = delete;
    CCutscenePlayer& operator=(const CCutscenePlayer&) = delete;

    // Stops and replaces the cut-scene list with a document's text (the
    // file's reader).
    void ParseList(const char* text, std::size_t length);

    // Starts the named cut-scene from its first video (a playing one stops
    // first); an unknown name leaves the player as it was.
    void Play(const qe::RecordName& id);
    // The same for the video gallery: every video may be skipped at once and
    // the play window is never told.
    void PlayFromGallery(const qe::RecordName& id);
    // Closes the video, stops its sound and music at once and goes idle.
    void Stop();
    void Reset() { Stop(); }
    bool IsPlaying() const { return m_Current >= 0 && m_Current < m_VideoCount; }

    // The cut-scene's attributes "bgsound", "no_black_in" and "no_black_out"
    // equal 1; false for an unknown id.
    bool HasBackgroundSound(const qe::RecordName& id) const { return Flag(id, "bgsound"); }
    bool HasNoBlackIn(const qe::RecordName& id) const { return Flag(id, "no_black_in"); }
    bool HasNoBlackOut(const qe::RecordName& id) const { return Flag(id, "no_black_out"); }

    // Once a frame, after the owner's own update.
    void Update();
    void Draw(bf::CRenderer& renderer);
    // Design coordinates; true when the event was taken (every click while a
    // cut-scene plays, unless the last video was already skipped).
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    // The skip hint and the subtitles placed again for the design size.
    void UpdateLayout();

    // Where the video is drawn in a design area of that size: the full
    // 1366 x 768 picture, centred on a wider area and scaled to the width of
    // a narrower one.
    static bf::CRectF VideoRect(const bf::CPoint& design);

    // --- state, for the owners and the tests ---
    int GetCurrentIndex() const { return m_Current; }
    int GetVideoCount() const { return m_VideoCount; }
    const CutsceneVideo& GetVideo(int index) const { return m_Videos[index]; }
    int GetPosition() const { return m_Position; }
    float GetBarValue() const { return m_BarValue; }
    int GetBarDirection() const { return m_BarDirection; }
    int GetFinishCountdown() const { return m_FinishCountdown; }
    bool IsFromGallery() const { return m_FromGallery; }
    bool IsHovered() const { return m_Hover; }
    bool IsSkipHintShown() const { return IsPlaying() && SkipHintActive(); }
    const bf::CRect& GetSkipRect() const { return m_SkipRect; }
    const qe::RecordName& GetCutsceneId() const { return m_Id; }
    int GetSoundHandle() const { return m_Sound; }
    int GetMusicHandle() const { return m_Music; }

private:
    const bf::core::CSettingsGroup* FindCutscene(const qe::RecordName& id) const;
    bool Flag(const qe::RecordName& id, const char* key) const;
    // Moves to the next video; false past the last one.
    bool PlayNextVideo();
    // The current video's skip hint may be used now.
    bool SkipHintActive() const;
    bool OverSkipHint(const bf::CPoint& point) const;
    // The play window learns that the cut-scene is about to end.
    void NotifyEnding();
    void StopVideoAndSounds();

    bool m_FromGallery = false;
    int m_FinishCountdown = 0;
    std::u16string m_SkipText;
    bf::graphics::CFont* m_SkipFont = nullptr;
    bf::CRect m_SkipRect;
    bool m_Hover = false;
    bf::graphics::CWebMOpaqueVideo m_Video;
    // The current video could not be opened: it counts as ended.
    bool m_OpenFailed = false;
    bf::misc::anim::CClip m_Subtitles;
    int m_Sound = 0;
    int m_Music = 0;
    bf::core::CSettings m_List;
    qe::RecordName m_Id;
    std::vector<CutsceneVideo> m_Videos;
    int m_VideoCount = 0;
    int m_Current = -1;
    int m_Position = 0;
    float m_BarValue = 0.0f;
    int m_BarDirection = 0;
};

} // namespace game
