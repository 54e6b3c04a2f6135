#include "ratio_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace ravelmoor::bench {
namespace {

struct Ratio {
    std::string label;
    std::string faster;
    std::string baseline;
};

std::vector<Ratio>& Ratios() {
    static std::vector<Ratio> ratios;
    return ratios;
}

// The console output as usual, plus the bytes/s of every benchmark kept by
// name so the ratios can be printed at the end. With repetitions the median
// stands for the benchmark, otherwise its single run does.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end()) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = rate->second.value;
            } else {
                singles_[name] = rate->second.value;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatios (bytes/s of the first over the second; and the first's time per run\n"
                    "as a multiple of the second's):\n");
        for (const Ratio& r : Ratios()) {
            const double a = Rate(r.faster);
            const double b = Rate(r.baseline);
            if (a <= 0 || b <= 0) {
                std::printf("  %-56s not measured (filtered out?)\n", r.label.c_str());
                continue;
            }
            std::printf("  %-56s %5.2fx throughput  %5.2fx time\n", r.label.c_str(), a / b, b / a);
        }
        std::fflush(stdout);
    }

private:
    double Rate(const std::string& name) const {
        if (auto m = medians_.find(name); m != medians_.end()) return m->second;
        if (auto s = singles_.find(name); s != singles_.end()) return s->second;
        return 0;
    }

    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};

}  // namespace

void AddRatio(std::string label, std::string faster, std::string baseline) {
    Ratios().push_back({std::move(label), std::move(faster), std::move(baseline)});
}

std::size_t RunWithRatioSummary() {
    RatioReporter reporter;
    return benchmark::RunSpecifiedBenchmarks(&reporter);
}

}  // namespace ravelmoor::bench
