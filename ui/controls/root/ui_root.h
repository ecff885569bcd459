#pragma once
// The UI root "UI": keeps the control definitions of the UI description document, makes
// controls and windows from them by name, holds the open windows (its content items), keeps
// the controls' params between runs in "UIPreferences.ini" and runs the message loop, which
// ends when the last window goes (unless told otherwise). Rules: docs/ui-root.md.
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/ui_control_interfaces.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle {

inline constexpr char kUIPreferencesFileName[] = "UIPreferences.ini";

class TUI : public TUIElement, public virtual IUI {
 public:
  // --- IUI ---
  void LoadIntersessionParams(IIntersessionParamsHolder* holder) override;
  void SaveIntersessionParams(IIntersessionParamsHolder* holder) override;
  RefPtr<IUIControl> CreateControl(std::string_view name) override;
  void OpenWindow(std::string_view name, IUIElement* element, IUIElement* resultElement, const std::string& context,
                  HWND parentWindow) override;
  RefPtr<IUIWindow> OpenWindowAlias(std::string_view suffix, std::string_view name, IUIElement* element,
                                    IUIElement* resultElement, const std::string& context) override;
  void Run(const std::string& startContext) override;
  void Terminate() override;
  bool GetTerminateWhenEmpty() override { return terminateWhenEmpty_; }
  void SetTerminateWhenEmpty(bool value) override;
  void AddWindow(IUIWindow* window) override;
  void RemoveWindow(std::string_view name) override;
  void WindowClosing(IUIWindow* window) override;
  RefPtr<IUIWindow> FindWindow(std::string_view path) override;
  RefPtr<IUIWindow> GetMainWindow() override;
  void ShowWindow(std::string_view name) override;
  void ForEachWindow(intptr_t argument, void (*callback)(void* userData, IUIWindow* window, intptr_t argument),
                     void* userData) override;

  // The folder "UIPreferences.ini" is read from and written to (with a trailing backslash).
  const std::wstring& PreferencesFolder() const noexcept { return preferencesFolder_; }
  // The definitions node; null when the document held none.
  const RefPtr<IHierStorage>& Definitions() const noexcept { return definitions_; }
  int WindowCount();

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  void DetachContent() override;
  void LoadChildren(IHierStorage* storage) override;

 private:
  void TerminateIfNoWindows();
  void OpenPreferences();
  void WritePreferences();
  RefPtr<IHierStorage> PreferencesOf(IIntersessionParamsHolder* holder, bool create);

  RefPtr<IHierStorage> definitions_;
  RefPtr<IHierStorage> preferences_;
  std::wstring preferencesFolder_;
  // Windows whose form closed and waits to be freed: out of the content, so that no lookup
  // finds them, and held here until their form is gone (in the order they closed).
  std::vector<RefPtr<IUIWindow>> closing_;
  bool terminateWhenEmpty_ = true;
  bool terminating_ = false;
};

// The folder of the UI preferences: the configuration folder when the user chose a folder of
// their own ("UsesCustomConfigFolder"), else the per-user application data folder.
std::wstring UIPreferencesFolder();

}  // namespace cadrelle
