// A rule change reaching hooked programs: the latency from the center's command 2 (a new
// publication, then the command to every client) until 10 hooked test programs have read the
// new rules, checked their window again and reported its rule back, against one bare
// messenger round trip (request and reply through the same server) in the same run. The floor
// is the round trip once the programs have settled (their new extenders made): a trip taken
// while they still rebuild shares the machine with that work, so a slower rebuild would slow
// the floor as well and hide itself. The trip right after the republication is shown too. The
// center is the plug-in host (the real rule dispatcher, window registry and server); the
// programs are detecttarget.exe under the hook library.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/hooked_program.h"
#include "center/plugins/window_registry_query.h"
#include "support/messenger/sender_proof.h"
#include "support/messenger/wire_format.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/text/packed_values.h"

using cadrelle::testing::ChildProcess;

namespace {

// The figure is far above its goal today (tens of settled round trips for 10 programs, about
// 12 for the quick run's 2): the quick run's guard is about three times the quick level.
constexpr double kQuickGuard = 40;

std::string Rules(const std::string& name) {
  using namespace cadrelle::testing::rulexml;
  return Bl(Rule(name, Class("CadrelleBenchRules")), kDisabledDefaultRule);
}

// Request and reply through the center's server, one at a time, with a reply window of this
// thread: the messenger's own cost of one exchange.
class RoundTrips {
 public:
  RoundTrips() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleBenchReply";
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    cadrelle::messenger::AllowMessengerMessages(window_);
    server_ = cadrelle::messenger::FindServerWindow(cadrelle::messenger::ServerInstance::kMain);
  }
  ~RoundTrips() { ::DestroyWindow(window_); }
  bool Usable() const { return window_ && server_; }

  bool One() {
    namespace m = cadrelle::messenger;
    Replied() = false;
    const std::string frame = m::PackRequest(
        ++id_, m::PackRequestBody(cadrelle::center::kWindowRegistryQueryReceiver, cadrelle::center::kQueryWindowParams,
                                  cadrelle::PackValues({std::uint32_t{0}}), ::GetCurrentProcessId()));
    {
      // The center asks this window, while the send waits, whether the query is ours.
      m::FramesInFlight::Sending sending(Frames(), frame);
      if (!m::SendCopyData(server_, reinterpret_cast<WPARAM>(window_), m::kCopyDataRequest, frame, 5000, nullptr,
                            m::kSendAnswering))
        return false;
    }
    const DWORD deadline = ::GetTickCount() + 5000;
    while (!Replied()) {
      if (static_cast<LONG>(deadline - ::GetTickCount()) <= 0) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    return true;
  }

 private:
  static bool& Replied() {
    static bool replied = false;
    return replied;
  }
  static cadrelle::messenger::FramesInFlight& Frames() {
    static cadrelle::messenger::FramesInFlight frames;
    return frames;
  }
  static LRESULT CALLBACK Proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data && data->dwData == cadrelle::messenger::kCopyDataProof) return Frames().Answer(lParam);
      Replied() = true;
      return 1;
    }
    return ::DefWindowProcW(w, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  HWND server_ = nullptr;
  std::int32_t id_ = 0;
};

}  // namespace

int main() {
  namespace bench = cadrelle::bench;
  const std::wstring folder = cadrelle::testing::ProgramFolder();
  ChildProcess center;
  if (!center.Start(folder + L"plugin_host.exe") || !center.WaitFor("ready ") ||
      !center.Ask("start " + cadrelle::AnsiBytesToHex(Rules("Rules 0")), "started ", 60000)) {
    std::printf("rule republish: the plug-in host did not start\n%s", center.Transcript().c_str());
    return 1;
  }
  bench::HookDll dll(bench::kHookLibrary);
  bench::GlobalHooks hooks(dll);
  if (!hooks.On()) {
    std::printf("rule republish: the hook library's hooks are not installed\n");
    return 1;
  }
  const int programs = static_cast<int>(bench::Scaled(10, 2));
  std::vector<std::unique_ptr<ChildProcess>> targets;
  for (int i = 0; i < programs; ++i) {
    auto target = std::make_unique<ChildProcess>();
    if (!target->Start(folder + L"detecttarget.exe", L"\"" + dll.path + L"\"") || !target->WaitFor("ready ", 30000)) {
      std::printf("rule republish: a target program did not start\n");
      return 1;
    }
    const auto line = target->Ask("window CadrelleBenchRules " + cadrelle::AnsiBytesToHex("Bench " + std::to_string(i)),
                                  "window ");
    if (!line || !center.WaitFor("added " + line->substr(7), 30000)) {
      std::printf("rule republish: a target's window was not reported\n%s", center.Transcript().c_str());
      return 1;
    }
    targets.push_back(std::move(target));
  }

  RoundTrips trips;
  if (!trips.Usable() || !trips.One()) {
    std::printf("rule republish: no messenger round trip\n");
    return 1;
  }
  // Each target's main thread (its window's) answers a line only once it has handled what was
  // queued before it: the re-check, the old extender's take-down and the new one's creation.
  auto settle = [&] {
    for (auto& target : targets)
      if (!target->Ask("hooks", "hooks ")) return false;
    return true;
  };
  auto timeTrips = [&](double& best) {
    const double start = bench::Seconds();
    const int n = 20;
    for (int i = 0; i < n; ++i)
      if (!trips.One()) return false;
    const double tripUs = (bench::Seconds() - start) * 1e6 / n;
    if (best == 0 || tripUs < best) best = tripUs;
    return true;
  };
  // Alternating rounds: one republication (its own latency, measured in the center) and bare
  // round trips, at once and once the programs have settled; the best of each counts. The
  // trips at once share the machine with the programs' new extenders (their creation goes on
  // after the rule was reported), which makes them slower than on a quiet machine.
  const int rounds = static_cast<int>(bench::Scaled(20, 2));
  double bestRepublishUs = 0, bestTripUs = 0, bestSettledTripUs = 0;
  if (!settle()) {
    std::printf("rule republish: a target did not answer\n");
    return 1;
  }
  for (int round = 1; round <= rounds; ++round) {
    const std::string name = "Rules " + std::to_string(round);
    const auto answer = center.Ask("republish " + std::to_string(programs) + " " + cadrelle::AnsiBytesToHex(name) + " " +
                                       cadrelle::AnsiBytesToHex(Rules(name)),
                                   "republish", 60000);
    if (!answer || answer->rfind("republished ", 0) != 0) {
      std::printf("rule republish: %s\n", answer.value_or("no answer").c_str());
      return 1;
    }
    const double us = std::stod(answer->substr(12));
    if (bestRepublishUs == 0 || us < bestRepublishUs) bestRepublishUs = us;
    if (!timeTrips(bestTripUs) || !settle() || !timeTrips(bestSettledTripUs)) {
      std::printf("rule republish: a round trip failed, or a target did not answer\n");
      return 1;
    }
  }
  const std::string label = "rule change to " + std::to_string(programs) + " hooked programs";
  std::printf("%-48s latency %10.1f us  round trip at once %8.1f us  %6.1f such round trips\n", label.c_str(),
              bestRepublishUs, bestTripUs, bestTripUs > 0 ? bestRepublishUs / bestTripUs : 0.0);
  // In settled round trips.
  bench::ReportTime(label, bestRepublishUs / 1e6, bestSettledTripUs / 1e6, bench::AtMost(10, kQuickGuard));
  for (auto& target : targets) target->Send("exit");
  center.Send("exit");
  return bench::ExitCode();
}
