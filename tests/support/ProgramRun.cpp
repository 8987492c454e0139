/*
 * Sets up a folder for one run of the game, starts the game there as a child process, waits for it
 * to end and reads back what it left. RunGame drives this: it places the program and its data,
 * builds the environment in a list where later settings replace earlier ones, spawns the child,
 * polls it and fills a ProgramResult. The set-up has to be complete before the spawn, and the
 * output is read after the child has been reaped. The rest works on those results: ReadPng turns
 * captured files into Pictures, MatchesReference compares a Picture with a stored one, and
 * LogHasLines searches the log text.
 */
#include "support/ProgramRun.h"

#include "support/TestSupport.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
// The sanitizers' lists of what the GL driver does (LeakSuppressions.cpp,
// linked into every test program); the program gets the same lists.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions();

namespace bf::test {

namespace fs = std::filesystem;

namespace {

// Hard-links the program where it can (a link is what /proc/self/exe names,
// so the program takes the run folder as its own), else copies it.
bool PlaceProgram(const std::string& from, const std::string& to)
{
    // A hard link cannot cross file systems, so a temporary folder on another mount takes the copy
    // below, which keeps the permission bits and so stays executable.
    if (link(from.c_str(), to.c_str()) == 0)
        return true;
    std::error_code ec;
    return fs::copy_file(from, to, ec) && !ec;
}

// Links the entries one by one rather than the folder as a whole, so that the run folder stays a
// real directory that can also hold the program and the recording. A link whose name is already
// taken fails the set-up.
bool LinkDemoData(const std::string& folder)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(BF_DEMO_DATA, ec)) {
        fs::create_symlink(entry.path(), fs::path(folder) / entry.path().filename(), ec);
        if (ec)
            return false;
    }
    fs::create_symlink(BF_DEMO_PACK, fs::path(folder) / "game.pack", ec);
    return !ec;
}

// The log lies in the per-user data folder under the game's company and
// product names.
std::string FindLog(const std::string& dataHome)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dataHome, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == "log.bflog")
            return ReadFileBytes(it->path().string());
    return {};
}

// Builds the child's "NAME=value" list from this process's environment and the given pairs. A name
// in both appears once, with the given value, as duplicates would leave it open which one the
// child reads. Inherited BF_TEST_ variables are dropped, so a hook set in the caller's shell
// cannot change a run; those wanted come in through the pairs.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& set)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("BF_TEST_", 0) == 0)
            continue;
        const bool replaced = std::any_of(set.begin(), set.end(), [&](const auto& v) { return v.first == name; });
        if (!replaced)
            out.push_back(entry);
    }
    for (const auto& [name, value] : set)
        out.push_back(name + "=" + value);
    return out;
}

// Replaces the value in place when the name is there, so the last call for a name wins. RunGame
// relies on this order: BF_TEST_SEED is first set to 1, and a seed in run.environment then
// overrides it.
void Set(std::vector<std::pair<std::string, std::string>>& env, const std::string& name, const std::string& value)
{
    for (auto& entry : env)
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    env.emplace_back(name, value);
}

std::string ReferencePath(const std::string& name)
{
    return FixturePath("program/" + name + ".png");
}

} // namespace

uint32_t Picture::At(uint32_t x, uint32_t y) const
{
    // Rows are packed without padding: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 3 = 27. The coordinates are not checked and must lie inside the picture.
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

uint32_t Picture::StraightAt(uint32_t x, uint32_t y) const
{
    // Without alpha nothing was composed, so the rgb bytes already are the stored colours.
    if (rgba.empty())
        return At(x, y);
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

uint8_t Picture::AlphaAt(uint32_t x, uint32_t y) const
{
    return rgba.empty() ? 255 : rgba[(size_t(y) * width + x) * 4 + 3];
}

bool ReadPng(const std::string& path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Has to be read before the next line: until then the format describes the file, afterwards
    // the layout asked of libpng.
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGB;
    picture.width = image.width;
    picture.height = image.height;
    // The zeros matter: with no background colour given, libpng composes transparent pixels onto
    // what the buffer holds, so this makes the background black, also when the Picture is reused.
    // The size macro depends on the format set above.
    picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture.rgba.clear();
    if (!hasAlpha)
        return true;
    // A second pass for the colours as stored and their alpha: the colours
    // above stay as libpng composes them on black, which the reference
    // comparisons rely on.
    png_image withAlpha{};
    withAlpha.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&withAlpha, path.c_str()))
        return false;
    withAlpha.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(withAlpha));
    if (!png_image_finish_read(&withAlpha, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&withAlpha);
        return false;
    }
    // Stored after the whole pass has succeeded, so a failed second read leaves rgba empty, though
    // width, height and rgb are already replaced.
    picture.rgba = std::move(rgba);
    return true;
}

// Writes the composed rgb bytes; any alpha in the picture is not saved.
bool WritePng(const std::string& path, const Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}

ProgramResult RunGame(const ProgramRun& run)
{
    // The exit code starts at -1, so each early return below reports a run that never started or
    // could not be waited for.
    ProgramResult result;
    TempDir folder;
    const std::string app = folder / "app", data = folder / "data", runtime = folder / "runtime",
                      frames = folder / "frames";
    // Owner-only access is what the XDG rules require of the runtime folder.
    for (const std::string& dir : {app, data, runtime, frames})
        mkdir(dir.c_str(), 0700);
    const std::string program = app + (run.collectorsEdition ? "/game-ce" : "/game");
    if (!PlaceProgram(run.collectorsEdition ? BF_GAME_CE_PROGRAM : BF_GAME_PROGRAM, program) || !LinkDemoData(app)) {
        ADD_FAILURE() << "cannot set up the program folder " << app;
        return result;
    }
    if (!run.recording.empty() && !WriteFileBytes(app + "/replay", run.recording)) {
        ADD_FAILURE() << "cannot write the recording";
        return result;
    }
    for (const auto& [path, bytes] : run.userFiles) {
        // An error in making the folders is not looked at here, as the write that follows then
        // fails and reports it.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(data + "/" + path).parent_path(), ignored);
        if (!WriteFileBytes(data + "/" + path, bytes)) {
            ADD_FAILURE() << "cannot write " << path;
            return result;
        }
    }
    // The child is a separate process, so it gets the lists as files, named in its sanitizer
    // options further down.
    const std::string leaks = folder / "lsan.supp", races = folder / "tsan.supp";
    WriteFileBytes(leaks, __lsan_default_suppressions());
    WriteFileBytes(races, __tsan_default_suppressions());

    std::vector<std::pair<std::string, std::string>> env = {
        {"SDL_VIDEODRIVER", "offscreen"},
        {"XDG_DATA_HOME", data},
        {"XDG_RUNTIME_DIR", runtime},
        // A device that mixes to nowhere: the program runs with sound, and
        // the same way on a machine without any.
        {"ALSOFT_DRIVERS", "null"},
        {"BF_TEST_FRAME_DIR", frames},
        // The root clock moves one frame period (60 a second) each frame, so
        // that the replay's times and the frame numbers meet alike on a
        // loaded machine.
        {"BF_TEST_FRAME_MS", "16"},
        // Two rasteriser threads a program: the suites run several programs
        // at once, and a thread per core in each only crowds the machine.
        {"LP_NUM_THREADS", "2"},
    };
    for (const auto& [name, file] : {std::pair{"LSAN_OPTIONS", leaks}, std::pair{"TSAN_OPTIONS", races}}) {
        const char* options = std::getenv(name);
        Set(env, name, (options && *options ? std::string(options) + ":" : std::string()) + "suppressions=" + file);
    }
    if (!run.frames.empty()) {
        std::string list;
        for (uint32_t frame : run.frames)
            list += (list.empty() ? "" : ",") + std::to_string(frame);
        Set(env, "BF_TEST_FRAMES", list);
        // Frames are checked: the game's random draws (rain, shakes, sparks)
        // repeat from run to run unless the run asks for another seed.
        Set(env, "BF_TEST_SEED", "1");
    }
    if (!run.recording.empty())
        Set(env, "BF_TEST_REPLAY_KEYS", "1");
    // Comes after the defaults, so a test can replace any of them.
    for (const auto& [name, value] : run.environment)
        Set(env, name, value);
    // envp points into these strings, so they must stay alive and unchanged until the spawn. The
    // same holds for arguments and argv below.
    std::vector<std::string> entries = Environment(env);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string outputPath = folder / "output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order added: descriptor 1 must be the file before 2 is copied from
    // it. Sharing one open file keeps both streams in the order written, and a file, unlike a
    // pipe, cannot fill up and block the child while nobody reads.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, hence strerror on the result and not on errno.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return result;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    bool asked = false;
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the child still runs, which lets the loop check its two time
        // limits between polls.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0) {
            ADD_FAILURE() << "waitpid: " << std::strerror(errno);
            return result;
        }
        // The signal is sent once; the loop then goes on waiting for the exit, up to the time-out.
        // Runs that capture frames are not signalled here, since they end after their last frame.
        if (run.frames.empty() && !asked && since() >= run.seconds) {
            kill(pid, SIGTERM);
            asked = true;
        }
        if (since() >= run.timeoutSeconds) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends, and it reaps the child. The -1
            // set below marks the time-out and keeps the exit code at -1.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end within " << run.timeoutSeconds << " s";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status != -1)
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Collected after a time-out as well, so that a failed test can still show how far the program
    // came.
    result.output = ReadFileBytes(outputPath);
    result.log = FindLog(data);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(data, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            result.userFiles[std::filesystem::relative(it->path(), data).string()] = ReadFileBytes(it->path().string());
    // A frame that was not captured or cannot be read is left out of the map without a failure
    // here; an empty Picture is reported by MatchesReference.
    for (uint32_t frame : run.frames) {
        Picture picture;
        if (ReadPng(frames + "/frame-" + std::to_string(frame) + ".png", picture))
            result.frames[frame] = std::move(picture);
    }
    return result;
}

::testing::AssertionResult LogHasLines(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << line << "\" in order in the log:\n" << log;
        // Searching on from the end of the match means that a text listed twice must occur twice.
        // The search ignores line breaks, so two texts may match within one log line.
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesReference(const Picture& frame, const std::string& name, int tolerance,
                                            uint32_t maxDifferentPixels)
{
    if (frame.rgb.empty())
        return ::testing::AssertionFailure() << "no frame was captured for " << name;
    // Compares each byte with the same channel of the first pixel, such as byte 7 with byte 1,
    // both green. It comes before the writing of references, so a blank frame cannot become one.
    bool oneColour = true;
    for (size_t i = 3; i < frame.rgb.size() && oneColour; ++i)
        oneColour = frame.rgb[i] == frame.rgb[i % 3];
    if (oneColour)
        return ::testing::AssertionFailure() << "the frame for " << name << " is all one colour";
    const std::string path = ReferencePath(name);
    if (const char* write = std::getenv("BF_WRITE_REFERENCES"); write && std::string(write) == "1") {
        if (!WritePng(path, frame))
            return ::testing::AssertionFailure() << "cannot write " << path;
        std::printf("wrote the reference %s\n", path.c_str());
        return ::testing::AssertionSuccess();
    }
    Picture reference;
    if (!ReadPng(path, reference))
        return ::testing::AssertionFailure() << "no reference " << path << " (BF_WRITE_REFERENCES=1 writes it)";
    // The loop below indexes both pictures with the same offsets, so the sizes must agree first.
    if (reference.width != frame.width || reference.height != frame.height)
        return ::testing::AssertionFailure() << "the frame is " << frame.width << "x" << frame.height
                                             << ", the reference " << reference.width << "x" << reference.height;
    uint32_t different = 0;
    for (size_t i = 0; i < frame.rgb.size(); i += 3) {
        bool differs = false;
        // A pixel counts once, however many channels are off. With a tolerance of 16, 100 against
        // 116 still matches and 117 does not.
        for (size_t c = 0; c < 3; ++c)
            differs |= std::abs(int(frame.rgb[i + c]) - int(reference.rgb[i + c])) > tolerance;
        different += differs;
    }
    if (different > maxDifferentPixels) {
        // Goes to the general temporary folder, not the run's own, so the picture can be looked at
        // after the test. The next failure under the same name overwrites it.
        const std::string actual = ::testing::TempDir() + name + "-actual.png";
        WritePng(actual, frame);
        return ::testing::AssertionFailure() << different << " pixels differ from " << path << " (the frame is in "
                                             << actual << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace bf::test
