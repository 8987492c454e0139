#pragma once
// The parameters of a scene shake, with the built-in defaults that a shake
// without a template uses.
#include "core/Geometry.h"
#include "core/Random.h"

namespace bf {

struct CShakeParams {
    // Design pixels: the base amplitudes drawn at each shake start, and the
    // random additions each time the motion turns.
    CRandomRange m_AmplitudeX{10, 10};
    CRandomRange m_AmplitudeY{2, 2};
    CRandomRange m_RandomAddX{15, 15};
    CRandomRange m_RandomAddY{15, 15};
    // The offsets move at (current amplitude x frequency) design pixels per
    // second, horizontally (x) and vertically (y).
    CVector2 m_Frequency{30.0f, 40.0f};
    // True: one shake and done; false: it repeats until stopped.
    bool m_OneShot = false;
    // Milliseconds.
    CRandomRange m_InitialDelay{0, 0};
    CRandomRange m_RepeatDelay{2000, 3000};
    CRandomRange m_MainDuration{100, 200};
    CRandomRange m_FadeTime{1000, 1500};
    int m_ZoomInTime = 0;
    int m_ZoomOutTime = 150;
};

} // namespace bf
