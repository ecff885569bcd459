#include "ui/widgets/application.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "ui/widgets/error_report.h"
#include "ui/widgets/form.h"

namespace cadrelle::widgets {

namespace application {

constexpr UINT kReleaseMessage = WM_APP + 1;
constexpr UINT kJobMessage = WM_APP + 2;

Application* current = nullptr;

// A job handed from another thread; a waiting sender owns it, a queued one is owned by the
// message.
struct Job {
  std::function<void()> function;
  std::exception_ptr error;
  HANDLE done = nullptr;  // set by a waiting sender
};

// The form that holds the window, when it is one of ours.
Form* FormOf(HWND window) {
  HWND root = ::GetAncestor(window, GA_ROOT);
  return dynamic_cast<Form*>(WinWidget::FromHandle(root));
}

}  // namespace application

Application::Application() : thread_(::GetCurrentThreadId()) {
  if (application::current) throw std::logic_error("one application per process");
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = WindowProc;
  cls.hInstance = ::GetModuleHandleW(nullptr);
  cls.lpszClassName = L"CadrelleApplicationWindow";
  ::RegisterClassExW(&cls);
  window_.reset(::CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr));
  if (!window_) throw std::runtime_error("the application window could not be made");
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  application::current = this;
}

Application::~Application() {
  hints_.Hide();
  releases_.clear();
  // Forms go before the application is no longer current: their destructors report to it.
  while (!forms_.empty()) {
    std::unique_ptr<Form> form = std::move(forms_.back());
    forms_.pop_back();
    form.reset();
  }
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  // Jobs still queued are dropped with their window's messages.
  MSG msg;
  while (::PeekMessageW(&msg, window_.get(), application::kJobMessage, application::kJobMessage, PM_REMOVE))
    delete reinterpret_cast<application::Job*>(msg.lParam);
  application::current = nullptr;
}

Application* Application::Current() noexcept { return application::current; }

void Application::ProcessMessage(MSG& message) {
  if (message.message == WM_MOUSEMOVE || message.message == WM_MOUSELEAVE || message.message == WM_NCMOUSEMOVE)
    hints_.MouseMessage(message);
  if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && message.hwnd) {
    if (Form* form = application::FormOf(message.hwnd)) {
      bool used = false;
      Guarded("short cut", [&] { used = (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
                                         form->HandleShortcut(message); });
      if (used) return;
      if (message.message == WM_KEYDOWN && message.wParam == VK_F1 && !(::GetKeyState(VK_SHIFT) & 0x8000) &&
          !(::GetKeyState(VK_CONTROL) & 0x8000) && !(::GetKeyState(VK_MENU) & 0x8000)) {
        Guarded("help", [&] { used = HelpContext(0); });
        if (used) return;
      }
      if (message.message == WM_SYSCHAR) {
        Guarded("accelerator", [&] { used = form->HandleAccelerator(static_cast<wchar_t>(message.wParam)); });
        if (used) return;
      }
      if (form->HandleAllocated() && ::IsDialogMessageW(form->HandleIfExists(), &message)) return;
    }
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

void Application::ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ProcessMessage(msg);
  }
}

bool Application::HandleMessage() {
  MSG msg;
  if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
  ProcessMessage(msg);
  return true;
}

void Application::Run() {
  while (HandleMessage()) {
  }
}

void RunMessageLoop() {
  if (Application* application = Application::Current()) {
    application->Run();
    return;
  }
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

std::wstring Application::CurrentHelpFile() const {
  if (const Form* active = application::FormOf(::GetActiveWindow()); active && !active->HelpFile().empty())
    return active->HelpFile();
  return helpFile_;
}

bool Application::HelpCommand(UINT command, ULONG_PTR data) { return onHelp_ && onHelp_(command, data); }

Form* Application::Adopt(std::unique_ptr<Form> form) {
  forms_.push_back(std::move(form));
  return forms_.back().get();
}

void Application::ReleaseForm(Form* form) {
  if (!form || std::find(releases_.begin(), releases_.end(), form) != releases_.end()) return;
  releases_.push_back(form);
  ::PostMessageW(window_.get(), application::kReleaseMessage, 0, 0);
}

void Application::FormGone(Form* form) noexcept {
  releases_.erase(std::remove(releases_.begin(), releases_.end(), form), releases_.end());
  hints_.Forget(form);
}

void Application::RunReleases() {
  while (!releases_.empty()) {
    Form* form = releases_.front();
    releases_.erase(releases_.begin());
    const auto owned = std::find_if(forms_.begin(), forms_.end(), [&](const auto& f) { return f.get() == form; });
    if (owned != forms_.end()) {
      std::unique_ptr<Form> gone = std::move(*owned);
      forms_.erase(owned);
      gone.reset();
    } else {
      form->DestroyHandle();
    }
  }
}

void Application::Queue(std::function<void()> job) {
  auto* item = new application::Job{std::move(job), nullptr, nullptr};
  if (!::PostMessageW(window_.get(), application::kJobMessage, 0, reinterpret_cast<LPARAM>(item))) {
    delete item;
    throw std::runtime_error("the job could not be queued for the main thread");
  }
}

void Application::Synchronize(std::function<void()> job) {
  if (::GetCurrentThreadId() == thread_) {
    job();
    return;
  }
  application::Job item{std::move(job), nullptr, ::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  win::Handle done(item.done);
  if (!done || !::PostMessageW(window_.get(), application::kJobMessage, 1, reinterpret_cast<LPARAM>(&item)))
    throw std::runtime_error("the job could not be handed to the main thread");
  ::WaitForSingleObject(done.get(), INFINITE);
  if (item.error) std::rethrow_exception(item.error);
}

LRESULT CALLBACK Application::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Application*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == application::kReleaseMessage) {
    Guarded("form release", [&] { self->RunReleases(); });
    return 0;
  }
  if (message == application::kJobMessage) {
    auto* job = reinterpret_cast<application::Job*>(lParam);
    if (wParam == 1) {  // a waiting sender: the error travels back to it
      try {
        job->function();
      } catch (...) {
        job->error = std::current_exception();
      }
      ::SetEvent(job->done);
    } else {
      Guarded("queued job", [&] { job->function(); });
      delete job;
    }
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace cadrelle::widgets
