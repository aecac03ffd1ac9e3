// Ratios between benchmarks of one run: each benchmark runs five times and a ratio compares the
// fastest runs, the ones least disturbed by other work on a shared machine.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

// Five repetitions reported as aggregates, with a "min" aggregate for the ratios. Apply it after the
// benchmark's own unit and timing choices: ->Unit(...)->UseRealTime()->Apply(repeated).
void repeated(benchmark::internal::Benchmark *b);

// Console output as usual; besides, keeps each benchmark function's fastest run: its real time where
// the benchmark is timed on real time (round trips that wait on other threads or the network), its
// CPU time otherwise (single-threaded work, so other load on the machine does not enter the ratio).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
};

// Prints "what  <ratio> x base (<measured time> vs <base time>)" when both benchmarks were run.
void printRatio(const char *what, const char *measured, const char *base);
