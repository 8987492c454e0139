// Parse throughput of a large settings document: our tokenizer against expat
// on the same text, and the settings loader on top of the tokenizer. Prints
// the tokenizer-to-expat ratio at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "core/Settings.h"
#include "core/XmlParse.h"

#ifdef BF_HAVE_EXPAT
#include <expat.h>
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
BENCHMARK(ParseWithXmlParse)->Unit(benchmark::kMillisecond);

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
BENCHMARK(ParseWithExpat)->Unit(benchmark::kMillisecond);
#endif

// The whole settings loader: groups, pooled keys and texts, sorted values.
void LoadSettingsTree(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        bf::core::CSettings settings;
        if (!settings.ParseXml(doc.data(), doc.size())) state.SkipWithError("settings loader refused the document");
        benchmark::DoNotOptimize(settings.CountChildren(""));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(LoadSettingsTree)->Unit(benchmark::kMillisecond);

// Console output plus the bytes per second of each run, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) m_Rates[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Rate(const std::string& name) const {
        for (const auto& entry : m_Rates) {
            if (entry.first.rfind(name, 0) == 0) return entry.second;
        }
        return 0;
    }

private:
    std::map<std::string, double> m_Rates;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Rate("ParseWithXmlParse");
    const double expat = reporter.Rate("ParseWithExpat");
    std::printf("document: %.2f MB\n", Document().size() / 1e6);
    if (ours > 0) std::printf("XmlParse: %.1f MB/s\n", ours / 1e6);
    if (expat > 0) {
        std::printf("expat:    %.1f MB/s\n", expat / 1e6);
        if (ours > 0) std::printf("ratio XmlParse/expat: %.2f\n", ours / expat);
    } else {
        std::printf("expat not available: no ratio\n");
    }
    benchmark::Shutdown();
    return 0;
}
