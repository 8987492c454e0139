/*
 * Turns declarations into stored sound types, starts sounds from them and keeps each started sound
 * in a map until a frame update finds it stopped. LoadSoundTypes has to store a type before its
 * name can be played; StartSound then builds the sound inside the map and hands out its key as the
 * handle. A started sound counts as one use of its priority level until Update erases it. A change
 * to the master volume, a group volume or a priority level makes the sounds it concerns apply
 * their gain again. The accessors for one sound or type share two small templates that deal with a
 * missing object.
 */
#include "sound/AudioManager.h"

#include "core/TimeManager.h"
#include "sound/DeviceChangeNotifier.h"
#include "sound/SoundDeclarations.h"
#include "sound/openalpool/OpenALPool.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bf::sound {

namespace {

CAudioManager* g_Instance = nullptr;

constexpr uint32_t kStatisticsIntervalMs = 5000;

// Runs the change on the object when there is one; false when there is none.
template <class Object, class Fn>
bool ApplyTo(Object* object, Fn change)
{
    if (object) change(*object);
    return object != nullptr;
}

// The value read from the object, or the fallback when there is none.
template <class Object, class Value, class Fn>
Value ReadFrom(const Object* object, Value fallback, Fn reader)
{
    // The fallback fixes the result type: 0.0f makes the call return a float, 0 an int, whatever
    // the reader returns.
    return object ? static_cast<Value>(reader(*object)) : fallback;
}

} // namespace

// Goes through GetInstance, so asking for the clock creates the manager and opens the device if
// that has not happened yet.
CClock* GetAudioClock() { return CAudioManager::GetInstance()->GetClock(); }

CAudioManager* CAudioManager::GetInstance()
{
    // The pointer is set only after the constructor returns, so nothing the constructor calls may
    // ask for the instance: it would start building a second manager.
    if (!g_Instance) g_Instance = new CAudioManager();
    return g_Instance;
}

CAudioManager* CAudioManager::FindInstance() { return g_Instance; }

void CAudioManager::DestroyInstance()
{
    // The pointer is cleared after the delete, so a lookup made during the teardown still finds
    // this manager and GetInstance does not create a new one.
    delete g_Instance;
    g_Instance = nullptr;
}

CAudioManager::CAudioManager()
{
    // A failed Init is only recorded; the manager and its clock are made all the same, and callers
    // ask IsDeviceAvailable.
    m_DevicePresent = OpenAL::Init(true);
    CTimeManager& time = CTimeManager::GetInstance();
    m_Clock = time.CreateClock("AudioManager", time.GetRootClock());
}

CAudioManager::~CAudioManager()
{
    // A device change on the watcher's thread touches the voices: it ends
    // before any sound goes. The sounds hold voices and point at their
    // types: they go before the types and before the pool.
    DeviceChangeNotifier::GetInstance().StopWatching();
    for (auto& entry : m_Sounds) entry.second.Stop(0);
    m_Sounds.clear();
    m_Types.clear();
    OpenAL::Shutdown(true);
    // The clock goes last because the fades of the sounds and types run on it.
    if (m_Clock) m_Clock->Destroy();
}

// --- set-up ------------------------------------------------------------

void CAudioManager::LoadSoundTypes(const CSoundDeclarations& declarations)
{
    // Without data the types already stored stay as they are.
    if (!declarations.GetData()) return;
    const uint32_t count = declarations.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        const SoundDeclaration& declaration = declarations.GetDeclaration(i);
        CSoundType type;
        // Assigning to an existing id overwrites the type in its map node. Its address does not
        // change, so playing sounds that point at the type keep a valid pointer and see the new
        // values through it.
        if (InitSoundType(declaration, type)) m_Types[Name(declaration.m_Id)] = type;
    }
}

bool CAudioManager::InitSoundType(const SoundDeclaration& declaration, CSoundType& type)
{
    const bool onDemand = m_AllOnDemand || (declaration.m_Flags & kSoundFlagLoadOnDemand) != 0;
    // The file is set first: on failure nothing else is done, and the declaration's group is not
    // created for its sake.
    if (!type.SetFile(declaration.m_File.Chars(), declaration.m_MaxConcurrent, onDemand)) return false;
    const Name group(declaration.m_Group);
    CreateGroup(group);
    type.SetGroup(group);
    // The two zeros are fade time and delay: the declared balance, and below it the volume, apply
    // without a ramp.
    type.SetBalance(declaration.m_Balance, 0, 0);
    type.SetVolume(declaration.m_Volume, 0, 0);
    type.SetPriority(declaration.m_Priority);
    type.SetRepeat(declaration.m_Repeat);
    type.SetConcurrentDelay(declaration.m_ConcurrentDelay);
    type.SetSpeed(declaration.m_Speed);
    return true;
}

// --- playing -----------------------------------------------------------

int CAudioManager::StartSound(const Name& name, const Name* group, float balance, float volume, int priority,
                              int repeat, float speed)
{
    CSoundType* type = FindSoundType(name);
    // An unknown name and a type that refuses to play now both end here, before a handle is used
    // up.
    if (!type || !type->CanPlay()) return 0;
    // The first handle is 1, which leaves 0 free to mean no sound. A handle is spent even when
    // Play fails below, so GetLastHandle can name a sound that never started.
    const int handle = ++m_LastHandle;
    // The sound is built in place, without a copy or move. Map nodes do not move, so the reference
    // stays valid when other sounds are added or erased.
    CSound& sound =
        m_Sounds.emplace(std::piecewise_construct, std::forward_as_tuple(handle), std::forward_as_tuple(*type))
            .first->second;
    // The group is replaced before Play, so the sound does not start in its type's group.
    if (group) sound.SetGroup(*group);
    if (!sound.Play(balance, volume, priority, repeat, speed)) {
        // No priority use has been counted yet, so the failed sound is erased without giving one
        // back.
        m_Sounds.erase(handle);
        return 0;
    }
    // Started while the game is paused: it waits for the matching resumes.
    const int depth = m_Clock->GetPauseDepth();
    // With the clock paused twice the sound is paused twice, and two resumes are needed before it
    // runs.
    for (int i = 0; i < depth; ++i) PauseSound(handle, true);
    // The priority is read from the sound because the argument may be kKeepValue. Update gives
    // this use back when it erases the sound.
    AddPriorityUse(sound.GetPriority());
    return handle;
}

int CAudioManager::PlaySound(const Name& name, float balance, float volume, int priority, int repeat, float speed)
{
    return StartSound(name, nullptr, balance, volume, priority, repeat, speed);
}

int CAudioManager::PlaySoundInGroup(const Name& name, const Name& group, float balance, float volume, int priority,
                                    int repeat, float speed)
{
    return StartSound(name, &group, balance, volume, priority, repeat, speed);
}

bool CAudioManager::IsSoundPlaying(int handle) const { return m_Sounds.count(handle) != 0; }

bool CAudioManager::StopSound(int handle, float fadeTime)
{
    CSound* sound = FindSound(handle);
    if (!sound) return false;
    // The ramp to 0 and the stop get the same time, so the sound has faded out when it ends.
    // Stopping does not take the sound out of the map; Update does that later.
    SetSoundVolume(handle, 0, fadeTime, 0);
    sound->Stop(fadeTime);
    return true;
}

bool CAudioManager::StopSoundsOfType(const Name& name, float fadeTime)
{
    const CSoundType* type = FindSoundType(name);
    if (!type) return false;
    // StopSound erases nothing, so calling it inside the loop leaves the iterator valid. Types are
    // compared by address, as each sound points at the stored type.
    for (auto& entry : m_Sounds)
        if (entry.second.GetType() == type) StopSound(entry.first, fadeTime);
    return true;
}

void CAudioManager::StopAllSounds(float fadeTime)
{
    for (auto& entry : m_Sounds) StopSound(entry.first, fadeTime);
}

void CAudioManager::StopGroup(const Name& group, float fadeTime)
{
    for (auto& entry : m_Sounds)
        if (entry.second.GetGroup() == group) entry.second.Stop(fadeTime);
}

bool CAudioManager::PauseSound(int handle, bool pause)
{
    CSound* sound = FindSound(handle);
    if (!sound) return false;
    if (pause)
        sound->Pause();
    else
        sound->Resume();
    return true;
}

void CAudioManager::PauseAll(bool pause)
{
    // Each sound moves by one level, including those already paused: a sound paused by its handle
    // before PauseAll(true) stays paused after PauseAll(false).
    for (auto& entry : m_Sounds) PauseSound(entry.first, pause);
}

void CAudioManager::PauseGroup(const Name& group, bool pause)
{
    for (auto& entry : m_Sounds) {
        CSound& sound = entry.second;
        // A sound already in the wanted state is skipped, so repeated calls do not deepen a pause.
        // A sound paused two levels deep loses one on a resume and stays paused until the next.
        if (sound.GetGroup() != group || sound.IsPaused() == pause) continue;
        PauseSound(entry.first, pause);
    }
}

// --- volumes and groups ------------------------------------------------

void CAudioManager::ApplyAllGains()
{
    for (auto& entry : m_Sounds) entry.second.ApplyGain();
}

void CAudioManager::ApplyGainsBelow(int priority)
{
    // Only strictly lower priorities are affected, matching GetPriorityShift, where a level does
    // not shift its own sounds.
    for (auto& entry : m_Sounds)
        if (entry.second.GetPriority() < priority) entry.second.ApplyGain();
}

void CAudioManager::SetMasterVolume(float volume)
{
    // Out-of-range values are pulled to the nearest limit: 150 becomes 100 and -5 becomes 0.
    m_MasterVolume = std::clamp(volume, 0.0f, 100.0f);
    ApplyAllGains();
}

void CAudioManager::SetGroupVolume(const Name& group, float volume)
{
    // An unknown group is created here, so its volume can be set before any type or sound uses it.
    m_Groups[group] = std::clamp(volume, 0.0f, 100.0f);
    ApplyAllGains();
}

float CAudioManager::GetGroupVolume(const CFixedStringBase<char>& group) const
{
    // Uses find rather than operator[], so asking about an unknown group does not add it.
    const auto it = m_Groups.find(Name(group));
    return it == m_Groups.end() ? 100.0f : it->second;
}

// emplace leaves an existing entry alone: a group already set to 40 keeps 40 when a type declared
// later names it.
void CAudioManager::CreateGroup(const Name& group) { m_Groups.emplace(group, 100.0f); }

// --- one sound, by handle ----------------------------------------------

CSound* CAudioManager::FindSound(int handle)
{
    const auto it = m_Sounds.find(handle);
    return it == m_Sounds.end() ? nullptr : &it->second;
}

const CSound* CAudioManager::FindSound(int handle) const
{
    const auto it = m_Sounds.find(handle);
    return it == m_Sounds.end() ? nullptr : &it->second;
}

bool CAudioManager::AddSoundVolume(int handle, float delta, float fadeTime, float delay)
{
    return ApplyTo(FindSound(handle), [&](CSound& sound) { sound.AddVolume(delta, fadeTime, delay); });
}

bool CAudioManager::SetSoundVolume(int handle, float volume, float fadeTime, float delay)
{
    return ApplyTo(FindSound(handle), [&](CSound& sound) { sound.SetVolume(volume, fadeTime, delay); });
}

float CAudioManager::GetSoundVolume(int handle) const
{
    // 0 is also a real volume; a caller that has to tell a silent sound from an unknown handle
    // asks IsSoundPlaying.
    return ReadFrom(FindSound(handle), 0.0f, [](const CSound& sound) { return sound.GetVolume(); });
}

float CAudioManager::GetSoundTypeVolume(int handle) const
{
    return ReadFrom(FindSound(handle), 0.0f, [](const CSound& sound) { return sound.GetType()->GetVolume(); });
}

bool CAudioManager::SetSoundPriority(int handle, int priority)
{
    return ApplyTo(FindSound(handle), [&](CSound& sound) {
        // The use moves from the old level to the new one. The old priority has to be given back
        // before SetPriority overwrites it, or the old level would stay in use and its shift would
        // go on applying.
        RemovePriorityUse(sound.GetPriority());
        sound.SetPriority(priority);
        // Read back from the sound rather than taken from the argument, so the level counted here
        // is the one given back later.
        AddPriorityUse(sound.GetPriority());
    });
}

int CAudioManager::GetSoundPriority(int handle) const
{
    return ReadFrom(FindSound(handle), 0, [](const CSound& sound) { return sound.GetPriority(); });
}

bool CAudioManager::SetSoundRepeat(int handle, int repeat)
{
    return ApplyTo(FindSound(handle), [&](CSound& sound) { sound.SetRepeat(repeat); });
}

int CAudioManager::GetSoundRepeat(int handle) const
{
    return ReadFrom(FindSound(handle), 0, [](const CSound& sound) { return sound.GetRepeat(); });
}

bool CAudioManager::SetSoundBalance(int handle, float balance, float fadeTime, float delay)
{
    return ApplyTo(FindSound(handle), [&](CSound& sound) { sound.SetBalance(balance, fadeTime, delay); });
}

float CAudioManager::GetSoundBalance(int handle) const
{
    return ReadFrom(FindSound(handle), 0.0f, [](const CSound& sound) { return sound.GetBalance(); });
}

bool CAudioManager::SetSoundSpeed(int handle, float speed)
{
    return ApplyTo(FindSound(handle), [&](CSound& sound) { sound.SetSpeed(speed); });
}

float CAudioManager::GetSoundSpeed(int handle) const
{
    return ReadFrom(FindSound(handle), 0.0f, [](const CSound& sound) { return sound.GetSpeed(); });
}

float CAudioManager::GetSoundDuration(int handle) const
{
    return ReadFrom(FindSound(handle), 0.0f, [](const CSound& sound) { return sound.GetLength(); });
}

bool CAudioManager::SetSoundPosition(int handle, double seconds)
{
    return ApplyTo(FindSound(handle), [&](CSound& sound) { sound.SetPosition(seconds); });
}

float CAudioManager::GetSoundPosition(int handle) const
{
    return ReadFrom(FindSound(handle), 0.0f, [](const CSound& sound) { return sound.GetPosition(); });
}

// --- one sound type, by name -------------------------------------------

CSoundType* CAudioManager::FindSoundType(const Name& name)
{
    // An empty name is refused before the lookup, even if a type was stored under an empty id.
    if (name.IsEmpty()) return nullptr;
    const auto it = m_Types.find(name);
    return it == m_Types.end() ? nullptr : &it->second;
}

const CSoundType* CAudioManager::FindSoundType(const Name& name) const
{
    // The cast only shares the lookup, which changes nothing in the manager.
    return const_cast<CAudioManager*>(this)->FindSoundType(name);
}

bool CAudioManager::AddTypeVolume(const Name& name, float delta, float fadeTime, float delay)
{
    return ApplyTo(FindSoundType(name), [&](CSoundType& type) { type.AddVolume(delta, fadeTime, delay); });
}

bool CAudioManager::SetTypeVolume(const Name& name, float volume, float fadeTime, float delay)
{
    return ApplyTo(FindSoundType(name), [&](CSoundType& type) { type.SetVolume(volume, fadeTime, delay); });
}

float CAudioManager::GetTypeVolume(const Name& name) const
{
    return ReadFrom(FindSoundType(name), 0.0f, [](const CSoundType& type) { return type.GetVolume(); });
}

bool CAudioManager::SetTypePriority(const Name& name, int priority)
{
    return ApplyTo(FindSoundType(name), [&](CSoundType& type) { type.SetPriority(priority); });
}

int CAudioManager::GetTypePriority(const Name& name) const
{
    return ReadFrom(FindSoundType(name), 0, [](const CSoundType& type) { return type.GetPriority(); });
}

bool CAudioManager::SetTypeRepeat(const Name& name, int repeat)
{
    return ApplyTo(FindSoundType(name), [&](CSoundType& type) { type.SetRepeat(repeat); });
}

int CAudioManager::GetTypeRepeat(const Name& name) const
{
    return ReadFrom(FindSoundType(name), 0, [](const CSoundType& type) { return type.GetRepeat(); });
}

bool CAudioManager::SetTypeBalance(const Name& name, float balance, float fadeTime, float delay)
{
    return ApplyTo(FindSoundType(name), [&](CSoundType& type) { type.SetBalance(balance, fadeTime, delay); });
}

float CAudioManager::GetTypeBalance(const Name& name) const
{
    return ReadFrom(FindSoundType(name), 0.0f, [](const CSoundType& type) { return type.GetBalance(); });
}

bool CAudioManager::SetTypeSpeed(const Name& name, float speed)
{
    return ApplyTo(FindSoundType(name), [&](CSoundType& type) { type.SetSpeed(speed); });
}

float CAudioManager::GetTypeSpeed(const Name& name) const
{
    return ReadFrom(FindSoundType(name), 0.0f, [](const CSoundType& type) { return type.GetSpeed(); });
}

bool CAudioManager::SetTypeConcurrentDelay(const Name& name, float ms)
{
    return ApplyTo(FindSoundType(name), [&](CSoundType& type) { type.SetConcurrentDelay(ms); });
}

float CAudioManager::GetTypeDuration(const Name& name) const
{
    return ReadFrom(FindSoundType(name), 0.0f, [](const CSoundType& type) { return type.GetLength(); });
}

bool CAudioManager::HasSoundType(const Name& name) const { return FindSoundType(name) != nullptr; }

const char* CAudioManager::FindSoundTypeName(const CSoundType* type) const
{
    // Searches by address, so a copy of a stored type is not found. The returned text belongs to
    // the map key and lasts no longer than the entry.
    for (const auto& entry : m_Types)
        if (&entry.second == type) return entry.first.Chars();
    return nullptr;
}

// --- priorities --------------------------------------------------------

void CAudioManager::SetPriorityShift(int priority, float shiftPercent)
{
    auto it = m_Priorities.find(priority);
    if (it == m_Priorities.end()) {
        // A zero shift on an unknown level changes no gain, so no entry is made for it.
        if (shiftPercent == 0) return;
        // The level starts with no uses; its shift is kept here and counts once a sound of that
        // priority starts.
        m_Priorities.emplace(priority, std::make_pair(0, shiftPercent));
    } else {
        if (it->second.second == shiftPercent) return;
        it->second.second = shiftPercent;
    }
    ApplyGainsBelow(priority);
}

float CAudioManager::GetPriorityShift(int priority) const
{
    float shift = 0.0f;
    // upper_bound starts at the first level above the priority. With shift -20 on level 5 and -30
    // on level 8, both in use, priority 3 gets -50, priority 5 gets -30 and priority 8 gets 0.
    for (auto it = m_Priorities.upper_bound(priority); it != m_Priorities.end(); ++it)
        if (it->second.first != 0) shift += it->second.second;
    return shift;
}

void CAudioManager::AddPriorityUse(int priority)
{
    auto it = m_Priorities.find(priority);
    if (it == m_Priorities.end()) {
        // A new level has shift 0, so the lower sounds need no new gain.
        m_Priorities.emplace(priority, std::make_pair(1, 0.0f));
        return;
    }
    // Only the first use of a level switches its shift on; further sounds on the same level change
    // nothing for the others.
    if (++it->second.first == 1 && it->second.second != 0) ApplyGainsBelow(priority);
}

void CAudioManager::RemovePriorityUse(int priority)
{
    auto it = m_Priorities.find(priority);
    if (it == m_Priorities.end()) return;
    // Only the last use switches the shift off. The entry stays with count 0, so the shift is
    // still there for the next sound of this level.
    if (--it->second.first == 0 && it->second.second != 0) ApplyGainsBelow(priority);
}

// --- frame -------------------------------------------------------------

bool CAudioManager::Update()
{
    for (auto it = m_Sounds.begin(); it != m_Sounds.end();) {
        if (it->second.IsStopped()) {
            // The priority is read before the erase destroys the sound, and the use is given back
            // after it, so the gain pass visits only sounds still in the map.
            const int priority = it->second.GetPriority();
            it = m_Sounds.erase(it);
            RemovePriorityUse(priority);
        } else {
            // A sound that stops during this call stays in the map until the next Update.
            it->second.Update();
            ++it;
        }
    }
    if (m_DebugLevel >= 3) UpdateStatistics(GetTickCountMs());
    return true;
}

void CAudioManager::UpdateStatistics(uint32_t tickMs)
{
    if (!m_StatStarted) {
        m_StatStarted = true;
        m_StatTick = tickMs;
        return;
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00001400
    // it gives 5376, which is over the interval.
    if (static_cast<uint32_t>(tickMs - m_StatTick) <= kStatisticsIntervalMs) return;
    // The tick and the file number advance before the file is opened, so a failed open waits a
    // full interval before the next try.
    m_StatTick = tickMs;
    // The counter is 8 bits wide: after 255 comes 0 again, and the older files are overwritten.
    const std::string path = "sound_stat_" + std::to_string(m_StatCounter++);
    FILE* file = std::fopen(path.c_str(), "wt");
    if (!file) return;
    for (const auto& type : m_Types) {
        int count = 0;
        for (const auto& sound : m_Sounds) count += sound.second.GetType() == &type.second ? 1 : 0;
        // Types without a sound in the map are left out, so the file can be empty.
        if (count > 0) std::fprintf(file, "%20s %i\n", type.first.Chars(), count);
    }
    std::fclose(file);
}

} // namespace bf::sound
