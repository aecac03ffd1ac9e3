/*
 * Keeps each benchmark function's fastest repetition so that printRatio can compare two of them
 * after the run. repeated() sets a benchmark to five repetitions, reports only aggregates, and
 * adds a "min" statistic. RatioReporter is a console reporter: before printing as usual, it copies
 * those min rows into a static map keyed by function name. printRatio reads that map, so it gives
 * output only for runs already reported through RatioReporter.
 */
#include "support/RatioReporting.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct FastestRun
{
    double time = 0; // in the benchmark's own unit
    benchmark::TimeUnit unit = benchmark::kNanosecond;

    // Converts to seconds so that runs reported in different units compare: 1500 ns gives 1.5e-6
    // s.
    double seconds() const { return time / benchmark::GetTimeUnitMultiplier(unit); }
};

std::map<std::string, FastestRun> &fastestRuns()
{
    static std::map<std::string, FastestRun> runs;
    return runs;
}

} // namespace

void repeated(benchmark::internal::Benchmark *b)
{
    b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Skips failed runs, single repetitions, and every aggregate other than min.
        if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "min")
            continue;
        // UseRealTime runs carry "real_time" in their name and are compared by wall time; the
        // others are compared by CPU time.
        const bool realTime = run.run_name.str().find("real_time") != std::string::npos;
        fastestRuns()[run.run_name.function_name] = {realTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime(),
                                                     run.time_unit};
    }
    ConsoleReporter::ReportRuns(runs);
}

void printRatio(const char *what, const char *measured, const char *base)
{
    const auto &runs = fastestRuns();
    const auto m = runs.find(measured);
    const auto b = runs.find(base);
    // Prints nothing when either run is absent or the base time is zero; 3.0 ms against 1.5 ms
    // prints 2.00 x.
    if (m != runs.end() && b != runs.end() && b->second.time > 0)
        std::printf("%-58s %7.2f x %s (%.1f %s vs %.1f %s)\n", what, m->second.seconds() / b->second.seconds(), base,
                    m->second.time, benchmark::GetTimeUnitString(m->second.unit), b->second.time,
                    benchmark::GetTimeUnitString(b->second.unit));
}
