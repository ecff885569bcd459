// Messenger round trips between processes: request and reply through the real server with 1
// and 10 client processes, against a bare WM_COPYDATA send between the same processes (to a
// window that only acknowledges it). Goal: a round trip within 2x of the bare send.
// Also against the floor of the round trip's path: the same hops without the messenger (a post
// to the client's thread, the request to a window that releases the sender and hands the reply
// to a pooled worker, the reply to the client's window; center/tests/helpers/bench_windows.h,
// hookengine/tests/helpers/bare_requester.h), which is what the messenger's own work costs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"

using cadrelle::testing::ChildProcess;

namespace {


struct Figures {
  double tripsPerSecond = 0;
  double p50Us = 0;  // median of the clients' medians
  double p99Us = 0;  // worst of the clients' 99th percentiles
  bool ok = false;
};

// Sends the command to every client at once and gathers their "<label> n total p50 p99" lines.
Figures Run(std::vector<std::unique_ptr<ChildProcess>>& clients, const std::string& command,
            const std::string& label) {
  for (auto& client : clients) client->Send(command);
  Figures figures;
  double longest = 0;
  long trips = 0;
  std::vector<double> medians;
  for (auto& client : clients) {
    auto line = client->WaitFor(label, 120000);
    if (!line) return figures;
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

// The p50 and p99 lines: the subject's latencies against the baseline's.
void PrintLatencies(const std::string& name, const Figures& subject, const Figures& baseline, const char* goal) {
  std::printf("%-48s p50 %8.1f us  baseline %8.1f us  ratio %6.3f %s\n", name.c_str(), subject.p50Us,
              baseline.p50Us, baseline.p50Us > 0 ? subject.p50Us / baseline.p50Us : 0, goal);
  std::printf("%-48s p99 %8.1f us  baseline %8.1f us  ratio %6.3f %s\n", name.c_str(), subject.p99Us,
              baseline.p99Us, baseline.p99Us > 0 ? subject.p99Us / baseline.p99Us : 0, goal);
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
    // Warm-up, then messenger, baseline and floor runs in turn; the best round of each counts.
    const std::string warmUp = std::to_string(bench::Scaled(200, 10));
    Run(clients, "bench " + warmUp, "benchresult");
    Run(clients, "benchbare " + bareWindow + " " + warmUp, "bareresult");
    Run(clients, "benchfloor " + echoWindow + " " + warmUp, "floorresult");
    Figures messenger, baseline, pathFloor;
    for (int round = 0; round < bench::Rounds(); ++round) {
      const Figures m = Run(clients, "bench " + std::to_string(trips), "benchresult");
      const Figures b = Run(clients, "benchbare " + bareWindow + " " + std::to_string(trips), "bareresult");
      const Figures f = Run(clients, "benchfloor " + echoWindow + " " + std::to_string(trips), "floorresult");
      if (!m.ok || !b.ok || !f.ok) {
        std::printf("messenger: a run failed\n");
        return 1;
      }
      if (m.tripsPerSecond > messenger.tripsPerSecond) messenger = m;
      if (b.tripsPerSecond > baseline.tripsPerSecond) baseline = b;
      if (f.tripsPerSecond > pathFloor.tripsPerSecond) pathFloor = f;
    }
    const std::string name = "messenger round trip, " + std::to_string(count) + " client(s)";
    bench::Report(name, messenger.tripsPerSecond, baseline.tripsPerSecond, "trips", "(goal >= 0.5)");
    PrintLatencies(name, messenger, baseline, "(goal <= 2)");
    const std::string overFloor = name + " over its path";
    bench::Report(overFloor, messenger.tripsPerSecond, pathFloor.tripsPerSecond, "trips", "(the messenger's own work)");
    PrintLatencies(overFloor, messenger, pathFloor, "(the messenger's own work)");
    std::fflush(stdout);
  }
  for (auto& client : clients) client->Send("exit");
  host.Send("exit");
  return cadrelle::bench::ExitCode();
}
