#pragma once

#include <string>

namespace ravelmoor::bench {

// Asks for a line in the closing summary: how many times the throughput
// (bytes per second) of the benchmark named `faster` is that of `baseline`,
// and the same the other way round as a multiple of time per run.
// Benchmarks report bytes/s so that such ratios can be read at a glance.
void AddRatio(std::string label, std::string faster, std::string baseline);

// Runs the registered benchmarks with the console output followed by the
// summary of ratios. Returns the number of benchmarks run.
std::size_t RunWithRatioSummary();

}  // namespace ravelmoor::bench
