#pragma once
// Particle drawing workload over the last 32 rendered frames: screen pixels
// covered by particle quads (fill rate) and texture pixels read (source
// pixels), in total and per particle id. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "core/FixedString.h"

namespace bf {

class CParticleStats {
public:
    static constexpr int kFrames = 32;
    // Entry 0 is the current frame, entry i the frame i frames before it.
    using Ring = std::array<float, kFrames>;
    using RingMap = std::map<CFixedString<char, 88>, Ring>;

    // Created on first use, never destroyed.
    static CParticleStats& GetInstance();

    CParticleStats();
    CParticleStats(const CParticleStats&) = delete;
    CParticleStats& operator=(const CParticleStats&) = delete;

    // Start of a rendered frame: every ring moves one frame older and entry
    // 0 becomes 0.
    void NextFrame();
    void EndFrame() {}

    // Adds count x value to the current frame, in total and under the id.
    void AddFillRate(const CFixedStringBase<char>& id, float value, uint32_t count);
    void AddSourcePixels(const CFixedStringBase<char>& id, float value, uint32_t count);

    // The mean of the 32 frames of the totals.
    float GetAverageFillRate() const;
    float GetAverageSourcePixels() const;

    // Writes the per-id averages, largest first, to
    // "bf_particles_workload_stat.txt" in the temporary folder and logs its
    // path for opening in an editor. False when it cannot be written.
    bool DumpToFile() const;
    // The file DumpToFile writes: in $TMPDIR, else /tmp.
    static std::string GetDumpPath();
    // The report's text.
    std::string FormatReport() const;

    const RingMap& GetFillRates() const { return m_FillRates; }
    const RingMap& GetSourcePixels() const { return m_SourcePixels; }

private:
    static void Add(RingMap& map, RingMap::iterator& cache, Ring& total, const CFixedStringBase<char>& id,
                    float value, uint32_t count);

    Ring m_TotalFillRate{};
    Ring m_TotalSourcePixels{};
    RingMap m_FillRates;
    RingMap m_SourcePixels;
    // The entries found by the last addition of each kind.
    RingMap::iterator m_FillCache;
    RingMap::iterator m_SourceCache;
};

} // namespace bf
