#include <benchmark/benchmark.h>

#include "ratio_report.h"

namespace ravelmoor::bench {
// Each benchmark file registers its benchmarks and ratios here; the
// additive draw also proves its exactness before anything is timed.
void CheckAdditiveDrawIsExact();
void RegisterAdditiveDrawBenchmarks();
void RegisterFrameTickBenchmarks();
}  // namespace ravelmoor::bench

int main(int argc, char** argv) {
    // A fast draw that draws the wrong thing is worth nothing: check first,
    // and abort before any timing if the kernel is not exact.
    ravelmoor::bench::CheckAdditiveDrawIsExact();

    ravelmoor::bench::RegisterAdditiveDrawBenchmarks();
    ravelmoor::bench::RegisterFrameTickBenchmarks();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ravelmoor::bench::RunWithRatioSummary();
    benchmark::Shutdown();
    return 0;
}
