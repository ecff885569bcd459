#pragma once
// A small timing harness: each benchmark measures its subject and a baseline in the same run,
// in alternating rounds, and prints the ratio, so figures compare across machines and Wine
// versions.
//
// Every figure is held to a goal (Goal, Check): a full run fails when a figure misses it.
// "--quick" on the command line (what make test passes) measures for a few milliseconds only:
// the run then proves that the benchmark sets up, runs and passes its own checks, and holds its
// rough figures only to their guards, far beyond the goals. A figure that could not be measured
// (a rate of 0) fails the benchmark in either run.
#include <windows.h>
#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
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

// Whether the program's command line holds the argument.
inline bool HasArgument(const wchar_t* argument) {
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  bool found = false;
  for (int i = 1; argv && i < argc; ++i) found = found || std::wstring(argv[i]) == argument;
  ::LocalFree(argv);
  return found;
}

inline bool Quick() {
  static const bool quick = HasArgument(L"--quick");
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
// A figure whose measurement is a single long iteration (a load of a document) can ask for more
// rounds than the run's: one descheduling decides a round, and the best of a few is the figure.
inline std::vector<double> TimeAlternating(const std::vector<Body>& bodies, int rounds) {
  std::vector<long> counts(bodies.size(), 1);
  std::vector<double> best(bodies.size(), 1e300);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const double t = detail::Measure(bodies[i], counts[i]);
      if (t < best[i]) best[i] = t;
    }
  }
  return best;
}
// The quick run too takes the best of three rounds: its measuring time is 5 ms a body, and on a
// loaded machine one descheduling of the program fills several such windows, so a single round
// read a body several times slower than it ran (the regex cache's lookup at a fifth of its floor,
// beside six other builds and test runs), while three rounds of short bodies cost milliseconds.
inline int TimedRounds() { return 3; }
inline std::vector<double> TimeAlternating(const std::vector<Body>& bodies) {
  return TimeAlternating(bodies, TimedRounds());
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

// What a figure must reach. A full run (make bench) holds every figure to its goal; a quick run
// (make test) holds it only to its guard, which lies far enough beyond the goal that a loaded
// machine's rough quick figure never crosses it, and near enough that a gross regression (ten
// times the work on the measured path) always does (docs/performance.md, "Goals and guards").
// A figure is either a ratio to a floor measured in the same run or, where no floor exists, a
// bound in its own unit.
struct Goal {
  enum class Sense { None, AtLeast, AtMost };
  Sense sense = Sense::None;
  double target = 0;
  double guard = 0;
  std::string unit;  // of a bound ("ms", "bytes/rule"); empty for a ratio
  std::string note;  // what the figure is, when it has no goal of its own
};

// How far the guard lies from the goal by default: a third of a ratio that must be reached, three
// times a ratio or bound that must not be passed. A figure whose level today is far from its goal
// names its own guard, a third of that level (or three times it), so the guard still catches a
// regression of what is there.
inline constexpr double kGuardFactor = 3;

// A ratio (or bound, with its unit) of at least target.
inline Goal AtLeast(double target, double guard = 0, std::string unit = {}) {
  return {Goal::Sense::AtLeast, target, guard > 0 ? guard : target / kGuardFactor, std::move(unit), {}};
}
// A ratio (or bound, with its unit) of at most target.
inline Goal AtMost(double target, double guard = 0, std::string unit = {}) {
  return {Goal::Sense::AtMost, target, guard > 0 ? guard : target * kGuardFactor, std::move(unit), {}};
}
// The goal held in the full run only: the quick run does not hold the figure at all. For a figure
// whose quick level moves with the machine's load by more than a gross regression of its path
// would move it, where another figure holds that path's own work (say which where it is used).
inline Goal FullRunOnly(Goal goal) {
  const double unbounded = std::numeric_limits<double>::infinity();
  goal.guard = goal.sense == Goal::Sense::AtLeast ? -unbounded : unbounded;
  return goal;
}

// A figure shown beside the others without a goal of its own (a floor against another floor, a
// breakdown); why, in a few words.
inline Goal NoGoal(std::string note) { return {Goal::Sense::None, 0, 0, {}, std::move(note)}; }

namespace detail {
struct Row {
  std::string name, figure, goal, verdict;
  double value = 0;
  bool failed = false;
};
inline std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}
inline std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
inline std::string Number(double value) {
  const double magnitude = value < 0 ? -value : value;
  return Format(magnitude >= 100 ? "%.0f" : magnitude >= 10 ? "%.1f" : "%.3f", value);
}
inline std::string GoalText(const Goal& goal) {
  if (goal.sense == Goal::Sense::None) return "-";
  const std::string unit = goal.unit.empty() ? "" : " " + goal.unit;
  const bool guarded = std::isfinite(goal.guard);
  return (goal.sense == Goal::Sense::AtLeast ? ">= " : "<= ") + Number(goal.target) + unit +
         (guarded ? " (guard " + Number(goal.guard) + ")" : " (full run only)");
}
inline bool Reaches(double value, Goal::Sense sense, double bound) {
  return sense == Goal::Sense::AtLeast ? value >= bound : value <= bound;
}
}  // namespace detail

// Holds one figure to its goal (full run) or guard (quick run): value is the ratio or the bound's
// quantity, figure the measured figure as a reader wants it ("1234 msg/s", "48.2 ms"). Prints
// the verdict at once; the table of every figure comes with ExitCode.
inline void Check(const std::string& name, const std::string& figure, double value, const Goal& goal) {
  detail::Row row{name, figure, detail::GoalText(goal), "", value, false};
  if (goal.sense == Goal::Sense::None) {
    row.verdict = goal.note.empty() ? "no goal" : goal.note;
  } else if (!Quick()) {
    row.failed = !detail::Reaches(value, goal.sense, goal.target);
    row.verdict = row.failed ? "MISSED" : "met";
  } else {
    row.failed = !detail::Reaches(value, goal.sense, goal.guard);
    const bool met = detail::Reaches(value, goal.sense, goal.target);
    const bool guarded = std::isfinite(goal.guard);
    row.verdict = row.failed ? "GUARD CROSSED"
                  : met      ? "met (quick)"
                  : guarded  ? "within guard (quick)"
                             : "not held (quick)";
  }
  if (row.failed) {
    std::printf("%-48s %s: %s %s goal %s\n", name.c_str(), row.verdict.c_str(), detail::Number(value).c_str(),
                Quick() ? "against the guard of the" : "against the", row.goal.c_str());
    std::fflush(stdout);
  }
  detail::Rows().push_back(std::move(row));
}

// A figure that could not be measured: the benchmark fails in every run.
inline void NotMeasured(const std::string& name, const std::string& what) {
  std::printf("%-48s FAILED: nothing measured (%s)\n", name.c_str(), what.c_str());
  std::fflush(stdout);
  FailedFlag() = true;
  detail::Rows().push_back({name, "nothing measured", "-", "FAILED", 0, true});
}

// One line per figure: name, subject and baseline rates, ratio subject/baseline, held to goal.
inline void Report(const std::string& name, double subjectPerSecond, double baselinePerSecond,
                   const char* unit, const Goal& goal) {
  if (!(subjectPerSecond > 0) || !(baselinePerSecond > 0)) {
    NotMeasured(name, "subject " + detail::Number(subjectPerSecond) + ", baseline " +
                          detail::Number(baselinePerSecond) + " " + unit + "/s");
    return;
  }
  const double ratio = subjectPerSecond / baselinePerSecond;
  std::printf("%-48s %14.1f %s/s  baseline %14.1f %s/s  ratio %6.3f  goal %s\n", name.c_str(),
              subjectPerSecond, unit, baselinePerSecond, unit, ratio, detail::GoalText(goal).c_str());
  std::fflush(stdout);
  Check(name, detail::Number(subjectPerSecond) + " " + unit + "/s", ratio, goal);
}
// The same for a figure without a goal of its own; note says what it is.
inline void Report(const std::string& name, double subjectPerSecond, double baselinePerSecond,
                   const char* unit, const char* note = "") {
  Report(name, subjectPerSecond, baselinePerSecond, unit, NoGoal(note));
}

// One line per figure measured as a time (a start, a first window): subject and baseline in
// milliseconds and how many times the baseline the subject takes, held to goal.
inline void ReportTime(const std::string& name, double subjectSeconds, double baselineSeconds, const Goal& goal) {
  if (!(subjectSeconds > 0) || !(baselineSeconds > 0)) {
    NotMeasured(name, "subject " + detail::Number(subjectSeconds) + " s, baseline " +
                          detail::Number(baselineSeconds) + " s");
    return;
  }
  const double times = subjectSeconds / baselineSeconds;
  std::printf("%-48s %10.2f ms  baseline %10.2f ms  times %6.3f  goal %s\n", name.c_str(), subjectSeconds * 1e3,
              baselineSeconds * 1e3, times, detail::GoalText(goal).c_str());
  std::fflush(stdout);
  Check(name, detail::Number(subjectSeconds * 1e3) + " ms", times, goal);
}
inline void ReportTime(const std::string& name, double subjectSeconds, double baselineSeconds,
                       const char* note = "") {
  ReportTime(name, subjectSeconds, baselineSeconds, NoGoal(note));
}

// Whether a figure so far crossed its goal (full run) or guard (quick run).
inline bool GoalFailed() {
  for (const detail::Row& row : detail::Rows())
    if (row.failed) return true;
  return false;
}

// Prints the program's figures as the table's rows, one line each that scripts/bench.sh gathers
// into the run's one table: "goal-row|<benchmark>|<figure>|<ratio or bound>|<goal>|<verdict>".
inline void PrintGoalRows() {
  for (const detail::Row& row : detail::Rows())
    std::printf("goal-row|%s|%s|%s|%s|%s\n", row.name.c_str(), row.figure.c_str(),
                row.verdict == "FAILED" ? "-" : detail::Number(row.value).c_str(), row.goal.c_str(),
                row.verdict.c_str());
  std::fflush(stdout);
}

// The exit code of main: the benchmark's own status; else 3 when a figure was not measured, 4
// when a figure missed its goal (full run) or crossed its guard (quick run). Prints the rows.
inline int ExitCode(int status = 0) {
  PrintGoalRows();
  if (status != 0) return status;
  if (FailedFlag()) return 3;
  return GoalFailed() ? 4 : 0;
}

}  // namespace cadrelle::bench
