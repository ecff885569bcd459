#pragma once
// The interfaces of the configuration program's controls: every control (IUIControl) can own
// controls (IUIControlOwner) and keep params from one run to the next
// (IIntersessionParamsHolder). IUIWindow and IUI are what the control base needs of the model
// window and of the UI root, whose classes come later: until then the lookups find nothing
// and the calls that need them do nothing. Methods are only ever appended.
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

// What controls ask of the model window that holds them.
class IUIWindow : public virtual IUIControl {
 public:
  static constexpr std::string_view kIID = "{5EACB52C-5F52-4B8E-BFB6-948D91EAE67E}";
  // The window's form; null while it has none.
  virtual widgets::Form* GetForm() = 0;
  virtual void SetActiveControl(IUIControl* control) = 0;
  virtual RefPtr<IUIControl> GetActiveUIControl() = 0;
};

// What controls ask of the UI root ("/UI"): their node of the UI preferences.
class IUI : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{E8E336EC-8054-43AD-87AA-D0C13E5B787D}";
  virtual void LoadIntersessionParams(IIntersessionParamsHolder* holder) = 0;
  virtual void SaveIntersessionParams(IIntersessionParamsHolder* holder) = 0;
};

}  // namespace cadrelle
