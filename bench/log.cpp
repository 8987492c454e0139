// Log lines written to a file per second: narrow and wide formats, one
// thread and several threads sharing the log.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include "core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Opens the log on a file in a fresh temporary folder for one run.
class LogFile {
public:
    LogFile()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char folder[] = "/tmp/bench_log_XXXXXX";
        if (mkdtemp(folder)) {
            m_Folder = folder;
            m_Path = m_Folder + "/log.bflog";
            // Widens byte by byte, which is right only because the path is plain ASCII.
            std::u16string wide(m_Path.begin(), m_Path.end());
            bf::CLog::GetInstance().Open(wide.c_str());
        }
    }
    // The log is closed first, then the file removed, then the folder, since rmdir takes only an
    // empty one. An empty m_Folder means the constructor made nothing.
    ~LogFile()
    {
        bf::CLog::GetInstance().Close();
        if (!m_Folder.empty()) {
            unlink(m_Path.c_str());
            rmdir(m_Folder.c_str());
        }
    }

private:
    std::string m_Folder;
    std::string m_Path;
};

LogFile* g_File = nullptr;

// The library calls this once before each run, ahead of the run's threads, so four threads share
// one open log.
void Setup(const benchmark::State&)
{
    g_File = new LogFile;
}

void Teardown(const benchmark::State&)
{
    delete g_File;
    g_File = nullptr;
}

void PrintNarrow(benchmark::State& state)
{
    // Local to each thread, so with four threads the entry numbers repeat in the file.
    int i = 0;
    for (auto _ : state)
        bf::CLog::GetInstance().Print("texman", 1, "Loading texture %s (%d x %d), entry %d", "menu/button_play.png",
                                      256, 128, ++i);
    // A rate counter is divided by the elapsed time, which is wall time here because of
    // UseRealTime.
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PrintNarrow)->Setup(Setup)->Teardown(Teardown)->UseRealTime();
BENCHMARK(PrintNarrow)->Setup(Setup)->Teardown(Teardown)->Threads(4)->UseRealTime();

void PrintWide(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        bf::CLog::GetInstance().PrintWide("xmlwriter", 1, u"Saving file (\"%ls\"), entry %d", u"profiles/player1.xml",
                                          ++i);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PrintWide)->Setup(Setup)->Teardown(Teardown)->UseRealTime();

// Lines that are dropped (quiet level 0) cost only the checks.
void PrintQuietDropped(benchmark::State& state)
{
    // The log is a single shared instance, so the quiet setting is undone after the loop to keep
    // it from affecting other cases.
    bf::CLog::GetInstance().SetQuiet(true);
    for (auto _ : state)
        bf::CLog::GetInstance().Print("core", 0, "verbose %d", 1);
    bf::CLog::GetInstance().SetQuiet(false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PrintQuietDropped)->Setup(Setup)->Teardown(Teardown);

} // namespace

BF_BENCHMARK_MAIN();
