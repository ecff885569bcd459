// Plays the center for the tests of its application base and of hook-library loading. It
// holds a small application object with the handler window and a hook-library host, and is
// driven line by line through standard input; every message box is answered without showing
// (and reported), so nothing ever waits on the user.
//   env NAME VALUE|-            sets or removes an environment variable (the companion inherits it)
//   layout LIB COMPANION CLIB CPROGRAM   a host over this folder; COMPANION 0|1, "-" for none
//   default                     a host with this build's layout
//   force 0|1 / answer yes|no   the program-folder setting / the answer to questions
//   window                      -> "window <hex handle>"
//   load PATH                   -> "loaded <0|1> <children>"
//   install                     -> "install <0|1>"
//   unload                      -> "unloaded"
//   prepare NAME                -> "prepare <0|1> <held 0|1> <path>"
//   conflict PATH               -> "conflict <0|1>"
//   logfolder PATH              event lines go to PATH\CenterEvents.log
//   target LIB                  starts hooktarget on this desktop -> "target <its report line>"
// Box lines: "box <hex flags> <text>".
#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "center/core/companion_events.h"
#include "center/core/hook_library_conflict.h"
#include "center/core/hook_library_copy.h"
#include "center/core/hook_library_host.h"
#include "center/core/ui_application.h"
#include "foundation/messages/declarations.h"
#include "support/tests/helpers/command_loop.h"
#include "support/tests/helpers/line_io.h"
#include "model/rules/model_message_box.h"
#include "support/os/child_process.h"
#include "support/text/encoding.h"

using namespace cadrelle;
using namespace cadrelle::center;
using cadrelle::testing::Emit;

namespace {

// Answered by the handler window with the host's process id.
constexpr UINT kWhoAreYou = WM_APP + 7;

class TTestHostApp : public TUIApplication {
 protected:
  void HandlerWindowProc(HWND window, hook::WindowMessage& message) override {
    if (message.Msg == kWhoAreYou) {
      message.Result = static_cast<LRESULT>(::GetCurrentProcessId());
      return;
    }
    CallDefaultHandler(window, message);
  }
  std::string GetHandlerWindowClassName() override { return "CadrelleTestCenterHandlerWindow"; }
  std::string GetHandlerWindowTitle() override { return "Cadrelle test host " + std::to_string(::GetCurrentProcessId()); }
};

int g_answer = IDNO;

int AnswerBox(const std::wstring& text, const std::wstring&, unsigned type) {
  char flags[16];
  std::snprintf(flags, sizeof flags, "%x", type);
  Emit(std::string("box ") + flags + " " + WideToUtf8(text));
  return g_answer;
}

std::wstring Rest(const std::string& line, size_t words) {
  size_t at = 0;
  for (size_t i = 0; i < words && at != std::string::npos; ++i) {
    at = line.find(' ', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::wstring() : Utf8ToWide(line.substr(at));
}

std::wstring Named(const std::string& word) { return word == "-" ? std::wstring() : Utf8ToWide(word); }

struct Host {
  RefPtr<TTestHostApp> app = TAbstractObject::Create<TTestHostApp>();
  std::unique_ptr<THookLibraryHost> hooks = std::make_unique<THookLibraryHost>();

  void Run(const std::string& line) {
    const auto words = testing::Split(line);
    if (words.empty()) return;
    const std::string& verb = words[0];
    if (verb == "env" && words.size() == 3) {
      ::SetEnvironmentVariableW(Named(words[1]).c_str(), words[2] == "-" ? nullptr : Named(words[2]).c_str());
      Emit("env");
    } else if (verb == "layout" && words.size() == 5) {
      HookLibraryLayout layout;
      layout.programFolder = ExecutableFolder();
      layout.library = Named(words[1]);
      layout.withCompanion = words[2] == "1";
      layout.companionLibrary = Named(words[3]);
      layout.companionProgram = Named(words[4]);
      Replace(std::move(layout));
      Emit("layout");
    } else if (verb == "default") {
      Replace(DefaultHookLibraryLayout());
      Emit("layout");
    } else if (verb == "force" && words.size() == 2) {
      hooks->SetForceProgramFolder(words[1] == "1");
      Emit("force");
    } else if (verb == "answer" && words.size() == 2) {
      g_answer = words[1] == "yes" ? IDYES : IDNO;
      Emit("answer");
    } else if (verb == "window") {
      app->CreateHandlerWindow();
      hooks->SetOwnerWindow(app->HandlerWindow());
      Emit("window " + testing::HexHandle(app->HandlerWindow()));
    } else if (verb == "load") {
      app->LoadFromFile(Rest(line, 1));
      Emit(std::string("loaded ") + (app->IsLoaded() ? "1 " : "0 ") + std::to_string(app->GetChildren()->Count()));
    } else if (verb == "install") {
      Emit(std::string("install ") + (hooks->InstallHooks() ? "1" : "0"));
    } else if (verb == "unload") {
      hooks->UnloadHookLibrary();
      Emit("unloaded");
    } else if (verb == "prepare" && words.size() == 2) {
      std::wstring path;
      win::FileHandle held;
      const bool ok = PrepareHookLibraryCopy(ExecutableFolder(), Named(words[1]), path, held);
      Emit(std::string("prepare ") + (ok ? "1 " : "0 ") + (held ? "1 " : "0 ") + WideToUtf8(path));
      heldCopy = std::move(held);
    } else if (verb == "conflict") {
      Emit(std::string("conflict ") + (FindHookLibraryConflict(Rest(line, 1)) ? "1" : "0"));
    } else if (verb == "target" && words.size() == 2) {
      const ProcessResult r =
          RunProcess(QuoteArgument(ExecutableFolder() + L"hooktarget.exe") + L" window " + Named(words[1]), 30000);
      std::string report = r.output;
      while (!report.empty() && (report.back() == '\n' || report.back() == '\r')) report.pop_back();
      Emit("target " + report);
    } else if (verb == "logfolder") {
      SetCurrentProgram(ProgramKind::Center);
      SetConfigFolder(Rest(line, 1));
      Emit("logfolder");
    } else {
      Emit("unknown " + line);
    }
  }

  void Replace(HookLibraryLayout layout) {
    const HWND owner = app->HandlerWindow();
    hooks = std::make_unique<THookLibraryHost>(std::move(layout));
    hooks->SetOwnerWindow(owner);
  }

  win::FileHandle heldCopy;  // the last prepared copy stays held until the next
};

}  // namespace

int main() {
  RegisterObjectModelClasses(ObjectModelHost::Center);
  SetModelMessageBox(&AnswerBox);
  CreateCompanionEvents();
  Host host;
  testing::RunCommandLoop("ready " + std::to_string(::GetCurrentProcessId()),
                          [&](const std::string& line) { host.Run(line); });
  host.hooks.reset();
  host.app->DestroyHandlerWindow();
  CloseCompanionEvents();
  return 0;
}
