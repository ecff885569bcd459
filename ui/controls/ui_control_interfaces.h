#pragma once
// The interfaces of the configuration program's controls: every control (IUIControl) can own
// controls (IUIControlOwner) and keep params from one run to the next
// (IIntersessionParamsHolder); the model window (IUIWindow) and the UI root (IUI) hold them.
// Methods are only ever appended.
#include <windows.h>

#include <string>
#include <string_view>

#include "foundation/storage/hier_storage.h"
#include "ui/core/element/ui_element_interfaces.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

namespace widgets {
class Widget;
class WinWidget;
class Form;
}  // namespace widgets

class IUIWindow;

class IUIControl : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{5F452644-5D91-464A-B199-590480214E7E}";

  virtual int GetLeft() = 0;
  virtual void SetLeft(int value) = 0;
  virtual int GetTop() = 0;
  virtual void SetTop(int value) = 0;
  virtual int GetWidth() = 0;
  virtual void SetWidth(int value) = 0;
  virtual int GetHeight() = 0;
  virtual void SetHeight(int value) = 0;
  virtual int GetMinWidth() = 0;
  virtual void SetMinWidth(int value) = 0;
  virtual int GetMinHeight() = 0;
  virtual void SetMinHeight(int value) = 0;
  virtual int GetMaxWidth() = 0;
  virtual void SetMaxWidth(int value) = 0;
  virtual int GetMaxHeight() = 0;
  virtual void SetMaxHeight(int value) = 0;
  virtual std::wstring GetAlign() = 0;
  virtual void SetAlign(const std::wstring& value) = 0;
  virtual std::wstring GetAnchors() = 0;
  virtual void SetAnchors(const std::wstring& value) = 0;
  virtual std::wstring GetCaption() = 0;
  virtual void SetCaption(const std::wstring& value) = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual uint8_t GetStateFlags() = 0;
  virtual bool HasControl() = 0;
  // The widget, made on first use.
  virtual widgets::Widget* GetControl() = 0;
  virtual RefPtr<IUIControl> FindControl(std::string_view path) = 0;
  virtual RefPtr<IUIWindow> GetWindow() = 0;
  virtual bool GetVisible() = 0;
  virtual void SetVisible(bool value) = 0;
  virtual bool IsFocused() = 0;
  virtual void Realize() = 0;
  virtual void Unrealize() = 0;
  virtual void Focus() = 0;
  virtual RefPtr<IUIElement> GetUIElement() = 0;
  // True when one of the control's commands (or an owner's) took the key message.
  virtual bool HandleShortcut(const MSG& message) = 0;
  virtual void BeginLayout() = 0;
  virtual void EndLayout() = 0;
  virtual bool IsFixedWidth() = 0;
  virtual bool IsFixedHeight() = 0;
  virtual bool HasContext() = 0;
  virtual RefPtr<IUIControl> FindContextOwner() = 0;
  virtual void AddContextControl(IUIControl* control) = 0;
  virtual std::string GetContextString() = 0;
  virtual RefPtr<IUINavigationHistory> GetWindowNavigationHistory() = 0;
};

class IUIControlOwner : public virtual IUIControl {
 public:
  static constexpr std::string_view kIID = "{5A6FE6A2-1930-47B6-91BF-1E64DBE44335}";
  // The windowed widget the children's widgets go into; null without one.
  virtual widgets::WinWidget* GetParentWinControl() = 0;
  virtual void RevealChild(IUIControl* child) = 0;
  virtual void ChildResized(IUIControl* child, bool constraintsChanged) = 0;
};

class IIntersessionParamsHolder : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{5D18D683-1FAE-4781-A909-0B9EF5A0C4CA}";
  virtual void LoadIntersessionParams(IHierStorage* node) = 0;
  virtual void SaveIntersessionParams(IHierStorage* node) = 0;
};

class IUI;

// The model window ("window"): what controls ask of the window that holds them, and what the
// UI root and the commands drive.
class IUIWindow : public virtual IUIControl {
 public:
  static constexpr std::string_view kIID = "{A04B45AE-C174-42B9-8BEA-39C2EC439DF2}";
  // The window's form; null while it has none.
  virtual widgets::Form* GetForm() = 0;
  virtual void SetActiveControl(IUIControl* control) = 0;
  virtual RefPtr<IUIControl> GetActiveUIControl() = 0;
  // The UI root that holds the window, null while it is not attached to one.
  virtual RefPtr<IUI> GetOwnerUI() = 0;
  virtual bool IsModal() = 0;
  // Binds the window to the element (through a transaction shadow when "Transactioned"),
  // sets up its form owned by the parent window and shows it.
  virtual void Open(IUIElement* element, IUIElement* resultElement, const std::string& context,
                    HWND parentWindow) = 0;
  // Closes the form; a silent close asks no close query.
  virtual void Close(bool silent) = 0;
  // Commits the window's transaction (nothing for a window without one).
  virtual void Apply() = 0;
  virtual void RestoreIfMinimized() = 0;
  virtual void BringToFront() = 0;
  // Tells the element's listeners of the param later, from the message loop.
  virtual void PostAsyncRefresh(IUIElement* element, const std::string& name, const Value& value) = 0;
  // A control of the window was realized (a window that hands the focus to a control once it
  // shows takes it now); nothing by default.
  virtual void ControlRealized() {}
};

// The UI root ("/UI"): the control definitions, the open windows, the UI preferences and the
// message loop.
class IUI : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{D6E42CFB-BC18-4C3D-9C5B-CF22BAEF64A4}";
  virtual void LoadIntersessionParams(IIntersessionParamsHolder* holder) = 0;
  virtual void SaveIntersessionParams(IIntersessionParamsHolder* holder) = 0;
  // A control made from the definition of that name; null when there is none.
  virtual RefPtr<IUIControl> CreateControl(std::string_view name) = 0;
  virtual void OpenWindow(std::string_view name, IUIElement* element, IUIElement* resultElement,
                          const std::string& context, HWND parentWindow) = 0;
  // The window open under name + "_" + suffix, else the definition opened and renamed so.
  virtual RefPtr<IUIWindow> OpenWindowAlias(std::string_view suffix, std::string_view name, IUIElement* element,
                                            IUIElement* resultElement, const std::string& context) = 0;
  // Opens the main window the start context names and runs the message loop until Terminate.
  virtual void Run(const std::string& startContext) = 0;
  virtual void Terminate() = 0;
  virtual bool GetTerminateWhenEmpty() = 0;
  virtual void SetTerminateWhenEmpty(bool value) = 0;
  virtual void AddWindow(IUIWindow* window) = 0;
  virtual void RemoveWindow(std::string_view name) = 0;
  // The window's form closes and goes at the next turn of the loop: from now on no lookup
  // finds the window (a request for it opens a new one), though the root still holds and
  // counts it until RemoveWindow.
  virtual void WindowClosing(IUIWindow* /*window*/) {}
  virtual RefPtr<IUIWindow> FindWindow(std::string_view path) = 0;
  virtual RefPtr<IUIWindow> GetMainWindow() = 0;
  virtual void ShowWindow(std::string_view name) = 0;
  // callback(userData, window, argument) for each open window in order.
  virtual void ForEachWindow(intptr_t argument, void (*callback)(void* userData, IUIWindow* window, intptr_t argument),
                             void* userData) = 0;
};

}  // namespace cadrelle
