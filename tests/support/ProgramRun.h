#pragma once
// Whole-program tests: starts the game program, built beside the demo data,
// on the offscreen video driver with a recording for the input replayer, and
// collects what it leaves: the exit code, its log and the frames captured by
// the platform's test hooks (platform/TestHooks.h).
//
// Each run gets a folder of its own: the program (linked, or copied, from
// the build), the demo data and pack linked beside it, the recording as
// "replay", per-user data and runtime folders, and the captured frames. So
// runs may go in parallel and leave nothing behind.
//
// A frame is compared with a committed reference picture in
// tests/fixtures/program/. With BF_WRITE_REFERENCES=1 in the environment the
// comparison writes the frame as the new reference instead (and says so);
// look at the picture before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bf::test {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // top row first; a file's alpha composed on black
    std::vector<uint8_t> rgba; // the file's colours and alpha when it has alpha, else empty

    // The pixel's red, green and blue packed as 0xRRGGBB.
    uint32_t At(uint32_t x, uint32_t y) const;
    // The pixel's colour as stored, before its alpha is applied, and its
    // opacity (255 for a picture without alpha).
    uint32_t StraightAt(uint32_t x, uint32_t y) const;
    uint8_t AlphaAt(uint32_t x, uint32_t y) const;
};

struct ProgramRun {
    // The bytes of the recording (support/Recording.h), played from the
    // start by pressing the replay keys; empty: no recording, no keys.
    std::string recording;
    // Presents to capture (the first present is 1); the program is asked to
    // quit after the last. Empty: it is asked to quit (SIGTERM, which the
    // program takes as its window being closed) after `seconds`.
    std::vector<uint32_t> frames;
    double seconds = 2;
    // More environment for the program. A run that captures frames has
    // BF_TEST_SEED=1 (the game's random draws repeat from run to run);
    // BF_TEST_SEED=N here chooses another seed.
    std::vector<std::pair<std::string, std::string>> environment;
    // Arguments after the program's name.
    std::vector<std::string> arguments;
    // Runs "game-ce", the collector's edition, instead of "game".
    bool collectorsEdition = false;
    // Files placed in the per-user data folder before the start (path
    // inside it, bytes); their folders are made.
    std::vector<std::pair<std::string, std::string>> userFiles;
    // A program still running after this long is killed. Generous: the
    // replay follows the game's stepped clock, so a loaded machine makes a
    // run slower but never changes what it shows.
    double timeoutSeconds = 840;
};

struct ProgramResult {
    // The exit status; 128 + the signal when a signal ended it; -1 when it
    // had to be killed after the time-out or could not be started.
    int exitCode = -1;
    std::string log;    // log.bflog from the per-user data folder
    std::string output; // standard output and error
    std::map<uint32_t, Picture> frames;
    // The per-user data folder's files after the run (path inside it, bytes).
    std::map<std::string, std::string> userFiles;
};

ProgramResult RunGame(const ProgramRun& run);

// Every line appears in the log, each after the one before (a line matches
// when the log line contains it).
::testing::AssertionResult LogHasLines(const std::string& log, const std::vector<std::string>& lines);

// The frame equals the reference tests/fixtures/program/<name>.png where at
// most `maxDifferentPixels` pixels differ by more than `tolerance` in a
// channel (the software rasteriser may round differently). A frame of one
// colour never matches.
::testing::AssertionResult MatchesReference(const Picture& frame, const std::string& name, int tolerance = 16,
                                            uint32_t maxDifferentPixels = 24);

bool ReadPng(const std::string& path, Picture& picture);
bool WritePng(const std::string& path, const Picture& picture);

} // namespace bf::test
