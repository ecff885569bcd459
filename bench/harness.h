#pragma once
// A small timing harness: each benchmark measures its subject and a baseline in the same run,
// in alternating rounds, and prints the ratio, so figures compare across machines and Wine
// versions.
//
// "--quick" on the command line (what make test passes) measures for a few milliseconds only:
// the run then proves that the benchmark sets up, runs and passes its own checks, and its
// figures are rough. A figure that could not be measured (a rate of 0) fails the benchmark.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

inline bool Quick() {
  static const bool quick = [] {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    bool found = false;
    for (int i = 1; argv && i < argc; ++i) found = found || std::wstring(argv[i]) == L"--quick";
    ::LocalFree(argv);
    return found;
  }();
  return quick;
}

// Measuring time per run and number of rounds.
inline double MinSeconds() { return Quick() ? 0.005 : 0.2; }
inline int Rounds() { return Quick() ? 1 : 3; }
// A count of repetitions for work the benchmark sizes itself (round trips, loads).
inline long Scaled(long full, long quick) { return Quick() ? quick : full; }

using Body = std::function<void(long)>;

namespace detail {
inline double& UntimedSeconds() {
  static double seconds = 0;
  return seconds;
}
}  // namespace detail

// Runs work inside a timed body without counting its time: the fresh input that each iteration
// of a body needs (a tree that the subject changes for good), so that the body can still
// alternate with its baseline round by round.
template <class Work>
void Untimed(Work&& work) {
  const double t0 = Seconds();
  work();
  detail::UntimedSeconds() += Seconds() - t0;
}

namespace detail {
// Runs body(n) with growing n until a run takes at least the measuring time (what it did
// Untimed left out); returns the time per iteration of that run. n is kept for the next round.
inline double Measure(const Body& body, long& n) {
  const double minSeconds = MinSeconds();
  for (;;) {
    const double untimed = UntimedSeconds();
    const double t0 = Seconds();
    body(n);
    const double t = Seconds() - t0 - (UntimedSeconds() - untimed);
    if (t >= minSeconds) return t / static_cast<double>(n);
    n = t > 0 ? static_cast<long>(static_cast<double>(n) * (minSeconds * 1.2 / t)) + 1 : n * 10;
  }
}
}  // namespace detail

// Times every body in turn, round after round, so that drift in the machine's load hits all
// alike; returns each body's best time per iteration in seconds.
inline std::vector<double> TimeAlternating(const std::vector<Body>& bodies) {
  std::vector<long> counts(bodies.size(), 1);
  std::vector<double> best(bodies.size(), 1e300);
  for (int round = 0; round < Rounds(); ++round) {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const double t = detail::Measure(bodies[i], counts[i]);
      if (t < best[i]) best[i] = t;
    }
  }
  return best;
}

// One body alone (a figure without a baseline of its own); pairs go through TimePair.
inline double TimePerIteration(const Body& body) { return TimeAlternating({body})[0]; }

struct PairTimes {
  double subject;
  double baseline;
};
inline PairTimes TimePair(const Body& subject, const Body& baseline) {
  const std::vector<double> t = TimeAlternating({subject, baseline});
  return {t[0], t[1]};
}

inline bool& FailedFlag() {
  static bool failed = false;
  return failed;
}

// One line per figure: name, subject and baseline rates, ratio subject/baseline, goal.
inline void Report(const std::string& name, double subjectPerSecond, double baselinePerSecond,
                   const char* unit, const char* goal = "") {
  if (!(subjectPerSecond > 0) || !(baselinePerSecond > 0)) {
    std::printf("%-48s FAILED: nothing measured (subject %g, baseline %g %s/s)\n", name.c_str(),
                subjectPerSecond, baselinePerSecond, unit);
    std::fflush(stdout);
    FailedFlag() = true;
    return;
  }
  std::printf("%-48s %14.1f %s/s  baseline %14.1f %s/s  ratio %6.3f %s\n", name.c_str(),
              subjectPerSecond, unit, baselinePerSecond, unit,
              subjectPerSecond / baselinePerSecond, goal);
  std::fflush(stdout);
}

// One line per figure measured as a time (a start, a first window): subject and baseline in
// milliseconds and how many times the baseline the subject takes.
inline void ReportTime(const std::string& name, double subjectSeconds, double baselineSeconds,
                       const char* goal = "") {
  if (!(subjectSeconds > 0) || !(baselineSeconds > 0)) {
    std::printf("%-48s FAILED: nothing measured (subject %g s, baseline %g s)\n", name.c_str(), subjectSeconds,
                baselineSeconds);
    std::fflush(stdout);
    FailedFlag() = true;
    return;
  }
  std::printf("%-48s %10.2f ms  baseline %10.2f ms  times %6.3f %s\n", name.c_str(), subjectSeconds * 1e3,
              baselineSeconds * 1e3, subjectSeconds / baselineSeconds, goal);
  std::fflush(stdout);
}

// The exit code of main: the benchmark's own status, or 3 when a figure was not measured.
inline int ExitCode(int status = 0) { return status != 0 ? status : (FailedFlag() ? 3 : 0); }

}  // namespace cadrelle::bench
