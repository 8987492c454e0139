/*
 * Exercises the particle workload statistics through their public calls. A test opens a frame with
 * NextFrame, adds costs under an id, then reads them back as an average, a per-id ring or a text
 * report. The last test also writes the report to disk and points TMPDIR at its own folder so that
 * the output lands there.
 */
#include "anim/ParticleStats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace bf {
namespace {

using Id = CFixedString<char, 88>;

TEST(ParticleStatsTest, AveragesOverThirtyTwoFrames) {
    CParticleStats stats;
    // Ten particles of size 1 with a 32 x 32 texture at scale 1, every frame.
    for (int frame = 0; frame < 40; ++frame) {
        // Forty frames wrap the 32-slot ring, so a reused slot has to start from 0. Otherwise
        // frames 32 to 39 would pile onto frames 0 to 7 and lift the average above 10240.
        stats.NextFrame();
        for (int i = 0; i < 10; ++i) {
            stats.AddFillRate(Id("sparks"), 1.0f * 32 * 32, 1);
            stats.AddSourcePixels(Id("sparks"), 32 * 32, 1);
        }
        if (frame == 15) {
            // The divisor is 32 even before the ring is full: 16 * 10240 / 32 = 5120.
            EXPECT_FLOAT_EQ(stats.GetAverageFillRate(), 10240.0f / 2);
        }
    }
    EXPECT_FLOAT_EQ(stats.GetAverageFillRate(), 10240);
    EXPECT_FLOAT_EQ(stats.GetAverageSourcePixels(), 10240);

    // Thirty-two frames without particles: 0 again, the id still listed.
    for (int frame = 0; frame < 32; ++frame) stats.NextFrame();
    EXPECT_FLOAT_EQ(stats.GetAverageFillRate(), 0);
    EXPECT_FLOAT_EQ(stats.GetAverageSourcePixels(), 0);
    ASSERT_EQ(stats.GetFillRates().count(Id("sparks")), 1u);
    EXPECT_NE(stats.FormatReport().find("sparks - 0\n"), std::string::npos);
}

TEST(ParticleStatsTest, IdsKeepSeparateRingsAndReportSortsByCost) {
    CParticleStats stats;
    for (int frame = 0; frame < 32; ++frame) {
        stats.NextFrame();
        // Alternating ids: each addition misses the one-entry cache.
        for (int i = 0; i < 4; ++i) {
            stats.AddFillRate(Id("cheap"), 1, 2);
            stats.AddFillRate(Id("costly"), 100, 1);
            stats.AddSourcePixels(Id("costly"), 1, 1);
            stats.AddSourcePixels(Id("cheap"), 50, 1);
        }
    }
    const auto& fill = stats.GetFillRates();
    // Amount times count adds up within a frame: 4 * 1 * 2 = 8 and 4 * 100 * 1 = 400, together
    // 408.
    EXPECT_FLOAT_EQ(fill.at(Id("cheap"))[0], 8);
    EXPECT_FLOAT_EQ(fill.at(Id("costly"))[31], 400);
    EXPECT_FLOAT_EQ(stats.GetAverageFillRate(), 408);
    // Each section sorts by its own cost, highest first, so the two ids swap places.
    EXPECT_EQ(stats.FormatReport(),
              "==== Fillrate statistics ===\n"
              "                        costly - 400\n"
              "                         cheap - 8\n"
              "\n==== Source pixels usage statistics ===\n"
              "                         cheap - 200\n"
              "                        costly - 4\n");
}

TEST(ParticleStatsTest, DumpGoesToTheTemporaryFolder) {
    test::TempDir dir;
    const char* previous = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the text getenv returned; previous later serves as a
    // was-set mark.
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", dir.Path().c_str(), 1);
    CParticleStats stats;
    stats.NextFrame();
    stats.AddFillRate(Id("a"), 32, 1);
    EXPECT_EQ(CParticleStats::GetDumpPath(), dir / "bf_particles_workload_stat.txt");
    ASSERT_TRUE(stats.DumpToFile());
    EXPECT_EQ(test::ReadFileBytes(dir / "bf_particles_workload_stat.txt"), stats.FormatReport());
    // A link planted under the name is replaced, not written through.
    const std::string target = dir / "target.txt";
    ASSERT_TRUE(test::WriteFileBytes(target, "keep"));
    // create_symlink throws if the name exists, so the first dump must go.
    std::filesystem::remove(dir / "bf_particles_workload_stat.txt");
    std::filesystem::create_symlink(target, dir / "bf_particles_workload_stat.txt");
    ASSERT_TRUE(stats.DumpToFile());
    EXPECT_EQ(test::ReadFileBytes(target), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "bf_particles_workload_stat.txt"));

    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    EXPECT_FALSE(stats.DumpToFile());
    unsetenv("TMPDIR");
    EXPECT_EQ(CParticleStats::GetDumpPath(), "/tmp/bf_particles_workload_stat.txt");
    if (previous) setenv("TMPDIR", saved.c_str(), 1);
}

} // namespace
} // namespace bf
