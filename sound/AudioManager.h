#pragma once
// The single entry point of the sound system. It owns every declared sound
// type by its id and every playing sound by an integer handle, the named
// volume groups, the priority levels, a master volume and the clock
// "AudioManager" on which every fade and delay of the sounds runs.
//
// Callers play sounds by type name and control them through the handle: 0
// names no sound, and handles are never reused during a run. Unknown names
// and handles are silent: the operations do nothing and return false or 0.
// Volumes are percent (0..100), balances -1..1, times milliseconds unless a
// name says seconds. kKeepValue (-2) keeps the declared value.
//
// Main thread only.
#include "core/FixedString.h"
#include "sound/Sound.h"
#include "sound/SoundType.h"

#include <cstdint>
#include <map>
#include <utility>

namespace bf {
class CClock;
}

namespace bf::sound {

class CSoundDeclarations;
struct SoundDeclaration;

class CAudioManager {
public:
    using Name = CFixedString<char, 88>;

    // Created on first use: opens the audio device with the voice pool and
    // the device watcher, and makes the clock "AudioManager" under the root
    // clock.
    static CAudioManager* GetInstance();
    // The manager when one exists, else null; never creates one (for the
    // teardown of objects that may outlive it).
    static CAudioManager* FindInstance();
    // Tears the manager down (tests, and an orderly end of the program): the
    // device watcher stops first, then the playing sounds are stopped and
    // erased, then the types go, then the pool and the device.
    static void DestroyInstance();

    // A type is on demand when this flag or bit 0 of its declaration's flags
    // is set (no effect: every sound is streamed).
    void SetAllOnDemand(bool allOnDemand) { m_AllOnDemand = allOnDemand; }
    bool GetAllOnDemand() const { return m_AllOnDemand; }
    // The application's "debug" setting; from 3 on, Update writes the
    // sound statistics.
    void SetDebugLevel(int level) { m_DebugLevel = level; }

    // One type per declaration whose file exists, in file order; a later
    // declaration of the same id replaces the earlier one.
    void LoadSoundTypes(const CSoundDeclarations& declarations);
    bool InitSoundType(const SoundDeclaration& declaration, CSoundType& type);
    bool IsDeviceAvailable() const { return m_DevicePresent; }
    CClock* GetClock() const { return m_Clock; }

    // --- playing ------------------------------------------------------------
    // The handle, 0 when nothing started. A sound started while the clock is
    // paused starts paused as deep as the clock.
    int PlaySound(const Name& name, float balance = kKeepValueF, float volume = kKeepValueF,
                  int priority = kKeepValue, int repeat = kKeepValue, float speed = kKeepValueF);
    // The same with the sound's group replaced.
    int PlaySoundInGroup(const Name& name, const Name& group, float balance = kKeepValueF,
                         float volume = kKeepValueF, int priority = kKeepValue, int repeat = kKeepValue,
                         float speed = kKeepValueF);
    // True until the update after the sound stopped (also while paused).
    bool IsSoundPlaying(int handle) const;
    // Ramps the volume to 0 over fadeTime and stops when the ramp ends.
    bool StopSound(int handle, float fadeTime);
    bool StopSoundsOfType(const Name& name, float fadeTime);
    void StopAllSounds(float fadeTime);
    // Stops the group's sounds after fadeTime, without a volume ramp.
    void StopGroup(const Name& group, float fadeTime);
    // Pauses nest.
    bool PauseSound(int handle, bool pause);
    // The application pauses everything when its window loses activation
    // and resumes when it regains it.
    void PauseAll(bool pause);
    // Moves the group's sounds by one pause level at most.
    void PauseGroup(const Name& group, bool pause);

    // --- volumes and groups -------------------------------------------------
    void SetMasterVolume(float volume);
    float GetMasterVolume() const { return m_MasterVolume; }
    void SetGroupVolume(const Name& group, float volume);
    // 100 for an unknown group.
    float GetGroupVolume(const CFixedStringBase<char>& group) const;
    void CreateGroup(const Name& group);

    // --- one sound, by handle -----------------------------------------------
    bool AddSoundVolume(int handle, float delta, float fadeTime, float delay);
    bool SetSoundVolume(int handle, float volume, float fadeTime, float delay);
    float GetSoundVolume(int handle) const;
    // The declared volume of the sound's type.
    float GetSoundTypeVolume(int handle) const;
    bool SetSoundPriority(int handle, int priority);
    int GetSoundPriority(int handle) const;
    bool SetSoundRepeat(int handle, int repeat);
    int GetSoundRepeat(int handle) const;
    bool SetSoundBalance(int handle, float balance, float fadeTime, float delay);
    float GetSoundBalance(int handle) const;
    bool SetSoundSpeed(int handle, float speed);
    float GetSoundSpeed(int handle) const;
    // The type's length in ms; -1 until a voice first opened the file.
    float GetSoundDuration(int handle) const;
    bool SetSoundPosition(int handle, double seconds);
    // Milliseconds within the current loop.
    float GetSoundPosition(int handle) const;
    int GetPlayingCount() const { return static_cast<int>(m_Sounds.size()); }
    // The newest handle handed out; 0 before the first sound.
    int GetLastHandle() const { return m_LastHandle; }
    // The playing sound, null for an unknown handle.
    CSound* FindSound(int handle);
    const CSound* FindSound(int handle) const;

    // --- one sound type, by name (new sounds copy these values) -------------
    bool AddTypeVolume(const Name& name, float delta, float fadeTime, float delay);
    bool SetTypeVolume(const Name& name, float volume, float fadeTime, float delay);
    float GetTypeVolume(const Name& name) const;
    bool SetTypePriority(const Name& name, int priority);
    int GetTypePriority(const Name& name) const;
    bool SetTypeRepeat(const Name& name, int repeat);
    int GetTypeRepeat(const Name& name) const;
    bool SetTypeBalance(const Name& name, float balance, float fadeTime, float delay);
    float GetTypeBalance(const Name& name) const;
    bool SetTypeSpeed(const Name& name, float speed);
    float GetTypeSpeed(const Name& name) const;
    bool SetTypeConcurrentDelay(const Name& name, float ms);
    float GetTypeDuration(const Name& name) const;
    bool HasSoundType(const Name& name) const;
    // The id under which the type is stored; null when it is not stored.
    const char* FindSoundTypeName(const CSoundType* type) const;
    // The stored type, null for an unknown or empty name.
    CSoundType* FindSoundType(const Name& name);
    const CSoundType* FindSoundType(const Name& name) const;

    // --- priorities ---------------------------------------------------------
    void SetPriorityShift(int priority, float shiftPercent);
    // The sum of the shifts of the levels above the priority that are in use.
    float GetPriorityShift(int priority) const;
    void AddPriorityUse(int priority);
    void RemovePriorityUse(int priority);

    // --- frame --------------------------------------------------------------
    // Erases stopped sounds, updates the others, writes statistics at debug
    // level 3 or more. Always true.
    bool Update();
    // Writes "sound_stat_<n>" in the current folder when more than 5000 ms
    // passed since the last one (the first call only starts the count).
    void UpdateStatistics(uint32_t tickMs);

    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

private:
    CAudioManager();
    ~CAudioManager();
    int StartSound(const Name& name, const Name* group, float balance, float volume, int priority, int repeat,
                   float speed);
    // Gives every playing sound below the priority its gain again.
    void ApplyGainsBelow(int priority);
    void ApplyAllGains();

    bool m_DevicePresent = false;
    float m_MasterVolume = 100.0f;
    CClock* m_Clock = nullptr;
    std::map<int, CSound> m_Sounds;
    std::map<int, std::pair<int, float>> m_Priorities; // use count, shift percent
    std::map<Name, float> m_Groups;
    int m_LastHandle = 0;
    std::map<Name, CSoundType> m_Types;
    bool m_AllOnDemand = true;
    int m_DebugLevel = 0;
    bool m_StatStarted = false;
    uint32_t m_StatTick = 0;
    uint8_t m_StatCounter = 0;
};

} // namespace bf::sound
