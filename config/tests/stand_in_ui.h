#pragma once
// Stand-ins for the UI root and the model windows under the configuration program's
// application object: the root opens the main window its start context names (or asks the
// application object to fetch the center's request), runs a plain message loop and opens
// windows that tell the application object they opened, are bound to
// the element they were opened for, count the "DesktopChanged" commands they get and keep
// their form unrealized. A hidden control window ("CadrelleStandInUI", titled with the
// process id) lets another process end the loop (WM_APP + 2), ask for a restart (WM_APP + 1),
// apply (WM_APP + 3) or restore an archive (WM_COPYDATA with its path). A window asked to close
// goes, and the loop ends with the last one, as the program's own root ends it.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/controls/ui_control_interfaces.h"
#include "ui/controls/ui_control.h"
#include "ui/core/element/param_access.h"

namespace cadrelle::config::testing {

inline constexpr wchar_t kStandInControlClass[] = L"CadrelleStandInUI";
inline constexpr UINT kStandInRestart = WM_APP + 1;
inline constexpr UINT kStandInEnd = WM_APP + 2;
// Applies as a window's Apply does ("AppSave" on the application object).
inline constexpr UINT kStandInApply = WM_APP + 3;
// WM_COPYDATA of this kind carries an archive's path (UTF-16): the restore command of the
// application's tree runs it once the message loop picks it up.
inline constexpr ULONG_PTR kStandInRestoreData = 0x52535452;
// Set after every line the stand-in reports.
inline constexpr wchar_t kStandInReportEvent[] = L"Local\\CadrelleStandInReport";
// While a test holds this event unset, a pass whose loop ended waits for it after reporting
// so ("loop-ended"), before the application object goes on to its end.
inline constexpr wchar_t kStandInEndFence[] = L"Local\\CadrelleStandInEndFence";

class TStandInModelWindow : public TUIControl, public virtual IUIWindow {
 public:
  widgets::Form* GetForm() override { return nullptr; }
  void SetActiveControl(IUIControl*) override {}
  RefPtr<IUIControl> GetActiveUIControl() override { return nullptr; }
  RefPtr<IUIWindow> GetWindow() override { return RefPtr<IUIWindow>(this); }
  RefPtr<IUI> GetOwnerUI() override { return GetOwner().Query<IUI>(); }
  bool IsModal() override { return false; }
  void Open(IUIElement* element, IUIElement*, const std::string&, HWND) override { Bind(element); }
  void Close(bool silent) override;
  void Apply() override {}
  void RestoreIfMinimized() override {}
  // Reported, so that a test sees the window come up.
  void BringToFront() override;
  void PostAsyncRefresh(IUIElement*, const std::string&, const Value&) override {}
  RefPtr<IUIElement> GetUIElement() override { return element_; }
  // A model window keeps its own undo engine; the stand-in has none.
  RefPtr<IUIElement> GetUndoRedoEngine() override { return nullptr; }
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;

  void Bind(IUIElement* element) { element_ = RefPtr<IUIElement>(element); }
  int desktopChanges = 0;
  int broughtToFront = 0;

 private:
  RefPtr<IUIElement> element_;
};

class TStandInUIRoot : public TUIElement, public virtual IUI {
 public:
  void LoadIntersessionParams(IIntersessionParamsHolder*) override {}
  void SaveIntersessionParams(IIntersessionParamsHolder*) override {}
  RefPtr<IUIControl> CreateControl(std::string_view) override { return nullptr; }
  void OpenWindow(std::string_view name, IUIElement* element, IUIElement* resultElement,
                  const std::string& context, HWND parentWindow) override;
  RefPtr<IUIWindow> OpenWindowAlias(std::string_view suffix, std::string_view name, IUIElement* element,
                                    IUIElement* resultElement, const std::string& context) override;
  // Opens the main window the start context names (or the root's own params) and pumps
  // messages until Terminate.
  void Run(const std::string& startContext) override;
  void Terminate() override { ::PostQuitMessage(0); }
  bool GetTerminateWhenEmpty() override { return false; }
  void SetTerminateWhenEmpty(bool) override {}
  void AddWindow(IUIWindow* window) override;
  void RemoveWindow(std::string_view name) override;
  RefPtr<IUIWindow> FindWindow(std::string_view path) override;
  RefPtr<IUIWindow> GetMainWindow() override { return FindWindow(ParamText(this, "MainWindowName", "-undefined-")); }
  void ShowWindow(std::string_view name) override;
  void ForEachWindow(intptr_t argument, void (*callback)(void* userData, IUIWindow* window, intptr_t argument),
                     void* userData) override;

  // A line on standard output and in "StandInUI.log" of the configuration folder.
  static void Report(const std::string& line);

  // What the root was asked, in order ("open <name> <context>").
  std::vector<std::string> log;

 protected:
  void Initialize() override;
  void LoadChildren(IHierStorage*) override {}
  void LoadContent(IHierStorage*) override {}

 private:
  void Add(std::string_view definition, std::string_view name, IUIElement* element, const std::string& uiContext);
};

// Registers "UI" as the stand-in root. Once per process.
void RegisterStandInUIClasses();

}  // namespace cadrelle::config::testing
