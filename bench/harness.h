#pragma once
// A small timing harness: each benchmark measures its subject and a baseline in the same run
// and prints the ratio, so figures compare across machines and Wine versions.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

namespace cadrelle::bench {

inline double Seconds() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Runs body(iterations) with growing counts until it takes at least minSeconds; returns the
// time per iteration in seconds (best of three such runs).
inline double TimePerIteration(const std::function<void(long)>& body, double minSeconds = 0.2) {
  long n = 1;
  double best = 1e300;
  for (int round = 0; round < 3; ++round) {
    for (;;) {
      const double t0 = Seconds();
      body(n);
      const double t = Seconds() - t0;
      if (t >= minSeconds) {
        if (t / n < best) best = t / n;
        break;
      }
      n = t > 0 ? static_cast<long>(n * (minSeconds * 1.2 / t)) + 1 : n * 10;
    }
  }
  return best;
}

// One line per figure: name, subject and baseline rates, ratio subject/baseline, goal.
inline void Report(const std::string& name, double subjectPerSecond, double baselinePerSecond,
                   const char* unit, const char* goal = "") {
  const double ratio = baselinePerSecond > 0 ? subjectPerSecond / baselinePerSecond : 0;
  std::printf("%-48s %14.1f %s/s  baseline %14.1f %s/s  ratio %6.3f %s\n", name.c_str(),
              subjectPerSecond, unit, baselinePerSecond, unit, ratio, goal);
  std::fflush(stdout);
}

}  // namespace cadrelle::bench
