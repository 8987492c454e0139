// Parse throughput of a large settings document, all on the same text in
// one process:
//  - the settings tree build (CSettings::ParseXml: groups, pooled keys and
//    texts, values in document order with their sorted index), and apart
//    from it the release of the tree;
//  - expat's bare parse (element and text callbacks that only count), when
//    expat is installed;
//  - pugixml's DOM load of the same bytes, when pugixml is installed;
//  - our tokenizer alone (XmlParse with counting callbacks).
// Prints MB/s of processor and wall time and the ratios to expat at the end.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/Settings.h"
#include "core/XmlParse.h"

#ifdef BF_HAVE_EXPAT
#include <expat.h>
#endif
#ifdef BF_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// About 4 MB shaped like the GUI templates: named templates with several
// attributes each, nested windows, a few entities, some text elements.
const std::string& Document() {
    static const std::string doc = [] {
        std::string d = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<templates>\n";
        for (int i = 0; d.size() < 4u * 1024 * 1024; ++i) {
            const std::string n = std::to_string(i);
            d += "  <named_object name=\"button_" + n + "\">\n";
            d += "    <button pos=\"" + std::to_string(i % 800) + " " + std::to_string(i % 600) +
                 "\" size=\"120 40\" texture=\"gui/buttons/button_" + n +
                 ".png\" font=\"main_font\" color=\"#255 255 255 255\" hover_color=\"#255 255 220 128\""
                 " text=\"Play &amp; win\" enabled=\"true\" sound=\"click\"/>\n";
            d += "  </named_object>\n";
            d += "  <window id=\"w" + n + "\" rect=\"0 0 1024 768\" modal=\"false\">\n";
            d += "    <label text=\"caption " + n + "\" align=\"center\" scale=\"1.5\"/>\n";
            d += "    <image file=\"gui/back.jpg\" alpha=\"0.75\"/>\n";
            d += "    <hint>Find the hidden &lt;key&gt; in the room</hint>\n";
            d += "  </window>\n";
        }
        d += "</templates>\n";
        return d;
    }();
    return doc;
}

struct Counts {
    long elements = 0;
    long attributes = 0;
    long bytes = 0;
};

void ParseWithXmlParse(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        Counts counts;
        const bool ok = bf::XmlParse(
            doc.data(), doc.size(), &counts,
            [](void* c, bf::XmlLevel*, int) { ++static_cast<Counts*>(c)->elements; },
            [](void* c, bf::XmlLevel*, int, const bf::XmlText& name, const bf::XmlText& value, bool) {
                auto* counts = static_cast<Counts*>(c);
                ++counts->attributes;
                counts->bytes += name.m_Length + value.m_Length;
            },
            nullptr, nullptr,
            [](void* c, bf::XmlLevel* levels, int depth, bool) {
                static_cast<Counts*>(c)->bytes += levels[depth].m_TextLength;
            });
        if (!ok) state.SkipWithError("XmlParse refused the document");
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(ParseWithXmlParse)->Unit(benchmark::kMillisecond)->MinTime(bench::MinSeconds(1.0));

#ifdef BF_HAVE_EXPAT
void ParseWithExpat(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        Counts counts;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(
            parser,
            [](void* c, const XML_Char*, const XML_Char** attributes) {
                auto* counts = static_cast<Counts*>(c);
                ++counts->elements;
                for (; *attributes; attributes += 2) {
                    ++counts->attributes;
                    counts->bytes += static_cast<long>(std::char_traits<char>::length(attributes[0]) +
                                                       std::char_traits<char>::length(attributes[1]));
                }
            },
            nullptr);
        XML_SetCharacterDataHandler(parser,
                                    [](void* c, const XML_Char*, int length) { static_cast<Counts*>(c)->bytes += length; });
        if (XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) != XML_STATUS_OK) {
            state.SkipWithError("expat refused the document");
        }
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(ParseWithExpat)->Unit(benchmark::kMillisecond)->MinTime(bench::MinSeconds(1.0));
#endif

#ifdef BF_HAVE_PUGIXML
void LoadPugixmlDom(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        pugi::xml_document dom;
        if (!dom.load_buffer(doc.data(), doc.size())) state.SkipWithError("pugixml refused the document");
        benchmark::DoNotOptimize(dom.first_child());
        state.PauseTiming();
        dom.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(LoadPugixmlDom)->Unit(benchmark::kMillisecond)->MinTime(bench::MinSeconds(1.0));
#endif

// The settings tree build: groups, pooled keys and texts, sorted values. The
// tree is released outside the timing (ReleaseSettingsTree measures that).
void LoadSettingsTree(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        auto settings = std::make_unique<bf::core::CSettings>();
        if (!settings->ParseXml(doc.data(), doc.size())) state.SkipWithError("settings loader refused the document");
        benchmark::DoNotOptimize(settings->CountChildren(""));
        state.PauseTiming();
        settings.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(LoadSettingsTree)->Unit(benchmark::kMillisecond)->MinTime(bench::MinSeconds(1.0));

// Releasing a loaded tree: the groups, and the pooled texts with their
// collections.
void ReleaseSettingsTree(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        state.PauseTiming();
        auto settings = std::make_unique<bf::core::CSettings>();
        settings->ParseXml(doc.data(), doc.size());
        state.ResumeTiming();
        settings.reset();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(ReleaseSettingsTree)->Unit(benchmark::kMillisecond)->MinTime(bench::MinSeconds(1.0));

// Console output plus the processor and wall time of each run, for the
// summary.
class RatioReporter : public bench::CCheckedReporter {
public:
    struct Figures {
        double cpuMs = 0, wallMs = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_Figures[run.benchmark_name()] = {run.GetAdjustedCPUTime() / unit * 1e3,
                                               run.GetAdjustedRealTime() / unit * 1e3};
        }
        CCheckedReporter::ReportRuns(runs);
    }
    // By the benchmark's name, with or without the run's suffixes
    // ("/min_time:1.000").
    const Figures* Find(const std::string& name) const {
        for (const auto& entry : m_Figures)
            if (entry.first == name || entry.first.rfind(name + "/", 0) == 0) return &entry.second;
        return nullptr;
    }

private:
    std::map<std::string, Figures> m_Figures;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    const int status = bench::RunRegistered(reporter);
    const double megabytes = Document().size() / 1e6;
    std::printf("\ndocument: %.2f MB; MB/s of processor time / of wall time, and the ratio to expat's bare parse "
                "(processor time)\n",
                megabytes);
    const RatioReporter::Figures* expat = reporter.Find("ParseWithExpat");
    const struct {
        const char* name;
        const char* label;
    } rows[] = {{"LoadSettingsTree", "settings tree build"},
                {"ParseWithExpat", "expat bare parse"},
                {"LoadPugixmlDom", "pugixml DOM load"},
                {"ParseWithXmlParse", "XmlParse tokenizer alone"},
                {"ReleaseSettingsTree", "settings tree release"}};
    for (const auto& row : rows) {
        const RatioReporter::Figures* f = reporter.Find(row.name);
        if (!f) {
            std::printf("  %-26s not run (library not installed)\n", row.label);
            continue;
        }
        std::printf("  %-26s %8.1f / %8.1f MB/s", row.label, megabytes / f->cpuMs * 1e3, megabytes / f->wallMs * 1e3);
        if (expat && f->cpuMs > 0) std::printf("   %.2fx expat", expat->cpuMs / f->cpuMs);
        std::printf("\n");
    }
    if (expat) std::printf("  (target: the settings tree build at 1.00x expat or more)\n");
    benchmark::Shutdown();
    return status;
}
