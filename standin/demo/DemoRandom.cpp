/*
 * Turns a seed state into numbers: next() advances the state by a fixed step and scrambles it, and
 * between, real and chance build on it.
 */
#include "demo/DemoRandom.h"

std::uint64_t DemoRandom::next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int DemoRandom::between(int low, int high)
{
    const std::uint64_t span = std::uint64_t(std::int64_t(high) - low + 1);
    return int(low + std::int64_t(next() % span));
}

double DemoRandom::real(double low, double high)
{
    // The top 53 bits over 2^53 lie in [0, 1), so high itself is never returned.
    return low + (high - low) * double(next() >> 11) / double(1ULL << 53);
}

bool DemoRandom::chance(double probability)
{
    return real(0, 1) < probability;
}
