#pragma once
// The model window ("window"): a control whose widget is a TUIMainForm. It edits the element it
// is opened with, through a transaction shadow when "Transactioned" (Apply commits, a close
// without OK drops the edits), asks its close-query command before a modified window closes,
// keeps its place, size and state between runs (the UI preferences), reports its modal result
// to a waiting selector, and leaves the UI root when its form goes. Rules: docs/ui-root.md.
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "ui/controls/ui_control.h"
#include "ui/core/commands/selector_command.h"

namespace cadrelle {

class TUIMainForm;

// The "Left" and "Top" of a window that has no stored position.
inline constexpr int kNoStoredPosition = -32768;

class TUIWindow : public TUIControl, public virtual IUIWindow, public virtual IUIModalResultSource {
 public:
  // --- IUIWindow ---
  widgets::Form* GetForm() override;
  void SetActiveControl(IUIControl* control) override;
  RefPtr<IUIControl> GetActiveUIControl() override;
  RefPtr<IUI> GetOwnerUI() override { return RefPtr<IUI>(ownerUI_); }
  bool IsModal() override;
  void Open(IUIElement* element, IUIElement* resultElement, const std::string& context, HWND parentWindow) override;
  void Close(bool silent) override;
  void Apply() override;
  void RestoreIfMinimized() override;
  void BringToFront() override;
  void PostAsyncRefresh(IUIElement* element, const std::string& name, const Value& value) override;

  // --- IUIModalResultSource: the sink hears the form's modal result when the form closes ---
  bool SetModalResultSink(IUIModalResultSink* sink) override;

  // --- overrides of the control and the element ---
  RefPtr<IUIWindow> GetWindow() override { return RefPtr<IUIWindow>(this); }
  bool HasContext() override { return true; }
  RefPtr<IUINavigationHistory> GetWindowNavigationHistory() override;
  RefPtr<IUIElement> GetUndoRedoEngine() override;
  RefPtr<IUIElement> FindElement(std::string_view path) override;
  // "main_control" also as the first step of a path ("main_control/main_oneof/..." in the UI
  // contexts the center sends): the control that MainControlName names; "uiresult" the element
  // the opener handed in for the result.
  RefPtr<IBOMObject> FindChild(std::string_view name) override;
  std::string GetPath() override;
  bool HasParam(std::string_view name) override;
  bool FindParam(std::string_view name, Value& value) override;
  void SetParam(std::string_view name, const Value& value) override;
  Value GetParamDef(std::string_view name, const Value& defaultValue) override;
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  void Focus() override;

  // The element the window edits (its shadow when transactioned); null while unbound.
  const RefPtr<IUIElement>& EditedElement() const noexcept { return element_; }
  TUIMainForm* MainForm() const;
  // A control of the window was realized: the control an "ActiveControl" path named before it
  // could take the focus (a page that a UI context chose and that shows later) takes it now.
  void ControlRealized() override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void AfterAttach() override;
  void ClearOwner() override;

  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void RealizeChildren() override;
  void ScaleControl(int numerator, int denominator) override;
  // Its place is a point of the screen, which no density changes; its size follows it.
  bool FollowsDensity(std::string_view name) override { return name == "Width" || name == "Height"; }
  void BeginLayoutUpdate() override;
  void EndLayoutUpdate() override;
  void ControlResized(widgets::Widget& sender) override;

 private:
  bool Transactioned();
  bool HasStoredPosition();
  void PlaceForm(TUIMainForm& form, bool storedPosition);
  void InstallFormEvents(TUIMainForm& form);
  void ApplyFormParam(std::string_view name, const Value& value);
  // The window's command of that name as a command; null when there is none.
  RefPtr<IUICommand> WindowCommand(std::string_view name);
  void FormShown();
  void FormHidden();
  bool HoldsUnsavedChange();
  // The edit differs from what the window last opened or applied: it is modified and its undo
  // did not take it back to that point.
  bool EditChanged();
  // The edit as it is now is the saved point of the window's undo (when it is unmodified).
  void MarkSavedPoint();
  // A close command with "UnlessUnsaved" leaves the window open while it holds a change.
  bool KeepsUnsavedChange(IUICommand& command);
  bool CloseQuery();
  void FormClosed();
  void FormDestroyed();
  void DetachShadows();
  void EnsureUniqueRandomName();
  void LogWindowEvent(std::string_view what);

  IUI* ownerUI_ = nullptr;  // the root holds the window, not the other way round
  RefPtr<IUIElement> element_;
  RefPtr<IUIElement> resultElement_;
  std::string uiContext_;
  HWND parentWindow_ = nullptr;
  bool opening_ = false;
  bool silentClose_ = false;
  bool useAlias_ = false;
  bool settingActiveControl_ = false;
  std::chrono::steady_clock::time_point openTime_{};
  RefPtr<IUIControl> activeControl_;
  // The "ActiveControl" path written while its control could not take the focus yet. It is
  // dropped when the window closes, and when the user moved the focus to another control
  // meanwhile (the focus as the user's first key or click after the write found it).
  std::string pendingActiveControl_;
  HWND focusAtUserInput_ = nullptr;
  bool userInputSincePending_ = false;
  void NoteUserInput();
  void DropPendingActiveControl();
  RefPtr<IUIModalResultSink> resultSink_;
  // A form that ended while no application could destroy it later.
  std::unique_ptr<widgets::Widget> retiredForm_;
};

}  // namespace cadrelle
