// Messenger round trips between processes: request and reply through the real server with 1
// and 10 client processes, against a bare WM_COPYDATA send between the same processes (to a
// window that only acknowledges it). Goal: a round trip within 2x of the bare send.
// Also against the floor of the round trip's path: the same hops without the messenger (a post
// to the client's thread, the request to a window that answers it with its reply in the send's
// answer, the caller woken; center/tests/helpers/bench_windows.h,
// hookengine/tests/helpers/bare_requester.h), which is what the messenger's own work costs.
// And the proven round trip (a receiver that acts only once the sender proved the request its
// own: the server asks the client's window while the client waits) against the plain one: what
// the proof adds to every request to the center's receivers.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"

using cadrelle::testing::ChildProcess;

namespace {

// The quick run's guard of the p50 against the bare send: the figure is about 2 to 3 today (the
// path's floor, four thread hops against the bare send's two, is about 2 under Wine), and ten
// times the messenger's own work would be far beyond three times that.
constexpr double kP50Guard = 10;
// A quick run's p99 of 50 trips is its slowest trip but one: one descheduling on a loaded
// machine. The full run holds it to its goal; the quick run does not.
constexpr double kUnguarded = std::numeric_limits<double>::infinity();


struct Figures {
  double tripsPerSecond = 0;
  double p50Us = 0;  // median of the clients' medians
  double p99Us = 0;  // worst of the clients' 99th percentiles
  bool ok = false;
  std::string failure;  // which client failed and how, when not ok
};

// The client's last line that starts with the prefix.
std::string LastLine(ChildProcess& client, const std::string& prefix) {
  const std::string all = "\n" + client.Transcript();
  const std::size_t at = all.rfind("\n" + prefix);
  return at == std::string::npos ? std::string() : all.substr(at + 1, all.find('\n', at + 1) - at - 1);
}

// A client's "<label> ..." line, or nothing once it reported a failed trip (a "benchfailed" line
// beyond the failedBefore it had when the command went out), ended or did not answer in time.
std::optional<std::string> ResultLine(ChildProcess& client, const std::string& label, int failedBefore,
                                      std::string& failure) {
  const DWORD deadline = ::GetTickCount() + 120000;
  for (;;) {
    if (auto line = client.WaitFor(label, 250)) return line;
    if (client.Count("benchfailed") > failedBefore) {
      failure = "a round trip failed: " + LastLine(client, "benchfailed");
      return std::nullopt;
    }
    if (::WaitForSingleObject(client.Process(), 0) == WAIT_OBJECT_0) {
      DWORD code = 0;
      ::GetExitCodeProcess(client.Process(), &code);
      char text[64];
      std::snprintf(text, sizeof text, "the client ended with exit code 0x%08lX", static_cast<unsigned long>(code));
      failure = text;
      return std::nullopt;
    }
    if (static_cast<LONG>(deadline - ::GetTickCount()) <= 0) {
      failure = "no result within 120 s";
      return std::nullopt;
    }
  }
}

// Sends the command to every client at once and gathers their "<label> n total p50 p99" lines.
Figures Run(std::vector<std::unique_ptr<ChildProcess>>& clients, const std::string& command,
            const std::string& label) {
  // A failed trip counts from here: a client may report it before its turn to be read comes.
  std::vector<int> failedBefore;
  for (auto& client : clients) {
    failedBefore.push_back(client->Count("benchfailed"));
    client->Send(command);
  }
  Figures figures;
  double longest = 0;
  long trips = 0;
  std::vector<double> medians;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    std::string failure;
    auto line = ResultLine(*clients[i], label, failedBefore[i], failure);
    if (!line) {
      figures.failure = "\"" + command.substr(0, command.find(' ')) + "\" of client " + std::to_string(i + 1) + " of " +
                        std::to_string(clients.size()) + ": " + failure;
      // The others still finish their trips before the next run may start.
      for (std::size_t k = i + 1; k < clients.size(); ++k) ResultLine(*clients[k], label, failedBefore[k], failure);
      return figures;
    }
    const auto words = cadrelle::testing::Split(*line);
    trips += std::stol(words[1]);
    longest = std::max(longest, std::stod(words[2]));
    medians.push_back(std::stod(words[3]));
    figures.p99Us = std::max(figures.p99Us, std::stod(words[4]));
  }
  std::sort(medians.begin(), medians.end());
  figures.p50Us = medians[medians.size() / 2];
  figures.tripsPerSecond = longest > 0 ? trips / longest : 0;
  figures.ok = true;
  return figures;
}

// The p50 and p99 lines: the subject's latencies against the baseline's, each held to its goal.
void PrintLatencies(const std::string& name, const Figures& subject, const Figures& baseline,
                    const cadrelle::bench::Goal& p50Goal, const cadrelle::bench::Goal& p99Goal) {
  namespace bench = cadrelle::bench;
  const auto line = [&](const char* which, double us, double baselineUs, const bench::Goal& goal) {
    const double ratio = baselineUs > 0 ? us / baselineUs : 0;
    std::printf("%-48s %s %8.1f us  baseline %8.1f us  ratio %6.3f\n", name.c_str(), which, us, baselineUs, ratio);
    if (!(us > 0) || !(baselineUs > 0)) {
      bench::NotMeasured(name + " " + which, "a latency of 0");
      return;
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f us", us);
    bench::Check(name + ", " + which, figure, ratio, goal);
  };
  line("p50", subject.p50Us, baseline.p50Us, p50Goal);
  line("p99", subject.p99Us, baseline.p99Us, p99Goal);
}

}  // namespace

int main() {
  const std::wstring folder = cadrelle::testing::ProgramFolder();
  ChildProcess host;
  if (!host.Start(folder + L"messenger_test_host.exe") || !host.WaitFor("ready ")) {
    std::printf("messenger: the test host did not start\n");
    return 1;
  }
  host.Ask("accept", "accepting");
  auto bare = host.Ask("bare", "bare ");
  if (!bare) {
    std::printf("messenger: the test host made no bare window\n");
    return 1;
  }
  const std::string bareWindow = cadrelle::testing::Split(*bare)[1];
  auto echo = host.Ask("echo", "echo ");
  if (!echo) {
    std::printf("messenger: the test host made no echo window\n");
    return 1;
  }
  const std::string echoWindow = cadrelle::testing::Split(*echo)[1];

  namespace bench = cadrelle::bench;
  const long trips = bench::Scaled(2000, 50);
  std::vector<std::unique_ptr<ChildProcess>> clients;
  for (int count : {1, static_cast<int>(bench::Scaled(10, 2))}) {
    while (static_cast<int>(clients.size()) < count) {
      auto client = std::make_unique<ChildProcess>();
      if (!client->Start(folder + L"messenger_test_client.exe") ||
          !client->WaitFor("registered 0", 15000)) {
        std::printf("messenger: a client did not register\n");
        return 1;
      }
      clients.push_back(std::move(client));
    }
    // The first failed run ends the program with every transcript: a failed warm-up too, since
    // whatever failed it would spoil the runs after it.
    bool failed = false;
    const auto run = [&](const std::string& command, const std::string& label) {
      Figures figures;
      if (failed) return figures;
      figures = Run(clients, command, label);
      if (!figures.ok) {
        failed = true;
        std::printf("messenger: a run failed: %s\n", figures.failure.c_str());
        for (std::size_t i = 0; i < clients.size(); ++i)
          std::printf("-- client %zu:\n%s", i + 1, clients[i]->Transcript().c_str());
        std::printf("-- host:\n%s", host.Transcript().c_str());
      }
      return figures;
    };
    // Warm-up, then messenger, baseline and floor runs in turn; the best round of each counts.
    const std::string warmUp = std::to_string(bench::Scaled(200, 10));
    run("bench " + warmUp, "benchresult");
    run("benchbare " + bareWindow + " " + warmUp, "bareresult");
    run("benchfloor " + echoWindow + " " + warmUp, "floorresult");
    run("bench " + warmUp + " BenchProven", "benchresult");
    Figures messenger, baseline, pathFloor, proven;
    for (int round = 0; round < bench::Rounds() && !failed; ++round) {
      const Figures m = run("bench " + std::to_string(trips), "benchresult");
      const Figures b = run("benchbare " + bareWindow + " " + std::to_string(trips), "bareresult");
      const Figures f = run("benchfloor " + echoWindow + " " + std::to_string(trips), "floorresult");
      const Figures p = run("bench " + std::to_string(trips) + " BenchProven", "benchresult");
      if (failed) break;
      if (m.tripsPerSecond > messenger.tripsPerSecond) messenger = m;
      if (b.tripsPerSecond > baseline.tripsPerSecond) baseline = b;
      if (f.tripsPerSecond > pathFloor.tripsPerSecond) pathFloor = f;
      if (p.tripsPerSecond > proven.tripsPerSecond) proven = p;
    }
    if (failed) return 1;
    const std::string name = "messenger round trip, " + std::to_string(count) + " client(s)";
    bench::Report(name, messenger.tripsPerSecond, baseline.tripsPerSecond, "trips", bench::AtLeast(0.5));
    PrintLatencies(name, messenger, baseline, bench::AtMost(2, kP50Guard), bench::AtMost(2, kUnguarded));
    const std::string overFloor = name + " over its path";
    const bench::Goal own = bench::NoGoal("the messenger's own work");
    bench::Report(overFloor, messenger.tripsPerSecond, pathFloor.tripsPerSecond, "trips", own);
    PrintLatencies(overFloor, messenger, pathFloor, own, own);
    const std::string provenName = "proven messenger round trip, " + std::to_string(count) + " client(s)";
    const bench::Goal proof = bench::NoGoal("the proof of the sender's cost");
    bench::Report(provenName, proven.tripsPerSecond, messenger.tripsPerSecond, "trips", proof);
    PrintLatencies(provenName, proven, messenger, proof, proof);
    std::fflush(stdout);
  }
  for (auto& client : clients) client->Send("exit");
  host.Send("exit");
  return cadrelle::bench::ExitCode();
}
