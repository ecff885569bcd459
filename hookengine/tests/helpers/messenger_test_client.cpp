// A process with the hook library's messenger client, driven line by line through standard
// input; it reports the client's notices, replies and server commands on standard output.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hookengine/messenger/event_log_client.h"
#include "hookengine/messenger/messenger_client.h"
#include "hookengine/tests/helpers/bare_requester.h"
#include "support/messenger/wire_format.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

using namespace cadrelle;
using namespace cadrelle::messenger;
using cadrelle::testing::Emit;

namespace {

class PrintingDispatcher : public ServerMessageDispatcher {
 public:
  void OnMessageFromServer(HWND receiverWnd, const std::wstring& receiver, std::int32_t code,
                           const std::string& data) override {
    std::string name = WideToAnsi(receiver);
    Emit("command " + (name.empty() ? std::string("-") : name) + " " + std::to_string(code) +
         " " + (data.empty() ? std::string("-") : data) + " " +
         testing::HexHandle(receiverWnd));
  }
  void OnClientRegistered(HWND, ServerInstance instance) override {
    Emit("registered " + std::to_string(static_cast<int>(instance)));
  }
  void OnClientUnregistered(ServerInstance instance) override {
    Emit("unregistered " + std::to_string(static_cast<int>(instance)));
  }
  void OnUnloading() override {
    Emit("unloading");
    // Held: the client thread stays inside its end, as a busy dispatcher keeps it, until the
    // test has done what is to come meanwhile ("release"; bounded, so a test that forgets it
    // still ends).
    if (hold_) ::WaitForSingleObject(release_.get(), 30000);
  }
  // Arms the hold for the next unloading.
  void Hold() { hold_ = true; }
  void Release() { ::SetEvent(release_.get()); }

 private:
  std::atomic<bool> hold_{false};
  win::Handle release_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

class PrintingSender : public MessageSender {
 public:
  explicit PrintingSender(std::string tag) : tag_(std::move(tag)) {}
  void OnMessageProcessed(std::int32_t, std::uintptr_t dataId, const std::string& result) override {
    Emit("reply " + tag_ + " " + std::to_string(dataId) + " " +
         (result.empty() ? std::string("-") : result));
  }
  void OnSendMessageFailed(std::int32_t, std::uintptr_t dataId) override {
    Emit("failed " + tag_ + " " + std::to_string(dataId));
  }

 private:
  std::string tag_;
};

// Round trips for the benchmark: one request at a time, the reply sets an event.
class TimingSender : public MessageSender {
 public:
  TimingSender() : done_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~TimingSender() override { ::CloseHandle(done_); }
  void OnMessageProcessed(std::int32_t, std::uintptr_t, const std::string&) override {
    ::SetEvent(done_);
  }
  void OnSendMessageFailed(std::int32_t, std::uintptr_t) override {
    failed_ = true;
    ::SetEvent(done_);
  }
  HANDLE done_;
  bool failed_ = false;
};

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ReportTimes(const std::string& label, std::vector<double>& times, double total) {
  std::sort(times.begin(), times.end());
  auto at = [&](double q) {
    if (times.empty()) return 0.0;
    size_t i = static_cast<size_t>(q * (times.size() - 1));
    return times[i] * 1e6;
  };
  char text[200];
  std::snprintf(text, sizeof(text), "%s %zu %.6f %.1f %.1f", label.c_str(), times.size(), total,
                at(0.5), at(0.99));
  Emit(text);
}

// Times count round trips one after another and reports them under the label. A trip returns
// why it failed, or nothing; the first failure ends the run with "benchfailed <trip> <ms it
// took> <why>", so that a failed run says which trip, after how long and of what.
template <class Trip>
void TimeTrips(const std::string& label, int count, Trip trip) {
  std::vector<double> times;
  times.reserve(count);
  const double start = Now();
  for (int i = 0; i < count; ++i) {
    const double t0 = Now();
    if (const std::string failure = trip(); !failure.empty()) {
      char took[32];
      std::snprintf(took, sizeof took, "%.0f", (Now() - t0) * 1e3);
      Emit("benchfailed " + std::to_string(i + 1) + " " + took + " " + failure);
      return;
    }
    times.push_back(Now() - t0);
  }
  ReportTimes(label, times, Now() - start);
}

// Why a send failed, as the system tells it.
std::string SendFailure(const char* what) { return std::string(what) + " failed, error " + std::to_string(::GetLastError()); }

void BenchMessenger(MessengerClient& client, int count, const std::string& receiver) {
  auto sender = std::make_shared<TimingSender>();
  TimeTrips("benchresult", count, [&] {
    client.SendMessage(std::string_view(receiver), 1, std::string_view("x"), 0, sender);
    if (::WaitForSingleObject(sender->done_, 5000) != WAIT_OBJECT_0) return std::string("no reply within 5 s");
    return std::string(sender->failed_ ? "not delivered" : "");
  });
}

// The same request as the messenger's, sent straight to a window that only answers it.
std::string BenchBody() { return PackRequestBody("Bench", 1, "x", ::GetCurrentProcessId()); }

// Patient: the bare window's thread, idle since the last run, counts as hung while ten clients'
// first sends wake it, and a send that gives up on a hung window would fail at once.
void BenchBare(HWND target, int count) {
  const std::string frame = PackRequest(1, BenchBody());
  TimeTrips("bareresult", count, [&] {
    return SendCopyData(target, 0, kCopyDataRequest, frame, 5000, nullptr, kSendPatient) ? std::string()
                                                                                        : SendFailure("the send");
  });
}

// The messenger's path without the messenger (bare_requester.h): the floor of its round trip.
void BenchFloor(HWND echo, int count) {
  static testing::BareRequester requester;
  const std::string body = BenchBody();
  TimeTrips("floorresult", count, [&] { return requester.RoundTrip(echo, body); });
}

}  // namespace

int main() {
  std::shared_ptr<MessengerClient> client = MessengerClient::Create();
  auto dispatcher = std::make_shared<PrintingDispatcher>();
  client->RegisterServerMessageDispatcher(dispatcher);
  Emit("pid " + std::to_string(::GetCurrentProcessId()));
  // What the first hook call of a process does (later, on "resume", when started suspended).
  if (std::wstring(::GetCommandLineW()).find(L"--suspended") == std::wstring::npos)
    client->ResumeClientThread();

  std::string line;
  while (testing::ReadLine(line)) {
    const auto words = testing::Split(line);
    if (words.empty()) continue;
    const std::string& verb = words[0];
    if (verb == "send" && words.size() >= 6) {
      // send <receiver> <code> <data> <reply 0|1> <tag>
      std::shared_ptr<MessageSender> sender;
      if (words[4] == "1") sender = std::make_shared<PrintingSender>(words[5]);
      client->SendMessage(std::string_view(testing::Word(words, 1)), std::stoi(words[2]),
                          std::string_view(testing::Word(words, 3)), 7, sender);
      Emit("sent " + words[5]);
    } else if (verb == "log" && words.size() >= 2) {
      SetEventLogEnabled(words.size() < 3 || words[2] != "off");
      std::wstring text(words[1].begin(), words[1].end());
      WriteEventLog(text);
      Emit("logged");
    } else if (verb == "state") {
      Emit("state " + std::to_string(client->GetState()) + " active " +
           std::to_string(client->IsActive() ? 1 : 0) + " pending " +
           std::to_string(client->PendingCount()));
    } else if (verb == "key") {
      // The key the center holds for this client, to be stolen by a test.
      const auto key = client->HandedKey();
      Emit("key " + (key ? AnsiBytesToHex(std::string_view(reinterpret_cast<const char*>(key->data()), key->size()))
                         : std::string("-")));
    } else if (verb == "proofs") {
      Emit("proofs " + std::to_string(client->ProofsGiven()));
    } else if (verb == "answered") {
      Emit("answered " + std::to_string(client->RepliesInAnswer()) + " area " +
           (client->HasReplyArea() ? "1" : "0"));
    } else if (verb == "watch") {
      Emit(std::string("watch ") + (client->WatchesServerProcess() ? "1" : "0"));
    } else if (verb == "wnd") {
      Emit("wnd " + testing::HexHandle(client->GetClientWnd()));
    } else if (verb == "restart") {
      // What a hook procedure does when the start is pending.
      const bool need = client->NeedRestart();
      if (need) client->Restart();
      Emit(std::string("restart ") + (need ? "1" : "0"));
    } else if (verb == "raw" && words.size() >= 5) {
      // raw <window> <wParam window or 0> <dwData> <hex bytes or ->
      LRESULT answer = -1;
      const bool ok = SendCopyData(testing::ParseHandle(words[1]),
                                   reinterpret_cast<WPARAM>(testing::ParseHandle(words[2])),
                                   std::stoul(words[3]), testing::FromHex(testing::Word(words, 4)),
                                   2000, &answer);
      Emit("raw " + (ok ? std::to_string(answer) : std::string("fail")));
    } else if (verb == "sendas" && words.size() >= 5) {
      // sendas <pid> <receiver> <code> <data>: a request naming this client's window as the
      // reply window but another process id.
      const std::string frame = PackRequest(
          42, PackRequestBody(words[2], std::stoi(words[3]), testing::Word(words, 4),
                              static_cast<std::uint32_t>(std::stoul(words[1]))));
      LRESULT answer = -1;
      const bool ok = SendCopyData(client->GetServerWnd(ServerInstance::kMain),
                                   reinterpret_cast<WPARAM>(client->GetClientWnd()),
                                   kCopyDataRequest, frame, 2000, &answer);
      Emit("sendas " + (ok ? std::to_string(answer) : std::string("fail")));
    } else if (verb == "bench" && words.size() >= 2) {
      BenchMessenger(*client, std::stoi(words[1]), words.size() >= 3 ? words[2] : std::string("Bench"));
    } else if (verb == "benchbare" && words.size() >= 3) {
      BenchBare(testing::ParseHandle(words[1]), std::stoi(words[2]));
    } else if (verb == "benchfloor" && words.size() >= 3) {
      BenchFloor(testing::ParseHandle(words[1]), std::stoi(words[2]));
    } else if (verb == "holdunload") {
      dispatcher->Hold();
      Emit("holding");
    } else if (verb == "release") {
      dispatcher->Release();
      Emit("released");
    } else if (verb == "resume") {
      client->ResumeClientThread();
      Emit("resumed");
    } else if (verb == "done") {
      client->Done();
      Emit("done");
    } else if (verb == "exit") {
      break;
    } else {
      Emit("unknown " + verb);
    }
  }
  client->UnregisterServerMessageDispatcher();
  client->Done();
  MessengerClient::ReleaseCurrent();
  ::ExitProcess(0);
}
