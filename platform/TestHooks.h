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
//   BF_TEST_FILE_FAULT=kill:N or fail:N
//                            the N-th file operation (the first is 1) on a
//                            path under $XDG_DATA_HOME, the per-user data
//                            folder's parent, ends the program by SIGKILL
//                            (a write first writes half its bytes) or fails
//                            with EIO. Operations: opening, mapping,
//                            creating, writing, syncing, closing, linking,
//                            renaming and removing files, making folders.
//   BF_TEST_DISK_FULL=B[:P]  writes under $XDG_DATA_HOME fail with ENOSPC
//                            once B bytes were written there, until present
//                            P (for good without P).
//   BF_TEST_FILE_TRACE=path  each such operation appends a line
//                            "N op path bytes" (bytes: what a write adds,
//                            else 0) to the file at path (keep it outside
//                            that folder).
//
// Main thread only, but for the file hooks, which any thread may reach.
#include <cstddef>
#include <cstdint>
#include <string>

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

// Presents counted so far (counted only while BF_TEST_FRAMES is set).
uint32_t PresentsSoFar();

// What a file operation under the data folder is to do.
struct FileFault {
    int error = 0;     // errno to fail with, 0 to go on
    bool kill = false; // end the program (Die) at this operation
};
// Counts one file operation (bytes: what a write would add); returns its
// fault. Without the file hooks set, never a fault.
FileFault FileOperation(const char* operation, const std::string& path, size_t bytes = 0);
// Ends the program at once, as a crash or a power cut would.
[[noreturn]] void Die();

} // namespace platform::testhooks
