#pragma once
// A looping sound that plays while moves keep coming and stops a few frames
// after they stop: the first move plays it and sets the count to 2, every
// further move adds one, every frame takes one away, and at zero every
// sound of the type stops at once. Stop ends it at once (a deactivated or
// deleted puzzle leaves nothing playing). Main thread only.
#include "quest/QuestRecords.h"

namespace game {

class CLoopingSoundCountdown {
public:
    // With repeatForever the sound is started looping whatever its type
    // declares; otherwise at the type's declared settings.
    void SetSound(const qe::RecordName& name, bool repeatForever = false)
    {
        m_Sound = name;
        m_RepeatForever = repeatForever;
    }
    const qe::RecordName& GetSound() const { return m_Sound; }
    int GetCount() const { return m_Count; }
    bool IsPlaying() const { return m_Count > 0; }
    void OnMove();
    // Once a frame.
    void Step();
    void Stop();

private:
    void StopSound() const;

    qe::RecordName m_Sound;
    int m_Count = 0;
    bool m_RepeatForever = false;
};

} // namespace game
