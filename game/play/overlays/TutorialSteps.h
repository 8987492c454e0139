#pragma once
// The tutorial's step table: one row per state with its scene, appearance
// delay, texts, the pages on which the bubble hides, what a click on the
// target does, and the set-up that places the target, the arrow and the
// bubble. Main thread only.
#include "game/play/overlays/Tutorial.h"

namespace game {

struct CTutorial::Step {
    // How the set-up treats the visible flag when the state's scene is on
    // top (or when the state has no scene).
    enum class Visibility { Keep, Show };
    // What a click on the target does.
    enum class Click {
        // Enter the next state.
        Next,
        // The next page with a new set-up; on the last page the next state.
        PagesThenNext,
        // The next page without a set-up; past the last page the next state.
        CountPagesThenNext,
        // Only the last page's click enters the next state.
        LastPageThenNext,
        // As PagesThenNext, but the last page sets the next state directly:
        // no set-up, no snapshot, no profile flag.
        PagesThenDirect,
    };
    // The appearance delay: never, on every page, or on page 1 only.
    enum class Delay { None, Always, PageOne };

    int state;
    const char* scene;
    Delay delay;
    Visibility visibility;
    int texts[2];
    // Bit n: the bubble is not drawn on page n.
    int hiddenPages;
    Click click;
    int next;
    void (*setup)(CTutorial& tutorial);
};

// The table's rows; the state of each row is unique.
const CTutorial::Step* FindTutorialStep(int state);

} // namespace game
