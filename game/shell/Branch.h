#pragma once
// The logo splash's entries.
namespace game {

class CBranch {
public:
    // One logo of the splash.
    struct LogoEntry {
        int m_DisplayTime = 0; // ms the logo shows
        int m_FadeTime = 0;    // ms of fading in and out
        // The defaults (1000 and 200), before the creator sets its own.
        void Init();
    };
};

} // namespace game
