// Start-up to the main menu: the game program from its process start to its
// first presented frame (the main menu window, opening with its logo
// splash) on the demo data, beside a minimal program that opens an SDL
// window with an OpenGL context and presents one frame (this program run
// with --minimal-window), both on the offscreen video driver, one after the
// other in the same run. Each child stamps the moment just after its first
// present (the game through its BF_TEST_PRESENT_STAMP hook, which takes no
// picture, then quits): prints the wall time from the start of the process
// to that present and the child's processor time (all threads) up to it,
// median of the runs, the ratios, and the processor time to the child's
// end beside them.
#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kRuns = 7;
constexpr const char* kStampVariable = "BF_TEST_PRESENT_STAMP";

long long Nanoseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The minimal program's stamp, in the game hook's format.
void WriteStamp()
{
    const char* path = std::getenv(kStampVariable);
    if (!path)
        return;
    const long long now = Nanoseconds(CLOCK_MONOTONIC), cpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    const std::string temporary = std::string(path) + ".part";
    if (std::FILE* file = std::fopen(temporary.c_str(), "w")) {
        std::fprintf(file, "%lld %lld\n", now, cpu);
        if (std::fclose(file) == 0)
            std::rename(temporary.c_str(), path);
    }
}

int MinimalWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", 0, 0, 1366, 768, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return 1;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    clearColor(0, 0, 0, 1);
    clear(0x4000); // the colour buffer
    SDL_GL_SwapWindow(window);
    WriteStamp();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

struct Figures {
    double wallMs = 0;      // process start to just after the first present
    double cpuMs = 0;       // the child's processor time up to then
    double cpuToEndMs = 0;  // and to its end (user + system)
    int status = -1;        // the exit status; -1 when it did not end or stamp
};

// Starts the program, waits for its end and reads the stamp it wrote.
Figures Start(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment, const std::string& stamp)
{
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(environment);
    env.push_back(std::string(kStampVariable) + "=" + stamp);
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Figures figures;
    std::error_code error;
    std::filesystem::remove(stamp, error);
    const long long start = Nanoseconds(CLOCK_MONOTONIC);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        figures.cpuToEndMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        long long presented = 0, cpu = 0;
        bool stamped = false;
        if (std::FILE* file = std::fopen(stamp.c_str(), "r")) {
            stamped = std::fscanf(file, "%lld %lld", &presented, &cpu) == 2;
            std::fclose(file);
        }
        figures.wallMs = double(presented - start) / 1e6;
        figures.cpuMs = double(cpu) / 1e6;
        figures.status = stamped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--minimal-window") == 0)
        return MinimalWindow();

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bench-startup-" + std::to_string(getpid()));
    const std::string saves = (folder / "data/Lantern Hollow Games/Lantern Hollow/saves").string();
    std::filesystem::create_directories(saves);
    std::filesystem::create_directories(folder / "run");
    std::FILE* settings = std::fopen((saves + "/settings.xml").c_str(), "w");
    if (settings) {
        std::fputs("<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n",
                   settings);
        std::fclose(settings);
    }
    const std::vector<std::string> common = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
    std::vector<std::string> gameEnvironment = common;
    for (const std::string& e : {"XDG_DATA_HOME=" + (folder / "data").string(),
                                 "XDG_RUNTIME_DIR=" + (folder / "run").string()})
        gameEnvironment.push_back(e);

    const char* shortMode = std::getenv("BF_BENCH_SHORT");
    const int runs = shortMode && *shortMode && *shortMode != '0' ? 1 : kRuns;
    const std::string stamp = (folder / "present.stamp").string();
    std::vector<double> gameWall, gameCpu, gameCpuToEnd, minimalWall, minimalCpu, minimalCpuToEnd;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        const Figures minimal = Start("/proc/self/exe", {"--minimal-window"}, common, stamp);
        const Figures game = Start(BF_GAME_PROGRAM, {}, gameEnvironment, stamp);
        if (minimal.status != 0)
            std::printf("  the minimal program did not present a frame and end cleanly\n");
        if (game.status != 0)
            std::printf("  the game did not present a frame and end cleanly\n");
        ok = ok && minimal.status == 0 && game.status == 0;
        minimalWall.push_back(minimal.wallMs);
        minimalCpu.push_back(minimal.cpuMs);
        minimalCpuToEnd.push_back(minimal.cpuToEndMs);
        gameWall.push_back(game.wallMs);
        gameCpu.push_back(game.cpuMs);
        gameCpuToEnd.push_back(game.cpuToEndMs);
    }
    std::filesystem::remove_all(folder);
    std::printf("start to just after the first present, median of %d runs (offscreen driver)\n", runs);
    std::printf("  %-38s wall %8.1f ms   cpu %8.1f ms   (cpu to its end %8.1f ms)\n",
                "game (to the main menu's first frame)", Median(gameWall), Median(gameCpu), Median(gameCpuToEnd));
    std::printf("  %-38s wall %8.1f ms   cpu %8.1f ms   (cpu to its end %8.1f ms)\n",
                "minimal SDL + GL window, one frame", Median(minimalWall), Median(minimalCpu),
                Median(minimalCpuToEnd));
    std::printf("  ratio game / minimal: wall %.2f, cpu %.2f (target: under 1000 ms and within 5x)\n",
                Median(gameWall) / Median(minimalWall), Median(gameCpu) / std::max(Median(minimalCpu), 0.001));
    if (!ok)
        std::printf("  a run did not end cleanly\n");
    return ok ? 0 : 1;
}
