// One of the system's own programs as the center's tests need it: copied next to the center,
// it sends requests to the center's receivers with the configuration program's messenger
// client and reports the answers. Copied as "CadrelleConfig.exe" it plays the configuration
// program the center starts: it fetches the pending UI context twice, writes its command line
// and both answers to "config_started.txt" beside itself and sets the event
// "Local\CadrelleTestConfigStarted".
// Driven line by line otherwise:
//   send RECEIVER CODE DATA      ("-" for an empty receiver or data) -> "reply <hex>" | "failed"
//   window [CAPTION]             a top-level window of this process, captioned "requester" or
//                                CAPTION (one word) -> "window <hex handle>"
//   region HWND L T R B          code 51 for the window (hex handle) -> "reply <hex>" | "failed"
//   box HWND                     -> "box <l> <t> <r> <b>" of the window's region, "box none"
//   rule CODE HWND               a rule request (5 new, 6 modify, 13 exclude) for the window
//                                (hex handle), as its hook library sends it -> "reply <hex>" | "failed"
#include <windows.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/base/paths.h"
#include "foundation/messenger/config_messenger_client.h"
#include "support/tests/helpers/command_loop.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/windows/window_info.h"

using namespace cadrelle;
using cadrelle::testing::Emit;

namespace {


std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text.empty() ? "-" : text;
}

class WaitingSender : public messenger::MessageSender {
 public:
  void OnMessageProcessed(std::int32_t, std::uintptr_t, const std::string& result) override {
    answer = "reply " + Hex(result);
    done = true;
  }
  void OnSendMessageFailed(std::int32_t, std::uintptr_t) override {
    answer = "failed";
    done = true;
  }
  bool done = false;
  std::string answer;
};

// Sends with a reply wanted and pumps this thread until the reply (or the failure) is in.
std::string Request(const std::string& receiver, std::int32_t code, const std::string& data) {
  auto client = ConfigMessengerClient::Current();
  if (!client) return "failed";
  auto sender = std::make_shared<WaitingSender>();
  client->SendMessage(receiver, code, data, 0, sender);
  const DWORD start = ::GetTickCount();
  MSG msg;
  while (!sender->done && ::GetTickCount() - start < 10000) {
    if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0)
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  return sender->done ? sender->answer : "failed";
}

int PlayConfigurationProgram() {
  const std::string first = Request("ControlCenter", 12, "");
  const std::string second = Request("ControlCenter", 12, "");
  {
    std::ofstream out(WideToUtf8(ExtractFilePathW(ParamStrW(0)) + L"config_started.txt"), std::ios::binary);
    out << "args " << WideToUtf8(ParamStrW(1)) << " " << WideToUtf8(ParamStrW(2)) << "\n"
        << "first " << first << "\n"
        << "second " << second << "\n";
  }
  if (HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Local\\CadrelleTestConfigStarted")) {
    ::SetEvent(event);
    ::CloseHandle(event);
  }
  return 0;
}

HWND ParseWindow(const std::string& text) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(text, nullptr, 16)));
}

void Run(const std::string& line) {
  const auto words = testing::Split(line);
  if (words.empty()) return;
  if (words[0] == "send" && words.size() == 4) {
    Emit(Request(testing::Word(words, 1), std::stoi(words[2]), testing::Word(words, 3)));
  } else if (words[0] == "window") {
    const std::wstring caption = words.size() > 1 ? Utf8ToWide(words[1]) : L"requester";
    const HWND window = ::CreateWindowExW(0, L"STATIC", caption.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 200, 150,
                                          nullptr, nullptr, nullptr, nullptr);
    Emit("window " + testing::HexHandle(window));
  } else if (words[0] == "region" && words.size() == 6) {
    const HWND window = ParseWindow(words[1]);
    const RECT rect{std::stoi(words[2]), std::stoi(words[3]), std::stoi(words[4]), std::stoi(words[5])};
    const std::string data = PackValues({PackedHandle(window), std::string_view(reinterpret_cast<const char*>(&rect),
                                                                                  sizeof rect), 1});
    Emit(Request("ControlCenter", 51, data));
  } else if (words[0] == "rule" && words.size() == 3) {
    TWindowInfo info;
    FillWindowInfo(ParseWindow(words[2]), false, info);
    Emit(Request("RuleDispatcher", std::stoi(words[1]), PackWindowInfo(info)));
  } else if (words[0] == "box" && words.size() == 2) {
    RECT box{};
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetWindowRgn(ParseWindow(words[1]), region);
    ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    char text[80];
    std::snprintf(text, sizeof text, "box %ld %ld %ld %ld", box.left, box.top, box.right, box.bottom);
    Emit(kind == ERROR ? std::string("box none") : std::string(text));
  } else {
    Emit("unknown " + line);
  }
}

}  // namespace

int main() {
  auto client = ConfigMessengerClient::Create();
  const std::wstring name = ExtractFileNameW(ParamStrW(0));
  if (::CompareStringOrdinal(name.c_str(), -1, L"CadrelleConfig.exe", -1, TRUE) == CSTR_EQUAL)
    return PlayConfigurationProgram();

  testing::RunCommandLoop("pid " + std::to_string(::GetCurrentProcessId()), Run);
  return 0;
}
