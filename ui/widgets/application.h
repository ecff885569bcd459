#pragma once
// The program's message routing on the main thread: key messages go to the short-cut handler
// of the form they belong to, then to IsDialogMessage (Tab, Enter, Esc), and only then are
// translated and dispatched; mouse moves drive the one hint window. Forms are released
// after the messages before the request are handled; work from other threads is run here
// (Queue, Synchronize). One application per process, made and dropped by the main thread.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/win/unique_handle.h"
#include "ui/widgets/hint_window.h"

namespace cadrelle::widgets {

class Form;

class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  static Application* Current() noexcept;

  // One message as the main loop routes it.
  void ProcessMessage(MSG& message);
  // Routes every message waiting now.
  void ProcessMessages();
  // Waits for and routes one message; false on WM_QUIT.
  bool HandleMessage();
  void Run();
  void Terminate() { ::PostQuitMessage(0); }

  // The application keeps the form until it is released.
  Form* Adopt(std::unique_ptr<Form> form);
  // Destroys the form (an adopted one) or its window (any other) once the messages queued
  // before are handled.
  void ReleaseForm(Form* form);
  // A form going away: pending releases forget it.
  void FormGone(Form* form) noexcept;

  // Runs the job on the main thread: queued from any thread (Queue) or, waiting for it and
  // rethrowing what it threw, from a worker (Synchronize; inline on the main thread).
  void Queue(std::function<void()> job);
  void Synchronize(std::function<void()> job);

  HintWindow& Hints() noexcept { return hints_; }

  // Help: F1 in a form asks for help on the current help file (the active form's, else the
  // application's own); the program's handler shows it. The handler gets the request (a
  // HELP_* command and its data) and answers whether help was shown.
  using HelpHandler = std::function<bool(UINT command, ULONG_PTR data)>;
  void SetOnHelp(HelpHandler handler) { onHelp_ = std::move(handler); }
  const std::wstring& HelpFile() const noexcept { return helpFile_; }
  void SetHelpFile(std::wstring file) { helpFile_ = std::move(file); }
  std::wstring CurrentHelpFile() const;
  bool HelpCommand(UINT command, ULONG_PTR data);
  bool HelpContext(ULONG_PTR context) { return HelpCommand(HELP_CONTEXT, context); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void RunReleases();

  DWORD thread_;
  win::Window window_;
  std::vector<std::unique_ptr<Form>> forms_;
  std::vector<Form*> releases_;
  HintWindow hints_;
  HelpHandler onHelp_;
  std::wstring helpFile_;
};

// The thread's message loop until WM_QUIT: the widget application's when one is current, else a
// plain one.
void RunMessageLoop();

}  // namespace cadrelle::widgets
