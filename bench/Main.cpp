// The benchmark program's entry: runs the benchmarks as usual, then prints
// each measured pair as a ratio against its baseline from the same run, with
// the goal it is held to. Ratios use medians when repetitions were asked for.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Goal {
    const char* measured;
    const char* baseline;
    double atMost;
};

constexpr Goal kGoals[] = {
    {"BM_DispatchCachedSend", "BM_DispatchVirtualCall", 1.5},
    {"BM_DispatchReplacedSend", "BM_DispatchVirtualCall", 2.2},
    {"BM_DispatchCachedSendMixed", "BM_DispatchVirtualCallMixed", 1.5},
    {"BM_HexStringFromColor", "BM_HexStringSnprintf", 1.0},
    {"BM_ColorConstructorReplaced", "BM_ColorConstructorOriginal", 1.5},
    // Messenger's FBRoundedRectImageSpec for a bubble made (+alloc and the nine-argument
    // initialiser), with the replaced initialiser against Messenger's own.
    {"BM_RoundedRectSpecReplaced", "BM_RoundedRectSpecOriginal", 1.5},
    // The whole setter with the rule, on an ordinary view six responders
    // deep, against the one identity-string conversion the rule makes.
    {"BM_BackgroundRuleOrdinaryView", "BM_HexStringFromColor", 2.0},
    // Property lists: four times the input takes at most 4.5 times as long
    // (linear time); the theme file costs at most 1.6 times what expat alone
    // takes to tokenise it. Binary data is reported without a goal: it is
    // one copy, and 4 MiB falls out of the caches that hold 1 MiB.
    {"BM_PlistEntities4MiB", "BM_PlistEntities1MiB", 4.5},
    {"BM_PlistBooleans4MiB", "BM_PlistBooleans1MiB", 4.5},
    {"BM_PlistSmallDictionaries4MiB", "BM_PlistSmallDictionaries1MiB", 4.5},
    {"BM_PlistDeep4MiB", "BM_PlistDeep1MiB", 4.5},
    {"BM_PlistLargeData4MiB", "BM_PlistLargeData1MiB", 4.5},
    {"BM_PlistBinaryBooleans4MiB", "BM_PlistBinaryBooleans1MiB", 4.5},
    {"BM_PlistReadThemeFile", "BM_ThemeFileExpatOnly", 1.6},
    // A mutable copy of a five-run attributed message shares its text and
    // dictionaries: at most twice the cost of making the plain text alone.
    {"BM_AttributedStringCopy", "BM_AttributedStringPlainText", 2.0},
    // The recolouring of a rich-text state before each drawing: one such
    // copy and three attributes set over its whole length.
    {"BM_UpdateTextColor", "BM_AttributedStringCopy", 4.0},
    // Tinting a 1000 × 1000-pixel image against the same four pixel
    // operations done with pixman alone.
    {"BM_ImageWithTint1MP", "BM_TintPixmanBaseline", 1.25},
    // The high-quality scale of a photo, reduced and enlarged, takes at most
    // a tenth of pixman's separable convolution (at least 10× its throughput).
    {"BM_ScaleHighQuality2048To1024", "BM_ScalePixman2048To1024", 0.1},
    {"BM_ScaleHighQuality512To1536", "BM_ScalePixman512To1536", 0.1},
    // The main colours at detail 2 take at most twice one dense counting
    // pass over the same triples.
    {"BM_MainColoursDetail2", "BM_DenseTripleCount", 2.0},
    // A preference change reads, sets and writes the file; the write, synced
    // to disk, is most of it.
    {"BM_PreferenceStoreSetValue", "BM_WritePreferenceFile", 1.3},
    // A settings pane's change: the same, the notification posted, and the
    // value passed on to the framework.
    {"BM_SetPreferenceValue", "BM_WritePreferenceFile", 1.3},
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) {
                continue;
            }
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") {
                    medians_[name] = r.GetAdjustedRealTime();
                }
            } else {
                samples_[name].push_back(r.GetAdjustedRealTime());
            }
        }
    }

    // The median time per iteration, or a negative number when not measured.
    double time(const std::string& name) {
        if (auto it = medians_.find(name); it != medians_.end()) {
            return it->second;
        }
        auto it = samples_.find(name);
        if (it == samples_.end() || it->second.empty()) {
            return -1;
        }
        std::vector<double>& v = it->second;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> samples_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool header = false;
    for (const Goal& g : kGoals) {
        double measured = reporter.time(g.measured);
        double baseline = reporter.time(g.baseline);
        if (measured <= 0 || baseline <= 0) {
            continue;
        }
        if (!header) {
            std::printf("\n%-30s %-30s %7s %7s\n", "measured", "against", "ratio", "goal");
            header = true;
        }
        double ratio = measured / baseline;
        std::printf("%-30s %-30s %7.2f %5s%.2f %s\n", g.measured, g.baseline, ratio, "<=", g.atMost,
                    ratio <= g.atMost ? "met" : "NOT MET");
    }
    benchmark::Shutdown();
    return 0;
}
