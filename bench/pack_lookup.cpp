// Lookup time in a game pack of 10,000 entries: hits, misses, and hits
// spelled in another case than the pack's (found by folding ASCII case).
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/GamePack.h"
#include "core/Files.h"
#include "core/GamePackWriter.h"

namespace {

constexpr int kEntries = 10000;

std::string EntryPath(int i) {
    return "data/level" + std::to_string(i % 40) + "/objects/item_" + std::to_string(i) + ".png";
}

// The pack, written once to a temporary file and mapped.
struct Pack {
    std::string m_File = "/tmp/bf_bench_pack_lookup_" + std::to_string(getpid()) + ".pack";
    std::unique_ptr<bf::CGamePack> m_Pack;
    std::vector<std::string> m_Hits, m_Misses, m_OtherCase;

    Pack() {
        std::vector<bf::GamePackEntry> entries;
        for (int i = 0; i < kEntries; ++i) entries.push_back({EntryPath(i), "x"});
        for (int i = 0; i < 1000; ++i) entries.push_back({"!langs/de/" + EntryPath(i * 7), "y"});
        std::string image;
        if (!bf::BuildGamePack(entries, image) || !bf::WriteFileSafely(m_File, image)) std::abort();
        m_Pack = std::make_unique<bf::CGamePack>(m_File.c_str(), "de", true);
        if (!m_Pack->IsValid()) std::abort();
        // Scattered order, so that the search does not walk one cached path.
        for (int i = 0; i < 1024; ++i) {
            m_Hits.push_back(EntryPath(int((i * 7919u) % kEntries)));
            m_Misses.push_back(EntryPath(kEntries + i));
            std::string upper = m_Hits.back();
            for (char& c : upper) c = char(std::toupper((unsigned char)c));
            m_OtherCase.push_back(upper);
        }
        // Every case must find what it says, or the figures mean nothing.
        for (int i = 0; i < 1024; ++i) {
            uint32_t size = 0;
            if (!m_Pack->ReadFile(m_Hits[i].c_str(), &size) || !m_Pack->ReadFile(m_OtherCase[i].c_str(), &size) ||
                m_Pack->ReadFile(m_Misses[i].c_str(), &size)) {
                std::fprintf(stderr, "pack lookups do not find what they should\n");
                std::exit(1);
            }
        }
    }
    ~Pack() { std::remove(m_File.c_str()); }
};

Pack& GetPack() {
    static Pack pack;
    return pack;
}

void Lookup(benchmark::State& state, const std::vector<std::string>& paths) {
    const bf::CGamePack& pack = *GetPack().m_Pack;
    size_t i = 0;
    for (auto _ : state) {
        uint32_t size = 0;
        benchmark::DoNotOptimize(pack.ReadFile(paths[i++ & 1023].c_str(), &size));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PackLookupHit(benchmark::State& state) { Lookup(state, GetPack().m_Hits); }
void BM_PackLookupMiss(benchmark::State& state) { Lookup(state, GetPack().m_Misses); }
void BM_PackLookupOtherCase(benchmark::State& state) { Lookup(state, GetPack().m_OtherCase); }

BENCHMARK(BM_PackLookupHit);
BENCHMARK(BM_PackLookupMiss);
BENCHMARK(BM_PackLookupOtherCase);

} // namespace

BF_BENCHMARK_MAIN();
