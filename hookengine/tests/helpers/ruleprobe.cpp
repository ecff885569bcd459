// Stands in for the rule matching of a hooked process: reads the center's published rules as
// the hook library does and matches windows of any process against them; it also owns windows
// for other probes to match. Driven line by line (support/tests/helpers/line_io.h):
//   window <class hex> <caption hex>  -> "window <handle>": a top-level window of this process
//   match <handle>                    -> "match <rules id> <type> <crc> <enabled> <name hex> <text hex>"
//                                         (hex of the ANSI bytes, "-" for none)
//   state                             -> "state trusted=<0|1> regex=<0|1>": whether the published
//                                         folder was trusted, whether the regex library is loaded
// The service mapping is read for every match; a new rules id opens its rules mapping and
// adopts the published program folder, as the rule dispatcher does.
#include <windows.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "hookengine/rules/mapping_wrapper.h"
#include "hookengine/rules/program_folder.h"
#include "support/os/host_switches.h"
#include "support/regex/pcre_library.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/windows/window_info.h"

using namespace cadrelle;
using cadrelle::testing::Emit;

namespace {

constexpr UINT kMakeWindow = WM_APP + 1;

struct WindowRequest {
  std::wstring windowClass;
  std::wstring caption;
  std::promise<HWND> made;
};

// The windows live on a thread of their own that pumps messages, so that other processes can
// read their captions while the main thread waits for the next command.
void WindowThread(std::promise<DWORD> started) {
  MSG msg;
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anyone posts
  started.set_value(::GetCurrentThreadId());
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == kMakeWindow && !msg.hwnd) {
      auto* request = reinterpret_cast<WindowRequest*>(msg.lParam);
      WNDCLASSW wc{};
      wc.lpfnWndProc = ::DefWindowProcW;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = request->windowClass.c_str();
      ::RegisterClassW(&wc);  // fails harmlessly for a class made before
      HWND window = ::CreateWindowExW(0, request->windowClass.c_str(), request->caption.c_str(),
                                      WS_OVERLAPPEDWINDOW, 20, 20, 200, 120, nullptr, nullptr, wc.hInstance, nullptr);
      request->made.set_value(window);
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

std::string Hex(std::string_view bytes) { return bytes.empty() ? std::string("-") : AnsiBytesToHex(bytes); }

class Probe {
 public:
  std::string Match(HWND window) {
    const std::optional<ServiceMappingValues> service = hook::ReadServiceMapping();
    const std::uint32_t id = service ? service->rulesId : 0;
    if (!rules_ || rules_->Id() != id || (id != 0 && !rules_->Valid())) {
      trusted_ = service && hook::AdoptPublishedProgramFolder(service->programFolder);
      rules_ = MakeRef<hook::TMappingWrapper>(id);
    }
    TWindowInfo info;
    FillWindowInfo(window, true, info);
    hook::TRuleInfo ruleInfo;
    const std::string text = hook::MatchWindowRules(info, *rules_, ruleInfo);
    char head[96];
    std::snprintf(head, sizeof(head), "match %08X %d %08X %d ", static_cast<unsigned>(rules_->Valid() ? id : 0),
                  static_cast<int>(ruleInfo.RuleType), static_cast<unsigned>(ruleInfo.ParamsCRC),
                  ruleInfo.Enabled ? 1 : 0);
    return head + (ruleInfo.Name ? Hex(*ruleInfo.Name) : std::string("-")) + " " + Hex(text);
  }

  std::string State() const {
    return std::string("state trusted=") + (trusted_ ? "1" : "0") + " regex=" +
           (PcreLibraryPath().empty() ? "0" : "1");
  }

 private:
  RefPtr<hook::TMappingWrapper> rules_;
  bool trusted_ = false;
};

}  // namespace

int main() {
  InitAppCompatibility();  // the library decides its host switches at load
  std::promise<DWORD> started;
  std::future<DWORD> threadId = started.get_future();
  std::thread windows(WindowThread, std::move(started));
  const DWORD windowThread = threadId.get();
  Probe probe;
  Emit("ready");
  std::string line;
  while (testing::ReadLine(line)) {
    const std::vector<std::string> words = testing::Split(line);
    if (words.empty()) continue;
    if (words[0] == "window" && words.size() >= 3) {
      WindowRequest request;
      request.windowClass = AnsiToWide(HexToAnsiBytes(testing::Word(words, 1)));
      request.caption = AnsiToWide(HexToAnsiBytes(testing::Word(words, 2)));
      std::future<HWND> made = request.made.get_future();
      ::PostThreadMessageW(windowThread, kMakeWindow, 0, reinterpret_cast<LPARAM>(&request));
      Emit("window " + testing::HexHandle(made.get()));
    } else if (words[0] == "match" && words.size() >= 2) {
      Emit(probe.Match(testing::ParseHandle(words[1])));
    } else if (words[0] == "state") {
      Emit(probe.State());
    }
  }
  ::PostThreadMessageW(windowThread, WM_QUIT, 0, 0);
  windows.join();
  return 0;
}
