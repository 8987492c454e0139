/*
 * Takes test settings from BF_TEST_ environment variables and acts on them around each present.
 * CountPresent numbers the presents and picks out the listed ones. WriteFrame saves such a frame
 * as a PNG and queues SDL_QUIT after the highest listed number. AfterPresent writes a time stamp
 * once, and the replay keys go through the SDL event queue as one press and one release. The
 * counter and key state are plain globals without a lock, so the calls belong on one thread.
 */
#include "platform/TestHooks.h"

#include "platform/WindowLog.h"

#include <SDL.h>
#include <png.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform::testhooks {

namespace {

struct Settings {
    std::vector<uint32_t> frames; // ascending
    std::string folder;
    bool replayKeys = false;
    std::string presentStamp;
    uint32_t frameStepMs = 0;
    bool hasSeed = false;
    uint32_t seed = 0;
};

const Settings& Read()
{
    // Built on the first call and kept, so later changes to the environment have no effect.
    static const Settings settings = [] {
        Settings s;
        if (const char* list = std::getenv("BF_TEST_FRAMES")) {
            for (const char* p = list; *p;) {
                char* end = nullptr;
                const unsigned long n = std::strtoul(p, &end, 10);
                if (end == p)
                    break;
                // Zero is dropped because the first present is number 1. Parsing stops at the
                // first entry that is not a number: "10,x,20" keeps only 10.
                if (n > 0 && n <= UINT32_MAX)
                    s.frames.push_back(static_cast<uint32_t>(n));
                p = *end == ',' ? end + 1 : end;
            }
            // CountPresent's binary search and WriteFrame's use of back() as the highest frame
            // both need this order.
            std::sort(s.frames.begin(), s.frames.end());
        }
        if (const char* folder = std::getenv("BF_TEST_FRAME_DIR"); folder && *folder)
            s.folder = std::string(folder) + "/";
        if (const char* step = std::getenv("BF_TEST_FRAME_MS")) {
            char* end = nullptr;
            const unsigned long ms = std::strtoul(step, &end, 10);
            // The whole text must be a number from 1 to 1000. "16ms" is refused and the step stays
            // 0.
            if (end != step && *end == 0 && ms >= 1 && ms <= 1000)
                s.frameStepMs = static_cast<uint32_t>(ms);
        }
        if (const char* seed = std::getenv("BF_TEST_SEED")) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(seed, &end, 10);
            if (end != seed && *end == 0 && n <= UINT32_MAX) {
                // Tells a seed of 0 from no seed at all.
                s.hasSeed = true;
                s.seed = static_cast<uint32_t>(n);
            }
        }
        if (const char* stamp = std::getenv("BF_TEST_PRESENT_STAMP"); stamp && *stamp)
            s.presentStamp = stamp;
        if (const char* keys = std::getenv("BF_TEST_REPLAY_KEYS"))
            s.replayKeys = std::string(keys) == "1";
        return s;
    }();
    return settings;
}

uint32_t g_Presents = 0;
// Moves only from Up to Held to Released, so the keys are pressed at most once per process.
enum class Keys { Up, Held, Released };
Keys g_Keys = Keys::Up;
uint32_t g_KeysWindow = 0;
const SDL_Scancode kReplayKeys[] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_P};

void PushKey(uint32_t windowId, uint32_t type, SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = type;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = windowId;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    // The event names no modifiers even while Ctrl and Alt are down, so a receiver has to follow
    // them from their own key-downs.
    event.key.keysym.mod = KMOD_NONE;
    SDL_PushEvent(&event);
}

} // namespace

bool CountPresent(uint32_t& frame)
{
    const std::vector<uint32_t>& frames = Read().frames;
    if (frames.empty())
        return false;
    // Counts only when frames are listed. With "3,5" the fourth call sets frame to 4 and returns
    // false.
    frame = ++g_Presents;
    return std::binary_search(frames.begin(), frames.end(), frame);
}

void AfterPresent()
{
    static bool stamped = false;
    if (stamped || Read().presentStamp.empty())
        return;
    // Set before writing, so a failed stamp is logged once and not tried again.
    stamped = true;
    timespec now{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const std::string& path = Read().presentStamp;
    const std::string temporary = path + ".part";
    if (FILE* file = std::fopen(temporary.c_str(), "w")) {
        const bool written =
            std::fprintf(file, "%lld %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                         static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec) > 0;
        // The rename makes the file appear under its final name only when complete. fclose comes
        // first in the test so that the file is closed even after a failed print, and because
        // buffered output can still fail there.
        if (std::fclose(file) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return;
        }
    }
    LogLine("platform", 3, "test hook: the present stamp is not written to %s", path.c_str());
}

uint32_t FrameStepMs() { return Read().frameStepMs; }

bool RandomSeed(uint32_t& seed)
{
    if (!Read().hasSeed)
        return false;
    seed = Read().seed;
    return true;
}

void WriteFrame(uint32_t frame, uint32_t width, uint32_t height, const uint32_t* pixels)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
        // Red is in bits 16-23, green in 8-15 and blue in 0-7; the top byte is dropped. 0xFF336699
        // becomes 33 66 99.
        rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    const std::string path = Read().folder + "frame-" + std::to_string(frame) + ".png";
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
        LogLine("platform", 3, "test hook: frame %u not written to %s: %s", frame, path.c_str(), image.message);
    // Needs a non-empty frame list. The quit is queued even when the PNG could not be written, so
    // a test run still ends.
    if (frame == Read().frames.back()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

uint32_t PresentsSoFar() { return g_Presents; }

void PressReplayKeysOnce(uint32_t sdlWindowId)
{
    if (g_Keys != Keys::Up || !Read().replayKeys)
        return;
    g_Keys = Keys::Held;
    g_KeysWindow = sdlWindowId;
    for (SDL_Scancode key : kReplayKeys)
        PushKey(sdlWindowId, SDL_KEYDOWN, key);
}

void ReleaseReplayKeys()
{
    if (g_Keys != Keys::Held)
        return;
    g_Keys = Keys::Released;
    // Releases in reverse order, P first and Ctrl last, so the modifiers outlast the key they
    // modify.
    for (int i = 2; i >= 0; --i)
        PushKey(g_KeysWindow, SDL_KEYUP, kReplayKeys[i]);
}

} // namespace platform::testhooks
