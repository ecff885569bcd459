// A stranger on the desktop that talks to the running center as any process can: it is none
// of the system's programs and forges what it sends. Every request names a victim window (of
// another process) in its data, so whatever the center took from it would show there.
//   forger sweep VICTIM FOREIGN
//       every receiver of the center, every code 0..100, each as every sender below, with
//       three payloads (one, taken in turn by code, for a sender that claims no other
//       program: below). Prints "kinds <kind>:<total ms>/<longest ms> ..." and
//       "sent <n> answered <m>".
//       Senders: a made-up process id with and without a window, this process's id with
//       another process's window (FOREIGN), with no window, and with a window of its own
//       (verified); and impersonations, each with another process's id: the victim's program
//       with its window (VICTIM) and with its hook library's messenger window, a hook library
//       with no window (the center asks its registered window), and a running configuration
//       program (one of the system's programs with the configuration program's messenger
//       client) with its messenger window and with none. Exits 3 when a process to
//       impersonate is not there.
//   forger flood VICTIM FOREIGN EVENT
//       the same requests picked at random, as fast as they go, until the named event is set.
//   forger malformed EVENT
//       WM_COPYDATA of sizes 0, 1, odd, 64 KB + 1 and 1 MB, truncated and oversized frames,
//       unknown frame kinds and key frames of no hook client, until the named event is set.
// Handles are hexadecimal. Prints "sent <n> answered <m>" at the end and exits 0.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "center/tests/helpers/hook_library_request.h"
#include "support/messenger/client_key.h"
#include "support/messenger/wire_format.h"
#include "support/os/product_names.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_info.h"

using namespace cadrelle;

namespace {

const char* const kReceivers[] = {"", "ControlCenter", "RuleDispatcher", "UnhideWindow", "EventLogger",
                                  "WindowRegistry"};
constexpr int kSenderKinds = 10;
// Kinds 0 to 3 claim a made-up process or this one without proof; 4 is this process, proven;
// from 5 on they impersonate another program.
constexpr int kOwnSenderKind = 4;
constexpr int kPayloads = 3;
constexpr UINT kTimeoutMs = 5000;

HWND ParseWindow(const wchar_t* text) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(text, nullptr, 16)));
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  return pid;
}

// A message-only window of the class, of the process when one is given (else of another
// process than this one).
HWND FindMessageWindow(const wchar_t* className, DWORD process) {
  for (HWND window = nullptr;;) {
    window = ::FindWindowExW(HWND_MESSAGE, window, className, nullptr);
    if (!window) return nullptr;
    const DWORD owner = ProcessOf(window);
    if (process ? owner == process : owner != ::GetCurrentProcessId()) return window;
  }
}

struct Forger {
  HWND server = nullptr;
  HWND victim = nullptr;
  HWND foreign = nullptr;
  HWND own = nullptr;
  // The processes impersonated, and their messenger windows.
  DWORD victimProcess = 0;
  HWND victimClient = nullptr;
  DWORD configProcess = 0;
  HWND configClient = nullptr;
  std::vector<std::string> payloads;
  std::uint64_t sent = 0;
  std::uint64_t answered = 0;
  // Per sender kind: the time its sends took in all and the longest one (ms), which tell a
  // sweep that is slow everywhere (a loaded machine) from one kind whose sends stall.
  DWORD kindTotalMs[kSenderKinds] = {};
  DWORD kindLongestMs[kSenderKinds] = {};

  void Prepare() {
    // On a thread that pumps: the center answers a verified request from a worker, which
    // must not wait for the forging thread.
    own = testing::HookLibrarySenderWindow();
    TWindowInfo info;
    FillWindowInfo(victim, false, info);
    // A rule event or request about the victim (an exclusion: it would leave the registry),
    // the victim hidden behind a tray icon, and a reload's flags.
    payloads.push_back(PackWindowInfo(info) + PackValues({"Forged rule", std::int32_t{3}}));
    const std::wstring caption = L"Forged";
    payloads.push_back(PackValues({PackedHandle(victim), "tray",
                                   std::string(reinterpret_cast<const char*>(caption.data()), caption.size() * 2)}));
    payloads.push_back("3");
  }

  bool FindImpersonated() {
    victimProcess = ProcessOf(victim);
    victimClient = FindMessageWindow(kMessengerClientClassName, victimProcess);
    configClient = FindMessageWindow(kConfigMessengerClientClassName, 0);
    configProcess = configClient ? ProcessOf(configClient) : 0;
    std::printf("impersonating %lu %lu\n", static_cast<unsigned long>(victimClient ? victimProcess : 0),
                static_cast<unsigned long>(configProcess));
    std::fflush(stdout);
    return victimProcess && victimClient && configProcess;
  }

  void Send(const char* receiver, std::int32_t code, int senderKind, const std::string& payload) {
    const DWORD self = ::GetCurrentProcessId();
    DWORD claimed = self;
    HWND window = nullptr;
    switch (senderKind) {
      case 0: claimed = 0x7FFF0000u + static_cast<DWORD>(code); break;
      case 1: claimed = 0x7FFF0000u + static_cast<DWORD>(code); window = own; break;
      case 2: window = foreign; break;
      case 3: break;
      case kOwnSenderKind: window = own; break;
      case 5: claimed = victimProcess; window = victim; break;
      case 6: claimed = victimProcess; window = victimClient; break;
      case 7: claimed = victimProcess; break;
      case 8: claimed = configProcess; window = configClient; break;
      default: claimed = configProcess; break;
    }
    const std::string frame = messenger::PackRequest(static_cast<std::int32_t>(sent & 0x7FFFFFFF),
                                                     messenger::PackRequestBody(receiver, code, payload, claimed));
    ++sent;
    // The forger's own window confirms what this process sends (it is a sender in its own name).
    messenger::FramesInFlight::Sending sending(testing::HookLibraryFramesInFlight(), frame);
    const DWORD start = ::GetTickCount();
    if (messenger::SendCopyData(server, reinterpret_cast<WPARAM>(window), messenger::kCopyDataRequest, frame,
                                kTimeoutMs))
      ++answered;
    const DWORD took = ::GetTickCount() - start;
    kindTotalMs[senderKind] += took;
    kindLongestMs[senderKind] = std::max(kindLongestMs[senderKind], took);
  }

  void PrintKinds() const {
    std::string line = "kinds";
    for (int kind = 0; kind < kSenderKinds; ++kind)
      line += " " + std::to_string(kind) + ":" + std::to_string(kindTotalMs[kind]) + "/" +
              std::to_string(kindLongestMs[kind]);
    std::printf("%s\n", line.c_str());
  }

  void Sweep() {
    for (const char* receiver : kReceivers)
      for (std::int32_t code = 0; code <= 100; ++code)
        for (int kind = 0; kind < kSenderKinds; ++kind) {
          if (kind >= kOwnSenderKind) {
            for (const std::string& payload : payloads) Send(receiver, code, kind, payload);
          } else {
            // Whatever a sender that names no other program could do, were it taken, is at
            // most what this process does in its own name, proven (kind 4), which meets every
            // payload; its refusal reads neither the receiver's data nor the payload. So one
            // payload, each in turn, keeps the sweep within its time on a loaded machine.
            Send(receiver, code, kind, payloads[static_cast<std::size_t>(code) % payloads.size()]);
          }
        }
  }

  void Flood(HANDLE stop) {
    std::uint32_t random = ::GetCurrentProcessId() * 2654435761u;
    while (::WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
      random = random * 1664525u + 1013904223u;
      const char* receiver = kReceivers[(random >> 8) % std::size(kReceivers)];
      const auto code = static_cast<std::int32_t>((random >> 12) % 101);
      const int kind = static_cast<int>((random >> 20) % kSenderKinds);
      Send(receiver, code, kind, payloads[(random >> 24) % kPayloads]);
    }
  }

  void SendRaw(ULONG_PTR kind, const std::string& bytes) {
    ++sent;
    if (messenger::SendCopyData(server, 0, kind, bytes, kTimeoutMs)) ++answered;
  }

  void Malformed(HANDLE stop) {
    const std::string good = messenger::PackRequest(
        1, messenger::PackRequestBody("RuleDispatcher", 3, "x", ::GetCurrentProcessId()));
    std::vector<std::string> frames = {std::string(), std::string(1, '\x01'), std::string(7, '\x7F'),
                                       std::string(65537, '\x05'), std::string(1 << 20, '\xFF')};
    // A frame cut at every length, and one whose first field claims more than it holds.
    for (std::size_t cut = 1; cut < good.size(); cut += 3) frames.push_back(good.substr(0, cut));
    std::string lying = good;
    lying[0] = '\x7F';
    frames.push_back(lying);
    while (::WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
      for (const std::string& frame : frames) SendRaw(messenger::kCopyDataRequest, frame);
      SendRaw(messenger::kCopyDataCommand, good);
      SendRaw(0xDEADBEEF, good);
      // The hook clients' key frames: a handover that is no handover, a keyed request with a
      // key nobody handed over, and frames cut inside the key.
      SendRaw(messenger::kCopyDataKeyHandover, good);
      SendRaw(messenger::kCopyDataKeyedRequest, messenger::PackKeyedRequest(messenger::ClientKey{}, good));
      for (const std::string& frame : frames) SendRaw(messenger::kCopyDataKeyedRequest, frame);
    }
  }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::printf("usage: forger sweep|flood|malformed ...\n");
    return 2;
  }
  Forger forger;
  forger.server = messenger::FindServerWindow(messenger::ServerInstance::kMain);
  if (!forger.server) {
    std::printf("no center\n");
    return 1;
  }
  const std::wstring mode = argv[1];
  if (mode == L"malformed") {
    win::Handle stop(::OpenEventW(SYNCHRONIZE, FALSE, argv[2]));
    if (!stop) return 2;
    forger.Malformed(stop.get());
  } else if (argc >= 4) {
    forger.victim = ParseWindow(argv[2]);
    forger.foreign = ParseWindow(argv[3]);
    forger.Prepare();
    if (!forger.FindImpersonated()) return 3;
    if (mode == L"sweep") {
      forger.Sweep();
    } else if (mode == L"flood" && argc >= 5) {
      win::Handle stop(::OpenEventW(SYNCHRONIZE, FALSE, argv[4]));
      if (!stop) return 2;
      forger.Flood(stop.get());
    } else {
      return 2;
    }
  } else {
    return 2;
  }
  forger.PrintKinds();
  std::printf("sent %llu answered %llu\n", static_cast<unsigned long long>(forger.sent),
              static_cast<unsigned long long>(forger.answered));
  std::fflush(stdout);
  return 0;
}
