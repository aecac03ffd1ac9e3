#pragma once

#include <QList>

#include <cstdint>

// A small seeded generator (SplitMix64) so the demo data is the same on every machine and run;
// std::rand and the standard distributions differ between libraries.
class DemoRandom
{
public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next();
    // Uniform in [low, high], both included.
    int between(int low, int high);
    double real(double low, double high);
    bool chance(double probability);
    template <class T> const T &pick(const QList<T> &items) { return items.at(between(0, int(items.size()) - 1)); }

private:
    std::uint64_t m_state;
};
