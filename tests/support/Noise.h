#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Uniform white noise in -amp..amp, reproducible from its seed.
inline std::vector<float> noise(std::size_t n, std::uint32_t seed, float amp = 1.0f)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-amp, amp);
    std::vector<float> s(n);
    for (auto& x : s)
        x = dist(gen);
    return s;
}
