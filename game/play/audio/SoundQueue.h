#pragma once
// Sounds that the scripts asked to hear after a delay, without waiting for
// them. The queue holds at most kCapacity requests; each counts its delay
// down by the frame's time while the game runs (the play window does not
// update it during a cut-scene or while a menu is open) and plays its sound
// type with the declared settings once the delay has run out. An entry
// whose delay is 0 is free: a request with delay 0 never plays, a negative
// one plays at the next update. A request made while every entry still
// waits is dropped. Main thread only.
#include <array>

#include "core/FixedString.h"

namespace game {

class CSoundQueue {
public:
    static constexpr int kCapacity = 20;
    using Name = bf::CFixedString<char, 88>;

    void Add(const Name& sound, int delay);
    // Counts down by the frame delta and plays what is due.
    void Update();
    void Clear() { m_Count = 0; }

    int GetCount() const { return m_Count; }

private:
    struct Entry {
        Name m_Sound;
        int m_Delay = 0;
    };
    // Moves the waiting entries, in order, to the front.
    void Compact();

    std::array<Entry, kCapacity> m_Entries;
    int m_Count = 0;
};

} // namespace game
