/*
 * Keeps rolling 32-frame sums of particle workload and turns them into averages and a text report.
 * Additions go into slot 0 of a total ring and of a ring kept per particle id, so NextFrame has to
 * run once per rendered frame to age the slots. Both kinds of workload share one Add routine, each
 * with its own map, total and cached iterator. Reports read the same rings without changing them.
 */
#include "anim/ParticleStats.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace bf {

namespace {

// Divides by all 32 slots even when fewer frames have run: a single frame of 3200 averages 100.
float Average(const CParticleStats::Ring& ring) {
    return std::accumulate(ring.begin(), ring.end(), 0.0f) / CParticleStats::kFrames;
}

// The ranges overlap and move toward the end, so the copy runs from the back; the oldest frame
// falls off.
void Shift(CParticleStats::Ring& ring) {
    std::move_backward(ring.begin(), ring.end() - 1, ring.end());
    ring[0] = 0;
}

void AppendSection(std::string& out, const char* heading, const CParticleStats::RingMap& map) {
    out += heading;
    std::vector<std::pair<const char*, float>> rows;
    for (const auto& entry : map) rows.emplace_back(entry.first.Chars(), Average(entry.second));
    // Equal averages keep the map's key order, so reports stay comparable.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    char line[256];
    for (const auto& row : rows) {
        std::snprintf(line, sizeof(line), "%30s - %.0f\n", row.first, double(row.second));
        out += line;
    }
}

} // namespace

CParticleStats& CParticleStats::GetInstance() {
    static CParticleStats* instance = new CParticleStats;  // never destroyed
    return *instance;
}

CParticleStats::CParticleStats() : m_FillCache(m_FillRates.end()), m_SourceCache(m_SourcePixels.end()) {}

void CParticleStats::NextFrame() {
    Shift(m_TotalFillRate);
    Shift(m_TotalSourcePixels);
    // Ids are not removed: one that stops drawing sinks to 0 after 32 shifts and stays listed.
    for (auto& entry : m_FillRates) Shift(entry.second);
    for (auto& entry : m_SourcePixels) Shift(entry.second);
}

void CParticleStats::Add(RingMap& map, RingMap::iterator& cache, Ring& total, const CFixedStringBase<char>& id,
                         float value, uint32_t count) {
    const float amount = float(count) * value;
    total[0] += amount;
    // The end test comes first because end cannot be dereferenced. Map insertions leave iterators
    // valid, so the cache survives new ids.
    if (cache == map.end() || !cache->first.Equals(id)) {
        const CFixedString<char, 88> key(id);
        cache = map.try_emplace(key, Ring{}).first;
    }
    cache->second[0] += amount;
}

void CParticleStats::AddFillRate(const CFixedStringBase<char>& id, float value, uint32_t count) {
    Add(m_FillRates, m_FillCache, m_TotalFillRate, id, value, count);
}

void CParticleStats::AddSourcePixels(const CFixedStringBase<char>& id, float value, uint32_t count) {
    Add(m_SourcePixels, m_SourceCache, m_TotalSourcePixels, id, value, count);
}

float CParticleStats::GetAverageFillRate() const {
    return Average(m_TotalFillRate);
}

float CParticleStats::GetAverageSourcePixels() const {
    return Average(m_TotalSourcePixels);
}

std::string CParticleStats::FormatReport() const {
    std::string text;
    AppendSection(text, "==== Fillrate statistics ===\n", m_FillRates);
    AppendSection(text, "\n==== Source pixels usage statistics ===\n", m_SourcePixels);
    return text;
}

std::string CParticleStats::GetDumpPath() {
    const char* folder = std::getenv("TMPDIR");
    // The leading slash test also rules out an empty path, which back() below needs.
    std::string path = folder && folder[0] == '/' ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return path + "bf_particles_workload_stat.txt";
}

bool CParticleStats::DumpToFile() const {
    // The temporary folder is shared: a new file renamed over the name, so
    // that a link planted under that name is replaced, not followed.
    const std::string path = GetDumpPath();
    const std::string text = FormatReport();
    if (!platform::WriteFileSafely(path, text.data(), text.size())) return false;
    CLog::GetInstance().Print("particle", 1, "particle workload statistics written to '%s'", path.c_str());
    return true;
}

} // namespace bf
