#pragma once
// The ambient sounds of a level (birds, wind, machinery), declared per level
// in "properties/background_sounds.xml". Each sound lists the scenes where
// it is heard, with a volume for each. Entering such a scene schedules it:
// after its start delay it plays, then either loops (min and max delay both
// 0 or both -1) or plays again after a random pause between min and max
// delay. A close-up with its own entry changes the volume at once, and one
// whose volume is below 0.001 silences the sound while it is shown; leaving
// every listed scene stops the sound with a short fade. Scripts switch
// sounds on and off and play stingers, which push the ambience down while
// they count down and bring it back afterwards.
//
// The play window tells it the main scene and the close-up shown, updates
// it each frame in which no cut-scene plays, and saves its enabled flags.
// A level keeps at most kMaxSounds sounds, the number the save section
// reserves room for. Main thread only.
#include <vector>

#include "core/FixedString.h"
#include "quest/QuestRecords.h"

namespace bf::core {
class CSettingsGroup;
}
namespace qe {
class CScene;
class CStateReader;
class CStateWriter;
} // namespace qe

namespace game {

class CBackgroundSounds {
public:
    static constexpr int kMaxSounds = 255;
    // A count and kMaxSounds records of a 96-byte id and a flag.
    static constexpr int kStateSize = 4 + kMaxSounds * 100;
    static constexpr const char kFile[] = "properties/background_sounds.xml";
    // Fades: leaving a sound's scenes, a stinger pushing the ambience down,
    // and bringing it back.
    static constexpr int kStopFade = 250;
    static constexpr int kStingerFadeOut = 3000;
    static constexpr int kStingerFadeIn = 2000;

    struct SceneVolume {
        qe::RecordName m_Scene;
        float m_Volume = 0;
    };
    struct Sound {
        qe::RecordName m_Id;
        int m_StartDelay = 0;
        int m_MinDelay = 0;
        int m_MaxDelay = 0;
        std::vector<SceneVolume> m_Scenes;
        bool m_Enabled = false;
        bool m_Active = false;
        int m_Countdown = -1;
        int m_Handle = 0;
        float m_SavedVolume = 0;

        bool IsLooping() const
        {
            return (m_MinDelay == 0 && m_MaxDelay == 0) || (m_MinDelay == -1 && m_MaxDelay == -1);
        }
        // The first entry for the scene; null when it is not listed.
        const SceneVolume* Find(const qe::RecordName& scene) const;
    };

    CBackgroundSounds() = default;
    CBackgroundSounds(const CBackgroundSounds&) = delete;
    CBackgroundSounds& operator=(const CBackgroundSounds&) = delete;

    // Stops everything and reads the level's list from the file; a file
    // without the level shows an "Error" box and leaves the list empty.
    // Neither changes the scenes nor evaluates them.
    void LoadLevel(const char* path, const qe::RecordName& level);
    void LoadLevel(const qe::RecordName& level) { LoadLevel(kFile, level); }
    // The same from a parsed document: among the children of its first
    // element, the "level" whose "id" is the level. False when it has none.
    // A sound without an id, or with the id of an earlier sound, is left
    // out with a log line.
    bool ReadLevel(const bf::core::CSettingsGroup& document, const qe::RecordName& level);

    // The main scene forgets the close-up; only a new main scene is
    // evaluated again.
    void SetMainScene(qe::CScene* scene);
    void SetCloseupScene(qe::CScene* scene);
    void ClearCloseupScene();
    // Starts, stops and re-levels the sounds for the scenes shown.
    void Reevaluate();
    void Update();

    // False when no sound has the id.
    bool Enable(const qe::RecordName& id);
    bool Disable(const qe::RecordName& id);
    // The ambience fades down for the stinger's time (a time of 0 or less
    // ends the stinger at the next update).
    void PlayStinger(const qe::RecordName& sound, int time);
    // A cut-scene stopped every sound: nothing plays, and the scenes are
    // evaluated afresh.
    void ResetAfterCutscene();
    // Stops every ambient sound and empties the list.
    void StopAll();

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // After LoadLevel of the same level: each saved id's enabled flag (the
    // first record of an id); ids the level lacks are skipped. False for a count outside 0..kMaxSounds
    // or a cut section.
    bool LoadState(qe::CStateReader& reader);

    const std::vector<Sound>& GetSounds() const { return m_Sounds; }
    int GetStingerCountdown() const { return m_StingerCountdown; }
    qe::CScene* GetMainScene() const { return m_MainScene; }
    qe::CScene* GetCloseupScene() const { return m_CloseupScene; }

private:
    Sound* FindSound(const qe::RecordName& id);
    // The sound's entry for the scene matches: a playing sound takes its
    // volume at once, any other begins with it.
    bool Match(Sound& sound, const qe::CScene* scene);
    void BeginSound(Sound& sound, float volume);
    // A negative volume: the entry of the main scene or the close-up.
    void StartSound(Sound& sound, float volume);
    void StopSound(Sound& sound);
    void EndStinger();
    int NextPause(const Sound& sound) const;

    int m_StingerCountdown = 0;
    qe::RecordName m_StingerSound;
    std::vector<Sound> m_Sounds;
    qe::CScene* m_MainScene = nullptr;
    qe::CScene* m_CloseupScene = nullptr;
};

} // namespace game
