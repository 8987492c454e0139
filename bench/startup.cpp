// Start-up to the main menu: the game program from its process start to its
// first presented frame (the main menu window, opening with its logo
// splash) on the demo data, beside a minimal program that opens an SDL
// window with an OpenGL context and presents one frame (this program run
// with --minimal-window), both on the offscreen video driver, one after the
// other in the same run. Prints the wall time to the first frame (the game:
// until its captured frame appears; the minimal program: to its end) and
// the child's CPU time to its end (user + system), median of the runs, and
// the ratios.
#include <SDL.h>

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
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

struct Figures {
    double wallMs = 0;
    double cpuMs = 0;
    int status = -1;
};

// Wall time to the process's end, or to the moment the file appears when
// one is named (the game's first captured frame); CPU time to the end.
Figures Start(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment, const std::string& firstFrame = "")
{
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env(environment);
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
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (!firstFrame.empty()) {
            std::error_code error;
            while (!std::filesystem::exists(firstFrame, error) && waitpid(pid, &status, WNOHANG) == 0)
                usleep(200);
            figures.wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::filesystem::remove(firstFrame, error);
        }
        wait4(pid, &status, 0, &usage);
        if (firstFrame.empty())
            figures.wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        figures.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    std::filesystem::create_directories(folder / "frames");
    std::FILE* settings = std::fopen((saves + "/settings.xml").c_str(), "w");
    if (settings) {
        std::fputs("<?xml version=\"1.0\"?>\n<GameSettings screen_mode=\"0\" preserve_aspect_ratio=\"true\"/>\n",
                   settings);
        std::fclose(settings);
    }
    const std::vector<std::string> common = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
    std::vector<std::string> gameEnvironment = common;
    for (const std::string& e : {"XDG_DATA_HOME=" + (folder / "data").string(),
                                 "XDG_RUNTIME_DIR=" + (folder / "run").string(),
                                 "BF_TEST_FRAME_DIR=" + (folder / "frames").string(), std::string("BF_TEST_FRAMES=1")})
        gameEnvironment.push_back(e);

    std::vector<double> gameWall, gameCpu, minimalWall, minimalCpu;
    bool ok = true;
    for (int run = 0; run < kRuns; ++run) {
        const Figures minimal = Start("/proc/self/exe", {"--minimal-window"}, common);
        const Figures game =
            Start(BF_GAME_PROGRAM, {}, gameEnvironment, (folder / "frames/frame-1.png").string());
        ok = ok && minimal.status == 0 && game.status == 0;
        minimalWall.push_back(minimal.wallMs);
        minimalCpu.push_back(minimal.cpuMs);
        gameWall.push_back(game.wallMs);
        gameCpu.push_back(game.cpuMs);
    }
    std::filesystem::remove_all(folder);
    std::printf("start to the first frame, median of %d runs (offscreen driver)\n", kRuns);
    std::printf("  %-34s wall %8.1f ms   cpu %8.1f ms\n", "game (to the main menu's first frame)", Median(gameWall),
                Median(gameCpu));
    std::printf("  %-34s wall %8.1f ms   cpu %8.1f ms\n", "minimal SDL + GL window, one frame", Median(minimalWall),
                Median(minimalCpu));
    std::printf("  ratio game / minimal: wall %.2f, cpu %.2f (target: under 1000 ms and within 5x)\n",
                Median(gameWall) / Median(minimalWall), Median(gameCpu) / std::max(Median(minimalCpu), 0.001));
    if (!ok)
        std::printf("  a run did not end cleanly\n");
    return ok ? 0 : 1;
}
