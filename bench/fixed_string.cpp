// Hashing and equality of fixed strings: the cheap rejections (length, cached
// hash) against the full comparison of equal texts.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include "core/FixedString.h"

namespace {

using Name = bf::CFixedString<>;

const char kText[] = "interface/main_menu/buttons/button_play_normal";

void HashNarrow(benchmark::State& state) {
    Name s(kText);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.ComputeHash());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(HashNarrow);

void HashWide(benchmark::State& state) {
    bf::CFixedString<char16_t, 256> s(u"interface/main_menu/buttons/button_play_normal");
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.ComputeHash());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(HashWide);

// Equal texts with cached hashes: lengths and hashes match, contents compared.
void EqualsEqual(benchmark::State& state) {
    Name a(kText), b(kText);
    a.GetHash();
    b.GetHash();
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(EqualsEqual);

// Equal texts without cached hashes: both hashes computed on every call.
void EqualsEqualUncached(benchmark::State& state) {
    Name a(kText), b(kText);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a == b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(EqualsEqualUncached);

void EqualsUnequalLength(benchmark::State& state) {
    Name a(kText), b("interface/main_menu/buttons/button_play_hover");
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(EqualsUnequalLength);

// Same length, different cached hashes: rejected without reading the text.
void EqualsUnequalHash(benchmark::State& state) {
    Name a(kText), b("interface/main_menu/buttons/button_quit_normal");
    a.GetHash();
    b.GetHash();
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(EqualsUnequalHash);

// Same length and hash, different text ("abcd"/"cbbd" collide): the full compare.
void EqualsEqualHashDifferentText(benchmark::State& state) {
    Name a("prefix_abcd"), b("prefix_cbbd");
    a.GetHash();
    b.GetHash();
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(EqualsEqualHashDifferentText);

void CompareOrder(benchmark::State& state) {
    Name a(kText), b("interface/main_menu/buttons/button_play_normam");
    for (auto _ : state) benchmark::DoNotOptimize(a < b);
}
BENCHMARK(CompareOrder);

}  // namespace

BF_BENCHMARK_MAIN();
