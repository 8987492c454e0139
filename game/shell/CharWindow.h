#pragma once
// The character gallery: six portraits, sealed until the profile's
// characters-unlocked flag is set. When the game has granted the unlock
// (extras flag 16) the gallery sets the flag at once, waits 500 ms, then
// plays an unlock clip on every envelope while the envelopes fade out in
// 250 ms. Main thread only.
#include "game/shell/PictureGallery.h"

namespace game {

class CCharWindow : public CPictureGallery {
public:
    static constexpr int kCount = 6;
    static constexpr int kUnlockState = 4;
    static constexpr int kUnlockDelayMs = 500;
    static constexpr int kSealedTextId = 1577;

    CCharWindow();

    void OnUpdate() override;

    int GetUnlockDelay() const { return m_UnlockDelay; }
    int GetUnlockClipCount() const { return m_UnlockClipCount; }
    const bf::misc::anim::CClip& GetUnlockClip(int index) const { return m_UnlockClips[index]; }

protected:
    void DrawAfterThumbnails(bf::CRenderer& renderer) override;
    bool OffersMovesInEveryState() const override { return true; }

private:
    void ReadProfile();

    int m_UnlockDelay = 0;
    int m_UnlockClipCount = 0;
    bf::misc::anim::CClip m_UnlockClips[kCount];
};

} // namespace game
