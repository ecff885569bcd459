#pragma once
// The main loop of a helper program whose windows must keep receiving messages while it waits
// for its test's commands: a reader thread takes the lines of standard input and posts each to
// the main thread, which runs it between its windows' messages.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "support/tests/helpers/line_io.h"
#include "support/win/unique_handle.h"

namespace cadrelle::testing {

namespace command_loop_detail {

// The thread message that says a command line waits; a helper's own thread messages stay below.
inline constexpr UINT kCommandMessage = WM_APP + 1;

struct Queue {
  std::mutex lock;
  std::deque<std::string> lines;
};

// Static: the reader stays blocked on standard input until the process ends.
inline Queue& Commands() {
  static Queue queue;
  return queue;
}

inline DWORD WINAPI ReadCommands(void* mainThread) {
  const DWORD thread = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(mainThread));
  std::string line;
  while (ReadLine(line)) {
    {
      std::lock_guard<std::mutex> lock(Commands().lock);
      Commands().lines.push_back(line);
    }
    ::PostThreadMessageW(thread, kCommandMessage, 0, 0);
  }
  ::PostThreadMessageW(thread, WM_QUIT, 0, 0);
  return 0;
}

}  // namespace command_loop_detail

// Starts the reader, writes the ready line, and runs each command line with run (an exception
// it throws becomes an "error <what>" line) until the input ends or the thread gets WM_QUIT.
inline void RunCommandLoop(const std::string& readyLine, const std::function<void(const std::string&)>& run) {
  using namespace command_loop_detail;
  MSG msg;
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the reader posts
  win::Handle reader(::CreateThread(nullptr, 0, &ReadCommands,
                                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(::GetCurrentThreadId())),
                                    0, nullptr));
  Emit(readyLine);
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == nullptr && msg.message == kCommandMessage) {
      std::string line;
      {
        std::lock_guard<std::mutex> lock(Commands().lock);
        if (Commands().lines.empty()) continue;
        line = std::move(Commands().lines.front());
        Commands().lines.pop_front();
      }
      try {
        run(line);
      } catch (const std::exception& e) {
        Emit(std::string("error ") + e.what());
      }
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace cadrelle::testing
