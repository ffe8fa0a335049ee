// What the scaling benchmarks share: the median time of repeated work, and the
// photograph-like picture they use when they have no photograph.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace scalingbench {

// Milliseconds, the median of `runs` after one run that warms caches and scratch pools.
inline double medianMs(int runs, const std::function<void()>& work) {
  using Clock = std::chrono::steady_clock;
  work();
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    work();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// An opaque photograph-like picture, RGBA: shading, texture, noise and hard edges.
inline std::vector<uint8_t> makeInput(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  std::mt19937 random(1);
  std::normal_distribution<float> noise(0, 10);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      bool edge = ((x / 310) + (y / 190)) % 2 == 0;
      for (int c = 0; c < 3; ++c) {
        float v = 120 +
                  70 * std::sin(x * 0.0031f * (c + 1) + y * 0.001f) * std::cos(y * 0.0023f + c) +
                  25 * std::sin((x + 2 * y) * 0.05f + c) + noise(random) + (edge ? 18.f : -18.f);
        p[c] = uint8_t(std::clamp(v, 0.f, 255.f));
      }
      p[3] = 255;
    }
  return px;
}

}  // namespace scalingbench
