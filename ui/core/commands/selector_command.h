#pragma once
// "uiselectorcommand": runs the command named by "Command", then the follow-up command that
// "ValuesMapping" names for that command's result ("6=../AppSave;1=commands/CopyLink"). When
// the first command opens a window that reports its result only when it closes
// ("uirunuiwindowcommand"), or shows a form that does ("uirunvclformcommand", itself the
// result's source), the selector waits for that result.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/commands/command_group.h"

namespace cadrelle {

// Told the modal result of a window when it closes.
class IUIModalResultSink : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{6C1E3A52-4F0B-4D77-9E1A-2B8C5D7E9F10}";
  virtual void ApplyModalResult(int32_t result) = 0;
};

// A window that can report its modal result (the program's modal forms), or a command that
// showed such a form: it keeps a counted reference to the sink until the form closes; false
// when there is no modal form to wait for.
class IUIModalResultSource : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{A9D47E16-3B2C-4E85-8F60-1C7B2A9D4E33}";
  virtual bool SetModalResultSink(IUIModalResultSink* sink) = 0;
};

class TUISelectorCommand : public TUIElementCommandGroup, public virtual IUIModalResultSink {
 public:
  void Execute() override;
  // Children run only through the mapping.
  void ExecuteChildren() override {}
  // A waited-for window closed with `result`: the mapped command runs as below and its handled
  // value becomes the selector's; a result that no pair maps (the window was cancelled), or a
  // path that names no command, leaves the selector unhandled: opening the window, which
  // Execute reported handled, did nothing in the end.
  void ApplyModalResult(int32_t result) override;
  const std::vector<std::pair<std::string, std::string>>& Mapping() const noexcept {
    return mapping_;
  }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  RefPtr<IUICommand> CommandAt(const std::string& path);
  // "ModalResult" := result, then the mapped command runs and its handled value becomes the
  // selector's; nothing more when no pair maps the result.
  void RunMappedCommand(int32_t result);

  std::vector<std::pair<std::string, std::string>> mapping_;  // value text, command path
  bool executing_ = false;
};

}  // namespace cadrelle
