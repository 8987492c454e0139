/*
 * Keeps a level's ambient sounds in step with the scenes shown. Scene changes and Enable go
 * through Reevaluate, which begins, re-levels or stops the enabled sounds; Update then carries the
 * active ones through start delay, playing and pause. On an active sound a nonzero handle means it
 * was started, and a zero handle means it waits on its countdown. A running stinger holds up that
 * scheduling until EndStinger. The list must be read before LoadState, which only sets flags on
 * sounds already in it.
 */
#include "game/play/audio/BackgroundSounds.h"

#include <algorithm>

#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/TimeManager.h"
#include "quest/Scene.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// Volumes below this mute a sound in a close-up.
constexpr float kMuteVolume = 0.001f;
constexpr int kKeep = bf::sound::kKeepValue;
constexpr float kKeepF = bf::sound::kKeepValueF;

bf::sound::CAudioManager* Audio()
{
    return bf::sound::CAudioManager::GetInstance();
}

} // namespace

const CBackgroundSounds::SceneVolume* CBackgroundSounds::Sound::Find(const qe::RecordName& scene) const
{
    for (const SceneVolume& entry : m_Scenes)
        if (entry.m_Scene == scene)
            return &entry;
    return nullptr;
}

// --- the level's list ----------------------------------------------------------

void CBackgroundSounds::LoadLevel(const char* path, const qe::RecordName& level)
{
    // ReadLevel stops everything too, but is not reached when the file cannot be read; this call
    // makes sure that the old level's sounds end in that case as well.
    StopAll();
    bf::core::CSettings document;
    if (!document.LoadXml(path)) {
        bf::CLog::GetInstance().Print("game", 2, "%s cannot be read: the level \"%s\" has no ambient sounds", path,
                                      level.Chars());
        return;
    }
    if (!ReadLevel(document, level))
        bf::ShowMessageFormat("Error", "Can't find level '%s' in background_sounds.xml", level.Chars());
}

bool CBackgroundSounds::ReadLevel(const bf::core::CSettingsGroup& document, const qe::RecordName& level)
{
    StopAll();
    const bf::core::CSettingsGroup* root = document.FindFirstChild();
    const bf::core::CSettingsGroup* found = nullptr;
    for (const bf::core::CSettingsGroup* entry = root ? root->FindFirstChild() : nullptr; entry && !found;
         entry = entry->FindNextSibling())
        if (bf::core::SettingsName("level").Equals(entry->GetName()) && entry->GetValue("id") == level.Chars())
            found = entry;
    if (!found)
        return false;
    int skipped = 0;
    for (const bf::core::CSettingsGroup* element = found->FindFirstChild(); element;
         element = element->FindNextSibling()) {
        Sound sound;
        element->GetFixedString("id", sound.m_Id);
        // Sounds are saved, enabled and stopped by id: a sound without one
        // plays nothing, and a second sound with the same id would take the
        // first one's saved flag and stop its playing.
        if (sound.m_Id.IsEmpty()) {
            bf::CLog::GetInstance().Print("game", 2, "%s: the level \"%s\" declares a sound without an id; it is "
                                          "left out", kFile, level.Chars());
            continue;
        }
        if (FindSound(sound.m_Id)) {
            bf::CLog::GetInstance().Print("game", 2, "%s: the level \"%s\" declares the sound \"%s\" twice; the "
                                          "second is left out", kFile, level.Chars(), sound.m_Id.Chars());
            continue;
        }
        // LoadState refuses a count above kMaxSounds, so a longer list would write a save that
        // cannot be read back. With 257 distinct ids, the first 255 are kept and the log reports 2
        // more.
        if (static_cast<int>(m_Sounds.size()) == kMaxSounds) {
            ++skipped;
            continue;
        }
        sound.m_StartDelay = element->GetInt("start_delay");
        sound.m_MinDelay = element->GetInt("min_delay");
        sound.m_MaxDelay = element->GetInt("max_delay");
        sound.m_Enabled = element->GetBool("play_from_start");
        for (const bf::core::CSettingsGroup* scene = element->FindFirstChild(); scene;
             scene = scene->FindNextSibling()) {
            SceneVolume entry;
            scene->GetFixedString("id", entry.m_Scene);
            entry.m_Volume = scene->GetFloat("vol");
            sound.m_Scenes.push_back(entry);
        }
        m_Sounds.push_back(std::move(sound));
    }
    if (skipped > 0)
        bf::CLog::GetInstance().Print("game", 2, "%s: the level \"%s\" declares %d ambient sounds more than the %d "
                                      "kept; they are left out", kFile, level.Chars(), skipped, kMaxSounds);
    return true;
}

// The pointer goes into m_Sounds, so it holds only until the list is refilled or cleared.
CBackgroundSounds::Sound* CBackgroundSounds::FindSound(const qe::RecordName& id)
{
    for (Sound& sound : m_Sounds)
        if (sound.m_Id == id)
            return &sound;
    return nullptr;
}

// --- scenes ----------------------------------------------------------------------

void CBackgroundSounds::SetMainScene(qe::CScene* scene)
{
    m_CloseupScene = nullptr;
    // For the same main scene only the close-up pointer is dropped; the sounds stay as they are
    // until the next Reevaluate.
    if (scene == m_MainScene)
        return;
    m_MainScene = scene;
    Reevaluate();
}

void CBackgroundSounds::SetCloseupScene(qe::CScene* scene)
{
    m_CloseupScene = scene;
    Reevaluate();
}

void CBackgroundSounds::ClearCloseupScene()
{
    m_CloseupScene = nullptr;
    Reevaluate();
}

void CBackgroundSounds::Reevaluate()
{
    for (Sound& sound : m_Sounds) {
        // A disabled sound is passed over, not stopped; Disable stops an active one itself.
        if (!sound.m_Enabled)
            continue;
        // Without a main scene nothing is judged, even if a close-up is set, and sounds already
        // playing go on.
        if (!m_MainScene)
            return;
        // Match also acts on the sound, so the order counts: the close-up comes second and its
        // volume wins. With 0.8 for the main scene and 0.3 for the close-up, a playing sound is
        // set to 80 and then to 30.
        const bool inMain = Match(sound, m_MainScene);
        bool inCloseup = false;
        bool muted = false;
        if (m_CloseupScene) {
            const SceneVolume* entry = sound.Find(m_CloseupScene->GetName());
            muted = entry && entry->m_Volume < kMuteVolume;
            // A muting close-up stops the sound; it need not begin first.
            inCloseup = muted || Match(sound, m_CloseupScene);
        }
        // Muting has to stop the sound even when the main scene lists it, because its Match may
        // have begun the sound a moment ago.
        if ((!inMain && !inCloseup) || muted)
            StopSound(sound);
    }
}

bool CBackgroundSounds::Match(Sound& sound, const qe::CScene* scene)
{
    const SceneVolume* entry = sound.Find(scene->GetName());
    if (!entry)
        return false;
    bf::sound::CAudioManager* audio = Audio();
    // A sound still in its delay or pause has no handle and goes to BeginSound, so every
    // Reevaluate starts its wait over: with 4000 left of a pause and a start delay of 500, it
    // waits 500 again.
    if (sound.m_Active && sound.m_Handle != 0 && audio && audio->IsSoundPlaying(sound.m_Handle))
        audio->SetSoundVolume(sound.m_Handle, entry->m_Volume * 100.0f, 0, 0);
    else
        BeginSound(sound, entry->m_Volume);
    return true;
}

void CBackgroundSounds::BeginSound(Sound& sound, float volume)
{
    sound.m_Active = true;
    sound.m_Handle = 0;
    // The volume is used only when there is no delay. Otherwise Update starts the sound later with
    // -1, and StartSound looks the volume up for the scenes shown by then.
    sound.m_Countdown = sound.m_StartDelay;
    if (sound.m_Countdown <= 0)
        StartSound(sound, volume);
}

void CBackgroundSounds::StartSound(Sound& sound, float volume)
{
    sound.m_Countdown = -1;
    if (volume < 0) {
        // A sound whose scene is no longer listed plays silent.
        volume = 0;
        for (const SceneVolume& entry : sound.m_Scenes)
            if ((m_MainScene && entry.m_Scene == m_MainScene->GetName()) ||
                (m_CloseupScene && entry.m_Scene == m_CloseupScene->GetName())) {
                volume = entry.m_Volume;
                break;
            }
    }
    // A sound started while a stinger counts down was not faded for it, so EndStinger must add 0
    // to it and not a volume saved earlier.
    sound.m_SavedVolume = 0;
    bf::sound::CAudioManager* audio = Audio();
    // Listed volumes are fractions and the audio manager takes percent: 0.5 becomes 50. If the
    // handle comes back 0, the sound stays active with a countdown of -1, so Update tries again in
    // its next pass.
    sound.m_Handle = audio ? audio->PlaySound(sound.m_Id, kKeepF, volume * 100.0f, kKeep,
                                              sound.IsLooping() ? -1 : 1, kKeepF)
                           : 0;
}

void CBackgroundSounds::StopSound(Sound& sound)
{
    // Stops by id, not by handle, which is why ids must be unique in the list. The countdown may
    // keep its old value: Update skips inactive sounds and BeginSound sets it anew.
    if (bf::sound::CAudioManager* audio = Audio())
        audio->StopSoundsOfType(sound.m_Id, kStopFade);
    sound.m_Handle = 0;
    sound.m_Active = false;
}

// --- scheduling ------------------------------------------------------------------

int CBackgroundSounds::NextPause(const Sound& sound) const
{
    // Equal bounds would make the remainder below a division by zero.
    if (sound.m_MinDelay == sound.m_MaxDelay)
        return sound.m_MinDelay;
    // The maximum itself is not reached: for 2000 and 5000, a non-negative random number modulo
    // 3000 adds 0 to 2999, giving 2000 to 4999.
    return sound.m_MinDelay + bf::Random() % (sound.m_MaxDelay - sound.m_MinDelay);
}

void CBackgroundSounds::Update()
{
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // Any nonzero value counts as a running stinger, including the -1 of one without time. Until
    // it ends, no start delay or pause advances.
    if (m_StingerCountdown != 0) {
        m_StingerCountdown -= delta;
        if (m_StingerCountdown <= 0) {
            // The subtraction can overshoot, as in 10 - 16 = -6. Left nonzero, it would end the
            // stinger again at every update and keep the sounds from being scheduled.
            m_StingerCountdown = 0;
            EndStinger();
        }
        return;
    }
    bf::sound::CAudioManager* audio = Audio();
    for (Sound& sound : m_Sounds) {
        if (!sound.m_Active)
            continue;
        if (sound.m_Handle != 0) {
            // A looping sound is left alone once started. Any other is done when it no longer
            // plays, and its pause begins with the next update, so this frame's time is not taken
            // from it.
            if (sound.IsLooping() || (audio && audio->IsSoundPlaying(sound.m_Handle)))
                continue;
            sound.m_Handle = 0;
            sound.m_Countdown = NextPause(sound);
            if (sound.m_Countdown <= 0)
                StartSound(sound, -1);
            continue;
        }
        sound.m_Countdown -= delta;
        if (sound.m_Countdown <= 0)
            StartSound(sound, -1);
    }
}

// --- scripts -----------------------------------------------------------------------

bool CBackgroundSounds::Enable(const qe::RecordName& id)
{
    Sound* sound = FindSound(id);
    if (!sound)
        return false;
    sound->m_Enabled = true;
    Reevaluate();
    return true;
}

bool CBackgroundSounds::Disable(const qe::RecordName& id)
{
    Sound* sound = FindSound(id);
    if (!sound)
        return false;
    sound->m_Enabled = false;
    // An inactive sound has nothing to stop, and Reevaluate will pass it over now that the flag is
    // off.
    if (sound->m_Active)
        StopSound(*sound);
    return true;
}

void CBackgroundSounds::PlayStinger(const qe::RecordName& name, int time)
{
    // A countdown of 0 means no stinger: a stinger without time still ends,
    // at the next update.
    m_StingerCountdown = time > 0 ? time : -1;
    bf::sound::CAudioManager* audio = Audio();
    if (!audio)
        return;
    for (Sound& sound : m_Sounds)
        if (sound.m_Active && sound.m_Handle != 0 && audio->IsSoundPlaying(sound.m_Handle)) {
            // The whole volume is saved and then taken away as a difference: a sound at 80 gets
            // -80 here and +80 in EndStinger.
            sound.m_SavedVolume = audio->GetSoundVolume(sound.m_Handle);
            audio->AddSoundVolume(sound.m_Handle, -sound.m_SavedVolume, kStingerFadeOut, 0);
        }
    m_StingerSound = name;
    audio->PlaySound(name);
}

void CBackgroundSounds::EndStinger()
{
    bf::sound::CAudioManager* audio = Audio();
    if (!audio)
        return;
    for (Sound& sound : m_Sounds)
        if (sound.m_Active && sound.m_Handle != 0)
            audio->AddSoundVolume(sound.m_Handle, sound.m_SavedVolume, kStingerFadeIn, 0);
    // The stinger fades out over the same time in which the ambience comes back, so the two cross.
    audio->StopSoundsOfType(m_StingerSound, kStingerFadeIn);
}

void CBackgroundSounds::ResetAfterCutscene()
{
    // The fields are cleared directly because the sounds are already silent. With no handle left,
    // Match begins each sound of the shown scenes anew, start delay included.
    for (Sound& sound : m_Sounds) {
        sound.m_Handle = 0;
        sound.m_Active = false;
        sound.m_Countdown = -1;
    }
    Reevaluate();
}

// The scene pointers are kept, so a list read afterwards stays silent until Reevaluate runs for
// them.
void CBackgroundSounds::StopAll()
{
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::FindInstance())
        for (const Sound& sound : m_Sounds)
            if (sound.m_Active)
                audio->StopSoundsOfType(sound.m_Id, 0);
    m_Sounds.clear();
    // A stinger of the old list has nothing left to bring back.
    m_StingerCountdown = 0;
}

// --- saved state ---------------------------------------------------------------------

void CBackgroundSounds::SaveState(qe::CStateWriter& writer) const
{
    // Only the id and the enabled flag are saved, in the order LoadState reads them; handles and
    // countdowns are rebuilt from the scenes.
    writer.WriteInt(static_cast<int32_t>(m_Sounds.size()));
    for (const Sound& sound : m_Sounds) {
        writer.WriteName(sound.m_Id);
        writer.WriteBool(sound.m_Enabled);
    }
}

bool CBackgroundSounds::LoadState(qe::CStateReader& reader)
{
    const int32_t count = reader.ReadInt();
    // Checked before the loop, so a damaged count cannot drive it: 0 and 255 pass, -1 and 256 are
    // refused.
    if (reader.HasFailed() || count < 0 || count > kMaxSounds)
        return false;
    // The whole section is read before anything changes.
    std::vector<std::pair<qe::RecordName, bool>> flags;
    for (int32_t i = 0; i < count; ++i) {
        const qe::RecordName* id = reader.ReadFixedString();
        const bool enabled = reader.ReadBool();
        if (reader.HasFailed() || !id)
            return false;
        flags.emplace_back(*id, enabled);
    }
    // Ids are unique in the list; a section that repeats one (written before
    // the reader refused repeated ids) gives the sound its first record.
    std::vector<const Sound*> applied;
    for (const auto& [id, enabled] : flags) {
        Sound* sound = FindSound(id);
        if (!sound || std::find(applied.begin(), applied.end(), sound) != applied.end())
            continue;
        // Nothing starts or stops here; the flag takes effect at the next Reevaluate. A sound the
        // section does not name keeps the flag it has.
        sound->m_Enabled = enabled;
        applied.push_back(sound);
    }
    return true;
}

} // namespace game
