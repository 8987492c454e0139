#pragma once
// The available and locked bit masks of one extras gallery: bit i for item
// i (modulo 32). Main thread only.
#include <cstdint>

namespace game {

class CGalleryFlags {
public:
    CGalleryFlags() = default;
    // Items 0..count-1 available and locked, as in a new profile.
    explicit CGalleryFlags(int count) : m_Available(AllOf(count)), m_Locked(AllOf(count)) {}

    bool IsLocked(int i) const { return (m_Locked & Bit(i)) != 0; }
    void Unlock(int i) { m_Locked &= ~Bit(i); }
    void SetLocked(int i) { m_Locked |= Bit(i); }
    bool IsAvailable(int i) const { return (m_Available & Bit(i)) != 0; }
    void SetAvailable(int i) { m_Available |= Bit(i); }

    uint32_t GetAvailableMask() const { return m_Available; }
    uint32_t GetLockedMask() const { return m_Locked; }
    void SetMasks(uint32_t available, uint32_t locked) {
        m_Available = available;
        m_Locked = locked;
    }

private:
    static uint32_t Bit(int i) { return 1u << (static_cast<unsigned>(i) % 32u); }
    static uint32_t AllOf(int count) { return count >= 32 ? ~0u : (1u << count) - 1u; }

    uint32_t m_Available = 0;
    uint32_t m_Locked = 0;
};

} // namespace game
