#pragma once
// Hooks for the whole-program tests, set through the environment.
//
// A test starts the program on the offscreen video driver and needs to drive
// it, see what it drew and end it. A run with none of these variables set
// behaves exactly as without the hooks.
//
//   BF_TEST_FRAMES=N[,N...]  the GL device writes the back buffer of these
//                            presents (the first present is 1) to
//                            BF_TEST_FRAME_DIR/frame-N.png (RGB) just before
//                            presenting it; after the last one the program is
//                            asked to quit, as when its window is closed.
//   BF_TEST_FRAME_DIR=path   folder for those pictures (the current folder
//                            when unset).
//   BF_TEST_FRAME_MS=N       the root clock moves exactly N ms (1 to 1000)
//                            each frame instead of following the wall clock,
//                            so that a replay's events and the written
//                            frames meet the same game time however slowly
//                            the machine runs.
//   BF_TEST_SEED=N           the random generator starts from seed N instead
//                            of the time, so that the game's random draws
//                            repeat from run to run.
//   BF_TEST_PRESENT_STAMP=path  after the first present the GL device writes
//                            "<monotonic ns> <process CPU ns>" (the
//                            CLOCK_MONOTONIC and CLOCK_PROCESS_CPUTIME_ID
//                            readings of that moment) to this file, whole
//                            (through a temporary file and a rename), and
//                            the program is asked to quit: the start-up
//                            benchmark's first-frame time, with no picture
//                            taken.
//   BF_TEST_REPLAY_KEYS=1    Ctrl+Alt+P is pressed once, as SDL key events,
//                            when the main window has been shown: the program
//                            plays the recording "replay" in its folder.
//
// Main thread only.
#include <cstdint>

namespace platform::testhooks {

// Counts one present; true when its frame is to be written (frame receives
// its number).
bool CountPresent(uint32_t& frame);
// Writes a frame of 0xAARRGGBB pixels, top row first; asks the program to
// quit when it was the last frame asked for. A picture that cannot be
// written is logged.
void WriteFrame(uint32_t frame, uint32_t width, uint32_t height, const uint32_t* pixels);

// Called after each present: writes the first present's stamp when asked to.
void AfterPresent();

// The fixed frame step in ms, 0 when the root clock follows the wall clock.
uint32_t FrameStepMs();

// The random generator's start seed when one is set (true), else false.
bool RandomSeed(uint32_t& seed);

// Queues the presses of the replay keys once, for the SDL window of that
// id, when asked to.
void PressReplayKeysOnce(uint32_t sdlWindowId);
// Queues their releases once the message queue has run empty: the program
// reads the modifiers' state when it handles the key message, as a player
// still holds them then.
void ReleaseReplayKeys();

} // namespace platform::testhooks
